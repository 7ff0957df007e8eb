#include "sheet/SheetArea.h"

void SheetArea::ReadLegacyDocument(VStream&) {}
