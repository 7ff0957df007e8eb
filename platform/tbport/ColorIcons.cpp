#include "platform/tbport/ColorIcons.h"

#include <cstring>
#include <optional>

namespace tbport {
namespace {

constexpr int32_t kPixMapSize = 50;
constexpr int32_t kMaskMapOffset = 50;
constexpr int32_t kIconMapOffset = 64;
constexpr int32_t kIconDataOffset = 78;
constexpr int32_t kMaskBitsOffset = 82;
constexpr int32_t kRowBytesField = 4;
constexpr int32_t kTopField = 6;
constexpr int32_t kBottomField = 10;
constexpr int32_t kTableHeaderSize = 8;
constexpr int32_t kTableSizeField = 6;
constexpr int32_t kEntrySize = 8;
constexpr uint16_t kRowBytesMask = 0x7FFF;

constexpr int32_t kBitMapSize = 14;
// Bit map row bytes are signed: a negative count ends the conversion.
constexpr int64_t kSignedRowBytes = -1;

// The pixel map's fields after its bit map part: version, pack type, pack
// size, resolutions, pixel type, pixel size, component count, component
// size, plane bytes, colour table reference, reserved.
constexpr int32_t kPixMapTail[] = {2, 2, 4, 4, 4, 2, 2, 2, 2, 4, 4, 4};

/// Turns fields round in one direction. Counts are read in the machine's
/// order: after turning on the way in, before turning on the way out.
class Converter {
 public:
  Converter(uint8_t* data, int32_t size, bool toNative)
      : data_(data), size_(size), toNative_(toNative) {}

  /// Turns the field round when it lies whole inside the data.
  void Turn(int64_t offset, int32_t width) {
    if (offset < 0 || offset + width > size_) return;
    uint8_t* at = data_ + offset;
    for (int32_t i = 0; i < width / 2; ++i) std::swap(at[i], at[width - 1 - i]);
  }

  /// Turns a 16-bit field and answers it in the machine's order; none when
  /// it does not fit.
  std::optional<int16_t> Count(int64_t offset) {
    if (offset < 0 || offset + 2 > size_) return std::nullopt;
    if (toNative_) Turn(offset, 2);
    int16_t value;
    std::memcpy(&value, data_ + offset, sizeof value);
    if (!toNative_) Turn(offset, 2);
    return value;
  }

  int32_t Size() const { return size_; }

 private:
  uint8_t* data_;
  int32_t size_;
  bool toNative_;
};

/// Turns a bit map record (base address, row bytes, bounds) and answers the
/// bytes of its image, row bytes (masked by `rowMask`) x (bottom - top);
/// none when a count is missing or negative.
std::optional<int64_t> BitMapRecord(Converter& c, int64_t at, int64_t rowMask) {
  c.Turn(at, 4);
  const std::optional<int16_t> rowBytes = c.Count(at + kRowBytesField);
  const std::optional<int16_t> top = c.Count(at + kTopField);
  c.Turn(at + kTopField + 2, 2);
  const std::optional<int16_t> bottom = c.Count(at + kBottomField);
  c.Turn(at + kBottomField + 2, 2);
  if (!rowBytes || !top || !bottom) return std::nullopt;
  const int64_t bytes = *rowBytes & rowMask;
  const int64_t rows = int64_t{*bottom} - *top;
  if (bytes < 0 || rows < 0) return std::nullopt;
  return bytes * rows;
}

void ColorTable(Converter& c, int64_t at) {
  c.Turn(at, 4);      // seed
  c.Turn(at + 4, 2);  // flags
  const std::optional<int16_t> last = c.Count(at + kTableSizeField);
  if (!last) return;
  const int64_t entries = int64_t{*last} + 1;
  for (int64_t i = 0; i < entries; ++i) {
    const int64_t entry = at + kTableHeaderSize + i * kEntrySize;
    if (entry >= c.Size()) return;
    for (int32_t field = 0; field < kEntrySize; field += 2) c.Turn(entry + field, 2);
  }
}

void Convert(uint8_t* data, int32_t size, bool toNative) {
  if (!data || size <= 0) return;
  Converter c(data, size, toNative);
  BitMapRecord(c, 0, kRowBytesMask);  // the pixel bytes themselves stay as they are
  int64_t at = kBitMapSize;
  for (int32_t width : kPixMapTail) {
    c.Turn(at, width);
    at += width;
  }
  static_assert(kPixMapSize == kMaskMapOffset);
  const std::optional<int64_t> maskBytes = BitMapRecord(c, kMaskMapOffset, kSignedRowBytes);
  const std::optional<int64_t> iconBytes = BitMapRecord(c, kIconMapOffset, kSignedRowBytes);
  c.Turn(kIconDataOffset, 4);
  if (!maskBytes || !iconBytes) return;
  ColorTable(c, int64_t{kMaskBitsOffset} + *maskBytes + *iconBytes);
}

}  // namespace

void ColorIconToNative(uint8_t* data, int32_t size) { Convert(data, size, true); }
void ColorIconToStored(uint8_t* data, int32_t size) { Convert(data, size, false); }

}  // namespace tbport
