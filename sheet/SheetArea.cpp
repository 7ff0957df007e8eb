#include "sheet/SheetArea.h"

bool SheetArea::FindNamedCell(VString& name, int32_t* column, int32_t* row) {
  return namedCells_.Find(name, column, row);
}

void SheetArea::SetRestricted(bool restricted, bool companion) {
  restricted_ = restricted ? 1 : 0;
  restrictedCompanion_ = companion ? 1 : 0;
}
