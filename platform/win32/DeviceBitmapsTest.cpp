/*
 * Checks that bitmaps made by CreateBitmapIndirect and CreateDIBitmap hold the right pixels, and
 * that GetObjectA describes them. A test fills a description or an image header, supplies a few
 * bytes of pixels, and compares the bitmap with rows of letters, one letter per pixel. ArtOf reads
 * those letters through a context separate from the one the bitmap was created with, and a bitmap
 * passed through Keep is listed for deletion. Bad input is expected to give a null handle.
 */
#include "platform/win32/DeviceBitmaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/AsciiArt.h"
#include "platform/win32/GdiDrawingTestSupport.h"

namespace w32 {

namespace device_bitmaps_test {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::kYellow;
using testing::Rows;

/// Bitmaps made from descriptions and images, read back through a device
/// context of their own. Every bitmap a test makes is deleted at the end.
class Win32DeviceBitmapsTest : public testing::DrawingFixture {
 protected:
  // Null is passed through but not listed, so a call expected to fail can be wrapped too, and a
  // bitmap it makes by mistake still gets listed.
  HBITMAP Keep(HBITMAP bitmap) {
    if (bitmap) owned_.push_back(bitmap);
    return bitmap;
  }

  /// The bitmap's pixels as text: '.' white, '#' black, r g b, 'y' yellow.
  std::string ArtOf(HBITMAP bitmap, int32_t width, int32_t height) {
    const testing::BitmapContext reader(bitmap);
    return AsciiArt(reader.dc(), {0, 0, width, height},
                    {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'},
                     {kYellow, 'y'}});
  }

  BITMAP Describe(HBITMAP bitmap) {
    BITMAP description;
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description),
              static_cast<int32_t>(sizeof description));
    return description;
  }

  /// An 8-bit-or-fewer image header with the colours given as its table.
  static BITMAPINFO IndexedInfo(int32_t width, int32_t height, uint16_t bits,
                                std::initializer_list<COLORREF> colors) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bits;
    // An empty list leaves this 0, which in a DIB header means the full table for the depth, so a
    // caller that fills the table itself must set the count.
    info.bmiHeader.biClrUsed = static_cast<DWORD>(colors.size());
    int32_t i = 0;
    for (COLORREF c : colors) {
      info.bmiColors[i].rgbRed = GetRValue(c);
      info.bmiColors[i].rgbGreen = GetGValue(c);
      info.bmiColors[i].rgbBlue = GetBValue(c);
      ++i;
    }
    return info;
  }
};

// Each pixel is one bit, the high bit of the first byte being leftmost: 0xF0, 0x0F gives four set,
// eight clear, four set. In the 9-wide cases only the top bit of the second byte is a pixel, so
// the rest of the 0x7F there is filler that must not show, as are the 0xEE bytes of the 4-byte
// rows.
TEST_F(Win32DeviceBitmapsTest, ADescriptionGivesAMonochromeBitmapWithItsRowBytes) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t widthBytes;
    std::vector<uint8_t> bits;  // two rows
    // Written with '#' for a set bit, the reverse of how ArtOf shows it.
    std::string art;
  };
  const Case kCases[] = {
      {"16 wide, 2-byte rows", 16, 2, {0xF0, 0x0F, 0x81, 0x80},
       Rows({"####........####", "#......##......."})},
      {"9 wide takes 2-byte rows too", 9, 2, {0xAA, 0x80, 0x00, 0x7F},
       Rows({"#.#.#.#.#", "........."})},
      {"wider rows are skipped past", 9, 4, {0xFF, 0x80, 0xEE, 0xEE, 0x0F, 0x80, 0xEE, 0xEE},
       Rows({"#########", "....#####"})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BITMAP description;
    description.bmWidth = c.width;
    description.bmHeight = 2;
    description.bmWidthBytes = c.widthBytes;
    description.bmBitsPixel = 1;
    description.bmBits = const_cast<uint8_t*>(c.bits.data());
    const HBITMAP bitmap = Keep(CreateBitmapIndirect(&description));
    ASSERT_TRUE(bitmap);
    // A set bit is white in a monochrome bitmap.
    std::string expected = c.art;
    // Swaps the two marks in one pass; two replacements in turn would merge them into one.
    for (char& ch : expected) ch = ch == '#' ? '.' : ch == '.' ? '#' : ch;
    EXPECT_EQ(ArtOf(bitmap, c.width, 2), expected);
    const BITMAP read = Describe(bitmap);
    EXPECT_EQ(read.bmWidth, c.width);
    EXPECT_EQ(read.bmWidthBytes, 2) << "kept with 16-bit rows";
    EXPECT_EQ(read.bmBitsPixel, 1);
    EXPECT_EQ(read.bmBits, nullptr);
  }
}

// Nine pixels of one bit need 2 bytes, so the 3 bytes of the first case are enough and fail only
// for being odd. The 8 bytes of pixels cover two such rows.
TEST_F(Win32DeviceBitmapsTest, ABadDescriptionMakesNoBitmap) {
  struct Case {
    const char* name;
    int32_t widthBytes;
    uint16_t planes;
    uint16_t bitsPixel;
  };
  const Case kCases[] = {
      {"odd row bytes", 3, 1, 1},
      {"rows shorter than the width", 1, 1, 1},
      {"two planes", 2, 2, 1},
      {"an unknown depth", 2, 1, 3},
  };
  const uint8_t bits[8] = {};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BITMAP description;
    description.bmWidth = 9;
    description.bmHeight = 2;
    description.bmWidthBytes = c.widthBytes;
    description.bmPlanes = c.planes;
    description.bmBitsPixel = c.bitsPixel;
    description.bmBits = const_cast<uint8_t*>(bits);
    EXPECT_FALSE(Keep(CreateBitmapIndirect(&description)));
  }
  EXPECT_FALSE(CreateBitmapIndirect(nullptr));
}

// Covers row order, padding and bit order. In the first case the bytes 3, 3, 0 are the bottom row,
// blue, blue, white, and 0xEE is padding. At 4 bits 0x12, 0x34, 0x00 reads as indexes 1, 2, 3, 4,
// 0, or "rgby."; at 2 bits 0x1B is 00 01 10 11, or ".rgb".
TEST_F(Win32DeviceBitmapsTest, AnImageBecomesPixelsWithTheTopRowOnTop) {
  struct Case {
    const char* name;
    BITMAPINFO info;
    std::vector<uint8_t> bits;
    std::string art;
  };
  // Rows are 32-bit padded and a positive height stores the bottom row first.
  const Case kCases[] = {
      {"8 bits, bottom-up",
       IndexedInfo(3, 2, 8, {kWhite, kRed, kGreen, kBlue}),
       {3, 3, 0, 0xEE, /* top: */ 1, 2, 0, 0xEE},
       Rows({"rg.", "bb."})},
      {"4 bits, high nibble first, width 5",
       IndexedInfo(5, 2, 4, {kWhite, kRed, kGreen, kBlue, kYellow}),
       {0x40, 0x30, 0x20, 0x00, /* top: */ 0x12, 0x34, 0x00, 0x00},
       Rows({"rgby.", "y.b.g"})},
      {"1 bit with its own two colours",
       IndexedInfo(10, 2, 1, {kRed, kBlue}),
       {0xFF, 0xC0, 0, 0, /* top: */ 0x81, 0x40, 0, 0},
       Rows({"brrrrrrbrb", "bbbbbbbbbb"})},
      {"2 bits",
       IndexedInfo(4, 1, 2, {kWhite, kRed, kGreen, kBlue}),
       {0x1B, 0, 0, 0},
       Rows({".rgb"})},
      {"8 bits, top-down",
       IndexedInfo(3, -2, 8, {kWhite, kRed, kGreen, kBlue}),
       {1, 2, 3, 0, /* second: */ 3, 2, 1, 0},
       Rows({"rgb", "bgr"})},
      {"an index past the table shows black",
       IndexedInfo(2, 1, 8, {kWhite, kRed}),
       {1, 7, 0, 0},
       Rows({"r#"})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const HBITMAP bitmap =
        Keep(CreateDIBitmap(dc_, &c.info.bmiHeader, CBM_INIT, c.bits.data(), &c.info, DIB_RGB_COLORS));
    ASSERT_TRUE(bitmap);
    const int32_t height = c.info.bmiHeader.biHeight < 0 ? -c.info.bmiHeader.biHeight
                                                         : c.info.bmiHeader.biHeight;
    EXPECT_EQ(ArtOf(bitmap, c.info.bmiHeader.biWidth, height), c.art);
  }
}

// At 24 bits a row is 6 bytes padded to 8, and each pixel is blue, green, red. At 16 bits each
// pixel is a little-endian 5-5-5 word: 0x00, 0x7C is 0x7C00, red, and 0xE0, 0x7F is 0x7FE0, red
// and green together, which is yellow.
TEST_F(Win32DeviceBitmapsTest, DirectImagesKeepTheirColours) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  struct Case {
    uint16_t bits;
    std::vector<uint8_t> image;
  };
  // Bottom row blue, green; top row red, yellow.
  const Case kCases[] = {
      {24, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, /* top: */ 0, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0}},
      {32, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, /* top: */ 0, 0, 0xFF, 0, 0, 0xFF, 0xFF, 0}},
      {16, {0x1F, 0x00, 0xE0, 0x03, /* top: */ 0x00, 0x7C, 0xE0, 0x7F}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bits);
    info.bmiHeader.biBitCount = c.bits;
    const HBITMAP bitmap =
        Keep(CreateDIBitmap(dc_, &info.bmiHeader, CBM_INIT, c.image.data(), &info, DIB_RGB_COLORS));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(ArtOf(bitmap, 2, 2), Rows({"ry", "bg"}));
  }
}

// Each pixel goes through two lookups: pixel 0 takes table entry 0, which holds 2, and palette
// entry 2 is red. Pixels 1 and 2 reach palette entries 0 and 1, blue and yellow, giving "rby".
TEST_F(Win32DeviceBitmapsTest, PaletteIndexesTakeTheContextsPalette) {
  LOGPALETTE logical;
  logical.palNumEntries = 3;
  logical.palPalEntry[0] = {0, 0, 255, 0};
  logical.palPalEntry[1] = {255, 255, 0, 0};
  logical.palPalEntry[2] = {255, 0, 0, 0};
  const HPALETTE palette = CreatePalette(&logical);
  const HPALETTE previous = SelectPalette(dc_, palette, 0);
  BITMAPINFO info = IndexedInfo(3, 1, 8, {});
  info.bmiHeader.biClrUsed = 3;
  // The table holds 16-bit indexes: 2, 0, 1.
  auto* table = reinterpret_cast<uint8_t*>(info.bmiColors);
  const uint8_t indexes[] = {2, 0, 0, 0, 1, 0};
  std::copy(std::begin(indexes), std::end(indexes), table);
  const uint8_t bits[] = {0, 1, 2, 0};
  const HBITMAP bitmap =
      Keep(CreateDIBitmap(dc_, &info.bmiHeader, CBM_INIT, bits, &info, DIB_PAL_COLORS));
  EXPECT_EQ(ArtOf(bitmap, 3, 1), Rows({"rby"}));
  // The old palette goes back first, because a palette should not be deleted while a context has
  // it selected.
  SelectPalette(dc_, previous, 0);
  DeleteObject(palette);
}

// The same white and red image is made twice. In a 32-bit format both colours survive; in a
// one-bit format white stays white and red turns black, hence ".#".
TEST_F(Win32DeviceBitmapsTest, TheBitmapTakesTheFormatOfTheContext) {
  BITMAPINFO info = IndexedInfo(2, 1, 8, {kWhite, kRed});
  const uint8_t bits[] = {0, 1, 0, 0};
  struct Case {
    const char* name;
    bool freshContext;
    uint16_t depth;
    std::string art;
  };
  const Case kCases[] = {
      {"a 32-bit bitmap selected", false, 32, Rows({".r"})},
      // A fresh memory context holds the 1 x 1 monochrome bitmap.
      {"a fresh memory context", true, 1, Rows({".#"})},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const HDC context = c.freshContext ? CreateCompatibleDC(HDC()) : dc_;
    const HBITMAP bitmap =
        Keep(CreateDIBitmap(context, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS));
    EXPECT_EQ(Describe(bitmap).bmBitsPixel, c.depth);
    EXPECT_EQ(ArtOf(bitmap, 2, 1), c.art);
    if (c.freshContext) DeleteDC(context);
  }
}

// Each case spoils one thing in a 2 x 2 image: compression 1 is not BI_RGB, three colours exceed
// the two that one bit can index, and usage 2 is neither RGB nor palette indexes. The 16 zero
// bytes cover two 4-byte rows at 8 bits, so the amount of data is not what fails there.
TEST_F(Win32DeviceBitmapsTest, AnImageThatCannotBeReadMakesNoBitmap) {
  const uint8_t bits[16] = {};
  struct Case {
    const char* name;
    DWORD compression;
    DWORD colorsUsed;
    uint16_t depth;
    const void* bits;
    UINT usage;
  };
  const Case kCases[] = {
      {"compressed", 1, 0, 8, bits, DIB_RGB_COLORS},
      {"more colours than the depth has", 0, 3, 1, bits, DIB_RGB_COLORS},
      {"an unknown depth", 0, 0, 7, bits, DIB_RGB_COLORS},
      {"no bits to initialise from", 0, 0, 8, nullptr, DIB_RGB_COLORS},
      {"an unknown colour use", 0, 0, 8, bits, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = c.depth;
    info.bmiHeader.biCompression = c.compression;
    info.bmiHeader.biClrUsed = c.colorsUsed;
    EXPECT_FALSE(Keep(CreateDIBitmap(dc_, &info.bmiHeader, CBM_INIT, c.bits, &info, c.usage)));
  }
  BITMAPINFOHEADER header{};
  header.biWidth = 3;
  header.biHeight = 2;
  // Null bits and info are accepted here because, with no CBM_INIT, only the header's width and
  // height and the context's format are needed.
  const HBITMAP blank = Keep(CreateDIBitmap(dc_, &header, 0, nullptr, nullptr, DIB_RGB_COLORS));
  ASSERT_TRUE(blank) << "without CBM_INIT nothing is read";
  EXPECT_EQ(Describe(blank).bmWidth, 3);
  EXPECT_EQ(Describe(blank).bmHeight, 2);
}

// A row of 5 pixels at 24 bits is 15 bytes. The section pads it to 32 bits and the plain bitmap to
// 16 bits, and both come to 16. The section's height of -3 is read back as 3, so the description
// does not tell the row order.
TEST_F(Win32DeviceBitmapsTest, TheDescriptionReadBackNamesTheBitsOfADibSectionOnly) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = 5;
  info.bmiHeader.biHeight = -3;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const HBITMAP section = Keep(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, 0, 0));
  BITMAP read = Describe(section);
  EXPECT_EQ(read.bmWidth, 5);
  EXPECT_EQ(read.bmHeight, 3);
  EXPECT_EQ(read.bmWidthBytes, 16) << "rows padded to 32 bits";
  EXPECT_EQ(read.bmBitsPixel, 24);
  EXPECT_EQ(read.bmBits, bits);

  const HBITMAP plain = Keep(CreateBitmap(5, 3, 1, 24, nullptr));
  read = Describe(plain);
  EXPECT_EQ(read.bmWidthBytes, 16);
  EXPECT_EQ(read.bmBits, nullptr);

  EXPECT_EQ(GetObjectA(plain, 0, nullptr), static_cast<int32_t>(sizeof(BITMAP)));
  EXPECT_EQ(GetObjectA(plain, sizeof(BITMAP) - 1, &read), 0) << "too small";
  EXPECT_EQ(GetObjectA(GetStockObject(BLACK_PEN), sizeof read, &read), 0) << "not a bitmap";
  // A palette tells its number of entries in two bytes.
  uint8_t count[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_PALETTE), 0, nullptr), 2);
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_PALETTE), 1, count), 0) << "too small";
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_PALETTE), sizeof count, count), 2);
  EXPECT_EQ(count[0] | count[1] << 8, 20);
  EXPECT_EQ(count[2], 0xEE) << "wrote past the count";
  // Compared as a difference, so the check holds whatever the count was beforehand.
  const uint64_t invalidBefore = hooks::InvalidHandleCount();
  EXPECT_EQ(GetObjectA(HGDIOBJ(0x70000123), sizeof read, &read), 0);
  EXPECT_EQ(hooks::InvalidHandleCount(), invalidBefore + 1);
  // The count of refused handles is process-wide: the next test starts at 0.
  hooks::ResetGdi();
}

// The log keeps numbers, not structures: the description appears as width, height, row bytes,
// planes and bits per pixel, here 8, 1, 2, 1, 1, where the planes come from the default.
TEST_F(Win32DeviceBitmapsTest, TheCallsAreLogged) {
  hooks::GdiCallCapture capture;
  BITMAP description;
  description.bmWidth = 8;
  description.bmHeight = 1;
  description.bmWidthBytes = 2;
  description.bmBitsPixel = 1;
  Keep(CreateBitmapIndirect(&description));
  const BITMAPINFO info = IndexedInfo(1, 1, 8, {kRed});
  const uint8_t bits[4] = {};
  const HBITMAP made =
      Keep(CreateDIBitmap(dc_, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS));
  ASSERT_EQ(capture.Count("CreateBitmapIndirect"), 1u);
  EXPECT_EQ(capture.Calls("CreateBitmapIndirect")[0].args, (std::vector<int64_t>{8, 1, 2, 1, 1}));
  ASSERT_EQ(capture.Count("CreateDIBitmap"), 1u);
  const auto entry = capture.Calls("CreateDIBitmap")[0];
  EXPECT_EQ(entry.args, (std::vector<int64_t>{dc_.value, 1, 1, CBM_INIT, DIB_RGB_COLORS}));
  EXPECT_EQ(entry.result, made.value);

  // The arguments are the ones that just succeeded, so a null result comes from the forced failure
  // alone.
  hooks::FailCalls("CreateDIBitmap");
  EXPECT_FALSE(CreateDIBitmap(dc_, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS));
}

}  // namespace

}  // namespace device_bitmaps_test
}  // namespace w32
