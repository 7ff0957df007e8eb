/*
 * Ends any cell edit before the cells lose their selection.
 */
#include "sheet/SheetArea.h"

void SheetArea::LeaveCellsForPicture() {
  EndEditing(false);
  DeselectAllCells();
}
