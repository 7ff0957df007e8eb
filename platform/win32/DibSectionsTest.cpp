/*
 * Tests how DIB sections store their pixels at each depth and how their colour table is read back.
 * Pixels are written through a memory context and then looked up as raw bytes in the section's own
 * memory. Tests must delete the bitmaps they make, because the fixture fails a test that leaves a
 * GDI object alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"

namespace w32 {
namespace {

// The pixel memory belongs to the bitmap, so `bits` must not be used after the bitmap is deleted.
struct Section {
  HBITMAP bitmap;
  uint8_t* bits = nullptr;
};

Section MakeSection(int32_t width, int32_t height, int32_t depth,
                    const std::vector<COLORREF>& colors) {
  auto info = std::make_unique<BITMAPINFO>();
  info->bmiHeader.biWidth = width;
  info->bmiHeader.biHeight = height;
  info->bmiHeader.biBitCount = static_cast<uint16_t>(depth);
  info->bmiHeader.biClrUsed = static_cast<DWORD>(colors.size());
  // RGBQUAD's fields run blue, green, red, so the channels are listed in that order.
  for (size_t i = 0; i < colors.size(); ++i)
    info->bmiColors[i] = {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
  void* bits = nullptr;
  Section section;
  section.bitmap = CreateDIBSection(HDC(), info.get(), DIB_RGB_COLORS, &bits, 0, 0);
  section.bits = static_cast<uint8_t*>(bits);
  return section;
}

// Entry i is (i, 255 - i, 7), so no two of up to 256 entries are equal and a colour written in a
// test matches one index only.
std::vector<COLORREF> Ramp(int32_t count) {
  std::vector<COLORREF> colors;
  for (int32_t i = 0; i < count; ++i)
    colors.push_back(RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7));
  return colors;
}

class DibSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateCompatibleDC(HDC()); }
  // The context lets go of its bitmap first and is deleted itself before the count, which would
  // otherwise include it.
  void TearDown() override {
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    DeleteDC(dc_);
    EXPECT_EQ(hooks::LiveObjectCount(), 0u);
    // Refused handles are counted process-wide: leave none for the next test.
    hooks::ResetGdi();
  }
  HDC dc_;
};

// Each depth keeps its pixels in the DIB layout the conversions read: rows
// padded to 32 bits, indexes high bits first, 5-5-5 and blue-green-red
// little-endian; GetObjectA describes the section with its bits.
TEST_F(DibSectionsTest, EveryDepthKeepsTheDibLayout) {
  struct Case {
    int32_t depth;
    int32_t stride;
    COLORREF written;
    std::vector<uint8_t> stored;  // the bytes of pixel 5 of the top row, or its byte
    size_t at;
    COLORREF read;
  };
  const std::vector<COLORREF> k256 = Ramp(256);
  const Case kCases[] = {
      {1, 4, RGB(255, 255, 255), {0xFB}, 0, RGB(255, 255, 255)},  // pixel 5: bit 2 of byte 0
      {2, 4, k256[2], {0x02 << 4}, 1, k256[2]},               // pixel 5: bits 5-4 of byte 1
      {4, 8, k256[9], {0x09}, 2, k256[9]},                    // low half of byte 2
      {8, 12, k256[200], {200}, 5, k256[200]},
      {16, 20, RGB(255, 8, 16), {0x22, 0x7C}, 10, RGB(255, 8, 16)},
      {24, 28, RGB(1, 2, 3), {3, 2, 1}, 15, RGB(1, 2, 3)},
      {32, 36, RGB(1, 2, 3), {3, 2, 1, 0}, 20, RGB(1, 2, 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depth);
    const std::vector<COLORREF> colors =
        c.depth == 1 ? std::vector<COLORREF>{RGB(255, 255, 255), RGB(0, 0, 0)}
                     : (c.depth <= 8 ? Ramp(1 << c.depth) : std::vector<COLORREF>{});
    // Width 9 can leave padding in a row, such as 36 bits in 8 bytes at 4 bits per pixel. The
    // negative height puts the top row first, so offsets count from the start of the memory.
    const Section section = MakeSection(9, -2, c.depth, colors);
    ASSERT_TRUE(section.bitmap);
    SelectObject(dc_, section.bitmap);
    // The table is white then black, so set bits are black. Writing white to pixel 5 clears bit 2,
    // and 0xFF becomes 0xFB; from all zeros the write would change nothing.
    if (c.depth == 1) std::fill_n(section.bits, 8, 0xFF);  // all black first
    // SetPixel answers the colour as stored. RGB(255, 8, 16) becomes 31, 1, 2 in 5-5-5, the word
    // 0x7C22, and widens back to the same values, so written and read colours agree.
    EXPECT_EQ(SetPixel(dc_, 5, 0, c.written), c.read);
    EXPECT_EQ(GetPixel(dc_, 5, 0), c.read);
    for (size_t i = 0; i < c.stored.size(); ++i)
      EXPECT_EQ(section.bits[c.at + i], c.stored[i]) << i;
    BITMAP description;
    ASSERT_EQ(GetObjectA(section.bitmap, sizeof(description), &description),
              static_cast<int32_t>(sizeof(description)));
    EXPECT_EQ(description.bmWidth, 9);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmBitsPixel, c.depth);
    EXPECT_EQ(description.bmWidthBytes, c.stride);
    EXPECT_EQ(description.bmBits, section.bits);
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
    DeleteObject(section.bitmap);
  }
}

// Entries are copied to the front of the buffer whatever the start: from 10 in a table of 16 only
// 6 are left, and table[0] gets colour 10.
TEST_F(DibSectionsTest, GetDIBColorTableCopiesTheSelectedSectionsTable) {
  const std::vector<COLORREF> colors = Ramp(16);
  const Section indexed = MakeSection(4, 1, 4, colors);
  const Section direct = MakeSection(4, 1, 24, {});
  const HBITMAP device = CreateCompatibleBitmap(HDC(), 4, 1);
  struct Case {
    const char* name;
    HBITMAP bitmap;
    UINT start, count;
    UINT want;
  };
  const Case kCases[] = {
      {"whole table", indexed.bitmap, 0, 16, 16},
      {"from an offset", indexed.bitmap, 10, 16, 6},
      {"fewer asked", indexed.bitmap, 2, 3, 3},
      {"past the end", indexed.bitmap, 16, 4, 0},
      {"no table at 24 bits", direct.bitmap, 0, 16, 0},
      {"a device bitmap", device, 0, 16, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SelectObject(dc_, c.bitmap);
    RGBQUAD table[16] = {};
    ASSERT_EQ(GetDIBColorTable(dc_, c.start, c.count, table), c.want);
    for (UINT i = 0; i < c.want; ++i) {
      const COLORREF want = colors[c.start + i];
      EXPECT_EQ(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue), want) << i;
    }
    SelectObject(dc_, GetStockObject(STANDIN_DEFAULT_BITMAP));
  }
  RGBQUAD table[1];
  EXPECT_EQ(GetDIBColorTable(HDC(), 0, 1, table), 0u);
  DeleteObject(indexed.bitmap);
  DeleteObject(direct.bitmap);
  DeleteObject(device);
}

}  // namespace
}  // namespace w32
