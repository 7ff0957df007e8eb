#pragma once

#include <cstdint>

#include "foundation/collections/PointerList.h"
#include "sheet/UndoAction.h"

class SheetArea;

/// The area's selected ranges and current cell before a change. Undo and
/// Redo are one exchange with the present selection: the stored ranges are
/// selected again (replacing, drawn at once) with the stored current cell,
/// and the selection taken keeps for the next replay.
class SelectionUndoAction : public UndoAction {
 public:
  /// The kinds recorders give it: a move names the step "selection", an
  /// insertion "insert".
  static constexpr int32_t kSelectionKind = 10;
  static constexpr int32_t kInsertKind = 2;

  /// Copies the selection and the current cell now.
  SelectionUndoAction(SheetArea& area, int32_t kind);
  /// Deletes the ranges held.
  ~SelectionUndoAction() override;

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  /// The ranges the next replay selects, owned by the action.
  PointerList& GetRanges() { return ranges_; }
  int32_t GetCurrentColumn() const { return currentColumn_; }
  int32_t GetCurrentRow() const { return currentRow_; }

 private:
  void Exchange(SheetArea& area);

  PointerList ranges_;  // VCellRange copies, owned
  int32_t currentColumn_;
  int32_t currentRow_;
};
