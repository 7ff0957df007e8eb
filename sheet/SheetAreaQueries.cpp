/*
 * Decides whether a cell may be edited, what kind of value it has and how far the area's content
 * reaches. For a linked cell the column's source answers, for others the stored content;
 * editability then also depends on the attributes. The content extent starts from the used extent
 * of cells and link, and pictures and borders then work on the same two coordinates.
 */
#include <algorithm>
#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/EmptyContent.h"
#include "foundation/collections/VSparseArray.h"
#include "grid/VCellRange.h"
#include "grid/VGridColumn.h"
#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"

namespace {

constexpr int32_t kLargestCoordinate = 2147483647;

// The selection mode a new Talo document gets; cells are edited only in it.
constexpr int16_t kTaloEditingSelectionMode = 9;

}  // namespace

VGridItem* SheetArea::NewColumnBandItem() { return new EmptyContent(); }

bool SheetArea::IsCellEditable(int32_t column, int32_t row) {
  if (IsTaloArea() && GetSelectionMode() != kTaloEditingSelectionMode) return false;
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  if (tableLink_ && row >= firstLinked && row <= lastLinked) {
    // A linked row without a source in its column is a plain cell that
    // nobody asks.
    if (ColumnSource* source = GetColumnSource(column)) {
      // Records count from 1: with the link starting at row 5, row 6 is record 2.
      if (source->IsReadOnly(row - firstLinked + 1, *tableLink_)) return false;
    }
  } else {
    VGridItem* item = GetCell(column, row);
    CellContent* content = item ? item->AsContent() : nullptr;
    if (content && content->IsReadOnly()) return false;
  }
  CellAttributes attributes;
  GetCellAttributes(attributes, column, row, true);
  // A flag left unset is not 0 either, so it refuses the edit as a set one does.
  return attributes.locked == 0 && attributes.hidden == 0;
}

bool SheetArea::CurrentCellEditable() {
  // Cells count from 1; a 0 in either coordinate means there is no current cell.
  if (CurrentColumn() < 1 || CurrentRow() < 1) return false;
  return IsCellEditable(CurrentColumn(), CurrentRow());
}

int32_t SheetArea::CellValueKind(int32_t column, int32_t row) {
  if (IsLinkedCell(column, row)) return GetColumnSource(column)->GetElementKind();
  VGridItem* item = GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return 0;
  return content->GetValueKind(*this, column, row);
}

// Column and row are raised separately, so the result may name a cell that holds nothing: contents
// at (4, 2) and (2, 6) give (4, 6).
bool SheetArea::GetUsedExtent(int32_t& lastColumn, int32_t& lastRow, const VCellRange* range) {
  lastColumn = 0;
  lastRow = 0;
  const int32_t firstColumn = range ? std::max(range->firstColumn, 1) : 1;
  const int32_t endColumn = range ? range->lastColumn : kLargestCoordinate;
  const int32_t firstRow = range ? std::max(range->firstRow, 1) : 1;
  const int32_t endRow = range ? range->lastRow : kLargestCoordinate;
  // Only the stored columns and cells are visited, from the range's start.
  int32_t column = firstColumn;
  while (column <= endColumn) {
    auto* record = static_cast<VGridColumn*>(ColumnStore().FindFrom(column));
    // FindFrom moves column on to the record it found, which may lie past the range.
    if (!record || column > endColumn) break;
    if (VSparseArray* cells = record->CellStore()) {
      // The column's last cell that holds something, found from the end.
      int32_t row = endRow;
      // FindBefore looks only above the row it is given, so the end row itself is tried first.
      auto* item = static_cast<VGridItem*>(cells->Get(row));
      if (!item) item = static_cast<VGridItem*>(cells->FindBefore(row));
      while (item && row >= firstRow) {
        CellContent* content = item->AsContent();
        if (content && !content->IsEmpty()) {
          lastColumn = std::max(lastColumn, column);
          lastRow = std::max(lastRow, row);
          break;
        }
        // Moves row up to the next stored cell, passing over contents that are empty.
        item = static_cast<VGridItem*>(cells->FindBefore(row));
      }
    }
    // Adding 1 to the largest coordinate would overflow.
    if (column == kLargestCoordinate) break;
    ++column;
  }
  if (tableLink_) {
    // A link without rows has no last row to raise to.
    int32_t firstLinked = 0;
    int32_t lastLinked = 0;
    GetLinkedRows(&firstLinked, &lastLinked);
    lastRow = std::max(lastRow, lastLinked);
    lastColumn = std::max(lastColumn, tableLink_->LastColumn());
  }
  return lastRow > 0;
}

bool SheetArea::GetContentExtent(int32_t& lastColumn, int32_t& lastRow, const VCellRange* range) {
  // Must come first, as it resets both coordinates that the later calls extend.
  const bool used = GetUsedExtent(lastColumn, lastRow, range);
  const bool hasBorders = borders_.CountHorizontal() > 0 || borders_.CountVertical() > 0;
  // A caller that gives a range gets true even when nothing lies in it.
  if (!used && !range && !hasBorders && pictures_.Count() == 0) return false;
  pictures_.ExtendExtent(*this, lastColumn, lastRow, range);
  borders_.GetUsedExtent(*this, lastColumn, lastRow, range);
  return true;
}
