#include "routines/Palette.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"

namespace {

constexpr int32_t kHeaderSize = 16;
constexpr int32_t kEntrySize = 16;
constexpr int32_t kPaletteEntries = 256;
// A palette that cannot answer is the routines' error 1.
constexpr int32_t kNoPaletteColor = 1;

uint16_t ReadBigEndian16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

/// A component of the colour widened to 16 bits.
int32_t Widened(uint32_t colour, int32_t shift) {
  return static_cast<int32_t>((colour >> shift) & 0xFF) * 257;
}

}  // namespace

PaletteResource::PaletteResource(VResourceFile* file) : file_(file) {
  if (file_ == nullptr) return;
  resource_ = file_->GetResource(kPaletteType, kPaletteId, nullptr);
  if (resource_ == kNoResHandle) return;
  data_ = static_cast<const uint8_t*>(file_->LockData(resource_));
  size_ = data_ != nullptr ? file_->GetDataSize(resource_) : 0;
}

PaletteResource::~PaletteResource() {
  if (resource_ == kNoResHandle) return;
  if (data_ != nullptr) file_->UnlockData(resource_);
  file_->ReleaseResourceHandle(resource_);
}

int32_t PaletteResource::EntryCount() const {
  if (data_ == nullptr || size_ < kHeaderSize) return 0;
  const auto count = static_cast<int16_t>(ReadBigEndian16(data_));
  return std::min<int32_t>((size_ - kHeaderSize) / kEntrySize, std::max<int32_t>(count, 0));
}

bool PaletteResource::ColorAt(int32_t entry, uint32_t* colour) const {
  if (entry < 1 || entry > EntryCount()) return false;
  const uint8_t* at = data_ + static_cast<ptrdiff_t>(entry) * kEntrySize;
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
    const uint8_t* at = data_ + static_cast<ptrdiff_t>(entry) * kEntrySize;
    const int32_t distance = std::abs(ReadBigEndian16(at) - red) +
                             std::abs(ReadBigEndian16(at + 2) - green) +
                             std::abs(ReadBigEndian16(at + 4) - blue);
    if (best >= 0 && distance >= best) continue;
    best = distance;
    nearest = entry;
    if (distance == 0) break;
  }
  return nearest;
}

int32_t PaletteEntryOfIndex(int32_t index) {
  // In 64 bits: index - 1 may lie below the 32-bit range.
  const int64_t zeroBased = (int64_t{index} - 1) % kPaletteEntries;
  return static_cast<int32_t>(zeroBased < 0 ? zeroBased + kPaletteEntries : zeroBased) + 1;
}

uint32_t SheetPackage::PaletteColor(int32_t index) {
  const PaletteResource palette(VPackage::GetResourceFile());
  uint32_t colour = 0;
  if (!palette.ColorAt(PaletteEntryOfIndex(index), &colour))
    throw LumoLanguageErrorKind{kNoPaletteColor};
  return colour;
}

int32_t SheetPackage::NearestPaletteIndex(uint32_t colour) {
  const PaletteResource palette(VPackage::GetResourceFile());
  return palette.NearestEntry(colour);
}
