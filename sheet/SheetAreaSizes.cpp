/*
 * Sets and reads column and row titles, fits widths and heights to content, turns clicks and drags
 * in the headers into selections or new sizes, and keeps the name box current. Fitting measures
 * content with a bitmap port and clamps the result to 16 bits through Stored before it is set.
 * Index 0 stands for the default size, and a size of -1 means that a column or row follows it.
 * Undo actions are built before the size they cover changes. Changes to many lines run between
 * SuspendUpdates and ResumeUpdates, with the extent brought up to date afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VValue.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/shapes/VPictureShape.h"
#include "grid/ColumnLetters.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"
#include "panes/VCommand.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "services/pictures/VPictureData.h"
#include "sheet/CellNameBox.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetWindow.h"
#include "sheet/SizeUndoActions.h"
#include "sheet/UndoAction.h"

namespace {

// What a column that holds nothing at all fits.
constexpr int16_t kEmptyColumnWidth = 108;
// What a column item's empty measure stands for.
constexpr int16_t kEmptyItemWidth = 40;
// Room around a linked text measured as a block.
constexpr int32_t kAcrossMargin = 5;
constexpr int32_t kDownMargin = 3;
// The words of the name box's size: after the rows, after the columns.
constexpr int16_t kNameBoxWords = 12364;
constexpr int16_t kRowsWord = 1;
constexpr int16_t kColumnsWord = 2;
constexpr int32_t kNameBoxLength = 63;
constexpr int32_t kOpenEnd = VCellRange::kOpenEnd;

int16_t Stored(int32_t size) {
  // Sizes are kept in 16 bits, where a plain cast would wrap: 40000 would turn into -25536.
  // Clamped, it becomes 32767.
  return static_cast<int16_t>(std::clamp<int32_t>(size, INT16_MIN, INT16_MAX));
}

int16_t Stored(int64_t size) {
  return static_cast<int16_t>(std::clamp<int64_t>(size, INT16_MIN, INT16_MAX));
}

/// The stored numbers first..last of a column or row store, in order.
std::vector<int32_t> StoredIn(VSparseArray& store, int32_t first, int32_t last) {
  // With entries 2, 5 and 9 and a range of 1 to 6, the walk collects 2 and 5. The search from 6
  // then lands on 9, and the second test against last drops it.
  std::vector<int32_t> found;
  // FindFrom moves at on to the next entry, which may lie past last.
  for (int32_t at = std::max(first, 1); at <= last && store.FindFrom(at) != nullptr && at <= last;
       ++at) {
    found.push_back(at);
    // An entry at the largest number has to end the loop here, because ++at would overflow.
    if (at == INT32_MAX) break;
  }
  return found;
}

/// A rotation byte that stands the text on its side.
bool IsUpright(uint8_t rotation) {
  // Read as signed, so bytes 1 and 3 to 254 count as upright, while 0, 2 and 255, which is -1, do
  // not.
  const auto turn = static_cast<int8_t>(rotation);
  return turn == 1 || turn >= 3 || turn <= -2;
}

void AppendNumber(VString& text, int64_t number) {
  text.AppendCStringInCharset(std::to_string(number).c_str(), kWindowsCharset);
}

}  // namespace

// --- Titles ------------------------------------------------------------------------------

void SheetArea::SetColumnTitle(int32_t column, VValue* value, bool adopt, bool flag) {
  // Holds an adopted value until an item has taken it, so the early return for a missing item
  // frees it instead of leaking it.
  std::unique_ptr<VValue> owned(adopt ? value : nullptr);
  if (value != nullptr || flag) {
    auto* item = dynamic_cast<ColumnInfo*>(GetOrCreateColumnItem(column));
    if (item == nullptr) return;
    item->SetTitle(value, adopt);
    // SetTitle got the value together with adopt, so it must not be deleted here as well. If
    // nothing was adopted, owned is empty and this has no effect.
    owned.release();
    item->SetTitleFlag(flag ? 1 : 0);
    return;
  }
  // Clearing only looks the item up; a column without one has no title to remove, and none is
  // created for it.
  auto* item = dynamic_cast<ColumnInfo*>(GetColumnItem(column));
  if (item == nullptr) return;
  item->SetTitle(nullptr, false);
  item->SetTitleFlag(0);
  if (!item->IsDisposable()) return;
  // The record is fetched before the item is disposed of, and its pointer is cleared right
  // afterwards, so that it never goes on referring to a disposed item. Compacting comes last, when
  // the record has let go of the item.
  VGridColumn* record = GetColumnRecord(column);
  item->Dispose(*this, column, VGridItem::kWholeLine);
  record->SetColumnItem(nullptr);
  ColumnRecordChanged(column);
  CompactColumn(column);
}

// Works as SetColumnTitle does, but without a flag: a value creates the row's item when needed,
// and null clears the title and drops an item that has become disposable. An adopted value is
// freed if no item can be had.
void SheetArea::SetRowTitle(int32_t row, VValue* value, bool adopt) {
  std::unique_ptr<VValue> owned(adopt ? value : nullptr);
  if (value != nullptr) {
    auto* item = dynamic_cast<LineInfo*>(GetOrCreateRowItem(row));
    if (item == nullptr) return;
    item->SetTitle(value, adopt);
    owned.release();
    return;
  }
  auto* item = dynamic_cast<LineInfo*>(GetRowItem(row));
  if (item == nullptr) return;
  item->SetTitle(nullptr, false);
  if (!item->IsDisposable()) return;
  VGridRow* record = GetRowRecord(row);
  item->Dispose(*this, VGridItem::kWholeLine, row);
  record->SetItem(nullptr);
  RowRecordChanged(row);
  CompactRow(row);
}

// A stored title wins over the column's letters; with the letters, flag stays false.
void SheetArea::GetColumnTitle(int32_t column, VString& text, bool& flag) {
  flag = false;
  auto* item = dynamic_cast<ColumnInfo*>(GetColumnItem(column));
  if (item != nullptr && item->Title() != nullptr) {
    item->Title()->GetText(text, nullptr);
    flag = item->TitleFlag() != 0;
    return;
  }
  ColumnLetters(text, column);
}

void SheetArea::GetRowTitle(int32_t row, VString& text) {
  auto* item = dynamic_cast<LineInfo*>(GetRowItem(row));
  if (item != nullptr && item->Title() != nullptr) {
    item->Title()->GetText(text, nullptr);
    return;
  }
  // A row without a title shows its number, so row 12 reads 12.
  text.SetEmpty(false);
  AppendNumber(text, row);
}

// --- Fitting -----------------------------------------------------------------------------

int16_t SheetArea::FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) {
  VGridColumn* record = GetColumnRecord(column);
  if (record == nullptr) return kEmptyColumnWidth;
  VBitmapPort port;
  int32_t widest = -1;
  if (VSparseArray* cells = record->CellStore()) {
    for (int32_t row = std::max(firstRow, 1); row <= lastRow; ++row) {
      // FindFrom moves row on to the next stored cell, so gaps cost nothing. That cell may lie
      // past lastRow, hence the second test.
      VStreamable* found = cells->FindFrom(row);
      if (found == nullptr || row > lastRow) break;
      if (CellContent* content = static_cast<VGridItem*>(found)->AsContent()) {
        CellAttributes attributes;
        GetCellAttributes(attributes, column, row, true);
        widest = std::max(widest, content->WidthNeeded(*this, port, attributes, column, row));
      }
      if (row == INT32_MAX) break;
    }
  }
  if (auto* item = dynamic_cast<ColumnInfo*>(GetColumnItem(column))) {
    const int32_t measure = item->MeasureWidth(*this, port, column);
    // A measure of 0 passes this test only while widest is still negative, that is, when no cell
    // gave a width. It then counts as 40.
    if (measure > widest) widest = measure == 0 ? kEmptyItemWidth : measure;
  }
  return Stored(widest);
}

// A picture value gives the height of the picture itself, any other value that of its display text
// measured as a block. Empty text gives -1.
int32_t SheetArea::LinkedCellHeight(int32_t column, int32_t row, VGraphicsPort& port) {
  std::unique_ptr<VValue> value(GetCellValue(column, row));
  if (value && value->GetKind() == kPictureKind) {
    if (auto* picture = dynamic_cast<VPictureData*>(value.get())) {
      value.release();
      const VPictureShape shape(picture);
      return shape.GetHeight();
    }
  }
  VUniHandleString text;
  CellDisplayText(text, column, row);
  if (text.GetLength() == 0) return -1;
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  attributes.ApplyFontToPortScaled(*this, port, false);
  int32_t width = 0;
  int32_t height = 0;
  port.MeasureTextBlock(text, &width, &height);
  // Upright text takes its height from the measured width: a block 60 wide and 12 high needs 60 +
  // 5 = 65 when upright and 12 + 3 = 15 otherwise.
  return IsUpright(attributes.rotation) ? width + kAcrossMargin : height + kDownMargin;
}

// Returns -1 for a cell that is missing or empty, which FitRowHeight takes as nothing to measure.
int32_t SheetArea::CellHeight(int32_t column, int32_t row, VGraphicsPort& port) {
  VGridItem* item = GetCell(column, row);
  CellContent* content = item != nullptr ? item->AsContent() : nullptr;
  if (content == nullptr || content->IsEmpty()) return -1;
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  return content->HeightNeeded(*this, port, attributes, column, row);
}

int16_t SheetArea::FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) {
  VBitmapPort port;
  const int16_t standard = Stored(RowHeight(0, false));
  // A single column is measured directly, without a walk through the column store; an unlinked
  // cell with nothing in it gives the default height.
  if (firstColumn == lastColumn) {
    const int32_t column = firstColumn;
    if (row == -1) {
      auto* item = dynamic_cast<ColumnInfo*>(GetColumnItem(column));
      return item != nullptr ? item->MeasureWidth(*this, port, column) : 0;
    }
    if (IsLinkedColumn(column)) return Stored(LinkedCellHeight(column, row, port));
    const int32_t height = CellHeight(column, row, port);
    return height < 0 ? standard : Stored(height);
  }
  bool measured = false;
  // This start value is never returned: tallest counts only when measured is true, and by then a
  // real height has been compared with it.
  int32_t tallest = INT32_MIN;
  for (const int32_t column : StoredIn(ColumnStore(), firstColumn, lastColumn)) {
    if (IsLinkedColumn(column)) {
      tallest = std::max(tallest, LinkedCellHeight(column, row, port));
      measured = true;
      continue;
    }
    const int32_t height = CellHeight(column, row, port);
    if (height < 0) continue;
    tallest = std::max(tallest, height);
    measured = true;
  }
  return measured ? Stored(tallest) : standard;
}

void SheetArea::SetDefaultWidthInChars(int32_t width) {
  if (width < 1) return;
  // Measured as fitting measures a cell's text.
  VBitmapPort port;
  defaultAttributes_.ApplyFontToPort(*this, port, true, CellAttributes::kSignPlus, false);
  VUniStr4 letter;
  letter.SetFromWinCString("M");
  int32_t letterWidth = 0;
  int32_t letterHeight = 0;
  port.MeasureTextBlock(letter, &letterWidth, &letterHeight);
  // Multiplied in 64 bits and then clamped: with an M 12 wide, 10 characters give 120, while 5000
  // give 60000 and are stored as 32767. Index 0 makes this the default width.
  SetColumnWidth(Stored(int64_t{width} * letterWidth), 0, kRedrawLater);
}

void SheetArea::FitColumnWidths(int32_t first, int32_t count, int32_t extra) {
  SuspendUpdates();
  // Counts down in 64 bits, so neither the sum nor the last decrement can overflow. A first of 3
  // and a count of 2 visit columns 4 and 3; a count of 0 visits none.
  for (int64_t column = int64_t{first} + count - 1; column >= first; --column) {
    const auto c = static_cast<int32_t>(column);
    SetColumnWidth(Stored(int64_t{FitColumnWidth(c, 1, RowCount())} + extra), c, kRedrawLater);
  }
  ResumeUpdates();
  // Done once after the last width is set, when this method no longer holds the updates.
  UpdateColumnExtent(kRedrawLater);
}

void SheetArea::FitRowHeights(int32_t first, int32_t count, int32_t extra) {
  SuspendUpdates();
  // The same downward 64-bit walk as for columns, with each row measured across all columns of the
  // sheet.
  for (int64_t row = int64_t{first} + count - 1; row >= first; --row) {
    const auto r = static_cast<int32_t>(row);
    SetRowHeight(Stored(int64_t{FitRowHeight(r, 1, ColumnCount())} + extra), r, kRedrawLater);
  }
  ResumeUpdates();
  UpdateRowExtent(kRedrawLater);
}

// Raises rows to fit their selected content, going column by column through the stored cells. One
// row can grow more than once: from 15, cells that need 20, 18 and 30 set it to 20 and then to 30.
void SheetArea::FitSelectedRowHeights() {
  VBitmapPort port;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    const int32_t lastColumn = range.lastColumn == kOpenEnd ? ColumnCount() : range.lastColumn;
    const int32_t lastRow = range.lastRow == kOpenEnd ? RowCount() : range.lastRow;
    for (const int32_t column : StoredIn(ColumnStore(), range.firstColumn, lastColumn)) {
      VSparseArray* cells = GetColumnRecord(column)->CellStore();
      if (cells == nullptr) continue;
      for (const int32_t row : StoredIn(*cells, range.firstRow, lastRow)) {
        VGridItem* item = GetCell(column, row);
        CellContent* content = item != nullptr ? item->AsContent() : nullptr;
        if (content == nullptr) continue;
        CellAttributes attributes;
        GetCellAttributes(attributes, column, row, true);
        const int32_t height = content->HeightNeeded(*this, port, attributes, column, row);
        // Rows only grow.
        if (height <= RowHeight(row, false)) continue;
        // Recorded before the height is set, because the action has to hold the old one.
        if (undo_.IsRecording()) undo_.AddAction(*this, new RowHeightUndoAction(*this, row));
        SetRowHeight(Stored(height), row, kRedrawLater);
      }
    }
  }
}

// --- Sizes from the headers ---------------------------------------------------------------

void SheetArea::ClickInColumnHeader(VCellsPane* view, int32_t column, int32_t row,
                                    VEventState& event) {
  HeaderClick(false, view, column, row, event);
}

void SheetArea::ClickInRowHeader(VCellsPane* view, int32_t column, int32_t row,
                                 VEventState& event) {
  HeaderClick(true, view, column, row, event);
}

void SheetArea::HeaderClick(bool rows, VCellsPane* view, int32_t column, int32_t row,
                            VEventState& event) {
  if (event.IsButtonUp()) return;
  EndEditing(false);
  // Tracking the mouse can end with this pane gone. After each tracking call the guard has to be
  // asked before any member is used again.
  const VPaneGuard self(this);
  int32_t index = 0;
  int16_t size = 0;
  const bool tracked = rows ? TrackRowResize(view, event, index, size)
                            : TrackColumnResize(view, event, index, size);
  if (!self.IsAlive()) return;
  if (tracked) {
    // Dragging one of several wholly selected columns or rows resizes them all. A double-click, or
    // a drag on one outside such a selection, changes only the one at index.
    const bool whole = rows ? SelectionIsWholeRows() : SelectionIsWholeColumns();
    const bool selected = rows ? IsRowSelected(index) : IsColumnSelected(index);
    if (!whole || !selected || event.IsDoubleClick()) {
      // -1 is the default size: a change only when the size shown changes.
      const int32_t present = rows ? RowHeight(index, false) : ColumnWidth(index, false);
      // If the default is 20 and the row already shows 20, a tracked size of -1 gives 20 for both,
      // so no undo step is added and no size is set.
      const int32_t wanted =
          size == -1 ? (rows ? RowHeight(0, false) : ColumnWidth(0, false)) : size;
      if (wanted != present) {
        if (rows) {
          undo_.AddAction(*this, new RowHeightUndoAction(*this, index));
          SetRowHeight(size, index, kRedrawLater);
        } else {
          undo_.AddAction(*this, new ColumnWidthUndoAction(*this, index));
          SetColumnWidth(size, index, kRedrawLater);
        }
      }
    } else if (rows) {
      SetSelectedRowHeights(size);
    } else {
      SetSelectedColumnWidths(size);
    }
    SetDocumentModified(true);
    SetModified();
    return;
  }
  // No size was tracked, so the click goes on to select instead, starting from the cell given
  // here.
  SetClickAnchor(column, row);
  TrackSelection(view, event);
  if (!self.IsAlive()) return;
  if (SheetWindow* window = SheetWindow::Of(*this)) window->UpdateCommandStates(false);
  UpdateCellNameBox(false);
}

void SheetArea::SetSelectedColumnWidths(int16_t width) {
  auto* group = new UndoGroup(ColumnWidthUndoAction::kKind);
  std::vector<int32_t> columns;
  if (SelectionReachesLastColumn()) {
    columns = StoredIn(ColumnStore(), 1, ColumnCount());
    // When the selection reaches the last column, the default at index 0 changes too, so columns
    // without an entry need none of their own.
    columns.push_back(0);
  } else {
    VCellRange range;
    for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
      const int32_t last = std::min(range.lastColumn, ColumnCount());
      for (int32_t column = std::max(range.firstColumn, 1); column <= last; ++column) {
        columns.push_back(column);
      }
    }
  }
  SuspendUpdates();
  for (const int32_t column : columns) {
    // Each action is built just before its column changes and so holds the old width. The group
    // turns them all into one undo step.
    group->Add(new ColumnWidthUndoAction(*this, column));
    SetColumnWidth(width, column, kRedrawLater);
  }
  ResumeUpdates();
  UpdateColumnExtent(kRedrawLater);
  undo_.AddAction(*this, group);
}

void SheetArea::SetSelectedRowHeights(int16_t height) {
  auto* group = new UndoGroup(RowHeightUndoAction::kKind);
  std::vector<int32_t> rows;
  // As with the columns, a selection down to the last row sets the stored rows and the default at
  // index 0; otherwise each selected row is set by itself, held to rows 1 to RowCount().
  if (SelectionReachesLastRow()) {
    rows = StoredIn(RowStore(), 1, RowCount());
    rows.push_back(0);
  } else {
    VCellRange range;
    for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
      const int32_t last = std::min(range.lastRow, RowCount());
      for (int32_t row = std::max(range.firstRow, 1); row <= last; ++row) rows.push_back(row);
    }
  }
  SuspendUpdates();
  for (const int32_t row : rows) {
    group->Add(new RowHeightUndoAction(*this, row));
    SetRowHeight(height, row, kRedrawLater);
  }
  ResumeUpdates();
  // Setting the default height again runs the grid's own test: the extent
  // follows only once no caller holds the updates any more.
  SetRowHeight(Stored(RowHeight(0, false)), 0, kRedrawLater);
  undo_.AddAction(*this, group);
}

// --- Name box ------------------------------------------------------------------------------

void SheetArea::ShowCellNameBox(bool show) {
  if (!IsTaloArea()) return;
  VGridPane* pane = PaneAt(1, 1);
  if (pane == nullptr) return;
  if (!show) {
    // Detached before it is closed, so the pane no longer holds a view that is going away.
    if (VPane* lead = pane->DetachHorizontalBarLeadView(true)) {
      const VPaneGuard guard(lead);
      lead->Close();
      // Close may already have deleted the view; only one that is still alive is deleted here.
      if (guard.IsAlive()) delete lead;
    }
    return;
  }
  // Showing the box a second time keeps the existing one and only refreshes its text.
  if (pane->HorizontalBarLeadView() == nullptr) {
    VBitmapPort port;
    auto* box = new CellNameBox(*this, pane, &port);
    box->SetAcceptsClicks(false);
    pane->SetHorizontalBarLeadView(box, true);
  }
  UpdateCellNameBox(false);
}

void SheetArea::NameBoxText(bool showSize, VString& text) {
  text.SetEmpty(false);
  // Counted in 64 bits because the product can pass 32 bits: 1000000 rows by 16384 columns are
  // more than 16 billion cells.
  const int64_t rows = int64_t{SelectionLastRow()} - SelectionFirstRow() + 1;
  const int64_t columns = int64_t{SelectionLastColumn()} - SelectionFirstColumn() + 1;
  // Rows 2 to 4 and columns 1 to 2 give 3 and 2, each followed by its word from the resource file
  // if there is one. A single cell has a product of 1 and shows its name, or else its column
  // letters and row number.
  if (showSize && SelectionKind() != 0 && rows * columns > 1) {
    VUniStr63 word;
    VResourceFile* file = GetPlugInResourceFile();
    AppendNumber(text, rows);
    if (file != nullptr) file->GetIndexedString(word, kNameBoxWords, kRowsWord);
    text.Append(word);
    text.AppendCStringInCharset(" x ", kWindowsCharset);
    AppendNumber(text, columns);
    // The same buffer serves both words, so the one for rows is cleared before the one for columns
    // is fetched.
    word.SetEmpty(false);
    if (file != nullptr) file->GetIndexedString(word, kNameBoxWords, kColumnsWord);
    text.Append(word);
  } else if (!GetNamedCells().NameOf(CurrentColumn(), CurrentRow(), text)) {
    ColumnLetters(text, CurrentColumn());
    AppendNumber(text, CurrentRow());
  }
  // Cell names and resource words can make the text longer than the box takes, so it is cut to 63
  // characters.
  if (text.GetLength() > kNameBoxLength) text.SetLength(kNameBoxLength);
}

void SheetArea::UpdateCellNameBox(bool showSize) {
  if (!IsTaloArea()) return;
  VUniHandleString text;
  NameBoxText(showSize, text);
  VCommand* command = FindCommand(CellNameBox::kCommand);
  if (command == nullptr) return;
  // While a routine runs, the redraw is left for later, so a routine that moves through many cells
  // does not repaint the box at each step.
  command->SetTextValue(this, text, IsRoutineRunning() ? kRedrawLater : kRedrawNow);
}
