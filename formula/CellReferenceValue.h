#pragma once

#include <cstdint>

#include "foundation/values/VValue.h"

class CellArea;

// The references the evaluator keeps on its stack. They live there only:
// they have no host form and no stream form, and compare with nothing.

/// A cell of an area (kind 1000). The area is not owned.
class CellReferenceValue : public VSingleValue {
 public:
  CellReferenceValue(CellArea* area, int32_t column, int32_t row)
      : area_(area), column_(column), row_(row) {}

  CellArea* GetArea() const { return area_; }
  int32_t GetColumn() const { return column_; }
  int32_t GetRow() const { return row_; }

  VValue* Clone() override;
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kCellReferenceKind; }
  /// Always kNotComparable.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

 private:
  CellArea* area_;
  int32_t column_;
  int32_t row_;
};

/// A rectangle of cells of an area (kind 1001), normalised when made: the
/// smaller column and row first. The area is not owned.
class RangeReferenceValue : public VSingleValue {
 public:
  RangeReferenceValue(CellArea* area, int32_t column1, int32_t row1, int32_t column2,
                      int32_t row2);

  CellArea* GetArea() const { return area_; }
  void GetBounds(int32_t* firstColumn, int32_t* firstRow, int32_t* lastColumn,
                 int32_t* lastRow) const;

  VValue* Clone() override;
  bool IsData() override { return false; }
  VValueKind GetKind() override { return kRangeReferenceKind; }
  /// Always kNotComparable.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;

 private:
  CellArea* area_;
  int32_t firstColumn_;
  int32_t firstRow_;
  int32_t lastColumn_;
  int32_t lastRow_;
};
