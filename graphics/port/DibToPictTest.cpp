#include "graphics/port/DibToPict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "graphics/port/PictDecoderTestSupport.h"
#include "graphics/port/VDibPort.h"
#include "graphics/port/VGraphicsPortTestFixture.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GlobalMemory.h"
#include "services/pictures/VPictData.h"
#include "testing/AllocationSweep.h"

namespace dib_to_pict_test {

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t ToPictRgb(w32::COLORREF color) {
  return uint32_t{w32::GetRValue(color)} << 16 | uint32_t{w32::GetGValue(color)} << 8 |
         w32::GetBValue(color);
}

// An indexed colour table whose entries all differ.
std::vector<w32::COLORREF> DistinctColors(int32_t count) {
  std::vector<w32::COLORREF> colors;
  for (int32_t i = 0; i < count; ++i)
    colors.push_back(w32::RGB(static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(255 - i),
                              static_cast<uint8_t>(i * 91 + 3)));
  return colors;
}

// A top-down DIB section selected into a memory DC of its own, with its
// colour table for 8 bits or fewer.
class Section {
 public:
  Section(int32_t width, int32_t height, int32_t depth, std::vector<w32::COLORREF> colors = {}) {
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    auto info = std::make_unique<w32::BITMAPINFO>();
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = -height;
    info->bmiHeader.biBitCount = static_cast<uint16_t>(depth);
    if (depth <= 8 && colors.empty()) colors = DistinctColors(1 << depth);
    info->bmiHeader.biClrUsed = static_cast<w32::DWORD>(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
      info->bmiColors[i].rgbRed = w32::GetRValue(colors[i]);
      info->bmiColors[i].rgbGreen = w32::GetGValue(colors[i]);
      info->bmiColors[i].rgbBlue = w32::GetBValue(colors[i]);
    }
    void* bits = nullptr;
    bitmap_ = w32::CreateDIBSection(dc_, info.get(), w32::DIB_RGB_COLORS, &bits, 0, 0);
    old_ = w32::SelectObject(dc_, bitmap_);
    bits_ = static_cast<uint8_t*>(bits);
    stride_ = (depth * width + 31) / 32 * 4;
    height_ = height;
  }
  ~Section() {
    w32::SelectObject(dc_, old_);
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
  }
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  w32::HDC dc() const { return dc_; }
  w32::HBITMAP bitmap() const { return bitmap_; }
  int32_t stride() const { return stride_; }
  uint8_t* Row(int32_t y) { return bits_ + static_cast<size_t>(y) * static_cast<size_t>(stride_); }

  /// Runs of equal bytes between literal stretches, different on each row,
  /// so that rows pack both ways.
  void FillPattern() {
    for (int32_t y = 0; y < height_; ++y)
      for (int32_t i = 0; i < stride_; ++i)
        Row(y)[i] = static_cast<uint8_t>((i / 7) % 2 == 0 ? y * 29 + i / 7 : i * 53 + y * 17);
  }
  void FillWith(uint8_t value) {
    for (int32_t y = 0; y < height_; ++y) std::memset(Row(y), value, static_cast<size_t>(stride_));
  }

  DibPictSource Source(int32_t pixelWidth, int32_t pixelHeight,
                       w32::HPALETTE palette = w32::HPALETTE()) const {
    return {dc_, bitmap_, palette, pixelWidth, pixelHeight};
  }

 private:
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
  w32::HGDIOBJ old_;
  uint8_t* bits_ = nullptr;
  int32_t stride_ = 0;
  int32_t height_ = 0;
};

Bytes HandleBytes(VMemoryHandle handle) {
  Bytes bytes(gMemoryManager->GetHandleSize(handle));
  if (bytes.empty()) return bytes;
  std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
  gMemoryManager->UnlockHandle(handle);
  return bytes;
}

Bytes Convert(const DibPictSource& source) {
  std::unique_ptr<VPictData> picture(ConvertDibToPict(source));
  if (!picture) {
    ADD_FAILURE() << "no picture";
    return {};
  }
  return HandleBytes(picture->NativeHandle());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Prefix(const Bytes& bytes, size_t count) {
  const auto kept = static_cast<std::ptrdiff_t>(std::min(count, bytes.size()));
  return Bytes(bytes.begin(), bytes.begin() + kept);
}

// The head, version, header and clip of a picture with frame (0, 0, h, w):
// 52 bytes, the head in host order.
Bytes OpeningBytes(uint8_t w, uint8_t h) {
  return {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, h,    0x00, w,    0x00,  // head
          0x00, 0x11, 0x02, 0xFF,                                      // version 2
          0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  // header
          0x00, 0x00, 0x00, 0x00, 0x00, w,    0x00, 0x00, 0x00, h,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, h,    0x00, w};  // clip
}

// Every pixel of the section's full width and height, as the decoder read
// it back.
void ExpectSamePixels(const Section& section, const pict_test::PictImage& image) {
  int32_t wrong = 0;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (image.At(x, y) != ToPictRgb(w32::GetPixel(section.dc(), x, y)) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
  EXPECT_EQ(wrong, 0);
}

class DibToPictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdiObjects_ = w32::hooks::LiveObjectCount();
    blocks_ = w32::hooks::LiveBlockCount();
  }
  void TearDown() override {
    w32::hooks::Reset();
    EXPECT_EQ(w32::hooks::LiveObjectCount(), gdiObjects_) << "GDI objects leaked";
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks_) << "memory blocks leaked";
  }

 private:
  size_t gdiObjects_ = 0;
  size_t blocks_ = 0;
};

// The documented opening of a 16 x 16 port of depth 8, written out by hand
// up to its first colour-table entries: host-order head, big-endian rest.
TEST_F(DibToPictTest, SixteenBySixteenDepth8OpensAsDocumented) {
  const std::vector<w32::COLORREF> colors = DistinctColors(256);
  Section section(16, 16, 8, colors);
  section.FillPattern();
  const Bytes picture = Convert(section.Source(16, 16));
  const Bytes kPackBitsRect = {
      0x00, 0x98, 0x80, 0x10,                          // opcode, row bytes 16 | flag
      0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x10,  // bounds
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // version, pack type, pack size
      0x00, 0x48, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00,  // 72 dpi
      0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x00, 0x08,  // type, size, count, component size
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF,  // seed, flags, 256 entries
  };
  const uint8_t r0 = w32::GetRValue(colors[0]), g0 = w32::GetGValue(colors[0]),
                b0 = w32::GetBValue(colors[0]);
  const uint8_t r1 = w32::GetRValue(colors[1]), g1 = w32::GetGValue(colors[1]),
                b1 = w32::GetBValue(colors[1]);
  const Bytes kFirstEntries = {0x00, 0x00, r0, r0, g0, g0, b0, b0,
                               0x00, 0x01, r1, r1, g1, g1, b1, b1};
  const Bytes want = Concat({OpeningBytes(16, 16), kPackBitsRect, kFirstEntries});
  EXPECT_EQ(Prefix(picture, want.size()), want);
  EXPECT_EQ(Prefix(picture, 20),
            Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00,  //
                   0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  const pict_test::DecodedPict decoded = pict_test::DecodePict(picture);
  ASSERT_EQ(decoded.error, "");
  ASSERT_EQ(decoded.images.size(), 1u);
  const pict_test::PictImage& image = decoded.images[0];
  // After the table: source and destination rectangles, then mode copy.
  const size_t rects = image.dataOffset - 18;
  EXPECT_EQ(Prefix(Bytes(picture.begin() + static_cast<std::ptrdiff_t>(rects), picture.end()), 18),
            Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x10, 0x00, 0x10, 0x00, 0x00}));
  ASSERT_EQ(image.packedLengths.size(), 16u);
  EXPECT_EQ(picture[image.dataOffset], image.packedLengths[0]) << "one-byte row lengths";
  EXPECT_EQ(decoded.endOffset + 2, picture.size());
  ExpectSamePixels(section, image);
}

// Row bytes, packing and the width of the row lengths by size and depth.
TEST_F(DibToPictTest, RowBytesAndPackingFollowTheThresholds) {
  enum class Rows { kUnpacked, kByteLengths, kWordLengths };
  struct Case {
    const char* name;
    int32_t dibWidth, height, depth;
    int32_t portWidth;
    int32_t opcode;
    uint32_t rowWord;
    int32_t packType;
    Rows rows;
  };
  const Case kCases[] = {
      {"100 x 10 at 32", 100, 10, 32, 100, 0x009A, 0x8190, 4, Rows::kWordLengths},
      {"63 wide at 32", 63, 2, 32, 63, 0x009A, 0x80FC, 4, Rows::kWordLengths},
      {"62 wide at 32", 62, 2, 32, 62, 0x009A, 0x80F8, 4, Rows::kByteLengths},
      {"62 wide at 24", 62, 2, 24, 62, 0x009A, 0x80F8, 4, Rows::kByteLengths},
      {"8 wide at 4", 8, 3, 4, 8, 0x0098, 0x8004, 0, Rows::kUnpacked},
      {"5 x 5 port at 8", 8, 5, 8, 5, 0x0098, 0x8008, 0, Rows::kByteLengths},
      {"248 wide at 8", 248, 2, 8, 248, 0x0098, 0x80F8, 0, Rows::kByteLengths},
      {"252 wide at 8", 252, 2, 8, 252, 0x0098, 0x80FC, 0, Rows::kWordLengths},
      {"8 wide at 2", 8, 2, 2, 8, 0x0098, 0x8004, 0, Rows::kUnpacked},
      {"odd 9 wide at 16", 9, 3, 16, 9, 0x009A, 0x8012, 1, Rows::kUnpacked},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Section section(c.dibWidth, c.height, c.depth);
    section.FillPattern();
    const Bytes picture = Convert(section.Source(c.portWidth, c.height));
    const pict_test::DecodedPict decoded = pict_test::DecodePict(picture);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.images.size(), 1u);
    const pict_test::PictImage& image = decoded.images[0];
    EXPECT_EQ(image.opcode, c.opcode);
    EXPECT_EQ(picture[52] << 8 | picture[53], c.opcode);
    const size_t rowWordAt = c.opcode == 0x009A ? 58 : 54;
    EXPECT_EQ(uint32_t{picture[rowWordAt]} << 8 | picture[rowWordAt + 1], c.rowWord);
    EXPECT_EQ(image.packType, c.packType);
    EXPECT_EQ(image.bounds, (pict_test::Rect16{0, 0, c.height, c.dibWidth}));
    EXPECT_EQ(decoded.frame, (pict_test::Rect16{0, 0, c.height, c.portWidth}));
    EXPECT_EQ(image.source, decoded.frame);
    EXPECT_EQ(image.destination, decoded.frame);
    switch (c.rows) {
      case Rows::kUnpacked:
        EXPECT_TRUE(image.packedLengths.empty());
        break;
      case Rows::kByteLengths:
        ASSERT_EQ(image.packedLengths.size(), static_cast<size_t>(c.height));
        EXPECT_EQ(picture[image.dataOffset], image.packedLengths[0]);
        break;
      case Rows::kWordLengths:
        ASSERT_EQ(image.packedLengths.size(), static_cast<size_t>(c.height));
        EXPECT_EQ(picture[image.dataOffset] << 8 | picture[image.dataOffset + 1],
                  image.packedLengths[0]);
        break;
    }
    ExpectSamePixels(section, image);
  }
}

// A section wider than the port (sections are at least 8 wide): the head,
// the header's frame and the clip are all the port's, written out by hand;
// the image keeps the section's bounds.
TEST_F(DibToPictTest, ASectionWiderThanThePortKeepsThePortsFrame) {
  for (const int32_t depth : {8, 32}) {
    SCOPED_TRACE(depth);
    Section section(8, 3, depth);
    section.FillPattern();
    const Bytes picture = Convert(section.Source(5, 3));
    EXPECT_EQ(Prefix(picture, 52), OpeningBytes(5, 3));
    const pict_test::DecodedPict decoded = pict_test::DecodePict(picture);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.images.size(), 1u);
    const pict_test::PictImage& image = decoded.images[0];
    EXPECT_EQ(image.bounds, (pict_test::Rect16{0, 0, 3, 8}));
    EXPECT_EQ(image.source, (pict_test::Rect16{0, 0, 3, 5}));
    EXPECT_EQ(image.destination, (pict_test::Rect16{0, 0, 3, 5}));
  }
}

// The strongest check: what the reader gets back is every pixel of the
// section, at every depth that carries an image.
TEST_F(DibToPictTest, PixelsRoundTripAtEveryImageDepth) {
  struct Case {
    int32_t width, height, depth;
  };
  const Case kCases[] = {{13, 7, 2}, {21, 9, 4}, {37, 11, 8}, {19, 6, 16},
                         {15, 5, 24}, {40, 12, 32}, {300, 3, 32}, {260, 2, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.depth);
    SCOPED_TRACE(c.width);
    Section section(c.width, c.height, c.depth);
    section.FillPattern();
    const Bytes picture = Convert(section.Source(c.width, c.height));
    const pict_test::DecodedPict decoded = pict_test::DecodePict(picture);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.version2);
    EXPECT_EQ(decoded.headerVersion, -1);
    EXPECT_EQ(decoded.clip, decoded.frame);
    ASSERT_EQ(decoded.images.size(), 1u);
    EXPECT_EQ(decoded.endOffset + 2, picture.size());
    ExpectSamePixels(section, decoded.images[0]);
  }
}

// Opcodes sit on even offsets: odd data gets one zero byte before the end.
TEST_F(DibToPictTest, OddDataEndIsPaddedBeforeTheEndOpcode) {
  struct Case {
    const char* name;
    int32_t height;
    size_t dataEnd;
    bool padded;
  };
  // 8 x n at 8 bits of one value: each row packs to a repeat packet of two
  // bytes after a one-byte length. The pixel data starts at 2174.
  const Case kCases[] = {{"one row", 1, 2177, true}, {"two rows", 2, 2180, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Section section(8, c.height, 8);
    section.FillWith(0x2A);
    const Bytes picture = Convert(section.Source(8, c.height));
    const pict_test::DecodedPict decoded = pict_test::DecodePict(picture);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.images[0].dataOffset, 2174u);
    EXPECT_EQ(Prefix(Bytes(picture.begin() + 2174, picture.end()), 3),
              Bytes({0x02, 0xF9, 0x2A}));
    const size_t end = c.dataEnd + (c.padded ? 1 : 0);
    ASSERT_EQ(picture.size(), end + 2);
    if (c.padded) {
      EXPECT_EQ(picture[c.dataEnd], 0x00);
    }
    EXPECT_EQ(picture[end], 0x00);
    EXPECT_EQ(picture[end + 1], 0xFF);
  }
}

// A one-bit section gives the imageless picture: head, header, clip, end.
TEST_F(DibToPictTest, OneBitSectionGivesAPictureWithoutAnImage) {
  Section section(20, 4, 1, {w32::RGB(255, 255, 255), w32::RGB(0, 0, 0)});
  section.FillPattern();
  std::unique_ptr<VPictData> picture(ConvertDibToPict(section.Source(20, 4)));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(HandleBytes(picture->NativeHandle()), Concat({OpeningBytes(20, 4), {0x00, 0xFF}}));
  int32_t width = 0, height = 0;
  picture->GetSize(&width, &height);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 4);
}

// The colour table comes from the palette when the port has one, else from
// the section's own table; a short palette leaves the rest black.
TEST_F(DibToPictTest, ColourTableFromThePaletteOrTheSection) {
  const std::vector<w32::COLORREF> sectionColors = DistinctColors(16);
  Section section(8, 2, 4, sectionColors);
  section.FillPattern();
  w32::LOGPALETTE logical;
  logical.palNumEntries = 3;
  logical.palPalEntry[0] = {255, 0, 0, 0};
  logical.palPalEntry[1] = {0, 128, 0, 0};
  logical.palPalEntry[2] = {1, 2, 3, 0};
  const w32::HPALETTE palette = w32::CreatePalette(&logical);

  struct Case {
    const char* name;
    w32::HPALETTE palette;
    std::vector<uint32_t> want;
  };
  std::vector<uint32_t> fromSection;
  for (w32::COLORREF color : sectionColors) fromSection.push_back(ToPictRgb(color));
  std::vector<uint32_t> fromPalette = {0xFF0000, 0x008000, 0x010203};
  fromPalette.resize(16, 0);
  const Case kCases[] = {{"section", w32::HPALETTE(), fromSection},
                         {"palette", palette, fromPalette}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const pict_test::DecodedPict decoded =
        pict_test::DecodePict(Convert(section.Source(8, 2, c.palette)));
    ASSERT_EQ(decoded.error, "");
    const pict_test::PictImage& image = decoded.images[0];
    EXPECT_EQ(image.ctSize, 15);
    EXPECT_EQ(image.ctColors, c.want);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(image.ctValues[static_cast<size_t>(i)], i);
    // Components are the bytes times 257: high and low byte alike.
    for (uint16_t component : image.ctComponents) EXPECT_EQ(component >> 8, component & 0xFF);
  }
  w32::DeleteObject(palette);
}

// What cannot be described gives null and leaves no handle behind.
TEST_F(DibToPictTest, RefusedSectionsLeaveNothingBehind) {
  Section tooWide(4096, 1, 32);  // row bytes 16384: more than PICT's 14 bits
  Section fine(8, 8, 8);
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP deviceBitmap = w32::CreateCompatibleBitmap(screen, 8, 8);
  struct Case {
    const char* name;
    DibPictSource source;
  };
  const Case kCases[] = {
      {"row bytes beyond PICT", tooWide.Source(4096, 1)},
      {"frame beyond 16 bits", fine.Source(40000, 8)},
      {"negative frame", fine.Source(8, -1)},
      {"a device bitmap has no bits", {screen, deviceBitmap, w32::HPALETTE(), 8, 8}},
      {"no bitmap", {screen, w32::HBITMAP(), w32::HPALETTE(), 8, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t blocks = w32::hooks::LiveBlockCount();
    EXPECT_EQ(ConvertDibToPict(c.source), nullptr);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  }
  w32::DeleteObject(deviceBitmap);
  w32::DeleteDC(screen);
}

// Memory running out while the picture grows gives null, not a picture cut
// short, and frees the handle.
TEST_F(DibToPictTest, MemoryFailureWhileWritingGivesNull) {
  Section section(64, 64, 32);
  section.FillPattern();
  const size_t blocks = w32::hooks::LiveBlockCount();
  for (int32_t nth : {1, 2, 3}) {
    SCOPED_TRACE(nth);
    w32::hooks::FailAllocations(nth, -1);
    EXPECT_EQ(ConvertDibToPict(section.Source(64, 64)), nullptr);
    w32::hooks::Reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  }
}

// Each allocation failing alone: the whole picture or null, never one cut
// short, and nothing held after either; at a depth with a colour table and
// at one without.
TEST_F(DibToPictTest, EachFailingAllocationGivesTheWholePictureOrNull) {
  for (int32_t depth : {8, 32}) {
    SCOPED_TRACE(depth);
    Section section(8, 4, depth, depth == 8 ? DistinctColors(256) : std::vector<w32::COLORREF>{});
    section.FillPattern();
    const Bytes whole = Convert(section.Source(8, 4));
    const allocsweep::SweepResult result = allocsweep::Sweep([&] {
      allocsweep::Begin();
      std::unique_ptr<VPictData> picture(ConvertDibToPict(section.Source(8, 4)));
      allocsweep::End();
      if (!picture) return false;
      EXPECT_EQ(HandleBytes(picture->NativeHandle()), whole);
      return true;
    });
    EXPECT_GT(result.allocations, 0u);
  }
}

// Through the port: what it drew, in the colour table it made for its
// section, comes back from the picture it hands out, framed at the size it
// was asked for.
class VDibPortConvertToPict : public PortDrawingTest {};

TEST_F(VDibPortConvertToPict, WhatThePortDrewReadsBack) {
  struct Case {
    int32_t width, height, depth;
    int32_t sectionWidth;
  };
  const Case kCases[] = {{5, 5, 8, 8}, {21, 9, 4, 21}, {30, 12, 8, 30}, {17, 6, 16, 17},
                         {33, 7, 32, 33}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.depth);
    VDibPort port(c.width, c.height, c.depth);
    ASSERT_TRUE(port.GetDC());
    port.SetPaintColor(0);
    port.PaintRect(0, 0, c.sectionWidth, c.height);
    port.SetPaintColor(11);  // red
    port.PaintRect(1, 1, 3, c.height - 2);
    port.SetPaintColor(13);  // blue
    port.PaintRect(c.width / 2, 0, c.width / 3, 2);
    std::unique_ptr<VPictureData> picture(port.ConvertToPict());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Format(), kPictFormat);
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    const pict_test::DecodedPict decoded =
        pict_test::DecodePict(HandleBytes(picture->NativeHandle()));
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.images.size(), 1u);
    const pict_test::PictImage& image = decoded.images[0];
    EXPECT_EQ(image.bounds, (pict_test::Rect16{0, 0, c.height, c.sectionWidth}));
    int32_t wrong = 0;
    for (int32_t y = 0; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x)
        if (image.At(x, y) != ToPictRgb(w32::GetPixel(port.GetDC(), x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(image.At(2, 2), 0xFF0000u);
  }
}

}  // namespace

}  // namespace dib_to_pict_test
