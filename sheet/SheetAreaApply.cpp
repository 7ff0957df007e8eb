#include <cstdint>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"

namespace {

// The selection mode a Talo document edits its cells in.
constexpr int16_t kTaloEditingSelectionMode = 9;

CellRect RectOf(const VCellRange& range) {
  return CellRect(range.firstColumn, range.firstRow, range.lastColumn, range.lastRow);
}

}  // namespace

// --- Common attributes ------------------------------------------------------------

bool SheetArea::QueryRangeAttributes(const CellRect& rect, CellAttributes& accumulated,
                                     bool& first, bool withDefaults) {
  return rangeAttributes_.Query(*this, rect, accumulated, first, withDefaults);
}

void SheetArea::GetSelectionAttributes(CellAttributes& out, bool withDefaults) {
  out.SetUnset();
  bool first = true;
  VCellRange range;
  for (int32_t n = 1; GetSelectionRange(range, n); ++n) {
    if (QueryRangeAttributes(RectOf(range), out, first, withDefaults)) return;
  }
}

bool SheetArea::IsSelectionEditable() {
  if (IsTaloArea() && GetSelectionMode() != kTaloEditingSelectionMode) return false;
  CellAttributes common;
  GetSelectionAttributes(common, true);
  return common.locked == 0;
}
