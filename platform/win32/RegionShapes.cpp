#include "platform/win32/RegionShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace w32 {
namespace {

RECT Ordered(const RECT& rect) {
  return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
          std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int64_t ISqrt(int64_t value) {
  int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(value)));
  while (root > 0 && root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

bool FitsCurve(const RECT& r) {
  return int64_t{r.right} - r.left <= kMaxCurveExtent &&
         int64_t{r.bottom} - r.top <= kMaxCurveExtent;
}

}  // namespace

// In doubled coordinates the pixel centre is (X, Y) = (2x + 1 - (l + r),
// 2y + 1 - (t + b)) and the ellipse's half-axes are w and h, so a pixel is
// inside when X^2 h^2 + Y^2 w^2 <= w^2 h^2, that is X^2 <= w^2 (h^2 - Y^2) / h^2
// rounded down, which keeps the test exact.
std::optional<BandedRegion> EllipseRegion(const RECT& box) {
  const RECT r = Ordered(box);
  if (!FitsCurve(r)) return std::nullopt;
  BandedRegion region;
  const int64_t w = int64_t{r.right} - r.left;
  const int64_t h = int64_t{r.bottom} - r.top;
  if (w == 0 || h == 0) return region;
  const int64_t sumX = int64_t{r.left} + r.right;
  const int64_t sumY = int64_t{r.top} + r.bottom;
  for (int64_t y = r.top; y < r.bottom; ++y) {
    const int64_t cy = 2 * y + 1 - sumY;
    const int64_t reach = ISqrt(w * w * (h * h - cy * cy) / (h * h));
    const int64_t left = CeilDiv(sumX - 1 - reach, 2);
    const int64_t right = FloorDiv(sumX - 1 + reach, 2) + 1;
    region.AddRow(static_cast<int32_t>(y),
                  {{static_cast<int32_t>(left), static_cast<int32_t>(right)}});
  }
  return region;
}

std::optional<BandedRegion> RoundRectRegion(const RECT& box, int32_t cornerWidth,
                                            int32_t cornerHeight) {
  const RECT r = Ordered(box);
  if (!FitsCurve(r)) return std::nullopt;
  const int32_t cw = static_cast<int32_t>(std::min<int64_t>(std::llabs(cornerWidth), r.right - r.left));
  const int32_t ch = static_cast<int32_t>(std::min<int64_t>(std::llabs(cornerHeight), r.bottom - r.top));
  // The corner ellipses at the four corners, joined by a cross of two
  // rectangles that reach each ellipse's middle.
  BandedRegion region = BandedRegion::FromRects(
      {{r.left + cw / 2, r.top, r.right - cw / 2, r.bottom},
       {r.left, r.top + ch / 2, r.right, r.bottom - ch / 2}});
  const RECT corners[] = {{r.left, r.top, r.left + cw, r.top + ch},
                          {r.right - cw, r.top, r.right, r.top + ch},
                          {r.left, r.bottom - ch, r.left + cw, r.bottom},
                          {r.right - cw, r.bottom - ch, r.right, r.bottom}};
  for (const RECT& corner : corners)
    region = BandedRegion::Combine(region, *EllipseRegion(corner), BandedRegion::Op::Or);
  return region;
}

namespace {

struct Crossing {
  int64_t x;  // the first pixel whose centre lies right of the edge
  int32_t direction;
};

// Where the edge crosses the row's centre line Y = y + 0.5: the pixels from
// ceil(xc - 0.5) on have their centres at or right of it. Vertices are
// whole numbers, so the centre line never meets a vertex.
std::vector<Crossing> CrossingsAt(const POINT* points, int32_t count, int64_t y) {
  std::vector<Crossing> crossings;
  for (int32_t i = 0; i < count; ++i) {
    POINT a = points[i];
    POINT b = points[(i + 1) % count];
    int32_t direction = 1;
    if (a.y == b.y) continue;
    if (a.y > b.y) {
      std::swap(a, b);
      direction = -1;
    }
    if (y < a.y || y >= b.y) continue;
    const int64_t dy = int64_t{b.y} - a.y;
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t twiceXcLessOne = (2 * int64_t{a.x} - 1) * dy + dx * (2 * (y - a.y) + 1);
    crossings.push_back({CeilDiv(twiceXcLessOne, 2 * dy), direction});
  }
  std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
  return crossings;
}

bool Inside(FillRule rule, int32_t winding, int32_t crossed) {
  return rule == FillRule::Winding ? winding != 0 : (crossed & 1) != 0;
}

}  // namespace

std::optional<BandedRegion> PolygonRegion(const POINT* points, int32_t count, FillRule rule,
                                          const RECT* window) {
  if (!points || count < 3) return std::nullopt;
  int32_t top = points[0].y;
  int32_t bottom = points[0].y;
  for (int32_t i = 0; i < count; ++i) {
    if (std::abs(points[i].x) > kMaxPolygonCoordinate ||
        std::abs(points[i].y) > kMaxPolygonCoordinate)
      return std::nullopt;
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  int64_t left = INT32_MIN;
  int64_t right = INT32_MAX;
  if (window) {
    top = std::max(top, window->top);
    bottom = std::min(bottom, window->bottom);
    left = window->left;
    right = std::max(window->left, window->right);
  }
  BandedRegion region;
  for (int64_t y = top; y < bottom; ++y) {
    const std::vector<Crossing> crossings = CrossingsAt(points, count, y);
    std::vector<BandedRegion::RowSpan> spans;
    int32_t winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].direction;
      if (!Inside(rule, winding, static_cast<int32_t>(i + 1))) continue;
      spans.push_back({static_cast<int32_t>(std::clamp(crossings[i].x, left, right)),
                       static_cast<int32_t>(std::clamp(crossings[i + 1].x, left, right))});
    }
    region.AddRow(static_cast<int32_t>(y), std::move(spans));
  }
  return region;
}

}  // namespace w32
