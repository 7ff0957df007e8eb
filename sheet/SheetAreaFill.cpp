/*
 * Writes the elements of a value array into consecutive cells, along a row or down a column.
 * FillRange clips the run to the grid, has ElementValue make a value of each remaining element and
 * hands it to FillCell, which turns it into content and stores it. One change stamp, drawn before
 * the first cell, serves the whole fill, and dependents hear of it only after the last cell is
 * written.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/EmptyContent.h"
#include "cells/NextChangeStamp.h"
#include "cells/SharedAttributes.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "foundation/arrays/VPictureArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"

namespace {

// The element as a new value owned by the caller; null when its kind gives
// none. Text and picture elements are taken out of the array with take.
VValue* ElementValue(VValueArray& array, int32_t index, bool take) {
  switch (array.GetKind()) {
    case kBooleanArrayKind:
      return new VBoolean(array.GetBoolean(index) ? 1 : 0);
    case kShortArrayKind:
    case kLongArrayKind:
    case kRealArrayKind:
      // All three number kinds are read as reals, so a 32-bit 3 fills its cell with the real 3.
      return new VReal(array.GetReal(index));
    case kDateArrayKind: {
      VDateRecord date{};
      return new VDate(array.GetDate(date, index));
    }
    case kTextArrayKind: {
      auto* texts = dynamic_cast<VTextArray*>(&array);
      if (texts == nullptr) return nullptr;
      VValue* text = nullptr;
      // Detach leaves the array's slot empty, while the other branch copies and leaves the array
      // as it was.
      if (take) {
        text = texts->Detach(index);
      } else if (VString* element = texts->ElementAt(index)) {
        text = element->Clone();
      }
      // An empty element is an empty text.
      return text != nullptr ? text : new VUniHandleString();
    }
    case kPictureArrayKind: {
      auto* pictures = dynamic_cast<VPictureArray*>(&array);
      if (pictures == nullptr) return nullptr;
      if (take) return pictures->Detach(index);
      VValue* element = pictures->ElementAt(index);
      return element != nullptr ? element->Clone() : nullptr;
    }
    default:
      // Kinds without a case, such as times, give null, which makes FillCell empty the target.
      return nullptr;
  }
}

}  // namespace

void SheetArea::FillRange(int32_t column, int32_t row, VValueArray& array, bool across,
                          bool asConstants, bool take) {
  const int32_t count = array.Count();
  if (count < 1) return;
  // Along the row (column) the array runs; targets outside the grid are
  // skipped, so only the elements from first to last land.
  const int64_t start = across ? column : row;
  const int64_t fixed = across ? row : column;
  const int64_t fixedLimit = across ? RowCount() : ColumnCount();
  const int64_t limit = across ? ColumnCount() : RowCount();
  // A row or column outside the grid ends the fill before any stamp is drawn or flag set.
  if (fixed < 1 || fixed > fixedLimit) return;
  // With start -1 the first element to land is 2 - (-1) = 3, whose target is -1 + 3 - 1 = 1. At
  // column 9 of 10, four elements give last = min(4, 10 - 9 + 1) = 2.
  const int64_t first = std::max<int64_t>(1, 2 - start);
  const int64_t last = std::min<int64_t>(count, limit - start + 1);
  if (first > last) return;

  const int64_t stamp = NextChangeStamp();
  for (int64_t i = first; i <= last; ++i) {
    const auto target = static_cast<int32_t>(start + i - 1);
    VValue* element = ElementValue(array, static_cast<int32_t>(i), take);
    if (across) {
      FillCell(target, row, element, asConstants, stamp);
    } else {
      FillCell(column, target, element, asConstants, stamp);
    }
  }

  dependencies_.NotifyAll(stamp);
  const auto from = static_cast<int32_t>(start + first - 1);
  const auto to = static_cast<int32_t>(start + last - 1);
  NotifyRangeChanged(across ? VCellRange(from, row, to, row) : VCellRange(column, from, column, to),
                     stamp);
  SetDocumentModified(true);
  SetModified();
}

void SheetArea::FillCell(int32_t column, int32_t row, VValue* element, bool asConstants,
                         int64_t stamp) {
  CellContent* content = nullptr;
  if (element != nullptr) {
    VValue* value = CoerceToCellValue(element, false);
    // As a constant, "=A1" stays text; otherwise ParseCellEntry may make a formula of it, or leave
    // content null for an empty text.
    if (asConstants) {
      content = new ConstantContent(value);
    } else if (!ParseCellEntry(column, row, value, content)) {
      return;  // a formula that does not compile leaves the cell as it was
    }
  }
  if (content != nullptr && content->IsFormula()) {
    static_cast<FormulaContent*>(content)->SetChangeStamp(stamp);
  }
  // The old content's attributes are looked up before SetCellContent replaces it.
  VGridItem* item = GetCell(column, row);
  CellContent* old = item != nullptr ? item->AsContent() : nullptr;
  SharedAttributes* holder = old != nullptr ? old->GetAttributes() : nullptr;
  // Emptied, the cell keeps its attributes.
  if (content == nullptr && holder != nullptr) content = new EmptyContent(holder);
  SetCellContent(column, row, content, true);
}
