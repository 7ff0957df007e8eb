/*
 * Tests the PNG writer by taking its output apart again. Chunks splits a file and checks every
 * CRC, and Unstore unwraps the zlib stream and checks its Adler sum, so a test can compare plain
 * row bytes. Both rely on Crc32 and Adler32 from the code under test, which is why those are first
 * held against known values of their own.
 */
#include "platform/win32/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <string>

#include "platform/win32/Gdi.h"

namespace w32 {

namespace png_writer_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
// into the sign bit.
uint32_t BE32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

struct Chunk {
  std::string type;
  Bytes data;
};

/// The chunks of a PNG file, each checked against its CRC.
std::vector<Chunk> Chunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  // Skips the 8 bytes of signature. A chunk takes 12 bytes besides its data: length, type and CRC,
  // 4 each.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BE32(png, at);
    // Stops before a wrong length can make the copies below read past the end.
    if (at + 12 + length > png.size()) {
      ADD_FAILURE() << "the chunk at " << at << " runs past the end";
      break;
    }
    const Bytes typeAndData(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(BE32(png, at + 8 + length), Crc32(typeAndData.data(), typeAndData.size()));
    chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4),
                      Bytes(typeAndData.begin() + 4, typeAndData.end())});
    at += 12 + length;
  }
  return chunks;
}

/// The bytes of a zlib stream of stored blocks.
Bytes Unstore(const Bytes& zlib) {
  // The two header bytes, read as one number, must divide by 31: 0x7801 is 30721 = 31 * 991.
  EXPECT_EQ((zlib.at(0) << 8 | zlib.at(1)) % 31, 0);
  Bytes raw;
  size_t at = 2;
  // Ends at the block marked final. If the mark is missing, at() throws at the end of the data
  // instead of reading on.
  for (bool last = false; !last;) {
    last = zlib.at(at) & 1;
    EXPECT_EQ(zlib.at(at) & 6, 0);  // stored
    const uint32_t length = zlib.at(at + 1) | zlib.at(at + 2) << 8;
    // The second length field must be the complement of the first.
    EXPECT_EQ(length ^ 0xFFFF, uint32_t(zlib.at(at + 3) | zlib.at(at + 4) << 8));
    raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
  }
  EXPECT_EQ(BE32(zlib, at), Adler32(raw.data(), raw.size()));
  // Nothing may follow the 4 bytes of the Adler sum.
  EXPECT_EQ(at + 4, zlib.size());
  return raw;
}

TEST(Win32PngTest, ChecksumsMatchTheirCheckValues) {
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
  const std::string word = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
  // No bytes leave the sums at their start, a = 1 and b = 0.
  EXPECT_EQ(Adler32(nullptr, 0), 1u);
}

// Sets two pixels of a 2 by 2 bitmap and compares every chunk of the file byte by byte.
TEST(Win32PngTest, AnImageOfADeviceContext) {
  const HDC dc = CreateCompatibleDC(HDC());
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, nullptr);
  SelectObject(dc, bitmap);
  SetPixel(dc, 1, 0, RGB(255, 0, 0));
  SetPixel(dc, 0, 1, RGB(0, 0, 255));
  const Bytes png = EncodeDcAsPng(dc);
  const Bytes kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), kSignature);
  const std::vector<Chunk> chunks = Chunks(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  // Width 2 and height 2, then 8 bits per channel and colour type 2 (RGB).
  EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "IDAT");
  // Each row is a filter byte and two pixels: black and red, then blue and black. Blue comes out
  // as 0, 0, 255, which shows the channel order.
  EXPECT_EQ(Unstore(chunks[1].data), (Bytes{0, 0, 0, 0, 255, 0, 0,  //
                                            0, 0, 0, 255, 0, 0, 0}));
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_TRUE(chunks[2].data.empty());
  EXPECT_TRUE(EncodeDcAsPng(HDC()).empty());
  // The context goes first, because GDI does not delete a bitmap that is still selected.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// The rows need a full block of 65535 bytes and a second one of 24615.
TEST(Win32PngTest, LargeImagesSpanSeveralStoredBlocks) {
  const int32_t width = 200, height = 150;  // 90150 bytes of rows
  std::vector<COLORREF> pixels;
  // Each pixel carries the low 16 bits of its index in red and green, so a lost or repeated byte
  // at the block border shifts the values checked below.
  for (int32_t i = 0; i < width * height; ++i)
    pixels.push_back(RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7));
  const std::vector<Chunk> chunks = Chunks(EncodePng(width, height, pixels));
  ASSERT_EQ(chunks.size(), 3u);
  const Bytes raw = Unstore(chunks[1].data);
  ASSERT_EQ(raw.size(), size_t(height) * (width * 3 + 1));
  // The last row starts at 149 * 601 = 89549, well inside the second block.
  const size_t row = 149 * (width * 3 + 1);
  EXPECT_EQ(raw[row], 0);
  // Index 29999 is 0x752F, so the last pixel has red 0x2F and green 0x75.
  const int32_t last = width * height - 1;
  EXPECT_EQ(raw[row + 1 + 199 * 3], static_cast<uint8_t>(last));
  EXPECT_EQ(raw[row + 1 + 199 * 3 + 1], static_cast<uint8_t>(last >> 8));
  EXPECT_TRUE(EncodePng(2, 2, pixels).empty());  // wrong pixel count
}

TEST(Win32PngTest, TestImagesGoWhereTheVariableSays) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("Win32Png-" + std::to_string(getpid()));
  const HDC dc = CreateCompatibleDC(HDC());
  const char* const before = getenv("SHEETPACK_WRITE_IMAGES");
  // A copy, since changing the environment may invalidate the pointer getenv gave.
  const std::string saved = before ? before : "";
  unsetenv("SHEETPACK_WRITE_IMAGES");
  EXPECT_EQ(WriteTestImage(dc, "quiet", false), "");
  setenv("SHEETPACK_WRITE_IMAGES", folder.c_str(), 1);
  // The folder does not exist yet, so this also shows that WriteTestImage creates it.
  const std::string path = WriteTestImage(dc, "asked", false);
  EXPECT_EQ(path, (folder / "asked.png").string());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, EncodeDcAsPng(dc));
  DeleteDC(dc);
  // Later tests in this process would write their images there too.
  if (before) {
    setenv("SHEETPACK_WRITE_IMAGES", saved.c_str(), 1);
  } else {
    unsetenv("SHEETPACK_WRITE_IMAGES");
  }
  std::error_code ignored;
  // Takes an error code so that a failed clean-up does not throw.
  fs::remove_all(folder, ignored);
}

}  // namespace

}  // namespace png_writer_test
}  // namespace w32
