/*
 * Puts a range's corners in order as it is made, and copies references by sharing the area
 * pointer, never the area itself.
 */
#include "formula/CellReferenceValue.h"

#include <algorithm>

VValue* CellReferenceValue::Clone() { return new CellReferenceValue(area_, column_, row_); }

int32_t CellReferenceValue::Compare(VValue&, bool, int32_t) { return kNotComparable; }

// Columns and rows are ordered separately, so either diagonal will do: column 2, row 1 with column
// 1, row 5 gives columns 1 to 2, rows 1 to 5.
RangeReferenceValue::RangeReferenceValue(CellArea* area, int32_t column1, int32_t row1,
                                         int32_t column2, int32_t row2)
    : area_(area),
      firstColumn_(std::min(column1, column2)),
      firstRow_(std::min(row1, row2)),
      lastColumn_(std::max(column1, column2)),
      lastRow_(std::max(row1, row2)) {}

void RangeReferenceValue::GetBounds(int32_t* firstColumn, int32_t* firstRow, int32_t* lastColumn,
                                    int32_t* lastRow) const {
  *firstColumn = firstColumn_;
  *firstRow = firstRow_;
  *lastColumn = lastColumn_;
  *lastRow = lastRow_;
}

VValue* RangeReferenceValue::Clone() {
  // The bounds are already in order, so the constructor leaves them as they are.
  return new RangeReferenceValue(area_, firstColumn_, firstRow_, lastColumn_, lastRow_);
}

int32_t RangeReferenceValue::Compare(VValue&, bool, int32_t) { return kNotComparable; }
