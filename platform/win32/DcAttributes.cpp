/*
 * Implements the text alignment, colour and mode attributes of a device context, and the logical
 * palettes it can select. Each function opens a GdiCall with its arguments, resolves the handle to
 * its object, and passes its result through call.Answer. The attributes live in the context's
 * state, where a setter swaps in the new value and answers the old one, so a caller can put it
 * back later. The attribute setters and CreatePalette also ask call.Injected() and then fail
 * without changing anything; the getters and SelectPalette do not.
 */
#include "platform/win32/DcAttributes.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjectsPrivate.h"
#include "platform/win32/GdiPrivate.h"

namespace w32 {
namespace {

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::PaletteObj;

// CreatePalette's upper bound matches the 256 slots of LOGPALETTE, so a count that passes never
// reads beyond the array.
constexpr UINT kMaxPaletteEntries = 256;
constexpr int kFlagsShift = 24;

// Red fills the lowest byte, then green, blue, and the flags in bits 24 to 31: {40, 50, 60, 4}
// becomes 0x043C3228. A reader that wants a plain colour must mask the top byte away.
COLORREF PackEntry(const PALETTEENTRY& e) {
  return RGB(e.peRed, e.peGreen, e.peBlue) | COLORREF{e.peFlags} << kFlagsShift;
}

PALETTEENTRY UnpackEntry(COLORREF c) {
  return PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c),
                      static_cast<uint8_t>(c >> kFlagsShift)};
}

}  // namespace

// The context is not even resolved when a failure is injected, so its alignment stays as it was.
// The flags are stored unchecked.
UINT SetTextAlign(HDC dc, UINT align) {
  GdiCall call("SetTextAlign", {LogValue(dc), align});
  DcObj* context = call.Injected() ? nullptr : gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(GDI_ERROR);
  return call.Answer(std::exchange(context->state.textAlign, align));
}

UINT GetTextAlign(HDC dc) {
  GdiCall call("GetTextAlign", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.textAlign : GDI_ERROR);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  GdiCall call("SetTextColor", {LogValue(dc), color});
  DcObj* context = call.Injected() ? nullptr : gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(CLR_INVALID);
  return call.Answer(std::exchange(context->state.textColor, color));
}

COLORREF GetTextColor(HDC dc) {
  GdiCall call("GetTextColor", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.textColor : CLR_INVALID);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  GdiCall call("SetBkColor", {LogValue(dc), color});
  DcObj* context = call.Injected() ? nullptr : gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(CLR_INVALID);
  return call.Answer(std::exchange(context->state.backColor, color));
}

COLORREF GetBkColor(HDC dc) {
  GdiCall call("GetBkColor", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.backColor : CLR_INVALID);
}

int32_t SetROP2(HDC dc, int32_t mode) {
  GdiCall call("SetROP2", {LogValue(dc), mode});
  DcObj* context = call.Injected() ? nullptr : gdi::Resolve<DcObj>(call, dc.value);
  // The range test comes before the exchange, so a refused mode leaves the current one in place. 0
  // is free to mean failure because valid modes start at 1.
  if (!context || mode < R2_BLACK || mode > R2_WHITE) return call.Answer(0);
  return call.Answer(std::exchange(context->state.rop2, mode));
}

int32_t GetROP2(HDC dc) {
  GdiCall call("GetROP2", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.rop2 : 0);
}

int32_t SetBkMode(HDC dc, int32_t mode) {
  GdiCall call("SetBkMode", {LogValue(dc), mode});
  DcObj* context = call.Injected() ? nullptr : gdi::Resolve<DcObj>(call, dc.value);
  // Only these two modes are stored, which keeps 0 unambiguous as the failure answer.
  if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return call.Answer(0);
  return call.Answer(std::exchange(context->state.backMode, mode));
}

int32_t GetBkMode(HDC dc) {
  GdiCall call("GetBkMode", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.backMode : 0);
}

BOOL GdiFlush() {
  GdiCall call("GdiFlush", {});
  return call.Answer(1);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  GdiCall call("CreatePalette", {});
  // The null test must precede the reads of the header below.
  if (call.Injected() || !palette) return call.Answer(HPALETTE());
  if (palette->palVersion != kPaletteVersion) return call.Answer(HPALETTE());
  const UINT count = palette->palNumEntries;
  if (count == 0 || count > kMaxPaletteEntries) return call.Answer(HPALETTE());
  auto object = std::make_unique<PaletteObj>();
  for (UINT i = 0; i < count; ++i) object->entries.push_back(PackEntry(palette->palPalEntry[i]));
  return call.Answer(HPALETTE(gdi::AddObject(std::move(object))));
}

// Without a buffer, start and count play no part and the full size is answered, so a caller can
// ask first and allocate afterwards.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  GdiCall call("GetPaletteEntries", {LogValue(palette), start, count});
  const PaletteObj* object = gdi::Resolve<PaletteObj>(call, palette.value);
  if (!object) return call.Answer(UINT{0});
  const auto size = static_cast<UINT>(object->entries.size());
  if (!entries) return call.Answer(size);
  // Must come before the subtraction below, which is unsigned and would wrap for a start past the
  // end. With 2 entries, start 1 and count 3, one entry is copied.
  if (start >= size) return call.Answer(UINT{0});
  const UINT copied = std::min(count, size - start);
  for (UINT i = 0; i < copied; ++i) entries[i] = UnpackEntry(object->entries[start + i]);
  return call.Answer(copied);
}

// Both handles are resolved before the exchange, so a bad palette leaves the old selection.
// forceBackground is logged but has no other effect.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  GdiCall call("SelectPalette", {LogValue(dc), LogValue(palette), forceBackground});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(HPALETTE());
  if (!gdi::Resolve<PaletteObj>(call, palette.value)) return call.Answer(HPALETTE());
  return call.Answer(std::exchange(context->state.palette, palette));
}

}  // namespace w32
