/*
 * Gives the value, number and display text of a cell, whether it comes from a linked table or from
 * the cell's own content. A cell is linked when its row lies in the link's rows and its column has
 * a source; the source is then asked with a row counted from the table's first. Other cells go
 * through their grid item to its content. The rest sets the link, answers totals over linked
 * columns and drops cached formula results.
 */
#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "formula/FormulaContent.h"
#include "foundation/collections/VSparseArray.h"
#include "grid/VGridColumn.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"

bool SheetArea::IsLinkedColumn(int32_t column) { return GetColumnSource(column) != nullptr; }

ColumnSource* SheetArea::GetColumnSource(int32_t column) {
  if (!tableLink_) return nullptr;
  // The column's item owns its source; the link only lists it.
  auto* info = dynamic_cast<ColumnInfo*>(GetColumnItem(column));
  // The cast gives null both for a missing item and for one that is no ColumnInfo, so such columns
  // count as not linked.
  return info ? info->LinkSource() : nullptr;
}

bool SheetArea::IsLinkedCell(int32_t column, int32_t row) {
  if (!tableLink_) return false;
  const int64_t first = tableLink_->GetFirstRow();
  // Rows 3 to 6 for a first row of 3 and a count of 4. A count of 0 puts last before first, so no
  // row passes. The 64-bit sum cannot overflow for a table near the largest row.
  const int64_t last = first + tableLink_->GetRowCount() - 1;
  if (row < first || row > last) return false;
  return GetColumnSource(column) != nullptr;
}

VValue* SheetArea::GetCellValue(int32_t column, int32_t row) {
  if (IsLinkedCell(column, row)) {
    // The source is not null, as IsLinkedCell has just checked it. Its rows count from 1: with the
    // table starting at row 3, sheet row 5 is its row 3.
    return GetColumnSource(column)->GetValue(*this, row - tableLink_->GetFirstRow() + 1, *tableLink_);
  }
  VGridItem* item = GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return nullptr;
  return content->NewValue(*this, column, row);
}

bool SheetArea::GetLinkedValue(double& out, int32_t column, int32_t row) {
  // A linked cell whose source gives no number falls through to the cell's own content, unlike
  // GetCellValue, which returns the source's answer as it is.
  if (IsLinkedCell(column, row) &&
      GetColumnSource(column)->GetNumber(out, row - tableLink_->GetFirstRow() + 1, *tableLink_)) {
    return true;
  }
  VGridItem* item = GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return false;
  return content->GetNumber(out, *this, column, row);
}

void SheetArea::CellDisplayText(VString& text, int32_t column, int32_t row) {
  text.SetEmpty(false);
  CellAttributes attributes;
  if (IsLinkedCell(column, row)) {
    // The source needs the attributes to format its text, so they are fetched before the call.
    GetCellAttributes(attributes, column, row, true);
    GetColumnSource(column)->GetDisplayText(text, *this, *tableLink_, nullptr,
                                            row - tableLink_->GetFirstRow() + 1, attributes);
    return;
  }
  VGridItem* item = GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  // An empty cell shows nothing whatever its attributes.
  if (!content) return;
  DisplayAttributes(attributes, item, column, row);
  content->GetDisplayText(text, *this, column, row, attributes);
}

void SheetArea::SetTableLink(TableLink* link) {
  // The link the area holds already stays: resetting to it would delete it.
  if (link == tableLink_.get()) return;
  // The old link would keep watching the host for an area that forgot it.
  DropTableLink();
  // The area owns the link from here on. A null link just leaves the area without one.
  tableLink_.reset(link);
}

bool SheetArea::GetTableRows(int32_t& firstRow, int32_t& rowCount) const {
  // Without a link both outputs keep the caller's values.
  if (!tableLink_) return false;
  firstRow = tableLink_->GetFirstRow();
  rowCount = tableLink_->GetRowCount();
  return true;
}

bool SheetArea::SumLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) {
  ColumnSource* source = GetColumnSource(column);
  // The rows are passed on as given, not shifted to table rows as in GetCellValue. A column with
  // no source answers false and leaves the output alone; the three methods below work the same
  // way.
  return source && source->Sum(*this, out, first, last);
}

bool SheetArea::MinLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) {
  ColumnSource* source = GetColumnSource(column);
  return source && source->Min(*this, out, first, last);
}

bool SheetArea::MaxLinkedColumn(int32_t column, double& out, int32_t first, int32_t last) {
  ColumnSource* source = GetColumnSource(column);
  return source && source->Max(*this, out, first, last);
}

bool SheetArea::AppendLinkedNumbers(int32_t column, VRealArray& values, int32_t first,
                                    int32_t last) {
  ColumnSource* source = GetColumnSource(column);
  return source && source->AppendNumbers(*this, values, first, last);
}

void SheetArea::DropFormulaResults() {
  ColumnStore().ForEach([](VStreamable* item) {
    const VSparseArray* cells = static_cast<VGridColumn*>(item)->CellStore();
    // Ends the work for this column only; the walk goes on with the next.
    if (!cells) return;
    cells->ForEach([](VStreamable* cell) {
      CellContent* content = static_cast<VGridItem*>(cell)->AsContent();
      if (!content || !content->IsFormula()) return;
      // The cast is unchecked and relies on the IsFormula test above.
      auto* formula = static_cast<FormulaContent*>(content);
      // A formula in error keeps the text it shows; it runs again only
      // once compiled again.
      if (formula->GetErrorCode() == 0) formula->SetCachedResult(nullptr);
    });
  });
}
