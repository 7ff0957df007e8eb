// GDI bitmaps from the Mac bit maps and pixel maps of the plug-in's
// resources, bitmap copies, and the grow box.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "graphics/port/MacImageViews.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortBitmapsPrivate.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/tbport/PackBits.h"
#include "platform/win32/Blit.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"
#include "services/VEnvironment.h"

namespace {

// Rows this short are never packed.
constexpr int32_t kLongestUnpackedRow = 7;
// A packed row starts with its byte count: one byte below this row size,
// two (big-endian) from it on.
constexpr int32_t kTwoByteCountRowBytes = 251;

constexpr int32_t kPixelsPerMetre = 2800;
constexpr int32_t kIndexedBitCount = 8;
constexpr int32_t kDirectBitCount = 24;
constexpr int32_t kIndexedColors = 256;
constexpr int32_t kMaxIndex = 255;
constexpr int16_t kIndexedComponentCount = 1;

// Pack types of pixel maps.
constexpr int16_t kPackNone = 0;
constexpr int16_t kPackNoneToo = 1;
constexpr int16_t kPackDropPad = 2;
constexpr int16_t kPackWordRuns = 3;
constexpr int16_t kPackComponentRuns = 4;

// The colour table as stored: the size field, then entries of value, red,
// green and blue.
constexpr int32_t kTableSizeField = 6;
constexpr int32_t kTableHeaderBytes = 8;
constexpr int32_t kTableEntryBytes = 8;

constexpr int32_t kGrowBoxSize = 16;
constexpr int32_t kGrowBoxColorCode = 18;
constexpr int32_t kGrowBoxMode = 0;
constexpr char kGrowBoxIconName[] = "GrowWin95";

int16_t ReadI16(const uint8_t* at) {
  int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>(ReadI16(at)); }

/// `bytes` rounded up to a multiple of `unit`.
int64_t RoundUp(int64_t bytes, int64_t unit) { return (bytes + unit - 1) / unit * unit; }

// --- Indexed pixel maps ------------------------------------------------------

/// Entry 0 white first, then the table's entries at their values. Values
/// outside 0 to 255 would land outside the table and are skipped; the count
/// is held to the entries the table's bytes hold.
void FillColorTable(const MacPixMapView& map, w32::RGBQUAD (&colors)[kIndexedColors]) {
  colors[0] = {255, 255, 255, 0};
  if (!map.colorTable || map.colorTableLength < kTableHeaderBytes) return;
  const int32_t claimed = int32_t{ReadI16(map.colorTable + kTableSizeField)} + 1;
  const int32_t present = (map.colorTableLength - kTableHeaderBytes) / kTableEntryBytes;
  const int32_t count = std::clamp(claimed, 0, present);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = map.colorTable + kTableHeaderBytes + i * kTableEntryBytes;
    const int16_t value = ReadI16(entry);
    if (value < 0 || value > kMaxIndex) continue;
    w32::RGBQUAD& color = colors[value];
    color.rgbRed = static_cast<uint8_t>(ReadU16(entry + 2) >> 8);
    color.rgbGreen = static_cast<uint8_t>(ReadU16(entry + 4) >> 8);
    color.rgbBlue = static_cast<uint8_t>(ReadU16(entry + 6) >> 8);
    color.rgbReserved = 0;
  }
}

/// One source row to one byte per pixel, most significant bits first.
/// Pixels beyond the source row's bytes stay 0.
void ExpandIndexedRow(const uint8_t* source, int32_t sourceBytes, int32_t componentSize,
                      int32_t width, uint8_t* dest, int32_t destBytes) {
  if (componentSize == 8) {
    std::memcpy(dest, source, static_cast<size_t>(std::min(sourceBytes, destBytes)));
    return;
  }
  if (componentSize != 1 && componentSize != 2 && componentSize != 4) return;
  const int32_t perByte = 8 / componentSize;
  const int32_t count = std::min(width, sourceBytes * perByte);
  const int32_t mask = (1 << componentSize) - 1;
  for (int32_t x = 0; x < count; ++x) {
    const int32_t shift = 8 - componentSize * (x % perByte + 1);
    dest[x] = static_cast<uint8_t>((source[x / perByte] >> shift) & mask);
  }
}

// --- Direct pixel maps ---------------------------------------------------------

/// A run-length row of 16-bit pixels: as PackBits, but a packet's count is in
/// pixels, two bytes each. False when the source ends first or a packet
/// would run past the row.
bool UnpackWordRow(const uint8_t* source, int32_t sourceBytes, uint8_t* dest, int32_t destBytes) {
  int32_t in = 0;
  int32_t out = 0;
  while (out < destBytes) {
    if (in >= sourceBytes) return false;
    const auto flag = static_cast<int8_t>(source[in++]);
    if (flag == -128) continue;
    const bool literal = flag >= 0;
    const int32_t pixels = literal ? flag + 1 : 1 - flag;
    const int32_t bytes = pixels * 2;
    if (out + bytes > destBytes) return false;
    if (in + (literal ? bytes : 2) > sourceBytes) return false;
    for (int32_t i = 0; i < pixels; ++i) {
      const uint8_t* pixel = source + in + (literal ? i * 2 : 0);
      dest[out++] = pixel[0];
      dest[out++] = pixel[1];
    }
    in += literal ? bytes : 2;
  }
  return true;
}

uint8_t ExpandFiveBits(uint32_t value) {
  const uint32_t five = value & 0x1F;
  return static_cast<uint8_t>((five << 3) | (five >> 2));
}

/// Reads the rows of a direct pixel map from the stored bytes, in the
/// published Macintosh forms, into 24-bit blue, green, red rows.
class DirectRowReader {
 public:
  DirectRowReader(const MacPixMapView& map, int32_t width)
      : map_(map),
        width_(width),
        rowBytes_(map.rowBytes & kMacRowBytesMask),
        packType_(rowBytes_ <= kLongestUnpackedRow ? kPackNone : map.packType) {}

  /// The next source row into `dest`; false when it cannot be read (the
  /// row and those after it stay black).
  bool ReadRow(uint8_t* dest) {
    switch (packType_) {
      case kPackNone:
      case kPackNoneToo:
        return ReadPlainRow(dest);
      case kPackDropPad:
        return ReadTripletRow(dest);
      case kPackWordRuns:
        return ReadWordRunRow(dest);
      case kPackComponentRuns:
        return ReadComponentRunRow(dest);
      default:
        return false;
    }
  }

 private:
  bool Take(int32_t bytes, const uint8_t** at) {
    if (bytes < 0 || int64_t{offset_} + bytes > map_.bitsLength) return false;
    *at = map_.bits + offset_;
    offset_ += bytes;
    return true;
  }

  /// The byte count in front of a packed row.
  bool TakePackedRow(const uint8_t** at, int32_t* bytes) {
    const uint8_t* count = nullptr;
    if (rowBytes_ < kTwoByteCountRowBytes) {
      if (!Take(1, &count)) return false;
      *bytes = count[0];
    } else {
      if (!Take(2, &count)) return false;
      *bytes = count[0] << 8 | count[1];
    }
    return Take(*bytes, at);
  }

  bool ReadPlainRow(uint8_t* dest) {
    const uint8_t* row = nullptr;
    if (!Take(rowBytes_, &row)) return false;
    if (map_.pixelSize == 16) {
      WriteWords(row, std::min(width_, rowBytes_ / 2), dest);
      return true;
    }
    if (map_.pixelSize != 32) return true;
    const int32_t count = std::min(width_, rowBytes_ / 4);
    for (int32_t x = 0; x < count; ++x) {
      const uint8_t* pixel = row + x * 4;  // pad, red, green, blue
      WritePixel(dest, x, pixel[1], pixel[2], pixel[3]);
    }
    return true;
  }

  bool ReadTripletRow(uint8_t* dest) {
    const int32_t bytes = width_ * 3;
    const uint8_t* row = nullptr;
    if (!Take(bytes, &row)) return false;
    for (int32_t x = 0; x < width_; ++x) WritePixel(dest, x, row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    return true;
  }

  bool ReadWordRunRow(uint8_t* dest) {
    const uint8_t* packed = nullptr;
    int32_t packedBytes = 0;
    if (!TakePackedRow(&packed, &packedBytes)) return false;
    std::vector<uint8_t> words(static_cast<size_t>(width_) * 2);
    const bool whole = UnpackWordRow(packed, packedBytes, words.data(), static_cast<int32_t>(words.size()));
    WriteWords(words.data(), width_, dest);
    return whole;
  }

  /// The components of a row one after the other (pad, when there are four,
  /// then red, green, blue), each packed with PackBits.
  bool ReadComponentRunRow(uint8_t* dest) {
    const int32_t components = map_.componentCount;
    if (components != 3 && components != 4) return false;
    const uint8_t* packed = nullptr;
    int32_t packedBytes = 0;
    if (!TakePackedRow(&packed, &packedBytes)) return false;
    std::vector<uint8_t> planes(static_cast<size_t>(width_) * components);
    uint8_t* out = planes.data();
    const bool whole = tbport::UnpackBits(&packed, packedBytes, &out, static_cast<int32_t>(planes.size()));
    const uint8_t* red = planes.data() + static_cast<size_t>(width_) * (components - 3);
    const uint8_t* green = red + width_;
    const uint8_t* blue = green + width_;
    for (int32_t x = 0; x < width_; ++x) WritePixel(dest, x, red[x], green[x], blue[x]);
    return whole;
  }

  /// Big-endian 16-bit pixels: a pad bit, then 5 bits each of red, green,
  /// blue.
  static void WriteWords(const uint8_t* words, int32_t count, uint8_t* dest) {
    for (int32_t x = 0; x < count; ++x) {
      const uint32_t value = static_cast<uint32_t>(words[x * 2] << 8 | words[x * 2 + 1]);
      WritePixel(dest, x, ExpandFiveBits(value >> 10), ExpandFiveBits(value >> 5), ExpandFiveBits(value));
    }
  }

  static void WritePixel(uint8_t* dest, int32_t x, uint8_t red, uint8_t green, uint8_t blue) {
    dest[x * 3] = blue;
    dest[x * 3 + 1] = green;
    dest[x * 3 + 2] = red;
  }

  const MacPixMapView& map_;
  int32_t width_;
  int32_t rowBytes_;
  int16_t packType_;
  int32_t offset_ = 0;
};

// --- The grow box ------------------------------------------------------------

struct GrowBox {
  bool lookedUp = false;
  VColorIcon* icon = nullptr;  // owned
};

GrowBox gGrowBox;

bool HasGrowBoxIcon(int32_t systemKind) {
  return systemKind != kSystemWin32s && systemKind != kSystemNT3;
}

}  // namespace

void ReleaseGrowBoxIcon() {
  delete gGrowBox.icon;
  gGrowBox = GrowBox();
}

w32::HBITMAP VGraphicsPort::MakeBitmapFromMacBitmap(const MacBitMapView& map) {
  const int32_t width = int32_t{map.right} - map.left;
  const int32_t height = int32_t{map.bottom} - map.top;
  if (width <= 0 || height <= 0) return w32::HBITMAP();
  const int32_t sourceRowBytes = map.rowBytes & kMacRowBytesMask;
  const int32_t imageRowBytes = (width + 7) >> 3;
  const auto destRowBytes = static_cast<int32_t>(RoundUp(imageRowBytes, 2));
  // A row shorter than the width claims gives what it has; the rest reads
  // as clear Mac bits.
  const int32_t copied = std::min(imageRowBytes, sourceRowBytes);
  const auto bufferBytes = static_cast<uint32_t>(destRowBytes * height);
  auto* buffer = map.bits ? static_cast<uint8_t*>(gMemoryManager->NewPointer(bufferBytes)) : nullptr;
  if (buffer) {
    std::memset(buffer, 0xFF, bufferBytes);
    for (int32_t row = 0; row < height; ++row) {
      const uint8_t* source = map.bits + static_cast<size_t>(row) * sourceRowBytes;
      uint8_t* dest = buffer + static_cast<size_t>(row) * destRowBytes;
      for (int32_t i = 0; i < copied; ++i) dest[i] = static_cast<uint8_t>(~source[i]);
    }
  }
  w32::BITMAP description;
  description.bmWidth = width;
  description.bmHeight = height;
  description.bmWidthBytes = destRowBytes;
  description.bmPlanes = 1;
  description.bmBitsPixel = 1;
  description.bmBits = buffer;
  const w32::HBITMAP bitmap = w32::CreateBitmapIndirect(&description);
  Check(static_cast<bool>(bitmap));
  if (buffer) gMemoryManager->DisposePointer(buffer);
  return bitmap;
}

w32::HBITMAP VGraphicsPort::MakeBitmapFromPixMap(const MacPixMapView& map) {
  const int32_t width = int32_t{map.right} - map.left;
  const int32_t height = int32_t{map.bottom} - map.top;
  const bool direct = map.pixelType == kMacDirectPixelType;
  if (!direct && map.componentCount != kIndexedComponentCount) return w32::HBITMAP();
  if (width <= 0 || height <= 0) return w32::HBITMAP();

  // Cleared as a whole, so entries the Mac table does not name are black.
  w32::BITMAPINFO info{};
  w32::BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(w32::BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;  // positive: bottom-up
  header.biPlanes = 1;
  header.biCompression = w32::BI_RGB;
  header.biXPelsPerMeter = kPixelsPerMetre;
  header.biYPelsPerMeter = kPixelsPerMetre;
  header.biBitCount = direct ? kDirectBitCount : kIndexedBitCount;
  header.biClrUsed = direct ? 0 : kIndexedColors;
  header.biClrImportant = header.biClrUsed;
  if (!direct) FillColorTable(map, info.bmiColors);

  const int32_t bytesPerPixel = header.biBitCount / 8;
  const int64_t destRowBytes = RoundUp(int64_t{bytesPerPixel} * width, 4);
  const int64_t imageBytes = destRowBytes * height;
  if (imageBytes > std::numeric_limits<int32_t>::max()) return w32::HBITMAP();
  header.biSizeImage = static_cast<w32::DWORD>(imageBytes);
  auto* pixels = static_cast<uint8_t*>(gMemoryManager->NewPointerClear(header.biSizeImage));
  if (!pixels) return w32::HBITMAP();

  // The top source row is the top of the image: the last row of a
  // bottom-up DIB.
  const auto rowAt = [&](int32_t row) {
    return pixels + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(destRowBytes);
  };
  if (direct) {
    DirectRowReader reader(map, width);
    for (int32_t row = 0; row < height && reader.ReadRow(rowAt(row)); ++row) {
    }
  } else {
    const int32_t sourceRowBytes = map.rowBytes & kMacRowBytesMask;
    const bool unpacked = sourceRowBytes <= kLongestUnpackedRow || map.packType == kPackNone;
    for (int32_t row = 0; unpacked && row < height; ++row) {
      const int64_t at = int64_t{row} * sourceRowBytes;
      if (!map.bits || at + sourceRowBytes > map.bitsLength) break;
      ExpandIndexedRow(map.bits + at, sourceRowBytes, map.componentSize, width, rowAt(row),
                       static_cast<int32_t>(destRowBytes));
    }
  }

  const w32::HBITMAP bitmap =
      w32::CreateDIBitmap(hdc_, &header, w32::CBM_INIT, pixels, &info, w32::DIB_RGB_COLORS);
  Check(static_cast<bool>(bitmap));
  gMemoryManager->DisposePointer(pixels);
  return bitmap;
}

w32::HBITMAP VGraphicsPort::CopyBitmap(w32::HBITMAP bitmap) {
  if (!bitmap) return w32::HBITMAP();
  w32::BITMAP description;
  if (w32::GetObjectA(bitmap, sizeof description, &description) == 0) return w32::HBITMAP();
  const w32::HBITMAP copy = w32::CreateBitmapIndirect(&description);
  if (!Check(static_cast<bool>(copy))) return w32::HBITMAP();
  const w32::HDC sourceDC = w32::CreateCompatibleDC(hdc_);
  Check(static_cast<bool>(sourceDC));
  const w32::HDC copyDC = w32::CreateCompatibleDC(hdc_);
  Check(static_cast<bool>(copyDC));
  const w32::HGDIOBJ sourceWas = w32::SelectObject(sourceDC, bitmap);
  Check(static_cast<bool>(sourceWas));
  const w32::HGDIOBJ copyWas = w32::SelectObject(copyDC, copy);
  Check(static_cast<bool>(copyWas));
  Check(w32::BitBlt(copyDC, 0, 0, description.bmWidth, description.bmHeight, sourceDC, 0, 0,
                    w32::SRCCOPY) != 0);
  if (sourceWas) Check(static_cast<bool>(w32::SelectObject(sourceDC, sourceWas)));
  if (copyWas) Check(static_cast<bool>(w32::SelectObject(copyDC, copyWas)));
  if (sourceDC) Check(w32::DeleteDC(sourceDC) != 0);
  if (copyDC) Check(w32::DeleteDC(copyDC) != 0);
  return copy;
}

void VGraphicsPort::DrawGrowBox(int32_t x, int32_t y) {
  if (!gGrowBox.lookedUp) {
    gGrowBox.lookedUp = true;
    if (HasGrowBoxIcon(VEnvironment::GetSystemKind())) {
      auto* icon = new VColorIcon(this, GetPlugInResourceFile(), kGrowBoxIconName);
      // Remembered as none when it is missing: nothing to draw for the run.
      if (icon->IsLoaded()) {
        gGrowBox.icon = icon;
      } else {
        delete icon;
      }
    }
  }
  SetPaintColor(kGrowBoxColorCode);
  PaintRect(x, y, kGrowBoxSize, kGrowBoxSize);
  if (!gGrowBox.icon) return;
  gGrowBox.icon->SetOrigin(x, y);
  DrawColorIcon(*gGrowBox.icon, kGrowBoxMode);
}
