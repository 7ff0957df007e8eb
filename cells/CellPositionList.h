#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

/// A cell by its 1-based column and row.
struct CellPosition {
  int32_t column;
  int32_t row;

  bool operator==(const CellPosition& other) const = default;
};

/// The cells whose change notices wait while an area's notification is
/// off, in the order they changed. One cell may be queued more than once.
class CellPositionList : public VValueList<CellPosition> {
 public:
  bool Equal(const CellPosition& a, const CellPosition& b) override {
    return a.column == b.column && a.row == b.row;
  }
};
