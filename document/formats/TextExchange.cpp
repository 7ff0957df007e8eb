#include "sheet/SheetArea.h"

// Placeholder until the text exchange lands.
void SheetArea::ImportText(VStream&, uint32_t) {}
void SheetArea::WriteText(VStream&, bool) {}
