#include "graphics/port/VGraphicsModule.h"
#include "graphics/shapes/VRectShape.h"
#include "sheet/SheetArea.h"

void SheetArea::DrawCellValue(VGraphicsPort&, VValue&, const CellAttributes&, int32_t, int32_t,
                              const VRectShape&, bool, bool) {}

void SheetArea::ExtendTextRect(int32_t, int32_t, VRectShape&, int32_t, bool, bool, bool, bool) {}

uint32_t SheetArea::StandardGridColor() { return 0; }

bool SheetArea::FindSymbolFont() { return false; }
