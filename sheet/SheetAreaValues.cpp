#include "sheet/ColumnSource.h"
#include "sheet/SheetArea.h"

// Placeholders of the API step.
VValue* SheetArea::GetCellValue(int32_t, int32_t) { return nullptr; }
bool SheetArea::GetLinkedValue(double&, int32_t, int32_t) { return false; }
bool SheetArea::IsLinkedCell(int32_t, int32_t) { return false; }
bool SheetArea::IsLinkedColumn(int32_t) { return false; }
ColumnSource* SheetArea::GetColumnSource(int32_t) { return nullptr; }
void SheetArea::SetTableLink(TableLink* link) { tableLink_.reset(link); }
