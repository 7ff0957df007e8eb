/*
 * Keeps a copy of an area's borders and trades it for the present ones on each replay.
 */
#include "sheet/BordersUndoAction.h"

#include <utility>

#include "sheet/SheetArea.h"

BordersUndoAction::BordersUndoAction(SheetArea& area)
    : UndoAction(kKind), stored_(std::make_unique<BorderStore>()) {
  stored_->CopyFrom(area.GetBorders());
}

void BordersUndoAction::Exchange(SheetArea& area) {
  // Copied before SetBorderStore replaces these borders, since the opposite replay needs them.
  auto present = std::make_unique<BorderStore>();
  present->CopyFrom(area.GetBorders());
  area.SetBorderStore(*stored_);
  stored_ = std::move(present);
}
