#pragma once

#include <cstdint>

#include "sheet/UndoAction.h"

class SheetArea;

/// A column's unzoomed width before a change; column 0 stands for the
/// default width. Undo and Redo are one exchange with the present width.
class ColumnWidthUndoAction : public UndoAction {
 public:
  /// Names the step "column width" in the Edit menu.
  static constexpr int32_t kKind = 8;

  ColumnWidthUndoAction(SheetArea& area, int32_t column);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  int32_t GetColumn() const { return column_; }
  int16_t GetWidth() const { return width_; }

 private:
  void Exchange(SheetArea& area);

  int32_t column_;
  int16_t width_;
};

/// The row twin: row 0 stands for the default height.
class RowHeightUndoAction : public UndoAction {
 public:
  /// Names the step "row height" in the Edit menu.
  static constexpr int32_t kKind = 9;

  RowHeightUndoAction(SheetArea& area, int32_t row);

  void Undo(SheetArea& area) override { Exchange(area); }
  void Redo(SheetArea& area) override { Exchange(area); }

  int32_t GetRow() const { return row_; }
  int16_t GetHeight() const { return height_; }

 private:
  void Exchange(SheetArea& area);

  int32_t row_;
  int16_t height_;
};
