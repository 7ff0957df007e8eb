/*
 * Deletes blocks of columns or rows from the grid and renumbers what lies behind them. Both paths
 * first move or reset the current cell, cut the count to what exists, release the items under
 * their old numbers, and only then shift the store keys, the recorded view places, the counts and
 * the selection. Cells are stored by column, so deleting columns releases whole records, while
 * deleting rows visits each column record and then the row records.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridRow.h"
#include "panes/VPane.h"

namespace {

constexpr int32_t kLastNumber = 2147483647;

}  // namespace

void VGridArea::DeleteColumn(int32_t position, bool removeViews, bool adjustSelection) {
  DeleteColumns(position, 1, removeViews, adjustSelection);
}

void VGridArea::DeleteRow(int32_t position, bool removeViews, bool adjustSelection) {
  DeleteRows(position, 1, removeViews, adjustSelection);
}

void VGridArea::DeleteColumns(int32_t position, int32_t count, bool removeViews,
                              bool adjustSelection) {
  // A position of 0 would reach key 0, and a negative count would grow the
  // count.
  if (count < 1 || position < 1 || position > columnCount_) return;
  // With position 3 and count 2, a current column of 7 becomes 5, one of 4 is reset to cell 0, 0,
  // and one of 2 stays.
  if (adjustSelection && currentColumn_ >= position) {
    if (currentColumn_ >= int64_t{position} + count) {
      currentColumn_ -= count;
    } else {
      SetCurrentCell(0, 0, false, kRedrawNow);
    }
  }
  // With 10 columns, position 8 and count 5 this leaves 3, so last is 10 and cannot overflow.
  count = std::min(count, columnCount_ - position + 1);
  const int32_t last = position + (count - 1);
  if (!columnStore_.IsEmpty()) {
    int32_t column = position;
    // FindFrom moves column on to the next stored record, so columns without one are skipped.
    while (VStreamable* found = columnStore_.FindFrom(column)) {
      if (column > last) break;
      if (removeViews) {
        // By key, looking the record up again: taking the last view out of
        // an item can drop the item and the record with it.
        int32_t row = 1;
        for (;;) {
          VGridColumn* record = GetColumnRecord(column);
          VSparseArray* cells = record ? record->CellStore() : nullptr;
          VStreamable* cell = cells ? cells->FindFrom(row) : nullptr;
          if (!cell) break;
          // Taking out a view may remove the cell, but row keeps its number, so the walk goes on
          // from the next row either way.
          if (static_cast<VGridItem*>(cell)->ViewCount() > 0) {
            PlaceViewInCell(column, row, nullptr, false, true);
          }
          if (row == kLastNumber) break;
          ++row;
        }
      } else {
        // Empties the view lists before ReleaseItems below, so the views stay in their panes.
        static_cast<VGridColumn*>(found)->CloseViews(*this);
      }
      // Deleting views can drop the record.
      if (VGridColumn* record = GetColumnRecord(column)) record->ReleaseItems(*this, column);
      if (column == kLastNumber) break;
      ++column;
    }
    // The keys may shift only now, since the loop above finds its records by their old numbers.
    columnStore_.DeleteSlots(position, count, false);
    ShiftViewPlaces(true, position, count);
    ColumnKeysShifted();
  }
  columnCount_ -= count;
  if (adjustSelection) ShiftSelectionForDeleted(true, position, count);
  if (!keepDisplayedCounts_) displayedColumnCount_ = columnCount_;
  UpdateColumnExtent(kRedrawLater);
}

void VGridArea::DeleteRows(int32_t position, int32_t count, bool removeViews,
                           bool adjustSelection) {
  if (count < 1 || position < 1 || position > rowCount_) return;
  if (adjustSelection && currentRow_ >= position) {
    if (currentRow_ >= int64_t{position} + count) {
      currentRow_ -= count;
    } else {
      SetCurrentCell(0, 0, false, kRedrawNow);
    }
  }
  count = std::min(count, rowCount_ - position + 1);
  const int32_t last = position + (count - 1);
  // The cells' views always go with their items.
  int32_t column = 1;
  // Uses the count already cut to the grid's rows, and runs even when no row record is stored.
  while (VStreamable* found = columnStore_.FindFrom(column)) {
    static_cast<VGridColumn*>(found)->DeleteCells(*this, column, position, count);
    if (column == kLastNumber) break;
    ++column;
  }
  if (!rowStore_.IsEmpty()) {
    if (!removeViews) {
      // From the last deleted row to the first, over the records only: the
      // block may run to the largest number.
      int32_t row = last;
      VStreamable* found = rowStore_.Get(row);
      // Starts at the last record in the block: with rows 4 to 9 deleted and records at 5 and 12,
      // Get(9) finds nothing and FindBefore moves row to 5.
      if (!found) found = rowStore_.FindBefore(row);
      while (found && row >= position) {
        static_cast<VGridRow*>(found)->CloseViews(*this);
        found = rowStore_.FindBefore(row);
      }
    }
    int32_t row = position;
    while (VStreamable* found = rowStore_.FindFrom(row)) {
      if (row > last) break;
      static_cast<VGridRow*>(found)->ReleaseItem(*this, row);
      if (row == kLastNumber) break;
      ++row;
    }
    rowStore_.DeleteSlots(position, count, false);
    RowKeysShifted();
  }
  // Outside the test above because cell views can have places even when the row store is empty.
  ShiftViewPlaces(false, position, count);
  rowCount_ -= count;
  if (adjustSelection) ShiftSelectionForDeleted(false, position, count);
  if (!keepDisplayedCounts_) displayedRowCount_ = rowCount_;
  UpdateRowExtent(kRedrawLater);
}

void VGridArea::ShiftViewPlaces(bool columns, int32_t position, int32_t count) {
  const int64_t last = int64_t{position} + count - 1;
  for (auto entry = viewPlaces_.begin(); entry != viewPlaces_.end();) {
    int32_t& number = columns ? entry->second.column : entry->second.row;
    // With position 3 and count 2, places at 3 and 4 are dropped, 7 becomes 5, and any number
    // below 3 stays.
    if (number >= position && number <= last) {
      entry = viewPlaces_.erase(entry);
      continue;
    }
    if (number > last) number -= count;
    ++entry;
  }
}

void VGridArea::ShiftSelectionForDeleted(bool columns, int32_t position, int32_t count) {
  if (selection_.IsEmpty()) return;
  std::vector<VCellRange*> taken;
  for (int32_t i = 1; i <= selection_.Count(); ++i) taken.push_back(static_cast<VCellRange*>(selection_.GetAt(i)));
  // The list is emptied first so that a shifted range is never merged with one still in the old
  // numbering. The ranges outlive this call and are deleted below.
  selection_.RemoveAll(true);
  for (VCellRange* range : taken) {
    if (columns) {
      range->ShiftForDeletedColumns(position, count);
    } else {
      range->ShiftForDeletedRows(position, count);
    }
    // Ranges that now touch merge.
    if (!range->IsEmpty()) range->AddToList(selection_);
    delete range;
  }
}
