#include "cells/CellAttributes.h"

#include "graphics/port/VGraphicsPort.h"
#include "sheet/SheetArea.h"

void CellAttributes::ApplyFontToPort(SheetArea&, VGraphicsPort&, bool, int32_t, bool) const {}

void CellAttributes::ApplyFontToPortScaled(SheetArea&, VGraphicsPort&, bool) const {}

int32_t CellAttributes::VerticalAlignment(SheetArea&) const { return kAlignEnd; }
