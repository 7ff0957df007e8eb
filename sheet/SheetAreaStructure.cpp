#include <algorithm>
#include <cstdint>
#include <vector>

#include "cells/CellContent.h"
#include "cells/CellPositionList.h"
#include "cells/CellRect.h"
#include "cells/SharedAttributes.h"
#include "foundation/collections/VSparseArray.h"
#include "formula/FormulaContent.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridRow.h"
#include "panes/VPane.h"
#include "sheet/BordersUndoAction.h"
#include "sheet/CellAttributesList.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/NamedCellsUndoAction.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/StructureUndoActions.h"
#include "sheet/TableLink.h"
#include "sheet/UndoManager.h"

namespace {

constexpr int32_t kLastNumber = 2147483647;

/// The cell's own attribute holder, when it has one, kept in the list:
/// applying it may drop cells and records under a walk.
void HoldOwnAttributes(CellAttributesList& list, int32_t column, int32_t row, VGridItem* item) {
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  SharedAttributes* holder = content != nullptr ? content->GetAttributes() : nullptr;
  if (holder != nullptr) list.Append(column, row, holder);
}

/// Calls visit (number) for every record of the store from first to last;
/// each step looks for the next one, so the visit may change the store.
template <typename Visit>
void ForEachRecord(VSparseArray& store, int32_t first, int32_t last, Visit visit) {
  for (int32_t number = first; store.FindFrom(number) != nullptr && number <= last; ++number) {
    visit(number);
    if (number == kLastNumber) break;
  }
}

/// The cells of the range (null: the sheet), column by column and down each
/// column.
std::vector<CellPosition> StoredCells(VGridArea& area, const VCellRange* range) {
  std::vector<CellPosition> cells;
  CellRangeIterator walk = range != nullptr ? CellRangeIterator(area, *range)
                                            : CellRangeIterator(area);
  for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    cells.push_back({walk.CurrentColumn(), walk.CurrentRow()});
  }
  return cells;
}

/// A cell bound to a host variable or field has nothing to enter again: it
/// stays lost after the undo.
bool IsHostBound(VGridItem* item) {
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  return content != nullptr && (content->IsVariable() || content->IsField());
}

/// The snapshots a deletion starts its undo group with.
void RecordSnapshots(SheetArea& area, UndoManager& undo) {
  undo.AddAction(area, new NamedCellsUndoAction(area));
  undo.AddAction(area, new BordersUndoAction(area));
  undo.AddAction(area, new RangeAttributesUndoAction(area));
}

/// Column by column: its record, then its cells in row order.
void RecordColumnDeletion(SheetArea& area, int32_t position, int32_t count) {
  UndoManager& undo = area.GetUndoManager();
  RecordSnapshots(area, undo);
  const int32_t last = position + (count - 1);
  ForEachRecord(area.ColumnStore(), position, last, [&](int32_t column) {
    undo.AddAction(area, new ColumnInfoUndoAction(area, column));
    std::vector<int32_t> rows;
    area.GetColumnRecord(column)->ForEachCell([&](int32_t row, VGridItem* item) {
      if (!IsHostBound(item)) rows.push_back(row);
    });
    for (int32_t row : rows) undo.AddAction(area, new CellContentUndoAction(area, column, row, true));
  });
  undo.AddAction(area, new DeleteColumnsUndoAction(position, count));
  // The captures took the band's sources out of the link: a link left
  // empty goes with the refresh, and the undo brings it back first.
  TableLink* link = area.GetTableLink();
  if (link != nullptr && link->IsEmpty()) undo.AddAction(area, new TableLinkUndoAction(area));
}

/// The cells of the rows column by column, then the rows' records.
void RecordRowDeletion(SheetArea& area, int32_t position, int32_t count) {
  UndoManager& undo = area.GetUndoManager();
  RecordSnapshots(area, undo);
  const int32_t last = position + (count - 1);
  const VCellRange band(1, position, kLastNumber, last);
  for (const CellPosition& cell : StoredCells(area, &band)) {
    if (IsHostBound(area.GetCell(cell.column, cell.row))) continue;
    undo.AddAction(area, new CellContentUndoAction(area, cell.column, cell.row, true));
  }
  ForEachRecord(area.RowStore(), position, last,
                [&](int32_t row) { undo.AddAction(area, new RowInfoUndoAction(area, row)); });
  undo.AddAction(area, new DeleteRowsUndoAction(position, count));
}

/// The band the grid inserts for position and count among total columns
/// (rows): the stores must move with that same band. False when it inserts
/// none.
bool InsertedBand(int32_t total, int32_t& position, int32_t& count) {
  if (position < 1 || count < 1) return false;
  // No count past the largest number, and past the end appends.
  count = std::min(count, kLastNumber - total);
  position = std::min(position, total + 1);
  return count >= 1;
}

}  // namespace

// --- Inserting ------------------------------------------------------------------------

void SheetArea::InsertColumns(int32_t position, int32_t count, bool adjustSelection) {
  if (!InsertedBand(ColumnCount(), position, count)) return;
  const int32_t last = position + (count - 1);

  Recalculate(false);
  namedCells_.InsertColumns(position, count);
  borders_.InsertColumns(position, count);
  rangeAttributes_.InsertColumns(position, count);
  pictures_.InsertColumns(position, count);
  VGridArea::InsertColumns(position, count, adjustSelection);
  if (tableLink_) tableLink_->ShiftColumns(position, count);
  TellContentsOfBand(true, true, position, last);

  // The new columns take the attributes of the column that stood at the
  // position, cell by cell.
  if (last < kLastNumber) {
    CellAttributesList source;
    if (VGridColumn* record = GetColumnRecord(last + 1)) {
      record->ForEachCell(
          [&](int32_t row, VGridItem* item) { HoldOwnAttributes(source, last + 1, row, item); });
    }
    for (const CellAttributesList::Entry& held : source.Entries()) {
      for (int32_t column = position; column <= last; ++column) {
        ApplyAttributeHolder(CellRect(column, held.row, column, held.row), held.holder, false);
      }
    }
  }
  documentModified_ = 1;
}

void SheetArea::InsertRows(int32_t position, int32_t count, bool adjustSelection) {
  if (!InsertedBand(RowCount(), position, count)) return;
  const int32_t last = position + (count - 1);
  if (last == kLastNumber) {
    InsertRowsWith(position, count, adjustSelection, position, 0, 0, 0);
    return;
  }
  InsertRowsWith(position, count, adjustSelection, position, last + 1, position, last + 1);
}

void SheetArea::AppendLinkedRows(int32_t position, int32_t count, bool adjustSelection) {
  if (position < 2 || !InsertedBand(RowCount(), position, count)) return;
  InsertRowsWith(position, count, adjustSelection, position - 1, position - 1, position - 1,
                 position + (count - 1));
}

void SheetArea::InsertRowsWith(int32_t position, int32_t count, bool adjustSelection,
                               int32_t storesAt, int32_t sourceRow, int32_t first, int32_t last) {
  Recalculate(false);
  namedCells_.InsertRows(position, count);
  borders_.InsertRows(storesAt, count);
  rangeAttributes_.InsertRows(storesAt, count);
  pictures_.InsertRows(position, count);
  VGridArea::InsertRows(position, count, adjustSelection);
  TellContentsOfBand(false, true, position, position + (count - 1));

  if (sourceRow >= 1) {
    CellAttributesList source;
    ForEachRecord(ColumnStore(), 1, kLastNumber, [&](int32_t column) {
      HoldOwnAttributes(source, column, sourceRow, GetColumnRecord(column)->GetCell(sourceRow));
    });
    for (const CellAttributesList::Entry& held : source.Entries()) {
      ApplyAttributeHolder(CellRect(held.column, first, held.column, last), held.holder, false);
    }
  }
  documentModified_ = 1;
}

// --- Deleting -------------------------------------------------------------------------

void SheetArea::DeleteColumns(int32_t position, int32_t count, bool removeViews,
                              bool adjustSelection) {
  DeleteBand(true, position, count, removeViews, adjustSelection);
}

void SheetArea::DeleteRows(int32_t position, int32_t count, bool removeViews,
                           bool adjustSelection) {
  DeleteBand(false, position, count, removeViews, adjustSelection);
}

void SheetArea::DeleteBand(bool columns, int32_t position, int32_t count, bool removeViews,
                           bool adjustSelection) {
  // As the grid: a band outside the sheet deletes nothing.
  const int32_t total = columns ? ColumnCount() : RowCount();
  if (position < 1 || count < 1 || position > total) return;
  count = std::min(count, total - position + 1);
  const int32_t last = position + (count - 1);

  Recalculate(false);
  if (columns) {
    NotifyColumnsChanged(position, count);
  } else {
    NotifyRowsChanged(position, count);
  }
  // One step brings the band back: the structure first, then what fills it.
  const UndoManager::GroupScope group(undo_, *this, 0);
  if (undo_.IsRecording()) {
    if (columns) {
      RecordColumnDeletion(*this, position, count);
    } else {
      RecordRowDeletion(*this, position, count);
    }
  }
  if (columns) {
    namedCells_.DeleteColumns(position, count);
    borders_.DeleteColumns(position, count);
    rangeAttributes_.DeleteColumns(position, count);
    pictures_.DeleteColumns(position, count);
    if (tableLink_) {
      tableLink_->RemoveColumns(*this, position, count, true);
      RefreshTableLink();
    }
    VGridArea::DeleteColumns(position, count, removeViews, adjustSelection);
  } else {
    namedCells_.DeleteRows(position, count);
    borders_.DeleteRows(position, count);
    rangeAttributes_.DeleteRows(position, count);
    pictures_.DeleteRows(position, count);
    VGridArea::DeleteRows(position, count, removeViews, adjustSelection);
  }
  TellContentsOfBand(columns, false, position, last);
  (columns ? columnAttributes_ : rowAttributes_).RemoveRange(position, count);
  if (IsTaloArea()) {
    if (columns) {
      UnhideWithinDisplayedSize(position, count, 0, 0);
    } else {
      UnhideWithinDisplayedSize(0, 0, position, count);
    }
  }
  documentModified_ = 1;
}

// --- The contents ---------------------------------------------------------------------

void SheetArea::TellContentsOfBand(bool columns, bool inserted, int32_t first, int32_t last) {
  // The dependency index keys each formula by its cell: a cell that moved
  // must not take a key its neighbour still holds. After an insertion the
  // far cells move first, after a deletion the near ones.
  std::vector<CellPosition> cells = StoredCells(*this, nullptr);
  if (inserted) std::reverse(cells.begin(), cells.end());
  for (const CellPosition& cell : cells) {
    VGridItem* item = GetCell(cell.column, cell.row);
    CellContent* content = item != nullptr ? item->AsContent() : nullptr;
    if (content == nullptr) continue;
    if (columns && inserted) content->ColumnsInserted(*this, cell.column, cell.row, first, last);
    if (columns && !inserted) content->ColumnsDeleted(*this, cell.column, cell.row, first, last);
    if (!columns && inserted) content->RowsInserted(*this, cell.column, cell.row, first, last);
    if (!columns && !inserted) content->RowsDeleted(*this, cell.column, cell.row, first, last);
  }
}

void SheetArea::RestoreColumnReferences(int32_t position, int32_t count) {
  RestoreReferences(true, position, count);
}

void SheetArea::RestoreRowReferences(int32_t position, int32_t count) {
  RestoreReferences(false, position, count);
}

void SheetArea::RestoreReferences(bool columns, int32_t position, int32_t count) {
  if (position < 1 || count < 1) return;
  const int32_t last = static_cast<int32_t>(
      std::min<int64_t>(int64_t{position} + count - 1, kLastNumber));
  for (const CellPosition& cell : StoredCells(*this, nullptr)) {
    CellContent* content = GetCell(cell.column, cell.row)->AsContent();
    if (content == nullptr || !content->IsFormula()) continue;
    auto* formula = static_cast<FormulaContent*>(content);
    if (columns) {
      formula->RestoreDeletedColumns(*this, cell.column, cell.row, position, last);
    } else {
      formula->RestoreDeletedRows(*this, cell.column, cell.row, position, last);
    }
  }
}

// --- Talo areas -----------------------------------------------------------------------

void SheetArea::UnhideWithinDisplayedSize(int32_t firstColumn, int32_t columnFlag,
                                          int32_t firstRow, int32_t rowFlag) {
  SuspendUpdates();
  if (columnFlag != 0 && firstColumn < DisplayedColumnCount()) {
    ForEachRecord(ColumnStore(), std::max(firstColumn, 1), DisplayedColumnCount(),
                  [&](int32_t column) {
                    if (!GetColumnRecord(column)->visible) {
                      SetColumnVisible(column, true, kRedrawNone);
                    }
                  });
  }
  if (rowFlag != 0 && firstRow < DisplayedRowCount()) {
    ForEachRecord(RowStore(), std::max(firstRow, 1), DisplayedRowCount(), [&](int32_t row) {
      if (!GetRowRecord(row)->visible) SetRowVisible(row, true, kRedrawNone);
    });
  }
  ResumeUpdates();
  UpdateColumnExtent(kRedrawLater);
  UpdateRowExtent(kRedrawLater);
}
