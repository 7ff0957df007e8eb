/*
 * Decides which cursor the grid shows over its headers and passes mouse moves and cursor questions
 * to the operation for the region a pane shows. The two Route functions switch on the pane's
 * region; a null pane or one of no region gets no call and cursor 0. The click, move, cell and
 * band operations do nothing here and are virtual hooks for derived areas. The header cursors find
 * the column or row under the point and then apply one shared border test.
 */
#include <cstdint>

#include "foundation/geometry/VPoint.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "panes/VEventState.h"

namespace {

// How near a border the pointer counts as on it, in zoomed pixels.
constexpr int64_t kBorderSlop = 3;

// The border test shared by the header twins: a left edge resizes the
// column (row) before it, so the first has none; the last one's right
// edge is fixed while the total is kept.
bool OnMovableBorder(int32_t index, int64_t start, int64_t size, int64_t position, int32_t count,
                     bool keepTotal) {
  // With columns of 80, column 4 starts at 240: 243 is 3 away and counts, 244 does not. The left
  // edge is tested first, so the last column can still be resized there when the total is kept.
  if (index >= 2 && position - start <= kBorderSlop) return true;
  // Column 3 spans 160 to 240: at 237 the distance is 3 and the test goes on, at 236 it is 4 and
  // the point is inside.
  if (start + size - position > kBorderSlop) return false;
  return !(index >= count && keepTotal);
}

}  // namespace

void VGridArea::ClickInCell(VCellsPane*, int32_t, int32_t, VEventState&) {}
void VGridArea::ClickInColumnHeader(VCellsPane*, int32_t, int32_t, VEventState&) {}
void VGridArea::ClickInRowHeader(VCellsPane*, int32_t, int32_t, VEventState&) {}
void VGridArea::ClickInColumnBand(VCellsPane*, int32_t, int32_t, VEventState&) {}

void VGridArea::MouseMovedInCells(VCellsPane*, VEventState&) {}
void VGridArea::MouseMovedInColumnHeader(VCellsPane*, VEventState&) {}
void VGridArea::MouseMovedInRowHeader(VCellsPane*, VEventState&) {}
void VGridArea::MouseMovedInColumnBand(VCellsPane*, VEventState&) {}

int32_t VGridArea::CursorInCells(VCellsPane*, const VPoint&) { return 0; }
int32_t VGridArea::CursorInColumnBand(VCellsPane*, const VPoint&) { return 0; }

int32_t VGridArea::CursorInColumnHeader(VCellsPane*, const VPoint& point) {
  if (!columnsResizable_) return 0;
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  const int32_t column = ColumnAtX(x, true);
  // Column 0 means that no column lies under the point, for instance to the right of the last one.
  if (column == 0) return 0;
  const bool movable = OnMovableBorder(column, ColumnLeft(column, true), ColumnWidth(column, true),
                                       x, columnCount_, keepTotalWidth_ != 0);
  return movable ? kColumnResizeCursor : 0;
}

int32_t VGridArea::CursorInRowHeader(VCellsPane*, const VPoint& point) {
  if (!rowsResizable_) return 0;
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  const int32_t row = RowAtY(y, true);
  if (row == 0) return 0;
  const bool movable = OnMovableBorder(row, RowTop(row, true), RowHeight(row, true), y, rowCount_,
                                       keepTotalHeight_ != 0);
  return movable ? kRowResizeCursor : 0;
}

void VGridArea::RouteMouseMoved(VCellsPane* view, VEventState& event) {
  if (view == nullptr) return;
  // Nothing of the area or the pane is read once an operation returns, because an override may
  // have closed the window and deleted both.
  switch (view->Region()) {
    case VCellsRegion::kCells: MouseMovedInCells(view, event); break;
    case VCellsRegion::kColumnHeader: MouseMovedInColumnHeader(view, event); break;
    case VCellsRegion::kRowHeader: MouseMovedInRowHeader(view, event); break;
    case VCellsRegion::kColumnBand: MouseMovedInColumnBand(view, event); break;
    case VCellsRegion::kNone: break;
  }
}

int32_t VGridArea::RouteCursor(VCellsPane* view, const VPoint& point) {
  if (view == nullptr) return 0;
  switch (view->Region()) {
    case VCellsRegion::kCells: return CursorInCells(view, point);
    case VCellsRegion::kColumnHeader: return CursorInColumnHeader(view, point);
    case VCellsRegion::kRowHeader: return CursorInRowHeader(view, point);
    case VCellsRegion::kColumnBand: return CursorInColumnBand(view, point);
    case VCellsRegion::kNone: break;
  }
  return 0;
}
