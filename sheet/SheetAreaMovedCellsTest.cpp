#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/SortTestSupport.h"

namespace sheet_area_moved_cells_test {

namespace {

using namespace sort_test;

class SheetAreaMovedCellsTest : public SortTest {
 protected:
  void Formula(int32_t column, int32_t row, const std::u16string& text) {
    Area().EnterCell(column, row, new VUniHandleString(cell_block_test::Text(text)));
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (int32_t column = 1; column <= 3; ++column) {
      for (const std::string& text : ColumnValues(Area(), column, 1, 8)) out.push_back(text);
    }
    return out;
  }
};

// Contents that change places are not entered, so nothing else tells the
// formulas: what they show afterwards must be what a full recalculation
// gives, for formulas reading the moved cells and for formulas moved.
TEST_F(SheetAreaMovedCellsTest, FormulasShowTheValuesOfTheCellsWhereTheyAreNow) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> change;
    std::string doubled;  // C1, =A1*2; empty: not checked by itself
  };
  const int32_t keys[] = {1, 0};
  const uint8_t up[] = {1, 0};
  const uint8_t down[] = {0, 0};
  const Case kCases[] = {
      {"sorting rows", [&](SheetArea& a) { a.SortRows(VCellRange(1, 1, 2, 2), keys, up); }, "2"},
      {"sorting columns",
       [&](SheetArea& a) { a.SortColumns(VCellRange(1, 1, 2, 2), keys, down); }, ""},
      {"moving a block", [](SheetArea& a) { a.MoveRange(VCellRange(1, 1, 2, 2), 1, 7, 0); }, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int32_t column = 1; column <= 3; ++column) {
      for (int32_t row = 1; row <= 8; ++row) delete Area().SetCell(column, row, nullptr, false);
    }
    Put(1, 1, 3);
    Put(1, 2, 1);
    Formula(2, 1, u"=A1+100");
    Formula(2, 2, u"=A2+100");
    Formula(3, 1, u"=A1*2");
    Formula(3, 5, u"=A2*10");
    Shown();  // every formula holds a result now
    c.change(Area());
    const std::vector<std::string> afterChange = Shown();
    if (!c.doubled.empty()) {
      EXPECT_EQ(ColumnValues(Area(), 3, 1, 1)[0], c.doubled);
    }
    Area().Recalculate(true);
    EXPECT_EQ(afterChange, Shown());
  }
}

}  // namespace

}  // namespace sheet_area_moved_cells_test
