#include "foundation/strings/VString.h"
#include "sheet/SheetArea.h"

void SheetArea::WriteHtml(VStream&, bool) {}

void SheetArea::WriteBorderCss(const BorderSpec&, VString&) {}
