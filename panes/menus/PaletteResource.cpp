/*
 * Looks colours up in a private copy of the plug-in's palette, taken once in the constructor. The
 * lookups decode the big-endian bytes on demand, and EntryCount bounds them, so a header that
 * claims more entries than the data holds cannot lead them past its end.
 */
#include "panes/menus/PaletteResource.h"

#include <cstddef>
#include <cstdlib>

#include "foundation/resources/ResourceData.h"

namespace {

constexpr int32_t kHeaderSize = 16;
constexpr int32_t kEntrySize = 16;

uint16_t ReadBigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

/// A component of the colour widened to 16 bits.
int32_t Widened(uint32_t colour, int32_t shift) {
  // 257 maps a byte onto the full 16-bit range: 0xFF becomes 65535 and 0x80 becomes 0x8080.
  return static_cast<int32_t>((colour >> shift) & 0xFF) * 257;
}

}  // namespace

PaletteResource::PaletteResource(VResourceFile* file) {
  present_ = CopyResourceData(file, kPaletteType, kPaletteId, &data_);
}

int32_t PaletteResource::EntryCount() const {
  if (data_.size() < static_cast<size_t>(kHeaderSize)) return 0;
  const auto count = static_cast<int16_t>(ReadBigEndian16(data_.data()));
  return ClampEntryCount(count, static_cast<int32_t>(data_.size()), kHeaderSize, kEntrySize);
}

bool PaletteResource::ColorAt(int32_t entry, uint32_t* colour) const {
  if (entry < 1 || entry > EntryCount()) return false;
  // No "entry - 1" is needed, because the header is exactly one entry long: entry 1 starts at byte
  // 16.
  const uint8_t* at = data_.data() + static_cast<std::ptrdiff_t>(entry) * kEntrySize;
  // The high byte of each 16-bit component.
  *colour = uint32_t{at[0]} | (uint32_t{at[2]} << 8) | (uint32_t{at[4]} << 16);
  return true;
}

int32_t PaletteResource::NearestEntry(uint32_t colour) const {
  const int32_t red = Widened(colour, 0);
  const int32_t green = Widened(colour, 8);
  const int32_t blue = Widened(colour, 16);
  const int32_t count = EntryCount();
  int32_t nearest = 1;
  int32_t best = -1;
  for (int32_t entry = 1; entry <= count; ++entry) {
    const uint8_t* at = data_.data() + static_cast<std::ptrdiff_t>(entry) * kEntrySize;
    const int32_t distance = std::abs(ReadBigEndian16(at) - red) +
                             std::abs(ReadBigEndian16(at + 2) - green) +
                             std::abs(ReadBigEndian16(at + 4) - blue);
    // Equal distances keep the earlier entry; -1 in best means that none was compared yet.
    if (best >= 0 && distance >= best) continue;
    best = distance;
    nearest = entry;
    if (distance == 0) break;
  }
  return nearest;
}
