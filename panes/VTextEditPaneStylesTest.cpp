/*
 * Checks how a text edit pane stores and reports its character styles: face bits, font, size and
 * colour, in styled and single-style form. The tests build a pane through the fixture, change it
 * with its setters, and read the result back through its getters or from the text record behind
 * it. The modified flag is cleared once the text is in, so it shows only what the setters under
 * test did.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VHandleString.h"
#include "graphics/port/VGraphicsModule.h"
#include "panes/VTextEditPane.h"
#include "platform/tbport/TextEdit.h"
#include "services/VEnvironment.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TextPaneFixture.h"

namespace vtext_edit_pane_styles_test {

namespace {

using pane_testing::PaneHarness;

// A styled (or single-style) pane holding "Hello World".
class TextEditStyles : public ::testing::Test {
 protected:
  // Each call adds another child pane to the harness window, so the loops below get a fresh one
  // per round; nothing here deletes it.
  VTextEditPane& Make(bool singleStyle) {
    auto* pane = new VTextEditPane(&h.Window(), true, false, singleStyle);
    pane->SetSize(300, 100, kRedrawNone);
    const std::string text = "Hello World";
    pane->SetTextBytes(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int32_t>(text.size()), true);
    pane->SetModified(false);
    return *pane;
  }
  static uint8_t Face(VTextEditPane& pane, int32_t start, int32_t end) {
    // Starts at a value that no test expects, so a getter that succeeded without writing would
    // still fail the comparison.
    uint8_t face = 0xFF;
    EXPECT_TRUE(pane.GetFace(&face, start, end));
    return face;
  }
  static tbport::ToolboxTextStyle StyleAt(VTextEditPane& pane, int32_t offset) {
    tbport::ToolboxTextStyle style;
    tbport::GetStyle(pane.GetRecord(), offset, &style, nullptr, nullptr);
    return style;
  }

  // Declared before the harness, so it is built first and torn down after it.
  pane_testing::ScopedSharedWorld world_;
  PaneHarness h;
};

TEST_F(TextEditStyles, FaceBitsOverTheSelectionOrTheWholeText) {
  VTextEditPane& pane = Make(false);
  PaneHarness::Select(pane, 0, 5);
  // The second argument limits the change to the selection; false applies it to the whole text.
  pane.SetBold(true, true);
  EXPECT_EQ(Face(pane, 0, 5), tbport::kFaceBold);
  EXPECT_EQ(Face(pane, 0, 11), 0) << "not the same over the whole text";
  // An end before the start asks for the style at the start alone: byte 6 lies past the bold bytes
  // 0 to 4, so the face is plain.
  EXPECT_EQ(Face(pane, 6, 0), 0) << "the style at 6";
  EXPECT_TRUE(pane.GetModified());

  // The whole text, the selection kept.
  PaneHarness::Select(pane, 2, 3);
  pane.SetItalic(true, false);
  EXPECT_EQ(Face(pane, 6, 11), tbport::kFaceItalic);
  EXPECT_EQ(Face(pane, 0, 5), tbport::kFaceBold | tbport::kFaceItalic);
  int32_t start = 0;
  int32_t end = 0;
  pane.GetSelection(&start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 3);

  // Off over a range only partly bold takes it off everywhere.
  pane.SetBold(false, false);
  EXPECT_EQ(Face(pane, 0, 11), tbport::kFaceItalic);
}

TEST_F(TextEditStyles, WhichSettersMarkTheTextModified) {
  struct Case {
    const char* name;
    void (*set)(VTextEditPane&);
    bool modified;
  };
  const Case cases[] = {
      {"SetPlain", [](VTextEditPane& p) { p.SetPlain(false); }, true},
      {"SetUnderline", [](VTextEditPane& p) { p.SetUnderline(true, false); }, true},
      {"SetFace", [](VTextEditPane& p) { p.SetFace(tbport::kFaceOutline, false); }, false},
      {"SetFontSize", [](VTextEditPane& p) { p.SetFontSize(14, false, true); }, true},
      {"SetFontName", [](VTextEditPane& p) { p.SetFontNameCString("Arial", false); }, true},
      {"SetTextColor", [](VTextEditPane& p) { p.SetTextColor(0x0000FF, false); }, false},
  };
  for (const bool single : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (single ? " single" : " styled"));
      VTextEditPane& pane = Make(single);
      c.set(pane);
      EXPECT_EQ(pane.GetModified(), c.modified);
    }
  }
}

TEST_F(TextEditStyles, SizesInPointsBecomePixelsWithScaling) {
  // At 96 dots per inch 12 points become 12 * 96 / 72 = 16 pixels; the sizes below hold only for
  // that resolution.
  ASSERT_EQ(GetScreenResolutionY(), 96);
  VTextEditPane& pane = Make(false);
  pane.SetScaleSizes(true);
  pane.SetFontSize(12, false, false);
  EXPECT_EQ(StyleAt(pane, 3).size, 16);
  double size = 0;
  EXPECT_TRUE(pane.GetFontSize(&size, 0, 11));
  EXPECT_DOUBLE_EQ(size, 12);

  // The last argument says the size is already in pixels, so 20 is stored unscaled although
  // scaling is on.
  pane.SetFontSize(20, false, true);
  EXPECT_EQ(StyleAt(pane, 3).size, 20) << "pixels stay pixels";
  pane.SetScaleSizes(false);
  pane.SetFontSize(9, false, false);
  EXPECT_EQ(StyleAt(pane, 3).size, 9) << "without scaling points are pixels";
}

TEST_F(TextEditStyles, SingleStyleRecordsKeepTheirOwnFields) {
  VTextEditPane& pane = Make(true);
  const std::string before = PaneHarness::TextDump(pane);
  pane.SetTextColor(0x0000FF, false);
  EXPECT_EQ(PaneHarness::TextDump(pane), before) << "no colour to change";
  uint32_t color = 1;
  EXPECT_TRUE(pane.GetTextColor(&color, -1, -1));
  EXPECT_EQ(color, 0u);

  pane.SetBold(true, true);
  pane.SetFontSize(10, true, true);
  const auto* fields = tbport::Record(pane.GetRecord());
  // A single-style record has one face and one size for all its text, so the bold set here also
  // shows over bytes 0 to 3.
  EXPECT_EQ(fields->face, tbport::kFaceBold);
  EXPECT_EQ(fields->size, 10);
  EXPECT_EQ(Face(pane, 0, 3), tbport::kFaceBold);
}

TEST_F(TextEditStyles, DefaultFontIsPlainEightPoints) {
  VMacHandleString name;
  name.SetFromMacCString("MS Sans Serif");
  const int16_t number = VEnvironment::FontIdFromName(name);
  for (const bool single : {true, false}) {
    SCOPED_TRACE(single);
    VTextEditPane& pane = Make(single);
    // Bold and italic go on first, so that a plain face afterwards proves SetDefaultFont cleared
    // them.
    PaneHarness::Select(pane, 0, 11);
    pane.SetBold(true, true);
    pane.SetItalic(true, true);
    pane.SetDefaultFont();
    EXPECT_EQ(Face(pane, 0, 11), tbport::kFacePlain);
    double size = 0;
    pane.GetFontSize(&size, 0, 11);
    EXPECT_DOUBLE_EQ(size, 8);
    VMacHandleString font;
    pane.GetFontName(font, 0, 11);
    EXPECT_EQ(font.Compare(name, true), 0);
    if (!single) {
      EXPECT_EQ(StyleAt(pane, 4).font, number);
    }
  }
}

TEST_F(TextEditStyles, ColourOfAStyledRange) {
  VTextEditPane& pane = Make(false);
  PaneHarness::Select(pane, 6, 11);
  pane.SetTextColorRgb(0x12, 0x34, 0x56, true);
  uint32_t color = 0;
  pane.GetTextColor(&color, 6, 11);
  // The packed colour has red in the low byte, then green, then blue.
  EXPECT_EQ(color, 0x563412u);
  pane.GetTextColor(&color, 0, 11);
  EXPECT_EQ(color, 0u) << "not the same over the range";
  // An 8-bit component widens to 16 bits by repeating its byte: 0x34 * 257 is 0x3434.
  EXPECT_EQ(StyleAt(pane, 7).color.green, 0x34 * 257);
}

}  // namespace

}  // namespace vtext_edit_pane_styles_test
