/*
 * Runs column and row insertions and deletions on a SheetArea and checks what became of everything
 * the sheet keeps by position. A test seeds an area through the support helpers, changes one or
 * more bands through the public calls, then compares single cells or the whole text that Describe
 * gives. Comparing that text before and after also shows changes nobody thought to look for. Tests
 * driven by a table build a new host and session for each case, so no undo step or cell passes
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellRect.h"
#include "cells/DependencyIndex.h"
#include "cells/PictureObject.h"
#include "cells/SharedAttributes.h"
#include "cells/VariableContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VPane.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaStructureTestSupport.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace sheet_area_structure_test {

namespace {

using namespace structure_test;

// Differs from the Talo id, because DeleteBand shows hidden columns and rows again in Talo areas,
// and most tests here want the band's shift without that extra step.
constexpr int32_t kOtherWindowId = SheetArea::kTaloWindowId + 1;

/// An area of another window kind, 12 x 20: no displayed size to keep.
class SheetAreaStructureTest : public ::testing::Test {
 protected:
  // Entries leave the row heights alone.
  SheetAreaStructureTest() { Area().SetDoubleClickFitsRow(false); }

  SheetArea& Area() { return session_.GetArea(); }

  // Declared before session_, which is built from it: members are constructed in this order and
  // destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  SheetSession session_{host_, 12, 20, kOtherWindowId};
};

// Sorted, so the expected lists don't depend on the order in which the index hands out its cells.
// Duplicates are kept: two formulas merged under one key show up as a missing pair, and a key left
// behind as an extra one.
std::vector<std::pair<int32_t, int32_t>> VolatileCells(SheetArea& area) {
  std::vector<DependentCell> found;
  area.GetDependencyIndex().CollectVolatile(found);
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const DependentCell& cell : found) cells.emplace_back(cell.column, cell.row);
  std::sort(cells.begin(), cells.end());
  return cells;
}

// --- What moves with the cells ------------------------------------------------------

TEST(SheetAreaStructureCasesTest, NamesFollowTheirCellsAndThoseOfADeletedBandGo) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> change;
    // Names left out of this list are not checked for the case; "gone" is the place expected for a
    // name whose cell was deleted.
    std::vector<std::pair<const char*, const char*>> where;  // name, place after
  };
  // The insertion at 3 with count 2 leaves column 2 alone and adds 2 from column 3 on, so "three"
  // goes to 5. Deleting 3 and 4 drops the names there and takes 2 off the later ones, so "five"
  // goes to 3. The row cases work alike: "four" is the one name in row 2 and goes when that row
  // does.
  const Case kCases[] = {
      {"2 columns inserted at 3",
       [](SheetArea& area) { area.InsertColumns(3, 2, true); },
       {{"two", "2,1"}, {"three", "5,1"}, {"four", "6,2"}, {"five", "7,1"}, {"six", "8,1"}}},
      {"columns 3 and 4 deleted",
       [](SheetArea& area) { area.DeleteColumns(3, 2, true, true); },
       {{"two", "2,1"}, {"three", "gone"}, {"four", "gone"}, {"five", "3,1"}, {"six", "4,1"}}},
      {"2 rows inserted at 1",
       [](SheetArea& area) { area.InsertRows(1, 2, true); },
       {{"two", "2,3"}, {"four", "4,4"}, {"six", "6,3"}}},
      {"row 2 deleted",
       [](SheetArea& area) { area.DeleteRows(2, 1, true, true); },
       {{"two", "2,1"}, {"four", "gone"}, {"six", "6,1"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, kOtherWindowId);
    SheetArea& area = session.GetArea();
    Name(area, 2, 1, "two");
    Name(area, 3, 1, "three");
    Name(area, 4, 2, "four");
    Name(area, 5, 1, "five");
    Name(area, 6, 1, "six");
    c.change(area);
    for (const auto& [name, place] : c.where) EXPECT_EQ(Named(area, name), place) << name;
  }
}

// The three stores are shifted by separate calls, so one text covers them all and shows which one
// fell out of step with the grid.
TEST_F(SheetAreaStructureTest, BordersRangesAndPicturesShiftWithTheBand) {
  SheetArea& area = Area();
  area.GetBorders().SetHorizontalRange(CellRect(4, 3, 5, 3), Line(1));
  area.GetRangeAttributes().Apply(CellAttributes(), CellRect(4, 6, 6, 8), Sized(11));
  area.AddPictureObject(5, 9, nullptr);

  // Three columns at 2 and one row at 1 lie before everything seeded, so each position grows by 3
  // and 1: the picture goes from 5,9 to 8,10 and the range from 4,6-6,8 to 7,7-9,9.
  area.InsertColumns(2, 3, true);
  area.InsertRows(1, 1, true);
  EXPECT_EQ(Describe(area),
            "counts 15x21\n"
            "horizontal 1 7,4-8,4\n"
            "range 7,7-9,9 size 11\n"
            "picture 8,10\n");

  // Columns 1 and 2 lie before everything, so all columns drop by 2. Rows 5 and 6 lie between the
  // border and the range: the border stays in row 4, while the range goes up from rows 7-9 to 5-7.
  area.DeleteColumns(1, 2, true, true);
  area.DeleteRows(5, 2, true, true);
  EXPECT_EQ(Describe(area),
            "counts 13x19\n"
            "horizontal 1 5,4-6,4\n"
            "range 5,5-7,7 size 11\n"
            "picture 6,8\n");
}

// Column 3 holds the three kinds of source cell: attributes without text in row 1, text without
// attributes in row 2, and both in row 4.
TEST_F(SheetAreaStructureTest, ANewColumnTakesTheOwnAttributesOfTheOldOneCellByCell) {
  SheetArea& area = Area();
  GiveOwn(area, 3, 1, Sized(10));
  Type(area, 3, 2, "plain");
  Type(area, 3, 4, "sized");
  GiveOwn(area, 3, 4, Sized(14));
  // A decoy on the left: the source is the column that stood at the position, so this size 9 must
  // not reach the new columns.
  GiveOwn(area, 2, 5, Sized(9));

  // The band is columns 3 and 4, so the old column 3 is read at 5 once the grid has moved, and its
  // holders are applied to both new columns.
  area.InsertColumns(3, 2, true);
  for (int32_t column : {3, 4}) {
    SCOPED_TRACE(column);
    // Compares the holders themselves and not just their sizes: InsertColumns applies the source
    // cell's holder, so old and new cells are expected to share it.
    EXPECT_EQ(HolderOf(area, column, 1), HolderOf(area, 5, 1));
    EXPECT_EQ(OwnSize(area, column, 1), 10);
    EXPECT_EQ(area.GetCell(column, 2), nullptr) << "a cell without attributes gives nothing";
    EXPECT_EQ(OwnSize(area, column, 4), 14);
    EXPECT_EQ(Entry(area, column, 4), "") << "only the attributes come over";
    EXPECT_EQ(area.GetCell(column, 5), nullptr);
  }
  EXPECT_EQ(Entry(area, 5, 4), "sized");
  EXPECT_EQ(OwnSize(area, 5, 4), 14);
}

TEST(SheetAreaStructureCasesTest, InsertedRowsTakeTheAttributesOfTheRowBelowThem) {
  struct Case {
    const char* name;
    int32_t count;
    const char* ranges;  // the range entries afterwards
  };
  // From 7 cells on the band goes to the range store as one rectangle.
  const Case kCases[] = {
      {"2 rows: 3 cells each", 2, ""},
      {"6 rows: 7 cells each", 6, "range 2,5-2,11 size 10\nrange 4,5-4,11 size 12\n"},
  };
  // The rectangle given to each holder runs from row 5 through the source row, which then stands
  // at 5 + count. That is one cell more than was inserted: rows 5-7 for a count of 2, rows 5-11
  // for a count of 6.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, kOtherWindowId);
    SheetArea& area = session.GetArea();
    Type(area, 2, 5, "old five");
    GiveOwn(area, 2, 5, Sized(10));
    GiveOwn(area, 4, 5, Sized(12));
    // Sits directly above the insertion. It must keep its own size 8 and must not become the
    // source for the new rows.
    GiveOwn(area, 4, 4, Sized(8));

    area.InsertRows(5, c.count, true);
    const int32_t moved = 5 + c.count;
    EXPECT_EQ(Entry(area, 2, moved), "old five");
    // Includes the moved source row. The effective attributes are read, so the same checks hold
    // whether the size ended up in the cells or in a range entry.
    for (int32_t row = 5; row <= moved; ++row) {
      SCOPED_TRACE(row);
      CellAttributes effective;
      area.GetCellAttributes(effective, 2, row, false);
      EXPECT_EQ(effective.size, 10);
      area.GetCellAttributes(effective, 4, row, false);
      EXPECT_EQ(effective.size, 12);
      // Column 3 had no attributes in the source row, so it must stay unset between two columns
      // that are filled.
      area.GetCellAttributes(effective, 3, row, false);
      EXPECT_EQ(effective.size, CellAttributes::kUnsetSize);
    }
    EXPECT_EQ(OwnSize(area, 4, 4), 8);
    CellAttributes below;
    // The row after the source guards the lower edge of the rectangle: one row too many would give
    // it size 10.
    area.GetCellAttributes(below, 2, moved + 1, false);
    EXPECT_EQ(below.size, CellAttributes::kUnsetSize);
    std::string ranges;
    // Range entries are numbered from 1 up to and including Count.
    for (int32_t i = 1; i <= area.GetRangeAttributes().Count(); ++i) {
      const RangeEntry entry = area.GetRangeAttributes().GetAt(i);
      ranges += "range " + RectText(entry.rect) + " size " + std::to_string(entry.attributes.size) + "\n";
    }
    EXPECT_EQ(ranges, c.ranges);
  }
}

TEST_F(SheetAreaStructureTest, ColumnAndRowAttributeEntriesStayOnTheirNumbers) {
  SheetArea& area = Area();
  auto* holder = new SharedAttributes(Sized(10));
  area.GetColumnAttributes().Set(8, holder);
  area.GetColumnAttributes().Set(3, holder);
  area.GetRowAttributes().Set(8, holder);
  area.GetRowAttributes().Set(2, holder);
  // Gives up the test's own reference once the lists have the holder. From here on the pointer is
  // only compared, never read through.
  SharedAttributes::Release(holder);

  // Deleting columns 2 and 3 removes the entry for 3, but the entry for 8 stays at 8 instead of
  // following its column to 6. The row list is held to the same rule.
  area.DeleteColumns(2, 2, true, true);
  area.DeleteRows(2, 1, true, true);
  EXPECT_EQ(area.GetColumnAttributes().Find(8), holder);
  EXPECT_EQ(area.GetColumnAttributes().Find(3), nullptr) << "deleted with its column";
  EXPECT_EQ(area.GetRowAttributes().Find(8), holder);
  EXPECT_EQ(area.GetRowAttributes().Find(2), nullptr);

  area.InsertColumns(1, 4, true);
  area.InsertRows(1, 4, true);
  // The counts do move, 12 - 2 + 4 columns and 20 - 1 + 4 rows, while both entries are still found
  // under 8.
  EXPECT_EQ(Describe(area), "counts 14x23\ncolumn attributes 8\nrow attributes 8\n");
}

TEST_F(SheetAreaStructureTest, FormulaReferencesFollowTheBand) {
  SheetArea& area = Area();
  Type(area, 1, 1, "=C1+C3");
  Type(area, 3, 1, "5");
  Type(area, 3, 3, "7");

  // Two columns at 2 turn C into E. One row at 2 leaves row 1 alone and turns row 3 into 4, so
  // C1+C3 becomes E1+E4 and still adds 5 and 7.
  area.InsertColumns(2, 2, true);
  area.InsertRows(2, 1, true);
  EXPECT_EQ(Entry(area, 1, 1), "=E1+E4");
  EXPECT_EQ(Shown(area, 1, 1), "12");
  // The moved references are registered: a change reaches the formula.
  Type(area, 5, 4, "8");
  EXPECT_EQ(Shown(area, 1, 1), "13");

  // Takes out the same bands again, so the references must return to their first text. The new sum
  // is 6 + 8, with the 8 typed while that cell stood at 5,4.
  area.DeleteColumns(2, 2, true, true);
  area.DeleteRows(2, 1, true, true);
  EXPECT_EQ(Entry(area, 1, 1), "=C1+C3");
  Type(area, 3, 1, "6");
  EXPECT_EQ(Shown(area, 1, 1), "14");
}

// The index keeps a volatile formula once per cell: a cell moved onto the
// place of a neighbour that has not moved yet would merge the two.
TEST_F(SheetAreaStructureTest, EveryVolatileFormulaKeepsItsOwnKeyAcrossTheShift) {
  SheetArea& area = Area();
  // The formulas are direct neighbours, three along row 1 and three down column 6, so a shift by
  // one puts each on a place its neighbour held. Cells with gaps between them would not test the
  // order in which TellContentsOfBand walks.
  for (int32_t column = 1; column <= 3; ++column) Type(area, column, 1, "=NOW");
  for (int32_t row = 3; row <= 5; ++row) Type(area, 6, row, "=NOW");
  using Cells = std::vector<std::pair<int32_t, int32_t>>;

  area.InsertColumns(1, 1, true);
  area.InsertRows(3, 1, true);
  EXPECT_EQ(VolatileCells(area), (Cells{{2, 1}, {3, 1}, {4, 1}, {7, 4}, {7, 5}, {7, 6}}));

  // Deleting row 1 also removes the three formulas in it, so just the column 6 group is left, back
  // in rows 3 to 5.
  area.DeleteColumns(1, 1, true, true);
  area.DeleteRows(1, 1, true, true);
  EXPECT_EQ(VolatileCells(area), (Cells{{6, 3}, {6, 4}, {6, 5}}));
}

TEST(SheetAreaStructureCasesTest, InsertingAndDeletingTellWhatWaitedAndModifyTheDocument) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> change;
  };
  const Case kCases[] = {
      {"insert columns", [](SheetArea& area) { area.InsertColumns(5, 1, true); }},
      {"insert rows", [](SheetArea& area) { area.InsertRows(5, 1, true); }},
      {"delete columns", [](SheetArea& area) { area.DeleteColumns(5, 1, true, true); }},
      {"delete rows", [](SheetArea& area) { area.DeleteRows(5, 1, true, true); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, kOtherWindowId);
    SheetArea& area = session.GetArea();
    Type(area, 1, 1, "=B2*2");
    ASSERT_EQ(Shown(area, 1, 1), "0");
    // Switched off after the formula has its first value, so the entry in B2 waits in the queue.
    // The bands at 5 lie beyond both cells, so the 8 expected later comes from telling the queue
    // and not from a moved reference.
    area.SetAutoRecalculate(false);
    Type(area, 2, 2, "4");
    ASSERT_EQ(area.PendingChangeCount(), 1);
    ASSERT_EQ(Shown(area, 1, 1), "0") << "the formula has not heard yet";
    // Typing may have set the flag already; it is cleared so that only the structure change can
    // set it.
    area.SetDocumentModified(false);

    c.change(area);
    EXPECT_EQ(area.PendingChangeCount(), 0) << "the queue is told even with recalculation off";
    EXPECT_FALSE(area.IsAutoRecalculate());
    EXPECT_EQ(Shown(area, 1, 1), "8");
    EXPECT_TRUE(area.IsDocumentModified());
  }
}

TEST(SheetAreaStructureCasesTest, ABandOutsideTheSheetChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&)> change;
  };
  // Deletions fail the check at the top of DeleteBand, insertions the one in InsertedBand. No
  // insertion past the end is listed, because that one is moved to the end and appends.
  const Case kCases[] = {
      {"columns at 0", [](SheetArea& area) { area.DeleteColumns(0, 1, true, true); }},
      {"columns -1 at 2", [](SheetArea& area) { area.DeleteColumns(2, -1, true, true); }},
      {"no column", [](SheetArea& area) { area.DeleteColumns(2, 0, true, true); }},
      {"columns past the count", [](SheetArea& area) { area.DeleteColumns(13, 1, true, true); }},
      {"rows at 0", [](SheetArea& area) { area.DeleteRows(0, 1, true, true); }},
      {"rows -1 at 2", [](SheetArea& area) { area.DeleteRows(2, -1, true, true); }},
      {"rows past the count", [](SheetArea& area) { area.DeleteRows(21, 2, true, true); }},
      {"insert columns at 0", [](SheetArea& area) { area.InsertColumns(0, 1, true); }},
      {"insert -1 rows", [](SheetArea& area) { area.InsertRows(1, -1, true); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, kOtherWindowId);
    SheetArea& area = session.GetArea();
    Type(area, 1, 2, "=B3");
    Type(area, 2, 3, "one");
    Name(area, 2, 3, "cell");
    area.GetBorders().SetHorizontalRange(CellRect(1, 2, 3, 2), Line(1));
    area.GetRangeAttributes().Apply(CellAttributes(), CellRect(1, 1, 2, 4), Sized(11));
    area.AddPictureObject(1, 1, nullptr);
    const std::string before = Describe(area);
    // Compared with the count afterwards, not with zero, since filling the sheet may record steps
    // of its own.
    const int32_t steps = area.GetUndoManager().UndoCount();
    area.SetDocumentModified(false);

    c.change(area);
    EXPECT_EQ(Describe(area), before);
    EXPECT_EQ(area.GetUndoManager().UndoCount(), steps);
    EXPECT_FALSE(area.IsDocumentModified());
  }
}

// A band that reaches the grid's end, or runs past it, goes whole: nothing
// of the last column (row) stays behind, and the undo brings it all back.
TEST(SheetAreaStructureCasesTest, ABandUpToTheEndIsDeletedWhole) {
  struct Case {
    const char* name;
    bool columns;
    int32_t position;
    int32_t count;
    const char* counts;  // after the deletion
  };
  // A count past the end is cut to what is left: from column 10 of 12, 50 becomes 12 - 10 + 1 = 3.
  // Those cases must therefore end with the same counts as the exact ones.
  const Case kCases[] = {
      {"columns 10 to 12 of 12", true, 10, 3, "counts 9x20"},
      {"columns from 10 on past the end", true, 10, 50, "counts 9x20"},
      {"the last column", true, 12, 1, "counts 11x20"},
      {"rows 18 to 20 of 20", false, 18, 3, "counts 12x17"},
      {"rows from 18 on past the end", false, 18, 50, "counts 12x17"},
      {"the last row", false, 20, 1, "counts 12x19"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, kOtherWindowId);
    SheetArea& area = session.GetArea();
    area.SetDoubleClickFitsRow(false);
    // Cell 9,17 lies just outside the largest band in both directions, and cell 12,20 lies inside
    // every band listed. One expected text therefore serves all the cases.
    Type(area, 9, 17, "kept");
    Type(area, 12, 20, "last");
    Name(area, 12, 20, "corner");
    const std::string before = Describe(area);
    const std::string kept = "cell 9,17 [kept]\ncolumn 9 width -1 visible 1\n";

    if (c.columns) {
      area.DeleteColumns(c.position, c.count, true, true);
    } else {
      area.DeleteRows(c.position, c.count, true, true);
    }
    EXPECT_EQ(Describe(area), std::string(c.counts) + "\n" + kept);
    area.GetUndoManager().Undo(area);
    EXPECT_EQ(Describe(area), before);
  }
}

// --- Talo areas ---------------------------------------------------------------------

TEST(SheetAreaStructureTaloTest, ColumnsAndRowsMovedIntoTheDisplayedSizeAreShown) {
  standin::StandInHost host;
  SheetSession session(host, 30, 40);
  SheetArea& area = session.GetArea();
  area.SetKeepDisplayedCounts(true);
  // The texts also give these columns and rows a record, and the pass that shows them again visits
  // stored records only.
  Type(area, 21, 1, "past");
  Type(area, 22, 1, "further");
  Type(area, 1, 31, "below");
  area.SetRowHeight(30, 31, kRedrawNone);
  // Set after the cells are filled, so that columns and rows past 20 and 30 are hidden by it; the
  // two assertions below make sure the test starts from there.
  area.SetDisplayedSize(20, 30);
  ASSERT_FALSE(area.IsColumnVisible(21));
  ASSERT_FALSE(area.IsRowVisible(31));

  // Column 21 becomes 20, the last displayed one, and must be shown; column 22 becomes 21 and must
  // stay hidden.
  area.DeleteColumns(5, 1, true, true);
  ASSERT_NE(area.GetColumnRecord(20), nullptr);
  EXPECT_TRUE(area.GetColumnRecord(20)->visible);
  EXPECT_EQ(Entry(area, 20, 1), "past");
  EXPECT_FALSE(area.GetColumnRecord(21)->visible) << "still past the displayed size";
  EXPECT_EQ(area.DisplayedColumnCount(), 20);

  area.DeleteRows(2, 1, true, true);
  ASSERT_NE(area.GetRowRecord(30), nullptr);
  EXPECT_TRUE(area.GetRowRecord(30)->visible);
  // This 30 is the height set on row 31 before the deletion, which moves with the row; it is not
  // the row number.
  EXPECT_EQ(area.RowHeight(30, false), 30);
  EXPECT_EQ(Entry(area, 1, 30), "below");
}

// --- Rows added to the linked rows --------------------------------------------------

TEST_F(SheetAreaStructureTest, AppendedLinkedRowsSpreadTheRowAboveOverThem) {
  SheetArea& area = Area();
  GiveOwn(area, 2, 4, Sized(10));
  Type(area, 2, 5, "five");
  area.GetBorders().SetVerticalRange(CellRect(1, 4, 3, 4), Line(1));
  area.GetRangeAttributes().Apply(CellAttributes(), CellRect(5, 4, 6, 4), Sized(11));
  Name(area, 2, 5, "five");

  const std::string before = Describe(area);
  // There is no row above row 1 to copy from, so a position below 2 returns before anything is
  // changed.
  area.AppendLinkedRows(1, 3, true);
  EXPECT_EQ(Describe(area), before) << "nothing at row 1";

  // Row 4 is the source and the new rows are 5 and 6. Cells and names move from 5 to 7, but
  // borders and ranges are told of an insertion at 4, so the entries lying in row 4 end up
  // covering rows 4 to 6.
  area.AppendLinkedRows(5, 2, true);
  EXPECT_EQ(Describe(area),
            "counts 12x22\n"
            "cell 2,4 [] size 10\n"
            "cell 2,5 [] size 10\n"
            "cell 2,6 [] size 10\n"
            "cell 2,7 [five]\n"
            "name five 2,7\n"
            "vertical 1 1,4-3,6\n"
            "range 5,4-6,6 size 11\n"
            "column 2 width -1 visible 1\n");
}

// --- Undoing a deletion -------------------------------------------------------------

/// Rows 3 and 4 full of what a sheet keeps by position, with rows around
/// them that keep their own.
void FillRows(SheetArea& area) {
  Type(area, 1, 3, "three");
  // References cross the band's edge both ways: this deleted formula reads a cell that stays, and
  // the one in row 6 stays but reads two deleted cells. With 7 in A1 they give 8 and 8 + 4.5 =
  // 12.5.
  Type(area, 2, 3, "=A1+1");
  GiveOwn(area, 2, 3, Sized(12));
  Type(area, 3, 4, "4.5");
  GiveOwn(area, 5, 4, Sized(9));
  Type(area, 1, 1, "7");
  Type(area, 1, 6, "=B3+C4");
  Type(area, 2, 7, "below");
  Name(area, 1, 3, "start");
  Name(area, 3, 4, "inner");
  Name(area, 2, 7, "after");
  area.GetBorders().SetHorizontalRange(CellRect(1, 4, 3, 4), Line(1));
  // Starts in the band and ends below it, so the deletion shortens it. The ranges that follow add
  // one that surrounds the band and one that lies wholly inside it.
  area.GetBorders().SetVerticalRange(CellRect(2, 3, 2, 6), Line(2));
  area.GetRangeAttributes().Apply(CellAttributes(), CellRect(1, 2, 3, 5), Sized(11));
  area.GetRangeAttributes().Apply(CellAttributes(), CellRect(4, 3, 4, 4), Sized(13));
  area.SetRowHeight(30, 3, kRedrawNone);
  area.SetRowHeight(25, 4, kRedrawNone);
  // Hidden after its height is set, so the undo has to bring back both the hidden state and the 25
  // behind it.
  area.SetRowVisible(4, false, kRedrawNone);
  // One title above the band, one in it and one below, to catch a title that is lost or lands on
  // the wrong row.
  for (int32_t row : {2, 3, 6}) {
    VUniHandleString* title = NewText("title " + std::to_string(row));
    area.SetRowTitle(row, title, true);
  }
}

TEST(SheetAreaStructureCasesTest, DeletingRowsIsOneStepThatUndoAndRedoTakeWhole) {
  struct Case {
    const char* name;
    int32_t identifier;
    int32_t limit;
  };
  // With a limit of 1 the deletion survives only if all its recorded actions count as a single
  // step.
  const Case kCases[] = {
      {"another window's area", kOtherWindowId, 32},
      {"a Talo area keeping one step", SheetArea::kTaloWindowId, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSession session(host, 12, 20, c.identifier);
    SheetArea& area = session.GetArea();
    area.SetDoubleClickFitsRow(false);
    FillRows(area);
    area.GetUndoManager().SetLimit(c.limit);
    // Drops the steps left from filling the sheet, so the count of 1 below belongs to the deletion
    // alone.
    area.GetUndoManager().Clear();
    const std::string before = Describe(area);

    area.DeleteRows(3, 2, true, true);
    const std::string after = Describe(area);
    EXPECT_EQ(area.GetUndoManager().UndoCount(), 1);
    EXPECT_EQ(Named(area, "after"), "2,5");
    EXPECT_EQ(Named(area, "inner"), "gone");

    area.GetUndoManager().Undo(area);
    EXPECT_EQ(Describe(area), before);
    EXPECT_EQ(Shown(area, 1, 6), "12.5") << "the formula reads the rows again";
    // A hidden row shown again has the height it had.
    area.SetRowVisible(4, true, kRedrawNone);
    EXPECT_EQ(area.RowHeight(4, false), 25);
    // Hidden again, so that the redo starts from the state the undo left.
    area.SetRowVisible(4, false, kRedrawNone);

    area.GetUndoManager().Redo(area);
    EXPECT_EQ(Describe(area), after);
    area.GetUndoManager().Undo(area);
    EXPECT_EQ(Describe(area), before);
  }
}

TEST_F(SheetAreaStructureTest, UndoingAColumnDeletionBringsBackItsRecordsCellsAndReferences) {
  SheetArea& area = Area();
  // Column 3 has a formula that reads its own band, while columns 1, 6 and 7 read the band from
  // outside on either side of it. The undo must repair both kinds.
  Type(area, 3, 1, "5");
  Type(area, 3, 2, "=C1*3");
  Type(area, 4, 2, "six");
  GiveOwn(area, 4, 2, Sized(14));
  Type(area, 1, 1, "=C1*2");
  Type(area, 6, 1, "=C1+D1");
  Type(area, 7, 2, "=D2");
  area.SetColumnWidth(120, 3, kRedrawNone);
  area.SetColumnTitle(3, NewText("Cee"), true, true);
  area.SetColumnWidth(90, 4, kRedrawNone);
  area.SetColumnVisible(4, false, kRedrawNone);
  auto* item = dynamic_cast<ColumnInfo*>(area.GetOrCreateColumnItem(4));
  ASSERT_NE(item, nullptr);
  item->SetDocumentMark(1);
  // Column 5 is not deleted but moves to 3 meanwhile, so its title has to travel there and back.
  area.SetColumnTitle(5, NewText("Eee"), true, false);
  Name(area, 3, 1, "rate");
  area.GetUndoManager().Clear();
  const std::string before = Describe(area);
  ASSERT_EQ(Shown(area, 1, 1), "10");

  area.DeleteColumns(3, 2, true, true);
  EXPECT_EQ(area.GetUndoManager().UndoCount(), 1);
  // Asks only that the text changed, without fixing how a cut reference is written.
  EXPECT_NE(Entry(area, 1, 1), "=C1*2") << "the reference into the band is cut";

  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(Shown(area, 1, 1), "10");
  EXPECT_EQ(Entry(area, 7, 2), "=D2");
  // The references are registered again: a change in column C reaches them.
  Type(area, 3, 1, "4");
  EXPECT_EQ(Shown(area, 1, 1), "8");
  EXPECT_EQ(Shown(area, 3, 2), "12");
}

TEST(SheetAreaStructureCasesTest, CellsBoundToTheHostStayLostAfterUndo) {
  using Scope = standin::VariableModel::Scope;
  standin::StandInHost host;
  host.Variables().Set(Scope::kProcess, "Rate", standin::HostValue::Real(2.5));
  SheetSession session(host, 10, 10, kOtherWindowId);
  SheetArea& area = session.GetArea();
  VUniStr31 name;
  name.SetFromWinCString("Rate");
  // DeleteRows records no content action for a cell bound to a variable, so the undo has nothing
  // to refill it with; the plain text beside it shows that the row itself does come back.
  area.SetCell(2, 3, new VariableContent(2, 3, name, 1), true);
  Type(area, 3, 3, "kept");

  area.DeleteRows(3, 1, true, true);
  area.GetUndoManager().Undo(area);
  EXPECT_EQ(Entry(area, 3, 3), "kept");
  EXPECT_EQ(area.GetCell(2, 3), nullptr);
}

}  // namespace

}  // namespace sheet_area_structure_test
