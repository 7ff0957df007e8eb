#include "sheet/RangeAttributesUndoAction.h"

#include "sheet/SheetArea.h"

RangeAttributesUndoAction::RangeAttributesUndoAction(SheetArea& area)
    : UndoAction(kKind), store_(std::make_unique<RangeAttributeStore>(&area)) {
  store_->CopyFrom(area.GetRangeAttributes());
  area.CaptureCellAttributes(cells_);
}

void RangeAttributesUndoAction::Exchange(SheetArea& area) {
  auto present = std::make_unique<RangeAttributeStore>(&area);
  present->CopyFrom(area.GetRangeAttributes());
  CellAttributesList presentCells;
  area.CaptureCellAttributes(presentCells);
  area.SetRangeAttributes(*store_);
  area.RestoreCellAttributes(cells_);
  store_ = std::move(present);
  // The list held before lets its holders go with presentCells.
  cells_.Swap(presentCells);
  area.SetModified();
}
