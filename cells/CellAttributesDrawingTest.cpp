/*
 * Checks what cell attributes hand to a graphics port: text colour, font name, size, face, and the
 * vertical alignment they report. The fixture draws on a small memory context and gives each of
 * the six text colours a different value. The tests first put the port into a state the call must
 * change or must leave alone, then read that state back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cells/CellAreaTestSupport.h"
#include "cells/CellAttributes.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/win32/GdiObjects.h"

namespace {

using cell_area_test::TestCellArea;

// No attribute colour equals this one, so finding it afterwards proves the call left the port's
// text colour alone.
constexpr uint32_t kPreset = 0x00123456;

class CellAttributesDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = std::make_unique<ProbePort>(contexts_.Make(20, 20));
    VUniStr63 arial;
    arial.SetFromWinCString("Arial");
    attributes_.font = area_.FontIdByName(arial);
    attributes_.size = 9;
    attributes_.face = 0;
    attributes_.textEven = 0x000001;
    attributes_.textOdd = 0x000002;
    attributes_.zeroEven = 0x000003;
    attributes_.zeroOdd = 0x000004;
    attributes_.minusEven = 0x000005;
    attributes_.minusOdd = 0x000006;
  }

  void TearDown() override {
    // The port goes first because it was built on one of the contexts deleted next.
    port_.reset();
    contexts_.DeleteAll();
    w32::hooks::ResetGdi();
  }

  std::string FontName() {
    VUniStr255 name;
    port_->GetFontName(name);
    std::string narrow;
    // Characters are numbered from 1 to the length. The cast to char suits only names in plain
    // ASCII, such as those used here.
    for (int32_t i = 1; i <= name.GetLength(); ++i) narrow += static_cast<char>(name.GetCharAt(i));
    return narrow;
  }

  MemoryContexts contexts_;
  std::unique_ptr<ProbePort> port_;
  TestCellArea area_;
  CellAttributes attributes_;
};

TEST_F(CellAttributesDrawingTest, TheSignClassAndRowParityPickTheTextColour) {
  struct Case {
    int32_t signClass;
    bool evenRow;
    uint32_t color;
  };
  const Case kCases[] = {
      {1, true, 0x000001},  {1, false, 0x000002},  {0, true, 0x000003},
      {0, false, 0x000004}, {-1, true, 0x000005},  {-1, false, 0x000006},
      {2, true, kPreset},   {-2, false, kPreset},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signClass) + (c.evenRow ? " even" : " odd"));
    // Set again for each case; otherwise the colour of the previous case could pass for an
    // untouched one in the 2 and -2 rows.
    port_->SetTextColorRGB(kPreset);
    attributes_.ApplyFontToPort(area_, *port_, c.evenRow, c.signClass, false);
    EXPECT_EQ(port_->StoredTextColor(), c.color);
  }
  // The scaled variant takes the first text colour whatever the value.
  port_->SetTextColorRGB(kPreset);
  attributes_.ApplyFontToPortScaled(area_, *port_, false);
  EXPECT_EQ(port_->StoredTextColor(), 0x000001U);
}

TEST_F(CellAttributesDrawingTest, FontSizeAndFaceGoToThePort) {
  // The zoom counts only when a call asks for it: 9 stays 9.0 without it and becomes 9 * 1.5 =
  // 13.5 with it.
  area_.SetZoom(1.5);
  attributes_.face = CellAttributes::WithFaceField(attributes_.face, CellAttributes::kBoldShift,
                                                   CellAttributes::kFaceOn);
  attributes_.face = CellAttributes::WithFaceField(
      attributes_.face, CellAttributes::kUnderlineShift, CellAttributes::kFaceUnset);
  struct Case {
    bool scaled, zoomed;
    double size;
  };
  for (const Case& c : {Case{false, false, 9.0}, Case{false, true, 13.5}, Case{true, false, 9.0},
                        Case{true, true, 13.5}}) {
    SCOPED_TRACE(std::string(c.scaled ? "scaled" : "plain") + (c.zoomed ? " zoomed" : ""));
    // Both styles are switched on beforehand, so reading them as off shows that the call replaces
    // the whole style and does not merely add bold.
    port_->SetItalic(true);
    port_->SetUnderline(true);
    if (c.scaled) {
      attributes_.ApplyFontToPortScaled(area_, *port_, c.zoomed);
    } else {
      attributes_.ApplyFontToPort(area_, *port_, true, 1, c.zoomed);
    }
    EXPECT_EQ(port_->GetFontSize(), c.size);
    EXPECT_EQ(FontName(), "Arial");
    EXPECT_TRUE(port_->IsBold());
    EXPECT_FALSE(port_->IsItalic());
    EXPECT_FALSE(port_->IsUnderline()) << "an unset face field counts as off";
  }

  // A font id the table does not hold gives an empty name.
  attributes_.font = 77;
  attributes_.ApplyFontToPort(area_, *port_, true, 1, false);
  EXPECT_EQ(FontName(), "");
}

TEST_F(CellAttributesDrawingTest, VerticalAlignmentIsBottomWhenStandard) {
  // 0 (standard) and 255 (unset) become 3. The rest come back as stored, even 7 and 254, since no
  // range check is made.
  const std::pair<uint8_t, int32_t> kCases[] = {{0, 3}, {255, 3}, {1, 1}, {2, 2},
                                                {3, 3}, {7, 7},   {254, 254}};
  for (auto [stored, expected] : kCases) {
    attributes_.vertical = stored;
    EXPECT_EQ(attributes_.VerticalAlignment(area_), expected) << int32_t{stored};
  }
}

}  // namespace
