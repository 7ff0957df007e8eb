#include "grid/VGridColumn.h"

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

bool VGridColumn::IsDefault() {
  return width == kDefaultSize && minWidth == kDefaultSize && maxWidth == kDefaultSize &&
         visible && !columnItem && !bandItem && CellCount() == 0;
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
