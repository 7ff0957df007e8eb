/*
 * Swaps a saved copy of the named cells with the area's present ones.
 */
#include "sheet/NamedCellsUndoAction.h"

#include "sheet/SheetArea.h"

NamedCellsUndoAction::NamedCellsUndoAction(SheetArea& area) : UndoAction(kKind) {
  stored_.CopyFrom(area.GetNamedCells());
}

NamedCellsUndoAction::~NamedCellsUndoAction() { stored_.RemoveAll(false); }

void NamedCellsUndoAction::Exchange(SheetArea& area) {
  NamedCellTable present;
  // Taken before the area's table is replaced, so stored_ can receive these names.
  present.CopyFrom(area.GetNamedCells());
  area.SetNamedCellTable(stored_);
  stored_.CopyFrom(present);
  present.RemoveAll(false);
}
