#include "sheet/SheetArea.h"

void SheetArea::PrintCellListing() {}
