#include "routines/Palette.h"

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "plugin/VPackage.h"
#include "routines/SheetPackage.h"

namespace {

constexpr int32_t kPaletteEntries = 256;
// A palette that cannot answer is the routines' error 1.
constexpr int32_t kNoPaletteColor = 1;

}  // namespace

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
