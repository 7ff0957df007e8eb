#include "sheet/SheetArea.h"

// Placeholder until the SYLK reader lands.
void SheetArea::ReadSylk(VStream&, int32_t, int32_t, bool, bool) {}
void SheetArea::SylkExtent(VStream&, CellRect&, int32_t, int32_t) {}
int16_t SheetArea::SylkColorIndex(int32_t) { return 0; }
void SheetArea::MapSylkFormatA(int32_t, CellAttributes&) {}
void SheetArea::MapSylkFormatB(int32_t, CellAttributes&) {}
void SheetArea::SetDefaultWidthInChars(int32_t) {}
