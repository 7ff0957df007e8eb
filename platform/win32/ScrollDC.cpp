#include <climits>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/Windows.h"

// ScrollDC belongs to the window manager but works on a device context's
// pixels, so it lives beside the GDI stand-in's objects.
namespace w32 {
namespace {

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::RegionObj;

constexpr RECT kEverywhere{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

BandedRegion And(const BandedRegion& a, const BandedRegion& b) {
  return BandedRegion::Combine(a, b, BandedRegion::Op::And);
}

}  // namespace

BOOL ScrollDC(HDC dc, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* updateRect) {
  GdiCall call("ScrollDC", {LogValue(dc), dx, dy});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  RegionObj* target = nullptr;
  if (update && !(target = gdi::Resolve<RegionObj>(call, update.value))) return call.Answer(0);
  gdi::Surface* surface = gdi::SurfaceOf(*context);
  if (!surface) return call.Answer(0);

  // Device coordinates from here on: the context's clip and the clip
  // rectangle bound every pixel read or written.
  const BandedRegion allowed =
      And(gdi::VisibleRegion(*context),
          BandedRegion::FromRect(clip ? gdi::ToDevice(*context, *clip) : kEverywhere));
  const BandedRegion area =
      BandedRegion::FromRect(scroll ? gdi::ToDevice(*context, *scroll) : kEverywhere);
  const BandedRegion scrolled = And(allowed, area);
  BandedRegion moved = scrolled;
  moved.Offset(dx, dy);
  const BandedRegion written = And(moved, allowed);
  // Where the scroll area lands, whether or not its pixels could be read.
  BandedRegion landed = area;
  landed.Offset(dx, dy);
  landed = And(landed, allowed);

  // From a copy, so a move onto its own source reads the old pixels.
  const gdi::Surface before = *surface;
  for (const RECT& r : written.Rects()) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) surface->Set(x, y, before.Get(x - dx, y - dy));
    }
  }

  // Uncovered: what the scroll area held or should have received, less what
  // the move wrote; back in logical coordinates.
  BandedRegion uncovered = BandedRegion::Combine(
      BandedRegion::Combine(scrolled, landed, BandedRegion::Op::Or), written,
      BandedRegion::Op::Diff);
  const POINT origin = gdi::ToDevice(*context, 0, 0);
  uncovered.Offset(-origin.x, -origin.y);
  if (target) target->region = uncovered;
  if (updateRect) *updateRect = uncovered.Box();
  return call.Answer(1);
}

}  // namespace w32
