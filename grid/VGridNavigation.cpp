/*
 * Works out which cell becomes current when the user steps forward or back, across or down, and
 * optionally scrolls to it. Each move takes one of four paths: an empty selection gets a first
 * row, column or cell; a single selected cell moves through the whole grid; a larger selection is
 * walked range by range; and with a selection but no current cell the choice is left to the
 * automatic positioning. The neighbour functions give the next candidate and signal the end by a
 * number outside the grid, which the moves take as the cue to wrap.
 */
#include <algorithm>
#include <cstdint>

#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "panes/VPaneGuard.h"

// Tab, Shift-Tab, Return and Shift-Return: moving the current cell through
// the selection. The selection itself changes only through Select and its
// kin, so a derived area sees every change.

// ---- Visible neighbours ----

int32_t VGridArea::NextVisibleColumn(int32_t column, bool skipHidden) {
  // Steps first and then tests, so the start column is never returned, and starting from 0 gives
  // the first column. With column 3 hidden, 2 leads to 4. When nothing is left the result is one
  // past the displayed count, and the callers compare against that count.
  ++column;
  // The walk ends past the displayed count, so hidden columns up to the
  // end cannot keep it going.
  while (skipHidden && column <= displayedColumnCount_ && !IsColumnVisible(column)) ++column;
  return column;
}

int32_t VGridArea::NextVisibleRow(int32_t row, bool skipHidden) {
  ++row;
  while (skipHidden && row <= displayedRowCount_ && !IsRowVisible(row)) ++row;
  return row;
}

// Gives 0 when no column is left before the given one; the loop stops there, so 0 itself is never
// tested for visibility.
int32_t VGridArea::PreviousVisibleColumn(int32_t column, bool skipHidden) {
  --column;
  while (skipHidden && column > 0 && !IsColumnVisible(column)) --column;
  return column;
}

int32_t VGridArea::PreviousVisibleRow(int32_t row, bool skipHidden) {
  --row;
  while (skipHidden && row > 0 && !IsRowVisible(row)) --row;
  return row;
}

// ---- The moves ----

void VGridArea::MoveToNextCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode) {
  // Set up before anything else, since the calls below can delete the area; the guard is a local
  // and can still be asked afterwards.
  VPaneGuard guard(this);
  const bool redraw = redrawMode == kRedrawNow;
  const bool hasCurrent = currentColumn_ > 0 && currentRow_ > 0;

  if (selection_.IsEmpty()) {
    const int32_t column = NextVisibleColumn(0, skipHidden);
    const int32_t row = NextVisibleRow(0, skipHidden);
    // The mode decides what is selected: 1 to 3 a row, 4 to 6 a column, 7 to 10 a cell. For other
    // modes, or when the search ran past the displayed count, nothing is selected.
    if (selectionMode_ >= 1 && selectionMode_ <= 3) {
      if (row <= displayedRowCount_) SelectRows(row, 1, kSelectReplace, kAutomatic, kAutomatic, redraw);
    } else if (selectionMode_ >= 4 && selectionMode_ <= 6) {
      if (column <= displayedColumnCount_) {
        SelectColumns(column, 1, kSelectReplace, kAutomatic, kAutomatic, redraw);
      }
    } else if (selectionMode_ >= 7 && selectionMode_ <= 10) {
      if (column <= displayedColumnCount_ && row <= displayedRowCount_) {
        SelectCell(column, row, kSelectReplace, column, row, redraw);
      }
    }
  } else if (hasCurrent && IsSingleCellSelected()) {
    // The whole grid is the range to move in.
    int32_t column = currentColumn_;
    int32_t row = currentRow_;
    // In a grid of 20 columns and 30 rows with none hidden, going across from (20, 3) gives column
    // 21, which wraps to (1, 4); from (20, 30) it wraps to (1, 1).
    if (across) {
      column = NextVisibleColumn(column, skipHidden);
      if (column > displayedColumnCount_) {
        column = NextVisibleColumn(0, skipHidden);
        row = NextVisibleRow(row, skipHidden);
        if (row > displayedRowCount_) row = 1;
      }
    } else {
      row = NextVisibleRow(row, skipHidden);
      if (row > displayedRowCount_) {
        row = NextVisibleRow(0, skipHidden);
        column = NextVisibleColumn(column, skipHidden);
        if (column > displayedColumnCount_) column = 1;
      }
    }
    SetCurrentCell(column, row, false, redrawMode);
  } else if (hasCurrent) {
    const int32_t count = selection_.Count();
    int32_t index = 1;
    VCellRange range;
    // Ranges may overlap, and the first one holding the current cell is used. If none holds it,
    // index stays 1 and the walk goes on from the first range.
    for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
      if (range.ContainsCell(currentColumn_, currentRow_)) {
        index = n;
        break;
      }
    }
    // Read again because the loop may have ended without a match, and range then need not hold the
    // one index names.
    GetSelectionRange(range, index);
    int32_t column = currentColumn_;
    int32_t row = currentRow_;
    bool nextRange = false;
    // For a range of columns 2 to 4 and rows 5 to 6, (4, 5) leads to (2, 6). From (4, 6) the row
    // becomes 7, past the range, so the next range takes over. The displayed count is tested too,
    // as a range may reach beyond it.
    if (across) {
      column = NextVisibleColumn(column, skipHidden);
      if (column > displayedColumnCount_ || column > range.lastColumn) {
        column = range.firstColumn;
        row = NextVisibleRow(row, skipHidden);
        nextRange = row > displayedRowCount_ || row > range.lastRow;
      }
    } else {
      row = NextVisibleRow(row, skipHidden);
      if (row > displayedRowCount_ || row > range.lastRow) {
        row = range.firstRow;
        column = NextVisibleColumn(column, skipHidden);
        nextRange = column > displayedColumnCount_ || column > range.lastColumn;
      }
    }
    if (nextRange) {
      // After the last range the walk returns to the first; a lone range starts over at its own
      // first cell.
      GetSelectionRange(range, index < count ? index + 1 : 1);
      column = range.firstColumn;
      row = range.firstRow;
    }
    SetCurrentCell(column, row, false, redrawMode);
  } else if (redrawMode != kRedrawNone) {
    MoveCurrentCellWithFrame(kAutomatic, kAutomatic);
  } else {
    MoveCurrentCellTo(kAutomatic, kAutomatic);
  }
  // Any of the above may reach a derived area's SetCurrentCellRaw, which
  // may close the area.
  if (!guard.IsAlive() || !scroll) return;
  ScrollToCurrentCell(0, true, redrawMode);
}

// The mirror of MoveToNextCell: it starts from the last row or column, and ranges are searched and
// left in descending order.
void VGridArea::MoveToPreviousCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode) {
  VPaneGuard guard(this);
  const bool redraw = redrawMode == kRedrawNow;
  const bool hasCurrent = currentColumn_ > 0 && currentRow_ > 0;
  // The last visible column (row) at or before the number.
  auto lastColumnFrom = [&](int32_t column) {
    while (skipHidden && column > 0 && !IsColumnVisible(column)) --column;
    return column;
  };
  auto lastRowFrom = [&](int32_t row) {
    while (skipHidden && row > 0 && !IsRowVisible(row)) --row;
    return row;
  };

  if (selection_.IsEmpty()) {
    const int32_t column = lastColumnFrom(columnCount_);
    const int32_t row = lastRowFrom(rowCount_);
    if (selectionMode_ >= 1 && selectionMode_ <= 3) {
      if (row > 0) SelectRows(row, 1, kSelectReplace, kAutomatic, kAutomatic, redraw);
    } else if (selectionMode_ >= 4 && selectionMode_ <= 6) {
      if (column > 0) SelectColumns(column, 1, kSelectReplace, kAutomatic, kAutomatic, redraw);
    } else if (selectionMode_ >= 7 && selectionMode_ <= 10) {
      if (column > 0 && row > 0) SelectCell(column, row, kSelectReplace, column, row, redraw);
    }
  } else if (hasCurrent && IsSingleCellSelected()) {
    int32_t column = currentColumn_;
    int32_t row = currentRow_;
    // With 20 columns and 30 rows, none hidden, (1, 3) leads across to (20, 2), and (1, 1) to (20,
    // 30).
    if (across) {
      column = PreviousVisibleColumn(column, skipHidden);
      if (column <= 0) {
        column = lastColumnFrom(displayedColumnCount_);
        row = PreviousVisibleRow(row, skipHidden);
        if (row <= 0) row = displayedRowCount_;
      }
    } else {
      row = PreviousVisibleRow(row, skipHidden);
      if (row <= 0) {
        row = lastRowFrom(displayedRowCount_);
        column = PreviousVisibleColumn(column, skipHidden);
        if (column <= 0) column = displayedColumnCount_;
      }
    }
    SetCurrentCell(column, row, false, redrawMode);
  } else if (hasCurrent) {
    const int32_t count = selection_.Count();
    int32_t index = count;
    VCellRange range;
    // Searched from the end, so among overlapping ranges the last one holding the current cell is
    // used.
    for (int32_t n = count; n >= 1; --n) {
      GetSelectionRange(range, n);
      if (range.ContainsCell(currentColumn_, currentRow_)) {
        index = n;
        break;
      }
    }
    // Without a match the loop leaves range 1 loaded while index names the last range, so the
    // range is read again.
    GetSelectionRange(range, index);
    // Open ends, and ends past the displayed cells, stop at the displayed
    // counts.
    auto lastColumnOf = [&](const VCellRange& r) { return std::min(r.lastColumn, displayedColumnCount_); };
    auto lastRowOf = [&](const VCellRange& r) { return std::min(r.lastRow, displayedRowCount_); };
    int32_t column = currentColumn_;
    int32_t row = currentRow_;
    bool previousRange = false;
    // For columns 2 to 4 and rows 5 to 6, (2, 6) leads to (4, 5), and (2, 5) leaves the range at
    // its top.
    if (across) {
      column = PreviousVisibleColumn(column, skipHidden);
      if (column < range.firstColumn) {
        column = lastColumnOf(range);
        row = PreviousVisibleRow(row, skipHidden);
        previousRange = row < range.firstRow;
      }
    } else {
      row = PreviousVisibleRow(row, skipHidden);
      if (row < range.firstRow) {
        row = lastRowOf(range);
        column = PreviousVisibleColumn(column, skipHidden);
        previousRange = column < range.firstColumn;
      }
    }
    if (previousRange) {
      // Before the first range comes the last one, entered at its last cell.
      GetSelectionRange(range, index > 1 ? index - 1 : count);
      column = lastColumnOf(range);
      row = lastRowOf(range);
    }
    SetCurrentCell(column, row, false, redrawMode);
  } else if (redrawMode != kRedrawNone) {
    MoveCurrentCellWithFrame(kAutomatic, kAutomatic);
  } else {
    MoveCurrentCellTo(kAutomatic, kAutomatic);
  }
  // The guard is asked before the scroll, which works on the area and must not run once the area
  // is gone.
  if (!guard.IsAlive() || !scroll) return;
  ScrollToCurrentCell(0, true, redrawMode);
}
