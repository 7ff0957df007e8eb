/*
 * Paints a 4 x 2 bitmap with SetPixel, checks the text AsciiArt makes of it, and checks that no
 * GDI object is left alive afterwards.
 */
#include "platform/win32/AsciiArt.h"

#include <gtest/gtest.h>

#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

TEST(Win32AsciiArtTest, DrawsEachPixelFromTheLegend) {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bitmap = CreateBitmap(4, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
  for (int32_t x = 0; x < 4; ++x) {
    SetPixel(dc, x, 0, kBlack);
    SetPixel(dc, x, 1, kBlack);
  }
  SetPixel(dc, 1, 0, kRed);
  // Blue has no entry in the legend below, so this pixel must read '?'.
  SetPixel(dc, 2, 1, kBlue);
  // One column past the bitmap reads as nothing.
  EXPECT_EQ(AsciiArt(dc, RECT{0, 0, 5, 2}, {{kBlack, '.'}, {kRed, 'R'}}), ".R.. \n..?. \n");
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_EQ(hooks::LiveObjectCount(), 0u);
}

}  // namespace
}  // namespace w32
