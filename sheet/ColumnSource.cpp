#include "sheet/ColumnSource.h"

#include "foundation/strings/VString.h"
#include "sheet/FieldColumnSource.h"

void ColumnSource::GetReferenceText(VString& out) { out.SetEmpty(false); }

bool ColumnSource::HasComparableValues(bool) { return false; }

ColumnSource* ColumnSource::ReadRecord(VStream& stream, int32_t tag) {
  if (tag == FieldColumnSource::kTag) return FieldColumnSource::Read(stream);
  return nullptr;
}

// Placeholders until the sources' shared drawing is written.
VValue* ColumnSource::NewElementValue(const LinkElement&, bool) { return nullptr; }
void ColumnSource::DisplayTextOf(VString& out, SheetArea&, const CellAttributes&, VValue&) {
  out.SetEmpty(false);
}
void ColumnSource::DrawValue(SheetArea&, VGraphicsPort&, const CellAttributes&, const VRectShape&,
                             int32_t, int32_t, VValue&) {}
int32_t ColumnSource::MeasureValue(SheetArea&, VGraphicsPort&, const CellAttributes&, VValue&) {
  return 0;
}
void ColumnSource::DrawReference(SheetArea&, VGraphicsPort&, const CellAttributes&,
                                 const VRectShape&, int32_t, int32_t, int32_t) {}
