/*
 * Keeps a pixel region as bands of sorted spans and does set algebra on it. FromRects, Combine and
 * AddRow cut the area into horizontal strips and hand them to Append from top to bottom. Append
 * drops empty strips and joins equal neighbours, which keeps the form canonical and lets the
 * defaulted equality compare covered pixels. Strips must therefore arrive in rising order with
 * their spans already sorted and merged. The queries build on this: a stored band has at least one
 * span, and band bottoms rise.
 */
#include "platform/win32/BandedRegion.h"

#include <algorithm>
#include <limits>

namespace w32 {
namespace {

RECT Ordered(const RECT& rect) {
  return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
          std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

bool HasArea(const RECT& rect) { return rect.left < rect.right && rect.top < rect.bottom; }

void SortUnique(std::vector<int32_t>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

bool Apply(BandedRegion::Op op, bool a, bool b) {
  switch (op) {
    case BandedRegion::Op::And:
      return a && b;
    case BandedRegion::Op::Or:
      return a || b;
    case BandedRegion::Op::Xor:
      return a != b;
    case BandedRegion::Op::Diff:
      return a && !b;
  }
  return false;
}

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

BandedRegion BandedRegion::FromRect(const RECT& rect) {
  return FromRects({rect});
}

BandedRegion BandedRegion::FromRects(const std::vector<RECT>& rects) {
  std::vector<RECT> ordered;
  std::vector<int32_t> ys;
  for (const RECT& rect : rects) {
    const RECT r = Ordered(rect);
    if (!HasArea(r)) continue;
    ordered.push_back(r);
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  // Every top and bottom is now a strip border, so a rectangle covers a strip wholly or not at
  // all. Rows 0 to 10 and 5 to 15 give the strips 0-5, 5-10 and 10-15.
  SortUnique(ys);
  BandedRegion region;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    std::vector<Span> spans;
    for (const RECT& r : ordered)
      if (r.top <= ys[i] && r.bottom >= ys[i + 1]) spans.push_back({r.left, r.right});
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
      // Touching spans join as well: [0, 4) and [4, 6) become [0, 6). The max is needed because a
      // later span may end inside the earlier one.
      if (!merged.empty() && span.left <= merged.back().right)
        merged.back().right = std::max(merged.back().right, span.right);
      else
        merged.push_back(span);
    }
    region.Append(ys[i], ys[i + 1], std::move(merged));
  }
  return region;
}

std::vector<BandedRegion::Span> BandedRegion::CombineSpans(const std::vector<Span>& a,
                                                           const std::vector<Span>& b, Op op) {
  std::vector<int32_t> xs;
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  SortUnique(xs);
  std::vector<Span> out;
  size_t ia = 0;
  size_t ib = 0;
  // Between two neighbouring edges membership cannot change, so testing x decides the whole piece.
  // For Diff, [0, 10) and [4, 6) have the edges 0, 4, 6, 10 and leave [0, 4) and [6, 10).
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const int32_t x = xs[i];
    while (ia < a.size() && a[ia].right <= x) ++ia;
    while (ib < b.size() && b[ib].right <= x) ++ib;
    const bool inA = ia < a.size() && a[ia].left <= x;
    const bool inB = ib < b.size() && b[ib].left <= x;
    if (!Apply(op, inA, inB)) continue;
    if (!out.empty() && out.back().right == x)
      out.back().right = xs[i + 1];
    else
      out.push_back({x, xs[i + 1]});
  }
  return out;
}

BandedRegion BandedRegion::Combine(const BandedRegion& a, const BandedRegion& b, Op op) {
  std::vector<int32_t> ys;
  for (const Band& band : a.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  for (const Band& band : b.bands_) ys.insert(ys.end(), {band.top, band.bottom});
  SortUnique(ys);
  static const std::vector<Span> kNone;
  // The index only moves forward, which is right because ys rises; both band lists are walked
  // once. The answer is a reference, so the empty case needs the static kNone to refer to.
  auto spansAt = [](const std::vector<Band>& bands, size_t& index,
                    int32_t y) -> const std::vector<Span>& {
    while (index < bands.size() && bands[index].bottom <= y) ++index;
    if (index < bands.size() && bands[index].top <= y) return bands[index].spans;
    return kNone;
  };
  BandedRegion out;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const std::vector<Span>& sa = spansAt(a.bands_, ia, ys[i]);
    const std::vector<Span>& sb = spansAt(b.bands_, ib, ys[i]);
    out.Append(ys[i], ys[i + 1], CombineSpans(sa, sb, op));
  }
  return out;
}

void BandedRegion::Append(int32_t top, int32_t bottom, std::vector<Span> spans) {
  if (spans.empty()) return;
  // Extending the last band instead of adding an equal one is what keeps two equal areas equal in
  // form.
  if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
    bands_.back().bottom = bottom;
    return;
  }
  bands_.push_back({top, bottom, std::move(spans)});
}

void BandedRegion::AddRow(int32_t y, std::vector<RowSpan> spans) {
  // The band's bottom is y + 1, which would overflow for the largest int32.
  if (y == std::numeric_limits<int32_t>::max()) return;
  if (!bands_.empty() && y < bands_.back().bottom) return;
  std::sort(spans.begin(), spans.end(),
            [](const RowSpan& a, const RowSpan& b) { return a.left < b.left; });
  std::vector<Span> merged;
  for (const RowSpan& span : spans) {
    if (span.left >= span.right) continue;
    if (!merged.empty() && span.left <= merged.back().right)
      merged.back().right = std::max(merged.back().right, span.right);
    else
      merged.push_back({span.left, span.right});
  }
  Append(y, y + 1, std::move(merged));
}

std::vector<RECT> BandedRegion::Rects() const {
  std::vector<RECT> out;
  for (const Band& band : bands_)
    for (const Span& span : band.spans) out.push_back({span.left, band.top, span.right, band.bottom});
  return out;
}

size_t BandedRegion::RectCount() const {
  size_t count = 0;
  for (const Band& band : bands_) count += band.spans.size();
  return count;
}

RECT BandedRegion::Box() const {
  if (bands_.empty()) return {};
  // Reading front() and back() needs a span in the band, which holds because Append stores no
  // empty one.
  RECT box{bands_.front().spans.front().left, bands_.front().top,
           bands_.front().spans.back().right, bands_.back().bottom};
  for (const Band& band : bands_) {
    box.left = std::min(box.left, band.spans.front().left);
    box.right = std::max(box.right, band.spans.back().right);
  }
  return box;
}

bool BandedRegion::Contains(int32_t x, int32_t y) const {
  // Finds the first band that ends below y. If it also starts below y, the row lies in a gap
  // between bands.
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int32_t value, const Band& b) { return value < b.bottom; });
  if (band == bands_.end() || band->top > y) return false;
  for (const Span& span : band->spans)
    if (span.left <= x && x < span.right) return true;
  return false;
}

bool BandedRegion::Intersects(const RECT& rect) const {
  const RECT r = Ordered(rect);
  if (!HasArea(r)) return false;
  for (const Band& band : bands_) {
    // Edges are half-open, so a band ending at r.top shares no row with the rectangle.
    if (band.bottom <= r.top || band.top >= r.bottom) continue;
    for (const Span& span : band.spans)
      if (span.left < r.right && span.right > r.left) return true;
  }
  return false;
}

bool BandedRegion::Offset(int32_t dx, int32_t dy) {
  if (bands_.empty()) return true;
  const RECT box = Box();
  // The box holds the extreme coordinates, so checking it covers every band and span before the
  // first one is changed. The sums are made in int64 because they may not fit int32.
  if (!FitsInt32(int64_t{box.left} + dx) || !FitsInt32(int64_t{box.right} + dx) ||
      !FitsInt32(int64_t{box.top} + dy) || !FitsInt32(int64_t{box.bottom} + dy))
    return false;
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (Span& span : band.spans) {
      span.left += dx;
      span.right += dx;
    }
  }
  return true;
}

}  // namespace w32
