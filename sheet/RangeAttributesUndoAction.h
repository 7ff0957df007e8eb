#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cells/RangeAttributeStore.h"
#include "grid/VCellRange.h"
#include "sheet/CellAttributesList.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's range attributes and the cells' own attribute holders before
/// a change of formats. Undo and Redo are one exchange with the present
/// ones.
class RangeAttributesUndoAction : public UndoAction {
 public:
  /// Names the step "format" in the Edit menu.
  static constexpr int32_t kKind = 5;

  /// Holds every cell of the area.
  explicit RangeAttributesUndoAction(SheetArea& area);
  /// Holds only the cells inside the ranges, for a change that touches no
  /// cell outside them: its cost follows the cells it may change, not the
  /// area's.
  RangeAttributesUndoAction(SheetArea& area, std::vector<VCellRange> ranges);
  /// Over the area's selected ranges, as a command on the selection needs.
  static RangeAttributesUndoAction* OverSelection(SheetArea& area);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  RangeAttributeStore& GetStore() { return *store_; }
  const CellAttributesList& GetCells() const { return cells_; }

 private:
  /// The cells' own holders within the ranges (all cells without ranges),
  /// a cell inside several ranges listed once.
  void Capture(SheetArea& area, CellAttributesList& list) const;
  void Exchange(SheetArea& area);

  std::unique_ptr<RangeAttributeStore> store_;
  CellAttributesList cells_;
  std::vector<VCellRange> ranges_;
  bool wholeArea_ = true;
};
