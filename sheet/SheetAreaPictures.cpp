#include "grid/VCellRange.h"
#include "panes/VPane.h"
#include "sheet/SheetArea.h"

namespace {

// The flag a click on a picture raises with the cells it deselects.
constexpr int32_t kCellsDeselectedFlag = 7;

}  // namespace

void SheetArea::DeselectAllCells() {
  SetCurrentCell(0, 0, false, kRedrawNow);
  const VCellRange sheet(1, 1, VCellRange::kOpenEnd, VCellRange::kOpenEnd);
  // The grid's own: the pictures keep their selection.
  VGridArea::Select(sheet, kSelectRemove, -1, -1, true);
  RaiseEventFlag(kCellsDeselectedFlag);
}

bool SheetArea::HasEvent(int32_t type) const {
  if (!IsTaloArea()) return false;
  switch (type) {
    case 0:
      return GetEventFlag(9);
    case 1:
      return GetEventFlag(4);
    case 2:
      return GetEventFlag(2) || GetEventFlag(3);
    case 3:
      return GetEventFlag(6);
    case 4:
      return GetEventFlag(7) || GetEventFlag(8);
    case 5:
      return GetEventFlag(0) || GetEventFlag(1);
    case 6:
      return GetEventFlag(5);
    default:
      return false;
  }
}
