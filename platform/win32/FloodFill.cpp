/*
 * Fills the connected area around a pixel with the selected brush. ExtFloodFill turns the start
 * point into device coordinates and builds one test for the pixels that belong; Flood gathers
 * those pixels into a region. Painting starts only when the region is complete, so the new colour
 * can't disturb the comparisons.
 */
#include "platform/win32/FloodFill.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/win32/GdiPrivate.h"
#include "platform/win32/GdiRaster.h"

namespace w32 {
namespace gdi {
namespace {

/// The colour as the surface would store it.
COLORREF Stored(const Surface& surface, COLORREF color) {
  // A one-pixel surface with the same depth and colour table does the conversion, so the target
  // itself isn't touched.
  Surface probe;
  probe.Allocate(1, 1, surface.bitsPerPixel, 4);
  probe.colors = surface.colors;
  return probe.Set(0, 0, color & kColorBits);
}

/// The pixels reached from the start through four-way neighbours that lie
/// in the visible area and `belongs` accepts.
template <typename Belongs>
BandedRegion Flood(const BandedRegion& visible, POINT start, Belongs belongs) {
  // The start must lie inside this box, because its index is used unchecked below; the caller
  // makes sure of it.
  const RECT box = visible.Box();
  const auto width = static_cast<size_t>(box.right - box.left);
  const auto height = static_cast<size_t>(box.bottom - box.top);
  std::vector<bool> seen(width * height, false);
  auto index = [&](int32_t x, int32_t y) {
    return static_cast<size_t>(y - box.top) * width + static_cast<size_t>(x - box.left);
  };
  // The bounds are tested first, since a point outside the box has no valid index into `seen`.
  auto open = [&](int32_t x, int32_t y) {
    return x >= box.left && y >= box.top && x < box.right && y < box.bottom && !seen[index(x, y)] &&
           visible.Contains(x, y) && belongs(x, y);
  };
  std::vector<POINT> pending{start};
  seen[index(start.x, start.y)] = true;
  std::map<int32_t, std::vector<int32_t>> rows;
  while (!pending.empty()) {
    const POINT p = pending.back();
    pending.pop_back();
    rows[p.y].push_back(p.x);
    const POINT next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (const POINT& n : next) {
      if (!open(n.x, n.y)) continue;
      // Marked when queued, not when taken out. A pixel reached from two sides would otherwise
      // enter its row twice and break the merging of spans below.
      seen[index(n.x, n.y)] = true;
      pending.push_back(n);
    }
  }
  BandedRegion area;
  for (auto& [y, columns] : rows) {
    std::sort(columns.begin(), columns.end());
    std::vector<BandedRegion::RowSpan> spans;
    // Sorted neighbours join into half-open spans: columns 3, 4, 5, 8 become 3 to 6 and 8 to 9.
    for (int32_t column : columns) {
      if (!spans.empty() && spans.back().right == column)
        ++spans.back().right;
      else
        spans.push_back({column, column + 1});
    }
    area.AddRow(y, std::move(spans));
  }
  return area;
}

}  // namespace
}  // namespace gdi

BOOL ExtFloodFill(HDC dc, int32_t x, int32_t y, COLORREF color, UINT type) {
  gdi::GdiCall call("ExtFloodFill", {gdi::LogValue(dc), x, y, color, type});
  gdi::DcObj* context = gdi::Resolve<gdi::DcObj>(call, dc.value);
  gdi::Surface* surface = context ? gdi::SurfaceOf(*context) : nullptr;
  if (!surface || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return call.Answer(0);
  call.Selection(context->state.pen.value, context->state.brush.value);
  const BandedRegion visible = gdi::VisibleRegion(*context);
  const POINT start = gdi::ToDevice(*context, x, y);
  if (!visible.Contains(start.x, start.y)) return call.Answer(0);
  const COLORREF wanted = gdi::Stored(*surface, color);
  const bool surfaceFill = type == FLOODFILLSURFACE;
  auto belongs = [&](int32_t px, int32_t py) {
    // A surface fill takes pixels equal to the colour; a border fill takes those that differ from
    // it.
    return (surface->Get(px, py) == wanted) == surfaceFill;
  };
  if (!belongs(start.x, start.y)) return call.Answer(0);
  const BandedRegion area = gdi::Flood(visible, start, belongs);
  const auto* brush = gdi::Find<gdi::BrushObj>(context->state.brush.value);
  if (brush) {
    gdi::PaintArea(*context, area, gdi::InkOf(context->state, brush->fill, context->state.rop2));
  }
  return call.Answer(1);
}

}  // namespace w32
