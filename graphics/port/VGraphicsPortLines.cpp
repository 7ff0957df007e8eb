// Lines, rectangles and inversion: the port's basic primitives.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Regions.h"

using port_private::Truncate;
using port_private::Wrap;

namespace {

// GDI leaves the right column and bottom row of a shape unfilled when no pen
// is selected, so paint and erase reach one pixel further.
constexpr int32_t kFillGrow = 1;
// Fewer points enclose no area, so PolygonOnDevice answers an empty list for them.
constexpr int32_t kMinPolygonPoints = 3;

}  // namespace

// ---------------------------------------------------------------------------
// Device coordinates of the primitives

VGraphicsPort::DeviceRect VGraphicsPort::DeviceEdges(int32_t left, int32_t top, int32_t width,
                                                     int32_t height, int32_t grow) const {
  // Sums are widened to 64 bits before Wrap brings them back to 32, so the additions themselves
  // cannot overflow. Without a factor, right and bottom build on the finished left and top.
  DeviceRect r;
  if (!HasFactor()) {
    r.left = Wrap(int64_t{left} + originX_);
    r.top = Wrap(int64_t{top} + originY_);
    r.right = Wrap(int64_t{r.left} + width + grow);
    r.bottom = Wrap(int64_t{r.top} + height + grow);
    return r;
  }
  // Each edge is scaled from its logical position and truncated once, instead of adding a
  // truncated width to a truncated left. At factor 1.5 with no origin, left 1 and width 3 give 1
  // and 4 * 1.5 = 6. The grow is added after scaling, so it stays one device pixel at any factor.
  r.left = Truncate(originX_ + left * FactorX());
  r.top = Truncate(originY_ + top * FactorY());
  r.right = Truncate(originX_ + (static_cast<double>(left) + width) * FactorX() + grow);
  r.bottom = Truncate(originY_ + (static_cast<double>(top) + height) * FactorY() + grow);
  return r;
}

// The scaled coordinate is truncated before the origin is added, whereas DeviceEdges truncates the
// sum of both.
int32_t VGraphicsPort::LineDeviceX(int32_t x) const {
  return Wrap(int64_t{DeviceDeltaX(x)} + originX_);
}

int32_t VGraphicsPort::LineDeviceY(int32_t y) const {
  return Wrap(int64_t{DeviceDeltaY(y)} + originY_);
}

// Leaves the origin out, so it serves distances as well as positions. At factor 1.5 a distance of
// 5 becomes 7.
int32_t VGraphicsPort::DeviceDeltaX(int32_t dx) const {
  return HasFactor() ? Truncate(dx * FactorX()) : dx;
}

int32_t VGraphicsPort::DeviceDeltaY(int32_t dy) const {
  return HasFactor() ? Truncate(dy * FactorY()) : dy;
}

// ---------------------------------------------------------------------------
// Selections of the four manners

void VGraphicsPort::SelectFor(Manner manner) {
  // Rectangle uses both the pen and the brush of the context. A frame therefore pushes a null
  // brush and paint a null pen, while filling and framing needs both real objects and pushes
  // nothing.
  switch (manner) {
    case Manner::kFrame:
      SelectLinePen(true);
      return;
    case Manner::kPaint:
      SelectPaintBrush(true);
      return;
    case Manner::kErase:
      SelectBackBrush();
      return;
    case Manner::kFillFrame:
      SelectPaintBrush(false);
      SelectLinePen(false);
      return;
  }
}

// Must get the manner that was given to SelectFor, because the number of pops depends on it: two
// for an erase, one for a frame or paint, none for a filled frame.
void VGraphicsPort::DeselectFor(Manner manner) {
  switch (manner) {
    case Manner::kFrame:
      DeselectLinePen(true);
      return;
    case Manner::kPaint:
      DeselectPaintBrush(true);
      return;
    case Manner::kErase:
      DeselectBackBrush();
      return;
    case Manner::kFillFrame:
      DeselectLinePen(false);
      DeselectPaintBrush(false);
      return;
  }
}

// ---------------------------------------------------------------------------
// Lines

void VGraphicsPort::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The pen comes first: making it also settles lineByPlotting_, which StrokeLine reads to choose
  // its route.
  SelectLinePen(false);
  StrokeLine(LineDeviceX(x1), LineDeviceY(y1), LineDeviceX(x2), LineDeviceY(y2));
}

// The end point is the device start plus the scaled delta, not the mapped sum. At zoom 1.5 without
// an origin, x 1 and dx 5 end at 1 + 7 = 8, where mapping 6 would give 9.
void VGraphicsPort::DrawLineBy(int32_t x, int32_t y, int32_t dx, int32_t dy) {
  SelectLinePen(false);
  const int32_t x1 = LineDeviceX(x);
  const int32_t y1 = LineDeviceY(y);
  StrokeLine(x1, y1, Wrap(int64_t{x1} + DeviceDeltaX(dx)), Wrap(int64_t{y1} + DeviceDeltaY(dy)));
}

// The count is of numbers, not pairs, and an odd one left over is ignored. Each stroke starts at
// the device point where the last one ended, so strokes join exactly but truncation adds up: at
// zoom 1.5 two steps of 1 end at 2, not 3.
void VGraphicsPort::DrawLinesFrom(int32_t x, int32_t y, const int32_t* deltas, size_t count) {
  SelectLinePen(false);
  int32_t fromX = LineDeviceX(x);
  int32_t fromY = LineDeviceY(y);
  for (size_t i = 0; i + 1 < count; i += 2) {
    const int32_t dx = deltas[i];
    const int32_t dy = deltas[i + 1];
    // A pair of zeros ends the list early. The first pair is exempt and still reaches StrokeLine.
    if (i > 0 && dx == 0 && dy == 0) return;
    const int32_t toX = Wrap(int64_t{fromX} + DeviceDeltaX(dx));
    const int32_t toY = Wrap(int64_t{fromY} + DeviceDeltaY(dy));
    StrokeLine(fromX, fromY, toX, toY);
    fromX = toX;
    fromY = toY;
  }
}

// ---------------------------------------------------------------------------
// Rectangles

void VGraphicsPort::DrawRectIn(Manner manner, const DeviceRect& r) {
  // What SelectFor pushes has to be popped before the next primitive, so the two calls bracket the
  // drawing with the same manner.
  SelectFor(manner);
  Check(w32::Rectangle(hdc_, r.left, r.top, r.right, r.bottom) != 0);
  DeselectFor(manner);
}

// With the null pen, a 10 by 10 rectangle at 0, 0 goes to GDI as 0, 0, 11, 11 and fills 100
// pixels.
void VGraphicsPort::PaintRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawRectIn(Manner::kPaint, DeviceEdges(left, top, width, height, kFillGrow));
}

void VGraphicsPort::PaintRectShape(const VRectShape& rect) {
  PaintRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

// No grow here: the pen draws the last column and row inside the box, so width 10 from 0 ends on
// column 9.
void VGraphicsPort::FrameRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawRectIn(Manner::kFrame, DeviceEdges(left, top, width, height, 0));
}

void VGraphicsPort::FrameRectShape(const VRectShape& rect) {
  FrameRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

void VGraphicsPort::FillFrameRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawRectIn(Manner::kFillFrame, DeviceEdges(left, top, width, height, 0));
}

void VGraphicsPort::FillFrameRectShape(const VRectShape& rect) {
  FillFrameRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

// Needs the same grow as paint, since the pen is null here too. The transfer mode has no effect,
// because the erase preparation sets plain copying.
void VGraphicsPort::EraseRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawRectIn(Manner::kErase, DeviceEdges(left, top, width, height, kFillGrow));
}

void VGraphicsPort::EraseRectShape(const VRectShape& rect) {
  EraseRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

// ---------------------------------------------------------------------------
// Inversion: the origin applies, zoom and scale do not.

void VGraphicsPort::InvertRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  // Win32 InvertRect leaves out the right and bottom edges itself, so the width is used as it is.
  // A second call with the same arguments restores the pixels.
  w32::RECT r;
  r.left = Wrap(int64_t{left} + originX_);
  r.top = Wrap(int64_t{top} + originY_);
  r.right = Wrap(int64_t{r.left} + width);
  r.bottom = Wrap(int64_t{r.top} + height);
  Check(w32::InvertRect(hdc_, &r) != 0);
}

void VGraphicsPort::InvertRectShape(const VRectShape& rect) {
  InvertRect(rect.GetLeft(), rect.GetTop(), rect.GetWidth(), rect.GetHeight());
}

// Moves the shape's own region, not a copy, so the shape is out of place until the last call moves
// it back. Nothing may leave the function between the two offsets.
void VGraphicsPort::DoInvertRegion(VRegionShape& region) {
  const w32::HRGN handle = region.GetHandle(false);
  Check(w32::OffsetRgn(handle, originX_, originY_) != w32::ERROR);
  Check(w32::InvertRgn(hdc_, handle) != 0);
  // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart.
  Check(w32::OffsetRgn(handle, Wrap(-int64_t{originX_}), Wrap(-int64_t{originY_})) != w32::ERROR);
}

void VGraphicsPort::InvertPolygon(const VPolygonShape& polygon) {
  const std::vector<w32::POINT> points = PolygonOnDevice(polygon);
  if (points.empty()) return;
  // This region belongs to the function and is deleted below. ALTERNATE fills by the even-odd
  // rule, so parts that the outline covers twice are not inverted.
  const w32::HRGN region =
      w32::CreatePolygonRgn(points.data(), static_cast<int32_t>(points.size()), w32::ALTERNATE);
  if (!Check(static_cast<bool>(region))) return;
  Check(w32::InvertRgn(hdc_, region) != 0);
  Check(w32::DeleteObject(region) != 0);
}

// Works on a new list, so the shape's own points stay as they are.
std::vector<w32::POINT> VGraphicsPort::PolygonOnDevice(const VPolygonShape& polygon) const {
  std::vector<w32::POINT> points;
  const int32_t count = polygon.GetCount();
  if (count < kMinPolygonPoints) return points;
  points.resize(static_cast<size_t>(count));
  // With a factor the points are scaled about the polygon's own corner,
  // and the origin is left out.
  const int32_t minX = polygon.GetLeft();
  const int32_t minY = polygon.GetTop();
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = 0;
    int32_t y = 0;
    polygon.GetPoint(i, &x, &y);
    w32::POINT& p = points[static_cast<size_t>(i)];
    if (!HasFactor()) {
      p.x = Wrap(int64_t{x} + originX_);
      p.y = Wrap(int64_t{y} + originY_);
      continue;
    }
    // With factor 2 and the corner at 10, a point at 20 lands on 10 + 10 * 2 = 30. The cast to
    // double comes before the subtraction, so far apart coordinates do not overflow.
    p.x = Truncate(minX + (static_cast<double>(x) - minX) * FactorX());
    p.y = Truncate(minY + (static_cast<double>(y) - minY) * FactorY());
  }
  return points;
}
