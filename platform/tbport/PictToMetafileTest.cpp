/*
 * Builds PICT pictures byte by byte, converts them and checks the outcome, for drawn images by
 * playing the metafile onto a white bitmap and comparing pixels. PictWriter emits the stream, and
 * WriteIndexed and WriteDirect fill it with images computed from formulas; IndexedColour,
 * Colour555 and Colour888 give the colours expected at the same positions. The failure cases
 * damage a good picture at fixed offsets, so they depend on the exact layout the writer produces.
 * The fixture compares the count of live GDI objects before and after a test, so a test has to
 * delete the metafiles it receives.
 */
#include "platform/tbport/PictToMetafile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MetafileTestSupport.h"
#include "platform/win32/PngWriter.h"

namespace tbport {

namespace pict_to_metafile_test {
namespace {

using Bytes = std::vector<uint8_t>;
using w32::COLORREF;
using w32::RGB;

/// A PICT version 2 picture written from the published opcodes: the head
/// in host order, everything after it big-endian.
class PictWriter {
 public:
  // Writes 40 bytes: the 10-byte head, the 4-byte version and the header opcode with its 24 bytes
  // of data. The first opcode a test adds therefore starts at offset 40, on which the offsets in
  // the failure cases rest. The size field is 0, as the conversion does not look at it.
  explicit PictWriter(ToolboxRect frame) {
    for (int16_t value : {int16_t{0}, frame.top, frame.left, frame.bottom, frame.right}) {
      uint8_t host[2];
      std::memcpy(host, &value, 2);
      out_.insert(out_.end(), host, host + 2);
    }
    W16(0x0011);
    W16(0x02FF);
    W16(0x0C00);
    W32(0xFFFFFFFF);
    for (int32_t i = 0; i < 5; ++i) W32(0);  // the bounds at 72 dpi, then reserved
  }

  void W8(uint8_t v) { out_.push_back(v); }
  void W16(uint16_t v) {
    W8(static_cast<uint8_t>(v >> 8));
    W8(static_cast<uint8_t>(v));
  }
  void W32(uint32_t v) {
    W16(static_cast<uint16_t>(v >> 16));
    W16(static_cast<uint16_t>(v));
  }
  void Rect(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    for (int16_t v : {top, left, bottom, right}) W16(static_cast<uint16_t>(v));
  }
  void Clip(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    W16(0x0001);
    // The size of a rectangular region: this word and the 8 bytes of the box, with no further
    // region data.
    W16(10);
    Rect(top, left, bottom, right);
  }
  /// A row as the opcodes store it: plain under 8 row bytes, else its
  /// packed length (two bytes above 250 row bytes) and the packets.
  void Row(const Bytes& row, int32_t rowBytes, bool packed) {
    if (!packed || rowBytes < 8) {
      out_.insert(out_.end(), row.begin(), row.end());
      return;
    }
    const Bytes data = Pack(row);
    // The row bytes decide the width of the length field, not the packed size. One byte is enough
    // up to 250, because Pack adds at most one byte for 128 literals: 250 bytes grow to 252 at
    // worst.
    if (rowBytes > 250)
      W16(static_cast<uint16_t>(data.size()));
    else
      W8(static_cast<uint8_t>(data.size()));
    out_.insert(out_.end(), data.begin(), data.end());
  }
  /// The PixMap fields after the row bytes and bounds.
  void PixMap(uint16_t packType, uint16_t pixelType, uint16_t pixelSize, uint16_t count,
              uint16_t componentSize) {
    // These fields take 36 bytes. The conversion uses the pack type, the pixel size and the
    // component count and skips the rest, so the other values do not affect the result.
    W16(0);  // version
    W16(packType);
    W32(0);
    W32(0x00480000);
    W32(0x00480000);
    W16(pixelType);
    W16(pixelSize);
    W16(count);
    W16(componentSize);
    W32(0);
    W32(0);
    W32(0);
  }
  void End() {
    // Opcodes start on even offsets, and packed rows can leave the stream at an odd one.
    if (out_.size() % 2 != 0) W8(0);
    W16(0x00FF);
  }
  const Bytes& bytes() const { return out_; }
  Bytes& bytes() { return out_; }

  /// PackBits: runs of three or more as repeat packets, the rest literal.
  static Bytes Pack(const Bytes& row) {
    // A repeat packet is 1 - run as a signed byte and then the value, a literal packet is its
    // length - 1 and then the bytes. The row 5 5 5 5 7 8 becomes FD 05 01 07 08.
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
      // The run stops at 128, the longest a packet can express, which gives the byte 0x81. A
      // longer run goes on in the next packet.
      size_t run = 1;
      while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
      if (run >= 3) {
        out.push_back(static_cast<uint8_t>(1 - static_cast<int32_t>(run)));
        out.push_back(row[i]);
        i += run;
        continue;
      }
      size_t literal = 0;
      while (i + literal < row.size() && literal < 128) {
        // Ends the literal where three equal bytes begin, so that the next turn of the outer loop
        // can write them as a repeat. The literal has at least one byte, since a run starting at i
        // was taken above, and so the outer loop moves forward.
        if (i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
            row[i + literal] == row[i + literal + 2])
          break;
        ++literal;
      }
      out.push_back(static_cast<uint8_t>(literal - 1));
      out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(i),
                 row.begin() + static_cast<ptrdiff_t>(i + literal));
      i += literal;
    }
    return out;
  }

 private:
  Bytes out_;
};

/// The colour of pixel (x, y) of a test image with `colours` colours.
uint32_t IndexAt(int32_t x, int32_t y, uint32_t colours) {
  // Three neighbours share an index, which at 8 bits gives Pack runs just long enough for repeat
  // packets. The row term shifts the pattern, so swapped or repeated rows show up: (7, 1) gives 2
  // + 2 = 4.
  return static_cast<uint32_t>(x / 3 + 2 * y) % colours;
}

COLORREF TableColour(uint32_t i) {
  // The red byte wraps but stays different for each of the 256 indices, since 37 is odd, so a
  // wrong index cannot give the right colour. Index 7 gives red 259 - 256 = 3, green 178 and blue
  // 95.
  return RGB(static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
             static_cast<uint8_t>(i * 5 + 60));
}

/// PackBitsRect (or BitsRect at 1 bit) of a W x H indexed image.
void WriteIndexed(PictWriter& w, int32_t depth, int16_t width, int16_t height) {
  // Rounds the row up to whole 16-bit words: 20 pixels at 1 bit give 35 / 16 = 2 words, so 4
  // bytes.
  const int32_t rowBytes = (width * depth + 15) / 16 * 2;
  const uint32_t colours = 1u << depth;
  const bool bitMap = depth == 1;
  w.W16(bitMap ? 0x0090 : 0x0098);
  // The top bit tells the conversion that PixMap fields and a colour table follow.
  w.W16(static_cast<uint16_t>(rowBytes | (bitMap ? 0 : 0x8000)));
  w.Rect(0, 0, height, width);
  if (!bitMap) {
    w.PixMap(0, 0, static_cast<uint16_t>(depth), 1, static_cast<uint16_t>(depth));
    w.W32(0);
    w.W16(0);
    // The table stores the number of its last entry, not the count of entries.
    w.W16(static_cast<uint16_t>(colours - 1));
    for (uint32_t i = 0; i < colours; ++i) {
      const COLORREF c = TableColour(i);
      w.W16(static_cast<uint16_t>(i));
      // Multiplying by 257 repeats the byte in both halves, 0xAB to 0xABAB, so the high byte that
      // the conversion keeps is the original component.
      for (uint8_t component : {w32::GetRValue(c), w32::GetGValue(c), w32::GetBValue(c)})
        w.W16(static_cast<uint16_t>(component * 257));
    }
  }
  w.Rect(0, 0, height, width);
  w.Rect(0, 0, height, width);
  w.W16(0);
  for (int32_t y = 0; y < height; ++y) {
    Bytes row(static_cast<size_t>(rowBytes), 0);
    for (int32_t x = 0; x < width; ++x) {
      const size_t bit = static_cast<size_t>(x * depth);
      // The leftmost pixel goes into the high bits: at 4 bits, x = 1 starts at bit 4 and is
      // shifted by 8 - 4 - 4 = 0 into the low half of byte 0.
      row[bit / 8] |= static_cast<uint8_t>(IndexAt(x, y, colours) << (8 - depth - bit % 8));
    }
    w.Row(row, rowBytes, !bitMap);
  }
}

COLORREF IndexedColour(int32_t depth, int32_t x, int32_t y) {
  const uint32_t i = IndexAt(x, y, 1u << depth);
  // In a bit map a set bit is black, and no colour table is involved.
  if (depth == 1) return i ? RGB(0, 0, 0) : RGB(255, 255, 255);
  return TableColour(i);
}

uint16_t Pixel555(int32_t x, int32_t y) {
  // The three components follow different formulas, so exchanged channels are noticed. At (1, 0)
  // red is 3, green 0 and blue 1, which makes 3 << 10 | 1 = 3073.
  return static_cast<uint16_t>((x * 3 % 32) << 10 | (y * 5 % 32) << 5 | ((x + y) % 32));
}

COLORREF Colour555(int32_t x, int32_t y) {
  // States the widening from 5 to 8 bits again, so that the test does not lean on the conversion's
  // own helper: 3 becomes 24 and 31 becomes 255.
  auto expand = [](uint32_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
  const uint16_t v = Pixel555(x, y);
  return RGB(expand(v >> 10 & 31), expand(v >> 5 & 31), expand(v & 31));
}

COLORREF Colour888(int32_t x, int32_t y) {
  // Makes a packed row hold both kinds of packet: green is constant along a row, blue is constant
  // for ten pixels and then rises, and red changes at each pixel. For the widths used here, up to
  // 63, x * 4 stays within a byte.
  return RGB(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 9),
             static_cast<uint8_t>(x < 10 ? 200 : x + y));
}

/// DirectBitsRect at 16 bits (unpacked) or 32 bits (packed by component).
void WriteDirect(PictWriter& w, int32_t depth, int16_t width, int16_t height) {
  // Counts 4 bytes a pixel at 32 bits although three planes are stored. The conversion goes by
  // this figure when it picks the width of the packed length.
  const int32_t rowBytes = width * (depth == 16 ? 2 : 4);
  w.W16(0x009A);
  // The base address field, which the conversion skips.
  w.W32(0x000000FF);
  w.W16(static_cast<uint16_t>(rowBytes | 0x8000));
  w.Rect(0, 0, height, width);
  if (depth == 16)
    w.PixMap(1, 16, 16, 3, 5);
  else
    w.PixMap(4, 16, 32, 3, 8);
  w.Rect(0, 0, height, width);
  w.Rect(0, 0, height, width);
  w.W16(0);
  for (int32_t y = 0; y < height; ++y) {
    Bytes row;
    if (depth == 16) {
      for (int32_t x = 0; x < width; ++x) {
        row.push_back(static_cast<uint8_t>(Pixel555(x, y) >> 8));
        row.push_back(static_cast<uint8_t>(Pixel555(x, y)));
      }
      w.Row(row, rowBytes, false);
      continue;
    }
    // Lays the row out as a whole plane of red, then green, then blue. The component count of 3
    // written above says that no alpha plane comes first.
    for (auto component : {w32::GetRValue, w32::GetGValue, w32::GetBValue})
      for (int32_t x = 0; x < width; ++x) row.push_back(component(Colour888(x, y)));
    w.Row(row, rowBytes, true);
  }
}

/// A device context on a white 32-bit bitmap.
class Canvas {
 public:
  Canvas(int32_t width, int32_t height) : width_(width), height_(height) {
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    w32::BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = w32::CreateDIBSection(dc_, &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
    w32::SelectObject(dc_, bitmap_);
    // All four bytes of a pixel become 0xFF, so the places a metafile does not draw on read back
    // as white.
    std::memset(bits, 0xFF, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected, so a stock bitmap takes its place in the
    // context first.
    w32::SelectObject(dc_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
  }
  // A copy would delete the same bitmap and context a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  /// Plays the metafile onto (0, 0, width, height).
  bool Play(w32::HENHMETAFILE metafile) {
    const w32::RECT all{0, 0, width_, height_};
    return w32::PlayEnhMetaFile(dc_, metafile, &all) == 1;
  }
  COLORREF At(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y); }
  w32::HDC dc() const { return dc_; }

 private:
  int32_t width_;
  int32_t height_;
  w32::HDC dc_;
  w32::HBITMAP bitmap_;
};

/// Pixels that differ from the expected ones, at most a few reported.
int32_t Mismatches(const Canvas& canvas, int32_t width, int32_t height,
                   const std::function<COLORREF(int32_t, int32_t)>& expected) {
  int32_t wrong = 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (canvas.At(x, y) == expected(x, y)) continue;
      // Counts each wrong pixel but reports three, so that an image that is wrong throughout does
      // not flood the log.
      if (++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  return wrong;
}

class PictToMetafileTest : public ::testing::Test {
 protected:
  // Taken before the test body runs, so objects that are already alive do not count as leaks.
  void SetUp() override { baseline_ = w32::hooks::LiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(w32::hooks::LiveObjectCount(), baseline_); }
  size_t baseline_ = 0;
};

// Each pixel-map opcode and row form the DIB to PICT conversion writes,
// read back to the same pixels.
TEST_F(PictToMetafileTest, PixelMapsOfEveryDepthDrawBack) {
  struct Case {
    const char* name;
    int32_t depth;
    int16_t width;
    int16_t height;
  };
  // The sizes sit on both sides of the format's limits. Rows of 4 bytes are below 8 and stay
  // plain, while 62 pixels at 32 bits give 248 row bytes and 63 give 252, on either side of the
  // 250 at which the length field grows to two bytes.
  const Case kCases[] = {
      {"1-bit bit map, unpacked", 1, 20, 5},
      {"2 bits, rows of 4 bytes unpacked", 2, 16, 4},
      {"4 bits, rows of 4 bytes unpacked", 4, 8, 6},
      {"8 bits, one-byte lengths", 8, 16, 16},
      {"8 bits, two-byte lengths", 8, 260, 3},
      {"16 bits unpacked", 16, 9, 7},
      {"32 bits by component, one-byte lengths", 32, 62, 4},
      {"32 bits by component, two-byte lengths", 32, 63, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictWriter w({0, 0, c.height, c.width});
    w.Clip(0, 0, c.height, c.width);
    if (c.depth <= 8)
      WriteIndexed(w, c.depth, c.width, c.height);
    else
      WriteDirect(w, c.depth, c.width, c.height);
    w.End();
    const w32::HENHMETAFILE metafile = PictToEnhMetaFile(w.bytes().data(), w.bytes().size());
    ASSERT_TRUE(metafile);
    // Has the picture's own size, so that playback is one to one and pixels can be compared
    // exactly.
    Canvas canvas(c.width, c.height);
    ASSERT_TRUE(canvas.Play(metafile));
    EXPECT_EQ(Mismatches(canvas, c.width, c.height,
                         [&](int32_t x, int32_t y) {
                           if (c.depth <= 8) return IndexedColour(c.depth, x, y);
                           return c.depth == 16 ? Colour555(x, y) : Colour888(x, y);
                         }),
              0);
    w32::WriteTestImage(canvas.dc(),
                        std::string("PictToMetafileTest.Depth") + std::to_string(c.depth),
                        HasFailure());
    w32::DeleteEnhMetaFile(metafile);
  }
}

// The frame becomes the metafile's, moved to (0, 0) at one screen pixel a
// picture unit; the destination rectangle places and scales, the clip
// region's box clips.
TEST_F(PictToMetafileTest, FramePlacementAndClipFollowThePicture) {
  PictWriter w({20, 10, 28, 18});  // 8 x 8 at (10, 20)
  w.Clip(20, 10, 28, 16);          // the right two columns are clipped away
  w.W16(0x0098);
  w.W16(0x8000 | 4);  // 4 x 4 at 8 bits: row bytes 4, unpacked
  w.Rect(0, 0, 4, 4);
  w.PixMap(0, 0, 8, 1, 8);
  w.W32(0);
  w.W16(0);
  // Two entries in a table for 8-bit pixels: entry 0 is blue and entry 1 is red.
  w.W16(1);
  for (uint16_t i = 0; i < 2; ++i) {
    w.W16(i);
    for (uint16_t v : {uint16_t(i ? 0xFFFF : 0), uint16_t(0), uint16_t(i ? 0 : 0xFFFF)}) w.W16(v);
  }
  w.Rect(0, 0, 4, 4);      // source: the whole
  w.Rect(20, 10, 28, 18);  // destination: the frame, twice the size
  w.W16(0);
  for (int32_t y = 0; y < 4; ++y) {
    // Columns 1 and 3 are red and column 0 is blue, while column 2 alternates by row, so an error
    // in either direction shows.
    const uint8_t row[4] = {0, 1, static_cast<uint8_t>(y % 2), 1};
    // Packing is asked for, but with 4 row bytes the row is stored plain, and the conversion must
    // see it the same way.
    w.Row(Bytes(row, row + 4), 4, true);
  }
  w.End();
  const w32::HENHMETAFILE metafile = PictToEnhMetaFile(w.bytes().data(), w.bytes().size());
  ASSERT_TRUE(metafile);

  w32::ENHMETAHEADER header;
  ASSERT_TRUE(w32::GetEnhMetaFileHeader(metafile, sizeof header, &header));
  // Back to pixels as a picture value measures a metafile: rounded up.
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  // The conversion truncates the frame to hundredths of a millimetre, so the way back can land
  // just below 8, and rounding up restores it. With 1600 pixels on 423 mm, 8 units become 211,
  // which is about 7.98 pixels.
  const double across = header.rclFrame.right * double(w32::GetDeviceCaps(screen, w32::HORZRES)) /
                        (w32::GetDeviceCaps(screen, w32::HORZSIZE) * 100.0);
  w32::DeleteDC(screen);
  EXPECT_EQ(header.rclFrame.left, 0);
  EXPECT_EQ(static_cast<int32_t>(std::ceil(across)), 8);

  Canvas canvas(8, 8);
  ASSERT_TRUE(canvas.Play(metafile));
  const COLORREF blue = RGB(0, 0, 255), red = RGB(255, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(Mismatches(canvas, 8, 8,
                       [&](int32_t x, int32_t y) {
                         // The clip's right edge at 16 lies 6 units from the frame's left edge at
                         // 10, so columns 6 and 7 keep the canvas white.
                         if (x >= 6) return white;
                         // The destination is twice the source, so an image pixel covers 2 by 2
                         // canvas pixels.
                         const int32_t sx = x / 2, sy = y / 2;
                         const int32_t index = sx == 2 ? sy % 2 : sx % 2;
                         return index ? red : blue;
                       }),
            0);
  w32::DeleteEnhMetaFile(metafile);
}

TEST_F(PictToMetafileTest, PicturesThatCannotBeReadGiveNoMetafile) {
  PictWriter good({0, 0, 4, 16});
  WriteIndexed(good, 8, 16, 4);
  good.End();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> spoil;
  };
  // The last row packs to 12 bytes. Cutting 9 bytes takes the end opcode and 7 of those 12, so the
  // stored length exceeds what is left. The byte at 94 is the high half of the table's last index,
  // which becomes 0x01FF = 511, and the head alone is shorter than the 14 bytes the conversion
  // asks for.
  const Case kCases[] = {
      {"cut inside the rows", [](Bytes& b) { b.resize(b.size() - 9); }},
      {"cut before the end", [](Bytes& b) { b.resize(b.size() - 2); }},
      {"an opcode not drawn here", [](Bytes& b) { b[b.size() - 1] = 0x30; }},
      {"version 1",
       [](Bytes& b) {
         // Overwrites the version opcode, the first two bytes after the head.
         b[10] = 0x11;
         b[11] = 0x01;
       }},
      {"an empty frame",
       [](Bytes& b) {
         // Bytes 6 and 7 are the frame's bottom edge. Zero makes it equal to the top, and it reads
         // the same in either byte order.
         b[6] = 0;
         b[7] = 0;
       }},
      {"a colour table larger than 256", [](Bytes& b) { b[94] = 0x01; }},
      // The source rectangle follows the 256 colours of 8 bytes at 96; its
      // bottom and right far past the bounds would copy 4 GB.
      {"a source rectangle larger than the largest image",
       [](Bytes& b) {
         const size_t source = 96 + 256 * 8;
         // These are the bottom and right edges; the rectangle's top and left come first and stay
         // 0.
         for (size_t at : {source + 4, source + 6}) {
           b[at] = 0x7F;
           b[at + 1] = 0xFF;
         }
       }},
      {"only the head", [](Bytes& b) { b.resize(10); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so that one kind of damage does not carry over into the next.
    Bytes bytes = good.bytes();
    c.spoil(bytes);
    EXPECT_FALSE(PictToEnhMetaFile(bytes.data(), bytes.size()));
  }
  EXPECT_FALSE(PictToEnhMetaFile(nullptr, 100));

  // The same picture in a porting-layer handle converts, and the handle
  // stays the caller's.
  const Bytes& bytes = good.bytes();
  const ToolboxHandle handle = NewHandle(static_cast<int32_t>(bytes.size()));
  std::memcpy(HLock(handle), bytes.data(), bytes.size());
  HUnlock(handle);
  const w32::HENHMETAFILE metafile = PictHandleToEnhMetaFile(handle);
  EXPECT_TRUE(metafile);
  // Asks the handle for its size after the conversion, to show that it still exists and was not
  // resized.
  EXPECT_EQ(GetHandleSize(handle), static_cast<int32_t>(bytes.size()));
  w32::DeleteEnhMetaFile(metafile);
  DisposeHandle(handle);
  EXPECT_FALSE(PictHandleToEnhMetaFile(0));
}

/// A long comment: its kind, its size, the data and a pad byte after data
/// of odd length.
void WriteComment(PictWriter& w, uint16_t kind, const uint8_t* data, size_t size,
                  uint16_t declared) {
  // The declared size is separate from the data actually written, so that a test can announce more
  // bytes than follow.
  w.W16(0x00A1);
  w.W16(kind);
  w.W16(declared);
  for (size_t i = 0; i < size; ++i) w.W8(data[i]);
  if (size % 2 != 0) w.W8(0);
}

void WriteComment(PictWriter& w, uint16_t kind, const uint8_t* data, size_t size) {
  WriteComment(w, kind, data, size, static_cast<uint16_t>(size));
}

Bytes MetafileBytes(w32::HENHMETAFILE metafile) {
  // The first call, without a buffer, returns the number of bytes needed, and the second fills
  // them in.
  Bytes bytes(w32::GetEnhMetaFileBits(metafile, 0, nullptr));
  w32::GetEnhMetaFileBits(metafile, static_cast<w32::UINT>(bytes.size()), bytes.data());
  return bytes;
}

// A picture recorded from a metafile carries it in comments of kind 'EM':
// their data, in order and without the pad bytes, is the metafile. Other
// comments are passed over.
TEST_F(PictToMetafileTest, AMetafileCarriedInLongCommentsComesBackWhole) {
  const Bytes metafile = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
  ASSERT_EQ(metafile.size(), 108u);
  const uint8_t other[] = {'a', 'b', 'c'};
  PictWriter w({0, 0, 50, 100});
  // The chunks of 33, 41 and 34 bytes add up to 108. Two of them are odd, so a pad byte taken for
  // data would shift everything after it, and the comments between them check that collecting
  // resumes where it stopped.
  WriteComment(w, 0x454D, metafile.data(), 33);
  w.W16(0x00A0);  // a short comment
  w.W16(100);
  WriteComment(w, 0x1234, other, sizeof other);
  WriteComment(w, 0x454D, metafile.data() + 33, 41);
  WriteComment(w, 0x454D, metafile.data() + 74, 34);
  w.End();
  const w32::HENHMETAFILE result = PictToEnhMetaFile(w.bytes().data(), w.bytes().size());
  ASSERT_TRUE(result);
  EXPECT_EQ(MetafileBytes(result), metafile);
  w32::DeleteEnhMetaFile(result);
}

TEST_F(PictToMetafileTest, CommentsThatDoNotCarryAWholeMetafileGiveNone) {
  const Bytes metafile = metafile_test::MinimalMetafile({0, 0, 2500, 1250});
  const uint8_t* m = metafile.data();
  struct Case {
    const char* name;
    std::function<void(PictWriter&)> write;
  };
  // The first two fail while the opcodes are read: 108 bytes are announced, but 52 remain when the
  // end opcode is there and 50 when it is not. The last two replay without error and are turned
  // down when the collected bytes are made into a metafile.
  const Case kCases[] = {
      {"a chunk cut short before the end",
       [m](PictWriter& w) {
         WriteComment(w, 0x454D, m, 50, 108);
         w.End();
       }},
      {"a chunk cut short by the picture's end",
       [m](PictWriter& w) { WriteComment(w, 0x454D, m, 50, 108); }},
      {"a chunk missing",
       [m](PictWriter& w) {
         WriteComment(w, 0x454D, m, 74);
         w.End();
       }},
      {"chunks out of order",
       [m](PictWriter& w) {
         WriteComment(w, 0x454D, m + 54, 54);
         WriteComment(w, 0x454D, m, 54);
         w.End();
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictWriter w({0, 0, 50, 100});
    c.write(w);
    EXPECT_FALSE(PictToEnhMetaFile(w.bytes().data(), w.bytes().size()));
  }
}

// The conversion is the layer's own business: none of its GDI calls show in
// the caller's call log.
TEST_F(PictToMetafileTest, TheConversionMakesNoCallsOfTheCallers) {
  PictWriter w({0, 0, 2, 2});
  // At 2 pixels a row has 8 bytes, the smallest that is still packed, so the conversion goes
  // through unpacking and drawing.
  WriteDirect(w, 32, 2, 2);
  w.End();
  // Starts after the picture is written and is examined before the metafile is deleted, so that
  // the conversion is the only work it observes.
  w32::hooks::GdiCallCapture capture;
  const w32::HENHMETAFILE metafile = PictToEnhMetaFile(w.bytes().data(), w.bytes().size());
  EXPECT_TRUE(metafile);
  EXPECT_TRUE(capture.Calls().empty());
  w32::DeleteEnhMetaFile(metafile);
}

}  // namespace

}  // namespace pict_to_metafile_test
}  // namespace tbport
