#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class PointerList;

/// A rectangle of cells: first and last column and row, 1-based and
/// inclusive; 2147483647 as a last column or row is the open end. A range
/// has no stream form: whoever stores one writes its four fields.
///
/// A range list is a PointerList owning VCellRange objects. Changed only
/// through AddToList and SubtractFromList, with non-empty ranges, its
/// elements stay non-empty and pairwise disjoint, in the order they were
/// appended.
class VCellRange : public VStreamable {
 public:
  static constexpr int32_t kOpenEnd = 2147483647;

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
  VCellRange& Assign(const VCellRange& other) { return *this = other; }

  bool operator==(const VCellRange& other) const {
    return firstColumn == other.firstColumn && firstRow == other.firstRow &&
           lastColumn == other.lastColumn && lastRow == other.lastRow;
  }
  bool operator!=(const VCellRange& other) const { return !(*this == other); }

  /// No cell: an end at 0 or before its start. A start at 0 with positive
  /// ends is not empty.
  bool IsEmpty() const {
    return lastColumn == 0 || lastRow == 0 || lastColumn < firstColumn || lastRow < firstRow;
  }
  /// Exactly (1, 1, open, open).
  bool IsWholeSheet() const {
    return firstColumn == 1 && firstRow == 1 && lastColumn == kOpenEnd && lastRow == kOpenEnd;
  }
  /// True when no side of other sticks out; a range contains itself.
  bool Contains(const VCellRange& other) const {
    return other.firstColumn >= firstColumn && other.firstRow >= firstRow &&
           other.lastColumn <= lastColumn && other.lastRow <= lastRow;
  }
  bool ContainsCell(int32_t column, int32_t row) const {
    return firstColumn <= column && column <= lastColumn && firstRow <= row && row <= lastRow;
  }
  /// True when the two share a cell.
  bool Intersects(const VCellRange& other) const {
    return !(other.lastColumn < firstColumn || other.lastRow < firstRow ||
             lastColumn < other.firstColumn || lastRow < other.firstRow);
  }
  /// The common cells; (0, 0, 0, 0) when there are none.
  VCellRange& IntersectWith(const VCellRange& other);
  /// The bounding rectangle of both.
  void UnionWith(const VCellRange& other);

  /// Adds this range's cells to the range list, merging with neighbours that
  /// line up. This range stays as it is and stays the caller's.
  void AddToList(PointerList& list) const;
  /// Removes this range's cells from the range list, cutting the elements
  /// it overlaps into pieces appended at the end.
  void SubtractFromList(PointerList& list) const;

  /// Adjusts the range after count columns were inserted at position: a
  /// range from position on moves, one across it grows. An end pushed past
  /// the last column becomes the open end.
  void ShiftForInsertedColumns(int32_t position, int32_t count);
  void ShiftForInsertedRows(int32_t position, int32_t count);
  /// Adjusts the range after columns position … position + count − 1 were
  /// deleted; a range wholly inside them gets first and last column 0.
  void ShiftForDeletedColumns(int32_t position, int32_t count);
  void ShiftForDeletedRows(int32_t position, int32_t count);

  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;
};
