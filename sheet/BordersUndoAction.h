#pragma once

#include <cstdint>
#include <memory>

#include "cells/BorderStore.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's borders before a change. Undo and Redo are one exchange with
/// the present borders, through SheetArea::SetBorderStore.
class BordersUndoAction : public UndoAction {
 public:
  /// Names the step "borders" in the Edit menu.
  static constexpr int32_t kKind = 7;

  explicit BordersUndoAction(SheetArea& area);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  /// The borders the next replay puts back.
  BorderStore& GetStored() { return *stored_; }

 private:
  void Exchange(SheetArea& area);

  std::unique_ptr<BorderStore> stored_;
};
