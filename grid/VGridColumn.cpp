/*
 * Holds the items of one grid column: a column item, a band item and cell items in a sparse store
 * keyed by row. SetCell makes the store for the first cell, and it is dropped again once a removal
 * empties it, so a null store means no cells. RemoveView deletes an item that has become
 * disposable directly, while DeleteCells and ReleaseItems call Dispose on it first. ReleaseItems
 * has to run before the record is deleted, because the destructor frees only the store.
 */
#include "grid/VGridColumn.h"

#include <algorithm>

#include "grid/VGridArea.h"
#include "grid/VGridItem.h"

namespace {

constexpr int32_t kLastIndex = 2147483647;

}  // namespace

VGridColumn::~VGridColumn() {
  // ReleaseItems has disposed of the items; only an emptied store's nodes
  // can be left.
  if (cells_) cells_->RemoveAll(true);
  delete cells_;
}

VGridItem* VGridColumn::GetCell(int32_t row) {
  if (!cells_) return nullptr;
  return static_cast<VGridItem*>(cells_->Get(row));
}

void VGridColumn::SetCell(VGridItem* item, int32_t row, int32_t capacity) {
  if (!cells_) {
    // Emptying a slot of a column without cells must not leave an empty store behind.
    if (!item) return;
    cells_ = new VSparseArray(capacity);
  } else if (cells_->Capacity() != capacity) {
    cells_->SetCapacity(capacity);
  }
  cells_->Set(item, row);
  if (cells_->IsEmpty()) {
    delete cells_;
    cells_ = nullptr;
  }
}

int32_t VGridColumn::CellCount() { return cells_ ? cells_->Count() : 0; }

void VGridColumn::SetColumnItem(VGridItem* item) {
  // Without this test, storing the same item again would delete it and keep a dangling pointer.
  if (item == columnItem) return;
  delete columnItem;
  columnItem = item;
}

void VGridColumn::SetBandItem(VGridItem* item) {
  if (item == bandItem) return;
  delete bandItem;
  bandItem = item;
}

bool VGridColumn::IsDefault() {
  return width == kDefaultSize && minWidth == kDefaultSize && maxWidth == kDefaultSize &&
         visible && !columnItem && !bandItem && CellCount() == 0;
}

void VGridColumn::InsertCells(int32_t row, int32_t count) {
  if (cells_) cells_->InsertSlots(row, count);
}

void VGridColumn::DeleteCells(VGridArea& area, int32_t column, int32_t row, int32_t count) {
  if (!cells_ || count < 1 || row < 1) return;
  // In 64 bits because the sum can pass the largest row: row 2147483640 with count 100 ends at
  // 2147483739.
  const int64_t last = int64_t{row} + count - 1;
  int32_t at = row;
  while (VStreamable* found = cells_->FindFrom(at)) {
    // FindFrom has moved at on to the row of the cell it found, which may lie beyond the block.
    if (at > last) break;
    auto* item = static_cast<VGridItem*>(found);
    // Out of the store first, so that the hooks never find it there.
    cells_->Remove(at, true);
    item->Dispose(area, column, at);
    delete item;
    if (at == kLastIndex) break;
    ++at;
  }
  // The count is cut to the rows that exist from here on: row 2147483640 with count 100 gives 8.
  cells_->DeleteSlots(row, static_cast<int32_t>(std::min<int64_t>(count, int64_t{kLastIndex} - row + 1)),
                      true);
  if (cells_->IsEmpty()) {
    delete cells_;
    cells_ = nullptr;
  }
}

int32_t VGridColumn::FindRowOfView(const VPane* view) {
  // Rows start at 1, so 0 is free to mean none; the visit cannot stop early, hence the test that
  // keeps the first match.
  int32_t found = 0;
  ForEachCell([&](int32_t row, VGridItem* item) {
    if (!found && item->HasView(view)) found = row;
  });
  return found;
}

VGridItem* VGridColumn::PreviousCell(int32_t row, int32_t* found) {
  *found = 0;
  if (!cells_) return nullptr;
  int32_t at = row;
  VStreamable* item = cells_->FindBefore(at);
  if (!item) return nullptr;
  *found = at;
  return static_cast<VGridItem*>(item);
}

VGridItem* VGridColumn::NextCell(int32_t row, int32_t* found) {
  *found = 0;
  // No row follows the largest one, and row + 1 would overflow.
  if (!cells_ || row >= kLastIndex) return nullptr;
  int32_t at = row < 0 ? 1 : row + 1;
  VStreamable* item = cells_->FindFrom(at);
  if (!item) return nullptr;
  *found = at;
  return static_cast<VGridItem*>(item);
}

void VGridColumn::RemoveView(const VPane* view, int32_t row, int32_t capacity) {
  // For an ordinary row this binds to the band item, but it is used only after the test below.
  VGridItem*& held = row == VGridItem::kWholeLine ? columnItem : bandItem;
  if (row == VGridItem::kWholeLine || row == VGridItem::kBandRow) {
    if (!held) return;
    held->RemoveView(view);
    if (!held->IsDisposable()) return;
    delete held;
    held = nullptr;
    return;
  }
  VGridItem* item = GetCell(row);
  if (!item) return;
  item->RemoveView(view);
  if (!item->IsDisposable()) return;
  // The slot is cleared before the delete so the store never holds a dead pointer; this call may
  // also delete the store.
  SetCell(nullptr, row, capacity);
  delete item;
}

void VGridColumn::CloseViews(VGridArea& area) {
  auto close = [&](VGridItem* item) {
    if (!item || item->ViewCount() == 0) return;
    area.ForgetViewsOf(*item);
    item->ClearViews();
  };
  close(columnItem);
  close(bandItem);
  ForEachCell([&](int32_t, VGridItem* item) { close(item); });
}

void VGridColumn::ReleaseItems(VGridArea& area, int32_t column) {
  if (cells_) {
    int32_t row = 1;
    while (VStreamable* found = cells_->FindFrom(row)) {
      auto* item = static_cast<VGridItem*>(found);
      // Out of the store first, so that the hooks never find it there.
      cells_->Remove(row, true);
      item->Dispose(area, column, row);
      delete item;
      if (row == kLastIndex) break;
      ++row;
    }
    delete cells_;
    cells_ = nullptr;
  }
  if (bandItem) {
    VGridItem* item = bandItem;
    // Cleared before Dispose, so that the hooks do not find the item in the record.
    bandItem = nullptr;
    item->Dispose(area, column, VGridItem::kBandRow);
    delete item;
  }
  if (columnItem) {
    VGridItem* item = columnItem;
    columnItem = nullptr;
    item->Dispose(area, column, VGridItem::kWholeLine);
    delete item;
  }
}
