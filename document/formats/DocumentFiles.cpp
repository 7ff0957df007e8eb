#include "sheet/SheetArea.h"

void SheetArea::OpenDocumentByType(VFileItem* file, uint32_t, bool) { delete file; }

void SheetArea::OpenStreamByType(VStream&, uint32_t) {}

bool SheetArea::ExportByType(VFileItem&, uint32_t) { return false; }
