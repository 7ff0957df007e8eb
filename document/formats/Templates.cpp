#include "sheet/SheetArea.h"

void SheetArea::LoadTemplate() {}

void SheetArea::SaveTemplate() {}
