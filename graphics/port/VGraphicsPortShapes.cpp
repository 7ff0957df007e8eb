// Ovals, rounded rectangles, polygons, regions and joined lines in the four
// manners of drawing.

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/geometry/VShape.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VGraphicsPortPrivate.h"
#include "graphics/shapes/VLineShape.h"
#include "graphics/shapes/VPolygonShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "graphics/shapes/VRoundRectShape.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Regions.h"

using port_private::Truncate;
using port_private::Wrap;

namespace {

constexpr int16_t kFrameRegionMode = 2;  // not-xor: framing twice restores the pixels

}  // namespace

// ---------------------------------------------------------------------------
// Ovals and rounded rectangles

void VGraphicsPort::DrawOvalIn(Manner manner, const DeviceRect& r) {
  // SelectFor and DeselectFor must be called with the same manner on either side of the GDI call,
  // so that the context gets back the pen and brush it held before the oval was drawn.
  SelectFor(manner);
  Check(w32::Ellipse(hdc_, r.left, r.top, r.right, r.bottom) != 0);
  DeselectFor(manner);
}

// The four oval methods differ in the manner alone. With origin (10, 20), an oval at 0, 0 of size
// 5 by 5 reaches Ellipse as 10, 20, 15, 25.
void VGraphicsPort::FrameOval(const VShape& shape) {
  DrawOvalIn(Manner::kFrame,
             DeviceEdges(shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight(), 0));
}

void VGraphicsPort::PaintOval(const VShape& shape) {
  DrawOvalIn(Manner::kPaint,
             DeviceEdges(shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight(), 0));
}

void VGraphicsPort::EraseOval(const VShape& shape) {
  DrawOvalIn(Manner::kErase,
             DeviceEdges(shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight(), 0));
}

void VGraphicsPort::FillFrameOval(const VShape& shape) {
  DrawOvalIn(Manner::kFillFrame,
             DeviceEdges(shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight(), 0));
}

// DeviceEdges maps the right edge itself rather than a scaled width. At 1.5, left 1 and width 3
// give edges 1.5, cut to 1, and 4 * 1.5 = 6, so the oval is 5 wide on the device.
void VGraphicsPort::FrameOvalLTWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawOvalIn(Manner::kFrame, DeviceEdges(left, top, width, height, 0));
}

void VGraphicsPort::PaintOvalLTWH(int32_t left, int32_t top, int32_t width, int32_t height) {
  DrawOvalIn(Manner::kPaint, DeviceEdges(left, top, width, height, 0));
}

void VGraphicsPort::DrawRoundRectIn(Manner manner, const VRoundRectShape& shape) {
  const DeviceRect r =
      DeviceEdges(shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight(), 0);
  // Corner sizes are lengths, so they take the factor but not the origin. Corners of 4 by 4 become
  // 6 by 6 at 1.5, and 3 becomes 4.5, cut to 4.
  int32_t cornerWidth = shape.GetCornerWidth();
  int32_t cornerHeight = shape.GetCornerHeight();
  if (HasFactor()) {
    cornerWidth = Truncate(cornerWidth * FactorX());
    cornerHeight = Truncate(cornerHeight * FactorY());
  }
  SelectFor(manner);
  Check(w32::RoundRect(hdc_, r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight) != 0);
  DeselectFor(manner);
}

void VGraphicsPort::FrameRoundRect(const VRoundRectShape& shape) {
  DrawRoundRectIn(Manner::kFrame, shape);
}

void VGraphicsPort::PaintRoundRect(const VRoundRectShape& shape) {
  DrawRoundRectIn(Manner::kPaint, shape);
}

void VGraphicsPort::EraseRoundRect(const VRoundRectShape& shape) {
  DrawRoundRectIn(Manner::kErase, shape);
}

void VGraphicsPort::FillFrameRoundRect(const VRoundRectShape& shape) {
  DrawRoundRectIn(Manner::kFillFrame, shape);
}

// ---------------------------------------------------------------------------
// Polygons

void VGraphicsPort::DrawPolygonIn(Manner manner, const VPolygonShape& polygon) {
  // An empty result means there is nothing to draw. Returning before SelectFor leaves the context
  // untouched, and no GDI call is made at all.
  const std::vector<w32::POINT> points = PolygonOnDevice(polygon);
  if (points.empty()) return;
  SelectFor(manner);
  Check(w32::Polygon(hdc_, points.data(), static_cast<int32_t>(points.size())) != 0);
  DeselectFor(manner);
}

void VGraphicsPort::FramePolygon(const VPolygonShape& polygon) {
  DrawPolygonIn(Manner::kFrame, polygon);
}

void VGraphicsPort::PaintPolygon(const VPolygonShape& polygon) {
  DrawPolygonIn(Manner::kPaint, polygon);
}

void VGraphicsPort::ErasePolygon(const VPolygonShape& polygon) {
  DrawPolygonIn(Manner::kErase, polygon);
}

void VGraphicsPort::FillFramePolygon(const VPolygonShape& polygon) {
  DrawPolygonIn(Manner::kFillFrame, polygon);
}

// ---------------------------------------------------------------------------
// Regions

void VGraphicsPort::PaintRegion(VRegionShape& region) {
  SelectPaintBrush(true);
  const int32_t left = region.GetLeft();
  const int32_t top = region.GetTop();
  if (!HasFactor()) {
    // The caller's own region is moved to its device place for the call, which is why the
    // parameter is not const. The saved left and top are then set again, so no reverse arithmetic
    // is needed even when the sum has wrapped.
    region.SetOrigin(Wrap(int64_t{left} + originX_), Wrap(int64_t{top} + originY_));
    Check(w32::PaintRgn(hdc_, region.GetHandle(false)) != 0);
    region.SetOrigin(left, top);
  } else {
    // The scaled branch works on a copy, so the caller's region needs no restoring here.
    VRegionShape copy(region);
    copy.SetSize(Truncate(region.GetWidth() * FactorX()), Truncate(region.GetHeight() * FactorY()));
    // The position is scaled first and the origin, already in device units, is added before the
    // cut. Origin 6 and left 2 at factor 2 give 10. A sum beyond 32 bits stops at the limit here,
    // whereas the unscaled branch wraps.
    copy.SetOrigin(Truncate(originX_ + left * FactorX()), Truncate(originY_ + top * FactorY()));
    Check(w32::PaintRgn(hdc_, copy.GetHandle(false)) != 0);
  }
  DeselectPaintBrush(true);
}

void VGraphicsPort::EraseRegion(VRegionShape& region) {
  SelectBackBrush();
  const int32_t left = region.GetLeft();
  const int32_t top = region.GetTop();
  // Unlike PaintRegion there is no scaled branch: the region moves by the origin whatever the
  // factor is. Origin 6 and left 2 give 8 even at factor 2.
  region.SetOrigin(Wrap(int64_t{left} + originX_), Wrap(int64_t{top} + originY_));
  Check(w32::PaintRgn(hdc_, region.GetHandle(false)) != 0);
  region.SetOrigin(left, top);
  DeselectBackBrush();
}

void VGraphicsPort::FrameRegion(VRegionShape& region) {
  // The previous mode is kept and set again last. Without that, later drawing would go on
  // combining with the pixels below it.
  const int16_t mode = SetTransferMode(kFrameRegionMode);
  SelectLinePen(false);
  // With a factor in force nothing is framed, yet the pen and mode are still selected and put
  // back.
  if (!HasFactor()) FrameRegionUnscaled(region);
  DeselectLinePen(false);
  SetTransferMode(mode);
}

void VGraphicsPort::FrameRegionUnscaled(VRegionShape& region) {
  // The pattern is copied into two words so that its eight bytes can be compared with two integer
  // tests, whatever the alignment of the source.
  uint32_t halves[2];
  std::memcpy(halves, linePattern_, sizeof halves);
  const bool stale = !frameBrush_ || halves[0] != frameBrushPattern_[0] ||
                     halves[1] != frameBrushPattern_[1] || lineColor_ != frameBrushColor_;
  // The frame brush is kept between calls and rebuilt when the pattern or the line colour differs
  // from what it was made with. A null brush counts as stale too, so a failed creation is tried
  // again next time.
  if (stale) {
    // The old brush is deleted before its handle is overwritten, otherwise the GDI object would
    // leak.
    if (frameBrush_) Check(w32::DeleteObject(frameBrush_) != 0);
    frameBrush_ = MakePatternBrush(linePattern_, lineColor_);
    std::memcpy(frameBrushPattern_, halves, sizeof halves);
    frameBrushColor_ = lineColor_;
  }
  PrepareDC(kPreparedLines);
  const int32_t left = region.GetLeft();
  const int32_t top = region.GetTop();
  region.SetOrigin(Wrap(int64_t{left} + originX_), Wrap(int64_t{top} + originY_));
  // The line width serves as both the width and the height of the border strokes, which FrameRgn
  // draws inside the region.
  Check(w32::FrameRgn(hdc_, region.GetHandle(false), frameBrush_, lineWidth_, lineWidth_) != 0);
  region.SetOrigin(left, top);
}

// ---------------------------------------------------------------------------
// Joined lines and the pen

void VGraphicsPort::DrawLineShape(const VLineShape& line) {
  // The line shape's own reading: from its left end to the right end, which
  // lies above when the line rises.
  const int64_t right = int64_t{line.GetLeft()} + line.GetWidth();
  // For a rising line GetTop is the height of the left end, not of the upper one. Left 0, top 20,
  // width 10 and height 15 run from (0, 20) to (10, 5).
  const int64_t rightY = line.IsRising() ? int64_t{line.GetTop()} - line.GetHeight()
                                         : int64_t{line.GetTop()} + line.GetHeight();
  DrawLine(line.GetLeft(), line.GetTop(), Wrap(right), Wrap(rightY));
}

// Takes a start point and two successive offsets. Each offset is mapped by itself and added to the
// device point before it, so the second line starts exactly where the first ends.
void VGraphicsPort::DrawLine2(int32_t x, int32_t y, int32_t dx1, int32_t dy1, int32_t dx2,
                              int32_t dy2) {
  SelectLinePen(false);
  const int32_t x1 = LineDeviceX(x);
  const int32_t y1 = LineDeviceY(y);
  const int32_t x2 = Wrap(int64_t{x1} + DeviceDeltaX(dx1));
  const int32_t y2 = Wrap(int64_t{y1} + DeviceDeltaY(dy1));
  StrokeLine(x1, y1, x2, y2);
  StrokeLine(x2, y2, Wrap(int64_t{x2} + DeviceDeltaX(dx2)), Wrap(int64_t{y2} + DeviceDeltaY(dy2)));
  DeselectLinePen(false);
}

void VGraphicsPort::DrawPolyline3(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                                  int32_t y3) {
  SelectLinePen(false);
  // Here the points are absolute and mapped separately. The middle one is mapped twice from the
  // same input, so both lines meet in one device point.
  StrokeLine(LineDeviceX(x1), LineDeviceY(y1), LineDeviceX(x2), LineDeviceY(y2));
  StrokeLine(LineDeviceX(x2), LineDeviceY(y2), LineDeviceX(x3), LineDeviceY(y3));
  DeselectLinePen(false);
}

void VGraphicsPort::AdvancePenX(float dx) {
  if (HasFactor()) {
    // The fraction is dropped and the remainder left alone: 3 at 1.5 is 4.5 and moves the pen by
    // 4. Narrowing to float first lets a product a hair below a whole number, such as 3.99999999,
    // count as 4.
    penX_ += Truncate(static_cast<float>(dx * FactorX()));
    return;
  }
  // The pen stops at whole positions and the rounding error is carried over. Three steps of 0.4
  // give 0 with 0.4 left, then 1 with -0.2 left, then 1 with 0.2 left, so errors don't pile up
  // along a line of text.
  const double advanced = dx + penX_ + widthRemainder_;
  penX_ = Truncate(advanced + 0.5);
  widthRemainder_ = static_cast<float>(advanced) - static_cast<float>(penX_);
}
