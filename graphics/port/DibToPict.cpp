#include "graphics/port/DibToPict.h"

#include <array>
#include <cstdlib>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "platform/tbport/PackBits.h"
#include "platform/win32/DeviceBitmaps.h"
#include "platform/win32/Gdi.h"
#include "services/pictures/VPictData.h"

namespace {

// Opcodes of a version 2 picture.
constexpr int16_t kOpVersion = 0x0011;
constexpr int16_t kVersion2 = 0x02FF;
constexpr int16_t kOpHeader = 0x0C00;
constexpr int16_t kOpClipRegion = 0x0001;
constexpr int16_t kOpPackBitsRect = 0x0098;
constexpr int16_t kOpDirectBitsRect = 0x009A;
constexpr int16_t kOpEnd = 0x00FF;

constexpr int16_t kRectRegionSize = 10;
constexpr int32_t kHeaderVersion = -1;
constexpr int32_t kFixedOne = 65536;
constexpr int32_t kResolution72Dpi = 0x00480000;
constexpr int32_t kDirectBaseAddress = 0x000000FF;
// The row-bytes word: the flag marks a pixel map; PICT leaves 14 bits for
// the count itself.
constexpr int32_t kPixMapFlag = 0x8000;
constexpr int32_t kMostRowBytes = 0x3FFF;
constexpr int32_t kMostCoordinate = 0x7FFF;

constexpr int16_t kUnpacked16 = 1;
constexpr int16_t kPackedByComponent = 4;
constexpr int16_t kDirectPixelType = 16;
constexpr int16_t kDirectComponents = 3;

// Rows shorter than this are never packed; a packed row longer than the
// other is counted in a word instead of a byte.
constexpr int32_t kPackedFrom = 8;
constexpr int32_t kWordCountAbove = 250;
constexpr int32_t kStackBufferSize = 1024;

/// The section as GDI describes it, and the picture's frame.
struct Dib {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  // The row bytes GDI reports, and the distance between rows in the bits.
  int32_t rowBytes = 0;
  int32_t stride = 0;
  const uint8_t* bits = nullptr;
  int16_t frameWidth = 0;
  int16_t frameHeight = 0;
};

bool IsPictDepth(int32_t depth) {
  switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return true;
    default:
      return false;
  }
}

bool FitsCoordinate(int32_t value) { return value >= 0 && value <= kMostCoordinate; }

/// The row bytes the picture gives its pixel map.
int32_t PictRowBytes(const Dib& dib) {
  switch (dib.depth) {
    case 16:
      return dib.width * 2;
    case 24:
    case 32:
      return dib.width * 4;
    default:
      return (dib.rowBytes + 1) & ~1;
  }
}

const uint8_t* RowAt(const Dib& dib, int32_t row) {
  return dib.bits + static_cast<size_t>(row) * static_cast<size_t>(dib.stride);
}

bool Describe(const DibPictSource& source, Dib* dib) {
  w32::BITMAP description;
  if (w32::GetObjectA(source.bitmap, sizeof(description), &description) == 0) return false;
  dib->width = description.bmWidth;
  dib->height = std::abs(description.bmHeight);
  dib->depth = description.bmBitsPixel;
  dib->rowBytes = description.bmWidthBytes;
  dib->bits = static_cast<const uint8_t*>(description.bmBits);
  if (dib->bits == nullptr || !IsPictDepth(dib->depth)) return false;
  // Coordinates and row bytes are 16-bit in a picture; larger would write
  // a picture that says something else than the section.
  if (!FitsCoordinate(dib->width) || !FitsCoordinate(dib->height) ||
      !FitsCoordinate(source.pixelWidth) || !FitsCoordinate(source.pixelHeight))
    return false;
  dib->stride = (dib->depth * dib->width + 31) / 32 * 4;
  dib->frameWidth = static_cast<int16_t>(source.pixelWidth);
  dib->frameHeight = static_cast<int16_t>(source.pixelHeight);
  return dib->rowBytes <= dib->stride && PictRowBytes(*dib) <= kMostRowBytes;
}

/// Scratch memory for one conversion: on the stack when it fits.
class Scratch {
 public:
  explicit Scratch(int32_t size) {
    if (size <= kStackBufferSize) {
      data_ = local_.data();
      return;
    }
    block_ = static_cast<uint8_t*>(gMemoryManager->NewPointer(static_cast<uint32_t>(size)));
    data_ = block_;
  }
  ~Scratch() {
    if (block_ != nullptr) gMemoryManager->DisposePointer(block_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  /// Null when the block could not be had.
  uint8_t* data() const { return data_; }

 private:
  std::array<uint8_t, kStackBufferSize> local_;
  uint8_t* block_ = nullptr;
  uint8_t* data_ = nullptr;
};

void PutRect(VStream& out, int16_t bottom, int16_t right) {
  out.PutShort(0);
  out.PutShort(0);
  out.PutShort(bottom);
  out.PutShort(right);
}

void PutFrameRects(VStream& out, const Dib& dib) {
  PutRect(out, dib.frameHeight, dib.frameWidth);  // source
  PutRect(out, dib.frameHeight, dib.frameWidth);  // destination
}

/// The picture size (0) and the frame, in host order.
void PutHead(VStream& out, const Dib& dib) {
  out.PutShort(0);
  PutRect(out, dib.frameHeight, dib.frameWidth);
}

void PutHeaderAndClip(VStream& out, const Dib& dib) {
  out.PutShort(kOpVersion);
  out.PutShort(kVersion2);
  out.PutShort(kOpHeader);
  out.PutLong(kHeaderVersion);
  out.PutLong(0);
  out.PutLong(0);
  out.PutLong(dib.frameWidth * kFixedOne);
  out.PutLong(dib.frameHeight * kFixedOne);
  out.PutLong(0);
  out.PutShort(kOpClipRegion);
  out.PutShort(kRectRegionSize);
  PutRect(out, dib.frameHeight, dib.frameWidth);
}

/// Bounds, version, packing, resolution and pixel format of a pixel map.
void PutPixMap(VStream& out, const Dib& dib, int32_t rowBytes, int16_t packType,
               int16_t pixelType, int16_t pixelSize, int16_t components, int16_t componentSize) {
  out.PutShort(static_cast<int16_t>(kPixMapFlag | rowBytes));
  PutRect(out, static_cast<int16_t>(dib.height), static_cast<int16_t>(dib.width));
  out.PutShort(0);  // version
  out.PutShort(packType);
  out.PutLong(0);  // pack size
  out.PutLong(kResolution72Dpi);
  out.PutLong(kResolution72Dpi);
  out.PutShort(pixelType);
  out.PutShort(pixelSize);
  out.PutShort(components);
  out.PutShort(componentSize);
  out.PutLong(0);  // plane bytes
  out.PutLong(0);  // colour table
  out.PutLong(0);  // reserved
}

void PutPackedCount(VStream& out, int32_t count, bool asWord) {
  if (asWord)
    out.PutShort(static_cast<int16_t>(count));
  else
    out.PutByte(static_cast<uint8_t>(count));
}

void PutPacked(VStream& out, const uint8_t* bytes, int32_t count, uint8_t* packed, bool asWord) {
  const uint8_t* from = bytes;
  uint8_t* to = packed;
  tbport::PackBits(&from, &to, count);
  const auto length = static_cast<int32_t>(to - packed);
  PutPackedCount(out, length, asWord);
  out.PutBytes(packed, length);
}

/// The colour table's entries: the palette's when there is one, else the
/// section's own. Entries neither gives stay black.
std::array<w32::RGBQUAD, 256> ColorTable(const DibPictSource& source, uint32_t count) {
  std::array<w32::RGBQUAD, 256> table{};
  if (!source.palette) {
    w32::GetDIBColorTable(source.dc, 0, count, table.data());
    return table;
  }
  std::array<w32::PALETTEENTRY, 256> entries{};
  const w32::UINT got = w32::GetPaletteEntries(source.palette, 0, count, entries.data());
  for (w32::UINT i = 0; i < got && i < count; ++i) {
    table[i].rgbRed = entries[i].peRed;
    table[i].rgbGreen = entries[i].peGreen;
    table[i].rgbBlue = entries[i].peBlue;
  }
  return table;
}

int16_t Component16(uint8_t value) { return static_cast<int16_t>(value * 257); }

bool PutIndexedImage(VStream& out, const Dib& dib, const DibPictSource& source) {
  const int32_t rowBytes = PictRowBytes(dib);
  const bool packed = rowBytes >= kPackedFrom;
  Scratch scratch(packed ? tbport::MaxPackedSize(rowBytes) : 0);
  if (packed && scratch.data() == nullptr) return false;
  out.PutShort(kOpPackBitsRect);
  PutPixMap(out, dib, rowBytes, 0, 0, static_cast<int16_t>(dib.depth), 1,
            static_cast<int16_t>(dib.depth));
  const uint32_t colors = 1u << dib.depth;
  out.PutLong(0);  // seed
  out.PutShort(0);  // flags
  out.PutShort(static_cast<int16_t>(colors - 1));
  const std::array<w32::RGBQUAD, 256> table = ColorTable(source, colors);
  for (uint32_t i = 0; i < colors; ++i) {
    out.PutShort(static_cast<int16_t>(i));
    out.PutShort(Component16(table[i].rgbRed));
    out.PutShort(Component16(table[i].rgbGreen));
    out.PutShort(Component16(table[i].rgbBlue));
  }
  PutFrameRects(out, dib);
  out.PutShort(0);  // transfer mode: copy
  for (int32_t row = 0; row < dib.height; ++row) {
    if (packed)
      PutPacked(out, RowAt(dib, row), rowBytes, scratch.data(), rowBytes > kWordCountAbove);
    else
      out.PutBytes(RowAt(dib, row), rowBytes);
  }
  return true;
}

void PutDirectHead(VStream& out, const Dib& dib, int32_t rowBytes, int16_t packType,
                   int16_t pixelSize, int16_t componentSize) {
  out.PutShort(kOpDirectBitsRect);
  out.PutLong(kDirectBaseAddress);
  PutPixMap(out, dib, rowBytes, packType, kDirectPixelType, pixelSize, kDirectComponents,
            componentSize);
  PutFrameRects(out, dib);
  out.PutShort(0);  // transfer mode: copy
}

// 5-5-5 in both: the section's little-endian words go out big-endian.
bool Put16BitImage(VStream& out, const Dib& dib) {
  PutDirectHead(out, dib, PictRowBytes(dib), kUnpacked16, 16, 5);
  for (int32_t row = 0; row < dib.height; ++row) {
    const uint8_t* pixel = RowAt(dib, row);
    for (int32_t x = 0; x < dib.width; ++x, pixel += 2)
      out.PutShort(static_cast<int16_t>(pixel[0] | pixel[1] << 8));
  }
  return true;
}

// Each row as its red, green and blue planes, packed together; the
// section keeps blue, green, red (and a fourth byte at 32 bits).
bool PutRgbImage(VStream& out, const Dib& dib) {
  const int32_t rowBytes = PictRowBytes(dib);
  const int32_t planeBytes = dib.width * 3;
  Scratch scratch(planeBytes + tbport::MaxPackedSize(planeBytes));
  if (scratch.data() == nullptr) return false;
  uint8_t* planes = scratch.data();
  uint8_t* packed = planes + planeBytes;
  PutDirectHead(out, dib, rowBytes, kPackedByComponent, 32, 8);
  const int32_t pixelBytes = dib.depth / 8;
  for (int32_t row = 0; row < dib.height; ++row) {
    const uint8_t* pixel = RowAt(dib, row);
    for (int32_t x = 0; x < dib.width; ++x, pixel += pixelBytes) {
      planes[x] = pixel[2];
      planes[dib.width + x] = pixel[1];
      planes[2 * dib.width + x] = pixel[0];
    }
    PutPacked(out, planes, planeBytes, packed, rowBytes > kWordCountAbove);
  }
  return true;
}

bool PutImage(VStream& out, const Dib& dib, const DibPictSource& source) {
  switch (dib.depth) {
    case 1:
      return true;  // no image: the picture keeps its frame and clip only
    case 16:
      return Put16BitImage(out, dib);
    case 24:
    case 32:
      return PutRgbImage(out, dib);
    default:
      return PutIndexedImage(out, dib, source);
  }
}

bool WritePicture(VStream& out, const Dib& dib, const DibPictSource& source) {
  // The head goes out while both byte orders are still the machine's: it is
  // the host-order head of the porting layer's pictures.
  out.SetByteOrders(kByteOrderNative, kByteOrderNative);
  PutHead(out, dib);
  out.SetByteOrders(kByteOrderKeep, kBigEndian);
  PutHeaderAndClip(out, dib);
  if (!PutImage(out, dib, source)) return false;
  if (out.GetPosition() % 2 != 0) out.PutByte(0);
  out.PutShort(kOpEnd);
  return out.GetStatus() == kStreamOK;
}

}  // namespace

VPictData* ConvertDibToPict(const DibPictSource& source) {
  Dib dib;
  if (!Describe(source, &dib)) return nullptr;
  w32::GdiFlush();
  VMemoryHandle handle = 0;
  VHandleStream stream(&handle);
  if (handle == 0) return nullptr;
  bool written = false;
  if (stream.OpenForWriting() == kStreamOK) {
    written = WritePicture(stream, dib, source);
    // Cuts the handle to what was written.
    written = stream.CloseWriting(true) == kStreamOK && written;
  }
  if (written) return new VPictData(handle, true);
  gMemoryManager->DisposeHandle(handle);
  return nullptr;
}
