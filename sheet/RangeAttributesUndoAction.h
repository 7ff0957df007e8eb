#pragma once

#include <cstdint>
#include <memory>

#include "cells/RangeAttributeStore.h"
#include "sheet/CellAttributesList.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's range attributes and every cell's own attribute holder
/// before a change of formats. Undo and Redo are one exchange with the
/// present ones.
class RangeAttributesUndoAction : public UndoAction {
 public:
  /// Names the step "format" in the Edit menu.
  static constexpr int32_t kKind = 5;

  explicit RangeAttributesUndoAction(SheetArea& area);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  RangeAttributeStore& GetStore() { return *store_; }
  const CellAttributesList& GetCells() const { return cells_; }

 private:
  void Exchange(SheetArea& area);

  std::unique_ptr<RangeAttributeStore> store_;
  CellAttributesList cells_;
};
