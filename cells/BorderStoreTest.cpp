/*
 * Checks BorderStore, which keeps horizontal and vertical cell lines as rectangles with a line
 * kind and colour, in two ordered arrays. Several tests are tables: a row fills a fresh store,
 * makes a change or query and compares the outcome, and where arrays are compared the order of the
 * segments counts as much as their contents. Others follow one store through a chain of edits,
 * compare the range summary with a recursive model on random blocks, or check byte images in both
 * byte orders. Rectangles read first column, first row, last column, last row.
 */
#include "cells/BorderStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of the
// type it prints. The int casts make byte-sized fields come out as numbers instead of characters.
static void PrintTo(const BorderSpec& s, std::ostream* out) {
  *out << "{" << int(s.kind) << ": " << int(s.red) << ", " << int(s.green) << ", " << int(s.blue)
       << "}";
}

static void PrintTo(const BorderSegment& s, std::ostream* out) {
  PrintTo(s.spec, out);
  *out << " (" << s.rect.firstColumn << ", " << s.rect.firstRow << ", " << s.rect.lastColumn
       << ", " << s.rect.lastRow << ")";
}

namespace border_store_test {

namespace {

using stream_test::Bytes;
using stream_test::Reading;
using stream_test::Writing;
using Segments = std::vector<BorderSegment>;

// As a last column or row this means the block has no end; storing a border must not turn it into
// an ordinary number by adding one.
constexpr int32_t kOpen = kCellRectOpenEnd;
const BorderSpec kNone(255, 1, 2, 3);  // what a lookup finds where nothing is set
// Setting kind 0 erases what the block covers, and a range summary reports kind 0 where it finds
// no line. A single-cell lookup reports kNone there instead.
const BorderSpec kNoLine(0, 0, 0, 0);
// A side holding this value is skipped by SetRectBorder, so the lines already stored there stay.
const BorderSpec kKeep = BorderSpec::Unchanged();
const BorderSpec k1(1, 0, 0, 0);
const BorderSpec k3(3, 0, 0, 0);

BorderSpec Kind(uint8_t kind) { return BorderSpec(kind, 0, 0, 0); }

// Positions run from 1 up to and including the count. Copying in array order lets a test compare
// the order of segments as well as their contents.
Segments Horizontal(BorderStore& store) {
  Segments all;
  for (int32_t i = 1; i <= store.CountHorizontal(); ++i) all.push_back(store.GetHorizontalAt(i));
  return all;
}

Segments Vertical(BorderStore& store) {
  Segments all;
  for (int32_t i = 1; i <= store.CountVertical(); ++i) all.push_back(store.GetVerticalAt(i));
  return all;
}

// The Add calls append a segment as it is, without cutting the ones it overlaps. The InsertColumns
// case further down relies on this: its three vertical blocks all cover cell (3, 1) and all
// survive.
void Fill(BorderStore& store, const Segments& horizontal, const Segments& vertical) {
  for (const BorderSegment& s : horizontal) store.AddHorizontal(s);
  for (const BorderSegment& s : vertical) store.AddVertical(s);
}

// A segment the target meets leaves its place, and what remains of it goes to the end of the array
// as left, right, above and below pieces, followed by the new block. For (1, 1, 5, 5) cut by (2,
// 2, 3, 3), the left and right pieces keep the full rows 1 to 5, while those above and below span
// only the shared columns 2 to 3.
TEST(BorderStoreTest, SettingABlockCutsTheSegmentsItMeetsInArrayOrder) {
  struct Case {
    const char* name;
    Segments before;
    CellRect target;
    BorderSpec spec;
    Segments after;
  };
  // The rows also fix the special kinds: 0 cuts but is not stored, while 255 is stored like an
  // ordinary line. A target whose last column lies before its first, such as (3, 3, 2, 3), must
  // not cut anything.
  const Case kCases[] = {
      {"a line cut in three",
       {{k1, {1, 5, 10, 5}}},
       {4, 5, 6, 5},
       k3,
       {{k1, {1, 5, 3, 5}}, {k1, {7, 5, 10, 5}}, {k3, {4, 5, 6, 5}}}},
      {"left, right, above, below",
       {{k1, {1, 1, 5, 5}}},
       {2, 2, 3, 3},
       k3,
       {{k1, {1, 1, 1, 5}},
        {k1, {4, 1, 5, 5}},
        {k1, {2, 1, 3, 1}},
        {k1, {2, 4, 3, 5}},
        {k3, {2, 2, 3, 3}}}},
      {"kind 0 removes what it covers and stores nothing",
       {{k1, {1, 1, 2, 2}}, {k3, {5, 5, 6, 6}}, {k1, {3, 3, 4, 4}}, {k3, {8, 1, 9, 1}}},
       {1, 1, 6, 6},
       kNoLine,
       {{k3, {8, 1, 9, 1}}}},
      {"kind 0 over part of a block",
       {{k1, {1, 1, 4, 1}}},
       {2, 1, 3, 1},
       kNoLine,
       {{k1, {1, 1, 1, 1}}, {k1, {4, 1, 4, 1}}}},
      {"untouched segments keep their place",
       {{k1, {1, 1, 1, 1}}, {k1, {2, 2, 3, 2}}, {k3, {9, 9, 9, 9}}},
       {3, 2, 3, 2},
       k3,
       {{k1, {1, 1, 1, 1}}, {k3, {9, 9, 9, 9}}, {k1, {2, 2, 2, 2}}, {k3, {3, 2, 3, 2}}}},
      {"kind 255 is stored", {}, {1, 1, 1, 1}, kNone, {{kNone, {1, 1, 1, 1}}}},
      {"an empty block sets nothing", {{k1, {1, 1, 5, 5}}}, {3, 3, 2, 3}, k3,
       {{k1, {1, 1, 5, 5}}}},
  };
  // Each row runs once per array, since both follow the same cutting rules. The array that was not
  // addressed has to stay empty.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore horizontal;
    Fill(horizontal, c.before, {});
    horizontal.SetHorizontalRange(c.target, c.spec);
    EXPECT_EQ(Horizontal(horizontal), c.after);
    EXPECT_EQ(Vertical(horizontal), Segments());

    BorderStore vertical;
    Fill(vertical, {}, c.before);
    vertical.SetVerticalRange(c.target, c.spec);
    EXPECT_EQ(Vertical(vertical), c.after);
    EXPECT_EQ(Horizontal(vertical), Segments());
  }
}

TEST(BorderStoreTest, LookupsFollowEveryChangeOfTheirArray) {
  BorderStore store;
  // Starting from 9s proves that the lookup writes both results even when the store is empty.
  BorderSpec top(9, 9, 9, 9), left(9, 9, 9, 9);
  store.GetCellBorders(1, 1, top, left);
  EXPECT_EQ(top, kNone);
  EXPECT_EQ(left, kNone);

  // A line of kind 2 in a colour of its own, so that a lookup answering from the wrong array would
  // show.
  const BorderSpec red(2, 255, 0, 0);
  store.SetHorizontalRange({1, 5, 10, 5}, k1);
  store.SetVerticalRange({3, 1, 3, 4}, red);
  EXPECT_EQ(store.GetHorizontal(10, 5), k1);  // builds the index
  EXPECT_EQ(store.GetHorizontal(11, 5), kNone);
  EXPECT_EQ(store.GetHorizontal(1, 6), kNone);
  EXPECT_EQ(store.GetVertical(3, 4), red);
  EXPECT_EQ(store.GetVertical(4, 4), kNone);
  // The top line comes from the horizontal array and the left line from the vertical one. At (3,
  // 5) the row 5 line gives the top, but the vertical block ends at row 4, so the left is unset;
  // at (3, 4) it is the other way round.
  store.GetCellBorders(3, 5, top, left);
  EXPECT_EQ(top, k1);
  EXPECT_EQ(left, kNone);
  store.GetCellBorders(3, 4, top, left);
  EXPECT_EQ(top, kNone);
  EXPECT_EQ(left, red);

  // Each kind of change must drop the index built above.
  store.SetHorizontalRange({4, 5, 6, 5}, k3);
  EXPECT_EQ(store.GetHorizontal(5, 5), k3);
  EXPECT_EQ(store.GetHorizontal(7, 5), k1);
  // Cutting columns 4 to 6 out of 1 to 10 left the array as 1..3, 7..10, 4..6, which makes the
  // right-hand piece number 2.
  store.RemoveHorizontalAt(2);  // columns 7..10
  EXPECT_EQ(store.GetHorizontal(7, 5), kNone);
  store.AddHorizontal({Kind(6), {7, 5, 7, 5}});
  EXPECT_EQ(store.GetHorizontal(7, 5), Kind(6));
  // The new row pushes the horizontal line from row 5 to row 6, and the vertical block now reaches
  // row 5 instead of row 4.
  store.InsertRows(1, 1);
  EXPECT_EQ(store.GetHorizontal(7, 6), Kind(6));
  EXPECT_EQ(store.GetVertical(3, 5), red);
  // Removing column 1 moves the kind 6 line from column 7 to 6 and the vertical line from column 3
  // to 2. Both lookups would miss if an index from before the shift were still used.
  store.DeleteColumns(1, 1);
  EXPECT_EQ(store.GetHorizontal(6, 6), Kind(6));
  EXPECT_EQ(store.GetVertical(2, 5), red);
  store.RemoveVerticalAt(1);
  EXPECT_EQ(store.GetVertical(2, 5), kNone);
  store.Clear();
  EXPECT_EQ(store.GetHorizontal(6, 6), kNone);
  EXPECT_EQ(store.CountHorizontal() + store.CountVertical(), 0);
}

TEST(BorderStoreTest, CopyFromDuplicatesBothArrays) {
  BorderStore source;
  source.SetHorizontalRange({1, 1, 2, 1}, k1);
  source.SetVerticalRange({1, 1, 1, 2}, k3);
  BorderStore copy;
  copy.SetHorizontalRange({5, 5, 5, 5}, Kind(4));
  // This lookup makes the copy build its index before CopyFrom replaces the arrays; the next
  // lookup at the same cell fails if that index survives.
  EXPECT_EQ(copy.GetHorizontal(5, 5), Kind(4));
  copy.CopyFrom(source);
  EXPECT_EQ(copy.GetHorizontal(5, 5), kNone);
  EXPECT_EQ(copy.GetHorizontal(2, 1), k1);
  // Changing the source afterwards shows that the copy holds segments of its own.
  source.Clear();
  source.SetVerticalRange({1, 1, 1, 1}, Kind(5));
  EXPECT_EQ(Horizontal(copy), (Segments{{k1, {1, 1, 2, 1}}}));
  EXPECT_EQ(Vertical(copy), (Segments{{k3, {1, 1, 1, 2}}}));
  EXPECT_EQ(copy.GetVertical(1, 1), k3);
}

// A right edge is stored as the left line of the next column, and a bottom edge as the top line of
// the next row. For cells (2, 3, 4, 5) the left, inner and right lines therefore lie in columns 2,
// 3 to 4 and 5, and the top, inner and bottom lines in rows 3, 4 to 5 and 6. Neighbouring sides
// with equal specs are stored as one block, so six equal sides give just (2, 3, 5, 5) and (2, 3,
// 4, 6).
TEST(BorderStoreTest, RectBordersTable) {
  const BorderSpec L = Kind(1), V = Kind(2), R = Kind(3), T = Kind(4), H = Kind(5), B = Kind(6);
  struct Case {
    const char* name;
    CellRect cells;
    // Listed as left, inner vertical, right, top, inner horizontal, bottom.
    BorderSet sides;
    Segments vertical;
    Segments horizontal;
    bool prefilled = false;  // the vertical block (1, 1, 9, 9) kind 1 set first
  };
  // Kind and colour must both match for sides to merge. A single column or row has no inner lines,
  // so V and H are dropped there, and with open ends the merged block keeps kOpen as its end.
  const Case kCases[] = {
      {"all six equal", {2, 3, 4, 5}, {L, L, L, L, L, L},
       {{L, {2, 3, 5, 5}}}, {{L, {2, 3, 4, 6}}}},
      {"all different", {2, 3, 4, 5}, {L, V, R, T, H, B},
       {{L, {2, 3, 2, 5}}, {V, {3, 3, 4, 5}}, {R, {5, 3, 5, 5}}},
       {{T, {2, 3, 4, 3}}, {H, {2, 4, 4, 5}}, {B, {2, 6, 4, 6}}}},
      {"outer and inner first equal", {2, 3, 4, 5}, {L, L, R, T, T, B},
       {{L, {2, 3, 4, 5}}, {R, {5, 3, 5, 5}}},
       {{T, {2, 3, 4, 5}}, {B, {2, 6, 4, 6}}}},
      {"inner and last equal", {2, 3, 4, 5}, {L, V, V, T, H, H},
       {{L, {2, 3, 2, 5}}, {V, {3, 3, 5, 5}}},
       {{T, {2, 3, 4, 3}}, {H, {2, 4, 4, 6}}}},
      {"outer sides equal, inner different", {2, 3, 4, 5}, {L, V, L, T, H, T},
       {{L, {2, 3, 2, 5}}, {V, {3, 3, 4, 5}}, {L, {5, 3, 5, 5}}},
       {{T, {2, 3, 4, 3}}, {H, {2, 4, 4, 5}}, {T, {2, 6, 4, 6}}}},
      {"colour alone makes a side different", {2, 3, 4, 5},
       {L, BorderSpec(1, 0, 0, 1), L, T, T, T},
       {{L, {2, 3, 2, 5}}, {BorderSpec(1, 0, 0, 1), {3, 3, 4, 5}}, {L, {5, 3, 5, 5}}},
       {{T, {2, 3, 4, 6}}}},
      {"vertical sides unchanged", {2, 3, 4, 5}, {kKeep, kKeep, kKeep, T, H, B},
       {{k1, {1, 1, 9, 9}}},
       {{T, {2, 3, 4, 3}}, {H, {2, 4, 4, 5}}, {B, {2, 6, 4, 6}}},
       true},
      // The left and right lines cut the block; no inner line is set.
      {"some sides unchanged", {2, 3, 4, 5}, {L, kKeep, R, kKeep, kKeep, B},
       {{k1, {1, 1, 1, 9}}, {k1, {2, 1, 2, 2}}, {k1, {2, 6, 2, 9}}, {L, {2, 3, 2, 5}},
        {k1, {3, 1, 4, 9}}, {k1, {6, 1, 9, 9}}, {k1, {5, 1, 5, 2}}, {k1, {5, 6, 5, 9}},
        {R, {5, 3, 5, 5}}},
       {{B, {2, 6, 4, 6}}},
       true},
      {"one column, one row", {2, 3, 2, 3}, {L, V, R, T, H, B},
       {{L, {2, 3, 2, 3}}, {R, {3, 3, 3, 3}}},
       {{T, {2, 3, 2, 3}}, {B, {2, 4, 2, 4}}}},
      {"open ends stay open", {2, 3, kOpen, kOpen}, {L, L, L, T, T, T},
       {{L, {2, 3, kOpen, kOpen}}}, {{T, {2, 3, kOpen, kOpen}}}},
      {"an empty rectangle sets nothing", {4, 3, 3, 5}, {L, L, L, T, T, T}, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore store;
    // The prefill shows which old lines survive: with all vertical sides unchanged the block stays
    // whole, otherwise only the sides being set cut into it.
    if (c.prefilled) store.SetVerticalRange({1, 1, 9, 9}, k1);
    store.SetRectBorder(c.cells, c.sides);
    EXPECT_EQ(Vertical(store), c.vertical);
    EXPECT_EQ(Horizontal(store), c.horizontal);
  }
}

// A row change treats the two arrays differently. Vertical lines occupy rows, so DeleteRows(3, 2)
// takes away their rows 3 and 4. Horizontal lines lie on boundaries: the one at row 3 stays, those
// at rows 4 and 5 go, and the one at row 6 moves to row 4. DeleteColumns does the same with the
// arrays swapped.
TEST(BorderStoreTest, ShiftsFollowTheGrid) {
  struct Case {
    const char* name;
    // A member pointer lets one loop body drive all four shift methods.
    void (BorderStore::*shift)(int32_t, int32_t);
    int32_t position;
    int32_t count;
    Segments horizontal;
    Segments vertical;
    Segments horizontalAfter;
    Segments verticalAfter;
  };
  // The two inserts differ for lines that end on the position. InsertRows at 5 leaves the
  // horizontal block of rows 3 to 5 as it is, while InsertColumns at 3 leaves a vertical block
  // only if it lies wholly in column 3; columns 2 to 3 grow to 2 to 5.
  const Case kCases[] = {
      {"DeleteRows keeps the boundary at the band's start", &BorderStore::DeleteRows, 3, 2,
       {{k1, {1, 3, 1, 3}}, {Kind(2), {2, 4, 2, 4}}, {k3, {3, 3, 3, 6}}, {Kind(4), {4, 5, 4, 5}},
        {Kind(5), {5, 6, 5, 6}}},
       {{k1, {1, 3, 1, 4}}, {Kind(2), {2, 2, 2, 6}}, {k3, {3, 5, 3, 5}}},
       {{k1, {1, 3, 1, 3}}, {k3, {3, 3, 3, 4}}, {Kind(5), {5, 4, 5, 4}}},
       {{Kind(2), {2, 2, 2, 4}}, {k3, {3, 3, 3, 3}}}},
      {"DeleteColumns keeps the boundary at the band's start", &BorderStore::DeleteColumns, 3, 2,
       {{k1, {3, 1, 4, 1}}, {Kind(2), {2, 2, 6, 2}}},
       {{k1, {3, 1, 3, 1}}, {Kind(2), {4, 1, 4, 1}}, {k3, {5, 1, 5, 1}}, {Kind(4), {6, 2, 6, 2}}},
       {{Kind(2), {2, 2, 4, 2}}},
       {{k1, {3, 1, 3, 1}}, {Kind(4), {4, 2, 4, 2}}}},
      {"InsertRows leaves a line ending at the position", &BorderStore::InsertRows, 5, 1,
       {{k1, {1, 3, 1, 5}}, {Kind(2), {2, 4, 2, 6}}, {k3, {3, 6, 3, 6}}},
       {{k1, {1, 5, 1, 5}}, {Kind(2), {2, 1, 2, 4}}},
       {{k1, {1, 3, 1, 5}}, {Kind(2), {2, 4, 2, 7}}, {k3, {3, 7, 3, 7}}},
       {{k1, {1, 5, 1, 6}}, {Kind(2), {2, 1, 2, 4}}}},
      {"InsertColumns leaves a line on the position alone", &BorderStore::InsertColumns, 3, 2,
       {{k1, {3, 1, 3, 1}}, {Kind(2), {1, 1, 2, 1}}},
       {{k1, {3, 1, 3, 2}}, {Kind(2), {3, 1, 4, 1}}, {k3, {2, 1, 3, 1}}},
       {{k1, {3, 1, 5, 1}}, {Kind(2), {1, 1, 2, 1}}},
       {{k1, {3, 1, 3, 2}}, {Kind(2), {3, 1, 6, 1}}, {k3, {2, 1, 5, 1}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore store;
    Fill(store, c.horizontal, c.vertical);
    (store.*c.shift)(c.position, c.count);
    EXPECT_EQ(Horizontal(store), c.horizontalAfter);
    EXPECT_EQ(Vertical(store), c.verticalAfter);
  }
}

// The summary gives one value for the three vertical sides and one for the three horizontal sides.
// Kinds decide whether a group is mixed; the colour is simply that of the first piece visited. The
// answer turns true once both groups are mixed.
TEST(BorderStoreTest, RangeBordersSummariseBySelection) {
  const BorderSpec blue(3, 0, 0, 255), red(3, 255, 0, 0), other(5, 0, 0, 0);
  struct Case {
    const char* name;
    Segments vertical;
    Segments horizontal;
    std::vector<CellRect> ranges;
    BorderSpec verticalGroup;
    BorderSpec horizontalGroup;
    bool answer;
  };
  // In the kind 255 row, the cells below the first segment are visited before it, so red is taken
  // first and the 255 then changes nothing. A later range without lines adds kind 0, which clashes
  // with kind 3 and makes the group mixed.
  const Case kCases[] = {
      {"no lines", {}, {}, {{1, 1, 3, 3}}, kNoLine, kNoLine, false},
      {"kind 3 on some left lines, none on others", {{k3, {2, 1, 2, 2}}}, {}, {{2, 1, 3, 4}},
       kNone, kNoLine, false},
      // The right part is summarised before the segment that cut it off.
      {"all kind 3: the colour first visited", {{red, {2, 1, 2, 4}}, {blue, {3, 1, 3, 4}}}, {},
       {{2, 1, 3, 4}}, blue, kNoLine, false},
      {"kind 255 agrees with the others", {{kNone, {2, 1, 2, 1}}, {red, {2, 2, 2, 9}}},
       {{red, {1, 1, 9, 9}}}, {{2, 1, 2, 3}}, red, red, false},
      {"a later range of another kind", {{red, {1, 1, 9, 9}}}, {{other, {1, 1, 9, 9}}},
       {{1, 1, 1, 1}, {5, 5, 5, 5}}, red, other, false},
      {"a later range without lines", {{red, {1, 1, 1, 1}}}, {{other, {1, 1, 1, 1}}},
       {{1, 1, 1, 1}, {5, 5, 5, 5}}, kNone, kNone, true},
      {"both groups mixed ends the selection", {{red, {1, 1, 1, 1}}}, {{other, {1, 1, 1, 1}}},
       {{1, 1, 1, 2}, {7, 7, 7, 7}}, kNone, kNone, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore store;
    Fill(store, c.horizontal, c.vertical);
    BorderSet sides;
    sides.SetNone();
    // The call reads and clears this flag, so the first range sets the sides and later ranges are
    // merged into them.
    bool first = true;
    bool answer = false;
    for (const CellRect& range : c.ranges) {
      answer = store.GetRangeBorders(range, sides, first);
      EXPECT_FALSE(first);
      // Mixed groups cannot become uniform again, so a true answer makes the remaining ranges
      // pointless.
      if (answer) break;
    }
    EXPECT_EQ(answer, c.answer);
    BorderSet expected;
    expected.left = expected.innerVertical = expected.right = c.verticalGroup;
    expected.top = expected.innerHorizontal = expected.bottom = c.horizontalGroup;
    EXPECT_EQ(sides.left, expected.left);
    EXPECT_EQ(sides.top, expected.top);
    EXPECT_TRUE(sides == expected);
  }
}

// The summary as first written: recursive, every search from the start of
// the array.
class RecursiveSummary {
 public:
  // The sides are held by reference, so results build up over several ranges. Unless this is the
  // first range, both groups count as seen and new values are merged instead of assigned.
  RecursiveSummary(const Segments& vertical, const Segments& horizontal, BorderSet& sides,
                   bool first)
      : lists_{vertical, horizontal}, sides_(sides), seen_{!first, !first} {}

  bool Run(const CellRect& cells) {
    Summarise(cells);
    return Settled(0) && Settled(1);
  }

 private:
  // Both groups are summarised for every piece, even when only one group's segment caused the
  // split. Cells visited twice do no harm, as contributing the same kind again changes nothing.
  void Summarise(const CellRect& r) {
    Pass(r, 0);
    Pass(r, 1);
  }
  // Takes the first segment that meets the rectangle, summarises the parts of the rectangle around
  // it, then adds the segment's own value. The order left, right, above, below matters, because
  // the first value to arrive supplies the colour.
  void Pass(const CellRect& r, int group) {
    if (Settled(group)) return;
    for (const BorderSegment& s : lists_[group]) {
      if (!s.rect.Intersects(r)) continue;
      const CellRect& g = s.rect;
      std::vector<CellRect> parts;
      if (r.firstColumn < g.firstColumn) parts.push_back({r.firstColumn, r.firstRow, g.firstColumn - 1, r.lastRow});
      if (g.lastColumn < r.lastColumn) parts.push_back({g.lastColumn + 1, r.firstRow, r.lastColumn, r.lastRow});
      // The pieces above and below are limited to the shared columns, since the left and right
      // pieces already took the full height.
      const int32_t c1 = std::max(r.firstColumn, g.firstColumn), c2 = std::min(r.lastColumn, g.lastColumn);
      if (r.firstRow < g.firstRow) parts.push_back({c1, r.firstRow, c2, g.firstRow - 1});
      if (g.lastRow < r.lastRow) parts.push_back({c1, g.lastRow + 1, c2, r.lastRow});
      for (const CellRect& part : parts) {
        if (Settled(group)) break;
        Summarise(part);
      }
      Contribute(group, s.spec);
      // Later segments are left to the recursive calls, which search the array again for each
      // part.
      return;
    }
    // Nothing meets this piece, so it counts as a gap of kind 0 and makes a group that already has
    // lines mixed.
    Contribute(group, kNoLine);
  }
  BorderSpec* Side(int group, int i) {
    BorderSpec* all[] = {&sides_.left, &sides_.innerVertical, &sides_.right,
                         &sides_.top,  &sides_.innerHorizontal, &sides_.bottom};
    return all[group * 3 + i];
  }
  // The first value is taken whole, colour included. After that a differing kind turns the side
  // into kNone, while an equal kind keeps the earlier colour. Kind 255 is ignored here, yet as the
  // first value it settles the group at once.
  void Contribute(int group, const BorderSpec& x) {
    if (!seen_[group]) {
      seen_[group] = true;
      for (int i = 0; i < 3; ++i) *Side(group, i) = x;
      return;
    }
    if (x.kind == 255) return;
    for (int i = 0; i < 3; ++i) {
      if (Side(group, i)->kind != x.kind) *Side(group, i) = kNone;
    }
  }
  // An unseen group is not settled even though its sides may already hold kind 255 from SetNone;
  // without that test a first range would end before it began.
  bool Settled(int group) {
    if (!seen_[group]) return false;
    for (int i = 0; i < 3; ++i) {
      if (Side(group, i)->kind != 255) return false;
    }
    return true;
  }

  Segments lists_[2];
  BorderSet& sides_;
  bool seen_[2];
};

TEST(BorderStoreTest, RangeBordersVisitAsTheRecursiveSummary) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  std::mt19937 random(20261215);
  const uint8_t kinds[] = {1, 3, 255};
  const auto pick = [&random](int32_t n) {
    return std::uniform_int_distribution<int32_t>(1, n)(random);
  };
  // Blocks start in columns and rows 1 to 6 and are 1 to 3 cells long, so they stay within 1 to 8
  // and overlap often.
  const auto block = [&pick]() {
    const int32_t c = pick(6), r = pick(6);
    return CellRect(c, r, c + pick(3) - 1, r + pick(3) - 1);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    BorderStore store;
    for (int i = pick(8); i > 0; --i) {
      const BorderSpec spec(kinds[pick(3) - 1], uint8_t(pick(3)), 0, 0);
      if (pick(2) == 1) {
        store.SetVerticalRange(block(), spec);
      } else {
        store.SetHorizontalRange(block(), spec);
      }
    }
    BorderSet sides, expected;
    sides.SetNone();
    expected.SetNone();
    bool first = true, expectedFirst = true;
    for (int i = pick(3); i > 0; --i) {
      const CellRect range = block();
      const bool answer = store.GetRangeBorders(range, sides, first);
      // The model works on the store's arrays in their current order, because that order decides
      // which colour is met first. A new model per range shares the same expected sides.
      RecursiveSummary reference(Vertical(store), Horizontal(store), expected, expectedFirst);
      expectedFirst = false;
      ASSERT_EQ(answer, reference.Run(range));
      ASSERT_TRUE(sides == expected);
      if (answer) break;
    }
  }
}

// The extent only grows, and it stops one before the end of the area or of the given range. With
// 10 columns and 20 rows, a block reaching (30, 40) yields 9 and 19; the range ending at 4 yields
// 3.
TEST(BorderStoreTest, UsedExtentStopsOneShortOfTheRangesEnd) {
  VGridArea area;
  area.SetColumnCount(10, false);
  area.SetRowCount(20, false);
  struct Case {
    const char* name;
    Segments horizontal;
    Segments vertical;
    const VCellRange* range;
    int32_t lastColumn, lastRow;  // before
    int32_t columnAfter, rowAfter;
  };
  const VCellRange small(1, 1, 4, 4);
  // A limit never pulls an extent back: starting at 4 with a limit of 3 leaves 4. Columns and rows
  // are raised separately, as in the row that keeps column 7 but moves row 7 to 8.
  const Case kCases[] = {
      {"inside the area", {{k1, {2, 3, 5, 6}}}, {}, nullptr, 0, 0, 5, 6},
      {"reaching past the area", {}, {{k1, {2, 3, 30, 40}}}, nullptr, 0, 0, 9, 19},
      {"cut by the given range", {{k1, {2, 3, 5, 6}}}, {}, &small, 0, 0, 3, 3},
      {"outside the range", {{k1, {5, 5, 6, 6}}}, {}, &small, 0, 0, 0, 0},
      {"extents already beyond", {{k1, {2, 3, 5, 6}}}, {{k3, {1, 1, 2, 8}}}, nullptr, 7, 7, 7, 8},
      {"never lowered by the range's end", {{k1, {2, 3, 5, 6}}}, {}, &small, 4, 4, 4, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BorderStore store;
    Fill(store, c.horizontal, c.vertical);
    int32_t lastColumn = c.lastColumn, lastRow = c.lastRow;
    store.GetUsedExtent(area, lastColumn, lastRow, c.range);
    EXPECT_EQ(lastColumn, c.columnAfter);
    EXPECT_EQ(lastRow, c.rowAfter);
  }
}

// Stream images, in the table's order: little-endian first.
struct Order {
  const char* name;
  int16_t order;
};
// Tests that index byte images by position rely on this order.
const Order kOrders[] = {{"little-endian", kLittleEndian}, {"big-endian", kBigEndian}};

Bytes Field16(uint16_t v, const Order& o) {
  return o.order == kBigEndian ? Bytes{uint8_t(v >> 8), uint8_t(v)} : Bytes{uint8_t(v), uint8_t(v >> 8)};
}
// Builds the big-endian bytes and reverses them for the other order, so 3 becomes 00 00 00 03 or
// 03 00 00 00.
Bytes Field32(uint32_t v, const Order& o) {
  const Bytes be{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  return o.order == kBigEndian ? be : Bytes(be.rbegin(), be.rend());
}
// The four spec bytes are single bytes and look the same in both orders; only the coordinates are
// swapped. A segment takes 4 + 4 * 4 = 20 bytes.
Bytes Segment(const Bytes& spec, int32_t c1, int32_t r1, int32_t c2, int32_t r2, const Order& o) {
  return stream_test::Concat({spec, Field32(uint32_t(c1), o), Field32(uint32_t(r1), o),
                              Field32(uint32_t(c2), o), Field32(uint32_t(r2), o)});
}

// The image is a 16-bit version, a 32-bit horizontal count with its segments, then a 32-bit
// vertical count with its segments. One horizontal segment makes 2 + 4 + 20 + 4 = 30 bytes.
TEST(BorderStoreTest, WritesAndReadsOneHorizontalSegment) {
  const Bytes kImages[] = {
      {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00,
       0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
       0x00, 0x00, 0x00, 0x00},
      {0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
       0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03,
       0x00, 0x00, 0x00, 0x00},
  };
  const BorderSegment segment{BorderSpec(7, 255, 0, 0), {1, 3, 2, 3}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kOrders[i].name);
    BorderStore store;
    store.AddHorizontal(segment);
    Writing out(kOrders[i].order);
    store.Write(out.stream());
    EXPECT_EQ(out.Close(), kImages[i]);

    Reading in(kImages[i], kOrders[i].order);
    BorderStore read;
    read.Read(in.stream());
    EXPECT_EQ(Horizontal(read), Segments{segment});
    EXPECT_EQ(Vertical(read), Segments());
    EXPECT_EQ(read.GetHorizontal(2, 3), segment.spec);
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
    // The reader must stop exactly at the end of its data, or whatever follows in a longer stream
    // would be misread.
    EXPECT_EQ(in.stream().GetPosition(), static_cast<int32_t>(kImages[i].size()));
  }
}

// Segments in a stream may overlap, and each cuts the earlier ones. Columns 1 to 10 are first
// split by 4 to 6; then the kind 0 segment at column 9 splits 7 to 10 into 7 to 8 and 10. Its
// colour bytes play no part.
TEST(BorderStoreTest, ReadingAppliesSegmentsAsIfSetInTurn) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    const Bytes image = stream_test::Concat(
        {Field16(1, o), Field32(3, o), Segment({1, 0, 0, 0}, 1, 5, 10, 5, o),
         Segment({3, 0, 0, 0}, 4, 5, 6, 5, o), Segment({0, 9, 9, 9}, 9, 5, 9, 5, o),
         Field32(2, o), Segment({2, 1, 2, 3}, 1, 1, 1, 4, o), Segment({0, 0, 0, 0}, 7, 7, 7, 7, o)});
    Reading in(image, o.order);
    BorderStore store;
    store.SetVerticalRange({1, 4, 1, 4}, k3);  // reading adds to what is there
    store.Read(in.stream());
    EXPECT_EQ(Horizontal(store), (Segments{{k1, {1, 5, 3, 5}},
                                          {k3, {4, 5, 6, 5}},
                                          {k1, {7, 5, 8, 5}},
                                          {k1, {10, 5, 10, 5}}}));
    // The block read covers the one set beforehand, which therefore disappears, and the kind 0
    // segment at (7, 7) leaves nothing behind.
    EXPECT_EQ(Vertical(store), (Segments{{BorderSpec(2, 1, 2, 3), {1, 1, 1, 4}}}));
    EXPECT_EQ(in.stream().GetStatus(), kStreamOK);
  }
}

TEST(BorderStoreTest, ReadingRefusesNewerVersionsAndCutsDamagedCounts) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.name);
    const Bytes one = Segment({1, 0, 0, 0}, 1, 1, 2, 1, o);
    {
      const Bytes image = stream_test::Concat({Field16(2, o), Field32(1, o), one, Field32(0, o)});
      Reading in(image, o.order);
      BorderStore store;
      store.SetHorizontalRange({5, 5, 5, 5}, k3);
      try {
        store.Read(in.stream());
        ADD_FAILURE() << "a newer version was read";
      } catch (const LumoLanguageErrorKind& error) {
        EXPECT_EQ(error.kind, LumoLanguageErrorKind::kVersionTooNew);
      }
      // The version is checked before anything else is read or changed: the old line is still
      // there and the stream stands just after the two version bytes.
      EXPECT_EQ(Horizontal(store), (Segments{{k3, {5, 5, 5, 5}}}));
      EXPECT_EQ(in.stream().GetPosition(), 2);
    }
    struct Case {
      const char* name;
      Bytes image;
      Segments horizontal;
      Segments vertical;
      int32_t status;
    };
    // A count that promises more than the stream holds still yields the whole segments present,
    // and the status reports the end of data. The two negative counts are -1 and the lowest 32-bit
    // value; both mean no segments and leave the status good.
    const Case kCases[] = {
        {"a horizontal count beyond the bytes",
         stream_test::Concat({Field16(1, o), Field32(0x7FFFFFFF, o), one, Field32(0, o)}),
         {{k1, {1, 1, 2, 1}}}, {}, kStreamEndOfData},
        {"a vertical count beyond the bytes",
         stream_test::Concat({Field16(1, o), Field32(0, o), Field32(2, o), one}),
         {}, {{k1, {1, 1, 2, 1}}}, kStreamEndOfData},
        {"negative counts read as none",
         stream_test::Concat({Field16(1, o), Field32(0xFFFFFFFF, o), Field32(0x80000000, o)}),
         {}, {}, kStreamOK},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      Reading in(c.image, o.order);
      BorderStore store;
      store.Read(in.stream());
      EXPECT_EQ(Horizontal(store), c.horizontal);
      EXPECT_EQ(Vertical(store), c.vertical);
      EXPECT_EQ(in.stream().GetStatus(), c.status);
    }
  }
}

// A sheet bordered cell by cell: the summary takes one piece per segment
// without recursing per segment.
TEST(BorderStoreTest, SummarisesASheetBorderedCellByCell) {
  // The blocks lie on the diagonal, so every one splits the remaining rectangle again. Recursing
  // once per segment would nest about 20000 calls deep.
  constexpr int32_t kCells = 20000;
  BorderStore store;
  for (int32_t i = 1; i <= kCells; ++i) store.AddVertical({k3, {i, i, i, i}});
  store.AddHorizontal({k1, {kCells, kCells, kCells, kCells}});
  BorderSet sides;
  sides.SetNone();
  bool first = true;
  // Lines and gaps mix in both groups.
  EXPECT_TRUE(store.GetRangeBorders({1, 1, kCells, kCells}, sides, first));
  BorderSet mixed;
  mixed.SetNone();
  EXPECT_TRUE(sides == mixed);
  // Only the lines' own cells carry them.
  sides.SetNone();
  first = true;
  // One cell with one line in each group is uniform, so the answer is false and the sides carry
  // the lines' own values.
  EXPECT_FALSE(store.GetRangeBorders({kCells, kCells, kCells, kCells}, sides, first));
  EXPECT_EQ(sides.left, k3);
  EXPECT_EQ(sides.top, k1);
  EXPECT_EQ(store.GetVertical(kCells, kCells), k3);
  EXPECT_EQ(store.GetVertical(kCells - 1, kCells), kNone);
}

}  // namespace

}  // namespace border_store_test
