/*
 * Keeps a copy of the selection and swaps it with the area's present one, so that the same
 * Exchange serves Undo and Redo alternately.
 */
#include "sheet/SelectionUndoAction.h"

#include "grid/VGridArea.h"
#include "sheet/SheetArea.h"

SelectionUndoAction::SelectionUndoAction(SheetArea& area, int32_t kind)
    : UndoAction(kind), currentColumn_(area.CurrentColumn()), currentRow_(area.CurrentRow()) {
  area.CopySelection(ranges_);
}

SelectionUndoAction::~SelectionUndoAction() { ranges_.RemoveAll(false); }

void SelectionUndoAction::Exchange(SheetArea& area) {
  PointerList present;
  // Taken before SelectRanges replaces it; after the swap the action holds what the next replay
  // must bring back.
  area.CopySelection(present);
  const int32_t presentColumn = area.CurrentColumn();
  const int32_t presentRow = area.CurrentRow();
  area.SelectRanges(ranges_, VGridArea::kSelectReplace, currentColumn_, currentRow_, true);
  ranges_.RemoveAll(false);
  // The nodes move over one by one: the ranges stay the same objects.
  while (!present.IsEmpty()) {
    ranges_.Append(present.First());
    present.RemoveAt(1, true);
  }
  currentColumn_ = presentColumn;
  currentRow_ = presentRow;
}
