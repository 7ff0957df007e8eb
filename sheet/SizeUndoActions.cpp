/*
 * Keeps one column width or row height for undo. An action must be made before the size changes,
 * because its constructor reads the size to restore.
 */
#include "sheet/SizeUndoActions.h"

#include <algorithm>
#include <utility>

#include "panes/VPane.h"
#include "sheet/SheetArea.h"

namespace {

// Unzoomed sizes are stored in 16 bits.
int16_t Stored(int32_t size) {
  // Clamping keeps 40000 as 32767, where a bare cast would wrap it to a negative size.
  return static_cast<int16_t>(std::clamp<int32_t>(size, INT16_MIN, INT16_MAX));
}

}  // namespace

ColumnWidthUndoAction::ColumnWidthUndoAction(SheetArea& area, int32_t column)
    : UndoAction(kKind), column_(column), width_(Stored(area.ColumnWidth(column, false))) {}

void ColumnWidthUndoAction::Exchange(SheetArea& area) {
  // Read before the set overwrites it: with 80 kept and 120 present, the column gets 80 and 120 is
  // kept.
  const int16_t present = Stored(area.ColumnWidth(column_, false));
  area.SetColumnWidth(std::exchange(width_, present), column_, kRedrawLater);
}

RowHeightUndoAction::RowHeightUndoAction(SheetArea& area, int32_t row)
    : UndoAction(kKind), row_(row), height_(Stored(area.RowHeight(row, false))) {}

void RowHeightUndoAction::Exchange(SheetArea& area) {
  const int16_t present = Stored(area.RowHeight(row_, false));
  area.SetRowHeight(std::exchange(height_, present), row_, kRedrawLater);
}
