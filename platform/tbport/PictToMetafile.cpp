/*
 * Turns a PICT version 2 picture into an enhanced metafile by replaying its opcodes onto a
 * metafile device context. One Reader walks the opcode stream and latches its first failure, so a
 * parsing function can make several reads and test Ok() once before it relies on them. PlayOpcodes
 * dispatches: a pixel-map opcode becomes a Drawing, colours plus rectangles, which DrawImage
 * stretches onto the metafile, while long comments may add bytes to a buffer beside it.
 * PictToEnhMetaFile then returns the drawn metafile or, when that buffer is not empty, deletes it
 * and builds the result from the buffer. An opcode that cannot be read ends the replay, and the
 * half-drawn metafile is deleted.
 */
#include "platform/tbport/PictToMetafile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/tbport/Memory.h"
#include "platform/tbport/PackBits.h"
#include "platform/tbport/Pictures.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjectsPrivate.h"
#include "platform/win32/Regions.h"

namespace tbport {
namespace {

using w32::COLORREF;
using w32::RGB;

// Two bytes of size and four two-byte frame edges. ReadClip uses the same number, since a region
// record also begins with a size word and a box of four edges.
constexpr size_t kHeadSize = 10;

// Opcodes.
constexpr uint16_t kNop = 0x0000;
constexpr uint16_t kClip = 0x0001;
constexpr uint16_t kVersion = 0x0011;
constexpr uint16_t kDefHilite = 0x001E;
constexpr uint16_t kBitsRect = 0x0090;
constexpr uint16_t kPackBitsRect = 0x0098;
constexpr uint16_t kDirectBitsRect = 0x009A;
constexpr uint16_t kShortComment = 0x00A0;
constexpr uint16_t kLongComment = 0x00A1;
constexpr uint16_t kEnd = 0x00FF;
constexpr uint16_t kHeaderOp = 0x0C00;

constexpr uint16_t kVersion2 = 0x02FF;
constexpr size_t kHeaderOpSize = 24;
constexpr uint16_t kPixMapFlag = 0x8000;
// Drops the two top bits, so 0x8010, with the pixel-map flag set, gives 16 row bytes.
constexpr uint16_t kRowBytesMask = 0x3FFF;
/// Rows shorter than this are never packed.
constexpr int32_t kPackedRowMinimum = 8;
/// Rows longer than this carry a two-byte packed length.
constexpr int32_t kShortLengthMaximum = 250;
constexpr uint16_t kDirectPackNone = 1;
constexpr uint16_t kDirectPackNoPad = 2;
constexpr uint16_t kDirectPackComponents = 4;
// Allows 16,777,216 pixels, which 4096 by 4096 reaches exactly and still passes.
constexpr int64_t kLargestImage = int64_t{1} << 24;  // pixels
constexpr int32_t kMillimetreHundredths = 100;

/// Reads the big-endian opcode stream; every read past the end fails the
/// whole conversion.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Ok() const { return ok_; }
  size_t Position() const { return at_; }
  const uint8_t* Here() const { return data_ + at_; }
  size_t Left() const { return size_ - at_; }
  // The one place where the position moves. A failed skip leaves the position alone and makes the
  // failure permanent, so later reads fail too. It also keeps at_ at or below size_, without which
  // the subtraction in Left() would wrap.
  bool Skip(size_t count) {
    if (!ok_ || count > Left()) return ok_ = false;
    at_ += count;
    return true;
  }
  uint8_t U8() {
    if (!Skip(1)) return 0;
    return data_[at_ - 1];
  }
  // Gives 0 once the reader has failed, and 0 is a legal value as well, so callers must test Ok()
  // before they rely on what they read. Bytes 0x12 0x34 give 0x1234.
  uint16_t U16() {
    if (!Skip(2)) return 0;
    return static_cast<uint16_t>(data_[at_ - 2] << 8 | data_[at_ - 1]);
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    const uint32_t high = U16();
    return high << 16 | U16();
  }
  ToolboxRect Rect() {
    ToolboxRect r;
    r.top = I16();
    r.left = I16();
    r.bottom = I16();
    r.right = I16();
    return r;
  }
  // Opcodes start on even offsets. The offset is counted from the first opcode, which lies 10
  // bytes into the picture, so its parity is the picture's parity too.
  void AlignToWord() {
    if (at_ % 2 != 0) Skip(1);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The edges are 16-bit and the difference is 32-bit, so it cannot overflow: -32768 to 32767 gives
// 65535. Swapped edges give a negative width.
int32_t Width(const ToolboxRect& r) { return r.right - r.left; }
int32_t Height(const ToolboxRect& r) { return r.bottom - r.top; }

/// The pixels of one pixel-map opcode, as colours.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<COLORREF> pixels;
};

// The defaults describe a plain bit map, 1 bit a pixel and no table, so ReadBitsRect reads the
// longer record only when the pixel-map flag is set.
struct PixelMap {
  bool colour = false;
  int32_t rowBytes = 0;
  ToolboxRect bounds;
  uint16_t packType = 0;
  int32_t pixelSize = 1;
  int32_t componentCount = 1;
  std::vector<COLORREF> table;
};

struct Drawing {
  Image image;
  /// The image's own coordinates, which the source rectangle is in.
  ToolboxRect bounds;
  ToolboxRect source;
  ToolboxRect destination;
};

/// The PixMap record after its row bytes and bounds.
void ReadPixMapRest(Reader& in, PixelMap& map) {
  in.Skip(2);  // version
  map.packType = in.U16();
  in.Skip(4 + 4 + 4 + 2);  // pack size, resolutions, pixel type
  map.pixelSize = in.U16();
  map.componentCount = in.U16();
  in.Skip(2 + 4 + 4 + 4);  // component size, plane bytes, table, reserved
}

// The table gets one slot for each index the depth can express, 16 at 4 bits, and slots that no
// entry names stay black. The stored count is the last entry's number, so 255 means 256 entries.
bool ReadColorTable(Reader& in, PixelMap& map) {
  in.Skip(4 + 2);  // seed, flags
  const int32_t last = in.I16();
  if (!in.Ok() || last < 0 || last > 255) return false;
  const size_t count = size_t{1} << std::min(map.pixelSize, 8);
  map.table.assign(count, RGB(0, 0, 0));
  for (int32_t i = 0; i <= last; ++i) {
    const uint16_t value = in.U16();
    const uint16_t r = in.U16(), g = in.U16(), b = in.U16();
    // The entry's value names its slot. A value too large for the depth falls back to the entry's
    // position, wrapped: with 4 slots, entry 5 with value 9 goes to slot 1.
    const size_t slot = value < count ? value : static_cast<size_t>(i) % count;
    map.table[slot] = RGB(static_cast<uint8_t>(r >> 8), static_cast<uint8_t>(g >> 8),
                          static_cast<uint8_t>(b >> 8));
  }
  return in.Ok();
}

/// One row of bytes as the opcode stores it: plain below 8 row bytes or
/// when nothing is packed, else a length and PackBits data.
bool ReadRow(Reader& in, int32_t rowBytes, int32_t unpackedBytes, bool packed,
             std::vector<uint8_t>& row) {
  // rowBytes chooses the storage form, while unpackedBytes says how much data the row holds. The
  // two differ for rows split into colour planes.
  row.assign(static_cast<size_t>(unpackedBytes), 0);
  if (!packed || rowBytes < kPackedRowMinimum) {
    if (in.Left() < row.size()) return false;
    std::memcpy(row.data(), in.Here(), row.size());
    return in.Skip(row.size());
  }
  // The width of the length field follows the row bytes, not the packed size: 250 row bytes have a
  // one-byte length, 252 a two-byte one.
  const size_t length = rowBytes > kShortLengthMaximum ? in.U16() : in.U8();
  if (!in.Ok() || length > in.Left()) return false;
  const uint8_t* from = in.Here();
  uint8_t* to = row.data();
  if (!UnpackBits(&from, static_cast<int32_t>(length), &to, unpackedBytes)) return false;
  // Moves on by the stored length, since UnpackBits was given a copy of the pointer and leaves the
  // reader where it was.
  return in.Skip(length);
}

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255,
// 16 gives 132 and 0 stays 0.
uint8_t Expand5(uint32_t value) { return static_cast<uint8_t>(value << 3 | value >> 2); }

COLORREF IndexedPixel(const PixelMap& map, const std::vector<uint8_t>& row, int32_t x) {
  const auto bits = static_cast<size_t>(map.pixelSize);
  const size_t bit = static_cast<size_t>(x) * bits;
  // Pixels fill a byte from its high bits down. At 2 bits, x = 5 starts at bit 10, so byte 1 is
  // shifted right by 8 - 2 - 2 = 4 and masked with 3.
  const uint32_t index = row[bit / 8] >> (8 - bits - bit % 8) & ((1u << bits) - 1);
  if (!map.colour) return index ? RGB(0, 0, 0) : RGB(255, 255, 255);  // 1 is black ink
  return index < map.table.size() ? map.table[index] : RGB(0, 0, 0);
}

bool ReadIndexedRows(Reader& in, const PixelMap& map, bool packed, Image& image) {
  const int64_t needed = (int64_t{image.width} * map.pixelSize + 7) / 8;
  // IndexedPixel indexes the row without a check of its own, so the row must cover the width: 20
  // pixels at 1 bit need 3 bytes, and 4 row bytes pass.
  if (needed > map.rowBytes) return false;
  std::vector<uint8_t> row;
  for (int32_t y = 0; y < image.height; ++y) {
    if (!ReadRow(in, map.rowBytes, map.rowBytes, packed, row)) return false;
    for (int32_t x = 0; x < image.width; ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] = IndexedPixel(map, row, x);
  }
  return true;
}

// A row comes in one of three layouts: whole pixels of 2 or 4 bytes, pixels of 3 bytes without
// padding, or one packed run of bytes per component. Pack type 4 with fewer than 8 row bytes is
// read as whole pixels.
bool ReadDirectRows(Reader& in, const PixelMap& map, Image& image) {
  const auto w = static_cast<size_t>(image.width);
  const bool planes = map.packType == kDirectPackComponents && map.rowBytes >= kPackedRowMinimum;
  const bool noPad = map.packType == kDirectPackNoPad;
  const size_t count = static_cast<size_t>(map.componentCount);
  // The planes hold the components and no padding: 62 pixels of 3 components unpack to 186 bytes,
  // although the row bytes say 248. The checks below make sure that the pixel loop stays inside
  // this length.
  const size_t unpacked = planes ? count * w : noPad ? 3 * w : static_cast<size_t>(map.rowBytes);
  if (map.pixelSize == 16 && unpacked < 2 * w) return false;
  if (map.pixelSize == 32 && !planes && unpacked < (noPad ? 3 : 4) * w) return false;
  if (planes && count != 3 && count != 4) return false;
  std::vector<uint8_t> row;
  for (int32_t y = 0; y < image.height; ++y) {
    if (!ReadRow(in, map.rowBytes, static_cast<int32_t>(unpacked), planes, row)) return false;
    for (size_t x = 0; x < w; ++x) {
      COLORREF c = 0;
      if (map.pixelSize == 16) {
        const uint32_t v = uint32_t{row[2 * x]} << 8 | row[2 * x + 1];
        c = RGB(Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31));
      } else if (planes) {
        // With four planes and a width of 62, red starts at byte 62, green at 124 and blue at 186.
        const size_t first = count == 4 ? w : 0;  // an alpha plane leads
        c = RGB(row[first + x], row[first + w + x], row[first + 2 * w + x]);
      } else if (noPad) {
        c = RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
      } else {
        // The first byte of the four is passed over; red, green and blue follow it.
        c = RGB(row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
      }
      image.pixels[y * w + x] = c;
    }
  }
  return true;
}

bool SizeImage(const ToolboxRect& bounds, Image& image) {
  image.width = Width(bounds);
  image.height = Height(bounds);
  // The product is taken in 64 bits because 65535 by 65535 would overflow 32. The size is checked
  // before the pixels are allocated.
  if (image.width <= 0 || image.height <= 0 || int64_t{image.width} * image.height > kLargestImage)
    return false;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  return true;
}

/// The source rectangle is copied whole, wherever it lies against the
/// bounds, so it is held to the largest image too.
bool SourceFits(const ToolboxRect& source) {
  // Absolute values are used because swapped edges make an extent negative, and the product of two
  // negatives or a negative product must be held to the limit as well.
  return std::abs(int64_t{Width(source)}) * std::abs(int64_t{Height(source)}) <= kLargestImage;
}

/// BitsRect and PackBitsRect: a bit map or an indexed pixel map.
std::optional<Drawing> ReadBitsRect(Reader& in, bool packed) {
  PixelMap map;
  const uint16_t rowBytes = in.U16();
  // Without this flag the record has no PixMap fields and no colour table, and the source
  // rectangle follows the bounds at once.
  map.colour = (rowBytes & kPixMapFlag) != 0;
  map.rowBytes = rowBytes & kRowBytesMask;
  map.bounds = in.Rect();
  if (map.colour) {
    ReadPixMapRest(in, map);
    // These depths divide a byte evenly, so no pixel straddles two bytes. IndexedPixel depends on
    // that, as it looks at a single byte.
    if (map.pixelSize != 1 && map.pixelSize != 2 && map.pixelSize != 4 && map.pixelSize != 8)
      return std::nullopt;
    if (!ReadColorTable(in, map)) return std::nullopt;
  }
  Drawing drawing;
  drawing.bounds = map.bounds;
  drawing.source = in.Rect();
  drawing.destination = in.Rect();
  in.Skip(2);  // transfer mode: every mode copies here
  // This test covers the unchecked reads above. It has to come before the image is sized, or a
  // record cut short could set the dimensions.
  if (!in.Ok() || !SizeImage(map.bounds, drawing.image) || !SourceFits(drawing.source))
    return std::nullopt;
  if (!ReadIndexedRows(in, map, packed, drawing.image)) return std::nullopt;
  return drawing;
}

std::optional<Drawing> ReadDirectBitsRect(Reader& in) {
  in.Skip(4);  // base address
  PixelMap map;
  map.colour = true;
  map.rowBytes = in.U16() & kRowBytesMask;
  map.bounds = in.Rect();
  ReadPixMapRest(in, map);
  if (map.pixelSize != 16 && map.pixelSize != 32) return std::nullopt;
  // Rows of 16 bits are read only as plain bytes, which pack types 0 and 1 stand for.
  if (map.pixelSize == 16 && map.packType > kDirectPackNone) return std::nullopt;
  if (map.packType > kDirectPackComponents) return std::nullopt;
  Drawing drawing;
  drawing.bounds = map.bounds;
  drawing.source = in.Rect();
  drawing.destination = in.Rect();
  in.Skip(2);  // transfer mode
  if (!in.Ok() || !SizeImage(map.bounds, drawing.image) || !SourceFits(drawing.source))
    return std::nullopt;
  if (!ReadDirectRows(in, map, drawing.image)) return std::nullopt;
  return drawing;
}

/// Draws the image's source rectangle (in its bounds' coordinates) onto the
/// destination rectangle, both moved so the picture's frame starts at 0.
void DrawImage(w32::HDC metafile, const Drawing& d, const ToolboxRect& frame) {
  w32::BITMAPINFO info{};
  info.bmiHeader.biWidth = d.image.width;
  // A negative height makes the bitmap top-down, so row 0 of the pixels is the first row in memory
  // and the copy below needs no flip.
  info.bmiHeader.biHeight = -d.image.height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const w32::HBITMAP bitmap =
      w32::CreateDIBSection(w32::HDC(), &info, w32::DIB_RGB_COLORS, &bits, 0, 0);
  const w32::HDC source = w32::CreateCompatibleDC(w32::HDC());
  if (bitmap && bits && source) {
    auto* out = static_cast<uint8_t*>(bits);
    for (size_t i = 0; i < d.image.pixels.size(); ++i) {
      // The bitmap stores blue, green, red and an unused byte. At 32 bits the rows have no
      // padding, so one running index covers the whole image.
      const COLORREF c = d.image.pixels[i];
      out[4 * i] = w32::GetBValue(c);
      out[4 * i + 1] = w32::GetGValue(c);
      out[4 * i + 2] = w32::GetRValue(c);
      out[4 * i + 3] = 0;
    }
    const w32::HGDIOBJ old = w32::SelectObject(source, bitmap);
    w32::StretchBlt(metafile, d.destination.left - frame.left, d.destination.top - frame.top,
                    Width(d.destination), Height(d.destination), source,
                    d.source.left - d.bounds.left, d.source.top - d.bounds.top, Width(d.source),
                    Height(d.source), w32::SRCCOPY);
    // The bitmap must be out of the context before it can be deleted.
    w32::SelectObject(source, old);
  }
  if (source) w32::DeleteDC(source);
  if (bitmap) w32::DeleteObject(bitmap);
}

/// The clip region opcode: its box clips what follows.
bool ReadClip(Reader& in, w32::HDC metafile, const ToolboxRect& frame) {
  const uint16_t size = in.U16();
  const ToolboxRect box = in.Rect();
  // The size counts itself and the box, so a plain rectangle has 10 and nothing more to skip. The
  // lower bound comes first because the subtraction is unsigned and would wrap.
  if (!in.Ok() || size < kHeadSize || !in.Skip(size - kHeadSize)) return false;
  // Removes the earlier clip first. IntersectClipRect can only narrow, so without this a second
  // clip opcode could not widen the area again.
  w32::SelectClipRgn(metafile, w32::HRGN());
  w32::IntersectClipRect(metafile, box.left - frame.left, box.top - frame.top,
                         box.right - frame.left, box.bottom - frame.top);
  return true;
}

/// A long comment: the chunks of a metafile the layer recorded are
/// collected in order, any other comment is passed over.
bool ReadLongComment(Reader& in, std::vector<uint8_t>& embedded) {
  const int16_t kind = in.I16();
  const uint16_t size = in.U16();
  // The size must be checked before the insert, which copies straight from the picture's bytes. An
  // odd-sized comment's pad byte is left for AlignToWord.
  if (!in.Ok() || size > in.Left()) return false;
  if (kind == kMetafileCommentKind) embedded.insert(embedded.end(), in.Here(), in.Here() + size);
  return in.Skip(size);
}

/// Plays the opcodes onto the metafile and collects a recorded metafile's
/// chunks into `embedded`; false at an opcode it does not know or data that
/// ends early.
bool PlayOpcodes(Reader& in, w32::HDC metafile, const ToolboxRect& frame,
                 std::vector<uint8_t>& embedded) {
  if (in.U16() != kVersion || in.U16() != kVersion2) return false;
  // A read past the end yields 0, which is the no-op opcode, so the switch does nothing and this
  // condition then ends the loop with a failure.
  while (in.Ok()) {
    in.AlignToWord();
    const uint16_t opcode = in.U16();
    switch (opcode) {
      case kEnd:
        // The only way to succeed: a stream that runs out without an end opcode is a failure.
        return in.Ok();
      case kNop:
      case kDefHilite:
        break;
      case kHeaderOp:
        in.Skip(kHeaderOpSize);
        break;
      case kShortComment:
        in.Skip(2);
        break;
      case kLongComment:
        if (!ReadLongComment(in, embedded)) return false;
        break;
      case kClip:
        if (!ReadClip(in, metafile, frame)) return false;
        break;
      case kBitsRect:
      case kPackBitsRect:
      case kDirectBitsRect: {
        const std::optional<Drawing> d = opcode == kDirectBitsRect
                                             ? ReadDirectBitsRect(in)
                                             : ReadBitsRect(in, opcode == kPackBitsRect);
        if (!d) return false;
        DrawImage(metafile, *d, frame);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

/// The frame's size in hundredths of a millimetre at the screen's
/// resolution, truncated as the metafile port truncates.
std::optional<w32::RECT> FrameInHundredths(const ToolboxRect& frame) {
  const w32::HDC screen = w32::CreateCompatibleDC(w32::HDC());
  if (!screen) return std::nullopt;
  // Kept in 64 bits for the multiplication below: 65535 units on a screen 500 mm wide make 65535 *
  // 50000 = 3,276,750,000, more than a signed 32-bit number holds. On 320 mm and 1024 pixels, 8
  // units give 8 * 32000 / 1024 = 250.
  const int64_t across = int64_t{w32::GetDeviceCaps(screen, w32::HORZSIZE)} * kMillimetreHundredths;
  const int64_t down = int64_t{w32::GetDeviceCaps(screen, w32::VERTSIZE)} * kMillimetreHundredths;
  const int32_t horzRes = w32::GetDeviceCaps(screen, w32::HORZRES);
  const int32_t vertRes = w32::GetDeviceCaps(screen, w32::VERTRES);
  w32::DeleteDC(screen);
  // Both resolutions are divisors in the next statement.
  if (horzRes <= 0 || vertRes <= 0) return std::nullopt;
  return w32::RECT{0, 0, static_cast<int32_t>(Width(frame) * across / horzRes),
                   static_cast<int32_t>(Height(frame) * down / vertRes)};
}

int16_t HostOrder16(const uint8_t* p) {
  int16_t value = 0;
  std::memcpy(&value, p, sizeof value);  // the head is in host order
  return value;
}

}  // namespace

w32::HENHMETAFILE PictToEnhMetaFile(const uint8_t* picture, size_t size) {
  // The 4 bytes beyond the head are the version opcode and its number. The size word at the start
  // of the head is not consulted.
  if (!picture || size < kHeadSize + 4) return w32::HENHMETAFILE();
  ToolboxRect frame;
  frame.top = HostOrder16(picture + 2);
  frame.left = HostOrder16(picture + 4);
  frame.bottom = HostOrder16(picture + 6);
  frame.right = HostOrder16(picture + 8);
  if (Width(frame) <= 0 || Height(frame) <= 0) return w32::HENHMETAFILE();
  // Stays in force to the end of the function, so it covers the drawing and the building of the
  // result.
  w32::gdi::QuietCalls quiet;  // the layer's own work, not the caller's GDI calls
  const std::optional<w32::RECT> metric = FrameInHundredths(frame);
  if (!metric) return w32::HENHMETAFILE();
  const w32::HDC metafile = w32::CreateEnhMetaFileA(w32::HDC(), nullptr, &*metric, nullptr);
  if (!metafile) return w32::HENHMETAFILE();
  Reader in(picture + kHeadSize, size - kHeadSize);
  std::vector<uint8_t> embedded;
  const bool played = PlayOpcodes(in, metafile, frame, embedded);
  // Closed even when the replay failed, since closing ends the metafile context and gives the
  // handle that has to be deleted.
  const w32::HENHMETAFILE result = w32::CloseEnhMetaFile(metafile);
  if (played && embedded.empty()) return result;
  w32::DeleteEnhMetaFile(result);
  if (!played || embedded.size() > UINT32_MAX) return w32::HENHMETAFILE();
  // The picture is the metafile it carries.
  return w32::SetEnhMetaFileBits(static_cast<w32::UINT>(embedded.size()), embedded.data());
}

w32::HENHMETAFILE PictHandleToEnhMetaFile(ToolboxHandle picture) {
  const int32_t size = GetHandleSize(picture);
  const auto* data = static_cast<const uint8_t*>(HLock(picture));
  if (!data) return w32::HENHMETAFILE();
  // The conversion reads the picture in place, so the handle stays locked until it is done.
  const w32::HENHMETAFILE result = PictToEnhMetaFile(data, static_cast<size_t>(size));
  HUnlock(picture);
  return result;
}

}  // namespace tbport
