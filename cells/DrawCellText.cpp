#include "cells/DrawCellText.h"

#include "cells/CellAttributes.h"

void DrawCellText(const CellAttributes&, SheetArea&, int32_t, int32_t, VGraphicsPort&, VString&,
                  int32_t, int32_t, int32_t, int32_t, int32_t) {}
