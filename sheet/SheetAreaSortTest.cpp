#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "grid/VCellRange.h"
#include "sheet/SheetArea.h"
#include "sheet/SortTestSupport.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_sort_test {

namespace {

using namespace sort_test;
using Values = std::vector<std::string>;

class SheetAreaSortTest : public SortTest {};

// None goes last in both orders; a text goes after the numbers ascending
// and before them descending. Column B marks each row, so whole rows move.
TEST_F(SheetAreaSortTest, NoneGoesLastAndTextsAfterNumbersAscendingAndFirstDescending) {
  struct Case {
    uint8_t order;
    Values keys;
    Values markers;
  };
  const Case kCases[] = {
      {kUp, {"1", "3", "t", "-"}, {"d", "a", "c", "b"}},
      {kDown, {"t", "3", "1", "-"}, {"c", "a", "d", "b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.order == kUp ? "ascending" : "descending");
    Put(1, 1, 3);
    Area().SetCell(1, 2, nullptr, true);
    PutText(1, 3, u"t");
    Put(1, 4, 1);
    const char16_t* markers[] = {u"a", u"b", u"c", u"d"};
    for (int32_t row = 1; row <= 4; ++row) PutText(2, row, markers[row - 1]);
    SortRows(VCellRange(1, 1, 2, 4), {1}, {c.order});
    EXPECT_EQ(ColumnValues(Area(), 1, 1, 4), c.keys);
    EXPECT_EQ(ColumnValues(Area(), 2, 1, 4), c.markers);
  }
}

// The key of a text that reads as a number carries its apostrophe, which
// sorts before "(" where the digits would sort after it.
TEST_F(SheetAreaSortTest, ATextOfDigitsSortsWithItsApostropheAmongTheTexts) {
  PutText(1, 1, u"x");
  PutText(1, 2, u"(");
  PutText(1, 3, u"0123");
  SortRows(VCellRange(1, 1, 1, 3), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 3), (Values{"'0123", "(", "x"}));
}

// Split by case, either part would keep its markers out of order.
TEST_F(SheetAreaSortTest, TextsDifferingOnlyInCaseFormOneRunForTheNextKey) {
  const char16_t* keys[] = {u"abc", u"ABC", u"abc", u"ABC", u"b"};
  const double seconds[] = {2, 1, 4, 3, 0};
  for (int32_t row = 1; row <= 5; ++row) {
    PutText(1, row, keys[row - 1]);
    Put(2, row, seconds[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1, 2}, {kUp, kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"1", "2", "3", "4", "0"}));
  EXPECT_EQ(ColumnValues(Area(), 1, 5, 5), (Values{"b"}));
}

// Keys 2, 1, 2, 1, 2 with the markers A to E, ascending. Worked through
// the quicksort by hand (v = values by position, pivot the last):
//   (0,4) pivot 2E; i passes 2A 1B 2C 1D and stops at 4 > j = 3; j does
//         not move. Exchange v[4] with itself: f = 4. The left part is
//         larger: push (0,3), go on with (5,4), which is empty.
//   pop (0,3) pivot 1D; i stops at once on 2A; j passes 2C 1B 2A down to
//         -1. Exchange v[0] and v[3]: 1D 1B 2C 2A 2E, f = 0. The right part
//         is larger: push (1,3), go on with (0,-1), empty.
//   pop (1,3) pivot 2A; i passes 1B 2C and stops at 3 > j = 2. f = 3; push
//         (1,2), go on with (4,3), empty.
//   pop (1,2) pivot 2C; i passes 1B; f = 2; push (1,1), go on with (3,2).
//   pop (1,1): one value; the stack is empty.
// Rows: D B C A E. A stable sort would give B D A C E.
TEST_F(SheetAreaSortTest, EqualKeysComeOutInTheQuicksortsOwnOrder) {
  const double keys[] = {2, 1, 2, 1, 2};
  const char16_t* markers[] = {u"A", u"B", u"C", u"D", u"E"};
  for (int32_t row = 1; row <= 5; ++row) {
    Put(1, row, keys[row - 1]);
    PutText(2, row, markers[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"D", "B", "C", "A", "E"}));
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 5), (Values{"1", "1", "2", "2", "2"}));
}

// The values and the permutation move together; none and values that
// cannot be compared do not stop the sort.
TEST_F(SheetAreaSortTest, SortValuesMovesThePermutationWithTheValues) {
  VReal three(3);
  VReal one(1);
  VReal two(2);
  VValue* values[] = {&three, nullptr, &one, &two};
  int32_t permutation[] = {0, 1, 2, 3};
  SheetArea::SortValues(values, permutation, 4, 1);
  EXPECT_EQ(values[0], &one);
  EXPECT_EQ(values[1], &two);
  EXPECT_EQ(values[2], &three);
  EXPECT_EQ(values[3], nullptr);
  EXPECT_EQ((std::vector<int32_t>(permutation, permutation + 4)), (std::vector<int32_t>{2, 3, 0, 1}));
}

TEST_F(SheetAreaSortTest, TwoKeysOrderRowsOfEqualFirstKeysByTheSecond) {
  const double first[] = {2, 1, 2, 1, 3};
  const double second[] = {5, 9, 4, 8, 1};
  for (int32_t row = 1; row <= 5; ++row) {
    Put(1, row, first[row - 1]);
    Put(2, row, second[row - 1]);
  }
  SortRows(VCellRange(1, 1, 2, 5), {1, 2}, {kUp, kDown});
  EXPECT_EQ(ColumnValues(Area(), 1, 1, 5), (Values{"1", "1", "2", "2", "3"}));
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 5), (Values{"9", "8", "5", "4", "1"}));
}

// The cells' own attributes go back to their positions: a bold row stays
// bold while its contents leave it.
TEST_F(SheetAreaSortTest, BoldOnRowTwoStaysOnRowTwoWhileTheContentsMove) {
  const double keys[] = {3, 1, 2};
  for (int32_t row = 1; row <= 3; ++row) {
    Put(1, row, keys[row - 1]);
    Put(2, row, row * 10);
  }
  GiveAttributes(1, 2, Bold());
  GiveAttributes(2, 2, Bold());
  SortRows(VCellRange(1, 1, 2, 3), {1}, {kUp});
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 3), (Values{"20", "30", "10"}));
  for (int32_t column = 1; column <= 2; ++column) {
    for (int32_t row = 1; row <= 3; ++row) {
      CellAttributes shown;
      Area().GetCellAttributes(shown, column, row, true);
      EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
                row == 2 ? CellAttributes::kFaceOn : CellAttributes::kFaceOff)
          << column << ", " << row;
    }
  }
}

TEST_F(SheetAreaSortTest, SwapCellsMovesContentsAndLeavesTheFormattingInPlace) {
  Put(1, 1, 7);
  GiveAttributes(1, 1, Bold());
  Area().SwapCells(1, 1, 3, 4);
  EXPECT_EQ(Shown(Area(), 1, 1), "-");
  EXPECT_EQ(Shown(Area(), 3, 4), "7");
  CellAttributes shown;
  Area().GetCellAttributes(shown, 1, 1, true);
  EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
            CellAttributes::kFaceOn);
  Area().GetCellAttributes(shown, 3, 4, true);
  EXPECT_EQ(CellAttributes::FaceField(shown.face, CellAttributes::kBoldShift),
            CellAttributes::kFaceOff);
  EXPECT_TRUE(Area().IsChanged());
}

// What does not sort changes nothing and records nothing.
TEST_F(SheetAreaSortTest, RangesThatDoNotSortChangeNothing) {
  struct Case {
    const char* what;
    VCellRange range;
    int32_t key;
  };
  const Case kCases[] = {
      {"key beyond the last used column", VCellRange(1, 1, 5, 3), 4},
      {"key left of the range", VCellRange(2, 1, 2, 3), 1},
      {"one row", VCellRange(1, 2, 2, 2), 1},
      {"rows past the used ones", VCellRange(1, 4, 2, 12), 1},
      {"no key", VCellRange(1, 1, 2, 3), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const double keys[] = {3, 1, 2};
    for (int32_t row = 1; row <= 3; ++row) {
      Put(1, row, keys[row - 1]);
      Put(2, row, row);
    }
    Area().ClearChanged();
    const std::vector<std::string> before = Block(Area(), 1, 1, 5, 12);
    const std::vector<int32_t> k{c.key, 0};
    const std::vector<uint8_t> o{kUp, 0};
    Area().SortRows(c.range, k.data(), o.data());
    EXPECT_EQ(Block(Area(), 1, 1, 5, 12), before);
    EXPECT_FALSE(Area().IsChanged());
    EXPECT_EQ(Undo().UndoCount(), 0);
    EXPECT_EQ(Undo().GetGroupDepth(), 0);
  }
}

// Columns sort by a key row; the step cannot be undone and the undo and
// redo lists stay as they were.
TEST_F(SheetAreaSortTest, AColumnSortMovesColumnsAndLeavesTheUndoListsAsTheyWere) {
  Area().EnterCell(5, 5, new VUniHandleString(cell_block_test::Text(u"1")));
  Area().EnterCell(5, 6, new VUniHandleString(cell_block_test::Text(u"2")));
  Undo().Undo(Area());
  ASSERT_EQ(Undo().UndoCount(), 1);
  ASSERT_EQ(Undo().RedoCount(), 1);
  const double keys[] = {3, 1, 2};
  for (int32_t column = 1; column <= 3; ++column) {
    Put(column, 1, keys[column - 1]);
    Put(column, 2, column * 10);
  }
  SortColumns(VCellRange(1, 1, 3, 2), {1}, {kDown});
  EXPECT_EQ((Values{Shown(Area(), 1, 1), Shown(Area(), 2, 1), Shown(Area(), 3, 1)}),
            (Values{"3", "2", "1"}));
  EXPECT_EQ((Values{Shown(Area(), 1, 2), Shown(Area(), 2, 2), Shown(Area(), 3, 2)}),
            (Values{"10", "30", "20"}));
  EXPECT_EQ(Undo().UndoCount(), 1);
  EXPECT_EQ(Undo().RedoCount(), 1);
}

// Columns of equal keys are sorted by the next key row.
TEST_F(SheetAreaSortTest, AColumnSortOrdersEqualKeysByTheNextRow) {
  const double first[] = {2, 1, 2, 1};
  const double second[] = {7, 6, 5, 8};
  for (int32_t column = 1; column <= 4; ++column) {
    Put(column, 1, first[column - 1]);
    Put(column, 2, second[column - 1]);
  }
  SortColumns(VCellRange(1, 1, 4, 2), {1, 2}, {kUp, kUp});
  Values row2;
  for (int32_t column = 1; column <= 4; ++column) row2.push_back(Shown(Area(), column, 2));
  EXPECT_EQ(row2, (Values{"6", "8", "5", "7"}));
}

/// Logs the ranges the undo replays select, one per snapshot taken back.
class SelectLogArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override {
    // The paste selects the same range again, without redrawing.
    if (redraw && GetUndoManager().GetReplayDepth() > 0) selected.push_back(range);
    SheetArea::Select(range, mode, column, row, redraw);
  }
  std::vector<VCellRange> selected;
};

// Each run of equal first keys longer than one row is sorted by the second
// key and keeps a snapshot of its own; the run of one row is not sorted
// further. Undo takes the runs back last first, then the whole range.
TEST(SheetAreaSortRunsTest, EveryRunLongerThanOneRowIsSortedOnce) {
  standin::StandInHost host;
  SheetSessionOf<SelectLogArea> session(host, 10, 12);
  SelectLogArea& area = session.GetArea();
  cell_block_test::MakeEditable(area);
  cell_block_test::AreaFiller fill(&area);
  const double first[] = {2, 1, 3, 2, 1};
  const double second[] = {4, 6, 9, 3, 5};
  for (int32_t row = 1; row <= 5; ++row) {
    fill.PlaceNumber(1, row, first[row - 1]);
    fill.PlaceNumber(2, row, second[row - 1]);
  }
  const std::vector<int32_t> keys = Keys({1, 2});
  const std::vector<uint8_t> orders = Orders({kUp, kUp});
  area.SortRows(VCellRange(1, 1, 2, 12), keys.data(), orders.data());
  EXPECT_EQ(ColumnValues(area, 2, 1, 5), (Values{"5", "6", "3", "4", "9"}));
  ASSERT_EQ(area.GetUndoManager().UndoCount(), 1);
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(area.selected, (std::vector<VCellRange>{VCellRange(1, 3, 2, 4), VCellRange(1, 1, 2, 2),
                                                   VCellRange(1, 1, 2, 5)}));
  EXPECT_EQ(ColumnValues(area, 2, 1, 5), (Values{"4", "6", "9", "3", "5"}));
}

}  // namespace

}  // namespace sheet_area_sort_test
