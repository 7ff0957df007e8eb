#include "document/printing/PageGeometry.h"
#include "graphics/shapes/VPictureShape.h"
#include "sheet/SheetArea.h"

void SheetArea::Print(bool, bool, int32_t, std::unique_ptr<VPictureShape>*, bool) {}

void SheetArea::DrawPrintPage(VGraphicsPort&, int32_t, int32_t) {}
