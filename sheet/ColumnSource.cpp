#include "sheet/ColumnSource.h"

#include <memory>

#include "cells/CellAttributes.h"
#include "cells/DisplayFormatter.h"
#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"

int16_t ColumnSource::GetDisplayText(VString& out, SheetArea& area, TableLink& link, VPane*,
                                     int32_t record, const CellAttributes& attributes) {
  out.Clear();
  std::unique_ptr<VValue> value(GetValue(area, record, link));
  if (!value) return CellAttributes::kSignPlus;
  return DisplayFormatter::FormatValue(attributes, area, *value, out);
}
