#include "sheet/SheetArea.h"

// Placeholder: templates are not loaded yet.
void SheetArea::LoadTemplate() {}
