/*
 * Registers formula references in a DependencyIndex, hands it descriptions of changes, and
 * compares the dependents it returns with exact lists, so order and repeats count as much as
 * membership. Small builders make references, table entries and names, and a fixture turns the
 * collected results into column and row pairs. A table walks the boundaries of the matching rules,
 * and further tests cover resolving, ordering, moving, volatile cells and references to other
 * areas. A randomized test then drives the index side by side with a plain sorted-list model. The
 * last test checks that entries cannot be changed between BeginScan and EndScan.
 */
#include "cells/DependencyIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAreaTestSupport.h"
#include "cells/CompiledFormula.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "grid/VCellRange.h"

namespace dependency_index_test {

namespace {

using cell_area_test::TestCellArea;

// The largest int32_t serves as the last column and row. Adding any positive dependent coordinate
// to it no longer fits 32 bits, which the tests use to probe the resolving of offsets.
constexpr int32_t kMax = 2147483647;

using Cell = std::pair<int32_t, int32_t>;
using Cells = std::vector<Cell>;

// The kinds are taken as raw bytes and not checked, so a test can also build references with kind
// 0 or a deleted kind.
FormulaRef Ref(int32_t column, int32_t row, uint8_t columnKind, uint8_t rowKind) {
  FormulaRef reference;
  reference.column = column;
  reference.row = row;
  reference.columnKind = columnKind;
  reference.rowKind = rowKind;
  return reference;
}

// The stored values are the coordinates themselves, so the reference names the same cell whichever
// dependent it is registered for.
FormulaRef Abs(int32_t column, int32_t row) {
  return Ref(column, row, kColumnAbsolute, kRowAbsolute);
}

// A column at the table link's first row ({1}).
FormulaRef AtRowIndex(int32_t column) {
  // The row field holds the kRowIndexFirst marker and not a row number. It is the row kind that
  // sends an entry to the column-index list, where just its columns are kept.
  return Ref(column, kRowIndexFirst, kColumnAbsolute, kRowIndex);
}

// The text is passed with a start of 0 and its length in UTF-16 units, so it needs no terminator.
VUniStr255 Name(const std::u16string& text) {
  VUniStr255 name;
  name.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return name;
}

class DependencyIndexTest : public ::testing::Test {
 protected:
  // A fresh vector is used for each call, so matches of an earlier change cannot mix with these.
  Cells Collected(const DependencyChange& change) {
    std::vector<DependentCell> out;
    index_.Collect(change, out);
    return Positions(out);
  }
  // The name is the area the references point at. The dependents found still lie in this index's
  // own area, which Positions checks here as well.
  Cells CollectedForeign(const std::u16string& name, const DependencyChange& change) {
    VUniStr255 areaName = Name(name);
    std::vector<DependentCell> out;
    index_.CollectForeign(areaName, change, out);
    return Positions(out);
  }
  Cells Volatile() {
    std::vector<DependentCell> out;
    index_.CollectVolatile(out);
    return Positions(out);
  }
  // Order and repeats are kept, since the tests compare whole lists. A dependent of the wrong area
  // is recorded as a failure and the conversion goes on, so the position list can still be
  // compared.
  Cells Positions(const std::vector<DependentCell>& out) {
    Cells cells;
    for (const DependentCell& dependent : out) {
      EXPECT_EQ(dependent.area, &area_);
      cells.emplace_back(dependent.column, dependent.row);
    }
    return cells;
  }

  // Members are constructed in the order they are declared, and index_ is built from a reference
  // to area_, so area_ has to stay first.
  TestCellArea area_;
  DependencyIndex index_{area_};
};

// --- Matching: every notification, every list, each boundary -------------

enum class List { kCell, kBlock, kColumnIndex };

// For a cell entry c1 and r1 are the whole reference, and c2 and r2 stay 0 and are not read by
// Register.
struct Registration {
  List list;
  int32_t c1, r1, c2, r2;  // a column-index entry uses the columns only
};

// One entry is registered alone and met with one change. The text in what is put in the failure
// trace, since the loop over the table would otherwise not tell which row failed.
struct MatchCase {
  const char* what;
  Registration entry;
  DependencyChange change;
  bool matches;
};

Registration CellAt(int32_t c, int32_t r) { return {List::kCell, c, r, 0, 0}; }
// Corners come as column, row, column, row, so BlockOf(2, 11, 4, 11) is columns 2..4 of row 11.
Registration BlockOf(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
  return {List::kBlock, c1, r1, c2, r2};
}
Registration ColumnIndex(int32_t c1, int32_t c2) { return {List::kColumnIndex, c1, 0, c2, 0}; }

// The arguments go corner by corner, while DependencyChange::Block takes both columns and then
// both rows. RangeChange(3, 10, 5, 12, ...) and Block(3, 5, 10, 12) therefore name the same cells,
// and copying arguments from one to the other would give a different span.
DependencyChange RangeChange(int32_t c1, int32_t r1, int32_t c2, int32_t r2, int32_t firstLinked,
                             int32_t lastLinked) {
  return DependencyChange::Range(VCellRange(c1, r1, c2, r2), firstLinked, lastLinked);
}

// The changed cells are columns 3..5, rows 10..12 where a change has a
// span; the linked rows are 20..30.
const MatchCase kMatchCases[] = {
    // A cell change.
    {"cell: the cell", CellAt(4, 11), DependencyChange::Cell(4, 11, 20, 30), true},
    {"cell: next column", CellAt(5, 11), DependencyChange::Cell(4, 11, 20, 30), false},
    {"cell: previous column", CellAt(3, 11), DependencyChange::Cell(4, 11, 20, 30), false},
    {"cell: next row", CellAt(4, 12), DependencyChange::Cell(4, 11, 20, 30), false},
    {"cell: previous row", CellAt(4, 10), DependencyChange::Cell(4, 11, 20, 30), false},
    {"cell in block: last column", BlockOf(2, 11, 4, 11), DependencyChange::Cell(4, 11, 20, 30),
     true},
    {"cell in block: first column", BlockOf(4, 11, 6, 11), DependencyChange::Cell(4, 11, 20, 30),
     true},
    {"cell in block: one before", BlockOf(5, 11, 6, 11), DependencyChange::Cell(4, 11, 20, 30),
     false},
    {"cell in block: one after", BlockOf(1, 11, 3, 11), DependencyChange::Cell(4, 11, 20, 30),
     false},
    {"cell in block: last row", BlockOf(4, 9, 4, 11), DependencyChange::Cell(4, 11, 20, 30), true},
    {"cell in block: first row", BlockOf(4, 11, 4, 13), DependencyChange::Cell(4, 11, 20, 30),
     true},
    {"cell in block: row before", BlockOf(4, 12, 4, 13), DependencyChange::Cell(4, 11, 20, 30),
     false},
    {"cell in block: row after", BlockOf(4, 9, 4, 10), DependencyChange::Cell(4, 11, 20, 30),
     false},
    {"cell, column index: first linked row", ColumnIndex(4, 6),
     DependencyChange::Cell(4, 20, 20, 30), true},
    {"cell, column index: last linked row", ColumnIndex(4, 6),
     DependencyChange::Cell(4, 30, 20, 30), true},
    {"cell, column index: after the link", ColumnIndex(4, 6),
     DependencyChange::Cell(4, 31, 20, 30), false},
    {"cell, column index: before the link", ColumnIndex(4, 6),
     DependencyChange::Cell(4, 19, 20, 30), false},
    {"cell, column index: last column", ColumnIndex(2, 4), DependencyChange::Cell(4, 25, 20, 30),
     true},
    {"cell, column index: column before", ColumnIndex(5, 6),
     DependencyChange::Cell(4, 25, 20, 30), false},
    {"cell, column index: column after", ColumnIndex(2, 3),
     DependencyChange::Cell(4, 25, 20, 30), false},
    // A block change.
    {"block: first corner", CellAt(3, 10), DependencyChange::Block(3, 5, 10, 12), true},
    {"block: last corner", CellAt(5, 12), DependencyChange::Block(3, 5, 10, 12), true},
    {"block: column before", CellAt(2, 10), DependencyChange::Block(3, 5, 10, 12), false},
    {"block: column after", CellAt(6, 12), DependencyChange::Block(3, 5, 10, 12), false},
    {"block: row before", CellAt(3, 9), DependencyChange::Block(3, 5, 10, 12), false},
    {"block: row after", CellAt(5, 13), DependencyChange::Block(3, 5, 10, 12), false},
    {"block meets block: ends at first column", BlockOf(1, 10, 3, 10),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block meets block: starts at last column", BlockOf(5, 12, 7, 12),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block meets block: starts after", BlockOf(6, 10, 7, 12),
     DependencyChange::Block(3, 5, 10, 12), false},
    {"block meets block: ends before", BlockOf(1, 10, 2, 12),
     DependencyChange::Block(3, 5, 10, 12), false},
    {"block meets block: ends at first row", BlockOf(4, 1, 4, 10),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block meets block: starts at last row", BlockOf(4, 12, 4, 99),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block meets block: rows before", BlockOf(4, 1, 4, 9), DependencyChange::Block(3, 5, 10, 12),
     false},
    {"block meets block: rows after", BlockOf(4, 13, 4, 99),
     DependencyChange::Block(3, 5, 10, 12), false},
    {"block, column index: ends at first column", ColumnIndex(1, 3),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block, column index: starts at last column", ColumnIndex(5, 7),
     DependencyChange::Block(3, 5, 10, 12), true},
    {"block, column index: starts after", ColumnIndex(6, 7),
     DependencyChange::Block(3, 5, 10, 12), false},
    {"block, column index: ends before", ColumnIndex(1, 2),
     DependencyChange::Block(3, 5, 10, 12), false},
    // A range change.
    {"range: first corner", CellAt(3, 10), RangeChange(3, 10, 5, 12, 20, 30), true},
    {"range: last corner", CellAt(5, 12), RangeChange(3, 10, 5, 12, 20, 30), true},
    {"range: column after", CellAt(6, 11), RangeChange(3, 10, 5, 12, 20, 30), false},
    {"range: row before", CellAt(4, 9), RangeChange(3, 10, 5, 12, 20, 30), false},
    {"range meets block: ends at first column", BlockOf(1, 11, 3, 11),
     RangeChange(3, 10, 5, 12, 20, 30), true},
    {"range meets block: starts at last row", BlockOf(4, 12, 4, 13),
     RangeChange(3, 10, 5, 12, 20, 30), true},
    {"range meets block: starts after", BlockOf(6, 10, 6, 12), RangeChange(3, 10, 5, 12, 20, 30),
     false},
    {"range meets block: ends before", BlockOf(3, 1, 5, 9), RangeChange(3, 10, 5, 12, 20, 30),
     false},
    {"range, column index: meets the first linked row", ColumnIndex(5, 7),
     RangeChange(3, 18, 5, 20, 20, 30), true},
    {"range, column index: meets the last linked row", ColumnIndex(1, 3),
     RangeChange(3, 30, 5, 35, 20, 30), true},
    {"range, column index: after the link", ColumnIndex(3, 5),
     RangeChange(3, 31, 5, 40, 20, 30), false},
    {"range, column index: before the link", ColumnIndex(3, 5),
     RangeChange(3, 17, 5, 19, 20, 30), false},
    {"range, column index: columns after", ColumnIndex(6, 7),
     RangeChange(3, 20, 5, 30, 20, 30), false},
    {"range, column index: no link", ColumnIndex(3, 5), RangeChange(1, 1, 9, 99, 0, 0), false},
    // A columns change.
    {"columns: first column", CellAt(3, 1000), DependencyChange::Columns(3, 5, 20, 30), true},
    {"columns: last column", CellAt(5, 1), DependencyChange::Columns(3, 5, 20, 30), true},
    {"columns: column before", CellAt(2, 11), DependencyChange::Columns(3, 5, 20, 30), false},
    {"columns: column after", CellAt(6, 11), DependencyChange::Columns(3, 5, 20, 30), false},
    {"columns meet block: ends at first", BlockOf(1, 500, 3, 600),
     DependencyChange::Columns(3, 5, 20, 30), true},
    {"columns meet block: starts at last", BlockOf(5, 1, 7, 1),
     DependencyChange::Columns(3, 5, 20, 30), true},
    {"columns meet block: starts after", BlockOf(6, 1, 7, 1),
     DependencyChange::Columns(3, 5, 20, 30), false},
    {"columns meet block: ends before", BlockOf(1, 1, 2, 1),
     DependencyChange::Columns(3, 5, 20, 30), false},
    {"columns, column index: ends at first", ColumnIndex(1, 3),
     DependencyChange::Columns(3, 5, 0, 0), true},
    {"columns, column index: starts at last", ColumnIndex(5, 7),
     DependencyChange::Columns(3, 5, 0, 0), true},
    {"columns, column index: starts after", ColumnIndex(6, 7),
     DependencyChange::Columns(3, 5, 20, 30), false},
    {"columns, column index: ends before", ColumnIndex(1, 2),
     DependencyChange::Columns(3, 5, 20, 30), false},
    // A rows change.
    {"rows: first row", CellAt(999, 10), DependencyChange::Rows(10, 12), true},
    {"rows: last row", CellAt(1, 12), DependencyChange::Rows(10, 12), true},
    {"rows: row before", CellAt(1, 9), DependencyChange::Rows(10, 12), false},
    {"rows: row after", CellAt(1, 13), DependencyChange::Rows(10, 12), false},
    {"rows meet block: ends at first", BlockOf(7, 1, 9, 10), DependencyChange::Rows(10, 12), true},
    {"rows meet block: starts at last", BlockOf(1, 12, 1, 99), DependencyChange::Rows(10, 12),
     true},
    {"rows meet block: ends before", BlockOf(1, 1, 1, 9), DependencyChange::Rows(10, 12), false},
    {"rows meet block: starts after", BlockOf(1, 13, 1, 99), DependencyChange::Rows(10, 12),
     false},
    {"rows, column index: any, without a link", ColumnIndex(1, 1), DependencyChange::Rows(10, 12),
     true},
};

// No change in the table covers (50, 50), so a match can come only from the cells the entry refers
// to and not from the position of the dependent itself.
const Cell kDependent{50, 50};

// A null areaName registers a reference into the index's own area; otherwise the same reference is
// filed under that name. The list is not passed to the index: it follows from the call used and
// from the row kinds.
void Register(DependencyIndex& index, const Registration& entry, VString* areaName) {
  switch (entry.list) {
    case List::kCell:
      if (areaName) {
        index.AddCellReference(kDependent.first, kDependent.second, *areaName,
                               Abs(entry.c1, entry.r1));
      } else {
        index.AddCellReference(kDependent.first, kDependent.second, Abs(entry.c1, entry.r1));
      }
      return;
    case List::kBlock:
      if (areaName) {
        index.AddRangeReference(kDependent.first, kDependent.second, *areaName,
                                Abs(entry.c1, entry.r1), Abs(entry.c2, entry.r2));
      } else {
        index.AddRangeReference(kDependent.first, kDependent.second, Abs(entry.c1, entry.r1),
                                Abs(entry.c2, entry.r2));
      }
      return;
    // There is no separate call for this list. A range whose corners are at a row index lands
    // here, with the two columns as its extent.
    case List::kColumnIndex:
      if (areaName) {
        index.AddRangeReference(kDependent.first, kDependent.second, *areaName,
                                AtRowIndex(entry.c1), AtRowIndex(entry.c2));
      } else {
        index.AddRangeReference(kDependent.first, kDependent.second, AtRowIndex(entry.c1),
                                AtRowIndex(entry.c2));
      }
      return;
  }
}

// Each table row runs twice, as a reference into the own area and as one into a named area. Both
// collecting calls are checked each time, so an entry that leaked from one side to the other would
// fail even where the expected match is found.
TEST_F(DependencyIndexTest, EachNotificationMatchesEachListUpToItsBoundaries) {
  // The same entries kept for another area's name meet the same changes.
  for (const bool foreign : {false, true}) {
    for (const MatchCase& c : kMatchCases) {
      SCOPED_TRACE(std::string(c.what) + (foreign ? " (another area)" : ""));
      // The cases share one dependent, so an entry left from the case before would show up as a
      // false match.
      index_.Clear();
      VUniStr255 other = Name(u"Other");
      Register(index_, c.entry, foreign ? &other : nullptr);
      const Cells expected = c.matches ? Cells{kDependent} : Cells{};
      if (foreign) {
        // The entry was filed under "Other" and is asked for as "other", so this also needs names
        // to be compared without regard to case.
        EXPECT_EQ(CollectedForeign(u"other", c.change), expected);
        EXPECT_EQ(Collected(c.change), Cells{});
      } else {
        EXPECT_EQ(Collected(c.change), expected);
        // An entry for the own area must not answer to a name, not even one used in the other half
        // of the loop.
        EXPECT_EQ(CollectedForeign(u"Other", c.change), Cells{});
      }
    }
  }
}

// --- Resolving references -------------------------------------------------

TEST_F(DependencyIndexTest, RelativeReferencesResolveFromTheDependent) {
  // Column kind 2 offset -1, row kind 2 offset 0, from (5, 7).
  index_.AddCellReference(5, 7, Ref(-1, 0, kColumnRelative, kRowRelative));
  const Cells self{{5, 7}};
  // From column 5 the offset -1 gives 4, and from row 7 the offset 0 gives 7, so the entry is (4,
  // 7). The false cases are its four neighbours, one of which, (5, 7), is the dependent itself.
  const struct {
    int32_t column, row;
    bool matches;
  } kCases[] = {{4, 7, true}, {5, 7, false}, {3, 7, false}, {4, 6, false}, {4, 8, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    EXPECT_EQ(Collected(DependencyChange::Cell(c.column, c.row, 0, 0)),
              c.matches ? self : Cells{});
  }
  // Whole-column and whole-row changes must find the resolved position too. The zeros stand for no
  // linked rows, which do not matter to a plain cell entry.
  EXPECT_EQ(Collected(DependencyChange::Columns(4, 4, 0, 0)), self);
  EXPECT_EQ(Collected(DependencyChange::Rows(7, 7)), self);
}

// A coordinate that does not resolve to 1..2147483647 makes its entry match nothing. The offsets
// are chosen to land just outside: from (5, 7), column offset kMax - 4 gives kMax + 1, column
// offset -5 gives 0 and row offset -7 gives 0. A sum kept in 32 bits would overflow in the first
// two cases of the table.
TEST_F(DependencyIndexTest, CoordinatesOutsideTheSheetMatchNothing) {
  const struct {
    const char* what;
    FormulaRef reference;
  } kCases[] = {
      {"column offset 2147483647 from column 5", Ref(kMax, 0, kColumnRelative, kRowRelative)},
      {"bracket column past the sheet", Ref(kMax - 4, 0, kColumnBracket, kRowRelative)},
      {"row offset before row 1", Ref(0, -7, kColumnRelative, kRowRelative)},
      {"column offset to column 0", Ref(-5, 0, kColumnRelative, kRowRelative)},
      {"deleted column", Ref(3, 7, kColumnDeletedAbsolute, kRowAbsolute)},
      {"deleted row", Ref(3, 7, kColumnAbsolute, kRowDeletedAbsolute)},
      {"kind 0", Ref(3, 7, 0, kRowAbsolute)},
      {"absolute column 0", Ref(0, 7, kColumnAbsolute, kRowAbsolute)},
      {"negative absolute row", Ref(3, -1, kColumnAbsolute, kRowAbsolute)},
  };
  // The first three changes span the whole sheet. The last two aim at likely wrong answers: (kMax,
  // 7) is where a sum clamped to the sheet would land, and (3, 7) holds the stored values of the
  // deleted and kind 0 cases, which would match if the kind were ignored.
  const DependencyChange kEverywhere[] = {
      DependencyChange::Columns(1, kMax, 1, kMax), DependencyChange::Rows(1, kMax),
      DependencyChange::Block(1, kMax, 1, kMax), DependencyChange::Cell(kMax, 7, 0, 0),
      DependencyChange::Cell(3, 7, 0, 0)};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    index_.Clear();
    // The bad reference is used as a cell, as a first corner and as a second corner. One
    // unresolved corner is enough to silence a whole range, even though the other corner is a
    // valid cell.
    index_.AddCellReference(5, 7, c.reference);
    index_.AddRangeReference(5, 7, c.reference, Abs(9, 9));
    index_.AddRangeReference(5, 7, Abs(1, 1), c.reference);
    for (const DependencyChange& change : kEverywhere) EXPECT_EQ(Collected(change), Cells{});
    // Removing them leaves the index sound.
    index_.RemoveDependent(5, 7);
    index_.AddCellReference(5, 7, Abs(3, 7));
    // Exactly one match is expected for the new reference, so none of the three dead entries may
    // remain and come to life beside it.
    EXPECT_EQ(Collected(DependencyChange::Columns(1, kMax, 0, 0)), (Cells{{5, 7}}));
  }
}

TEST_F(DependencyIndexTest, RangeCornersAreOrderedOnBothAxes) {
  // From (3, 5) to (1, 1): columns 1..3, rows 1..5.
  index_.AddRangeReference(9, 9, Abs(3, 5), Abs(1, 1));
  // Each axis is ordered on its own, so (3, 1) and (1, 1) belong to the block although the first
  // corner given was (3, 5). Left unordered, the containment test would ask for 3 <= column <= 1
  // and hold nothing. The false cases step one past each of the four edges.
  const struct {
    int32_t column, row;
    bool matches;
  } kCases[] = {{1, 1, true},  {3, 5, true},  {2, 3, true},  {3, 1, true},
                {4, 5, false}, {3, 6, false}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    EXPECT_EQ(Collected(DependencyChange::Cell(c.column, c.row, 0, 0)),
              c.matches ? (Cells{{9, 9}}) : Cells{});
  }
}

TEST_F(DependencyIndexTest, RowIndexReferencesFollowTheLinkAndTheColumns) {
  // A cell at a row index and a range (columns 4..2 as given) at one.
  index_.AddCellReference(1, 1, AtRowIndex(3));
  // One corner at a row index is enough to make the whole range a column-index entry. The other
  // corner's row 1 is dropped, and the columns stay 4 and 2 in that order, unlike the columns of a
  // block.
  index_.AddRangeReference(2, 2, Abs(4, 1), AtRowIndex(2));
  for (const int32_t row : {1, 2, 78, 1000, kMax}) {
    SCOPED_TRACE(row);
    for (const int32_t column : {2, 3, 4}) {
      // Linked rows 0..0 mean there is no link, and since the rows tried start at 1, no changed
      // cell can lie in them.
      EXPECT_EQ(Collected(DependencyChange::Cell(column, row, 0, 0)), Cells{});
      EXPECT_EQ(Collected(DependencyChange::Range(VCellRange(1, 1, 9, kMax), 0, 0)), Cells{});
    }
    // A rows change reaches both entries whatever the row is and without any link.
    EXPECT_EQ(Collected(DependencyChange::Rows(row, row)), (Cells{{1, 1}, {2, 2}}));
    // A block change meets them by their columns alone.
    EXPECT_EQ(Collected(DependencyChange::Block(3, 3, row, row)), (Cells{{1, 1}}));
    // The test is last column >= changed first and first column <= changed last. For the entry
    // 4..2 against 1..9 that is 2 >= 1 and 4 <= 9, so it matches; against the single column 3
    // above, 2 >= 3 fails.
    EXPECT_EQ(Collected(DependencyChange::Block(1, 9, row, row)), (Cells{{1, 1}, {2, 2}}));
  }
  // Columns as given: 4..2 meets a span that holds both ends, nothing inside.
  EXPECT_EQ(Collected(DependencyChange::Columns(2, 4, 0, 0)), (Cells{{1, 1}, {2, 2}}));
  // Here 2 >= 4 fails for the entry 4..2, although column 4 is one of its own ends, and the plain
  // entry at column 3 lies outside.
  EXPECT_EQ(Collected(DependencyChange::Columns(4, 4, 0, 0)), Cells{});
  // With a link the cells of its rows reach the plain column entry.
  EXPECT_EQ(Collected(DependencyChange::Cell(3, 7, 5, 9)), (Cells{{1, 1}}));
  // Row 10 is one past the linked rows 5..9, so the cell no longer counts as read through the row
  // index.
  EXPECT_EQ(Collected(DependencyChange::Cell(3, 10, 5, 9)), Cells{});
}

// --- Order, repeats and moves ---------------------------------------------

TEST_F(DependencyIndexTest, MatchesComeByListThenByDependent) {
  // The entries are added out of order both across the lists and within them, so the expected
  // order cannot come from the order of registration.
  index_.AddRangeReference(1, 1, Abs(1, 1), Abs(2, 2));
  index_.AddRangeReference(1, 1, AtRowIndex(1), AtRowIndex(1));
  index_.AddCellReference(2, 1, Abs(1, 1));
  index_.AddCellReference(1, 5, Abs(1, 1));
  index_.AddCellReference(1, 2, Abs(1, 1));
  index_.AddRangeReference(0, 9, AtRowIndex(1), AtRowIndex(3));
  index_.AddRangeReference(1, 0, Abs(1, 1), Abs(1, 1));
  // Cell entries come first, as (1, 2), (1, 5), (2, 1), then the blocks (1, 0), (1, 1), then the
  // column-index entries (0, 9), (1, 1). Dependent (0, 9) has the lowest column yet comes late,
  // because the list decides before the dependent does. The linked rows 1..10 hold row 1, without
  // which the last two would be absent.
  EXPECT_EQ(Collected(DependencyChange::Cell(1, 1, 1, 10)),
            (Cells{{1, 2}, {1, 5}, {2, 1}, {1, 0}, {1, 1}, {0, 9}, {1, 1}}));
  // Among blocks, columns and rows decide the order only after the
  // dependent, however they were placed.
  index_.Clear();
  // Extents from a single column up to the full width are mixed, so an index that stores blocks by
  // size or position would have to sort its matches again to give this order.
  index_.AddRangeReference(3, 3, Abs(1, 1), Abs(kMax, 1));
  index_.AddRangeReference(2, 2, Abs(2, 1), Abs(2, 1));
  index_.AddRangeReference(2, 2, Abs(1, 1), Abs(5, 9));
  index_.AddRangeReference(1, 9, Abs(2, 1), Abs(kMax - 1, 1));
  // Dependent (2, 2) appears twice because two of its blocks hold cell (2, 1): repeats are kept
  // per entry and not merged per dependent.
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 1, 0, 0)), (Cells{{1, 9}, {2, 2}, {2, 2}, {3, 3}}));
  EXPECT_EQ(Collected(DependencyChange::Range(VCellRange(2, 1, 1000, 1), 0, 0)),
            (Cells{{1, 9}, {2, 2}, {2, 2}, {3, 3}}));
}

TEST_F(DependencyIndexTest, ACellNamedTwiceIsToldTwiceAndRemovedOnce) {
  // Two equal entries go into each of the three lists. The last pair uses the cell call, but its
  // row index sends it to the column-index list.
  const auto registerTwice = [this] {
    index_.AddCellReference(4, 4, Abs(1, 1));
    index_.AddCellReference(4, 4, Abs(1, 1));
    index_.AddRangeReference(4, 4, Abs(1, 1), Abs(2, 2));
    index_.AddRangeReference(4, 4, Abs(1, 1), Abs(2, 2));
    index_.AddCellReference(4, 4, AtRowIndex(1));
    index_.AddCellReference(4, 4, AtRowIndex(1));
  };
  registerTwice();
  index_.AddCellReference(4, 3, Abs(1, 1));
  index_.AddCellReference(4, 5, Abs(1, 1));
  // Dependent (4, 4) is told six times: twice between its neighbours (4, 3) and (4, 5) in the cell
  // list, twice for the blocks and twice for the column-index entries.
  EXPECT_EQ(Collected(DependencyChange::Cell(1, 1, 1, 1)),
            (Cells{{4, 3}, {4, 4}, {4, 4}, {4, 5}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}));
  index_.RemoveDependent(4, 4);
  EXPECT_EQ(Collected(DependencyChange::Cell(1, 1, 1, 1)), (Cells{{4, 3}, {4, 5}}));
  // A rows change would also reach a column-index entry that was left behind, with no link needed,
  // so this confirms that one removal emptied all three lists of (4, 4).
  EXPECT_EQ(Collected(DependencyChange::Rows(1, kMax)), (Cells{{4, 3}, {4, 5}}));
}

TEST_F(DependencyIndexTest, MovesChangeOneEntryOrNothing) {
  // The same stored offset names another cell once its dependent moves, so a move has to resolve
  // the old reference from the old position and the new one from the new position.
  const FormulaRef left = Ref(-1, 0, kColumnRelative, kRowRelative);
  // The entries are what counts: from (5, 7), left is (4, 7).
  index_.AddCellReference(5, 7, left);
  index_.AddCellReference(5, 7, left);
  index_.MoveCellReference(5, 7, 5, 7, left, Abs(4, 7));
  EXPECT_EQ(Collected(DependencyChange::Cell(4, 7, 0, 0)), (Cells{{5, 7}, {5, 7}}));
  // Moved with its cell: one of the two goes.
  index_.MoveCellReference(5, 7, 6, 7, left, left);
  // Moving the dependent from (5, 7) to (6, 7) turns the same offset into (5, 7). Just one of the
  // two equal entries is replaced, so one match stays at (4, 7).
  EXPECT_EQ(Collected(DependencyChange::Cell(4, 7, 0, 0)), (Cells{{5, 7}}));
  EXPECT_EQ(Collected(DependencyChange::Cell(5, 7, 0, 0)), (Cells{{6, 7}}));

  index_.Clear();
  index_.AddRangeReference(1, 1, Abs(1, 2), Abs(3, 4));
  index_.AddRangeReference(1, 1, Abs(1, 2), Abs(3, 4));
  // The new corners are the old ones swapped. Both pairs order to columns 1..3, rows 2..4, so old
  // and new entry are equal and neither of the two repeats is touched.
  index_.MoveRangeReference(1, 1, 1, 1, Abs(1, 2), Abs(3, 4), Abs(3, 4), Abs(1, 2));
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 3, 0, 0)), (Cells{{1, 1}, {1, 1}}));
  index_.MoveRangeReference(1, 1, 1, 1, Abs(1, 2), Abs(3, 4), Abs(7, 7), Abs(8, 8));
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 3, 0, 0)), (Cells{{1, 1}}));
  EXPECT_EQ(Collected(DependencyChange::Cell(8, 8, 0, 0)), (Cells{{1, 1}}));

  // The old reference's row kind chooses the list: a cell reference turned
  // into a row index stays a cell entry, with a row that matches nothing.
  index_.Clear();
  index_.AddCellReference(2, 2, Abs(3, 3));
  index_.MoveCellReference(2, 2, 2, 2, Abs(3, 3), AtRowIndex(3));
  // Had the entry changed lists, it would now be a column-index entry and this rows change would
  // find it.
  EXPECT_EQ(Collected(DependencyChange::Rows(1, kMax)), Cells{});
  EXPECT_EQ(Collected(DependencyChange::Columns(3, 3, 0, 0)), Cells{});
  index_.AddRangeReference(2, 2, AtRowIndex(3), AtRowIndex(4));
  index_.MoveRangeReference(2, 2, 2, 2, AtRowIndex(3), AtRowIndex(4), Abs(5, 5), Abs(6, 6));
  // The dead cell entry of the same dependent is still present and stays silent, so the single
  // match is the moved range. It remains a column-index entry, now with columns 5..6 and without
  // the rows of its new corners.
  EXPECT_EQ(Collected(DependencyChange::Columns(5, 6, 0, 0)), (Cells{{2, 2}}));
  EXPECT_EQ(Collected(DependencyChange::Rows(1, kMax)), (Cells{{2, 2}}));

  // A move whose old entry is missing still adds the new one.
  index_.Clear();
  index_.MoveCellReference(1, 1, 1, 1, Abs(9, 9), Abs(8, 8));
  EXPECT_EQ(Collected(DependencyChange::Cell(8, 8, 0, 0)), (Cells{{1, 1}}));
}

TEST_F(DependencyIndexTest, VolatileKeysAreKeptOnceInOrder) {
  EXPECT_EQ(Volatile(), Cells{});
  index_.AddVolatile(2, 1);
  index_.AddVolatile(1, 5);
  index_.AddVolatile(2, 1);
  index_.AddVolatile(1, 2);
  EXPECT_EQ(Volatile(), (Cells{{1, 2}, {1, 5}, {2, 1}}));
  // The target (1, 2) is already present, so the two keys become one. A move that only rewrote the
  // key would leave a repeat.
  index_.MoveVolatile(1, 5, 1, 2);
  EXPECT_EQ(Volatile(), (Cells{{1, 2}, {2, 1}}));
  // Key (7, 7) was never added, yet the move still adds (0, 3), in line with the moves of
  // references.
  index_.MoveVolatile(7, 7, 0, 3);
  EXPECT_EQ(Volatile(), (Cells{{0, 3}, {1, 2}, {2, 1}}));
  // A move onto itself must keep the key. The removal that follows shows that RemoveDependent
  // takes volatile keys as well as references.
  index_.MoveVolatile(2, 1, 2, 1);
  index_.RemoveDependent(1, 2);
  EXPECT_EQ(Volatile(), (Cells{{0, 3}, {2, 1}}));
  index_.Clear();
  EXPECT_EQ(Volatile(), Cells{});
}

// Each block differs from the next by one row, which gives thousands of overlapping entries. The
// expected matches are worked out by arithmetic and not by a second index.
TEST_F(DependencyIndexTest, MovingSumsMeetOnlyTheSumsThatHoldTheChange) {
  // =SUM(A(r):A(r+2)) in B(r) for every row: each change of column A meets
  // at most three of them, and stays so while they move and go.
  constexpr int32_t kRows = 5000;
  const FormulaRef top = Ref(-1, 0, kColumnRelative, kRowRelative);
  const FormulaRef bottom = Ref(-1, 2, kColumnRelative, kRowRelative);
  for (int32_t row = 1; row <= kRows; ++row) index_.AddRangeReference(2, row, top, bottom);
  // A change of A(row) lies in the sums that start at row - 2, row - 1 and row. For row 1 this
  // leaves only B1, for row 5002 only B5000, and for row 5003 none.
  const auto sumsHolding = [](int32_t row, int32_t first, int32_t last, int32_t shift,
                              bool everyOther) {
    Cells cells;
    for (int32_t sum = row - 2; sum <= row; ++sum) {
      // Shift is how far the sums have been moved down, so original is the row a sum was first
      // registered at. The limits and the odd test refer to that row. After the shift by 1, a
      // change of A5 tries sums 3, 4 and 5, whose originals are 2, 3 and 4; the odd one is gone,
      // leaving B3 and B5.
      const int32_t original = sum - shift;
      if (original < first || original > last) continue;
      if (everyOther && original % 2 == 1) continue;
      cells.emplace_back(2, sum);
    }
    return cells;
  };
  for (int32_t row = 1; row <= kRows + 3; ++row) {
    // ASSERT ends the test at the first wrong row, where EXPECT could report thousands of
    // follow-on failures.
    ASSERT_EQ(Collected(DependencyChange::Cell(1, row, 0, 0)),
              sumsHolding(row, 1, kRows, 0, false))
        << row;
  }
  // Two changed rows widen the reach by one: the sums starting at rows 98 to 101 each hold A100 or
  // A101, and each is told once even if it holds both.
  EXPECT_EQ(Collected(DependencyChange::Range(VCellRange(1, 100, 1, 101), 0, 0)),
            (Cells{{2, 98}, {2, 99}, {2, 100}, {2, 101}}));
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 100, 0, 0)), Cells{});

  // A row inserted above them all, then every odd one cleared.
  for (int32_t row = kRows; row >= 1; --row) {
    // The offsets passed as old and new are the same, and only the dependent changes: the sum at
    // B100 over A100:A102 becomes the one at B101 over A101:A103. Going from the last row upwards
    // means the target row has been vacated before a sum moves into it.
    index_.MoveRangeReference(2, row, 2, row + 1, top, bottom, top, bottom);
  }
  // The sum first registered at an odd row now sits one row lower, hence row + 1 for the
  // dependent.
  for (int32_t row = 1; row <= kRows; row += 2) index_.RemoveDependent(2, row + 1);
  for (int32_t row = 1; row <= kRows + 4; ++row) {
    ASSERT_EQ(Collected(DependencyChange::Cell(1, row, 0, 0)),
              sumsHolding(row, 1, kRows, 1, true))
        << row;
  }
}

// --- Other areas ------------------------------------------------------------

TEST_F(DependencyIndexTest, OtherAreasAreFoundByNameThenTheirKeys) {
  VUniStr255 other = Name(u"Other");
  VUniStr255 upper = Name(u"OTHER");
  VUniStr255 third = Name(u"Q1");
  // An area key ties a dependent to a whole area and not to cells in it. It is filed under "OTHER"
  // while the next ones use "Other", and all of them must end up under one name.
  index_.AddAreaKey(9, 1, upper);
  index_.AddAreaKey(1, 9, other);
  index_.AddAreaKey(1, 9, other);
  index_.AddRangeReference(5, 5, other, Abs(1, 1), Abs(3, 3));
  index_.AddCellReference(6, 6, upper, Abs(2, 2));
  index_.AddCellReference(7, 7, third, Abs(2, 2));
  index_.AddCellReference(8, 8, Abs(2, 2));

  // The cell entry (6, 6) comes before the block (5, 5), and the keys follow the references in
  // order of dependent. Key (1, 9) was added twice and is told once.
  EXPECT_EQ(CollectedForeign(u"oThEr", DependencyChange::Cell(2, 2, 0, 0)),
            (Cells{{6, 6}, {5, 5}, {1, 9}, {9, 1}}));
  // The keys are told of any change, even one no reference reads.
  EXPECT_EQ(CollectedForeign(u"other", DependencyChange::Cell(50, 50, 0, 0)),
            (Cells{{1, 9}, {9, 1}}));
  EXPECT_EQ(CollectedForeign(u"Q1", DependencyChange::Cell(2, 2, 0, 0)), (Cells{{7, 7}}));
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 2, 0, 0)), (Cells{{8, 8}}));
  // The wildcard is an ordinary character.
  EXPECT_EQ(CollectedForeign(u"Q@", DependencyChange::Cell(2, 2, 0, 0)), Cells{});
  EXPECT_EQ(CollectedForeign(u"Oth@", DependencyChange::Cell(2, 2, 0, 0)), Cells{});
  // A leading part of a name is not enough to match.
  EXPECT_EQ(CollectedForeign(u"Othe", DependencyChange::Cell(2, 2, 0, 0)), Cells{});

  // The key was added under "OTHER" and is moved under "Other". If case mattered here, the old key
  // would stay and (9, 1) would appear below.
  index_.MoveAreaKey(9, 1, 0, 1, other);
  index_.MoveCellReference(6, 6, 6, 6, other, Abs(2, 2), Abs(3, 3));
  EXPECT_EQ(CollectedForeign(u"Other", DependencyChange::Cell(2, 2, 0, 0)),
            (Cells{{5, 5}, {0, 1}, {1, 9}}));
  EXPECT_EQ(CollectedForeign(u"Other", DependencyChange::Cell(3, 3, 0, 0)),
            (Cells{{6, 6}, {5, 5}, {0, 1}, {1, 9}}));
  // The block leaves rows and columns 1..3 for the single cell (4, 4), so (5, 5) drops out of the
  // change at (3, 3).
  index_.MoveRangeReference(5, 5, 5, 5, other, Abs(1, 1), Abs(3, 3), Abs(4, 4), Abs(4, 4));
  EXPECT_EQ(CollectedForeign(u"Other", DependencyChange::Cell(3, 3, 0, 0)),
            (Cells{{6, 6}, {0, 1}, {1, 9}}));

  // Removing a dependent takes its entries under every name.
  index_.RemoveDependent(1, 9);
  // Neither this call nor the others names an area. Dependent (1, 9) has a key, (6, 6) a cell
  // entry and (7, 7) an entry under another name, so each removal has to look in a different
  // place.
  index_.RemoveDependent(6, 6);
  index_.RemoveDependent(7, 7);
  EXPECT_EQ(CollectedForeign(u"Other", DependencyChange::Cell(4, 4, 0, 0)),
            (Cells{{5, 5}, {0, 1}}));
  EXPECT_EQ(CollectedForeign(u"Q1", DependencyChange::Rows(1, kMax)), Cells{});
  EXPECT_EQ(Collected(DependencyChange::Cell(2, 2, 0, 0)), (Cells{{8, 8}}));
  index_.Clear();
  EXPECT_EQ(CollectedForeign(u"Other", DependencyChange::Cell(4, 4, 0, 0)), Cells{});
}

// --- Against a linear scan of sorted lists ----------------------------------

// The lists as sorted arrays, matched by scanning every entry with the
// matching rules as written.
class ListOracle {
 public:
  // The values are used as positions in Lists::lists, and their order is the order in which
  // Collect reports the lists.
  enum Kind : int32_t { kCellList = 0, kBlockList = 1, kColumnIndexList = 2 };
  using Entry = std::vector<int32_t>;  // dependent column, row, then the fields

  // All that is known for one area name. The three lists keep repeats, while the keys do not.
  struct Lists {
    std::array<std::vector<Entry>, 3> lists;
    std::vector<Entry> keys;  // sorted, no repeats
  };

  // The first request for a name creates empty lists. A std::map does not move its elements when
  // others are added, so the reference returned stays valid across later calls.
  Lists& For(const std::u16string& name) { return areas_[Fold(name)]; }

  // Only a to z are folded, by taking away 0x20 ('a' 0x61 becomes 'A' 0x41), which is enough for
  // the names used in this test.
  static std::u16string Fold(const std::u16string& name) {
    std::u16string folded;
    for (const char16_t c : name) folded.push_back(c >= u'a' && c <= u'z' ? c - 0x20 : c);
    return folded;
  }

  // Returns 0 for no coordinate, which covers results off the sheet as well as kinds other than 1
  // to 3. The sum is made in 64 bits: dependent 5 with stored -1 gives 4, and with stored
  // 2147483647 gives 2147483652, which is past the sheet and becomes 0.
  static int32_t Resolve(uint8_t kind, int32_t stored, int32_t dependent) {
    int64_t value = 0;
    if (kind == 1) value = stored;
    if (kind == 2 || kind == 3) value = int64_t{dependent} + stored;
    return value >= 1 && value <= kMax ? static_cast<int32_t>(value) : 0;
  }

  // A null b means a cell reference. Its single column then serves as both ends if the row kind
  // sends it to the column-index list. The columns of that list are kept as given, while those of
  // a block are ordered.
  static std::pair<Kind, Entry> Build(int32_t c, int32_t r, const FormulaRef& a,
                                      const FormulaRef* b) {
    const FormulaRef& second = b ? *b : a;
    const int32_t c1 = Resolve(a.columnKind, a.column, c);
    const int32_t c2 = Resolve(second.columnKind, second.column, c);
    if (a.rowKind == kRowIndex || second.rowKind == kRowIndex) {
      return {kColumnIndexList, {c, r, c1, c2}};
    }
    const int32_t r1 = Resolve(a.rowKind, a.row, r);
    const int32_t r2 = Resolve(second.rowKind, second.row, r);
    if (!b) return {kCellList, {c, r, c1, r1}};
    // A corner that resolved to 0 becomes the lower bound here. It stays visible as a 0 field, so
    // Matches still refuses the block.
    return {kBlockList,
            {c, r, std::min(c1, c2), std::max(c1, c2), std::min(r1, r2), std::max(r1, r2)}};
  }

  // Entries are vectors compared field by field, so the list is sorted by dependent column, then
  // dependent row, then the coordinates. Equal entries are kept side by side.
  static void Append(std::vector<Entry>& list, const Entry& entry) {
    list.insert(std::upper_bound(list.begin(), list.end(), entry), entry);
  }

  // The old reference alone picks the list, and the new entry is built in the shape of that list
  // whatever kinds the new reference has. Null ob and nb mark the move of a cell reference.
  static void Move(Lists& area, int32_t oc, int32_t orow, int32_t nc, int32_t nr,
                   const FormulaRef& oa, const FormulaRef* ob, const FormulaRef& na,
                   const FormulaRef* nb) {
    auto [kind, oldEntry] = Build(oc, orow, oa, ob);
    Entry newEntry;
    if (kind == kColumnIndexList) {
      const FormulaRef& second = nb ? *nb : na;
      newEntry = {nc, nr, Resolve(na.columnKind, na.column, nc),
                  Resolve(second.columnKind, second.column, nc)};
    } else if (kind == kCellList) {
      newEntry = {nc, nr, Resolve(na.columnKind, na.column, nc), Resolve(na.rowKind, na.row, nr)};
    } else {
      // Build would turn a corner at a row index into a column-index entry of four fields, which
      // does not belong in the block list. With the row kind cleared it yields six fields, one of
      // them 0, and so a block that matches nothing.
      const FormulaRef first = RowAsPlain(na);
      const FormulaRef second = RowAsPlain(nb ? *nb : na);
      newEntry = Build(nc, nr, first, &second).second;
    }
    // This is more than a shortcut: if the old entry is missing and the new one equals it, nothing
    // is added. Without the return the append below would create it.
    if (oldEntry == newEntry) return;
    std::vector<Entry>& list = area.lists[kind];
    const auto found = std::lower_bound(list.begin(), list.end(), oldEntry);
    // lower_bound finds the first of equal entries, so one repeat is erased and the others stay.
    // When the old entry is absent, the new one is still added.
    if (found != list.end() && *found == oldEntry) list.erase(found);
    Append(list, newEntry);
  }

  // A block built from corners of any row kind: a row index resolves to 0.
  static FormulaRef RowAsPlain(const FormulaRef& reference) {
    FormulaRef plain = reference;
    if (plain.rowKind == kRowIndex) plain.rowKind = 0;
    return plain;
  }

  // Each repeat of the dependent goes from all three lists, and the rest keep their sorted order.
  static void RemoveDependent(Lists& area, int32_t c, int32_t r) {
    for (auto& list : area.lists) {
      std::erase_if(list, [&](const Entry& e) { return e[0] == c && e[1] == r; });
    }
    std::erase(area.keys, Entry{c, r});
  }

  static bool Matches(Kind kind, const Entry& e, const DependencyChange& ch) {
    const VCellRange range(ch.firstColumn, ch.firstRow, ch.lastColumn, ch.lastRow);
    // The first two fields are the dependent and are skipped. A 0 in a later field rules the entry
    // out for every kind of change, including the rows change that a column-index entry otherwise
    // always meets.
    for (size_t i = 2; i < e.size(); ++i) {
      if (e[i] == 0) return false;
    }
    if (kind == kCellList) {
      const int32_t c = e[2], r = e[3];
      switch (ch.kind) {
        case DependencyChange::kCell:
          return c == ch.firstColumn && r == ch.firstRow;
        case DependencyChange::kBlock:
          return ch.firstColumn <= c && c <= ch.lastColumn && ch.firstRow <= r && r <= ch.lastRow;
        case DependencyChange::kRange:
          return range.ContainsCell(c, r);
        case DependencyChange::kColumns:
          return ch.firstColumn <= c && c <= ch.lastColumn;
        case DependencyChange::kRows:
          return ch.firstRow <= r && r <= ch.lastRow;
      }
    }
    if (kind == kBlockList) {
      const int32_t c1 = e[2], c2 = e[3], r1 = e[4], r2 = e[5];
      switch (ch.kind) {
        case DependencyChange::kCell:
          return c1 <= ch.firstColumn && ch.firstColumn <= c2 && r1 <= ch.firstRow &&
                 ch.firstRow <= r2;
        case DependencyChange::kBlock:
          return c2 >= ch.firstColumn && c1 <= ch.lastColumn && r2 >= ch.firstRow &&
                 r1 <= ch.lastRow;
        case DependencyChange::kRange:
          // Ranges go through VCellRange itself, so spans given backwards or naming row 0 follow
          // that class's rules and not the plain comparisons used for blocks.
          return VCellRange(c1, r1, c2, r2).Intersects(range);
        case DependencyChange::kColumns:
          return c2 >= ch.firstColumn && c1 <= ch.lastColumn;
        case DependencyChange::kRows:
          return r2 >= ch.firstRow && r1 <= ch.lastRow;
      }
    }
    // Here c1 may be greater than c2. The comparisons are applied as they stand, so an entry 4..2
    // can meet a span of columns that holds both ends but no single cell.
    const int32_t c1 = e[2], c2 = e[3];
    switch (ch.kind) {
      case DependencyChange::kCell:
        return ch.firstLinkedRow <= ch.firstRow && ch.firstRow <= ch.lastLinkedRow &&
               c1 <= ch.firstColumn && ch.firstColumn <= c2;
      case DependencyChange::kBlock:
      case DependencyChange::kColumns:
        return c2 >= ch.firstColumn && c1 <= ch.lastColumn;
      case DependencyChange::kRange:
        // The linked rows supply the rows the entry lacks. With a link of 20..30, a range over
        // rows 18..20 touches it at row 20, while one over rows 31..40 does not.
        return VCellRange(c1, ch.firstLinkedRow, c2, ch.lastLinkedRow).Intersects(range);
      case DependencyChange::kRows:
        return true;
    }
    return false;
  }

  // Goes list by list and keeps the sorted order inside each, which gives the order expected of
  // the index. The keys are added last and are not tested against the change.
  static Cells Collect(const Lists& area, const DependencyChange& change, bool withKeys) {
    Cells cells;
    for (const Kind kind : {kCellList, kBlockList, kColumnIndexList}) {
      for (const Entry& e : area.lists[kind]) {
        if (Matches(kind, e, change)) cells.emplace_back(e[0], e[1]);
      }
    }
    if (withKeys) {
      for (const Entry& key : area.keys) cells.emplace_back(key[0], key[1]);
    }
    return cells;
  }

  std::map<std::u16string, Lists> areas_;
};

TEST_F(DependencyIndexTest, MatchesEqualALinearScanOfSortedLists) {
  // Own entries under the empty name; the others under names whose case
  // varies from one registration to the next.
  const std::u16string kNames[] = {u"", u"Alpha", u"ALPHA", u"alpha", u"Beta", u"BETA"};
  // The seed is fixed, so a failing round and step can be reached again by running the same build.
  std::mt19937 random(20261215);
  const auto pick = [&random](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  // Mostly a small sheet, so that entries meet; now and then a coordinate
  // at the sheet's far end.
  const auto coordinate = [&]() { return pick(0, 30) == 0 ? kMax - pick(0, 2) : pick(1, 9); };
  const auto reference = [&](int32_t dc, int32_t dr) {
    // Of 20 equally likely choices, 12 give absolute references, 4 relative ones, 2 a row index
    // and 2 the odd kinds and offsets.
    const int32_t choice = pick(0, 19);
    if (choice < 12) return Abs(coordinate(), coordinate());
    if (choice < 16) {
      // The dependent's position is subtracted, so resolving leads back to the coordinate drawn:
      // coordinate 4 with dc 6 is stored as -2. Kinds 2 and 3 are both drawn, since they resolve
      // alike.
      return Ref(coordinate() - dc, coordinate() - dr, static_cast<uint8_t>(pick(2, 3)),
                 static_cast<uint8_t>(pick(2, 3)));
    }
    if (choice < 18) return AtRowIndex(coordinate());
    // Deleted kinds and offsets past the sheet.
    return Ref(pick(0, 1) ? kMax : coordinate(), coordinate(), static_cast<uint8_t>(pick(0, 5)),
               static_cast<uint8_t>(pick(1, 2)));
  };
  const auto change = [&]() {
    // Changes may also name row or column 0.
    const auto changed = [&]() { return pick(0, 12) == 0 ? 0 : coordinate(); };
    const int32_t c1 = changed(), c2 = changed(), r1 = changed(), r2 = changed();
    // About a quarter of the changes carry no link, written as 0..0. Otherwise l2 is drawn from l1
    // upwards, so linked rows are never backwards, unlike the spans below.
    const int32_t l1 = pick(0, 3) == 0 ? 0 : pick(1, 9);
    const int32_t l2 = l1 == 0 ? 0 : pick(l1, 9);
    // Now and then a span given backwards.
    const bool ordered = pick(0, 5) != 0;
    const int32_t first = ordered ? std::min(c1, c2) : c1;
    const int32_t last = ordered ? std::max(c1, c2) : c2;
    const int32_t top = ordered ? std::min(r1, r2) : r1;
    const int32_t bottom = ordered ? std::max(r1, r2) : r2;
    switch (pick(0, 4)) {
      case 0:
        return DependencyChange::Cell(c1, r1, l1, l2);
      case 1:
        return DependencyChange::Block(first, last, top, bottom);
      case 2:
        return DependencyChange::Range(VCellRange(first, top, last, bottom), l1, l2);
      case 3:
        return DependencyChange::Columns(first, last, l1, l2);
      default:
        return DependencyChange::Rows(top, bottom);
    }
  };

  for (int32_t round = 0; round < 6; ++round) {
    ListOracle oracle;
    index_.Clear();
    // References registered so far with their dependents, as material for moves. The name is not
    // stored and entries are not dropped when removed or moved, so a later move may well name an
    // entry that is not there.
    std::vector<std::pair<Cell, std::pair<FormulaRef, FormulaRef>>> placed;
    for (int32_t step = 0; step < 400; ++step) {
      const std::u16string& text = kNames[pick(0, 5)];
      VUniStr255 name = Name(text);
      const bool own = text.empty();
      ListOracle::Lists& lists = oracle.For(text);
      // Just 36 dependents are possible, so the steps often hit the same one and produce repeats,
      // merges and removals that take several entries.
      const int32_t dc = pick(1, 6), dr = pick(1, 6);
      const int32_t action = pick(0, 19);
      // The chain relies on falling through. Actions 13 and 14 become a key or a removal while
      // nothing has been placed, 15 becomes a removal for the own area, which takes no keys, and
      // 17 to 19 collect and compare.
      if (action < 7) {
        const FormulaRef a = reference(dc, dr);
        own ? index_.AddCellReference(dc, dr, a) : index_.AddCellReference(dc, dr, name, a);
        auto [kind, entry] = ListOracle::Build(dc, dr, a, nullptr);
        ListOracle::Append(lists.lists[kind], entry);
        // A cell reference is stored as both corners, so the move branch can also treat it as a
        // range.
        placed.push_back({{dc, dr}, {a, a}});
      } else if (action < 13) {
        const FormulaRef a = reference(dc, dr);
        const FormulaRef b = reference(dc, dr);
        own ? index_.AddRangeReference(dc, dr, a, b)
            : index_.AddRangeReference(dc, dr, name, a, b);
        auto [kind, entry] = ListOracle::Build(dc, dr, a, &b);
        ListOracle::Append(lists.lists[kind], entry);
        placed.push_back({{dc, dr}, {a, b}});
      } else if (action < 15 && !placed.empty()) {
        // Move a reference made earlier, perhaps to itself.
        const auto& [from, refs] = placed[pick(0, static_cast<int32_t>(placed.size()) - 1)];
        // Each part of the move is kept or redrawn by a coin toss, so some moves change only the
        // dependent, some only the reference, and some nothing at all. The result is not put back
        // in placed, which also keeps the references from and refs valid.
        const int32_t nc = pick(0, 1) ? from.first : pick(1, 6);
        const int32_t nr = pick(0, 1) ? from.second : pick(1, 6);
        const FormulaRef na = pick(0, 1) ? refs.first : reference(nc, nr);
        const FormulaRef nb = pick(0, 1) ? refs.second : reference(nc, nr);
        // The choice does not depend on how the reference was placed. Moving a range as a cell, or
        // the reverse, usually names a missing old entry and so tests that path.
        if (pick(0, 1)) {
          own ? index_.MoveCellReference(from.first, from.second, nc, nr, refs.first, na)
              : index_.MoveCellReference(from.first, from.second, nc, nr, name, refs.first, na);
          ListOracle::Move(lists, from.first, from.second, nc, nr, refs.first, nullptr, na,
                           nullptr);
        } else {
          own ? index_.MoveRangeReference(from.first, from.second, nc, nr, refs.first,
                                          refs.second, na, nb)
              : index_.MoveRangeReference(from.first, from.second, nc, nr, name, refs.first,
                                          refs.second, na, nb);
          ListOracle::Move(lists, from.first, from.second, nc, nr, refs.first, &refs.second, na,
                           &nb);
        }
      } else if (action < 16 && !own) {
        index_.AddAreaKey(dc, dr, name);
        const ListOracle::Entry key{dc, dr};
        // The index keeps an area key once per dependent, so the model has to check before it
        // appends.
        if (!std::binary_search(lists.keys.begin(), lists.keys.end(), key)) {
          ListOracle::Append(lists.keys, key);
        }
      } else if (action < 17) {
        index_.RemoveDependent(dc, dr);
        // The index removes a dependent under every name in one call, so the model walks all its
        // areas, not just the one drawn for this step.
        for (auto& [folded, area] : oracle.areas_) ListOracle::RemoveDependent(area, dc, dr);
      } else {
        const DependencyChange ch = change();
        SCOPED_TRACE(testing::Message() << "round " << round << " step " << step << " change "
                                        << int{ch.kind} << " " << ch.firstColumn << ".."
                                        << ch.lastColumn << " x " << ch.firstRow << ".."
                                        << ch.lastRow << " linked " << ch.firstLinkedRow << ".."
                                        << ch.lastLinkedRow);
        // ASSERT stops at the first difference, since once the two disagree the later steps would
        // only repeat it. The own area is compared without keys, as Collect does not report any.
        ASSERT_EQ(Collected(ch), ListOracle::Collect(oracle.For(u""), ch, false));
        // No step registers anything under "gamma", so there both sides must be empty. The other
        // names are asked for in lower case, while the registrations vary in case.
        for (const char16_t* other : {u"alpha", u"beta", u"gamma"}) {
          ASSERT_EQ(CollectedForeign(other, ch), ListOracle::Collect(oracle.For(other), ch, true));
        }
      }
    }
  }
}

// --- Scans --------------------------------------------------------------------

TEST(DependencyIndexDeathTest, ChangingTheEntriesDuringAScanStops) {
  // With this style the child process of a death test starts the test program afresh and runs up
  // to the statement, instead of going on from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestCellArea area;
  DependencyIndex index(area);
  VUniStr255 name = Name(u"Other");
  // Opens the scan under which each of the three changes below must stop the program: adding,
  // moving and clearing.
  index.BeginScan();
  // The statement runs in a child process, so the index here is left unchanged and the next check
  // starts from the same open scan.
  EXPECT_DEATH(index.AddCellReference(1, 1, Abs(2, 2)), "while a scan is open");
  EXPECT_DEATH(index.MoveAreaKey(1, 1, 2, 2, name), "while a scan is open");
  EXPECT_DEATH(index.Clear(), "while a scan is open");
  index.EndScan();
  EXPECT_FALSE(index.HasOpenScans());
  // With the scan closed, the same call that stopped the child process has to go through. If it
  // stopped here, it would take the test program with it.
  index.AddCellReference(1, 1, Abs(2, 2));
}

}  // namespace

}  // namespace dependency_index_test
