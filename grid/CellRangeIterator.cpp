/*
 * Steps through a sparse store of columns and, within each, a sparse store of cells. First()
 * places the position just before the range, and Next() searches onward from it, moving to another
 * column when the current one has no more rows. Until First() is called, Next() answers null.
 */
#include "grid/CellRangeIterator.h"

#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"

CellRangeIterator::CellRangeIterator(VGridArea& area)
    : area_(area), range_(1, 1, kOpenEnd, kOpenEnd) {}

CellRangeIterator::CellRangeIterator(VGridArea& area, const VCellRange& range)
    : area_(area), range_(range) {}

VGridItem* CellRangeIterator::First() {
  record_ = nullptr;
  row_ = 0;
  if (range_.firstColumn > range_.lastColumn || range_.firstRow > range_.lastRow) return nullptr;
  column_ = range_.firstColumn - 1;
  if (!MoveToNextColumn()) return nullptr;
  return Next();
}

bool CellRangeIterator::MoveToNextColumn() {
  record_ = nullptr;
  VSparseArray& columns = area_.ColumnStore();
  while (column_ < range_.lastColumn) {
    // Indexes start at 1, so a range that begins lower is raised to it.
    int32_t column = column_ + 1 < 1 ? 1 : column_ + 1;
    auto* record = static_cast<VGridColumn*>(columns.FindFrom(column));
    if (!record || column > range_.lastColumn) {
      column_ = range_.lastColumn;
      return false;
    }
    column_ = column;
    if (record->CellStore()) {
      record_ = record;
      row_ = range_.firstRow - 1;
      return true;
    }
  }
  return false;
}

VGridItem* CellRangeIterator::Next() {
  while (record_) {
    VSparseArray* cells = record_->CellStore();
    // Checking row_ against the last row first also keeps row_ + 1 from overflowing when the range
    // is open-ended.
    if (cells && row_ < range_.lastRow) {
      int32_t row = row_ + 1 < 1 ? 1 : row_ + 1;
      VStreamable* found = cells->FindFrom(row);
      if (found && row <= range_.lastRow) {
        row_ = row;
        return static_cast<VGridItem*>(found);
      }
    }
    if (!MoveToNextColumn()) return nullptr;
  }
  return nullptr;
}
