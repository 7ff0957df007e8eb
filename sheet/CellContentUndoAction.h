#pragma once

#include <cstdint>

#include "sheet/UndoAction.h"

class SheetArea;
class VValue;

/// What one cell held before an entry, as the value that entering recreates
/// it from. Undo and Redo are one exchange: the cell's present entry value
/// is taken, the stored one entered again, and the one taken kept for the
/// next replay.
class CellContentUndoAction : public UndoAction {
 public:
  /// Names the step "entry" in the Edit menu.
  static constexpr int32_t kKind = 4;

  /// Takes the cell's entry value now. With select a replay makes the cell
  /// current, scrolled into view and drawn at once, before entering.
  CellContentUndoAction(SheetArea& area, int32_t column, int32_t row, bool select);
  ~CellContentUndoAction() override;

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  int32_t GetColumn() const { return column_; }
  int32_t GetRow() const { return row_; }
  /// Still owned by the action; null for a cell that did not exist.
  VValue* GetValue() const { return value_; }

 private:
  void Exchange(SheetArea& area);

  int32_t column_;
  int32_t row_;
  VValue* value_;
  bool select_;
};
