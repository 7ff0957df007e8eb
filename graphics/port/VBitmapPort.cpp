/*
 * Builds a memory DC compatible with the screen, selects a one-pixel bitmap and, where one
 * applies, the layer's palette into it, then attaches it to the base port; destruction puts the
 * old objects back before deleting the DC.
 */
#include "graphics/port/VBitmapPort.h"

#include "graphics/port/VGraphicsModule.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Palette.h"

namespace {

constexpr int32_t kSide = 1;
constexpr int16_t kNoPalette = -1;

}  // namespace

VBitmapPort::VBitmapPort() : VGraphicsPort(w32::HDC()) {
  const w32::HDC dc = w32::CreateCompatibleDC(w32::HDC());
  if (!dc) {
    ReportGdiFailure();
    return;
  }
  // Taken from the device, because a new memory DC starts with a monochrome bitmap whatever the
  // screen's depth.
  const auto planes = static_cast<w32::UINT>(w32::GetDeviceCaps(dc, w32::PLANES));
  const auto depth = static_cast<w32::UINT>(w32::GetDeviceCaps(dc, w32::BITSPIXEL));
  const w32::HBITMAP bitmap = w32::CreateBitmap(kSide, kSide, planes, depth, nullptr);
  if (bitmap) oldBitmap_ = w32::SelectObject(dc, bitmap);
  if (!oldBitmap_) {
    ReportGdiFailure();
    if (bitmap) w32::DeleteObject(bitmap);
  }
  const w32::HPALETTE palette(tbport::GetLayerObject(tbport::kLayerPalette));
  if (oldBitmap_ && GetPaletteColorCount() != kNoPalette && palette) {
    oldPalette_ = w32::SelectPalette(dc, palette, 1);
    // Makes the next RealizePalette map the colours afresh, as if the palette had not been
    // realized before.
    w32::UnrealizeObject(palette);
    w32::RealizePalette(dc);
  }
  AttachDC(dc);
}

VBitmapPort::~VBitmapPort() {
  const w32::HDC dc = GetPortDC();
  if (!dc) return;
  if (oldPalette_) w32::SelectPalette(dc, oldPalette_, 1);
  if (oldBitmap_) {
    // Swapping the old bitmap in hands back the constructor's, which GDI can delete only once no
    // DC holds it.
    const w32::HGDIOBJ bitmap = w32::SelectObject(dc, oldBitmap_);
    if (bitmap) w32::DeleteObject(bitmap);
  }
  DetachDC();
  w32::DeleteDC(dc);
}
