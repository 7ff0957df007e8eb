#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "grid/VCellRange.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The cells of a sorted range as they were, kept as a cell block with its
/// hidden cells. Undo and Redo are one exchange: the present cells are kept
/// the same way and the stored block is pasted over the range. A paste that
/// fails keeps the stored block, so the state before the sort is not lost;
/// a snapshot that could not be written keeps nothing and replays nothing.
class SortUndoAction : public UndoAction {
 public:
  /// Names the step "Entry" in the Edit menu.
  static constexpr int32_t kKind = 4;

  SortUndoAction(SheetArea& area, const VCellRange& range);
  ~SortUndoAction() override;

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  const VCellRange& GetRange() const { return range_; }
  /// Whether a snapshot is kept; false once writing it failed.
  bool HasSnapshot() const { return saved_ != 0; }

 private:
  /// The range's cells in a new handle; 0 when they could not be written.
  static VMemoryHandle Snapshot(SheetArea& area, const VCellRange& range);
  void Exchange(SheetArea& area);

  VMemoryHandle saved_ = 0;
  VCellRange range_;
};
