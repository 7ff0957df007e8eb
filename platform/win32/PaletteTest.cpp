#include "platform/win32/Palette.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

// Neither colour is a static one, so each can appear in the system palette only by being realized.
constexpr COLORREF kOdd = RGB(10, 200, 30);
constexpr COLORREF kOther = RGB(90, 20, 140);

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the palette and the context are made, so the tear-down has to delete both to
    // get back to this number.
    baseline_ = hooks::LiveObjectCount();
    LOGPALETTE logical;
    logical.palNumEntries = 2;
    logical.palPalEntry[0] = {GetRValue(kOdd), GetGValue(kOdd), GetBValue(kOdd), 0};
    logical.palPalEntry[1] = {GetRValue(kOther), GetGValue(kOther), GetBValue(kOther), 0};
    palette_ = CreatePalette(&logical);
    dc_ = CreateCompatibleDC(HDC());
  }
  void TearDown() override {
    // The context gets its default bitmap and palette back first, so nothing is deleted while
    // still selected.
    if (bitmap_) {
      SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
      DeleteObject(bitmap_);
    }
    SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0);
    DeleteDC(dc_);
    DeleteObject(palette_);
    hooks::ResetGdi();
    EXPECT_FALSE(hooks::PaletteMode());
    EXPECT_EQ(hooks::LiveObjectCount(), baseline_);
  }

  /// A bitmap of the screen's format selected into the context.
  void SelectScreenBitmap() {
    // Call this after SetPaletteMode when an 8-bit bitmap is wanted.
    bitmap_ = CreateCompatibleBitmap(HDC(), 4, 4);
    SelectObject(dc_, bitmap_);
  }

  size_t baseline_ = 0;
  HPALETTE palette_;
  HDC dc_;
  HBITMAP bitmap_;
};

TEST_F(PaletteTest, PaletteModeIsADeviceOfEightBitsWithAPalette) {
  EXPECT_EQ(GetDeviceCaps(dc_, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(dc_, NUMCOLORS), -1);
  EXPECT_EQ(GetSystemPaletteEntries(dc_, 0, 256, nullptr), 0u);
  hooks::SetPaletteMode(true);
  EXPECT_TRUE(hooks::PaletteMode());
  EXPECT_NE(GetDeviceCaps(dc_, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_NE(GetDeviceCaps(dc_, RASTERCAPS) & RC_BITBLT, 0);
  EXPECT_EQ(GetDeviceCaps(dc_, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(dc_, NUMCOLORS), 20);
  EXPECT_EQ(GetDeviceCaps(dc_, SIZEPALETTE), 256);
  // The static colours at both ends, the rest free.
  PALETTEENTRY system[256];
  ASSERT_EQ(GetSystemPaletteEntries(dc_, 0, 256, system), 256u);
  PALETTEENTRY stock[20];
  GetPaletteEntries(HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0, 20, stock);
  // The second half of the 20 stock colours sits at the top end: stock entry 10 is system entry
  // 246 and stock entry 19 is 255.
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(system[i].peRed, stock[i].peRed);
    EXPECT_EQ(system[246 + i].peGreen, stock[10 + i].peGreen);
  }
  hooks::SetPaletteMode(false);
  EXPECT_EQ(GetDeviceCaps(dc_, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc_, RASTERCAPS) & RC_PALETTE, 0);
}

// Colours drawn on the screen's bitmaps take the nearest entry of the system
// palette, which holds a logical palette's colours once it is realized.
TEST_F(PaletteTest, ColoursMapToTheRealizedPalettesEntries) {
  hooks::SetPaletteMode(true);
  SelectScreenBitmap();
  // SetPixel answers the colour really stored, which makes the matching visible without a second
  // read.
  const COLORREF before = SetPixel(dc_, 0, 0, PALETTERGB(12, 198, 33));
  EXPECT_EQ(before, RGB(0, 255, 0));  // the nearest static colour

  const HPALETTE previous = SelectPalette(dc_, palette_, 0);
  EXPECT_EQ(previous, HPALETTE(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PAL), HGDIOBJ(palette_));
  EXPECT_EQ(UnrealizeObject(palette_), 1);
  // The answer counts the palette's entries, not the newly filled places, so it is 2 again when
  // nothing is added. The colours go to 10 and 11, the first places after the ten static ones.
  EXPECT_EQ(RealizePalette(dc_), 2u);
  EXPECT_EQ(SetPixel(dc_, 1, 0, PALETTERGB(12, 198, 33)), kOdd);
  EXPECT_EQ(SetPixel(dc_, 2, 0, RGB(88, 22, 139)), kOther);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(0, 255, 0));  // drawn before: stays
  PALETTEENTRY entry;
  ASSERT_EQ(GetSystemPaletteEntries(dc_, 10, 1, &entry), 1u);
  EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), kOdd);
  // Realizing again maps the same entries, into no new places.
  EXPECT_EQ(RealizePalette(dc_), 2u);
  // Place 12 would be taken if the second realization had added the colours again instead of
  // finding them.
  ASSERT_EQ(GetSystemPaletteEntries(dc_, 12, 1, &entry), 1u);
  EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), RGB(0, 0, 0));
  // Bitmaps made afterwards show the realized colours too.
  const HBITMAP later = CreateCompatibleBitmap(HDC(), 2, 2);
  const HDC other = CreateCompatibleDC(HDC());
  SelectObject(other, later);
  EXPECT_EQ(SetPixel(other, 0, 0, PALETTERGB(10, 200, 30)), kOdd);
  DeleteDC(other);
  DeleteObject(later);
}

TEST_F(PaletteTest, WithoutPaletteModePalettesSelectAndRealizeButChangeNoColour) {
  SelectScreenBitmap();
  EXPECT_TRUE(SelectPalette(dc_, palette_, 1));
  EXPECT_EQ(RealizePalette(dc_), 0u);
  EXPECT_EQ(SetPixel(dc_, 0, 0, PALETTERGB(12, 198, 33)), RGB(12, 198, 33));
  // The default palette maps nothing; a context that is gone fails.
  SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0);
  // With the mode on, the 0 below is due to the default palette and no longer to the true-colour
  // display.
  hooks::SetPaletteMode(true);
  EXPECT_EQ(RealizePalette(dc_), 0u);
  EXPECT_EQ(RealizePalette(HDC()), GDI_ERROR);
}

TEST_F(PaletteTest, UnrealizeObjectTakesPalettesAndBrushes) {
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  EXPECT_EQ(UnrealizeObject(palette_), 1);
  EXPECT_EQ(UnrealizeObject(brush), 1);
  // A pen is a valid object but not a kind that can be unrealized; the null handle below fails as
  // no object at all. Both answer 0.
  EXPECT_EQ(UnrealizeObject(pen), 0);
  EXPECT_EQ(UnrealizeObject(HGDIOBJ()), 0);
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace
}  // namespace w32
