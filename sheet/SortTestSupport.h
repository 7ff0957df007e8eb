#pragma once

// What the sorting tests share: an editable area of 10 columns and 12 rows
// with helpers to fill cells, and plain descriptions of what the cells hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VValue.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaCellBlockTestSupport.h"

namespace sort_test {

/// The keys or orders of one sort, ended by 0 as the area expects them.
inline std::vector<int32_t> Keys(std::initializer_list<int32_t> keys) {
  std::vector<int32_t> out(keys);
  out.push_back(0);
  return out;
}
inline std::vector<uint8_t> Orders(std::initializer_list<uint8_t> orders) {
  std::vector<uint8_t> out(orders);
  out.push_back(0);
  return out;
}
constexpr uint8_t kUp = 1;
constexpr uint8_t kDown = 0;

inline std::string Plain(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

/// The cell's value as text ("3", "t", "'0123"); "-" for none.
inline std::string Shown(SheetArea& area, int32_t column, int32_t row) {
  std::unique_ptr<VValue> value(area.GetCellValue(column, row));
  if (!value) return "-";
  VUniHandleString text;
  value->GetText(text, nullptr);
  return Plain(text);
}

/// A column's values from first to last row.
inline std::vector<std::string> ColumnValues(SheetArea& area, int32_t column, int32_t first,
                                             int32_t last) {
  std::vector<std::string> out;
  for (int32_t row = first; row <= last; ++row) out.push_back(Shown(area, column, row));
  return out;
}

/// The cell's value and its own attributes, field by field; "no cell" when
/// there is none.
inline std::string Held(SheetArea& area, int32_t column, int32_t row) {
  VGridItem* item = area.GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) return "no cell";
  std::string out = Shown(area, column, row);
  if (SharedAttributes* holder = content->GetAttributes()) {
    const CellAttributes& own = holder->GetAttributes();
    for (uint32_t field :
         {uint32_t{own.locked}, uint32_t{own.hidden}, uint32_t{own.style}, own.backgroundEven,
          own.backgroundOdd, uint32_t{own.font}, uint32_t{own.size}, uint32_t{own.face},
          own.textEven, own.textOdd, uint32_t{own.horizontal}, uint32_t{own.numericFormat}}) {
      out += " " + std::to_string(field);
    }
  }
  return out;
}

/// Every cell of the block, column by column.
inline std::vector<std::string> Block(SheetArea& area, int32_t c1, int32_t r1, int32_t c2,
                                      int32_t r2) {
  std::vector<std::string> out;
  for (int32_t column = c1; column <= c2; ++column) {
    for (int32_t row = r1; row <= r2; ++row) {
      out.push_back(std::to_string(column) + "," + std::to_string(row) + ": " +
                    Held(area, column, row));
    }
  }
  return out;
}

inline CellAttributes Bold() {
  CellAttributes bold;
  bold.face = CellAttributes::WithFaceField(CellAttributes::kUnsetFace, CellAttributes::kBoldShift,
                                            CellAttributes::kFaceOn);
  return bold;
}

/// An editable area of 10 columns and 12 rows whose defaults set every
/// face field, as a document's do.
class SortTest : public cell_block_test::BlockTest {
 protected:
  SortTest() {
    CellAttributes defaults = Area().GetDefaultAttributes();
    defaults.face = CellAttributes::StyleToFace(0);
    Area().SetDefaultAttributes(defaults);
  }
  void Put(int32_t column, int32_t row, double value) { PlaceNumber(column, row, value); }
  /// A text stored as text, whatever it would read as.
  void PutText(int32_t column, int32_t row, const std::u16string& text) {
    auto* value = new VUniHandleString(cell_block_test::Text(text));
    Area().SetCell(column, row, new ConstantContent(value), true);
  }
  void SortRows(const VCellRange& range, std::initializer_list<int32_t> keys,
                std::initializer_list<uint8_t> orders) {
    const std::vector<int32_t> k = Keys(keys);
    const std::vector<uint8_t> o = Orders(orders);
    Area().SortRows(range, k.data(), o.data());
  }
  void SortColumns(const VCellRange& range, std::initializer_list<int32_t> keys,
                   std::initializer_list<uint8_t> orders) {
    const std::vector<int32_t> k = Keys(keys);
    const std::vector<uint8_t> o = Orders(orders);
    Area().SortColumns(range, k.data(), o.data());
  }
  UndoManager& Undo() { return Area().GetUndoManager(); }
};

}  // namespace sort_test
