#include "sheet/SheetArea.h"

// Placeholder until the SYLK writer lands.
void SheetArea::WriteSylk(VStream&, bool) {}
