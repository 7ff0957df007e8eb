/*
 * Keeps the contents of a grid split into panes: sparse stores of column and row records, with the
 * cell items inside the column records, keyed by row. Lookups answer null where nothing is stored,
 * the GetOrCreate methods fill the gap on demand, and the Compact methods delete records that are
 * back to their default. viewPlaces_ maps a view to the item that lists it and to that item's
 * column and row, so code that moves items has to keep the map in step, and lookups check an entry
 * against the stores before using it. Columns and rows count from 1.
 */
#include "grid/VGridArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"

namespace {

constexpr int32_t kLastNumber = 2147483647;
constexpr int16_t kGridPaneMargin = 16;

}  // namespace

VGridArea::VGridArea(VContainerPane* parent, bool verticalBar, bool horizontalBar,
                     bool topBottomSplittable, bool leftRightSplittable, int32_t columns,
                     int32_t rows, bool rowHeaders, bool columnHeaders, bool columnBand)
    : VPaneContainer(parent) {
  paneMargin_ = kGridPaneMargin;
  blitScroll_ = 1;

  auto* pane = new VGridPane(this);
  auto* cells = new VCellsPane(pane, this);
  pane->SetScrolledPane(cells, true);
  // The header and band calls further down go through the panes, so the first pane has to be in
  // place by then.
  AddFirstPane(pane, true);

  pane->ShowVerticalBar(verticalBar, true);
  pane->ShowHorizontalBar(horizontalBar, true);
  pane->SetTopBottomSplittable(topBottomSplittable, true);
  pane->SetLeftRightSplittable(leftRightSplittable, true);

  // Qualified: a derived area is not built yet, and the grid's own
  // operations are the ones meant here.
  VGridArea::InsertColumns(columnCount_ + 1, columns, true);
  VGridArea::InsertRows(rowCount_ + 1, rows, true);

  // During construction an overridable method resolves to this class's version, so views made here
  // get the empty SetUp methods below. A derived area has to set up such views itself once it is
  // built.
  ShowColumnHeaders(columnHeaders, false);
  ShowRowHeaders(rowHeaders, false);
  ShowColumnBand(columnBand);

  blitScroll_ = 1;
  dragFrameShown_ = 1;
  rowsPastEnd_ = false;
}

VGridArea::~VGridArea() { VGridArea::Close(); }

void VGridArea::Close() {
  // Released first, all of them, then deleted: the hooks of a later column
  // still find the records of the earlier ones.
  int32_t column = 1;
  // FindFrom moves column on to the key of the record it returns, so empty slots cost no turn of
  // the loop and ReleaseItems gets the record's own column. The break at the largest number keeps
  // ++column from overflowing.
  while (VStreamable* found = columnStore_.FindFrom(column)) {
    auto* record = static_cast<VGridColumn*>(found);
    record->CloseViews(*this);
    record->ReleaseItems(*this, column);
    if (column == kLastNumber) break;
    ++column;
  }
  columnStore_.RemoveAll(false);
  int32_t row = 1;
  while (VStreamable* found = rowStore_.FindFrom(row)) {
    auto* record = static_cast<VGridRow*>(found);
    record->CloseViews(*this);
    record->ReleaseItem(*this, row);
    if (row == kLastNumber) break;
    ++row;
  }
  rowStore_.RemoveAll(false);
  // The map holds plain pointers to items, so it is emptied together with the stores that held
  // them.
  viewPlaces_.clear();
  selection_.RemoveAll(false);
  ColumnKeysShifted();
  RowKeysShifted();
  closed_ = true;
  // The views die with the panes, not with the items.
  VPaneContainer::Close();
}

// --- Counts and insertion ----------------------------------------------------------------------

void VGridArea::SetColumnCount(int32_t count, bool removeViews) {
  // Below 0 the difference could pass the 32 bits.
  if (count < 0 || count == columnCount_) return;
  // Going from 10 columns to 7 deletes 3 from column 8 on; going from 10 to 12 inserts 2 at column
  // 11. Both calls name this class's own operation, so an override in a derived area is passed by.
  if (count < columnCount_) {
    VGridArea::DeleteColumns(count + 1, columnCount_ - count, removeViews, true);
  } else {
    VGridArea::InsertColumns(columnCount_ + 1, count - columnCount_, true);
  }
}

void VGridArea::SetRowCount(int32_t count, bool removeViews) {
  if (count < 0 || count == rowCount_) return;
  if (count < rowCount_) {
    VGridArea::DeleteRows(count + 1, rowCount_ - count, removeViews, true);
  } else {
    VGridArea::InsertRows(rowCount_ + 1, count - rowCount_, true);
  }
}

void VGridArea::AppendColumns(int32_t count, bool adjustSelection) {
  InsertColumns(columnCount_ + 1, count, adjustSelection);
}

void VGridArea::AppendRows(int32_t count, bool adjustSelection) {
  InsertRows(rowCount_ + 1, count, adjustSelection);
}

void VGridArea::InsertColumns(int32_t position, int32_t count, bool adjustSelection) {
  if (count < 1 || position < 1) return;
  // No count past the largest number: the sums below would wrap.
  count = std::min(count, kLastNumber - columnCount_);
  // The count drops to 0 here when the grid already has the largest number of columns.
  if (count < 1) return;
  // A position past the end means append: with 5 columns, position 9 becomes 6.
  position = std::min(position, columnCount_ + 1);
  // Appending leaves the store alone, so a record that already sits past the count keeps its
  // column. With an empty store there are no column items or cells whose places would have to
  // move.
  if (position <= columnCount_ && !columnStore_.IsEmpty()) {
    columnStore_.InsertSlots(position, count);
    // The places follow the slots, otherwise ItemAt would look for a moved item in its old column
    // and the entry would count as stale. position is at least 1, so places with a column below 1
    // stay as they are. The sum is taken in 64 bits and held at the largest number.
    for (auto& [view, place] : viewPlaces_) {
      if (place.column >= position) {
        place.column = static_cast<int32_t>(
            std::min<int64_t>(int64_t{place.column} + count, kLastNumber));
      }
    }
    ColumnKeysShifted();
  }
  if (adjustSelection) {
    for (int32_t i = 1; i <= selection_.Count(); ++i) {
      static_cast<VCellRange*>(selection_.GetAt(i))->ShiftForInsertedColumns(position, count);
    }
    // A current column at the insert position moves along with its contents: with 2 columns
    // inserted at 3, current column 3 becomes 5.
    if (currentColumn_ >= position) currentColumn_ += count;
  }
  // With header or band views the count grows one column at a time, so that each set-up call sees
  // the count including just the column being added. Three new columns and two panes with header
  // views make six calls. The pane list is copied because a set-up method may change panes_ while
  // the loop runs.
  if (HasColumnHeaderViews() || HasColumnBandViews()) {
    for (int32_t i = 0; i < count; ++i) {
      ++columnCount_;
      for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
        if (auto* view = dynamic_cast<VCellsPane*>(pane->ColumnHeaderView())) {
          SetUpColumnHeaderView(view);
        }
        if (auto* view = dynamic_cast<VCellsPane*>(pane->ColumnBandView())) {
          SetUpColumnBandView(view);
        }
      }
    }
  } else {
    columnCount_ += count;
  }
  if (!keepDisplayedCounts_) displayedColumnCount_ = columnCount_;
  UpdateColumnExtent(kRedrawLater);
}

void VGridArea::InsertRows(int32_t position, int32_t count, bool adjustSelection) {
  if (count < 1 || position < 1) return;
  count = std::min(count, kLastNumber - rowCount_);
  if (count < 1) return;
  position = std::min(position, rowCount_ + 1);
  if (position <= rowCount_) {
    // An empty row store says nothing about the cells, which live in the column records. Only the
    // slot shift depends on it; the cells and the view places below are moved in either case.
    if (!rowStore_.IsEmpty()) {
      rowStore_.InsertSlots(position, count);
      RowKeysShifted();
    }
    int32_t column = 1;
    // Each column with a record shifts its own cells: with 2 rows inserted at 3, the cell in row 5
    // goes to row 7. Missing this step would part the cells from their row records.
    while (VStreamable* found = columnStore_.FindFrom(column)) {
      static_cast<VGridColumn*>(found)->InsertCells(position, count);
      if (column == kLastNumber) break;
      ++column;
    }
    for (auto& [view, place] : viewPlaces_) {
      if (place.row >= position) {
        place.row = static_cast<int32_t>(std::min<int64_t>(int64_t{place.row} + count, kLastNumber));
      }
    }
  }
  if (adjustSelection) {
    for (int32_t i = 1; i <= selection_.Count(); ++i) {
      static_cast<VCellRange*>(selection_.GetAt(i))->ShiftForInsertedRows(position, count);
    }
    if (currentRow_ >= position) currentRow_ += count;
  }
  // As with columns, the count grows row by row so that the set-up method sees each new total.
  if (HasRowHeaderViews()) {
    for (int32_t i = 0; i < count; ++i) {
      ++rowCount_;
      for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
        if (auto* view = dynamic_cast<VCellsPane*>(pane->RowHeaderView())) {
          SetUpRowHeaderView(view);
        }
      }
    }
  } else {
    rowCount_ += count;
  }
  if (!keepDisplayedCounts_) displayedRowCount_ = rowCount_;
  UpdateRowExtent(kRedrawLater);
}

// The answer false lets InsertColumns add the whole count in one step. A derived area that answers
// true gets a set-up call for each new column and each pane with such a view.
bool VGridArea::HasColumnHeaderViews() { return false; }

bool VGridArea::HasRowHeaderViews() { return false; }

bool VGridArea::HasColumnBandViews() { return false; }

// --- Header and band views ---------------------------------------------------------------------

void VGridArea::ShowColumnHeaders(bool shown, bool force) {
  // With force the panes are gone through even if the flag already matches, which gives a header
  // view to panes that still lack one.
  if (shown == (columnHeadersShown_ != 0) && !force) return;
  // Column headers belong to the top row of panes only, one view for each pane column.
  for (int32_t c = 1; c <= paneColumns_; ++c) {
    VGridPane* pane = PaneAt(c, 1);
    if (!pane) continue;
    // A view is made the first time it is needed. Hiding leaves it in its pane, so showing it
    // again finds it there and skips the sizing and set-up.
    if (shown && !pane->ColumnHeaderView()) {
      auto* view = new VCellsPane(pane, this);
      int32_t width = 0;
      int32_t height = 0;
      view->GetSize(&width, &height);
      view->SetSize(width, ColumnHeaderHeight(true), kRedrawNone);
      pane->SetColumnHeaderView(view, true);
      SetUpColumnHeaderView(view);
    }
    if (pane->ColumnHeaderView()) pane->ShowColumnHeaderView(shown, true);
  }
  columnHeadersShown_ = shown ? 1 : 0;
}

void VGridArea::ShowRowHeaders(bool shown, bool force) {
  if (shown == (rowHeadersShown_ != 0) && !force) return;
  // Row headers belong to the leftmost column of panes, so the loop goes down pane column 1.
  for (int32_t r = 1; r <= paneRows_; ++r) {
    VGridPane* pane = PaneAt(1, r);
    if (!pane) continue;
    if (shown && !pane->RowHeaderView()) {
      auto* view = new VCellsPane(pane, this);
      int32_t width = 0;
      int32_t height = 0;
      view->GetSize(&width, &height);
      view->SetSize(RowHeaderWidth(true), height, kRedrawNone);
      pane->SetRowHeaderView(view, true);
      SetUpRowHeaderView(view);
    }
    if (pane->RowHeaderView()) pane->ShowRowHeaderView(shown, true);
  }
  rowHeadersShown_ = shown ? 1 : 0;
}

void VGridArea::ShowColumnBand(bool shown) {
  if (shown == (columnBandShown_ != 0)) return;
  for (int32_t c = 1; c <= paneColumns_; ++c) {
    // The band sits in the bottom row of panes, so which panes carry it depends on paneRows_.
    VGridPane* pane = PaneAt(c, paneRows_);
    if (!pane) continue;
    if (shown && !pane->ColumnBandView()) {
      auto* view = new VCellsPane(pane, this);
      int32_t width = 0;
      int32_t height = 0;
      view->GetSize(&width, &height);
      // Unzoomed, unlike the headers: the band keeps its height at any zoom.
      view->SetSize(width, columnBandHeight_, kRedrawNone);
      pane->SetColumnBandView(view, true);
      SetUpColumnBandView(view);
    }
    if (pane->ColumnBandView()) pane->ShowColumnBandView(shown, true);
  }
  columnBandShown_ = shown ? 1 : 0;
}

// Asks the top left pane for what is really on show, not columnHeadersShown_, which only keeps the
// last state requested.
bool VGridArea::ColumnHeadersVisible() const {
  VGridPane* pane = PaneAt(1, 1);
  return pane && pane->ColumnHeaderView() && pane->IsColumnHeaderViewShown();
}

bool VGridArea::RowHeadersVisible() const {
  VGridPane* pane = PaneAt(1, 1);
  return pane && pane->RowHeaderView() && pane->IsRowHeaderViewShown();
}

bool VGridArea::ColumnBandVisible() const {
  VGridPane* pane = PaneAt(1, paneRows_);
  return pane && pane->ColumnBandView() && pane->IsColumnBandViewShown();
}

void VGridArea::SetUpColumnHeaderView(VCellsPane*) {}

void VGridArea::SetUpRowHeaderView(VCellsPane*) {}

void VGridArea::SetUpColumnBandView(VCellsPane*) {}

// --- Records -----------------------------------------------------------------------------------

bool VGridArea::InColumnStore(int32_t column) const {
  // The bound is the store's capacity, not columnCount_: a column past the current count can still
  // hold a record and items.
  return column >= 1 && column <= columnStore_.Capacity();
}

bool VGridArea::InRowStore(int32_t row) const { return row >= 1 && row <= rowStore_.Capacity(); }

VGridColumn* VGridArea::GetColumnRecord(int32_t column) {
  if (!InColumnStore(column)) return nullptr;
  return static_cast<VGridColumn*>(columnStore_.Get(column));
}

VGridRow* VGridArea::GetRowRecord(int32_t row) {
  if (!InRowStore(row)) return nullptr;
  return static_cast<VGridRow*>(rowStore_.Get(row));
}

// Null comes back only for a column outside the store. A record made here starts empty and stays
// until CompactColumn finds it in its default state, so callers should put something into it.
VGridColumn* VGridArea::ColumnRecordForChange(int32_t column) {
  if (VGridColumn* record = GetColumnRecord(column)) return record;
  if (!InColumnStore(column)) return nullptr;
  auto* record = new VGridColumn();
  columnStore_.Set(record, column);
  ColumnRecordChanged(column);
  return record;
}

VGridRow* VGridArea::RowRecordForChange(int32_t row) {
  if (VGridRow* record = GetRowRecord(row)) return record;
  if (!InRowStore(row)) return nullptr;
  auto* record = new VGridRow();
  rowStore_.Set(record, row);
  RowRecordChanged(row);
  return record;
}

// Hands the record over to the caller, who then owns it. The view places are forgotten while the
// record is still at hand; PutColumnRecord lists them again under the new column. Taking column 3
// and putting it at 7 thus leaves its views recorded at 7.
VGridColumn* VGridArea::TakeColumnRecord(int32_t column) {
  VGridColumn* record = GetColumnRecord(column);
  if (!record) return nullptr;
  ForgetViewsOfColumn(*record);
  // The true keeps the record alive: it is returned below.
  columnStore_.Remove(column, true);
  ColumnRecordChanged(column);
  return record;
}

VGridRow* VGridArea::TakeRowRecord(int32_t row) {
  VGridRow* record = GetRowRecord(row);
  if (!record) return nullptr;
  if (record->rowItem) ForgetViewsOf(*record->rowItem);
  rowStore_.Remove(row, true);
  RowRecordChanged(row);
  return record;
}

// On false nothing was stored and the record still belongs to the caller. A null record is allowed
// and has no views to list.
bool VGridArea::PutColumnRecord(VGridColumn* record, int32_t column) {
  if (!InColumnStore(column)) return false;
  columnStore_.Set(record, column);
  if (record) ListViewsOfColumn(*record, column);
  ColumnRecordChanged(column);
  return true;
}

bool VGridArea::PutRowRecord(VGridRow* record, int32_t row) {
  if (!InRowStore(row)) return false;
  rowStore_.Set(record, row);
  if (record) ListViews(record->rowItem, VGridItem::kWholeLine, row);
  RowRecordChanged(row);
  return true;
}

void VGridArea::SetColumnStoreCapacity(int32_t capacity) {
  columnStore_.SetCapacity(capacity);
  ColumnKeysShifted();
}

void VGridArea::SetRowStoreCapacity(int32_t capacity) {
  rowStore_.SetCapacity(capacity);
  // The cells of a column are keyed by row too: they follow the row store,
  // unless one of them would fall outside. The capacity asked for, not the
  // store's answer: given back, that would make the stores a level deeper.
  cellCapacity_ = capacity;
  const int32_t cells = capacity;
  int32_t column = 1;
  while (VStreamable* found = columnStore_.FindFrom(column)) {
    // Columns without a cell store are passed over. SetCell is handed cellCapacity_ on each call,
    // so a store that is made later can still get the capacity remembered above.
    if (VSparseArray* store = static_cast<VGridColumn*>(found)->CellStore()) {
      store->SetCapacity(cells);
    }
    if (column == kLastNumber) break;
    ++column;
  }
  RowKeysShifted();
}

// --- Items -------------------------------------------------------------------------------------

VGridItem* VGridArea::GetCell(int32_t column, int32_t row) {
  // Cells are held by the columns, yet their row is checked against the row store, so one capacity
  // bounds rows and cells alike.
  if (!InRowStore(row)) return nullptr;
  VGridColumn* record = GetColumnRecord(column);
  return record ? record->GetCell(row) : nullptr;
}

VGridItem* VGridArea::GetColumnItem(int32_t column) {
  VGridColumn* record = GetColumnRecord(column);
  return record ? record->columnItem : nullptr;
}

VGridItem* VGridArea::GetColumnBandItem(int32_t column) {
  VGridColumn* record = GetColumnRecord(column);
  return record ? record->bandItem : nullptr;
}

VGridItem* VGridArea::GetRowItem(int32_t row) {
  VGridRow* record = GetRowRecord(row);
  return record ? record->rowItem : nullptr;
}

VGridItem* VGridArea::GetOrCreateCell(int32_t column, int32_t row) {
  // Both bounds are checked before the item is made. Otherwise an item could be created with no
  // place to put it, and ColumnRecordForChange could answer null for the call below.
  if (!InColumnStore(column) || !InRowStore(row)) return nullptr;
  if (VGridItem* item = GetCell(column, row)) return item;
  VGridItem* item = NewCellItem();
  ColumnRecordForChange(column)->SetCell(item, row, cellCapacity_);
  return item;
}

VGridItem* VGridArea::GetOrCreateColumnItem(int32_t column) {
  VGridColumn* record = ColumnRecordForChange(column);
  if (!record) return nullptr;
  if (!record->columnItem) record->columnItem = NewColumnItem();
  return record->columnItem;
}

VGridItem* VGridArea::GetOrCreateColumnBandItem(int32_t column) {
  VGridColumn* record = ColumnRecordForChange(column);
  if (!record) return nullptr;
  if (!record->bandItem) record->bandItem = NewColumnBandItem();
  return record->bandItem;
}

VGridItem* VGridArea::GetOrCreateRowItem(int32_t row) {
  VGridRow* record = RowRecordForChange(row);
  if (!record) return nullptr;
  if (!record->rowItem) record->rowItem = NewRowItem();
  return record->rowItem;
}

// The answer is an item the caller has to look after, or null. It is the new item itself if the
// place is outside the stores, the old item if one was replaced without disposeOld, and null if
// the cell was empty or its item was deleted. Putting in the item that is already there also
// answers that item, though the cell still holds it.
VGridItem* VGridArea::SetCell(int32_t column, int32_t row, VGridItem* item, bool disposeOld) {
  // Outside the stores the caller keeps the item, as it keeps one replaced.
  if (!InColumnStore(column) || !InRowStore(row)) return item;
  VGridItem* current = GetCell(column, row);
  // This also covers null for an empty cell, so clearing nothing creates no column record.
  if (current == item) return item;
  VGridItem* answer = nullptr;
  if (current) {
    if (disposeOld) {
      current->Dispose(*this, column, row);
      delete current;
    } else {
      // The old item leaves with its views still listed in it; only their places are dropped,
      // since it no longer has a cell here.
      ForgetViewsOf(*current);
      current->Detached(*this, column, row);
      answer = current;
    }
  }
  // A null item empties the cell. The column record stays even if that leaves it in its default
  // state; dropping it is up to CompactColumn.
  ColumnRecordForChange(column)->SetCell(item, row, cellCapacity_);
  if (item) {
    // The item is stored and its views are listed before Attached runs, so code called from there
    // can already find both.
    ListViews(item, column, row);
    item->Attached(*this, column, row);
  }
  return answer;
}

void VGridArea::CompactCell(int32_t column, int32_t row) {
  VGridColumn* record = GetColumnRecord(column);
  if (!record) return;
  VGridItem* item = record->GetCell(row);
  if (item && item->IsDisposable()) {
    // Taken out of the column first, so the record does not point to the item while it is disposed
    // of and deleted.
    record->SetCell(nullptr, row, cellCapacity_);
    item->Dispose(*this, column, row);
    delete item;
  }
  // Removing the last cell can leave the whole record in its default state, so the column gets its
  // turn even if no cell was dropped.
  CompactColumn(column);
}

void VGridArea::CompactColumn(int32_t column) {
  VGridColumn* record = GetColumnRecord(column);
  if (!record || !record->IsDefault()) return;
  // Remove leaves the record alive, hence the delete. Pointers to the record held by a caller are
  // dead after this call if it was in its default state.
  columnStore_.Remove(column, true);
  delete record;
  ColumnRecordChanged(column);
}

void VGridArea::CompactRow(int32_t row) {
  VGridRow* record = GetRowRecord(row);
  if (!record || !record->IsDefault()) return;
  rowStore_.Remove(row, true);
  delete record;
  RowRecordChanged(row);
}

// Steps back over the columns that have a record until one has a cell in this row. Starting from 5
// with records in 2 and 4, but a cell only in 2, it passes 4 and sets *column to 2. If nothing is
// found, *column keeps its value.
VGridItem* VGridArea::PreviousCellInRow(int32_t* column, int32_t row) {
  if (!InRowStore(row)) return nullptr;
  int32_t at = *column;
  while (VStreamable* found = columnStore_.FindBefore(at)) {
    if (VGridItem* item = static_cast<VGridColumn*>(found)->GetCell(row)) {
      *column = at;
      return item;
    }
  }
  return nullptr;
}

VGridItem* VGridArea::NextCellInRow(int32_t* column, int32_t row) {
  // The second test keeps *column + 1 from overflowing. The max below lets a caller start with 0
  // or less to search from column 1.
  if (!InRowStore(row) || *column >= kLastNumber) return nullptr;
  int32_t at = std::max(*column + 1, 1);
  while (VStreamable* found = columnStore_.FindFrom(at)) {
    if (VGridItem* item = static_cast<VGridColumn*>(found)->GetCell(row)) {
      *column = at;
      return item;
    }
    if (at == kLastNumber) break;
    ++at;
  }
  return nullptr;
}

// Items from these four methods are kept in the records and later released with delete, so an
// override has to create them with new.
VGridItem* VGridArea::NewCellItem() { return new VGridItem(); }

VGridItem* VGridArea::NewColumnItem() { return new VGridItem(); }

VGridItem* VGridArea::NewColumnBandItem() { return new VGridItem(); }

VGridItem* VGridArea::NewRowItem() { return new VGridItem(); }

// --- Views held by items -----------------------------------------------------------------------

VGridItem* VGridArea::ItemAt(int32_t column, int32_t row) {
  // The column is tested first: a row item is addressed by kWholeLine as its column, and its row
  // number must not be taken for one of the markers tested next.
  if (column == VGridItem::kWholeLine) return GetRowItem(row);
  if (row == VGridItem::kWholeLine) return GetColumnItem(column);
  if (row == VGridItem::kBandRow) return GetColumnBandItem(column);
  return GetCell(column, row);
}

VGridItem* VGridArea::RecordView(VPane* view, int32_t column, int32_t row) {
  if (!view) return nullptr;
  auto entry = viewPlaces_.find(view);
  // A view is recorded at one place at a time. If it is still validly listed at the place asked
  // for, nothing changes, which keeps the item from listing it twice. Otherwise it is taken off
  // its old item first, which may delete that item's record.
  if (entry != viewPlaces_.end()) {
    const ViewPlace& place = entry->second;
    if (place.column == column && place.row == row && ItemAt(column, row) == place.item &&
        place.item->HasView(view)) {
      return place.item;
    }
    RemoveView(view);
  }
  VGridItem* item = nullptr;
  if (column == VGridItem::kWholeLine) {
    item = GetOrCreateRowItem(row);
  } else if (row == VGridItem::kWholeLine) {
    item = GetOrCreateColumnItem(column);
  } else if (row == VGridItem::kBandRow) {
    item = GetOrCreateColumnBandItem(column);
  } else {
    item = GetOrCreateCell(column, row);
  }
  // Outside the stores the view ends up with no place at all, since a former one was already
  // removed above.
  if (!item) return nullptr;
  item->AddView(view);
  viewPlaces_[view] = ViewPlace{item, column, row};
  return item;
}

void VGridArea::FindCellOfView(const VPane* view, int32_t* column, int32_t* row) {
  *column = 0;
  *row = 0;
  auto entry = viewPlaces_.find(view);
  if (entry == viewPlaces_.end()) return;
  const ViewPlace& place = entry->second;
  // Header, band and row items are not cells, so their views are answered with 0, 0 just like
  // unknown views and stale entries.
  if (place.column < 1 || place.row < 1) return;
  if (ItemAt(place.column, place.row) != place.item || !place.item->HasView(view)) return;
  *column = place.column;
  *row = place.row;
}

void VGridArea::RemoveView(VPane* view) {
  auto entry = viewPlaces_.find(view);
  if (entry == viewPlaces_.end()) return;
  // A copy, because erasing the entry ends the life of the place stored in it.
  const ViewPlace place = entry->second;
  viewPlaces_.erase(entry);
  // A stale entry: the item left its place, or no longer lists the view.
  if (ItemAt(place.column, place.row) != place.item || !place.item->HasView(view)) return;
  if (place.column == VGridItem::kWholeLine) {
    GetRowRecord(place.row)->RemoveView(view);
    CompactRow(place.row);
    return;
  }
  // The column record gets the row as it was recorded, markers included, so this one call serves
  // cells, column items and band items. Compacting comes last because it may delete the record.
  GetColumnRecord(place.column)->RemoveView(view, place.row, cellCapacity_);
  CompactColumn(place.column);
}

void VGridArea::ForgetViewsOf(VGridItem& item) {
  for (int32_t i = 1; i <= item.ViewCount(); ++i) {
    auto entry = viewPlaces_.find(item.ViewAt(i));
    // A view may have been listed under another item since, and that newer entry must survive;
    // hence the comparison with this item.
    if (entry != viewPlaces_.end() && entry->second.item == &item) viewPlaces_.erase(entry);
  }
}

void VGridArea::ListViews(VGridItem* item, int32_t column, int32_t row) {
  if (!item) return;
  for (int32_t i = 1; i <= item->ViewCount(); ++i) {
    // Overwrites an earlier entry for the same view, so the latest listing counts.
    viewPlaces_[item->ViewAt(i)] = ViewPlace{item, column, row};
  }
}

// Column item, band item and cells are each listed with the row value by which ItemAt finds them
// again. Any other value would make the entries look stale.
void VGridArea::ListViewsOfColumn(VGridColumn& record, int32_t column) {
  ListViews(record.columnItem, column, VGridItem::kWholeLine);
  ListViews(record.bandItem, column, VGridItem::kBandRow);
  record.ForEachCell([&](int32_t row, VGridItem* item) { ListViews(item, column, row); });
}

// Must run while the record still holds its items, since the views to forget are read from them.
void VGridArea::ForgetViewsOfColumn(VGridColumn& record) {
  if (record.columnItem) ForgetViewsOf(*record.columnItem);
  if (record.bandItem) ForgetViewsOf(*record.bandItem);
  record.ForEachCell([&](int32_t, VGridItem* item) { ForgetViewsOf(*item); });
}
