/*
 * Checks the attribute and palette calls through their public functions on a memory device context
 * that the fixture makes anew for each test. The tests cover the previous value a setter answers,
 * saving and restoring, dead handles, and the life of a palette from creation to deletion.
 */
#include "platform/win32/DcAttributes.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

class Win32DcAttributesTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateCompatibleDC(HDC()); }
  // The context is deleted while its handle still means something; the reset then clears the GDI
  // state so that nothing carries over to the next test.
  void TearDown() override {
    DeleteDC(dc_);
    hooks::ResetGdi();
  }
  HDC dc_;
};

TEST_F(Win32DcAttributesTest, SettersAnswerThePreviousValue) {
  EXPECT_EQ(GetTextAlign(dc_), TA_NOUPDATECP);
  EXPECT_EQ(SetTextAlign(dc_, TA_BASELINE | TA_UPDATECP), TA_NOUPDATECP);
  EXPECT_EQ(SetTextAlign(dc_, TA_RIGHT), TA_BASELINE | TA_UPDATECP);
  EXPECT_EQ(GetTextAlign(dc_), TA_RIGHT);
  // The answers here also pin the defaults of a new context: black text on a white background.
  EXPECT_EQ(SetTextColor(dc_, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc_, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc_), RGB(4, 5, 6));
}

TEST_F(Win32DcAttributesTest, SavedStatesKeepTheAlignmentAndColours) {
  SetTextAlign(dc_, TA_RIGHT);
  SetTextColor(dc_, RGB(1, 2, 3));
  const int32_t level = SaveDC(dc_);
  ASSERT_NE(level, 0);
  SetTextAlign(dc_, TA_CENTER);
  SetTextColor(dc_, RGB(9, 9, 9));
  // -1 names the most recently saved state, so this undoes the TA_CENTER and the second colour set
  // after SaveDC.
  ASSERT_TRUE(RestoreDC(dc_, -1));
  EXPECT_EQ(GetTextAlign(dc_), TA_RIGHT);
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 2, 3));
}

TEST_F(Win32DcAttributesTest, InvalidContextsFailSoftly) {
  const HDC stale = CreateCompatibleDC(HDC());
  // Gives the context a value other than the default before it dies, so that the check on the
  // fresh context would notice state left behind.
  SetTextAlign(stale, TA_CENTER);
  DeleteDC(stale);
  const HDC kContexts[] = {HDC(), stale};
  for (const HDC dc : kContexts) {
    SCOPED_TRACE(dc.value);
    EXPECT_EQ(SetTextAlign(dc, TA_RIGHT), GDI_ERROR);
    EXPECT_EQ(GetTextAlign(dc), GDI_ERROR);
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
    EXPECT_FALSE(SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0));
  }
  // A context made afterwards starts from the default, not the stale value.
  const HDC fresh = CreateCompatibleDC(HDC());
  EXPECT_EQ(GetTextAlign(fresh), TA_NOUPDATECP);
  DeleteDC(fresh);
}

TEST_F(Win32DcAttributesTest, PalettesKeepTheirEntries) {
  // Counted before the palette is made; the comparison at the end then shows that deletion brings
  // the number back.
  const size_t palettes = hooks::LiveObjectCount(GdiKind::Palette);
  LOGPALETTE logical;
  logical.palNumEntries = 2;
  logical.palPalEntry[0] = {10, 20, 30, 0};
  logical.palPalEntry[1] = {40, 50, 60, 4};
  const HPALETTE palette = CreatePalette(&logical);
  ASSERT_TRUE(palette);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 2u);
  PALETTEENTRY got[3] = {};
  // Asks for three entries from index 1 of a palette of two, so only the last one is copied, to
  // got[0].
  EXPECT_EQ(GetPaletteEntries(palette, 1, 3, got), 1u);
  EXPECT_EQ(got[0].peRed, 40);
  EXPECT_EQ(got[0].peBlue, 60);
  EXPECT_EQ(got[0].peFlags, 4);
  EXPECT_EQ(GetPaletteEntries(palette, 2, 1, got), 0u);

  const HPALETTE previous = SelectPalette(dc_, palette, 0);
  EXPECT_EQ(HGDIOBJ(previous), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(DeleteObject(palette), 0) << "selected palettes are kept";
  // Selecting the earlier palette again releases ours, and only then does DeleteObject succeed.
  SelectPalette(dc_, previous, 0);
  EXPECT_EQ(DeleteObject(palette), 1);
  EXPECT_EQ(hooks::LiveObjectCount(GdiKind::Palette), palettes);
}

// Each case breaks one header field and leaves the other valid, so a refusal can be traced to that
// field. 257 is the first count above the limit.
TEST_F(Win32DcAttributesTest, CreatePaletteRefusesBadHeaders) {
  struct Case {
    const char* name;
    uint16_t version;
    uint16_t count;
  };
  const Case kCases[] = {
      {"wrong version", 0x200, 4},
      {"no entries", kPaletteVersion, 0},
      {"more than 256", kPaletteVersion, 257},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LOGPALETTE logical;
    logical.palVersion = c.version;
    logical.palNumEntries = c.count;
    EXPECT_FALSE(CreatePalette(&logical));
  }
  EXPECT_FALSE(CreatePalette(nullptr));
}

}  // namespace
}  // namespace w32
