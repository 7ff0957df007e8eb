#include "formula/FormulaContent.h"

#include "foundation/streams/VStream.h"
#include "formula/FormulaFunctionList.h"
#include "sheet/SheetArea.h"

// Placeholders of the API step; the cell behaviour follows.

FormulaContent::FormulaContent(VStream&) {}

void FormulaContent::Attached(VGridArea&, int32_t, int32_t) {}
void FormulaContent::Detached(VGridArea&, int32_t, int32_t) {}
void FormulaContent::Draw(SheetArea&, int32_t, int32_t, VGraphicsPort&, const CellAttributes&,
                          bool, bool, int32_t, int32_t, int32_t, int32_t, bool) {}
int16_t FormulaContent::GetDisplayText(VString&, SheetArea&, int32_t, int32_t,
                                       const CellAttributes&) {
  return 0;
}
void FormulaContent::WriteContent(VStream&) {}
VValueKind FormulaContent::GetValueKind(SheetArea&, int32_t, int32_t) { return kNullKind; }
VValue* FormulaContent::NewValue(SheetArea&, int32_t, int32_t) { return nullptr; }
bool FormulaContent::GetNumber(double&, SheetArea&, int32_t, int32_t) { return false; }
bool FormulaContent::GetText(VString&, SheetArea&, int32_t, int32_t) { return false; }
void FormulaContent::DependencyNotice(SheetArea&, int32_t, int32_t, int64_t) {}
void FormulaContent::ColumnsDeleted(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
void FormulaContent::RowsDeleted(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
void FormulaContent::ColumnsInserted(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
void FormulaContent::RowsInserted(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
void FormulaContent::RegisterReferences(SheetArea&, int32_t, int32_t) {}
void FormulaContent::RestoreDeletedColumns(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
void FormulaContent::RestoreDeletedRows(SheetArea&, int32_t, int32_t, int32_t, int32_t) {}
VValue* FormulaContent::TakeResult() { return nullptr; }
void FormulaContent::GetEntryText(VString&, int32_t, int32_t, int32_t, const FormulaFunctionList&) {}
void FormulaContent::GetExchangeText(VString&, SheetArea&, int32_t, int32_t) {}
void FormulaContent::WriteAreaFormulaText(VString&, SheetArea&, int32_t, int32_t, bool) {}
void FormulaContent::SetCachedResult(VValue* value) {
  delete cachedResult_;
  cachedResult_ = value;
}
void FormulaContent::ComputeDeletedFlags() {}
const FormulaFunctionList& FormulaContent::FunctionListFor(SheetArea&) {
  static const FormulaFunctionList* none = nullptr;
  return *none;
}
