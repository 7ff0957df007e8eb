#pragma once

#include <cstdint>

#include "cells/NamedCellTable.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's named cells before a change, as entries of the action's
/// own. Undo and Redo are one exchange with the present names, through
/// SheetArea::SetNamedCellTable.
class NamedCellsUndoAction : public UndoAction {
 public:
  /// Names the step "cell names" in the Edit menu.
  static constexpr int32_t kKind = 11;

  explicit NamedCellsUndoAction(SheetArea& area);
  /// Deletes the entries held.
  ~NamedCellsUndoAction() override;

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  /// The names the next replay puts back.
  NamedCellTable& GetStored() { return stored_; }

 private:
  void Exchange(SheetArea& area);

  NamedCellTable stored_;
};
