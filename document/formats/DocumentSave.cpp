#include "sheet/SheetArea.h"

bool SheetArea::SaveDocumentAs(bool, bool) { return false; }

bool SheetArea::SaveDocument() { return false; }

bool SheetArea::CloseDocument(int32_t) { return false; }

int16_t SheetArea::AskSaveChanges(int16_t) { return 2; }
