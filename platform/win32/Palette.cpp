#include "platform/win32/Palette.h"

#include <algorithm>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace gdi {
namespace {

constexpr size_t kSystemPaletteSize = 256;
/// The static colours take the first and the last ten entries.
constexpr size_t kStaticHalf = 10;
constexpr int32_t kPaletteBits = 8;
constexpr int32_t kPaletteStaticColors = 20;
constexpr int32_t kPaletteColorRes = 18;
constexpr int32_t kTrueColorBits = 32;
constexpr int32_t kTrueColorRes = 24;

struct SystemPalette {
  std::vector<COLORREF> entries;
  /// Entries that hold a colour: the static ones and those realized.
  std::vector<bool> taken;
};

SystemPalette& System() {
  static SystemPalette palette;
  return palette;
}

bool InPaletteMode() { return CurrentDeviceCaps().sizePalette > 0; }

/// The static colours where they belong, every other entry free.
void ResetSystemPalette() {
  SystemPalette& system = System();
  system.entries.assign(kSystemPaletteSize, RGB(0, 0, 0));
  system.taken.assign(kSystemPaletteSize, false);
  QuietCalls quiet;
  PALETTEENTRY colors[kPaletteStaticColors];
  const auto stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
  const UINT count = GetPaletteEntries(stock, 0, kPaletteStaticColors, colors);
  for (UINT i = 0; i < count && i < kPaletteStaticColors; ++i) {
    const size_t slot = i < kStaticHalf ? i : kSystemPaletteSize - kPaletteStaticColors + i;
    system.entries[slot] = RGB(colors[i].peRed, colors[i].peGreen, colors[i].peBlue);
    system.taken[slot] = true;
  }
}

/// Puts the colour into the system palette unless it is there; false when
/// no entry is free (the colour then draws as the nearest one).
bool MapColor(COLORREF color) {
  SystemPalette& system = System();
  for (size_t i = 0; i < kSystemPaletteSize; ++i)
    if (system.taken[i] && system.entries[i] == color) return true;
  for (size_t i = kStaticHalf; i < kSystemPaletteSize - kStaticHalf; ++i) {
    if (system.taken[i]) continue;
    system.entries[i] = color;
    system.taken[i] = true;
    return true;
  }
  return false;
}

/// The device bitmaps show the system palette as it is now.
void ShowSystemPalette() {
  for (GdiObject* object : ObjectsOfKind(GdiKind::Bitmap)) {
    auto* bitmap = static_cast<BitmapObj*>(object);
    if (!bitmap->stock && !bitmap->dibSection && bitmap->surface.bitsPerPixel == kPaletteBits)
      bitmap->surface.colors = System().entries;
  }
}

}  // namespace

void UseSystemPalette(Surface& surface) {
  if (!InPaletteMode() || surface.bitsPerPixel != kPaletteBits) return;
  if (System().entries.empty()) ResetSystemPalette();
  surface.colors = System().entries;
}

}  // namespace gdi

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

UINT RealizePalette(HDC dc) {
  GdiCall call("RealizePalette", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(GDI_ERROR);
  const auto* palette = gdi::Find<gdi::PaletteObj>(context->state.palette.value);
  if (!palette) return call.Answer(GDI_ERROR);
  if (!gdi::InPaletteMode() || palette->stock) return call.Answer(UINT{0});
  if (gdi::System().entries.empty()) gdi::ResetSystemPalette();
  for (COLORREF entry : palette->entries) gdi::MapColor(entry & gdi::kColorBits);
  gdi::ShowSystemPalette();
  return call.Answer(static_cast<UINT>(palette->entries.size()));
}

BOOL UnrealizeObject(HGDIOBJ object) {
  GdiCall call("UnrealizeObject", {LogValue(object)});
  const gdi::GdiObject* target = gdi::FindAnyObject(object.value);
  if (!target) {
    call.InvalidHandle();
    return call.Answer(0);
  }
  // Realizing maps a palette anew every time, and brushes keep no origin
  // here: nothing is left to undo.
  const bool takes = target->kind == GdiKind::Palette || target->kind == GdiKind::Brush;
  return call.Answer(takes ? 1 : 0);
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  GdiCall call("GetSystemPaletteEntries", {LogValue(dc), start, count});
  if (!gdi::Resolve<DcObj>(call, dc.value) || !gdi::InPaletteMode()) return call.Answer(UINT{0});
  if (gdi::System().entries.empty()) gdi::ResetSystemPalette();
  const std::vector<COLORREF>& system = gdi::System().entries;
  const auto size = static_cast<UINT>(system.size());
  if (!entries) return call.Answer(size);
  if (start >= size) return call.Answer(UINT{0});
  const UINT copied = std::min(count, size - start);
  for (UINT i = 0; i < copied; ++i) {
    const COLORREF c = system[start + i];
    entries[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  return call.Answer(copied);
}

namespace hooks {

void SetPaletteMode(bool on) {
  std::lock_guard lock(gdi::Mutex());
  DeviceCaps caps = gdi::CurrentDeviceCaps();
  caps.bitsPixel = on ? gdi::kPaletteBits : gdi::kTrueColorBits;
  caps.numColors = on ? gdi::kPaletteStaticColors : -1;
  caps.sizePalette = on ? static_cast<int32_t>(gdi::kSystemPaletteSize) : 0;
  caps.colorRes = on ? gdi::kPaletteColorRes : gdi::kTrueColorRes;
  SetDeviceCaps(caps);
  gdi::ResetSystemPalette();
}

bool PaletteMode() { return gdi::InPaletteMode(); }

}  // namespace hooks
}  // namespace w32
