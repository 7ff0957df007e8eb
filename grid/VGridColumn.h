#pragma once

#include <cstdint>

#include "foundation/collections/VSparseArray.h"
#include "foundation/memory/VStreamable.h"

class VGridArea;
class VGridItem;

/// A column that differs from the grid's defaults: its size, limits and
/// visibility, its items and, made on the first stored cell, the sparse
/// store of its cell items keyed by row. The record releases nothing when
/// deleted: the grid releases the items first (ReleaseItems).
class VGridColumn : public VStreamable {
 public:
  /// A size or limit of -1 is the grid's default, or unset.
  static constexpr int16_t kDefaultSize = -1;

  explicit VGridColumn(int16_t width = kDefaultSize) : width(width) {}
  ~VGridColumn() override;
  VGridColumn(const VGridColumn&) = delete;
  VGridColumn& operator=(const VGridColumn&) = delete;

  /// The cell store, or null while the column holds no cell.
  VSparseArray* CellStore() { return cells_; }
  /// The cell item at the row, or null.
  VGridItem* GetCell(int32_t row);
  /// Stores the item at the row (null empties the slot), making the store
  /// with the capacity when missing; an emptied store is deleted.
  void SetCell(VGridItem* item, int32_t row, int32_t capacity);
  /// The number of stored cells.
  int32_t CellCount();
  /// True when the record holds nothing but defaults.
  bool IsDefault();
  /// Disposes and deletes every item the record holds: the cells in
  /// increasing row order, then the band item, then the column item.
  void ReleaseItems(VGridArea& area, int32_t column);

  int16_t width;
  int16_t minWidth = kDefaultSize;
  int16_t maxWidth = kDefaultSize;
  uint8_t visible = 1;
  VGridItem* columnItem = nullptr;
  VGridItem* bandItem = nullptr;

 private:
  VSparseArray* cells_ = nullptr;
};
