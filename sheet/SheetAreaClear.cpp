/*
 * Clears values, formulas, formats and borders from the selected ranges, in the sheet's own cells
 * and in a linked table's columns. ClearSelection checks for locked cells and then hands over to
 * ClearSelectedParts, which makes no such check itself. All changes are made inside one undo
 * group, each recorded before it is made, and dependents are notified once the group has closed.
 */
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "cells/BorderSpec.h"
#include "cells/CellContent.h"
#include "cells/EmptyContent.h"
#include "cells/NextChangeStamp.h"
#include "grid/CellRangeIterator.h"
#include "grid/VCellRange.h"
#include "grid/VGridItem.h"
#include "host/VHostBridge.h"
#include "sheet/CellContentUndoAction.h"
#include "sheet/ColumnSource.h"
#include "sheet/RangeAttributesUndoAction.h"
#include "sheet/SheetArea.h"

// The lock check applies only when values are to go; clearing just formulas, formats or borders
// passes without it. False means that nothing was changed.
bool SheetArea::ClearSelection(bool values, bool formulas, bool formats, bool borders) {
  // A routine may clear locked cells; a person is told why not.
  if (values && !IsRoutineRunning() && !IsSelectionEditable()) {
    AlertPackageText(kLockedCellsItem);
    return false;
  }
  ClearSelectedParts(values, formulas, formats, borders);
  return true;
}

void SheetArea::ClearSelectedParts(bool values, bool formulas, bool formats, bool borders) {
  std::vector<VCellRange> ranges;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) ranges.push_back(range);

  bool linkedCleared = false;
  int64_t stamp = 0;
  {
    UndoManager::GroupScope group(undo_, *this, 0);
    if (formats) {
      if (undo_.IsRecording()) {
        // Recorded before ClearRangeAttributes, while the old attributes can still be read.
        undo_.AddAction(*this, RangeAttributesUndoAction::OverSelection(*this));
      }
      ClearRangeAttributes();
    }
    if (borders) {
      // Kind 0 takes away the segments it covers.
      BorderSpec noLine = StandardBorderLine();
      noLine.kind = 0;
      const BorderSet sides{noLine, noLine, noLine, noLine, noLine, noLine};
      SetBorderScheme(sides, undo_.IsRecording());
    }
    // All ranges share one stamp, so the single NotifyAll at the end covers them together.
    stamp = NextChangeStamp();
    if (values || formulas) {
      for (const VCellRange& selected : ranges) {
        ClearCellsIn(selected, values, formulas);
        // Values in the linked table are separate from the stored cells, so they need a pass of
        // their own, and only when values are cleared.
        if (values && tableLink_ && ClearLinkedValuesIn(selected)) linkedCleared = true;
        if (values || formulas) NotifyRangeChanged(selected, stamp);
      }
    }
  }
  UpdateFormulaBar();
  SetDocumentModified(true);
  SetModified();
  if (values || formulas) dependencies_.NotifyAll(stamp);
  if (linkedCleared) VHostBridge::Notify65();
}

void SheetArea::ClearCellsIn(const VCellRange& range, bool values, bool formulas) {
  if (!values && !formulas) return;
  // The stored cells are listed first: clearing the last cell of a column
  // takes its record away.
  std::vector<std::pair<int32_t, int32_t>> cells;
  CellRangeIterator walk(*this, range);
  for (VGridItem* item = walk.First(); item != nullptr; item = walk.Next()) {
    cells.emplace_back(walk.CurrentColumn(), walk.CurrentRow());
  }
  for (const auto& [cellColumn, cellRow] : cells) {
    VGridItem* item = GetCell(cellColumn, cellRow);
    CellContent* content = item != nullptr ? item->AsContent() : nullptr;
    if (content == nullptr) continue;
    const bool constant = content->IsConstant();
    // Constants go only with values, and other content only with formulas.
    if (!(values && constant) && !(formulas && !constant)) continue;
    if (undo_.IsRecording()) {
      undo_.AddAction(*this, new CellContentUndoAction(*this, cellColumn, cellRow, false));
    }
    // The cell keeps its own attributes; the old content goes, and a
    // host-bound one stops watching as it leaves the cell.
    SharedAttributes* holder = content->GetAttributes();
    SetCellContent(cellColumn, cellRow, holder != nullptr ? new EmptyContent(holder) : nullptr,
                   true);
  }
}

bool SheetArea::ClearLinkedValuesIn(const VCellRange& range) {
  int32_t firstLinked = 0;
  int32_t lastLinked = 0;
  GetLinkedRows(&firstLinked, &lastLinked);
  // Cuts the range down to the linked columns and rows and to the sheet's counts. Without an
  // overlap, first exceeds last and the loops do not run.
  const int32_t firstColumn = std::max(range.firstColumn, tableLink_->FirstColumn());
  const int32_t lastColumn = std::min({range.lastColumn, ColumnCount(), tableLink_->LastColumn()});
  const int32_t firstRow = std::max(range.firstRow, firstLinked);
  const int32_t lastRow = std::min({range.lastRow, RowCount(), lastLinked});
  bool cleared = false;
  // Wide, so that a span ending at the largest coordinate cannot wrap.
  for (int64_t column = firstColumn; column <= lastColumn; ++column) {
    const auto cellColumn = static_cast<int32_t>(column);
    ColumnSource* source = GetColumnSource(cellColumn);
    if (source == nullptr) continue;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
      const auto cellRow = static_cast<int32_t>(row);
      if (undo_.IsRecording()) {
        undo_.AddAction(*this, new CellContentUndoAction(*this, cellColumn, cellRow, false));
      }
      // Rows are counted from 1 within the link: if it starts at row 3, sheet row 5 is its row 3.
      source->SetValue(nullptr, cellRow - firstLinked + 1, *tableLink_);
      cleared = true;
    }
  }
  return cleared;
}
