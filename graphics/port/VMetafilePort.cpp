/*
 * Turns a graphics port into a recorder: the frame constructor creates an in-memory enhanced
 * metafile and attaches its DC, so ordinary port drawing is captured. recording_ decides whether
 * Close has anything to end. Both CloseTo methods go through Close, so whichever of the three runs
 * first takes the recording and later calls give null.
 */
#include "graphics/port/VMetafilePort.h"

#include "graphics/shapes/VPictureShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MapModes.h"
#include "platform/win32/Palette.h"
#include "platform/win32/Regions.h"
#include "services/pictures/VEmfData.h"

namespace {

constexpr int32_t kNoPalette = -1;
constexpr int64_t kHundredthsPerMm = 100;
// The application's name, a NUL, the picture's name and two NULs (the
// literal adds the last one).
constexpr char kDescription[] = "Norvo\0Temporary picture\0";

/// Device pixels in hundredths of a millimetre, truncated toward zero.
int32_t ToFrame(int64_t pixels, int32_t sizeMm, int32_t resolution) {
  // The product is formed in 64 bits before the division, so only the final fraction is lost: 3
  // pixels on a device of 300 mm and 1024 pixels give 90000 / 1024 = 87. resolution must not be
  // zero.
  return static_cast<int32_t>(pixels * (sizeMm * kHundredthsPerMm) / resolution);
}

}  // namespace

VMetafilePort::VMetafilePort(w32::HDC referenceDC, int32_t left, int32_t top, int32_t width,
                             int32_t height)
    : VGraphicsPort(w32::HDC()) {
  const w32::HDC reference = referenceDC ? referenceDC : tbport::GetPortDC(tbport::GetPort());
  const int32_t horzSize = w32::GetDeviceCaps(reference, w32::HORZSIZE);
  const int32_t vertSize = w32::GetDeviceCaps(reference, w32::VERTSIZE);
  const int32_t horzRes = w32::GetDeviceCaps(reference, w32::HORZRES);
  const int32_t vertRes = w32::GetDeviceCaps(reference, w32::VERTRES);
  const int64_t right = int64_t{left} + width;
  const int64_t bottom = int64_t{top} + height;
  w32::RECT frame;
  // A reference without a resolution gives no frame to divide by: the
  // metafile then takes the bounds of what is drawn.
  const bool hasFrame = horzRes > 0 && vertRes > 0;
  if (hasFrame) {
    frame = {ToFrame(left, horzSize, horzRes), ToFrame(top, vertSize, vertRes),
             ToFrame(right, horzSize, horzRes), ToFrame(bottom, vertSize, vertRes)};
  }
  const w32::HDC dc =
      w32::CreateEnhMetaFileA(w32::HDC(), nullptr, hasFrame ? &frame : nullptr, kDescription);
  if (!dc) {
    ReportGdiFailure();
    return;
  }
  // Set only once the DC exists: after the early return above, Close gives null and the destructor
  // has nothing to delete.
  recording_ = 1;
  if (w32::GetDeviceCaps(reference, w32::NUMCOLORS) != kNoPalette) TakePalette(reference, dc);
  AttachDC(dc);
  if (w32::SetGraphicsMode(dc, w32::GM_ADVANCED) == 0) ReportGdiFailure();
  if (w32::SetMapMode(dc, w32::MM_TEXT) == 0) ReportGdiFailure();
  if (w32::SetWindowOrgEx(dc, left, top, nullptr) == 0) ReportGdiFailure();
  if (w32::SetWindowExtEx(dc, width, height, nullptr) == 0) ReportGdiFailure();
  const auto clipRight = static_cast<int32_t>(right);
  const auto clipBottom = static_cast<int32_t>(bottom);
  // The rectangle is in logical units, so the window origin has to be set first. The right and
  // bottom edges are exclusive: a 20 by 20 frame at zero keeps pixels 0 to 19.
  if (w32::IntersectClipRect(dc, left, top, clipRight, clipBottom) == w32::ERROR) {
    ReportGdiFailure();
  }
}

VMetafilePort::VMetafilePort(w32::HDC dc) : VGraphicsPort(dc) {}

VMetafilePort::~VMetafilePort() {
  if (!recording_) return;
  const w32::HENHMETAFILE metafile = Close();
  if (metafile && w32::DeleteEnhMetaFile(metafile) == 0) ReportGdiFailure();
}

void VMetafilePort::TakePalette(w32::HDC reference, w32::HDC metafileDC) {
  // The only way to learn the selected palette: swap the default in and
  // straight back out.
  const w32::HPALETTE stock(w32::GetStockObject(w32::DEFAULT_PALETTE));
  const w32::HPALETTE palette = w32::SelectPalette(reference, stock, 0);
  if (!palette) return;
  if (!w32::SelectPalette(reference, palette, 0)) ReportGdiFailure();
  // The displaced palette is kept for Close to select back; while it is null, Close skips that
  // step.
  metafilePalette_ = w32::SelectPalette(metafileDC, palette, 0);
  if (!metafilePalette_) ReportGdiFailure();
  // Unrealizing makes the RealizePalette below map the entries afresh for the metafile DC.
  if (w32::UnrealizeObject(palette) == 0) ReportGdiFailure();
  if (w32::RealizePalette(metafileDC) == w32::GDI_ERROR) ReportGdiFailure();
}

w32::HENHMETAFILE VMetafilePort::Close() {
  if (!recording_) return w32::HENHMETAFILE();
  // The DC is fetched before DetachDC takes it from the port, and the palette goes back before
  // CloseEnhMetaFile ends the DC. recording_ is cleared whatever the result, so the destructor
  // does not retry a failed close.
  const w32::HDC dc = GetPortDC();
  DetachDC();
  if (metafilePalette_ && !w32::SelectPalette(dc, metafilePalette_, 0)) ReportGdiFailure();
  metafilePalette_ = w32::HPALETTE();
  recording_ = 0;
  const w32::HENHMETAFILE metafile = w32::CloseEnhMetaFile(dc);
  if (!metafile) ReportGdiFailure();
  return metafile;
}

VPictureData* VMetafilePort::CloseToPictureData() {
  const w32::HENHMETAFILE metafile = Close();
  if (!metafile) return nullptr;
  return new VEmfData(metafile, true);
}

VPictureShape* VMetafilePort::CloseToPictureShape() {
  VPictureData* picture = CloseToPictureData();
  if (!picture) return nullptr;
  return new VPictureShape(picture);
}
