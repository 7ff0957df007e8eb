#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// A rectangle of cells: first and last column and row, 1-based and
/// inclusive; 2147483647 as a last column or row is the open end. Only the
/// plain operations the cell model needs so far; the selection algebra
/// comes with the grid.
class VCellRange : public VStreamable {
 public:
  /// The empty range (0, 0, 0, 0).
  VCellRange() = default;
  VCellRange(int32_t c1, int32_t r1, int32_t c2, int32_t r2)
      : firstColumn(c1), firstRow(r1), lastColumn(c2), lastRow(r2) {}
  VCellRange(const VCellRange& other) = default;
  VCellRange& operator=(const VCellRange& other) = default;

  VCellRange& Set(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    firstColumn = c1;
    firstRow = r1;
    lastColumn = c2;
    lastRow = r2;
    return *this;
  }
  /// No cell: an end at 0 or before its start. A start at 0 with positive
  /// ends is not empty.
  bool IsEmpty() const {
    return lastColumn == 0 || lastRow == 0 || lastColumn < firstColumn || lastRow < firstRow;
  }
  bool ContainsCell(int32_t column, int32_t row) const {
    return firstColumn <= column && column <= lastColumn && firstRow <= row && row <= lastRow;
  }
  /// True when the two share a cell.
  bool Intersects(const VCellRange& other) const {
    return !(other.lastColumn < firstColumn || other.lastRow < firstRow ||
             lastColumn < other.firstColumn || lastRow < other.firstRow);
  }

  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
};
