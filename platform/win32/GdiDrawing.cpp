/*
 * Turns GDI drawing calls into sets of pixels and paints them into a device context. A drawing
 * call resolves its handles, moves logical coordinates to device ones, builds a BandedRegion of
 * the pixels it covers and hands that to PaintArea with an Ink made from a pen or brush. LineTo
 * and Polyline store device points instead while a path is open; the order there is BeginPath,
 * lines, EndPath, StrokePath. The calls share the state kept in the DcObj: the current position,
 * the path and the polygon fill mode.
 */
#include "platform/win32/GdiDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"
#include "platform/win32/RegionShapes.h"

namespace w32 {
namespace gdi {
namespace {

/// A device context resolved for one drawing call, with what it draws with.
struct Canvas {
  DcObj* dc = nullptr;
  // Pen and brush are looked up by handle and may be null; Outlines and BrushInk cover those
  // cases.
  const PenObj* pen = nullptr;
  const BrushObj* brush = nullptr;
  /// The box of the visible region: nothing outside it needs building.
  RECT window;

  bool Outlines() const { return pen && pen->Draws(); }
  /// Pens of width 0 and 1 draw one pixel wide.
  int32_t PenWidth() const { return pen && pen->geometric ? std::max(pen->width, 1) : 1; }
  // Dereferences the pen without a test, so call it only after Outlines has answered true.
  Ink PenInk() const { return InkOf(dc->state, pen->fill, dc->state.rop2); }
  // A missing brush becomes a BS_NULL fill, so callers can paint the inside without a test of
  // their own.
  Ink BrushInk() const {
    if (!brush) return Ink{BrushFill{BS_NULL, 0, 0, nullptr}};
    return InkOf(dc->state, brush->fill, dc->state.rop2);
  }
};

// Only a device context that cannot be resolved gives nullopt; a missing pen or brush still gives
// a canvas.
std::optional<Canvas> OpenCanvas(GdiCall& call, HDC dc) {
  DcObj* context = ResolveCanvas(call, dc.value);
  if (!context) return std::nullopt;
  Canvas canvas;
  canvas.dc = context;
  canvas.pen = Find<PenObj>(context->state.pen.value);
  canvas.brush = Find<BrushObj>(context->state.brush.value);
  // Taken once per call: the box reflects the clipping at this moment, so a Canvas must not
  // outlive the call it was opened for.
  canvas.window = VisibleRegion(*context).Box();
  call.Selection(context->state.pen.value, context->state.brush.value);
  return canvas;
}

// True only between BeginPath and EndPath. A closed path waits for StrokePath and no longer
// captures lines, so drawing goes to the bitmap again.
bool PathOpen(const DcObj& dc) { return dc.path && !dc.path->closed; }

// Both limits are inclusive. Direct drawing checks its device points here before any pixels are
// built.
bool InRange(int64_t value) {
  return value >= -kMaxDeviceCoordinate && value <= kMaxDeviceCoordinate;
}

bool InRange(const POINT& p) { return InRange(p.x) && InRange(p.y); }

bool InRange(const std::vector<POINT>& points) {
  return std::all_of(points.begin(), points.end(), [](const POINT& p) { return InRange(p); });
}

// Null points log nothing, so this may run before the caller has validated its arguments.
void LogPoints(GdiCall& call, const POINT* points, int32_t count) {
  for (int32_t i = 0; points && i < count; ++i) {
    call.AppendArg(points[i].x);
    call.AppendArg(points[i].y);
  }
}

// Reads the points without a null test; callers check the pointer first.
std::vector<POINT> DevicePoints(const DcObj& dc, const POINT* points, int32_t count) {
  std::vector<POINT> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(ToDevice(dc, points[i].x, points[i].y));
  return out;
}

/// The pixels a pen covers along the figure: the walk for thin pens, the
/// stroke with caps and joins for wide ones.
BandedRegion PenPixels(const Canvas& canvas, const std::vector<std::vector<POINT>>& figures,
                       bool closed) {
  if (canvas.PenWidth() > 1) {
    BandedRegion area;
    // The strokes are united before painting, so where figures overlap a pixel still counts once.
    for (const std::vector<POINT>& figure : figures)
      area = BandedRegion::Combine(
          area, StrokeFigure(figure, closed, *canvas.pen, canvas.window), BandedRegion::Op::Or);
    return area;
  }
  RowCollector rows(canvas.window);
  for (const std::vector<POINT>& figure : figures) {
    for (size_t i = 0; i + 1 < figure.size(); ++i) rows.AddWalk(figure[i], figure[i + 1]);
    // The closing edge needs a second point. A closed figure of two points is walked there and
    // back.
    if (closed && figure.size() > 1) rows.AddWalk(figure.back(), figure.front());
  }
  return rows.Region();
}

// Figures are painted as one area in a single PaintArea call; a pen that draws nothing leaves the
// bitmap alone, and the callers still report success.
void DrawFigures(const Canvas& canvas, const std::vector<std::vector<POINT>>& figures,
                 bool closed) {
  if (!canvas.Outlines()) return;
  PaintArea(*canvas.dc, PenPixels(canvas, figures, closed), canvas.PenInk());
}

enum class ShapeKind { Rect, Ellipse, RoundRect };

// 64-bit edges leave room to grow a device box by a pen's width without overflowing int32.
struct Box {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;

  // A negative amount shrinks the box and may turn it inside out, which ShapeRegion treats as
  // empty.
  Box Grown(int64_t by) const { return {left - by, top - by, right + by, bottom + by}; }
};

/// The shape in the box; empty when the box has no area, none when it is too
/// large for the shape.
std::optional<BandedRegion> ShapeRegion(ShapeKind kind, const Box& box, int64_t cornerWidth,
                                        int64_t cornerHeight) {
  if (box.left >= box.right || box.top >= box.bottom) return BandedRegion();
  const RECT r{static_cast<int32_t>(box.left), static_cast<int32_t>(box.top),
               static_cast<int32_t>(box.right), static_cast<int32_t>(box.bottom)};
  switch (kind) {
    case ShapeKind::Rect:
      return BandedRegion::FromRect(r);
    case ShapeKind::Ellipse:
      return EllipseRegion(r);
    case ShapeKind::RoundRect:
      // The core's corners can come out negative once the pen's width is taken off: corner 4 with
      // 3 pixels inward gives 4 - 6 = -2, clamped to 0 here.
      return RoundRectRegion(r, static_cast<int32_t>(std::max<int64_t>(cornerWidth, 0)),
                             static_cast<int32_t>(std::max<int64_t>(cornerHeight, 0)));
  }
  return std::nullopt;
}

/// Rectangle, Ellipse and RoundRect on a device box: the inside with the
/// brush and the outline with the pen, each pixel laid down once.
bool DrawShape(const Canvas& canvas, ShapeKind kind, const RECT& device, int32_t cornerWidth,
               int32_t cornerHeight) {
  const Box box{device.left, device.top, device.right, device.bottom};
  // Widened before taking the magnitude, because that of the lowest int32 does not fit in an
  // int32.
  const int64_t cw = std::abs(int64_t{cornerWidth});
  const int64_t ch = std::abs(int64_t{cornerHeight});
  if (!canvas.Outlines()) {
    // Without a pen GDI leaves the right column and bottom row unfilled.
    const std::optional<BandedRegion> inside =
        ShapeRegion(kind, {box.left, box.top, box.right - 1, box.bottom - 1}, cw, ch);
    // Only a missing region is a failure. An empty one, such as from a box one pixel wide, paints
    // nothing and succeeds.
    if (!inside) return false;
    PaintArea(*canvas.dc, *inside, canvas.BrushInk());
    return true;
  }
  const int32_t width = canvas.PenWidth();
  // Splits the pen's width around the edge, with the odd pixel going inward: width 4 gives 1
  // outward and 2 inward, width 5 gives 2 and 2. PS_INSIDEFRAME puts everything inward, so the
  // outline stays within the box.
  const int64_t outward = canvas.pen->lineStyle == PS_INSIDEFRAME ? 0 : (width - 1) / 2;
  const int64_t inward = width - 1 - outward;
  // A corner spans two sides, so it changes by twice the distance: corner 10 with width 4 becomes
  // 12 for the outer shape and 6 for the core.
  const std::optional<BandedRegion> outer =
      ShapeRegion(kind, box.Grown(outward), cw + 2 * outward, ch + 2 * outward);
  const std::optional<BandedRegion> core =
      ShapeRegion(kind, box.Grown(-inward), cw - 2 * inward, ch - 2 * inward);
  if (!outer || !core) return false;
  // outward + inward is one less than the width; Erode4 accounts for the remaining pixel. At width
  // 1 outer and core are the same shape, and the outline is exactly what Erode4 takes off.
  // Intersecting with outer keeps the inside a part of it.
  const BandedRegion inside =
      BandedRegion::Combine(Erode4(*core), *outer, BandedRegion::Op::And);
  // Inside and outline must not overlap: under a raster operation such as R2_NOT, a pixel painted
  // twice would return to its old colour.
  const BandedRegion outline = BandedRegion::Combine(*outer, inside, BandedRegion::Op::Diff);
  PaintArea(*canvas.dc, inside, canvas.BrushInk());
  PaintArea(*canvas.dc, outline, canvas.PenInk());
  return true;
}

BOOL ShapeCall(GdiCall& call, HDC dc, ShapeKind kind, const RECT& logical, int32_t cornerWidth,
               int32_t cornerHeight) {
  std::optional<Canvas> canvas = OpenCanvas(call, dc);
  // Shapes are not recorded into paths, so they are refused while one is open.
  if (!canvas || PathOpen(*canvas->dc)) return call.Answer(0);
  const RECT device = ToDevice(*canvas->dc, logical);
  if (!InRange(POINT{device.left, device.top}) || !InRange(POINT{device.right, device.bottom}))
    return call.Answer(0);
  return call.Answer(DrawShape(*canvas, kind, device, cornerWidth, cornerHeight) ? 1 : 0);
}

/// The region in device coordinates; none when moving it leaves int32.
std::optional<BandedRegion> DeviceRegion(const DcObj& dc, const RegionObj& region) {
  // The mapping only shifts, so the image of (0, 0) is the whole offset. With a window origin of
  // 10 and a viewport origin of 3, x moves by -7.
  const POINT origin = ToDevice(dc, 0, 0);
  // Offset changes the region in place; the copy keeps the caller's region object where it was.
  BandedRegion moved = region.region;
  if (!moved.Offset(origin.x, origin.y)) return std::nullopt;
  return moved;
}

/// Paints a region (logical coordinates) with an ink.
BOOL PaintRegionCall(GdiCall& call, HDC dc, HRGN region, std::optional<HBRUSH> brush,
                     bool invert) {
  std::optional<Canvas> canvas = OpenCanvas(call, dc);
  if (!canvas) return call.Answer(0);
  const RegionObj* source = Resolve<RegionObj>(call, region.value);
  if (!source) return call.Answer(0);
  // The ink starts as the selected brush's, is replaced by an explicit brush if one is given, and
  // invert overrides both.
  Ink ink = canvas->BrushInk();
  if (brush) {
    const BrushObj* object = Resolve<BrushObj>(call, brush->value);
    if (!object) return call.Answer(0);
    ink = InkOf(canvas->dc->state, object->fill, canvas->dc->state.rop2);
  }
  if (invert) ink = Ink{BrushFill{}, 0, 0, true, R2_NOT};
  const std::optional<BandedRegion> area = DeviceRegion(*canvas->dc, *source);
  if (!area) return call.Answer(0);
  PaintArea(*canvas->dc, *area, ink);
  return call.Answer(1);
}

/// The pixels of a logical rectangle, edges taken as given.
BandedRegion DeviceRect(const DcObj& dc, const RECT& logical) {
  // An empty or reversed rectangle covers no pixels; FillRect and InvertRect still succeed with
  // it.
  if (logical.left >= logical.right || logical.top >= logical.bottom) return BandedRegion();
  const POINT a = ToDevice(dc, logical.left, logical.top);
  const POINT b = ToDevice(dc, logical.right, logical.bottom);
  return BandedRegion::FromRect({a.x, a.y, b.x, b.y});
}

}  // namespace
}  // namespace gdi

using gdi::Canvas;
using gdi::DcObj;
using gdi::GdiCall;
using gdi::LogValue;

BOOL MoveToEx(HDC dc, int32_t x, int32_t y, POINT* previous) {
  GdiCall call("MoveToEx", {LogValue(dc), x, y});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  if (previous) *previous = context->state.position;
  // The position is kept in logical coordinates and converted when a line is drawn, so changing an
  // origin in between also shifts the line's start.
  context->state.position = {x, y};
  // Makes the next LineTo begin a new figure rather than extend the last one.
  if (context->path) context->path->newFigure = true;
  return call.Answer(1);
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
  GdiCall call("GetCurrentPositionEx", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !position) return call.Answer(0);
  *position = context->state.position;
  return call.Answer(1);
}

BOOL LineTo(HDC dc, int32_t x, int32_t y) {
  GdiCall call("LineTo", {LogValue(dc), x, y});
  std::optional<Canvas> canvas = gdi::OpenCanvas(call, dc);
  if (!canvas) return call.Answer(0);
  DcObj& context = *canvas->dc;
  const POINT from = gdi::ToDevice(context, context.state.position.x, context.state.position.y);
  const POINT to = gdi::ToDevice(context, x, y);
  // The start point has to be taken before this line, which advances the position for recorded and
  // drawn lines alike.
  context.state.position = {x, y};
  if (gdi::PathOpen(context)) {
    gdi::DcPath& path = *context.path;
    // Only a new figure stores its start point; later lines append just their end. A move to (0,0)
    // with lines to (5,0) and (5,5) yields one figure of three points.
    if (path.newFigure || path.figures.empty()) path.figures.push_back({from});
    path.newFigure = false;
    path.figures.back().push_back(to);
    return call.Answer(1);
  }
  // Recorded points skip this check; StrokePath makes it for them.
  if (!gdi::InRange(from) || !gdi::InRange(to)) return call.Answer(0);
  gdi::DrawFigures(*canvas, {{from, to}}, false);
  return call.Answer(1);
}

BOOL Polyline(HDC dc, const POINT* points, int32_t count) {
  GdiCall call("Polyline", {LogValue(dc), count});
  gdi::LogPoints(call, points, count);
  std::optional<Canvas> canvas = gdi::OpenCanvas(call, dc);
  if (!canvas || !points || count < 2) return call.Answer(0);
  std::vector<POINT> device = gdi::DevicePoints(*canvas->dc, points, count);
  if (gdi::PathOpen(*canvas->dc)) {
    canvas->dc->path->figures.push_back(std::move(device));
    // The polyline is a figure of its own. A following LineTo starts from the current position,
    // which Polyline neither reads nor changes.
    canvas->dc->path->newFigure = true;
    return call.Answer(1);
  }
  if (!gdi::InRange(device)) return call.Answer(0);
  gdi::DrawFigures(*canvas, {device}, false);
  return call.Answer(1);
}

BOOL Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("Rectangle", {LogValue(dc), left, top, right, bottom});
  return gdi::ShapeCall(call, dc, gdi::ShapeKind::Rect, {left, top, right, bottom}, 0, 0);
}

BOOL Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiCall call("Ellipse", {LogValue(dc), left, top, right, bottom});
  return gdi::ShapeCall(call, dc, gdi::ShapeKind::Ellipse, {left, top, right, bottom}, 0, 0);
}

BOOL RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
               int32_t cornerWidth, int32_t cornerHeight) {
  GdiCall call("RoundRect", {LogValue(dc), left, top, right, bottom, cornerWidth, cornerHeight});
  return gdi::ShapeCall(call, dc, gdi::ShapeKind::RoundRect, {left, top, right, bottom},
                        cornerWidth, cornerHeight);
}

BOOL Polygon(HDC dc, const POINT* points, int32_t count) {
  GdiCall call("Polygon", {LogValue(dc), count});
  gdi::LogPoints(call, points, count);
  std::optional<Canvas> canvas = gdi::OpenCanvas(call, dc);
  // Two points are accepted although they enclose nothing; they still give an outline.
  if (!canvas || !points || count < 2 || gdi::PathOpen(*canvas->dc)) return call.Answer(0);
  const std::vector<POINT> device = gdi::DevicePoints(*canvas->dc, points, count);
  if (!gdi::InRange(device)) return call.Answer(0);
  const FillRule rule =
      canvas->dc->state.polyFillMode == WINDING ? FillRule::Winding : FillRule::Alternate;
  BandedRegion inside;
  if (count >= 3)
    inside = PolygonRegion(device.data(), count, rule, &canvas->window).value_or(BandedRegion());
  if (canvas->Outlines()) {
    const BandedRegion outline = gdi::PenPixels(*canvas, {device}, true);
    // The outline is cut out of the fill so that the two paint separate pixels, as in DrawShape.
    inside = BandedRegion::Combine(inside, outline, BandedRegion::Op::Diff);
    gdi::PaintArea(*canvas->dc, inside, canvas->BrushInk());
    gdi::PaintArea(*canvas->dc, outline, canvas->PenInk());
    return call.Answer(1);
  }
  // With no outline the whole inside is filled; there is no shrinking by a column and row as
  // DrawShape does.
  gdi::PaintArea(*canvas->dc, inside, canvas->BrushInk());
  return call.Answer(1);
}

int32_t SetPolyFillMode(HDC dc, int32_t mode) {
  GdiCall call("SetPolyFillMode", {LogValue(dc), mode});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || (mode != ALTERNATE && mode != WINDING)) return call.Answer(0);
  // Answers the mode being replaced; 0 is neither ALTERNATE nor WINDING and so marks failure.
  return call.Answer(std::exchange(context->state.polyFillMode, mode));
}

int32_t GetPolyFillMode(HDC dc) {
  GdiCall call("GetPolyFillMode", {LogValue(dc)});
  const DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  return call.Answer(context ? context->state.polyFillMode : 0);
}

BOOL BeginPath(HDC dc) {
  GdiCall call("BeginPath", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Discards any earlier path, whether still open or already closed.
  context->path = gdi::DcPath();
  return call.Answer(1);
}

BOOL EndPath(HDC dc) {
  GdiCall call("EndPath", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context || !gdi::PathOpen(*context)) return call.Answer(0);
  // The figures stay in the device context until StrokePath, AbortPath or another BeginPath
  // removes them.
  context->path->closed = true;
  return call.Answer(1);
}

BOOL AbortPath(HDC dc) {
  GdiCall call("AbortPath", {LogValue(dc)});
  DcObj* context = gdi::Resolve<DcObj>(call, dc.value);
  if (!context) return call.Answer(0);
  // Drops an open or a closed path, and succeeds when there is none.
  context->path.reset();
  return call.Answer(1);
}

BOOL StrokePath(HDC dc) {
  GdiCall call("StrokePath", {LogValue(dc)});
  std::optional<Canvas> canvas = gdi::OpenCanvas(call, dc);
  if (!canvas || !canvas->dc->path || !canvas->dc->path->closed) return call.Answer(0);
  // The figures are moved out before the reset destroys their owner. The path is used up from here
  // on, even if the range check below fails.
  const std::vector<std::vector<POINT>> figures = std::move(canvas->dc->path->figures);
  canvas->dc->path.reset();
  // Every figure is checked before the first is drawn, so a failure leaves no partial stroke.
  for (const std::vector<POINT>& figure : figures)
    if (!gdi::InRange(figure)) return call.Answer(0);
  // The figures are in device coordinates from when they were recorded, but use the pen selected
  // now. They are stroked open, with no edge back to the start.
  gdi::DrawFigures(*canvas, figures, false);
  return call.Answer(1);
}

BOOL LineDDA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, LINEDDAPROC proc, LPARAM data) {
  const POINT from{x1, y1};
  const POINT to{x2, y2};
  {
    // The inner block ends this object's lifetime before the first callback.
    GdiCall call("LineDDA", {x1, y1, x2, y2});
    if (!proc || !gdi::InRange(from) || !gdi::InRange(to)) return call.Answer(0);
    call.Answer(1);
  }
  // The callback runs outside the call's lock: it usually calls GDI itself.
  const int64_t length = gdi::WalkLength(from, to);
  for (int64_t step = 0; step < length; ++step) {
    const POINT p = gdi::WalkPoint(from, to, step);
    proc(p.x, p.y, data);
  }
  return 1;
}

int32_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  GdiCall call("FillRect", {LogValue(dc), LogValue(brush), rect ? rect->left : 0,
                            rect ? rect->top : 0, rect ? rect->right : 0,
                            rect ? rect->bottom : 0});
  DcObj* context = gdi::ResolveCanvas(call, dc.value);
  // The brush is resolved only once the device context is, so a non-null object below also proves
  // the context.
  const gdi::BrushObj* object = context ? gdi::Resolve<gdi::BrushObj>(call, brush.value) : nullptr;
  if (!object || !rect) return call.Answer(0);
  // Reports the brush passed in, since the selected one plays no part.
  call.Selection(context->state.pen.value, brush.value);
  // R2_COPYPEN applies whatever raster operation the device context has set, unlike FillRgn, which
  // follows rop2.
  gdi::PaintArea(*context, gdi::DeviceRect(*context, *rect),
                 gdi::InkOf(context->state, object->fill, R2_COPYPEN));
  return call.Answer(1);
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  GdiCall call("InvertRect", {LogValue(dc), rect ? rect->left : 0, rect ? rect->top : 0,
                              rect ? rect->right : 0, rect ? rect->bottom : 0});
  DcObj* context = gdi::ResolveCanvas(call, dc.value);
  if (!context || !rect) return call.Answer(0);
  // R2_NOT inverts what is already there, so a second identical call restores the pixels.
  gdi::PaintArea(*context, gdi::DeviceRect(*context, *rect),
                 gdi::Ink{gdi::BrushFill{}, 0, 0, true, R2_NOT});
  return call.Answer(1);
}

BOOL PaintRgn(HDC dc, HRGN region) {
  GdiCall call("PaintRgn", {LogValue(dc), LogValue(region)});
  // With no brush given, PaintRegionCall uses the selected one.
  return gdi::PaintRegionCall(call, dc, region, std::nullopt, false);
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  GdiCall call("FillRgn", {LogValue(dc), LogValue(region), LogValue(brush)});
  return gdi::PaintRegionCall(call, dc, region, brush, false);
}

BOOL InvertRgn(HDC dc, HRGN region) {
  GdiCall call("InvertRgn", {LogValue(dc), LogValue(region)});
  return gdi::PaintRegionCall(call, dc, region, std::nullopt, true);
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int32_t width, int32_t height) {
  GdiCall call("FrameRgn", {LogValue(dc), LogValue(region), LogValue(brush), width, height});
  std::optional<Canvas> canvas = gdi::OpenCanvas(call, dc);
  if (!canvas) return call.Answer(0);
  const gdi::RegionObj* source = gdi::Resolve<gdi::RegionObj>(call, region.value);
  const gdi::BrushObj* object = source ? gdi::Resolve<gdi::BrushObj>(call, brush.value) : nullptr;
  // A non-null brush implies a resolved region, as the brush is looked up only after it. A frame
  // needs at least one pixel in both directions.
  if (!object || width < 1 || height < 1) return call.Answer(0);
  const std::optional<BandedRegion> area = gdi::DeviceRegion(*canvas->dc, *source);
  if (!area) return call.Answer(0);
  const gdi::DcState& state = canvas->dc->state;
  // The frame is cut from the region after it is moved; as the mapping only shifts, width and
  // height are the same in logical and device units.
  gdi::PaintArea(*canvas->dc, gdi::FrameOf(*area, width, height),
                 gdi::InkOf(state, object->fill, state.rop2));
  return call.Answer(1);
}

}  // namespace w32
