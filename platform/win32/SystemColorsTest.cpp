/*
 * Checks the system colour table, the brushes made from it and the log of both calls. Colours are
 * read back directly through GetSysColor and, for brushes, as pixels painted on the drawing
 * fixture's device context. The table is shared by the whole process, so the fixture restores it
 * after each test.
 */
#include "platform/win32/SystemColors.h"

#include <gtest/gtest.h>

#include "platform/win32/GdiDrawingTestSupport.h"

namespace w32 {
namespace {

// One past this is the first index beyond the table, which the tests use as an unknown one.
constexpr int32_t kLastIndex = COLOR_MENUBAR;

class Win32SystemColorsTest : public testing::DrawingFixture {
 protected:
  void TearDown() override {
    // Without this, a colour set by one test would still be there for the next.
    hooks::ResetSystemColors();
    DrawingFixture::TearDown();
  }
};

TEST_F(Win32SystemColorsTest, TheFixedTableIsTheClassicGreyScheme) {
  struct Case {
    int32_t index;
    COLORREF color;
  };
  const Case kCases[] = {
      {COLOR_SCROLLBAR, RGB(192, 192, 192)},   {COLOR_MENU, RGB(212, 208, 200)},
      {COLOR_WINDOW, RGB(255, 255, 255)},      {COLOR_MENUTEXT, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},        {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
      {COLOR_HIGHLIGHT, RGB(10, 36, 106)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(212, 208, 200)},     {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},    {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
      {COLOR_3DLIGHT, RGB(212, 208, 200)},     {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_INFOBK, RGB(255, 255, 225)},      {COLOR_MENUBAR, RGB(236, 233, 216)},
      // Indexes without a colour.
      {25, 0},                                 {-1, 0},
      {kLastIndex + 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetSysColor(c.index), c.color);
  }
}

TEST_F(Win32SystemColorsTest, EachIndexAnswersTheColourSetForIt) {
  // A colour of its own per index catches any two indexes sharing a slot.
  auto unique = [](int32_t index) { return RGB(static_cast<uint8_t>(index), 100, 200); };
  for (int32_t index = 0; index <= kLastIndex; ++index) hooks::SetSystemColor(index, unique(index));
  for (int32_t index = 0; index <= kLastIndex; ++index) {
    SCOPED_TRACE(index);
    // The red part is the index itself, so index 15 must read RGB(15, 100, 200). Index 25 has no
    // colour: setting it did nothing and it still reads 0.
    EXPECT_EQ(GetSysColor(index), index == 25 ? 0 : unique(index));
  }
  hooks::ResetSystemColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}

TEST_F(Win32SystemColorsTest, TheBrushBelongsToTheSystemAndFollowsItsColour) {
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_TRUE(face);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "one brush per index";
  EXPECT_NE(GetSysColorBrush(COLOR_WINDOW), face);
  EXPECT_FALSE(GetSysColorBrush(25));
  EXPECT_FALSE(GetSysColorBrush(kLastIndex + 1));

  const RECT box{0, 0, 4, 4};
  FillRect(dc_, &box, face);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(212, 208, 200));
  hooks::SetSystemColor(COLOR_BTNFACE, RGB(1, 2, 3));
  // The handle is not requested again: SetSystemColor rewrites the colour inside the existing
  // brush, so the same handle paints the new one.
  FillRect(dc_, &box, face);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(1, 2, 3));

  EXPECT_EQ(DeleteObject(face), 1) << "deleting it does nothing, as for a stock object";
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  // Brushes for two indexes exist by now, but both are marked as stock.
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Brush), 0u) << "not counted as the caller's";
}

TEST_F(Win32SystemColorsTest, TheCallsAreLogged) {
  // The capture has to exist before the calls it is to record.
  hooks::GdiCallCapture capture;
  GetSysColor(COLOR_INFOBK);
  const HBRUSH brush = GetSysColorBrush(COLOR_MENU);
  ASSERT_EQ(capture.Count("GetSysColor"), 1u);
  EXPECT_EQ(capture.Calls("GetSysColor")[0].args, std::vector<int64_t>{COLOR_INFOBK});
  EXPECT_EQ(capture.Calls("GetSysColor")[0].result, RGB(255, 255, 225));
  ASSERT_EQ(capture.Count("GetSysColorBrush"), 1u);
  // A handle is logged by its numeric value.
  EXPECT_EQ(capture.Calls("GetSysColorBrush")[0].result, brush.value);
}

}  // namespace
}  // namespace w32
