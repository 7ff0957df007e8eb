/*
 * Checks how bitmap bits travel between GDI bitmaps and plain byte buffers through GetBitmapBits,
 * SetBitmapBits, GetDIBits and SetDIBits. The fixture owns one memory context and deletes the
 * bitmaps handed to Keep when a test ends. Section also selects its bitmap, so SetPixel and
 * GetPixel work on the one made last. Buffers to be read into are often prefilled with 0xEE or
 * 0xAB, so that a byte left alone can be told from a byte written as zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"

namespace w32 {

namespace bitmap_bits_test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Win32BitmapBitsTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateCompatibleDC(HDC()); }
  void TearDown() override {
    // GDI does not delete a bitmap that is selected into a context, so the default one goes back
    // in before the loop.
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    for (HBITMAP bitmap : bitmaps_) EXPECT_EQ(DeleteObject(bitmap), 1);
    EXPECT_EQ(DeleteDC(dc_), 1);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    // Refused handles are counted process-wide: leave none for the next test.
    hooks::ResetGdi();
  }

  HBITMAP Keep(HBITMAP bitmap) {
    EXPECT_TRUE(bitmap);
    bitmaps_.push_back(bitmap);
    return bitmap;
  }

  /// A DIB section selected into dc_.
  HBITMAP Section(int32_t width, int32_t height, uint16_t bitCount,
                  const std::vector<COLORREF>& colors = {}) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bitCount;
    // Stays 0 for an empty list, which in a DIB header asks for the full table of the depth.
    info.bmiHeader.biClrUsed = static_cast<DWORD>(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
      info.bmiColors[i] = {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
    void* bits = nullptr;
    const HBITMAP bitmap = Keep(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0));
    SelectObject(dc_, bitmap);
    return bitmap;
  }

  /// A 2 x 3 bitmap whose rows are red, green and blue from the top.
  HBITMAP Striped() {
    const HBITMAP bitmap = Section(2, 3, 32);
    const COLORREF rows[] = {kRed, kGreen, kBlue};
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 2; ++x) SetPixel(dc_, x, y, rows[y]);
    return bitmap;
  }

  HDC dc_;
  std::vector<HBITMAP> bitmaps_;
};

TEST_F(Win32BitmapBitsTest, BitmapBitsAreRowsFromTheTopPaddedTo16Bits) {
  // Each row takes 10 bits, so 2 bytes with 6 bits of padding. The highest bit is the leftmost
  // pixel: row 0 has pixel 0 set, then pixel 9, through the second byte, and row 1 is set
  // throughout.
  const uint8_t rows[] = {0b10000000, 0b01000000, 0xFF, 0xC0};  // 10 pixels, 2 rows
  const HBITMAP bitmap = Keep(CreateBitmap(10, 2, 1, 1, rows));
  EXPECT_EQ(GetBitmapBits(bitmap, 0, nullptr), 4) << "the size the whole bitmap takes";
  uint8_t out[4] = {};
  ASSERT_EQ(GetBitmapBits(bitmap, 4, out), 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x80, 0x40, 0xFF, 0xC0}));
  uint8_t part[3] = {0, 0, 0xAB};
  EXPECT_EQ(GetBitmapBits(bitmap, 2, part), 2);
  EXPECT_EQ(part[2], 0xAB) << "no more than asked";

  // In row 1, 0x0F and 0xC0 set pixels 4 to 9, so the change from black to white falls between x =
  // 3 and x = 4.
  const uint8_t replaced[] = {0x00, 0x00, 0x0F, 0xC0};
  EXPECT_EQ(SetBitmapBits(bitmap, 4, replaced), 4);
  SelectObject(dc_, bitmap);
  EXPECT_EQ(GetPixel(dc_, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(dc_, 4, 1), kWhite);
  EXPECT_EQ(GetPixel(dc_, 3, 1), kBlack);
  EXPECT_EQ(GetBitmapBits(HBITMAP(), 4, out), 0);
}

TEST_F(Win32BitmapBitsTest, ADibSectionGivesItsBitsTopDownToo) {
  // 3 pixels of 24 bits: 9 bytes, padded to 10.
  const HBITMAP bitmap = Section(3, 2, 24);  // bottom-up in memory
  SetPixel(dc_, 0, 0, RGB(1, 2, 3));
  // Row 1 starts at byte 10 and pixel 2 lies 6 bytes further, so its blue, green and red are
  // expected at bytes 16 to 18.
  SetPixel(dc_, 2, 1, RGB(4, 5, 6));
  std::vector<uint8_t> out(20, 0xEE);
  ASSERT_EQ(GetBitmapBits(bitmap, 20, out.data()), 20);
  EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 3)), (std::vector<uint8_t>{3, 2, 1}));
  EXPECT_EQ(out[9], 0) << "padding";
  EXPECT_EQ((std::vector<uint8_t>(out.begin() + 16, out.begin() + 19)),
            (std::vector<uint8_t>{6, 5, 4}));
}

TEST_F(Win32BitmapBitsTest, DibScanLinesComeInTheOrderTheHeightAsks) {
  const HBITMAP bitmap = Striped();
  // With a zero bit count and no buffer, the call only describes the bitmap. The image size is 2
  // pixels of 4 bytes times 3 rows, 24 bytes.
  BITMAPINFO query{};
  ASSERT_EQ(GetDIBits(dc_, bitmap, 0, 3, nullptr, &query, DIB_RGB_COLORS), 1);
  EXPECT_EQ(query.bmiHeader.biWidth, 2);
  EXPECT_EQ(query.bmiHeader.biHeight, 3);
  EXPECT_EQ(query.bmiHeader.biBitCount, 32);
  EXPECT_EQ(query.bmiHeader.biSizeImage, 24u);

  struct Case {
    const char* what;
    int32_t height;
    UINT start;
    UINT lines;
    std::vector<uint8_t> firstBytes;  // blue, green, red of the first pixel of each line
    int32_t answer;
  };
  const Case kCases[] = {
      {"bottom-up: the bottom row first", 3, 0, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255}, 3},
      {"top-down: the top row first", -3, 0, 3, {0, 0, 255, 0, 255, 0, 255, 0, 0}, 3},
      {"bottom-up from scan line 1", 3, 1, 1, {0, 255, 0}, 1},
      {"top-down from scan line 2", -3, 2, 5, {255, 0, 0}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = 24;
    std::vector<uint8_t> bits(8 * 3, 0xEE);  // rows of 6 bytes padded to 8
    ASSERT_EQ(GetDIBits(dc_, bitmap, c.start, c.lines, bits.data(), &info, DIB_RGB_COLORS),
              c.answer);
    std::vector<uint8_t> first;
    for (int32_t line = 0; line < c.answer; ++line)
      first.insert(first.end(), bits.begin() + line * 8, bits.begin() + line * 8 + 3);
    EXPECT_EQ(first, c.firstBytes);
  }
}

TEST_F(Win32BitmapBitsTest, AnIndexedFormatComesWithItsColourTable) {
  const HBITMAP bitmap = Striped();
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = -3;
  info.bmiHeader.biBitCount = 1;
  std::vector<uint8_t> bits(12, 0xEE);
  // The pixel is changed before the read, so row 0 is red and white. At one bit per pixel that
  // makes the second highest bit the only one set.
  SetPixel(dc_, 1, 0, kWhite);
  ASSERT_EQ(GetDIBits(dc_, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
  EXPECT_EQ(info.bmiColors[0].rgbRed, 0);
  EXPECT_EQ(info.bmiColors[1].rgbRed, 255);
  EXPECT_EQ(bits[0], 0b01000000) << "white is the nearest of black and white only at (1, 0)";

  info.bmiHeader.biBitCount = 4;
  ASSERT_EQ(GetDIBits(dc_, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
  // The left pixel sits in the high four bits. Its index is looked up in the returned table, so
  // the test does not depend on where red stands in it.
  const uint8_t index = bits[0] >> 4;
  const RGBQUAD& red = info.bmiColors[index];
  EXPECT_EQ(RGB(red.rgbRed, red.rgbGreen, red.rgbBlue), kRed);
}

TEST_F(Win32BitmapBitsTest, ASameDepthIndexedBitmapKeepsItsTableAndIndices) {
  // Blue stands at both 0 and 1. A copy by colour could pick either index, while a copy of the raw
  // bytes keeps the 0 of the pixels that were not painted.
  const std::vector<COLORREF> palette = {kBlue, kBlue, kRed, kGreen};
  const HBITMAP bitmap = Section(4, 1, 8, palette);
  SetPixel(dc_, 0, 0, kRed);
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biBitCount = 8;
  std::vector<uint8_t> bits(4, 0xEE);
  ASSERT_EQ(GetDIBits(dc_, bitmap, 0, 1, bits.data(), &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(bits, (std::vector<uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(info.bmiColors[3].rgbGreen, 255);
  EXPECT_EQ(info.bmiColors[4].rgbBlue, 0) << "entries past the bitmap's own are black";
}

TEST_F(Win32BitmapBitsTest, SetDibitsReadsEachFormatIntoTheBitmap) {
  const HBITMAP bitmap = Section(2, 2, 32);
  struct Case {
    const char* what;
    uint16_t bitCount;
    int32_t height;
    std::vector<COLORREF> table;
    std::vector<uint8_t> bits;
    COLORREF topLeft, topRight, bottomLeft;
  };
  // The two 24-bit cases use the same bytes and differ only in the sign of the height, so their
  // rows must come out swapped. In the 4-bit case 0x10 is the bottom row, green then black, and
  // 0x01 the top row, black then green.
  const Case kCases[] = {
      // Rows of 6 bytes padded to 8: red and green, then blue and black.
      {"24 bits bottom-up",
       24,
       2,
       {},
       {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0},
       kBlue,
       kBlack,
       kRed},
      {"24 bits top-down",
       24,
       -2,
       {},
       {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0},
       kRed,
       kGreen,
       kBlue},
      {"1 bit with a table",
       1,
       -2,
       {kRed, kBlue},
       {0b01000000, 0, 0, 0, 0b10000000, 0, 0, 0},
       kRed,
       kBlue,
       kBlue},
      {"4 bits bottom-up",
       4,
       2,
       {kBlack, kGreen},
       {0x10, 0, 0, 0, 0x01, 0, 0, 0},
       kBlack,
       kGreen,
       kGreen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = c.bitCount;
    info.bmiHeader.biClrUsed = static_cast<DWORD>(c.table.size());
    for (size_t i = 0; i < c.table.size(); ++i)
      info.bmiColors[i] = {GetBValue(c.table[i]), GetGValue(c.table[i]), GetRValue(c.table[i]), 0};
    ASSERT_EQ(SetDIBits(dc_, bitmap, 0, 2, c.bits.data(), &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(dc_, 0, 0), c.topLeft);
    EXPECT_EQ(GetPixel(dc_, 1, 0), c.topRight);
    EXPECT_EQ(GetPixel(dc_, 0, 1), c.bottomLeft);
  }
}

// Each call has one thing wrong with it: the context, the start line, the missing header, the
// depth or the compression.
TEST_F(Win32BitmapBitsTest, BadRequestsFail) {
  const HBITMAP bitmap = Striped();
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 3;
  info.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> bits(64);
  EXPECT_EQ(GetDIBits(HDC(), bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(dc_, bitmap, 3, 1, bits.data(), &info, DIB_RGB_COLORS), 0) << "past the end";
  EXPECT_EQ(GetDIBits(dc_, bitmap, 0, 3, bits.data(), nullptr, DIB_RGB_COLORS), 0);
  info.bmiHeader.biBitCount = 2;
  EXPECT_EQ(GetDIBits(dc_, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
  // A valid depth is put back so that the compression is the only reason left for the next
  // refusal.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = 1;
  EXPECT_EQ(SetDIBits(dc_, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
}

}  // namespace

}  // namespace bitmap_bits_test
}  // namespace w32
