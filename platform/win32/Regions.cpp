/*
 * Implements the GDI region calls and the clipping of device contexts on top of BandedRegion. A
 * public call opens a GdiCall with its name and arguments, turns handles into objects through
 * Resolve, works on their regions and returns through Answer, directly or in a helper. New regions
 * get their handle in AddRegion; curved and polygonal shapes pass AnswerShape first, which turns a
 * refusal into a last error. Clip changes meet in SelectClip, which works in device units, so
 * rectangles given in logical units are converted before they reach it.
 */
#include "platform/win32/Regions.h"

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GdiPrivate.h"
#include "platform/win32/RegionShapes.h"

namespace w32 {
namespace gdi {

// Goes by the number of rectangles, so an L shape is complex although it is in one piece.
int32_t KindOfRegion(const BandedRegion& region) {
  if (region.IsEmpty()) return NULLREGION;
  return region.RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace {

// RGN_COPY has no operation and gives none like an unknown mode, so callers must deal with it
// before they ask.
std::optional<BandedRegion::Op> OpOf(int32_t mode) {
  switch (mode) {
    case RGN_AND:
      return BandedRegion::Op::And;
    case RGN_OR:
      return BandedRegion::Op::Or;
    case RGN_XOR:
      return BandedRegion::Op::Xor;
    case RGN_DIFF:
      return BandedRegion::Op::Diff;
    default:
      return std::nullopt;
  }
}

// The area that a missing clip stands for when a region is to be combined with it. Without a
// surface it is empty.
BandedRegion SurfaceRegion(DcObj& dc) {
  // --- Enhanced metafiles --- (a recording device context has no surface)
  if (dc.recordsMetafile) return VisibleRegion(dc);
  const Surface* surface = SurfaceOf(dc);
  if (!surface) return {};
  return BandedRegion::FromRect({0, 0, surface->width, surface->height});
}

// Shifts fix the byte order whatever the host's own, and the buffer needs no alignment: 0x0102 is
// stored as 02 01 00 00.
void WriteLE32(uint8_t* out, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ReadLE32(const uint8_t* in) {
  uint32_t value = 0;
  // Widened before the shift, so that a top byte of 0x80 or more does not land in the sign bit of
  // an int.
  for (int32_t i = 0; i < 4; ++i) value |= uint32_t{in[i]} << (8 * i);
  return value;
}

void WriteRect(uint8_t* out, const RECT& r) {
  WriteLE32(out, static_cast<uint32_t>(r.left));
  WriteLE32(out + 4, static_cast<uint32_t>(r.top));
  WriteLE32(out + 8, static_cast<uint32_t>(r.right));
  WriteLE32(out + 12, static_cast<uint32_t>(r.bottom));
}

// Coordinates travel as two's complement, so FF FF FF FF reads back as -1.
RECT ReadRect(const uint8_t* in) {
  return {static_cast<int32_t>(ReadLE32(in)), static_cast<int32_t>(ReadLE32(in + 4)),
          static_cast<int32_t>(ReadLE32(in + 8)), static_cast<int32_t>(ReadLE32(in + 12))};
}

// Compared exactly and without tolerance: the slightest scale or shift makes it a real transform.
bool IsIdentity(const XFORM& t) {
  return t.eM11 == 1 && t.eM12 == 0 && t.eM21 == 0 && t.eM22 == 1 && t.eDx == 0 && t.eDy == 0;
}

/// The rectangles of region data; none when the data is malformed.
std::optional<std::vector<RECT>> ParseRegionData(DWORD bytes, const uint8_t* data) {
  // The length is checked first, because the header words are read right after it.
  if (!data || bytes < kRegionDataHeaderSize) return std::nullopt;
  if (ReadLE32(data) != kRegionDataHeaderSize || ReadLE32(data + 4) != RDH_RECTANGLES)
    return std::nullopt;
  // Held in 64 bits so that the size check cannot wrap: 0x10000000 rectangles of 16 bytes come to
  // 2^32, which would be 0 in 32 bits and pass.
  const uint64_t count = ReadLE32(data + 8);
  if (kRegionDataHeaderSize + count * kRegionDataRectSize > bytes) return std::nullopt;
  std::vector<RECT> rects;
  for (uint64_t i = 0; i < count; ++i) {
    const RECT r = ReadRect(data + kRegionDataHeaderSize + i * kRegionDataRectSize);
    // One reversed rectangle refuses the data as a whole; equal edges pass as an empty rectangle.
    if (r.left > r.right || r.top > r.bottom) return std::nullopt;
    rects.push_back(r);
  }
  return rects;
}

// Wraps the region in an object of its own and hands that object's ownership to AddObject.
HRGN AddRegion(BandedRegion region) {
  auto object = std::make_unique<RegionObj>();
  object->region = std::move(region);
  return HRGN(AddObject(std::move(object)));
}

}  // namespace

// Changes the clip of the context and answers the kind of the visible region that results, not of
// the clip. A null region is accepted only with RGN_COPY, where it removes the clip.
int32_t SelectClip(DcObj& dc, const BandedRegion* region, int32_t mode) {
  std::optional<BandedRegion>& clip = dc.state.clip;
  if (mode == RGN_COPY) {
    if (region)
      clip = *region;
    else
      clip.reset();
    return KindOfRegion(VisibleRegion(dc));
  }
  const std::optional<BandedRegion::Op> op = OpOf(mode);
  // Checked before the clip is touched, so a refused mode or region leaves it as it was.
  if (!op || !region) return ERROR;
  // No clip means no limit, so And can take the region as it is. The other modes need a real area
  // to start from: taking {0, 0, 10, 10} out of a 100x50 surface leaves the surface without that
  // corner.
  if (!clip)
    clip = mode == RGN_AND ? *region : BandedRegion::Combine(SurfaceRegion(dc), *region, *op);
  else
    clip = BandedRegion::Combine(*clip, *region, *op);
  return KindOfRegion(VisibleRegion(dc));
}

}  // namespace gdi

using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;
using gdi::RegionObj;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("CreateRectRgn", {left, top, right, bottom});
  if (call.Injected()) return call.Answer(HRGN());
  return call.Answer(gdi::AddRegion(BandedRegion::FromRect({left, top, right, bottom})));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  GdiCall call("CreateRectRgnIndirect", {});
  if (call.Injected() || !rect) return call.Answer(HRGN());
  return call.Answer(gdi::AddRegion(BandedRegion::FromRect(*rect)));
}

namespace {

// None means a refused shape and sets the last error. An empty shape is a value and still gets a
// handle, as for an ellipse without height.
HRGN AnswerShape(GdiCall& call, std::optional<BandedRegion> shape) {
  if (!shape) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return call.Answer(HRGN());
  }
  return call.Answer(gdi::AddRegion(std::move(*shape)));
}

/// Combines the clip region of `dc` with a rectangle in logical units.
int32_t ClipWithRect(GdiCall& call, HDC dc, const RECT& logical, int32_t mode) {
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(ERROR);
  // The clip is kept in device units, so the rectangle must be converted before it is combined.
  const BandedRegion rect = BandedRegion::FromRect(gdi::ToDevice(*context, logical));
  return call.Answer(gdi::SelectClip(*context, &rect, mode));
}

}  // namespace

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("CreateEllipticRgn", {left, top, right, bottom});
  if (call.Injected()) return call.Answer(HRGN());
  return AnswerShape(call, EllipseRegion({left, top, right, bottom}));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  GdiCall call("CreateEllipticRgnIndirect", {});
  if (call.Injected() || !rect) return call.Answer(HRGN());
  return AnswerShape(call, EllipseRegion(*rect));
}

HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t cornerWidth, int32_t cornerHeight) {
  GdiCall call("CreateRoundRectRgn", {left, top, right, bottom, cornerWidth, cornerHeight});
  if (call.Injected()) return call.Answer(HRGN());
  return AnswerShape(call, RoundRectRegion({left, top, right, bottom}, cornerWidth, cornerHeight));
}

HRGN CreatePolygonRgn(const POINT* points, int32_t count, int32_t mode) {
  GdiCall call("CreatePolygonRgn", {count, mode});
  // The points are recorded before the injected failure is looked at, so a call that is made to
  // fail carries them too. Null points skip the loop and are refused later by PolygonRegion.
  for (int32_t i = 0; points && i < count; ++i) {
    call.AppendArg(points[i].x);
    call.AppendArg(points[i].y);
  }
  if (call.Injected()) return call.Answer(HRGN());
  // Must come before the choice of fill rule below, which would take an unknown mode for
  // Alternate.
  if (mode != ALTERNATE && mode != WINDING) return AnswerShape(call, std::nullopt);
  return AnswerShape(call, PolygonRegion(points, count,
                                         mode == WINDING ? FillRule::Winding : FillRule::Alternate));
}

BOOL SetRectRgn(HRGN region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("SetRectRgn", {LogValue(region), left, top, right, bottom});
  RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  if (!target) return call.Answer(0);
  // Replaces the contents inside the existing object, so the handle stays the same.
  target->region = BandedRegion::FromRect({left, top, right, bottom});
  return call.Answer(1);
}

int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode) {
  GdiCall call("CombineRgn", {LogValue(destination), LogValue(source1), LogValue(source2), mode});
  if (call.Injected()) return call.Answer(ERROR);
  RegionObj* target = gdi::Resolve<RegionObj>(call, destination.value);
  // The first source is looked up only once the destination is found, so a null here covers a
  // failure of either.
  const RegionObj* a = target ? gdi::Resolve<RegionObj>(call, source1.value) : nullptr;
  if (!a) return call.Answer(ERROR);
  // A copy uses the first source alone; the second handle is not looked up and may be anything.
  if (mode == RGN_COPY) {
    target->region = a->region;
    return call.Answer(gdi::KindOfRegion(target->region));
  }
  const std::optional<BandedRegion::Op> op = gdi::OpOf(mode);
  if (!op) return call.Answer(ERROR);
  const RegionObj* b = gdi::Resolve<RegionObj>(call, source2.value);
  if (!b) return call.Answer(ERROR);
  // The result is complete before it is assigned, so the destination may also be one of the
  // sources.
  target->region = BandedRegion::Combine(a->region, b->region, *op);
  return call.Answer(gdi::KindOfRegion(target->region));
}

int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  GdiCall call("OffsetRgn", {LogValue(region), dx, dy});
  RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  if (!target || !target->region.Offset(dx, dy)) return call.Answer(ERROR);
  return call.Answer(gdi::KindOfRegion(target->region));
}

int32_t GetRgnBox(HRGN region, RECT* box) {
  GdiCall call("GetRgnBox", {LogValue(region)});
  const RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  if (!target || !box) return call.Answer(ERROR);
  *box = target->region.Box();
  return call.Answer(gdi::KindOfRegion(target->region));
}

BOOL PtInRegion(HRGN region, int32_t x, int32_t y) {
  GdiCall call("PtInRegion", {LogValue(region), x, y});
  const RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  return call.Answer(target && target->region.Contains(x, y) ? 1 : 0);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  GdiCall call("RectInRegion", {LogValue(region)});
  const RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  return call.Answer(target && rect && target->region.Intersects(*rect) ? 1 : 0);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiCall call("EqualRgn", {LogValue(a), LogValue(b)});
  const RegionObj* first = gdi::Resolve<RegionObj>(call, a.value);
  // The second handle is looked up only when the first was found, so one check covers both.
  const RegionObj* second = first ? gdi::Resolve<RegionObj>(call, b.value) : nullptr;
  if (!second) return call.Answer(ERROR);
  return call.Answer(first->region == second->region ? 1 : 0);
}

// Serves both steps of the usual pattern: with null data it answers the size needed, otherwise it
// fills the buffer. Three rectangles need the header and 48 bytes.
DWORD GetRegionData(HRGN region, DWORD bytes, void* data) {
  GdiCall call("GetRegionData", {LogValue(region), bytes});
  const RegionObj* target = gdi::Resolve<RegionObj>(call, region.value);
  if (!target) return call.Answer(DWORD{0});
  const std::vector<RECT> rects = target->region.Rects();
  const uint64_t needed =
      kRegionDataHeaderSize + uint64_t{kRegionDataRectSize} * rects.size();
  // A size beyond 32 bits cannot be expressed in the answer, so it counts as a failure.
  if (needed > UINT32_MAX) return call.Answer(DWORD{0});
  if (!data) return call.Answer(static_cast<DWORD>(needed));
  // Checked before the first write, so a buffer too small is left untouched.
  if (bytes < needed) return call.Answer(DWORD{0});
  auto* out = static_cast<uint8_t*>(data);
  gdi::WriteLE32(out, kRegionDataHeaderSize);
  gdi::WriteLE32(out + 4, RDH_RECTANGLES);
  gdi::WriteLE32(out + 8, static_cast<uint32_t>(rects.size()));
  gdi::WriteLE32(out + 12, static_cast<uint32_t>(rects.size() * kRegionDataRectSize));
  // The bounding box fills bytes 16 to 31 of the header; the rectangles follow the header.
  gdi::WriteRect(out + 16, target->region.Box());
  for (size_t i = 0; i < rects.size(); ++i)
    gdi::WriteRect(out + kRegionDataHeaderSize + i * kRegionDataRectSize, rects[i]);
  // Answers the size the caller passed, which may be more than was written; the rectangle count in
  // the header tells how much of the buffer is in use.
  return call.Answer(bytes);
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD bytes, const void* data) {
  GdiCall call("ExtCreateRegion", {bytes});
  if (call.Injected()) return call.Answer(HRGN());
  const std::optional<std::vector<RECT>> rects =
      gdi::ParseRegionData(bytes, static_cast<const uint8_t*>(data));
  // Transforms are not applied: a null one counts as the identity, and a real one is refused like
  // malformed data.
  if (!rects || (transform && !gdi::IsIdentity(*transform))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return call.Answer(HRGN());
  }
  return call.Answer(gdi::AddRegion(BandedRegion::FromRects(*rects)));
}

int32_t SelectClipRgn(HDC dc, HRGN region) {
  GdiCall call("SelectClipRgn", {LogValue(dc), LogValue(region)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(ERROR);
  const RegionObj* source = nullptr;
  // A zero handle goes on as a null source and removes the clip. A handle that is set but not
  // found must fail here, or it would remove the clip as well.
  if (region && !(source = gdi::Resolve<RegionObj>(call, region.value))) return call.Answer(ERROR);
  return call.Answer(gdi::SelectClip(*context, source ? &source->region : nullptr, RGN_COPY));
}

int32_t ExtSelectClipRgn(HDC dc, HRGN region, int32_t mode) {
  GdiCall call("ExtSelectClipRgn", {LogValue(dc), LogValue(region), mode});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(ERROR);
  const RegionObj* source = nullptr;
  if (region && !(source = gdi::Resolve<RegionObj>(call, region.value))) return call.Answer(ERROR);
  // A zero region handle reaches SelectClip as null, which accepts it for RGN_COPY and answers
  // ERROR in the other modes.
  return call.Answer(gdi::SelectClip(*context, source ? &source->region : nullptr, mode));
}

// Answers -1 when either handle fails, 0 when no clip is set, which leaves the target region
// unchanged, and 1 when the clip was copied into it.
int32_t GetClipRgn(HDC dc, HRGN region) {
  GdiCall call("GetClipRgn", {LogValue(dc), LogValue(region)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  RegionObj* target = context ? gdi::Resolve<RegionObj>(call, region.value) : nullptr;
  if (!target) return call.Answer(-1);
  if (!context->state.clip) return call.Answer(0);
  target->region = *context->state.clip;
  return call.Answer(1);
}

int32_t IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("IntersectClipRect", {LogValue(dc), left, top, right, bottom});
  // With no clip set, the rectangle itself becomes the clip, even where it reaches beyond the
  // surface.
  return ClipWithRect(call, dc, RECT{left, top, right, bottom}, RGN_AND);
}

int32_t ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("ExcludeClipRect", {LogValue(dc), left, top, right, bottom});
  // With no clip set, the rectangle is cut out of the whole surface.
  return ClipWithRect(call, dc, RECT{left, top, right, bottom}, RGN_DIFF);
}

int32_t GetClipBox(HDC dc, RECT* box) {
  GdiCall call("GetClipBox", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !box) return call.Answer(ERROR);
  const BandedRegion visible = gdi::QueriedRegion(*context);
  const RECT device = visible.Box();
  // The device position of the logical origin, taken off each edge to bring the box back to
  // logical units: with an origin at (5, 5), the device box {5, 5, 25, 15} becomes {0, 0, 20, 10}.
  // An empty region gives a zero rectangle, which must not be shifted.
  const POINT origin = gdi::ToDevice(*context, 0, 0);
  *box = visible.IsEmpty() ? RECT{}
                           : RECT{device.left - origin.x, device.top - origin.y,
                                  device.right - origin.x, device.bottom - origin.y};
  return call.Answer(gdi::KindOfRegion(visible));
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  GdiCall call("RectVisible", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !rect) return call.Answer(0);
  // The region is in device units, so the rectangle is converted first; one shared pixel is enough
  // to be visible.
  return call.Answer(
      gdi::QueriedRegion(*context).Intersects(gdi::ToDevice(*context, *rect)) ? 1 : 0);
}

BOOL PtVisible(HDC dc, int32_t x, int32_t y) {
  GdiCall call("PtVisible", {LogValue(dc), x, y});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Converted for the same reason as in RectVisible, whereas PtInRegion takes its point as given.
  const POINT p = gdi::ToDevice(*context, x, y);
  return call.Answer(gdi::QueriedRegion(*context).Contains(p.x, p.y) ? 1 : 0);
}

}  // namespace w32
