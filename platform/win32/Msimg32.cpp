/*
 * Copies a rectangle between device contexts pixel by pixel, leaving out one key colour. The call
 * is logged first, then both contexts and the source bitmap are looked up and the sizes checked,
 * and every way out goes through call.Answer. The loop runs over destination pixels, so stretching
 * leaves no gaps.
 */
#include "platform/win32/Msimg32.h"

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace {

/// The colour a source pixel brings: a monochrome device bitmap's bits take
/// the destination's text (0) and background (1) colours, as BitBlt has it.
COLORREF SourceColor(const gdi::BitmapObj& source, const gdi::DcState& destination, int32_t x,
                     int32_t y) {
  const gdi::Surface& pixels = source.surface;
  // Masked like the key in TransparentBlt, so that the two compare equal. A monochrome DIB section
  // goes through Get instead.
  if (pixels.bitsPerPixel == 1 && !source.dibSection)
    return (pixels.IndexAt(x, y) ? destination.backColor : destination.textColor) & gdi::kColorBits;
  return pixels.Get(x, y);
}

}  // namespace

BOOL TransparentBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height,
                    HDC source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                    int32_t sourceHeight, UINT transparent) {
  gdi::GdiCall call("TransparentBlt",
                    {gdi::LogValue(destination), x, y, width, height, gdi::LogValue(source),
                     sourceX, sourceY, sourceWidth, sourceHeight, transparent});
  gdi::DcObj* to = gdi::Resolve<gdi::DcObj>(call, destination.value);
  gdi::DcObj* from = to ? gdi::Resolve<gdi::DcObj>(call, source.value) : nullptr;
  const auto* bitmap = from ? gdi::Find<gdi::BitmapObj>(from->state.bitmap.value) : nullptr;
  if (!bitmap || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
    return call.Answer(0);
  if (to->recordsMetafile) return call.Answer(1);  // the metafile keeps the call
  gdi::Surface* target = gdi::SurfaceOf(*to);
  if (!target) return call.Answer(0);
  // A copy within one bitmap reads the pixels as they were before it.
  gdi::BitmapObj copy;
  // Without the copy, a shift to the right would read pixels it had just written. Only the two
  // fields read below are copied.
  if (&bitmap->surface == target) {
    copy.surface = bitmap->surface;
    copy.dibSection = bitmap->dibSection;
    bitmap = &copy;
  }
  const COLORREF key = transparent & gdi::kColorBits;
  const BandedRegion visible = gdi::VisibleRegion(*to);
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      // Widening 2 to 4 gives source columns 0, 0, 1, 1. The 64-bit product cannot overflow, and
      // sx stays below sourceWidth.
      const auto sx = static_cast<int32_t>(int64_t{column} * sourceWidth / width);
      const auto sy = static_cast<int32_t>(int64_t{row} * sourceHeight / height);
      const POINT s = gdi::ToDevice(*from, sourceX + sx, sourceY + sy);
      // Source points off the bitmap leave the destination as it was.
      if (!bitmap->surface.Inside(s.x, s.y)) continue;
      const COLORREF color = SourceColor(*bitmap, to->state, s.x, s.y);
      if (color == key) continue;
      const POINT d = gdi::ToDevice(*to, x + column, y + row);
      if (visible.Contains(d.x, d.y)) target->Set(d.x, d.y, color);
    }
  }
  return call.Answer(1);
}

}  // namespace w32
