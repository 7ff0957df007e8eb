#include "platform/win32/FloodFill.h"

#include <gtest/gtest.h>

#include "platform/win32/GdiDrawingTestSupport.h"
#include "platform/win32/Palette.h"

namespace w32 {

namespace flood_fill_test {
namespace {

using testing::DrawingFixture;
using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::kWhite;
using testing::Rows;

class FloodFillTest : public DrawingFixture {
 protected:
  /// A black ring around (2, 2)-(8, 8), a red square inside it and a blue
  /// pixel touching the square only at a corner.
  void DrawBlob() {
    const RECT ring[4] = {{1, 1, 9, 2}, {1, 8, 9, 9}, {1, 1, 2, 9}, {8, 1, 9, 9}};
    for (const RECT& r : ring) FillRect(dc_, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    const RECT square{3, 3, 6, 6};
    const HBRUSH red = Own(CreateSolidBrush(kRed));
    FillRect(dc_, &square, red);
    SetPixel(dc_, 6, 6, kRed);
  }
};

TEST_F(FloodFillTest, SurfaceAndBorderFillsTableOfCases) {
  struct Case {
    const char* name;
    int32_t x, y;
    COLORREF color;
    UINT type;
    BOOL result;
    const char* art;  // rows 0..9 of columns 0..9 afterwards
  };
  const Case kCases[] = {
      {"the red square: four-way neighbours only", 4, 4, kRed, FLOODFILLSURFACE, 1,
       "..........|.########.|.#......#.|.#.bbb..#.|.#.bbb..#.|.#.bbb..#.|.#....r.#.|"
       ".#......#.|.########.|..........|"},
      {"inside the black ring", 2, 2, kBlack, FLOODFILLBORDER, 1,
       "..........|.########.|.#bbbbbb#.|.#bbbbbb#.|.#bbbbbb#.|.#bbbbbb#.|.#bbbbbb#.|"
       ".#bbbbbb#.|.########.|..........|"},
      {"a palette-relative colour is the colour", 4, 4, kRed | 0x02000000, FLOODFILLSURFACE, 1,
       "..........|.########.|.#......#.|.#.bbb..#.|.#.bbb..#.|.#.bbb..#.|.#....r.#.|"
       ".#......#.|.########.|..........|"},
      {"starting on another colour", 2, 2, kRed, FLOODFILLSURFACE, 0, nullptr},
      {"starting on the border", 1, 1, kBlack, FLOODFILLBORDER, 0, nullptr},
      {"another type", 4, 4, kRed, 7, 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Clear(kWhite);
    DrawBlob();
    const std::string before = Art({0, 0, 10, 10});
    Select(CreateSolidBrush(kBlue));
    EXPECT_EQ(ExtFloodFill(dc_, c.x, c.y, c.color, c.type), c.result);
    std::string expected = c.art ? c.art : before;
    for (char& ch : expected)
      if (ch == '|') ch = '\n';
    EXPECT_EQ(Art({0, 0, 10, 10}), c.result ? expected : before);
  }
}

TEST_F(FloodFillTest, TheFillStaysInTheClipAndUsesTheBrushAndMix) {
  // The whole white bitmap, clipped to its left half.
  IntersectClipRect(dc_, 0, 0, 20, kSize);
  Select(CreateSolidBrush(kBlue));
  EXPECT_EQ(ExtFloodFill(dc_, 5, 5, kWhite, FLOODFILLSURFACE), 1);
  SelectClipRgn(dc_, HRGN());
  EXPECT_EQ(Count(kBlue), 20 * kSize);
  EXPECT_EQ(Count(kWhite, {20, 0, kSize, kSize}), 20 * kSize);
  EXPECT_EQ(ExtFloodFill(dc_, 30, 5, kWhite, FLOODFILLBORDER), 0);  // starts on the border
  // Outside the clip nothing starts.
  IntersectClipRect(dc_, 0, 0, 10, 10);
  EXPECT_EQ(ExtFloodFill(dc_, 30, 30, kWhite, FLOODFILLSURFACE), 0);
  SelectClipRgn(dc_, HRGN());
  // The mix mode applies: XOR of blue on blue is black.
  SetROP2(dc_, R2_XORPEN);
  EXPECT_EQ(ExtFloodFill(dc_, 0, 0, kBlue, FLOODFILLSURFACE), 1);
  EXPECT_EQ(Count(kBlack), 20 * kSize);
}

// At 16 bits a colour is stored in 5 bits a component: the colour given is
// compared as it is stored.
TEST_F(FloodFillTest, ColoursCompareAsTheBitmapStoresThem) {
  const HDC dc = CreateCompatibleDC(HDC());
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biBitCount = 16;
  void* bits = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, 0, 0);
  SelectObject(dc, bitmap);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) SetPixel(dc, x, y, RGB(101, 51, 203));
  const HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(dc, brush);
  EXPECT_EQ(ExtFloodFill(dc, 1, 1, RGB(101, 51, 203), FLOODFILLSURFACE), 1);
  EXPECT_EQ(GetPixel(dc, 3, 3), kRed);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, GetStockObject(STANDIN_DEFAULT_BITMAP));
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

}  // namespace flood_fill_test
}  // namespace w32
