/*
 * Copies the current selection into the print or output range list, and turns either list back
 * into a selection, keeping the order both ways.
 */
#include "cells/CellRectList.h"
#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"

void SheetArea::CopySelectionInto(CellRectList& list) {
  list.RemoveAll(false);
  VCellRange range;
  // Numbers start at 1 and a false return ends the loop, so no selection leaves the list empty.
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    list.Append(CellRect(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow));
  }
}

void SheetArea::SetPrintRangesFromSelection() { CopySelectionInto(pageSetup_.GetPrintRanges()); }

void SheetArea::SetOutputRangesFromSelection() { CopySelectionInto(outputRanges_); }

void SheetArea::SelectRectList(CellRectList& list) {
  ClearSelection(kAutomatic, kAutomatic, true);
  // The old selection is already gone by here.
  if (list.Count() == 0) return;
  VCellRange range;
  for (int32_t i = 1; i <= list.Count(); ++i) {
    list.GetAt(i).ToCellRange(range);
    Select(range, kSelectAdd, kAutomatic, kAutomatic, true);
  }
  ScrollToCurrentCell(0, false, kRedrawNow);
}

void SheetArea::SelectPrintRanges() { SelectRectList(pageSetup_.GetPrintRanges()); }

void SheetArea::SelectOutputRanges() { SelectRectList(outputRanges_); }
