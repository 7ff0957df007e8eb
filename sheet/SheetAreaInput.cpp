#include <algorithm>
#include <cstdint>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"

// Keys, clicks, focus and selection changes: what the settings allow, and
// the event flags a Talo area raises for its host methods.

namespace {

// The flags the area raises, by what happened.
constexpr int32_t kFocusTakenFlag = 0;
constexpr int32_t kFocusLostFlag = 1;
constexpr int32_t kScrolledFlag = 5;
constexpr int32_t kSelectionFlag = 7;
constexpr int32_t kCurrentCellFlag = 8;

// Navigation setting bits for keys.
constexpr uint32_t kArrowsMove = 0x1;
constexpr uint32_t kTabMoves = 0x2;
constexpr uint32_t kReturnMoves = 0x4;
// Edit setting bits for keys.
constexpr uint32_t kCharacterEdits = 0x1;
constexpr uint32_t kEnterEdits = 0x2;

// Header hits answer whether the drag offers one of these.
constexpr uint32_t kColumnDropBits = 0x380;
constexpr uint32_t kRowDropBits = 0x70;

VCellsPane* CellsViewOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

// The bits of the click's kind; with modifiers, one per modifier, so that
// any of them set in a setting lets the click through.
uint32_t ClickKindBits(const VEventState& event) {
  const bool twice = event.IsDoubleClick();
  uint32_t bits = 0;
  if (event.IsCommand()) bits |= twice ? 0x100 : 0x80;
  if (event.IsOption()) bits |= twice ? 0x40 : 0x20;
  if (event.IsShift()) bits |= twice ? 0x400 : 0x200;
  if (bits == 0) bits = twice ? 0x10 : 0x8;
  return bits;
}

// Whether the pane is there and is not another sheet area.
bool IsOtherKind(const VPane* pane) {
  return pane != nullptr && pane->GetKind() != SheetArea::kKind;
}

// The view's box in the area's coordinates, grown by the margins.
bool ViewHolds(const VPane& area, const VPane* view, const VPoint& point,
               const SheetArea::DropMargins& margins) {
  if (view == nullptr || !view->IsVisible()) return false;
  int32_t ax = 0;
  int32_t ay = 0;
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t width = 0;
  int32_t height = 0;
  area.GetOrigin(&ax, &ay);
  view->GetOrigin(&vx, &vy);
  view->GetSize(&width, &height);
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  const int64_t left = int64_t{vx} - ax - margins.left;
  const int64_t top = int64_t{vy} - ay - margins.top;
  const int64_t right = int64_t{vx} - ax + width + margins.right;
  const int64_t bottom = int64_t{vy} - ay + height + margins.bottom;
  return x >= left && x < right && y >= top && y < bottom;
}

}  // namespace

void SheetArea::RaiseEventFlag(int32_t index) {
  if (IsTaloArea()) SetEventFlag(index, true);
}

// --- The settings -----------------------------------------------------------------

bool SheetArea::IsNavigationKey(const VKeyStroke& key) const {
  switch (key.GetKeyCode()) {
    case kKeyCodeLeftArrow:
    case kKeyCodeRightArrow:
    case kKeyCodeUpArrow:
    case kKeyCodeDownArrow:
      return (navigationBits_ & kArrowsMove) != 0;
    case kKeyCodeTab:
      return (navigationBits_ & kTabMoves) != 0;
    case kKeyCodeReturn:
      return (navigationBits_ & kReturnMoves) != 0;
    default:
      return false;
  }
}

bool SheetArea::IsEditKey(const VKeyStroke& key) const {
  if (key.IsCommand()) return false;
  if (key.GetKeyCode() == kKeyCodeEnter) return (editBits_ & kEnterEdits) != 0;
  return key.GetCharacter() != 0 && (editBits_ & kCharacterEdits) != 0;
}

bool SheetArea::ClickSelects(const VEventState& event) const {
  if (event.IsButtonUp()) return false;
  return (navigationBits_ & ClickKindBits(event)) != 0;
}

bool SheetArea::ClickEdits(const VEventState& event) const {
  if (event.IsButtonUp() || event.IsControl()) return false;
  return (editBits_ & ClickKindBits(event)) != 0;
}

// --- Focus ------------------------------------------------------------------------

void SheetArea::TakeFocus() {
  VGridArea::TakeFocus();
  if (focusFlag_ != 0) {
    focusFlag_ = 0;
    return;
  }
  RaiseEventFlag(kFocusTakenFlag);
  Invalidate(kRedrawLater);
}

void SheetArea::LoseFocus(VPane* newFocus) {
  VGridArea::LoseFocus(newFocus);
  if (IsOtherKind(newFocus)) {
    focusFlag_ = 1;
    return;
  }
  EndEditing(false);
  RaiseEventFlag(kFocusLostFlag);
}

void SheetArea::FocusChanged(VPane* oldFocus, VPane* newFocus) {
  VGridArea::FocusChanged(oldFocus, newFocus);
  if (IsOtherKind(newFocus)) return;
  focusFlag_ = 0;
  Invalidate(kRedrawNow);
}

void SheetArea::OnActivate(bool active) {
  VGridArea::OnActivate(active);
  RaiseEventFlag(active ? kFocusTakenFlag : kFocusLostFlag);
}

// --- Selection, current cell and scrolling ----------------------------------------

void SheetArea::Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
                       bool redraw) {
  if (pictures_.SelectOnly(nullptr) && redraw) Invalidate(kRedrawLater);
  VGridArea::Select(range, mode, column, row, redraw);
  RaiseEventFlag(kSelectionFlag);
}

void SheetArea::SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                             bool redraw) {
  if (pictures_.SelectOnly(nullptr) && redraw) Invalidate(kRedrawLater);
  VGridArea::SelectRanges(ranges, mode, column, row, redraw);
  RaiseEventFlag(kSelectionFlag);
}

void SheetArea::SetCurrentCellRaw(int32_t column, int32_t row) {
  SetPreviousCell(CurrentColumn(), CurrentRow());
  RaiseEventFlag(kCurrentCellFlag);
  VGridArea::SetCurrentCellRaw(column, row);
}

void SheetArea::ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode) {
  SheetWindow* window = SheetWindow::Of(*this);
  if (window != nullptr) ++window->ScrollingCounter();
  VGridArea::ScrollPanes(dx, dy, column, row, mode);
  if (window != nullptr) --window->ScrollingCounter();
  RaiseEventFlag(kScrolledFlag);
}

// --- Cursor and drops -------------------------------------------------------------

int32_t SheetArea::CursorInCells(VCellsPane*, const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  if (IsTaloArea() && (x >= displayedExtentRight_ || y >= displayedExtentBottom_)) return 0;
  // Columns and rows past the displayed counts have no place: the last
  // one with a place ends the cells.
  const int32_t lastColumn = std::min(ColumnCount(), DisplayedColumnCount());
  const int32_t lastRow = std::min(RowCount(), DisplayedRowCount());
  if (x >= ColumnRight(lastColumn, true) || y >= RowBottom(lastRow, true)) return 0;
  int32_t cursor = kCellsCursor;
  pictures_.CursorAt(*this, x, y, cursor);
  return cursor;
}

bool SheetArea::AcceptsDropAt(VPane*, uint32_t typeMask, const DropMargins& margins,
                              const VPoint& point, bool enlarged) {
  const DropMargins none;
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      VGridPane* pane = PaneAt(paneColumn, paneRow);
      if (pane == nullptr) continue;
      if (ViewHolds(*this, CellsViewOf(pane), point, none)) return true;
      if (enlarged) continue;
      if (paneRow == 1 && ViewHolds(*this, pane->ColumnHeaderView(), point, none))
        return (typeMask & kColumnDropBits) != 0;
      if (paneColumn == 1 && ViewHolds(*this, pane->RowHeaderView(), point, none))
        return (typeMask & kRowDropBits) != 0;
    }
  }
  if (margins.left == 0 && margins.top == 0 && margins.right == 0 && margins.bottom == 0)
    return false;
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      if (ViewHolds(*this, CellsViewOf(PaneAt(paneColumn, paneRow)), point, margins)) return true;
    }
  }
  return false;
}

// --- Inverting a range ------------------------------------------------------------

void SheetArea::InvertRangeInPanes(const VCellRange& range) {
  for (int32_t paneRow = 1; paneRow <= PaneRows(); ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= PaneColumns(); ++paneColumn) {
      VCellsPane* view = CellsViewOf(PaneAt(paneColumn, paneRow));
      if (view == nullptr || !view->IsVisible()) continue;
      VCellRange visible;
      VisibleRange(view, visible);
      // Open ends stop at the cells the pane shows.
      const int32_t lastColumn =
          range.lastColumn == VCellRange::kOpenEnd ? visible.lastColumn : range.lastColumn;
      const int32_t lastRow =
          range.lastRow == VCellRange::kOpenEnd ? visible.lastRow : range.lastRow;
      if (lastColumn < visible.firstColumn || range.firstColumn > visible.lastColumn ||
          lastRow < visible.firstRow || range.firstRow > visible.lastRow) {
        continue;
      }
      VGraphicsPort* port = view->GetPort();
      if (port == nullptr) continue;
      const int32_t left = ColumnLeft(range.firstColumn, true);
      const int32_t top = RowTop(range.firstRow, true);
      const int32_t right = ColumnRight(lastColumn, true);
      const int32_t bottom = RowBottom(lastRow, true);
      VRegionShape shown;
      view->GetVisibleRegion(&shown);
      port->SaveClip(false);
      port->SetClipRegion(shown, false);
      // The port's origin is the view's content origin, as the cells are.
      port->InvertRect(left, top, right - left, bottom - top);
      port->RestoreClip();
      view->Flush();
    }
  }
}
