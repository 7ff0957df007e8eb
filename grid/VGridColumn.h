#pragma once

#include <cstdint>

#include "foundation/collections/VSparseArray.h"
#include "foundation/memory/VStreamable.h"
#include "grid/VGridItem.h"

class VGridArea;
class VPane;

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
  /// with the capacity when missing, else giving it that capacity; an
  /// emptied store is deleted.
  void SetCell(VGridItem* item, int32_t row, int32_t capacity);
  /// The number of stored cells.
  int32_t CellCount();
  void SetVisible(bool shown) { visible = shown ? 1 : 0; }
  /// Delete the previous item and store the new one.
  void SetColumnItem(VGridItem* item);
  void SetBandItem(VGridItem* item);
  /// True when the record holds nothing but defaults.
  bool IsDefault();
  /// Moves the cells from the row on down by count.
  void InsertCells(int32_t row, int32_t count);
  /// Disposes and deletes the cell items of rows row ... row + count - 1,
  /// moves the later cells up by count and deletes an emptied store.
  void DeleteCells(VGridArea& area, int32_t column, int32_t row, int32_t count);
  /// The row whose cell item holds the view; 0 when none.
  int32_t FindRowOfView(const VPane* view);
  /// The nearest stored cell strictly above (below) the row: the item, with
  /// its row in *found; null and 0 when there is none.
  VGridItem* PreviousCell(int32_t row, int32_t* found);
  VGridItem* NextCell(int32_t row, int32_t* found);
  /// Takes the view out of the item at the row (-1 the column item, -2 the
  /// band item); that item is deleted when it becomes disposable, and an
  /// emptied cell store with it.
  void RemoveView(const VPane* view, int32_t row, int32_t capacity);
  /// Empties the view lists of every item, leaving the views in their
  /// panes; the area forgets them first.
  void CloseViews(VGridArea& area);
  /// Disposes and deletes every item the record holds: the cells in
  /// increasing row order, then the band item, then the column item.
  void ReleaseItems(VGridArea& area, int32_t column);
  /// Calls visit (row, item) for every stored cell by increasing row.
  template <typename Visit>
  void ForEachCell(Visit visit) {
    if (!cells_) return;
    for (int32_t row = 1; VStreamable* found = cells_->FindFrom(row); ++row) {
      visit(row, static_cast<VGridItem*>(found));
      if (row == 2147483647) break;
    }
  }

  int16_t width;
  int16_t minWidth = kDefaultSize;
  int16_t maxWidth = kDefaultSize;
  uint8_t visible = 1;
  VGridItem* columnItem = nullptr;
  VGridItem* bandItem = nullptr;

 private:
  VSparseArray* cells_ = nullptr;
};
