/*
 * Keeps the grid's selection as a list of cell ranges, together with the current cell, and answers
 * questions about both. Select is the centre: the row, column, block and cell variants only build
 * a range for it, and SelectRanges runs it silently per range and draws once at the end. Drawing
 * is by inversion, so each change first works out exactly which cells flip and passes just those
 * to RedrawSelectionChange. Moving the current cell can run derived code that closes the area,
 * which is why a VPaneGuard is checked before members are used again.
 */
#include <cstdint>
#include <vector>

#include "foundation/arrays/VValueArray.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VPaneGuard.h"

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;

VCellRange* RangeAt(PointerList& list, int32_t index) { return static_cast<VCellRange*>(list.GetAt(index)); }

// first + count - 1, past the 32-bit range the open end.
int32_t LastOf(int32_t first, int32_t count) {
  const int64_t last = int64_t{first} + count - 1;
  if (last > kOpen) return kOpen;
  return last < INT32_MIN ? INT32_MIN : static_cast<int32_t>(last);
}

// Moves every range of from to the end of to; from is left empty.
void MoveRanges(PointerList& from, PointerList& to) {
  for (int32_t i = 1; i <= from.Count(); ++i) to.Append(from.GetAt(i));
  from.RemoveAll(true);
}

// Range list minus every range of other.
void SubtractAll(PointerList& list, PointerList& other) {
  for (int32_t i = 1; i <= other.Count() && !list.IsEmpty(); ++i) RangeAt(other, i)->SubtractFromList(list);
}

VCellsPane* CellsViewOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

// The view's port in its content coordinates, clipped to what the view
// shows; null without one, or while the view is hidden. Inversion works on
// the window's own pixels, so nothing is buffered. GiveBack returns it.
VGraphicsPort* CheckOutViewPort(VCellsPane& view) {
  if (!view.IsVisible()) return nullptr;
  VGraphicsPort* port = view.GetPort();
  if (port == nullptr) return nullptr;
  VRegionShape visible;
  view.GetVisibleRegion(&visible);
  port->SaveClip(false);
  port->SetClipRegion(visible, false);
  return port;
}

void GiveBack(VCellsPane& view, VGraphicsPort* port) {
  port->RestoreClip();
  view.Flush();
}

int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
}

}  // namespace

// ---- Changing the selection ----

void VGridArea::Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row, bool redraw) {
  if (mode != kSelectReplace && mode != kSelectAdd && mode != kSelectRemove) return;
  // An empty range is nothing to add or remove: the range algebra keeps
  // only non-empty ranges.
  const bool empty = range.IsEmpty();
  // With the selection hidden nothing of it is on the screen, so the cheaper paths without change
  // lists are enough.
  const bool drawing = redraw && selectionShown_;
  VPaneGuard guard(this);

  // The current cell moves; the frame is drawn only when it is shown and
  // the cell really changes. False when the area went meanwhile.
  int32_t oldColumn = currentColumn_;
  int32_t oldRow = currentRow_;
  // Leaves oldColumn and oldRow equal to the current cell when no frame is to be drawn, which
  // RedrawSelectionChange reads as not moved.
  auto moveCurrent = [&]() {
    const bool frame = currentCellShown_ && !IsCurrentCell(column, row);
    MoveCurrentCellTo(column, row);
    if (!guard.IsAlive()) return false;
    if (!frame) oldColumn = currentColumn_, oldRow = currentRow_;
    return true;
  };

  // The cells that flip are the old selection without the range, plus the range without the old
  // selection. Going from rows 1 to 3 to rows 2 to 5 inverts row 1 and rows 4 to 5; rows 2 and 3
  // are already inverted and are left alone. Both parts are taken before selection_ is emptied.
  if (mode == kSelectReplace && drawing && !selection_.IsEmpty()) {
    PointerList changed;
    CopySelection(changed);
    if (!empty) {
      range.SubtractFromList(changed);
      PointerList added;
      added.Append(new VCellRange(range));
      SubtractAll(added, selection_);
      MoveRanges(added, changed);
    }
    selection_.RemoveAll(false);
    if (!empty) selection_.Append(new VCellRange(range));
    if (!moveCurrent()) return;
    if (oldColumn != currentColumn_ || oldRow != currentRow_ || !changed.IsEmpty()) {
      RedrawSelectionChange(changed, oldColumn, oldRow, currentColumn_, currentRow_);
    }
    ClampSelection();
    return;
  }

  // A replace that reaches this point has no old cells to draw over, so it becomes an add to an
  // empty list.
  if (mode == kSelectReplace) {
    selection_.RemoveAll(false);
    mode = kSelectAdd;
  }

  if (mode == kSelectAdd) {
    if (drawing) {
      if (!moveCurrent()) return;
      PointerList changed;
      if (!empty) {
        changed.Append(new VCellRange(range));
        if (selection_.IsEmpty()) {
          selection_.Append(new VCellRange(range));
        } else {
          // Only cells not yet selected may be inverted, as a second inversion would make them
          // look unselected. Adding columns 2 to 5 while 4 to 8 are selected leaves 2 to 3 in
          // changed. This has to run before AddToList, after which the range would count as
          // selected throughout.
          for (int32_t i = 1; i <= selection_.Count(); ++i) {
            const VCellRange& selected = *RangeAt(selection_, i);
            // Already covered by one range, so no cell flips, whatever the other ranges hold.
            if (selected.Contains(range)) {
              changed.RemoveAll(false);
              break;
            }
            if (range.Contains(selected)) {
              selected.SubtractFromList(changed);
            } else if (range.Intersects(selected)) {
              VCellRange common(range);
              common.IntersectWith(selected);
              common.SubtractFromList(changed);
            }
          }
          range.AddToList(selection_);
        }
      }
      if (oldColumn != currentColumn_ || oldRow != currentRow_ || !changed.IsEmpty()) {
        RedrawSelectionChange(changed, oldColumn, oldRow, currentColumn_, currentRow_);
      }
    } else {
      if (!empty) range.AddToList(selection_);
      MoveCurrentCellTo(column, row);
      if (!guard.IsAlive()) return;
    }
    ClampSelection();
    return;
  }

  // Removing.
  if (drawing) {
    PointerList changed;
    if (!empty) {
      // Only the parts really selected lose their inversion. They are collected while selection_
      // still holds them.
      for (int32_t i = 1; i <= selection_.Count(); ++i) {
        const VCellRange& selected = *RangeAt(selection_, i);
        if (!range.Intersects(selected)) continue;
        VCellRange common(range);
        common.IntersectWith(selected);
        changed.Append(new VCellRange(common));
      }
      range.SubtractFromList(selection_);
    }
    if (!moveCurrent()) return;
    if (oldColumn != currentColumn_ || oldRow != currentRow_ || !changed.IsEmpty()) {
      RedrawSelectionChange(changed, oldColumn, oldRow, currentColumn_, currentRow_);
    }
  } else {
    if (!empty) range.SubtractFromList(selection_);
    MoveCurrentCellTo(column, row);
    if (!guard.IsAlive()) return;
  }
  // Cutting a piece out can leave several fragments, so the ranges are added afresh through
  // AddToList.
  if (selection_.Count() > 1) NormaliseSelection();
  ClampSelection();
}

// Applies several ranges as one change. The ranges must be in a list of their own, since a replace
// empties selection_ before reading them. An unknown mode changes nothing.
void VGridArea::SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row, bool redraw) {
  if (mode != kSelectReplace && mode != kSelectAdd && mode != kSelectRemove) return;
  VPaneGuard guard(this);
  const int32_t oldColumn = currentColumn_;
  const int32_t oldRow = currentRow_;
  PointerList old;
  if (redraw) CopySelection(old);
  // Cleared once and then added to; passing replace on to Select would leave just the last range.
  if (mode == kSelectReplace) {
    selection_.RemoveAll(false);
    mode = kSelectAdd;
  }
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    // The position 0, 0 clears the current cell on the way. A kAutomatic position below is
    // therefore chosen afresh from the finished selection once a range has been applied, instead
    // of keeping the earlier cell.
    Select(*RangeAt(ranges, i), mode, 0, 0, false);
    if (!guard.IsAlive()) return;
  }
  MoveCurrentCellTo(column, row);
  if (!guard.IsAlive() || !redraw) return;
  // Gained cells are the new selection without the old, lost cells the old without the new. Cells
  // that several of the ranges touched, or that ended as they began, are not drawn at all. The old
  // list is used for the first step before its ranges move on into lost.
  PointerList changed;
  CopySelection(changed);
  SubtractAll(changed, old);
  PointerList lost;
  MoveRanges(old, lost);
  PointerList now;
  CopySelection(now);
  SubtractAll(lost, now);
  MoveRanges(lost, changed);
  RedrawSelectionChange(changed, oldColumn, oldRow, currentColumn_, currentRow_);
}

void VGridArea::SelectCell(int32_t column, int32_t row, int16_t mode, int32_t currentColumn, int32_t currentRow,
                           bool redraw) {
  Select(VCellRange(column, row, column, row), mode, currentColumn, currentRow, redraw);
}

// The open last column makes these whole rows whatever the column count, the form that
// SelectionIsWholeRows tests for. First row 3 and count 2 select rows 3 to 4.
void VGridArea::SelectRows(int32_t firstRow, int32_t count, int16_t mode, int32_t currentColumn,
                           int32_t currentRow, bool redraw) {
  Select(VCellRange(1, firstRow, kOpen, LastOf(firstRow, count)), mode, currentColumn, currentRow, redraw);
}

void VGridArea::SelectColumns(int32_t firstColumn, int32_t count, int16_t mode, int32_t currentColumn,
                              int32_t currentRow, bool redraw) {
  Select(VCellRange(firstColumn, 1, LastOf(firstColumn, count), kOpen), mode, currentColumn, currentRow,
         redraw);
}

void VGridArea::SelectBlock(int32_t firstColumn, int32_t columnCount, int32_t firstRow, int32_t rowCount,
                            int16_t mode, int32_t currentColumn, int32_t currentRow, bool redraw) {
  Select(VCellRange(firstColumn, firstRow, LastOf(firstColumn, columnCount), LastOf(firstRow, rowCount)), mode,
         currentColumn, currentRow, redraw);
}

// The current cell is cleared first, which erases its frame and keeps a kAutomatic position from
// holding on to the previous cell.
void VGridArea::SelectAll(int32_t currentColumn, int32_t currentRow, bool redraw) {
  VPaneGuard guard(this);
  SetCurrentCell(0, 0, false, redraw ? kRedrawNow : kRedrawNone);
  if (!guard.IsAlive()) return;
  Select(VCellRange(1, 1, kOpen, kOpen), kSelectReplace, currentColumn, currentRow, redraw);
}

// Removes the range that covers the whole sheet, leaving selection_ empty. A position passed
// explicitly still becomes the current cell, although it is then not selected.
void VGridArea::ClearSelection(int32_t currentColumn, int32_t currentRow, bool redraw) {
  VPaneGuard guard(this);
  SetCurrentCell(0, 0, false, redraw ? kRedrawNow : kRedrawNone);
  if (!guard.IsAlive()) return;
  Select(VCellRange(1, 1, kOpen, kOpen), kSelectRemove, currentColumn, currentRow, redraw);
}

// Cuts ranges to the grid but keeps open ends open, so whole rows and columns stay whole when the
// counts change. With 20 columns, 18 to 25 becomes 18 to 20, 18 to open stays, and 22 to 25 is
// dropped. Without columns or rows, a range starting at 1 is dropped too.
void VGridArea::ClampSelection() {
  // Backwards, because RemoveAt moves the later ranges down by one.
  for (int32_t i = selection_.Count(); i >= 1; --i) {
    VCellRange& range = *RangeAt(selection_, i);
    if (range.firstColumn > columnCount_ || range.firstRow > rowCount_) {
      selection_.RemoveAt(i, false);
      continue;
    }
    if (range.lastColumn != kOpen && range.lastColumn > columnCount_) range.lastColumn = columnCount_;
    if (range.lastRow != kOpen && range.lastRow > rowCount_) range.lastRow = rowCount_;
  }
}

void VGridArea::NormaliseSelection() {
  // The ranges are moved out first, as AddToList changes the very list that would otherwise be
  // walked.
  PointerList taken;
  MoveRanges(selection_, taken);
  for (int32_t i = 1; i <= taken.Count(); ++i) RangeAt(taken, i)->AddToList(selection_);
}

// ---- The current cell ----

void VGridArea::SetCurrentCellRaw(int32_t column, int32_t row) {
  currentColumn_ = column;
  currentRow_ = row;
}

// Resolves kAutomatic, which counts only when given for both column and row, and stores the cell
// without drawing. A current cell that is still selected stays; otherwise the top left corner with
// the smallest column plus row wins, the earlier range on a tie. Corners 5, 2 and 1, 4 have sums 7
// and 5, so column 1, row 4 is taken. With no selection the answer is 0, 0, no current cell.
void VGridArea::MoveCurrentCellTo(int32_t column, int32_t row) {
  if (column == kAutomatic && row == kAutomatic) {
    if (currentColumn_ > 0 && currentRow_ > 0 && IsCellSelected(currentColumn_, currentRow_)) {
      column = currentColumn_;
      row = currentRow_;
    } else {
      column = row = 0;
      int64_t best = 0;
      for (int32_t i = 1; i <= selection_.Count(); ++i) {
        const VCellRange& range = *RangeAt(selection_, i);
        const int64_t corner = int64_t{range.firstColumn} + range.firstRow;
        if (i == 1 || corner < best) {
          best = corner;
          column = range.firstColumn;
          row = range.firstRow;
        }
      }
    }
  }
  if (!IsCurrentCell(column, row)) SetCurrentCellRaw(column, row);
}

// Changes nothing but the frame on the screen: drawing it at the old cell again inverts it away,
// then it is drawn at the new one.
void VGridArea::MoveCurrentCellWithFrame(int32_t column, int32_t row) {
  const int32_t oldColumn = currentColumn_;
  const int32_t oldRow = currentRow_;
  VPaneGuard guard(this);
  MoveCurrentCellTo(column, row);
  // A derived area's SetCurrentCellRaw may have closed the area.
  if (!guard.IsAlive() || !selectionShown_ || !currentCellShown_) return;
  // An automatic position can resolve to the cell that was current already; its frame must then
  // stay.
  if (IsCurrentCell(oldColumn, oldRow)) return;
  // The frame shows only in the current pane.
  VCellsPane* view = CellsViewOf(CurrentPane());
  if (view == nullptr) return;
  VCellRange visible;
  VisibleRange(view, visible);
  const bool oldShows = oldColumn > 0 && oldRow > 0 && visible.ContainsCell(oldColumn, oldRow);
  const bool newShows = currentColumn_ > 0 && currentRow_ > 0 && visible.ContainsCell(currentColumn_, currentRow_);
  if (!oldShows && !newShows) return;
  VGraphicsPort* port = CheckOutViewPort(*view);
  if (port == nullptr) return;
  VRectShape rect;
  if (oldShows) {
    GetCellRect(oldColumn, oldRow, rect, true);
    DrawCurrentCellFrame(port, oldColumn, oldRow, rect);
  }
  if (newShows) {
    GetCellRect(currentColumn_, currentRow_, rect, true);
    DrawCurrentCellFrame(port, currentColumn_, currentRow_, rect);
  }
  GiveBack(*view, port);
}

// Makes a cell current and keeps the selection if the cell lies in it; a cell outside becomes the
// whole selection. 0, 0 removes the current cell and leaves the selection alone. The result tells
// only whether the panes scrolled, so false is also the answer to a move that succeeded without
// scrolling.
bool VGridArea::SetCurrentCell(int32_t column, int32_t row, bool scroll, int16_t redrawMode) {
  VPaneGuard guard(this);
  if (!IsCurrentCell(column, row)) {
    // Done while the members still name the cell being left.
    if (currentColumn_ > 0 && currentRow_ > 0) CompactCell(currentColumn_, currentRow_);
    if ((column == 0 && row == 0) || IsCellSelected(column, row)) {
      if (redrawMode != kRedrawNone) {
        MoveCurrentCellWithFrame(column, row);
      } else {
        MoveCurrentCellTo(column, row);
      }
    } else {
      Select(VCellRange(column, row, column, row), kSelectReplace, column, row, redrawMode != kRedrawNone);
    }
    if (!guard.IsAlive()) return false;
  }
  if (!scroll) return false;
  return ScrollToCurrentCell(0, true, redrawMode);
}

void VGridArea::ShowCurrentCell(bool shown) {
  if ((currentCellShown_ != 0) == shown) return;
  const int32_t column = currentColumn_;
  const int32_t row = currentRow_;
  if (column == 0 && row == 0) {
    currentCellShown_ = shown;
    return;
  }
  VPaneGuard guard(this);
  if (shown) {
    // SetCurrentCell ignores a cell that is already current, so the position is blanked first.
    // With the flag on, the move from 0, 0 back to the cell then draws the frame.
    SetCurrentCellRaw(0, 0);
    if (!guard.IsAlive()) return;
    currentCellShown_ = 1;
    SetCurrentCell(column, row, false, kRedrawLater);
  } else {
    // The reverse order: the frame is erased while the flag still allows drawing, then the
    // position is put back silently. Hiding thus leaves the same cell current.
    SetCurrentCell(0, 0, false, kRedrawLater);
    if (!guard.IsAlive()) return;
    currentCellShown_ = 0;
    SetCurrentCellRaw(column, row);
  }
}

void VGridArea::ShowSelection(bool shown) {
  if ((selectionShown_ != 0) == shown) return;
  PointerList all;
  CopySelection(all);
  if (shown) {
    // RedrawSelectionChange does nothing while the selection is hidden, so the flag goes on before
    // drawing here and off after it below.
    selectionShown_ = 1;
    // An old position of 0, 0 stands for no frame, so just the frame of the current cell is drawn;
    // hiding passes the positions the other way round.
    RedrawSelectionChange(all, 0, 0, currentColumn_, currentRow_);
  } else {
    RedrawSelectionChange(all, currentColumn_, currentRow_, 0, 0);
    selectionShown_ = 0;
  }
}

// ---- Redrawing ----

void VGridArea::RedrawSelectionChange(PointerList& changed, int32_t oldColumn, int32_t oldRow, int32_t newColumn,
                                      int32_t newRow) {
  if (!selectionShown_) return;
  // Everything is drawn by inversion: the changed cells in every pane, the
  // two frames in the current pane when the current cell moved.
  const bool moved = oldColumn != newColumn || oldRow != newRow;
  const bool oldFrame = moved && oldColumn > 0 && oldRow > 0;
  const bool newFrame = moved && newColumn > 0 && newRow > 0;
  VRectShape oldRect;
  VRectShape newRect;
  if (oldFrame) GetCellRect(oldColumn, oldRow, oldRect, true);
  if (newFrame) GetCellRect(newColumn, newRow, newRect, true);
  for (int32_t paneRow = 1; paneRow <= paneRows_; ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= paneColumns_; ++paneColumn) {
      VGridPane* pane = PaneAt(paneColumn, paneRow);
      VCellsPane* view = CellsViewOf(pane);
      if (view == nullptr) continue;
      VGraphicsPort* port = CheckOutViewPort(*view);
      if (port == nullptr) continue;
      VCellRange visible;
      VisibleRange(view, visible);
      // The cells are shown in every pane, the frame in the current one alone.
      const bool frames = currentCellShown_ && pane->IsCurrent();
      if (frames && oldFrame && visible.ContainsCell(oldColumn, oldRow)) {
        DrawCurrentCellFrame(port, oldColumn, oldRow, oldRect);
      }
      if (!changed.IsEmpty()) {
        VRegionShape region;
        SelectionRegion(view, changed, region);
        if (!region.IsEmpty()) DrawSelection(view, changed, port, region);
      }
      if (frames && newFrame && visible.ContainsCell(newColumn, newRow)) {
        DrawCurrentCellFrame(port, newColumn, newRow, newRect);
      }
      GiveBack(*view, port);
    }
  }
}

// Placement 1 puts the cell at the top left, 2 in the middle, and other values scroll just far
// enough to show it. Without force, a cell already in full view is left where it is; for the least
// scroll force makes no difference, since a visible cell gives no distance to go.
bool VGridArea::ScrollToCurrentCell(int16_t placement, bool force, int16_t redrawMode) {
  if (currentColumn_ < 1 || currentRow_ < 1) return false;
  VGridPane* pane = CurrentPane();
  VScrollablePane* view = pane ? pane->GetScrolledPane() : nullptr;
  if (!view) return false;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  view->GetScrollPosition(&sx, &sy);
  view->GetSize(&width, &height);
  const int64_t left = ColumnLeft(currentColumn_, true);
  const int64_t right = ColumnRight(currentColumn_, true);
  const int64_t top = RowTop(currentRow_, true);
  const int64_t bottom = RowBottom(currentRow_, true);
  const bool outside = left < sx || right > int64_t{sx} + width || top < sy || bottom > int64_t{sy} + height;
  if (!outside && !force) return false;
  int64_t tx = sx;
  int64_t ty = sy;
  if (placement == 1) {
    tx = left;
    ty = top;
  } else if (placement == 2) {
    // Halves by arithmetic shift: floor, also for a cell wider than the pane.
    tx = left - ((width - (right - left)) >> 1);
    ty = top - ((height - (bottom - top)) >> 1);
  } else {
    if (left < sx) {
      tx = left;
    } else if (right > int64_t{sx} + width) {
      tx = right - width;
    }
    if (top < sy) {
      ty = top;
    } else if (bottom > int64_t{sy} + height) {
      ty = bottom - height;
    }
  }
  if (tx == sx && ty == sy) return false;
  auto clamp = [](int64_t value) {
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
  };
  ScrollPanes(clamp(tx - sx), clamp(ty - sy), pane->PaneColumn(), pane->PaneRow(), redrawMode);
  // Read again because the scroll may have stopped short of the target; the answer is whether the
  // view really moved.
  int32_t nx = 0;
  int32_t ny = 0;
  view->GetScrollPosition(&nx, &ny);
  return nx != sx || ny != sy;
}

// ---- Queries ----

bool VGridArea::IsRangeSelected(const VCellRange& range) {
  PointerList rest;
  rest.Append(new VCellRange(range));
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    RangeAt(selection_, i)->SubtractFromList(rest);
    if (rest.IsEmpty()) return true;
  }
  return false;
}

bool VGridArea::IsCellSelected(int32_t column, int32_t row) {
  return IsRangeSelected(VCellRange(column, row, column, row));
}

// Asks up to the open end, so a block that stops at a numbered last row does not count, even if
// that is the grid's last row.
bool VGridArea::IsColumnSelected(int32_t column) { return IsRangeSelected(VCellRange(column, 1, column, kOpen)); }

bool VGridArea::IsRowSelected(int32_t row) { return IsRangeSelected(VCellRange(1, row, kOpen, row)); }

// The one selected cell must also be the current cell.
bool VGridArea::IsSingleCellSelected() {
  return selection_.Count() == 1 &&
         *RangeAt(selection_, 1) == VCellRange(currentColumn_, currentRow_, currentColumn_, currentRow_);
}

bool VGridArea::GetSelectionRange(VCellRange& range, int32_t n) {
  if (n < 1 || n > selection_.Count()) return false;
  range = *RangeAt(selection_, n);
  return true;
}

// Falls back to the current cell as a range of one when nothing is selected. With a selection that
// does not hold the current cell, the answer is false and range is left as it was.
bool VGridArea::GetCurrentSelectionRange(VCellRange& range) {
  if (currentColumn_ == 0 && currentRow_ == 0) return false;
  if (selection_.IsEmpty()) {
    range.Set(currentColumn_, currentRow_, currentColumn_, currentRow_);
    return true;
  }
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    const VCellRange& selected = *RangeAt(selection_, i);
    if (selected.ContainsCell(currentColumn_, currentRow_)) {
      range = selected;
      return true;
    }
  }
  return false;
}

// Appends new copies and leaves what the list held before, so changing the result does not touch
// selection_.
void VGridArea::CopySelection(PointerList& ranges) {
  for (int32_t i = 1; i <= selection_.Count(); ++i) ranges.Append(new VCellRange(*RangeAt(selection_, i)));
}

void VGridArea::GetSelectionArrays(VValueArray& firstColumns, VValueArray& firstRows, VValueArray& lastColumns,
                                   VValueArray& lastRows) {
  const int32_t count = selection_.Count();
  for (VValueArray* array : {&firstColumns, &firstRows, &lastColumns, &lastRows}) array->SetCount(count, true);
  for (int32_t i = 1; i <= count; ++i) {
    const VCellRange& range = *RangeAt(selection_, i);
    // Stored in reverse: of three ranges the first goes to index 3. Open ends are passed on as
    // kOpen.
    const int32_t index = count - i + 1;
    firstColumns.SetLong(range.firstColumn, index);
    firstRows.SetLong(range.firstRow, index);
    lastColumns.SetLong(range.lastColumn, index);
    lastRows.SetLong(range.lastRow, index);
  }
}

// Answers 0 when nothing is selected, as do the three functions that follow.
int32_t VGridArea::SelectionFirstColumn() {
  int32_t first = 0;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    const int32_t column = RangeAt(selection_, i)->firstColumn;
    if (i == 1 || column < first) first = column;
  }
  return first;
}

int32_t VGridArea::SelectionFirstRow() {
  int32_t first = 0;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    const int32_t row = RangeAt(selection_, i)->firstRow;
    if (i == 1 || row < first) first = row;
  }
  return first;
}

int32_t VGridArea::SelectionLastColumn() {
  int32_t last = 0;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    int32_t column = RangeAt(selection_, i)->lastColumn;
    // An open end counts as the grid's last column, so 2 to 5 and 7 to open in 20 columns give 20.
    if (column == kOpen) column = columnCount_;
    if (i == 1 || column > last) last = column;
  }
  return last;
}

int32_t VGridArea::SelectionLastRow() {
  int32_t last = 0;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    int32_t row = RangeAt(selection_, i)->lastRow;
    if (row == kOpen) row = rowCount_;
    if (i == 1 || row > last) last = row;
  }
  return last;
}

// Needs the open end: a range from row 1 to a numbered last row is a block, even when it covers
// all rows.
bool VGridArea::SelectionIsWholeColumns() {
  if (selection_.IsEmpty()) return false;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    const VCellRange& range = *RangeAt(selection_, i);
    if (range.firstRow != 1 || range.lastRow != kOpen) return false;
  }
  return true;
}

bool VGridArea::SelectionIsWholeRows() {
  if (selection_.IsEmpty()) return false;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    const VCellRange& range = *RangeAt(selection_, i);
    if (range.firstColumn != 1 || range.lastColumn != kOpen) return false;
  }
  return true;
}

// Looks for open ends alone; a range ending at a number answers false, even at the grid's last
// row.
bool VGridArea::SelectionReachesLastRow() {
  if (selection_.IsEmpty()) return false;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    if (RangeAt(selection_, i)->lastRow != kOpen) return false;
  }
  return true;
}

bool VGridArea::SelectionReachesLastColumn() {
  if (selection_.IsEmpty()) return false;
  for (int32_t i = 1; i <= selection_.Count(); ++i) {
    if (RangeAt(selection_, i)->lastColumn != kOpen) return false;
  }
  return true;
}

// 0 is no selection. A single range of whole rows gives 1 for one row and 2 for more, whole
// columns 4 and 5, one cell 7, another block 8, the whole sheet 10. Several ranges give 3 if all
// are whole rows, 6 if all are whole columns, 9 otherwise.
int16_t VGridArea::SelectionKind() {
  const int32_t count = selection_.Count();
  if (count == 0) return 0;
  if (count > 1) {
    if (SelectionIsWholeColumns()) return 6;
    if (SelectionIsWholeRows()) return 3;
    return 9;
  }
  const VCellRange& range = *RangeAt(selection_, 1);
  // Tested first, since the whole sheet would also pass as whole columns.
  if (range.IsWholeSheet()) return 10;
  if (range.firstRow == 1 && range.lastRow == kOpen) return range.firstColumn == range.lastColumn ? 4 : 5;
  if (range.firstColumn == 1 && range.lastColumn == kOpen) return range.firstRow == range.lastRow ? 1 : 2;
  if (range.firstColumn == range.lastColumn && range.firstRow == range.lastRow) return 7;
  return 8;
}

// Both ends must lie in the grid or be open, in order. With 20 columns, 5 to 20 and 5 to open fit,
// while 5 to 21 and 0 to 3 do not.
bool VGridArea::IsRangeInGrid(const VCellRange& range) const {
  auto fits = [](int32_t first, int32_t last, int32_t count) {
    const bool firstFits = first >= 1 && (first <= count || first == kOpen);
    const bool lastFits = last >= first && last >= 1 && (last <= count || last == kOpen);
    return firstFits && lastFits;
  };
  return fits(range.firstColumn, range.lastColumn, columnCount_) && fits(range.firstRow, range.lastRow, rowCount_);
}

// The caller owns the region returned; null stands for no view or nothing selected in it.
VRegionShape* VGridArea::SelectionRegionInWindow(VCellsPane* view) {
  if (view == nullptr) return nullptr;
  auto* region = new VRegionShape();
  SelectionRegion(view, selection_, *region);
  if (region->IsEmpty()) {
    delete region;
    return nullptr;
  }
  int32_t x = 0;
  int32_t y = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  view->GetOrigin(&x, &y);
  view->GetScrollPosition(&sx, &sy);
  // From content to window coordinates: a region at 160 in a view at 50 scrolled by 80 lands at
  // 130.
  region->SetOrigin(Clamped(int64_t{region->GetLeft()} + x - sx), Clamped(int64_t{region->GetTop()} + y - sy));
  return region;
}
