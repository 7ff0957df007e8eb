/*
 * Takes structural sheet edits back and makes them again by calling the area's own operations. The
 * band actions hold just a first index and a count, while the row and column record actions move
 * the title, and for a column its source, out of the sheet when made. Undo hands these objects
 * back and leaves the action empty, and Redo captures them again, so the two calls have to
 * alternate. The table link action keeps plain numbers, which Undo needs to put in place before a
 * column source can return to a link.
 */
#include "sheet/StructureUndoActions.h"

#include "foundation/values/VValue.h"
#include "grid/VGridColumn.h"
#include "grid/VGridRow.h"
#include "panes/VPane.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"

// --- Insertions and deletions ------------------------------------------------------------

void InsertColumnsUndoAction::Undo(SheetArea& area) {
  // With first 2 and count 3 this removes columns 2 to 4, and what the insertion had pushed to
  // column 5 is at 2 again.
  area.DeleteColumns(first_, count_, true, true);
}

void InsertColumnsUndoAction::Redo(SheetArea& area) { area.InsertColumns(first_, count_, true); }

void InsertRowsUndoAction::Undo(SheetArea& area) { area.DeleteRows(first_, count_, true, true); }

void InsertRowsUndoAction::Redo(SheetArea& area) { area.InsertRows(first_, count_, true); }

void DeleteColumnsUndoAction::Undo(SheetArea& area) {
  area.InsertColumns(first_, count_, true);
  // The references point into the band, so the columns have to exist again before they are
  // restored.
  area.RestoreColumnReferences(first_, count_);
}

void DeleteColumnsUndoAction::Redo(SheetArea& area) {
  area.DeleteColumns(first_, count_, true, true);
}

void DeleteRowsUndoAction::Undo(SheetArea& area) {
  area.InsertRows(first_, count_, true);
  area.RestoreRowReferences(first_, count_);
}

void DeleteRowsUndoAction::Redo(SheetArea& area) { area.DeleteRows(first_, count_, true, true); }

// --- Row and column records --------------------------------------------------------------

RowInfoUndoAction::RowInfoUndoAction(SheetArea& area, int32_t row) : UndoAction(0), row_(row) {
  // Making the action already changes the area, because the title leaves the row's item here.
  Capture(area);
}

RowInfoUndoAction::~RowInfoUndoAction() = default;

void RowInfoUndoAction::Capture(SheetArea& area) {
  // Redo comes through here too, so the defaults are set first and a row without a record keeps
  // nothing from an earlier capture.
  height_ = VGridRow::kDefaultSize;
  visible_ = 1;
  documentMark_ = 0;
  title_.reset();
  VGridRow* record = area.GetRowRecord(row_);
  if (record == nullptr) return;
  // The stored height whether the row shows or not: a hidden row shown
  // again after the undo gets its height back.
  height_ = record->height;
  visible_ = record->visible;
  if (auto* item = dynamic_cast<LineInfo*>(record->rowItem)) {
    documentMark_ = item->DocumentMark();
    title_.reset(item->TakeTitle());
  }
}

void RowInfoUndoAction::Undo(SheetArea& area) {
  area.SetRowHeight(height_, row_, kRedrawLater);
  area.SetRowVisible(row_, visible_ != 0, kRedrawLater);
  area.SetRowTitle(row_, title_.release(), true);
  // Without a mark no item is asked for, so a row that had no record does not gain one.
  if (documentMark_ == 0) return;
  if (auto* item = dynamic_cast<LineInfo*>(area.GetOrCreateRowItem(row_))) {
    item->SetDocumentMark(documentMark_);
  }
}

ColumnInfoUndoAction::ColumnInfoUndoAction(SheetArea& area, int32_t column)
    : UndoAction(0), column_(column) {
  Capture(area);
}

ColumnInfoUndoAction::~ColumnInfoUndoAction() = default;

void ColumnInfoUndoAction::Capture(SheetArea& area) {
  width_ = VGridColumn::kDefaultSize;
  visible_ = 1;
  documentMark_ = 0;
  titleFlag_ = 0;
  title_.reset();
  // A source that an earlier Undo could not install is still held here and is deleted now.
  source_.reset();
  VGridColumn* record = area.GetColumnRecord(column_);
  if (record == nullptr) return;
  // As for rows: the stored width, hidden or not.
  width_ = record->width;
  visible_ = record->visible;
  if (auto* item = dynamic_cast<ColumnInfo*>(record->columnItem)) {
    documentMark_ = item->DocumentMark();
    titleFlag_ = item->TitleFlag();
    title_.reset(item->TakeTitle());
    if (ColumnSource* source = item->TakeLinkSource()) {
      // Detached before the action becomes its owner, so the link no longer lists a source that
      // the action may delete.
      area.DetachColumnSource(*source);
      source_.reset(source);
    }
  }
}

void ColumnInfoUndoAction::Undo(SheetArea& area) {
  area.SetColumnWidth(width_, column_, kRedrawLater);
  area.SetColumnVisible(column_, visible_ != 0, kRedrawLater);
  area.SetColumnTitle(column_, title_.release(), true, titleFlag_ != 0);
  if (documentMark_ != 0 || titleFlag_ != 0) {
    if (auto* item = dynamic_cast<ColumnInfo*>(area.GetOrCreateColumnItem(column_))) {
      item->SetDocumentMark(documentMark_);
      item->SetTitleFlag(titleFlag_);
    }
  }
  if (!source_) return;
  // Installed in its own column, whatever shifted meanwhile; an area that
  // has no link to take it leaves the source with the action.
  source_->SetColumn(column_);
  // Ownership is given up only once the area has accepted the source, otherwise the action goes on
  // owning it.
  if (area.SetColumnSource(source_.get())) static_cast<void>(source_.release());
}

// --- The table link ----------------------------------------------------------------------

TableLinkUndoAction::TableLinkUndoAction(SheetArea& area) : UndoAction(0) {
  const TableLink* link = area.GetTableLink();
  if (link == nullptr) return;
  firstRow_ = link->GetFirstRow();
  table_ = link->GetTable();
}

void TableLinkUndoAction::Undo(SheetArea& area) {
  // Both at 0 stand for no link at capture; first row 2 with table 0 is still restored.
  if (firstRow_ == 0 && table_ == 0) return;
  TableLink* link = area.GetTableLink();
  if (link != nullptr) {
    link->SetFirstRow(firstRow_);
  } else {
    link = new TableLink(firstRow_);
    area.SetTableLink(link);
  }
  // A table that differs from the link's own also marks its fields and row count as stale, so the
  // next Update registers and counts again.
  link->SetTable(table_);
}
