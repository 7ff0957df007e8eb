// Colour icons drawn through their masks in four modes.

#include <algorithm>
#include <cstdint>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/shapes/VColorIcon.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Palette.h"
#include "services/VEnvironment.h"

using port_private::Truncate;
using port_private::Wrap;

namespace {

// DrawColorIcon clamps to the first and last of these, so they have to stay the lowest and the
// highest.
enum IconMode : int32_t {
  kModeFullColor = 0,
  kModeSilhouette = 1,
  kModeEmbossed = 2,
  kModeWhite = 3,
};

// Colour codes of the drawing.
constexpr int32_t kBackCode = 0;
constexpr int32_t kTextCode = 10;
constexpr int32_t kSilhouetteCode = 21;

constexpr int16_t kNoPalette = -1;
constexpr int32_t kEmbossOffset = 1;

/// The NT family keeps an icon's bitmaps from one drawing to the next; the
/// Windows 9x family is short of GDI resources and makes them each time.
bool KeepsIconBitmaps(int32_t systemKind) {
  return systemKind == kSystemNT3 || systemKind == kSystemNT4 ||
         systemKind == kSystemWindows2000 || systemKind == kSystemXpOrLater;
}

}  // namespace

// Makes the icon context at the first drawing and keeps it for the later ones, so the palette is
// selected and realized once per port. The result is null when the context could not be made.
w32::HDC VGraphicsPort::IconDC() {
  if (ownedDC_) return ownedDC_;
  ownedDC_ = w32::CreateCompatibleDC(hdc_);
  if (!Check(static_cast<bool>(ownedDC_))) return ownedDC_;
  if (GetPaletteColorCount() == kNoPalette) return ownedDC_;
  const w32::HPALETTE palette(tbport::GetLayerObject(tbport::kLayerPalette));
  if (!palette) return ownedDC_;
  ownedDCPalette_ = w32::SelectPalette(ownedDC_, palette, 0);
  Check(static_cast<bool>(ownedDCPalette_));
  // Makes the RealizePalette below map the colours afresh.
  Check(w32::UnrealizeObject(palette) != 0);
  Check(w32::RealizePalette(ownedDC_) != w32::GDI_ERROR);
  return ownedDC_;
}

// The offset is in port units and scales with the icon, while the origin is already in device
// units. With left 5, offset 1, origin 6 and a factor of 2 the copy starts at 6 + 6 * 2 = 18.
void VGraphicsPort::CopyIconBits(w32::HDC iconDC, const VColorIcon& icon, int32_t offset,
                                 uint32_t rop) {
  const int32_t width = icon.GetWidth();
  const int32_t height = icon.GetHeight();
  // Summed in 64 bits, so that adding the offset and the origin cannot overflow.
  const int64_t left = int64_t{icon.GetLeft()} + offset;
  const int64_t top = int64_t{icon.GetTop()} + offset;
  if (!HasFactor()) {
    Check(w32::BitBlt(hdc_, Wrap(left + originX_), Wrap(top + originY_), width, height, iconDC, 0,
                      0, rop) != 0);
    return;
  }
  const double fx = FactorX();
  const double fy = FactorY();
  Check(w32::StretchBlt(hdc_, Truncate(originX_ + left * fx), Truncate(originY_ + top * fy),
                        Truncate(width * fx), Truncate(height * fy), iconDC, 0, 0, width, height,
                        rop) != 0);
}

void VGraphicsPort::DrawColorIcon(VColorIcon& icon, int32_t mode) {
  if (!icon.IsLoaded()) return;
  mode = std::clamp(mode, int32_t{kModeFullColor}, int32_t{kModeWhite});
  icon.MakeBitmaps(*this);
  const w32::HDC iconDC = IconDC();

  // GDI paints the two values of a monochrome bitmap in these colours of the target, so they must
  // be set before any copy.
  const w32::COLORREF backWas = w32::SetBkColor(hdc_, ColorOfCode(kBackCode));
  Check(backWas != w32::CLR_INVALID);
  const w32::COLORREF textWas = w32::SetTextColor(hdc_, ColorOfCode(kTextCode));
  Check(textWas != w32::CLR_INVALID);

  // The context's own bitmap comes back at the end, whichever selection
  // displaced it.
  w32::HGDIOBJ iconDCWas;
  const auto select = [&](w32::HBITMAP bitmap) {
    const w32::HGDIOBJ was = w32::SelectObject(iconDC, bitmap);
    if (Check(static_cast<bool>(was)) && !iconDCWas) iconDCWas = was;
  };
  if (mode == kModeFullColor) {
    select(icon.GetMaskBitmap());
    // MERGEPAINT ors in the inverted source: black whitens the target and white leaves it. The
    // SRCAND that follows then lays the colours onto that white.
    CopyIconBits(iconDC, icon, 0, w32::MERGEPAINT);
    select(icon.GetColorBitmap());
    CopyIconBits(iconDC, icon, 0, w32::SRCAND);
  } else {
    select(icon.GetIconBitmap());
    if (mode == kModeEmbossed) CopyIconBits(iconDC, icon, kEmbossOffset, w32::MERGEPAINT);
    CopyIconBits(iconDC, icon, 0, w32::MERGEPAINT);
    if (mode != kModeWhite) {
      // The third colour takes the place of the text colour, so the silhouette is now laid down in
      // it.
      Check(w32::SetTextColor(hdc_, ColorOfCode(kSilhouetteCode)) != w32::CLR_INVALID);
      CopyIconBits(iconDC, icon, 0, w32::SRCAND);
    }
  }
  // Also frees the icon's bitmap from the context; GDI would not delete it below while it is
  // selected.
  if (iconDCWas) Check(static_cast<bool>(w32::SelectObject(iconDC, iconDCWas)));

  if (backWas != w32::CLR_INVALID) Check(w32::SetBkColor(hdc_, backWas) != w32::CLR_INVALID);
  if (textWas != w32::CLR_INVALID) Check(w32::SetTextColor(hdc_, textWas) != w32::CLR_INVALID);
  if (!KeepsIconBitmaps(VEnvironment::GetSystemKind())) icon.DeleteBitmaps();
}
