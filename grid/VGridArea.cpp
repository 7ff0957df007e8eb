#include "grid/VGridArea.h"

#include <algorithm>

#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridRow.h"

VGridArea::VGridArea() = default;

VGridArea::~VGridArea() { ReleaseAll(); }

void VGridArea::ReleaseAll() {
  int32_t column = 1;
  while (VStreamable* found = columnStore_.FindFrom(column)) {
    auto* record = static_cast<VGridColumn*>(found);
    record->ReleaseItems(*this, column);
    columnStore_.Remove(column, true);
    delete record;
    if (column == kStoreCapacity) break;
    ++column;
  }
  int32_t row = 1;
  while (VStreamable* found = rowStore_.FindFrom(row)) {
    auto* record = static_cast<VGridRow*>(found);
    record->ReleaseItem(*this, row);
    rowStore_.Remove(row, true);
    delete record;
    if (row == kStoreCapacity) break;
    ++row;
  }
}

void VGridArea::SetColumnCount(int32_t count) {
  if (count <= columnCount_) return;
  columnCount_ = count;
  if (!keepDisplayedCounts_) displayedColumnCount_ = count;
}

void VGridArea::SetRowCount(int32_t count) {
  if (count <= rowCount_) return;
  rowCount_ = count;
  if (!keepDisplayedCounts_) displayedRowCount_ = count;
}

VGridColumn* VGridArea::GetColumnRecord(int32_t column) {
  return static_cast<VGridColumn*>(columnStore_.Get(column));
}

VGridRow* VGridArea::GetRowRecord(int32_t row) {
  return static_cast<VGridRow*>(rowStore_.Get(row));
}

VGridColumn* VGridArea::ColumnRecordForChange(int32_t column) {
  if (VGridColumn* record = GetColumnRecord(column)) return record;
  auto* record = new VGridColumn();
  columnStore_.Set(record, column);
  return record;
}

VGridRow* VGridArea::RowRecordForChange(int32_t row) {
  if (VGridRow* record = GetRowRecord(row)) return record;
  auto* record = new VGridRow();
  rowStore_.Set(record, row);
  return record;
}

VGridItem* VGridArea::GetCell(int32_t column, int32_t row) {
  VGridColumn* record = GetColumnRecord(column);
  return record ? record->GetCell(row) : nullptr;
}

VGridItem* VGridArea::GetOrCreateCell(int32_t column, int32_t row) {
  if (VGridItem* item = GetCell(column, row)) return item;
  if (column < 1 || row < 1) return nullptr;
  VGridItem* item = NewCellItem();
  ColumnRecordForChange(column)->SetCell(item, row, rowStore_.Capacity());
  return item;
}

VGridItem* VGridArea::SetCell(int32_t column, int32_t row, VGridItem* item, bool disposeOld) {
  VGridItem* current = GetCell(column, row);
  if (current == item) return item;
  if (column < 1 || row < 1) return nullptr;
  VGridItem* answer = nullptr;
  if (current) {
    if (disposeOld) {
      current->Dispose(*this, column, row);
      delete current;
    } else {
      current->Detached(*this, column, row);
      answer = current;
    }
  }
  ColumnRecordForChange(column)->SetCell(item, row, rowStore_.Capacity());
  if (item) item->Attached(*this, column, row);
  return answer;
}

void VGridArea::CompactCell(int32_t column, int32_t row) {
  VGridColumn* record = GetColumnRecord(column);
  if (!record) return;
  VGridItem* item = record->GetCell(row);
  if (item && item->IsDisposable()) {
    record->SetCell(nullptr, row, rowStore_.Capacity());
    item->Dispose(*this, column, row);
    delete item;
  }
  CompactColumn(column);
}

void VGridArea::CompactColumn(int32_t column) {
  VGridColumn* record = GetColumnRecord(column);
  if (!record || !record->IsDefault()) return;
  columnStore_.Remove(column, true);
  delete record;
}

void VGridArea::CompactRow(int32_t row) {
  VGridRow* record = GetRowRecord(row);
  if (!record || !record->IsDefault()) return;
  rowStore_.Remove(row, true);
  delete record;
}

VGridItem* VGridArea::NewCellItem() { return new VGridItem(); }
