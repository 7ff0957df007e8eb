/*
 * Checks the rectangle of cells by itself, then the range lists built from it, then the shifts for
 * inserted and deleted columns and rows. Fixed tables pin the exact pieces and their order,
 * because the list algebra promises both. A random run then applies the same adds and removes to a
 * range list and to a plain bitmap and compares them after each step, which reaches combinations
 * the tables leave out. RangeList owns the elements throughout, and Ranges() copies them out for
 * comparison.
 */
#include "grid/VCellRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of VCellRange, the global one, and not move into the test's own namespace.
void PrintTo(const VCellRange& range, std::ostream* out) {
  *out << "(" << range.firstColumn << ", " << range.firstRow << ", " << range.lastColumn << ", "
       << range.lastRow << ")";
}

namespace vcell_range_test {

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;
// Written as a subtraction because 2147483648 does not fit an int: the minus sign would apply only
// after the literal had been given a wider type.
constexpr int32_t kLowest = -2147483647 - 1;

/// A range list that owns its ranges, as the grid's selection does.
class RangeList {
 public:
  RangeList() = default;
  // Appends the ranges as they are, without AddToList, so a case can start from a list that
  // AddToList would have merged, such as (1, 1, 2, 1) beside (1, 2, 2, 2).
  RangeList(std::initializer_list<VCellRange> ranges) {
    for (const VCellRange& range : ranges) list_.Append(new VCellRange(range));
  }
  // The elements are raw pointers made with new, so one RangeList stays their single owner and is
  // not copied.
  RangeList(const RangeList&) = delete;
  RangeList& operator=(const RangeList&) = delete;
  ~RangeList() { list_.RemoveAll(false); }

  PointerList& list() { return list_; }
  // Copies the elements in list order. Each pointer is dereferenced unchecked, so the list must
  // hold no null element.
  std::vector<VCellRange> Ranges() {
    std::vector<VCellRange> ranges;
    for (int32_t i = 1; i <= list_.Count(); ++i) {
      ranges.push_back(*static_cast<VCellRange*>(list_.GetAt(i)));
    }
    return ranges;
  }

 private:
  PointerList list_;
};

// Gives a braced list a type. EXPECT_EQ cannot deduce one from bare braces, and the parentheses of
// the call keep the preprocessor from splitting the list at its commas.
std::vector<VCellRange> Ranges(std::initializer_list<VCellRange> ranges) { return ranges; }

TEST(VCellRangeTest, EmptyMeansAnEndAtZeroOrBeforeItsStart) {
  struct Case {
    const char* name;
    VCellRange range;
    bool empty;
  };
  // The cases with a last column or row of 0 also start at 0, so they are not reversed and only
  // the test for 0 can find them empty. The reversed cases, such as columns 5 to 4, have positive
  // ends and depend on the order test alone.
  const Case cases[] = {
      {"the empty range", VCellRange(), true},
      {"one cell", VCellRange(3, 4, 3, 4), false},
      {"the whole sheet", VCellRange(1, 1, kOpen, kOpen), false},
      {"last column 0", VCellRange(0, 1, 0, 5), true},
      {"last row 0", VCellRange(1, 0, 5, 0), true},
      {"ends at 0 before its start", VCellRange(5, 5, 0, 0), true},
      {"columns reversed", VCellRange(5, 1, 4, 1), true},
      {"rows reversed", VCellRange(3, 1, 2, 4), true},
      {"starts at 0, ends positive", VCellRange(0, 0, 5, 5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.range.IsEmpty(), c.empty) << c.name;
}

TEST(VCellRangeTest, PredicatesBetweenTwoRanges) {
  const VCellRange block(2, 2, 4, 4);
  struct Case {
    const char* name;
    VCellRange other;
    bool contains;
    bool intersects;
    VCellRange intersection;
    VCellRange bounds;
  };
  // Each "out" case passes one side of the block by one cell, so each of the four comparisons in
  // Contains decides one case by itself. For the disjoint case the plain maximum and minimum give
  // columns 5 to 4, which IntersectWith must turn into (0, 0, 0, 0), while the bounds (2, 1, 6, 4)
  // take in cells that belong to neither range.
  const Case cases[] = {
      {"itself", block, true, true, block, block},
      {"inside", VCellRange(3, 3, 3, 3), true, true, VCellRange(3, 3, 3, 3), block},
      {"out on the left", VCellRange(1, 2, 4, 4), false, true, block, VCellRange(1, 2, 4, 4)},
      {"out at the top", VCellRange(2, 1, 4, 4), false, true, block, VCellRange(2, 1, 4, 4)},
      {"out on the right", VCellRange(2, 2, 5, 4), false, true, block, VCellRange(2, 2, 5, 4)},
      {"out at the bottom", VCellRange(2, 2, 4, 5), false, true, block, VCellRange(2, 2, 4, 5)},
      {"corner overlap", VCellRange(4, 4, 6, 6), false, true, VCellRange(4, 4, 4, 4),
       VCellRange(2, 2, 6, 6)},
      {"disjoint", VCellRange(5, 1, 6, 1), false, false, VCellRange(), VCellRange(2, 1, 6, 4)},
      {"open column", VCellRange(3, 1, 3, kOpen), false, true, VCellRange(3, 2, 3, 4),
       VCellRange(2, 1, 4, kOpen)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block.Contains(c.other), c.contains) << c.name;
    EXPECT_EQ(block.Intersects(c.other), c.intersects) << c.name;
    // Asked the other way round as well, since sharing a cell does not depend on which range is
    // asked.
    EXPECT_EQ(c.other.Intersects(block), c.intersects) << c.name;
    VCellRange intersection(block);
    EXPECT_EQ(intersection.IntersectWith(c.other), c.intersection) << c.name;
    EXPECT_EQ(intersection.IsEmpty(), !c.intersects) << c.name;
    VCellRange bounds(block);
    bounds.UnionWith(c.other);
    EXPECT_EQ(bounds, c.bounds) << c.name;
  }
}

TEST(VCellRangeTest, OnlyTheWholeSheetIsTheWholeSheet) {
  EXPECT_TRUE(VCellRange(1, 1, kOpen, kOpen).IsWholeSheet());
  EXPECT_FALSE(VCellRange(1, 2, kOpen, kOpen).IsWholeSheet());
  EXPECT_FALSE(VCellRange(1, 1, kOpen, kOpen - 1).IsWholeSheet());
  EXPECT_FALSE(VCellRange(0, 0, kOpen, kOpen).IsWholeSheet());
}

TEST(VCellRangeTest, SetAssignAndCompareTakeAllFourFields) {
  VCellRange range;
  // Comparing addresses shows that Set returns the range itself and not a copy.
  EXPECT_EQ(&range.Set(1, 2, 3, 4), &range);
  EXPECT_EQ(range, VCellRange(1, 2, 3, 4));
  // Each range differs from (1, 2, 3, 4) in one field only, so a comparison that skipped a field
  // would call one of them equal.
  const VCellRange fields[] = {VCellRange(9, 2, 3, 4), VCellRange(1, 9, 3, 4),
                               VCellRange(1, 2, 9, 4), VCellRange(1, 2, 3, 9)};
  for (const VCellRange& other : fields) {
    EXPECT_NE(range, other);
    EXPECT_FALSE(range == other);
  }
  VCellRange copy;
  EXPECT_EQ(&copy.Assign(fields[3]), &copy);
  EXPECT_EQ(copy, fields[3]);
}

// The lists of the algebra, element for element and in order.
TEST(VCellRangeTest, ListAlgebraLeavesThePiecesInOrder) {
  struct Case {
    const char* name;
    // The array behind this list lives as long as the table because the case is initialised in
    // place with braces. Copying a case would copy only the reference to that array, not the
    // ranges.
    std::initializer_list<VCellRange> before;
    bool add;
    VCellRange range;
    std::vector<VCellRange> after;
  };
  // Cutting (2, 2, 2, 2) out of (1, 1, 3, 3) appends the left part at full height, the cell above,
  // the cell below, then the right part at full height. Putting the cell back joins it to the cell
  // above as (2, 1, 2, 2), then to the one below as (2, 1, 2, 3), then to the left column and at
  // last to the right one, because each merged range is added again from the start of the list.
  const Case cases[] = {
      {"cut a cell out of a block",
       {VCellRange(1, 1, 3, 3)},
       false,
       VCellRange(2, 2, 2, 2),
       Ranges({VCellRange(1, 1, 1, 3), VCellRange(2, 1, 2, 1), VCellRange(2, 3, 2, 3),
               VCellRange(3, 1, 3, 3)})},
      {"put the cell back",
       {VCellRange(1, 1, 1, 3), VCellRange(2, 1, 2, 1), VCellRange(2, 3, 2, 3),
        VCellRange(3, 1, 3, 3)},
       true,
       VCellRange(2, 2, 2, 2),
       Ranges({VCellRange(1, 1, 3, 3)})},
      {"add an overlapping block",
       {VCellRange(1, 1, 2, 2)},
       true,
       VCellRange(2, 2, 3, 3),
       Ranges({VCellRange(1, 1, 2, 2), VCellRange(3, 2, 3, 3), VCellRange(2, 3, 2, 3)})},
      {"cut an overlapping block",
       {VCellRange(1, 1, 3, 3)},
       false,
       VCellRange(2, 2, 4, 4),
       Ranges({VCellRange(1, 1, 1, 3), VCellRange(2, 1, 3, 1)})},
      {"add what is already there",
       {VCellRange(1, 1, 3, 3), VCellRange(5, 5, 5, 5)},
       true,
       VCellRange(2, 2, 3, 3),
       Ranges({VCellRange(1, 1, 3, 3), VCellRange(5, 5, 5, 5)})},
      {"add over elements",
       {VCellRange(2, 2, 2, 2), VCellRange(9, 9, 9, 9), VCellRange(3, 3, 3, 3)},
       true,
       VCellRange(1, 1, 4, 4),
       Ranges({VCellRange(9, 9, 9, 9), VCellRange(1, 1, 4, 4)})},
      {"add around an element",
       {VCellRange(2, 2, 2, 2)},
       true,
       VCellRange(1, 1, 3, 3),
       Ranges({VCellRange(1, 1, 3, 3)})},
      {"add an element again: it goes to the end",
       {VCellRange(1, 1, 1, 1), VCellRange(3, 4, 6, 5)},
       true,
       VCellRange(1, 1, 1, 1),
       Ranges({VCellRange(3, 4, 6, 5), VCellRange(1, 1, 1, 1)})},
      {"add a column beside an open column",
       {VCellRange(3, 1, 3, kOpen)},
       true,
       VCellRange(4, 1, 4, kOpen),
       Ranges({VCellRange(3, 1, 4, kOpen)})},
      {"add a column before an open column",
       {VCellRange(4, 1, kOpen, kOpen)},
       true,
       VCellRange(3, 1, 3, kOpen),
       Ranges({VCellRange(3, 1, kOpen, kOpen)})},
      {"add a row under open rows",
       {VCellRange(1, 1, kOpen, kOpen)},
       true,
       VCellRange(1, 5, kOpen, 5),
       Ranges({VCellRange(1, 1, kOpen, kOpen)})},
      {"cut from an empty list", {}, false, VCellRange(1, 1, 2, 2), Ranges({})},
      {"cut an empty range",
       {VCellRange(1, 1, 3, 3)},
       false,
       VCellRange(),
       Ranges({VCellRange(1, 1, 3, 3)})},
      {"cut the open part of a row",
       {VCellRange(1, 2, kOpen, 2)},
       false,
       VCellRange(3, 2, kOpen, 2),
       Ranges({VCellRange(1, 2, 2, 2)})},
      {"cut the end off a row of cells: it keeps its place",
       {VCellRange(1, 1, 3, 1), VCellRange(9, 9, 9, 9)},
       false,
       VCellRange(2, 1, 5, 1),
       Ranges({VCellRange(1, 1, 1, 1), VCellRange(9, 9, 9, 9)})},
      {"cut the top off a column of cells: it keeps its place",
       {VCellRange(1, 2, 1, 5), VCellRange(9, 9, 9, 9)},
       false,
       VCellRange(1, 1, 1, 3),
       Ranges({VCellRange(1, 4, 1, 5), VCellRange(9, 9, 9, 9)})},
      {"cut across two elements",
       {VCellRange(1, 1, 2, 1), VCellRange(1, 2, 2, 2)},
       false,
       VCellRange(2, 1, 2, 2),
       Ranges({VCellRange(1, 1, 1, 1), VCellRange(1, 2, 1, 2)})},
  };
  for (const Case& c : cases) {
    RangeList list(c.before);
    if (c.add) {
      // Elements the new range covers, an equal one included, are removed before anything is
      // appended, which is why (1, 1, 1, 1) added again moves to the end. Next to an open end the
      // neighbour test computes 2147483647 + 1 and so needs 64 bits.
      c.range.AddToList(list.list());
    } else {
      // An element with the same rows or the same columns as the cut is trimmed in place instead
      // of being replaced by appended pieces. Cutting (2, 1, 5, 1) from (1, 1, 3, 1) leaves (1, 1,
      // 1, 1) where it was, and the walk goes on with the rest, (4, 1, 5, 1).
      c.range.SubtractFromList(list.list());
    }
    // The order counts too. Adding (2, 2, 3, 3) to (1, 1, 2, 2) first adds the part to the right,
    // (3, 2, 3, 3); the part below, (2, 3, 3, 3), then overlaps it at the corner and is trimmed to
    // (2, 3, 2, 3).
    EXPECT_EQ(list.Ranges(), c.after) << c.name;
  }
}

TEST(VCellRangeTest, ACellCutFromASelectedColumnAndAddedBackLeavesOneRange) {
  RangeList list({VCellRange(3, 1, 3, kOpen)});
  // The cut appends the part above before the part below, and the open end stays with the lower
  // one. Adding row 7 back extends the first part to (3, 1, 3, 7), which then touches row 8.
  VCellRange(3, 7, 3, 7).SubtractFromList(list.list());
  EXPECT_EQ(list.Ranges(), Ranges({VCellRange(3, 1, 3, 6), VCellRange(3, 8, 3, kOpen)}));
  VCellRange(3, 7, 3, 7).AddToList(list.list());
  EXPECT_EQ(list.Ranges(), Ranges({VCellRange(3, 1, 3, kOpen)}));
}

// Random adds and removes on a board of 20 × 20 cells, checked against a
// bitmap. A last column or row of 21 stands for the open end, which covers
// the board to its edge. The board starts at 1 and, for the 64-bit edges,
// at -2147483648.
class RangeListOracle {
 public:
  static constexpr int32_t kSide = 20;

  // The standard fixes the output of std::mt19937 for a given seed, so the seed and step in a
  // failure message are enough to repeat the run.
  RangeListOracle(int32_t origin, uint32_t seed) : origin_(origin), random_(seed) {}

  void Step() {
    VCellRange range = RandomRange();
    // Two steps in three add on average, so the list tends to fill up and leaves the removes
    // something to cut.
    const bool add = random_() % 3 != 0;
    if (add) {
      range.AddToList(list_.list());
    } else {
      range.SubtractFromList(list_.list());
    }
    for (int32_t c = 0; c < kSide; ++c) {
      for (int32_t r = 0; r < kSide; ++r) {
        // The bitmap simply takes the latest step's answer for each cell in the range, with no
        // notion of pieces, so it shares none of the list's merging and cutting logic.
        if (range.ContainsCell(origin_ + c, origin_ + r)) board_[c][r] = add;
      }
    }
  }

  /// Non-empty, pairwise disjoint elements covering exactly the board's
  /// cells; answers an empty text when they do.
  std::string Fault() {
    const std::vector<VCellRange> ranges = list_.Ranges();
    bool covered[kSide][kSide] = {};
    for (size_t i = 0; i < ranges.size(); ++i) {
      if (ranges[i].IsEmpty()) return "an empty element";
      // Overlap has to be tested between the ranges themselves: the covered bitmap would look the
      // same if two elements held one cell, and this test also sees overlaps beyond the board's
      // edge.
      for (size_t j = 0; j < i; ++j) {
        if (ranges[i].Intersects(ranges[j])) return "two elements overlap";
      }
      for (int32_t c = 0; c < kSide; ++c) {
        for (int32_t r = 0; r < kSide; ++r) {
          if (ranges[i].ContainsCell(origin_ + c, origin_ + r)) covered[c][r] = true;
        }
      }
    }
    for (int32_t c = 0; c < kSide; ++c) {
      for (int32_t r = 0; r < kSide; ++r) {
        if (covered[c][r] != board_[c][r]) return "the list and the board differ";
      }
    }
    return "";
  }

 private:
  // Starts are drawn from offsets 0 to 19, so only an end can reach 20 and become the open end.
  // With origin 1, offset 19 is column 20.
  int32_t Number(int32_t offset) const {
    return offset == kSide ? kOpen : origin_ + offset;
  }
  VCellRange RandomRange() {
    // Each draw has its own statement because the order in which function arguments are evaluated
    // is unspecified, and another order would give another run for the same seed.
    const int32_t c1 = static_cast<int32_t>(random_() % kSide);
    const int32_t r1 = static_cast<int32_t>(random_() % kSide);
    const int32_t c2 = End(c1);
    const int32_t r2 = End(r1);
    return VCellRange(Number(c1), Number(r1), Number(c2), Number(r2));
  }
  // Short ranges mostly, so that pieces line up often, and now and then one
  // to the open end.
  int32_t End(int32_t first) {
    if (random_() % 8 == 0) return kSide;
    // An end is never before its start. Near the edge the limit also makes open ends: a start at
    // 17 with a draw of 5 gives 22, held at 20.
    return std::min<int32_t>(kSide, first + static_cast<int32_t>(random_() % 6));
  }

  int32_t origin_;
  std::mt19937 random_;
  RangeList list_;
  // Indexed by column, then row, both as offsets from the origin.
  bool board_[kSide][kSide] = {};
};

TEST(VCellRangeTest, RandomAddsAndRemovesKeepTheListExact) {
  // Neither origin lets a last column or row be 0, which IsEmpty would take for an empty range; an
  // origin just below 0 would break the comparison with the bitmap.
  for (const int32_t origin : {1, kLowest}) {
    for (uint32_t seed = 1; seed <= 25; ++seed) {
      // Each seed starts with an empty list and a clear bitmap, which have to agree before the
      // first step.
      RangeListOracle oracle(origin, seed);
      for (int step = 1; step <= 120; ++step) {
        oracle.Step();
        const std::string fault = oracle.Fault();
        // Stops at the first difference, since the steps after it would only build on a list that
        // is already wrong.
        ASSERT_EQ(fault, "") << "origin " << origin << ", seed " << seed << ", step " << step;
      }
    }
  }
}

struct ShiftCase {
  VCellRange before;
  VCellRange after;
};

TEST(VCellRangeTest, DeletingTwoColumnsAtThree) {
  // Columns 3 and 4 go, so 5 is the first one that moves. An end inside the gap falls back to 2,
  // an end from 5 on drops by 2, and a start inside the gap becomes 3 if the range reaches past
  // it: 4 to 6 turns into 3 to 4. Columns 3 to 4 vanish as 0 and 0 while their rows stay, and an
  // open end stays open.
  const ShiftCase cases[] = {
      {VCellRange(1, 1, 4, 5), VCellRange(1, 1, 2, 5)},
      {VCellRange(1, 1, 3, 5), VCellRange(1, 1, 2, 5)},
      {VCellRange(1, 1, 5, 5), VCellRange(1, 1, 3, 5)},
      {VCellRange(1, 1, 2, 5), VCellRange(1, 1, 2, 5)},
      {VCellRange(3, 1, 4, 5), VCellRange(0, 1, 0, 5)},
      {VCellRange(4, 1, 6, 5), VCellRange(3, 1, 4, 5)},
      {VCellRange(4, 1, kOpen, 5), VCellRange(3, 1, kOpen, 5)},
      {VCellRange(6, 1, kOpen, 5), VCellRange(4, 1, kOpen, 5)},
      {VCellRange(3, 1, 6, 5), VCellRange(3, 1, 4, 5)},
      {VCellRange(5, 1, 6, 5), VCellRange(3, 1, 4, 5)},
      {VCellRange(1, 1, kOpen, kOpen), VCellRange(1, 1, kOpen, kOpen)},
  };
  for (const ShiftCase& c : cases) {
    VCellRange columns(c.before);
    columns.ShiftForDeletedColumns(3, 2);
    EXPECT_EQ(columns, c.after) << testing::PrintToString(c.before);
    // The rows twin, on the transposed range.
    VCellRange rows(c.before.firstRow, c.before.firstColumn, c.before.lastRow, c.before.lastColumn);
    // The same numbers now stand in the row fields, so the expected range is the transposed one
    // and the columns must come through unchanged.
    rows.ShiftForDeletedRows(3, 2);
    EXPECT_EQ(rows, VCellRange(c.after.firstRow, c.after.firstColumn, c.after.lastRow,
                               c.after.lastColumn))
        << testing::PrintToString(c.before);
  }
}

TEST(VCellRangeTest, InsertingColumns) {
  struct Case {
    int32_t position;
    int32_t count;
    VCellRange before;
    VCellRange after;
  };
  // A range that starts at the position moves whole, one that ends at it grows, and one that ends
  // just before it stays: at 3, columns 1 to 3 become 1 to 5, but 1 to 2 do not change. For the
  // pushed ends, 2147483646 + 2 is held at 2147483647, which is the open end.
  const Case cases[] = {
      {3, 2, VCellRange(3, 1, 4, 5), VCellRange(5, 1, 6, 5)},
      {3, 2, VCellRange(1, 1, 2, 5), VCellRange(1, 1, 2, 5)},
      {3, 2, VCellRange(1, 1, 3, 5), VCellRange(1, 1, 5, 5)},
      {3, 2, VCellRange(1, 1, 4, 5), VCellRange(1, 1, 6, 5)},
      {3, 2, VCellRange(1, 2, kOpen, 2), VCellRange(1, 2, kOpen, 2)},
      {3, 2, VCellRange(3, 1, kOpen, 5), VCellRange(5, 1, kOpen, 5)},
      // Inserting at 1 moves a whole row along with its first cell.
      {1, 2, VCellRange(1, 2, kOpen, 2), VCellRange(3, 2, kOpen, 2)},
      // An end pushed past the last column is the open end.
      {1, 2, VCellRange(1, 1, kOpen - 1, 5), VCellRange(3, 1, kOpen, 5)},
      {3, 5, VCellRange(1, 1, kOpen - 2, 5), VCellRange(1, 1, kOpen, 5)},
  };
  for (const Case& c : cases) {
    VCellRange columns(c.before);
    columns.ShiftForInsertedColumns(c.position, c.count);
    EXPECT_EQ(columns, c.after) << testing::PrintToString(c.before) << " at " << c.position;
    VCellRange rows(c.before.firstRow, c.before.firstColumn, c.before.lastRow, c.before.lastColumn);
    // The transposed range checks that the row shift follows the same rules and leaves the columns
    // alone.
    rows.ShiftForInsertedRows(c.position, c.count);
    EXPECT_EQ(rows, VCellRange(c.after.firstRow, c.after.firstColumn, c.after.lastRow,
                               c.after.lastColumn))
        << testing::PrintToString(c.before) << " at " << c.position;
  }
}

}  // namespace

}  // namespace vcell_range_test
