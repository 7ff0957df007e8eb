/*
 * Checks the arithmetic of a single cell rectangle without any stream. One table drives the
 * insertions and deletions, and each of its rows runs once on the columns and once on the rows,
 * since both axes must follow the same rules. Further tables cover emptiness, overlap and
 * intersection, and the last test fills a cell range. Results are compared as whole rectangles, so
 * a change to a field that should have stayed put fails too.
 */
#include "cells/CellRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "cells/CellRectTestSupport.h"
#include "grid/VCellRange.h"

namespace cell_rect_test {

namespace {

constexpr int32_t kOpen = kCellRectOpenEnd;

enum class Shift { kInsert, kDelete };

// One axis of a shift: the band (position, count) and the rectangle's first
// and last coordinate on that axis before and after.
struct ShiftCase {
  const char* name;
  Shift shift;
  int32_t position;
  int32_t count;
  int32_t first, last;
  int32_t wantFirst, wantLast;
  bool emptied;  // the whole rectangle becomes all zero
};

const ShiftCase kShifts[] = {
    {"delete: wholly after moves", Shift::kDelete, 3, 4, 8, 10, 4, 6, false},
    {"delete: starts inside, ends after", Shift::kDelete, 3, 4, 5, 10, 3, 6, false},
    {"delete: covers the band", Shift::kDelete, 3, 4, 1, 10, 1, 6, false},
    {"delete: covers the band to the open end", Shift::kDelete, 3, 4, 1, kOpen, 1, kOpen, false},
    {"delete: starts inside, open end", Shift::kDelete, 3, 4, 4, kOpen, 3, kOpen, false},
    {"delete: wholly after, open end", Shift::kDelete, 3, 4, 9, kOpen, 5, kOpen, false},
    {"delete: wholly inside", Shift::kDelete, 3, 4, 4, 5, 0, 0, true},
    {"delete: exactly the band", Shift::kDelete, 3, 4, 3, 6, 0, 0, true},
    {"delete: ends inside", Shift::kDelete, 3, 4, 1, 4, 1, 2, false},
    {"delete: wholly before", Shift::kDelete, 3, 4, 1, 2, 1, 2, false},
    {"insert: starts at the position, grows", Shift::kInsert, 3, 2, 3, 5, 3, 7, false},
    {"insert: wholly after moves", Shift::kInsert, 3, 2, 4, 5, 6, 7, false},
    {"insert: wholly before", Shift::kInsert, 3, 2, 1, 2, 1, 2, false},
    {"insert: after, open end stays", Shift::kInsert, 3, 2, 4, kOpen, 6, kOpen, false},
    {"insert: reaching the position, open end stays", Shift::kInsert, 3, 2, 1, kOpen, 1, kOpen,
     false},
    {"insert: beyond the largest coordinate becomes the open end", Shift::kInsert, 1, 100,
     kOpen - 10, kOpen - 5, kOpen, kOpen, false},
    {"delete: the largest count from a far first coordinate", Shift::kDelete, 2, kOpen, -2, kOpen,
     -2, 1, false},
};

TEST(CellRectTest, ShiftsFollowInsertedAndDeletedBandsOnBothAxes) {
  for (const ShiftCase& c : kShifts) {
    for (const bool columns : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (columns ? " (columns)" : " (rows)"));
      // The other axis holds 7..9, which no shift of this axis may touch.
      CellRect rect = columns ? CellRect(c.first, 7, c.last, 9) : CellRect(7, c.first, 9, c.last);
      if (c.shift == Shift::kInsert) {
        columns ? rect.InsertColumns(c.position, c.count) : rect.InsertRows(c.position, c.count);
      } else {
        columns ? rect.DeleteColumns(c.position, c.count) : rect.DeleteRows(c.position, c.count);
      }
      CellRect want = columns ? CellRect(c.wantFirst, 7, c.wantLast, 9)
                              : CellRect(7, c.wantFirst, 9, c.wantLast);
      // Losing one axis clears the other as well, so the 7..9 that otherwise stays untouched is
      // expected to be 0 here.
      if (c.emptied) want = CellRect();
      EXPECT_EQ(rect, want);
    }
  }
}

TEST(CellRectTest, EmptinessOverlapAndIntersection) {
  struct Case {
    const char* name;
    CellRect rect;
    bool empty;
  };
  // Only the last coordinates are tested against 0. A first coordinate of 0 does not make a
  // rectangle empty, as the final case shows.
  const Case kEmpties[] = {
      {"all zero", {0, 0, 0, 0}, true},
      {"last column 0", {0, 0, 0, 5}, true},
      {"last row 0", {1, 1, 3, 0}, true},
      {"last column below first", {5, 1, 4, 1}, true},
      {"last row below first", {1, 5, 1, 4}, true},
      {"one cell", {1, 1, 1, 1}, false},
      {"first coordinates 0 with positive ends", {0, 0, 3, 3}, false},
  };
  for (const Case& c : kEmpties) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rect.IsEmpty(), c.empty);
  }

  struct Pair {
    const char* name;
    CellRect a, b;
    bool overlap;
    CellRect intersection;
  };
  const Pair kPairs[] = {
      {"overlapping", {1, 1, 5, 5}, {3, 4, 8, 9}, true, {3, 4, 5, 5}},
      {"sharing one corner cell", {1, 1, 3, 3}, {3, 3, 6, 6}, true, {3, 3, 3, 3}},
      {"side by side", {1, 1, 3, 3}, {4, 1, 6, 3}, false, {0, 0, 0, 0}},
      {"one above the other", {1, 1, 3, 3}, {1, 4, 3, 6}, false, {0, 0, 0, 0}},
      {"open ends", {2, 2, kOpen, kOpen}, {5, 1, 7, kOpen}, true, {5, 2, 7, kOpen}},
  };
  for (const Pair& c : kPairs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Intersects(c.b), c.overlap);
    // Overlap must not depend on which rectangle is asked, so each pair is tried both ways round.
    EXPECT_EQ(c.b.Intersects(c.a), c.overlap);
    EXPECT_EQ(
        c.a.IntersectsRange(VCellRange(c.b.firstColumn, c.b.firstRow, c.b.lastColumn, c.b.lastRow)),
        c.overlap);
    // IntersectWith changes the rectangle it is called on, so it works on a copy of the constant
    // case.
    CellRect clipped = c.a;
    clipped.IntersectWith(c.b);
    // Pairs that share nothing must come out all zero, not as the crossed bounds left by taking
    // maximum and minimum: side by side would give columns 4..3.
    EXPECT_EQ(clipped, c.intersection);
  }
}

TEST(CellRectTest, FillsACellRange) {
  // Starts with 9 in each field, a value the rectangle does not hold, so a field left unfilled
  // would show.
  VCellRange range(9, 9, 9, 9);
  VCellRange& filled = CellRect(2, 3, kOpen, 7).ToCellRange(range);
  // The result is the caller's own range, not a copy, so a call can be passed straight on.
  EXPECT_EQ(&filled, &range);
  EXPECT_EQ(range.firstColumn, 2);
  EXPECT_EQ(range.firstRow, 3);
  EXPECT_EQ(range.lastColumn, kOpen);
  EXPECT_EQ(range.lastRow, 7);
}

}  // namespace

}  // namespace cell_rect_test
