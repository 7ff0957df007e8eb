#pragma once

#include <cstdint>

#include "foundation/collections/VSparseArray.h"
#include "grid/VCellRange.h"

class VGridArea;
class VGridColumn;
class VGridItem;

/// Walks the existing cell items of an area inside a rectangle, column by
/// column and top to bottom within a column. Columns whose record has no
/// cell store are skipped. The area may change between steps: each step
/// looks for the next existing index.
class CellRangeIterator {
 public:
  static constexpr int32_t kOpenEnd = 2147483647;

  /// Without a range the whole sheet.
  explicit CellRangeIterator(VGridArea& area);
  CellRangeIterator(VGridArea& area, const VCellRange& range);
  CellRangeIterator(const CellRangeIterator&) = delete;
  CellRangeIterator& operator=(const CellRangeIterator&) = delete;

  /// The first item of the range, or null.
  VGridItem* First();
  /// The next item, or null when the range is done.
  VGridItem* Next();
  /// The position of the item last answered.
  int32_t CurrentColumn() const { return column_; }
  int32_t CurrentRow() const { return row_; }

 private:
  /// The first record at or after column_ + 1 that has a cell store.
  bool MoveToNextColumn();

  VGridArea& area_;
  VCellRange range_;
  VGridColumn* record_ = nullptr;
  int32_t column_ = 0;
  int32_t row_ = 0;
};
