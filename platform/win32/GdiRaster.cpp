/*
 * Works out which device pixels a pen, brush or frame covers and mixes colours into them. Outlines
 * pass through a RowCollector, which clips spans to a window, groups them by row and hands them
 * over as a BandedRegion. AddWalk steps a line pixel by pixel, while StrokeFigure builds a wide
 * one from segment quads, join wedges and end caps. Frames come from region arithmetic: shifted
 * copies are intersected to shrink the shape, and the rest is the frame. PaintArea is where pixels
 * change, after cutting the area down to the visible region.
 */
#include "platform/win32/GdiRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace w32::gdi {
namespace {

constexpr int32_t kHatchCell = 8;
// Keeps pixel centres that sit exactly on an edge from flipping side by
// rounding noise.
constexpr double kEdgeSlack = 1e-9;
/// GDI's default mitre limit, in half pen widths.
constexpr double kMitreLimit = 10.0;

// The % operator keeps the sign of the dividend: -3 % 8 is -3, which becomes 5 here. Patterns and
// hatches so repeat without a seam across coordinate 0.
int32_t FloorMod(int32_t value, int32_t modulus) {
  const int32_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

std::optional<COLORREF> PatternAt(const Ink& ink, int32_t x, int32_t y) {
  const Surface& pattern = *ink.fill.pattern;
  const int32_t px = FloorMod(x, pattern.width);
  const int32_t py = FloorMod(y, pattern.height);
  if (pattern.bitsPerPixel != 1) return pattern.Get(px, py);
  // A one-bit pattern takes its colours from the ink instead of its own colour table: index 0
  // gives the text colour, index 1 the background colour.
  return pattern.IndexAt(px, py) == 0 ? ink.textColor : ink.backColor;
}

int64_t Magnitude(int64_t value) { return value < 0 ? -value : value; }
int64_t Sign(int64_t value) { return value < 0 ? -1 : 1; }

/// round(step * minor / major) with an exact half going toward 0.
int64_t MinorOffset(int64_t step, int64_t minor, int64_t major) {
  // With minor 1 and major 2, step 1 is exactly 0.5 and gives 3 / 4 = 0, while step 3 is 1.5 and
  // gives 7 / 4 = 1.
  return (2 * step * minor + major - 1) / (2 * major);
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) { return std::clamp(value, low, high); }

// First whole coordinate at or past an edge. Used for both ends of a span it makes them half-open:
// edges at 3 and 7 cover pixels 3 to 6, so shapes sharing an edge do not overlap there.
double CeilEdge(double value) { return std::ceil(value - kEdgeSlack); }

using Vec = RowCollector::Vec;

Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec Scale(Vec a, double f) { return {a.x * f, a.y * f}; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Length(Vec a) { return std::hypot(a.x, a.y); }
// Divides by the length, so the vector must not be zero; StrokeFigure drops repeated points before
// it takes directions.
Vec Unit(Vec a) { return Scale(a, 1.0 / Length(a)); }
Vec Normal(Vec unit) { return {-unit.y, unit.x}; }
Vec ToVec(POINT p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Adds the segment as a rectangle reaching `half` to either side. From (0, 0) to (10, 0) with half
// 2 the corners lie at y -2 and 2, covering rows -2 to 1 and columns 0 to 9. A square cap
// lengthens both ends by `half` first.
void AddSegment(RowCollector& rows, Vec a, Vec b, double half, UINT cap) {
  const Vec d = Unit(Sub(b, a));
  if (cap == PS_ENDCAP_SQUARE) {
    a = Sub(a, Scale(d, half));
    b = Add(b, Scale(d, half));
  }
  const Vec n = Scale(Normal(d), half);
  rows.AddConvex({Add(a, n), Add(b, n), Sub(b, n), Sub(a, n)});
}

void AddCap(RowCollector& rows, Vec at, double half, UINT cap) {
  // Square ends were already lengthened in AddSegment, and flat ones need nothing more.
  if (cap == PS_ENDCAP_ROUND) rows.AddDisc(at, half);
}

/// The wedge that fills the outer side of the corner at `at`, from the
/// segment coming in along d1 to the one going out along d2.
void AddJoin(RowCollector& rows, Vec at, Vec d1, Vec d2, double half, UINT join) {
  if (join == PS_JOIN_ROUND) {
    rows.AddDisc(at, half);
    return;
  }
  const double turn = Cross(d1, d2);
  if (std::fabs(turn) < kEdgeSlack) return;  // straight on, or straight back
  // Normal() points to the inner side of the corner when the turn is positive. Going along (1, 0)
  // and then (0, 1), the normal of d1 is (0, 1), towards the second segment, so the sign is
  // flipped to reach the outer side.
  const double side = turn > 0 ? -1.0 : 1.0;
  const Vec p1 = Add(at, Scale(Normal(d1), side * half));
  const Vec p2 = Add(at, Scale(Normal(d2), side * half));
  if (join == PS_JOIN_MITER) {
    // The outer edges p1 + s d1 and p2 - t d2 meet at the mitre's tip.
    const double s = Cross(Sub(p2, p1), d2) / Cross(d1, d2);
    const Vec tip = Add(p1, Scale(d1, s));
    if (Length(Sub(tip, at)) <= kMitreLimit * half) {
      rows.AddConvex({at, p1, tip, p2});
      return;
    }
  }
  // The bevel, which also serves as fallback for a mitre whose tip lies beyond the limit.
  rows.AddConvex({at, p1, p2});
}

std::vector<POINT> WithoutRepeats(const std::vector<POINT>& points, bool closed) {
  std::vector<POINT> out;
  for (const POINT& p : points)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  // One pop is enough: neighbours already differ, so the new last point cannot equal the first.
  if (closed && out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

/// The intersection of the region shifted by 0, 1, ..., count steps of
/// (dx, dy), built from doubling blocks so a wide frame costs few passes.
BandedRegion SweepAnd(const BandedRegion& region, int64_t count, int32_t dx, int32_t dy) {
  const RECT box = region.Box();
  const int64_t extent = dx != 0 ? int64_t{box.right} - box.left : int64_t{box.bottom} - box.top;
  // A shape 10 wide no longer overlaps itself once shifted by 10.
  if (count >= extent) return {};  // no run that long fits
  std::optional<BandedRegion> result;
  BandedRegion block = region;  // shifts 0 .. blockLength - 1
  int64_t blockLength = 1;
  int64_t offset = 0;
  // Reads count + 1 in binary. For count 4 that is 5, or 101: the first pass takes shift 0, the
  // second only doubles the block, and the third takes the block of shifts 0 to 3 moved on by 1,
  // giving shifts 0 to 4.
  for (int64_t remaining = count + 1; remaining > 0; remaining >>= 1) {
    // Keeps the casts to 32 bits below from truncating.
    if (offset > INT32_MAX || blockLength > INT32_MAX) return {};
    if (remaining & 1) {
      BandedRegion moved = block;
      if (!moved.Offset(static_cast<int32_t>(offset * dx), static_cast<int32_t>(offset * dy)))
        return {};
      result = result ? BandedRegion::Combine(*result, moved, BandedRegion::Op::And) : moved;
      offset += blockLength;
    }
    if (remaining > 1) {
      BandedRegion moved = block;
      if (!moved.Offset(static_cast<int32_t>(blockLength * dx),
                        static_cast<int32_t>(blockLength * dy)))
        return {};
      block = BandedRegion::Combine(block, moved, BandedRegion::Op::And);
      blockLength *= 2;
    }
  }
  return result ? *result : BandedRegion();
}

/// Pixels whose whole run of 2 * reach + 1 along (dx, dy), centred on them,
/// lies in the region.
BandedRegion ErodeAlong(const BandedRegion& region, int32_t reach, int32_t dx, int32_t dy) {
  BandedRegion swept = SweepAnd(region, int64_t{reach} * 2, dx, dy);
  // The sweep marks the far end of each run, so the result moves back by `reach` to the centre. A
  // run 0 to 9 with reach 2 sweeps to 4 to 9 and ends up as 2 to 7.
  if (!swept.Offset(-reach * dx, -reach * dy)) return {};
  return swept;
}

}  // namespace

COLORREF Mix(int32_t rop2, COLORREF pen, COLORREF pixel) {
  // The mix code less one is a four-bit truth table, one bit for each pairing of pen and pixel
  // bit. R2_COPYPEN is 13, so 12 or 1100 selects both terms containing p, which is the pen itself;
  // R2_XORPEN is 7, so 6 or 0110 selects the terms where the two differ.
  const uint32_t code = static_cast<uint32_t>(rop2 - 1) & 0xF;
  const COLORREF p = pen & kColorBits;
  const COLORREF d = pixel & kColorBits;
  COLORREF result = 0;
  if (code & 1) result |= ~p & ~d;
  if (code & 2) result |= ~p & d;
  if (code & 4) result |= p & ~d;
  if (code & 8) result |= p & d;
  return result & kColorBits;
}

Ink InkOf(const DcState& state, const BrushFill& fill, int32_t rop2) {
  return Ink{fill, state.textColor, state.backColor, state.backMode == OPAQUE, rop2};
}

// Expects coordinates already reduced to one cell, 0 to 7; InkAt does this with FloorMod.
bool HatchBit(int32_t style, int32_t x, int32_t y) {
  switch (style) {
    case HS_HORIZONTAL:
      return y == 0;
    case HS_VERTICAL:
      return x == 0;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == kHatchCell - 1;
    case HS_CROSS:
      return x == 0 || y == 0;
    case HS_DIAGCROSS:
      return x == y || x + y == kHatchCell - 1;
    default:
      return false;
  }
}

// No value means the pixel stays as it is, as between the lines of a hatch on a transparent
// background. Coordinates are the device's, so hatches and patterns line up from one area to the
// next.
std::optional<COLORREF> InkAt(const Ink& ink, int32_t x, int32_t y) {
  switch (ink.fill.style) {
    case BS_SOLID:
      return ink.fill.color;
    case BS_HATCHED:
      if (HatchBit(ink.fill.hatch, FloorMod(x, kHatchCell), FloorMod(y, kHatchCell)))
        return ink.fill.color;
      if (ink.opaque) return ink.backColor;
      return std::nullopt;
    case BS_PATTERN:
      if (!ink.fill.pattern) return std::nullopt;
      return PatternAt(ink, x, y);
    default:
      return std::nullopt;
  }
}

void PaintArea(DcObj& dc, const BandedRegion& area, const Ink& ink) {
  if (ink.fill.style == BS_NULL || ink.rop2 == R2_NOP) return;
  Surface* surface = SurfaceOf(dc);
  if (!surface) return;
  const BandedRegion visible =
      BandedRegion::Combine(area, VisibleRegion(dc), BandedRegion::Op::And);
  for (const RECT& r : visible.Rects()) {
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const std::optional<COLORREF> color = InkAt(ink, x, y);
        if (!color) continue;
        // The mix needs the old pixel, so it is read before Set replaces it.
        surface->Set(x, y, Mix(ink.rop2, *color, surface->Get(x, y)));
      }
    }
  }
}

// Steps from a to b along the longer axis: 4 from (0, 0) to (4, 2). Widened to 64 bits because the
// difference of two 32-bit coordinates may not fit in 32.
int64_t WalkLength(POINT a, POINT b) {
  return std::max(Magnitude(int64_t{b.x} - a.x), Magnitude(int64_t{b.y} - a.y));
}

// From (0, 0) to (4, 2), steps 0 to 4 give (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2). Offsets are
// computed as magnitudes and signed afterwards, so halves round towards `a` in every direction.
POINT WalkPoint(POINT a, POINT b, int64_t step) {
  const int64_t dx = int64_t{b.x} - a.x;
  const int64_t dy = int64_t{b.y} - a.y;
  const int64_t adx = Magnitude(dx);
  const int64_t ady = Magnitude(dy);
  // Coinciding points would otherwise divide by zero in MinorOffset.
  if (adx == 0 && ady == 0) return a;
  int64_t x = 0;
  int64_t y = 0;
  if (adx >= ady) {
    x = step;
    y = MinorOffset(step, ady, adx);
  } else {
    y = step;
    x = MinorOffset(step, adx, ady);
  }
  return {static_cast<int32_t>(a.x + Sign(dx) * x), static_cast<int32_t>(a.y + Sign(dy) * y)};
}

// Spans are half-open. One wholly beside the window clamps to nothing: 50 to 60 in a window ending
// at 40 becomes 40 to 40 and is dropped.
void RowCollector::AddSpan(int64_t y, int64_t left, int64_t right) {
  if (y < window_.top || y >= window_.bottom) return;
  left = Clamp(left, window_.left, window_.right);
  right = Clamp(right, window_.left, window_.right);
  if (left >= right) return;
  rows_[static_cast<int32_t>(y)].push_back(
      {static_cast<int32_t>(left), static_cast<int32_t>(right)});
}

void RowCollector::AddWalk(POINT a, POINT b) {
  const int64_t length = WalkLength(a, b);
  if (length == 0) return;
  // Only the steps whose major coordinate falls in the window can land in
  // it, so a line far longer than the window costs no more than the window.
  const bool xMajor = Magnitude(int64_t{b.x} - a.x) >= Magnitude(int64_t{b.y} - a.y);
  const int64_t start = xMajor ? a.x : a.y;
  const int64_t direction = Sign(xMajor ? int64_t{b.x} - a.x : int64_t{b.y} - a.y);
  const int64_t low = xMajor ? window_.left : window_.top;
  const int64_t high = (xMajor ? window_.right : window_.bottom) - 1;
  // Turns window edges into step numbers. With columns 0 to 39, a line going right from -100 needs
  // steps 100 to 139, and one going left from 100 needs steps 61 to 100.
  int64_t first = direction > 0 ? low - start : start - high;
  int64_t last = direction > 0 ? high - start : start - low;
  first = std::max<int64_t>(first, 0);
  // Stops one step short, so the end point `b` is not drawn.
  last = std::min<int64_t>(last, length - 1);
  for (int64_t step = first; step <= last; ++step) {
    const POINT p = WalkPoint(a, b, step);
    AddSpan(p.y, p.x, int64_t{p.x} + 1);
  }
}

// Being convex, the polygon meets a row in a single span, from the leftmost to the rightmost
// crossing. The order of the corners, clockwise or not, makes no difference.
void RowCollector::AddConvex(const std::vector<Vec>& polygon) {
  if (polygon.size() < 3) return;
  double top = polygon[0].y;
  double bottom = polygon[0].y;
  for (const Vec& v : polygon) {
    top = std::min(top, v.y);
    bottom = std::max(bottom, v.y);
  }
  const double firstRow = std::max(CeilEdge(top), static_cast<double>(window_.top));
  const double endRow = std::min(CeilEdge(bottom), static_cast<double>(window_.bottom));
  for (double y = firstRow; y < endRow; ++y) {
    double left = std::numeric_limits<double>::infinity();
    // Starting the pair inside out lets a row that no edge crosses be recognised below by left >
    // right.
    double right = -left;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Vec p = polygon[i];
      const Vec q = polygon[(i + 1) % polygon.size()];
      // A horizontal edge would divide by zero, and its ends belong to the neighbouring edges
      // anyway.
      if (p.y == q.y) continue;
      const double lowY = std::min(p.y, q.y);
      const double highY = std::max(p.y, q.y);
      if (y < CeilEdge(lowY) || y >= CeilEdge(highY)) continue;
      const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (left > right) continue;
    AddSpan(static_cast<int64_t>(y), static_cast<int64_t>(CeilEdge(left)),
            static_cast<int64_t>(CeilEdge(right)));
  }
}

// Radius 2 around (10, 10) covers columns 9 to 11 in row 9 and 8 to 11 in row 10; row 8 only
// touches the circle and stays empty.
void RowCollector::AddDisc(Vec centre, double radius) {
  const double firstRow =
      std::max(CeilEdge(centre.y - radius), static_cast<double>(window_.top));
  const double endRow =
      std::min(CeilEdge(centre.y + radius), static_cast<double>(window_.bottom));
  for (double y = firstRow; y < endRow; ++y) {
    const double dy = y - centre.y;
    // The edge slack can admit a row a hair outside the circle, where the difference turns
    // negative; the max keeps it out of the square root.
    const double reach = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    AddSpan(static_cast<int64_t>(y), static_cast<int64_t>(CeilEdge(centre.x - reach)),
            static_cast<int64_t>(CeilEdge(centre.x + reach)));
  }
}

BandedRegion RowCollector::Region() const {
  BandedRegion region;
  for (const auto& [y, spans] : rows_) region.AddRow(y, spans);
  return region;
}

BandedRegion StrokeFigure(const std::vector<POINT>& input, bool closed, const PenObj& pen,
                          const RECT& window) {
  const std::vector<POINT> points = WithoutRepeats(input, closed);
  RowCollector rows(window);
  // A figure whose points all coincide yields an empty region, whatever its caps.
  if (points.size() < 2) return rows.Region();
  const double half = pen.width / 2.0;
  // A closed figure has no free ends; its joins fill the corners instead.
  const UINT cap = closed ? PS_ENDCAP_FLAT : pen.endCap;
  const size_t segments = closed ? points.size() : points.size() - 1;
  for (size_t i = 0; i < segments; ++i)
    AddSegment(rows, ToVec(points[i]), ToVec(points[(i + 1) % points.size()]), half, cap);
  // Corners only: an open figure of four points gets joins at points 1 and 2, a closed one at all
  // four, with neighbours wrapping round.
  for (size_t i = closed ? 0 : 1; i < (closed ? points.size() : points.size() - 1); ++i) {
    const Vec before = ToVec(points[(i + points.size() - 1) % points.size()]);
    const Vec at = ToVec(points[i]);
    const Vec after = ToVec(points[(i + 1) % points.size()]);
    AddJoin(rows, at, Unit(Sub(at, before)), Unit(Sub(after, at)), half, pen.join);
  }
  if (!closed) {
    AddCap(rows, ToVec(points.front()), half, cap);
    AddCap(rows, ToVec(points.back()), half, cap);
  }
  return rows.Region();
}

// Keeps the pixels whose left, right, upper and lower neighbours are in the region too, so a 10 by
// 10 square shrinks to 8 by 8.
BandedRegion Erode4(const BandedRegion& region) {
  BandedRegion out = region;
  const int32_t shifts[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& shift : shifts) {
    BandedRegion moved = region;
    if (!moved.Offset(shift[0], shift[1])) return {};
    out = BandedRegion::Combine(out, moved, BandedRegion::Op::And);
  }
  return out;
}

// A 10 by 10 square at the origin with width 2 and height 1 has the inner part of columns 2 to 7
// and rows 1 to 8, leaving 52 frame pixels. Where the shape is too thin to have an inner part, the
// frame is the whole region.
BandedRegion FrameOf(const BandedRegion& region, int32_t width, int32_t height) {
  if (width < 1 || height < 1) return {};
  const BandedRegion across = ErodeAlong(region, width, 1, 0);
  const BandedRegion down = ErodeAlong(region, height, 0, 1);
  const BandedRegion inner = BandedRegion::Combine(across, down, BandedRegion::Op::And);
  return BandedRegion::Combine(region, inner, BandedRegion::Op::Diff);
}

}  // namespace w32::gdi
