/*
 * Paints the selection highlight and the current cell's frame on top of the cells by inverting
 * pixels. DrawCellAreaOverlay collects the visible part of the ranges into one region and inverts
 * it, then inverts a frame inside the current cell if its pane is the current one. Inverting twice
 * restores the pixels, so overlapping ranges are merged before drawing, and inside the highlight
 * the frame shows the cell's own colours.
 */
#include <algorithm>
#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;
constexpr int32_t kSolidPattern = 6;
// The frame lies this far inside the cell.
constexpr int32_t kFrameWidth = 2;

// Edges, sizes and scroll offsets are combined in 64 bits and limited here, so an extreme sum
// stays at the end of the range instead of wrapping.
int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void VGridArea::DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape*, VGridPane* pane, int32_t, int32_t,
                                    int32_t, int32_t, int16_t pass, bool zoomed) {
  // Set ahead of the early returns, so the pattern holds even when nothing is drawn.
  port->SetLinePatternIndex(kSolidPattern);
  // Drawing on more than one pass would invert the same pixels again and undo the highlight.
  if (!selectionShown_ || selection_.IsEmpty() || pass != passCount_ || pane == nullptr) return;
  auto* view = dynamic_cast<VCellsPane*>(pane->GetScrolledPane());
  if (view == nullptr) return;
  VRegionShape region;
  SelectionRegion(view, selection_, region);
  if (!region.IsEmpty()) DrawSelection(view, selection_, port, region);
  if (!pane->IsCurrent() || !currentCellShown_ || (currentColumn_ == 0 && currentRow_ == 0)) return;
  VRectShape rect;
  GetCurrentCellRect(view, currentColumn_, currentRow_, rect, zoomed);
  if (!rect.IsEmpty()) DrawCurrentCellFrame(port, currentColumn_, currentRow_, rect);
}

void VGridArea::SelectionRegion(VCellsPane* view, PointerList& ranges, VRegionShape& region) {
  region.Clear();
  if (ranges.IsEmpty()) return;
  VCellRange visible;
  VisibleRange(view, visible);
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  view->GetScrollPosition(&sx, &sy);
  view->GetSize(&width, &height);
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    const VCellRange& range = *static_cast<VCellRange*>(ranges.GetAt(i));
    if (!range.Intersects(visible)) continue;
    // Only what shows: whole columns, rows or the sheet stay small.
    const int64_t left = std::max<int64_t>(int64_t{ColumnLeft(range.firstColumn, true)} - sx, 0);
    // A start above the view moves to its top edge: scrolled by 30, rows 1 to 3 run from -30 to
    // 30, so top is 0 and spanHeight comes to 30.
    const int64_t top = std::max<int64_t>(int64_t{RowTop(range.firstRow, true)} - sy, 0);
    const int32_t lastColumn =
        range.lastColumn == kOpen ? visible.lastColumn : std::min(range.lastColumn, displayedColumnCount_);
    // An open end stops at the last visible row, a fixed one at the displayed count: rows 9 to 40
    // in a grid of 10 end at 10.
    const int32_t lastRow = range.lastRow == kOpen ? visible.lastRow : std::min(range.lastRow, displayedRowCount_);
    const int64_t spanWidth = std::min<int64_t>(int64_t{ColumnRight(lastColumn, true)} - sx - left, width);
    const int64_t spanHeight = std::min<int64_t>(int64_t{RowBottom(lastRow, true)} - sy - top, height);
    if (spanWidth <= 0 || spanHeight <= 0) continue;
    region.UnionRectLTWH(Clamped(left), Clamped(top), Clamped(spanWidth), Clamped(spanHeight));
  }
  // Back from the view's frame into its content.
  if (!region.IsEmpty()) {
    region.SetOrigin(Clamped(int64_t{region.GetLeft()} + sx), Clamped(int64_t{region.GetTop()} + sy));
  }
}

void VGridArea::GetCurrentCellRect(VCellsPane* view, int32_t column, int32_t row, VRectShape& rect, bool zoomed) {
  // Cleared first, so that an early return hands back an empty rectangle, which the caller does
  // not draw.
  rect = VRectShape();
  if (!selectionShown_ || column == 0 || row == 0) return;
  VCellRange visible;
  VisibleRange(view, visible);
  if (!visible.ContainsCell(column, row)) return;
  rect = VRectShape::FromEdges(ColumnLeft(column, zoomed), RowTop(row, zoomed), ColumnRight(column, zoomed),
                               RowBottom(row, zoomed));
}

void VGridArea::DrawSelection(VCellsPane*, PointerList&, VGraphicsPort* port, VRegionShape& region) {
  port->InvertRegion(region);
}

void VGridArea::DrawCurrentCellFrame(VGraphicsPort* port, int32_t, int32_t, const VRectShape& rect) {
  VRegionShape frame(rect);
  const int64_t innerWidth = int64_t{rect.GetWidth()} - 2 * kFrameWidth;
  const int64_t innerHeight = int64_t{rect.GetHeight()} - 2 * kFrameWidth;
  // A cell of 80 by 20 gets a hole of 76 by 16; one 4 wide has no inner width left and is inverted
  // whole.
  if (innerWidth > 0 && innerHeight > 0) {
    frame.DiffRectLTWH(rect.GetLeft() + kFrameWidth, rect.GetTop() + kFrameWidth, static_cast<int32_t>(innerWidth),
                       static_cast<int32_t>(innerHeight));
  }
  port->InvertRegion(frame);
}
