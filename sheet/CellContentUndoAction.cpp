/*
 * Replays a cell entry by trading the stored entry value for the cell's present one, so one
 * routine serves both directions.
 */
#include "sheet/CellContentUndoAction.h"

#include <utility>

#include "foundation/values/VValue.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"

CellContentUndoAction::CellContentUndoAction(SheetArea& area, int32_t column, int32_t row,
                                             bool select)
    : UndoAction(kKind),
      column_(column),
      row_(row),
      value_(area.GetCellEntryValue(column, row)),
      select_(select) {}

// Deletes just the value kept last; those given to EnterCell have already left value_.
CellContentUndoAction::~CellContentUndoAction() { delete value_; }

void CellContentUndoAction::Exchange(SheetArea& area) {
  // Must be read before EnterCell replaces the content, or the opposite replay would have nothing
  // to restore.
  VValue* taken = area.GetCellEntryValue(column_, row_);
  // The entry takes the stored value over, whatever it answers.
  VValue* stored = std::exchange(value_, taken);
  if (select_) area.SetCurrentCell(column_, row_, true, kRedrawNow);
  area.EnterCell(column_, row_, stored);
  area.InvalidateCell(column_, row_, false, kRedrawLater);
}
