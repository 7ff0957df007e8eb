#include "platform/win32/Msimg32.h"

#include "platform/win32/GdiPrivate.h"

namespace w32 {

BOOL TransparentBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height,
                    HDC source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                    int32_t sourceHeight, UINT transparent) {
  gdi::GdiCall call("TransparentBlt", {gdi::LogValue(destination), x, y, width, height,
                                       gdi::LogValue(source), sourceX, sourceY, sourceWidth,
                                       sourceHeight, transparent});
  gdi::DcObj* to = gdi::Resolve<gdi::DcObj>(call, destination.value);
  gdi::DcObj* from = to ? gdi::Resolve<gdi::DcObj>(call, source.value) : nullptr;
  gdi::Surface* target = from ? gdi::SurfaceOf(*to) : nullptr;
  const gdi::Surface* pixels = target ? gdi::SurfaceOf(*from) : nullptr;
  if (!pixels || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
    return call.Answer(0);
  const BandedRegion visible = gdi::VisibleRegion(*to);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      const auto sx = static_cast<int32_t>(int64_t{column} * sourceWidth / width);
      const auto sy = static_cast<int32_t>(int64_t{row} * sourceHeight / height);
      const POINT s = gdi::ToDevice(*from, sourceX + sx, sourceY + sy);
      const COLORREF color = pixels->Get(s.x, s.y);
      if (color == CLR_INVALID || color == transparent) continue;
      const POINT d = gdi::ToDevice(*to, x + column, y + row);
      if (visible.Contains(d.x, d.y)) target->Set(d.x, d.y, color);
    }
  }
  return call.Answer(1);
}

}  // namespace w32
