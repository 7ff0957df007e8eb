#include "cells/NamedCell.h"
#include "cells/NextChangeStamp.h"
#include "foundation/strings/VString.h"
#include "sheet/NamedCellsUndoAction.h"
#include "sheet/SheetArea.h"

void SheetArea::SetCellName(int32_t column, int32_t row, VString& name) {
  if (undo_.IsRecording()) undo_.AddAction(*this, new NamedCellsUndoAction(*this));
  namedCells_.RemoveCell(column, row);
  int32_t heldColumn = 0;
  int32_t heldRow = 0;
  // A name stays with the cell that holds it.
  if (name.GetLength() > 0 && !namedCells_.Find(name, &heldColumn, &heldRow)) {
    namedCells_.InsertAt(new NamedCell(column, row, name), 0);
  }
  // Formulas that use the cell by a name it gained or lost recalculate.
  NotifyCellChanged(column, row, NextChangeStamp());
}

void SheetArea::GetCellName(int32_t column, int32_t row, VString& name) {
  namedCells_.NameOf(column, row, name);
}

void SheetArea::ExportNamedCells(VValueArray& names, VValueArray& columns, VValueArray& rows) {
  namedCells_.ExportNames(names, columns, rows);
}

void SheetArea::RemoveNamedCell(int32_t index) {
  if (index < 1 || index > namedCells_.Count()) return;
  namedCells_.RemoveAt(index, false);
}

void SheetArea::SetNamedCellTable(NamedCellTable& table) { namedCells_.CopyFrom(table); }
