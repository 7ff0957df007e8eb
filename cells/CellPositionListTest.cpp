/*
 * Checks the list of cell positions: repeated entries, lookups, and inserting or removing at and
 * beyond both ends. Indexes start at 1, and 0 means not found. Contents copies a list into a
 * vector, so that the order and number of elements are compared in one step after an operation.
 * The second test is a table whose cases each run on a new list of two positions.
 */
#include "cells/CellPositionList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// Declared in the global namespace beside CellPosition because GoogleTest finds it by
// argument-dependent lookup; inside the test namespace it would be missed and failures would print
// raw bytes.
static void PrintTo(const CellPosition& p, std::ostream* out) {
  *out << "(" << p.column << ", " << p.row << ")";
}

namespace cell_position_list_test {

namespace {

using Positions = std::vector<CellPosition>;

Positions Contents(CellPositionList& list) {
  Positions positions;
  // The last element sits at Count itself, so the loop includes it.
  for (int32_t i = 1; i <= list.Count(); ++i) positions.push_back(list.GetAt(i));
  return positions;
}

TEST(CellPositionListTest, QueuesOneCellAsOftenAsItChanges) {
  CellPositionList queue;
  // Duplicates are allowed from the start, which is why the second {3, 5} below stays in the list.
  EXPECT_FALSE(queue.GetNoDuplicates());
  queue.Append({3, 5});
  queue.Append({3, 5});
  queue.Append({1, 1});
  EXPECT_EQ(Contents(queue), (Positions{{3, 5}, {3, 5}, {1, 1}}));
  // The first of the two equal entries is found. The next check swaps column and row and gets 0,
  // so the order of the two numbers counts.
  EXPECT_EQ(queue.IndexOf({3, 5}), 1);
  EXPECT_EQ(queue.IndexOf({5, 3}), 0);
  // Takes out one match only, leaving the other {3, 5} in its place before {1, 1}.
  queue.Remove({3, 5}, false);
  EXPECT_EQ(Contents(queue), (Positions{{3, 5}, {1, 1}}));
  queue.RemoveAll(true);
  EXPECT_EQ(queue.Count(), 0);
}

// What each operation gives on the list (1, 1), (2, 2) for positions and
// elements inside and outside it.
TEST(CellPositionListTest, OperationsAtAndBeyondTheEnds) {
  const CellPosition kNew{9, 9};
  const CellPosition kAbsent{7, 7};
  // What the list answers when there is no such element. As columns and rows start at 1, it cannot
  // be mistaken for a cell.
  const CellPosition kZero{0, 0};
  struct Case {
    const char* name;
    // Operations that give an index or nothing are wrapped to answer an element, through GetAt,
    // First or Last, so that every case fits one signature.
    std::function<CellPosition(CellPositionList&)> op;  // answers an element
    CellPosition answer;
    Positions after;
  };
  const Positions kStart = {{1, 1}, {2, 2}};
  const Case kCases[] = {
      {"GetAt(0)", [](CellPositionList& l) { return l.GetAt(0); }, kZero, kStart},
      {"GetAt(count + 1)", [](CellPositionList& l) { return l.GetAt(3); }, kZero, kStart},
      {"Lookup of an absent element", [&](CellPositionList& l) { return l.Lookup(kAbsent); }, kZero,
       kStart},
      {"Lookup of a present element",
       [](CellPositionList& l) {
         return l.Lookup({2, 2});
       },
       {2, 2},
       kStart},
      {"Next of an absent element is the first",
       [&](CellPositionList& l) { return l.Next(kAbsent); },
       {1, 1},
       kStart},
      {"Next of the last",
       [](CellPositionList& l) {
         // Nothing follows the last element, so the answer is the zero position and not the first
         // element again.
         return l.Next({2, 2});
       },
       kZero, kStart},
      {"Previous of an absent element", [&](CellPositionList& l) { return l.Previous(kAbsent); },
       kZero, kStart},
      {"Previous of the second",
       [](CellPositionList& l) {
         return l.Previous({2, 2});
       },
       {1, 1},
       kStart},
      {"InsertAt(0) goes to the front",
       [&](CellPositionList& l) { return l.GetAt(l.InsertAt(kNew, 0)); },
       kNew,
       {{9, 9}, {1, 1}, {2, 2}}},
      {"InsertAt(count + 5) goes to the end",
       [&](CellPositionList& l) { return l.GetAt(l.InsertAt(kNew, 7)); },
       kNew,
       {{1, 1}, {2, 2}, {9, 9}}},
      {"InsertAfter an absent element goes to the front",
       [&](CellPositionList& l) { return l.GetAt(l.InsertAfter(kNew, kAbsent)); },
       kNew,
       {{9, 9}, {1, 1}, {2, 2}}},
      {"InsertBefore an absent element goes to the front",
       [&](CellPositionList& l) { return l.GetAt(l.InsertBefore(kNew, kAbsent)); },
       kNew,
       {{9, 9}, {1, 1}, {2, 2}}},
      {"InsertAfter the first",
       [&](CellPositionList& l) {
         // {1, 1} is at index 1, so the new element lands at 2 and {2, 2} moves to 3.
         return l.GetAt(l.InsertAfter(kNew, {1, 1}));
       },
       kNew,
       {{1, 1}, {9, 9}, {2, 2}}},
      {"InsertBefore the second",
       [&](CellPositionList& l) {
         // Gives the same order as inserting after the first, since the new element takes index 2
         // from {2, 2}.
         return l.GetAt(l.InsertBefore(kNew, {2, 2}));
       },
       kNew,
       {{1, 1}, {9, 9}, {2, 2}}},
      {"SetAt overwrites",
       [&](CellPositionList& l) {
         // Replaces {2, 2} without shifting anything, so the count stays 2.
         l.SetAt(kNew, 2);
         return l.Last();
       },
       kNew,
       {{1, 1}, {9, 9}}},
      {"Remove of an absent element",
       [&](CellPositionList& l) {
         // Nothing matches, so the list must come through unchanged; First is read just to have an
         // element to answer.
         l.Remove(kAbsent, false);
         return l.First();
       },
       {1, 1},
       kStart},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new list for each case keeps one operation's changes out of the next.
    CellPositionList list;
    for (const CellPosition& p : kStart) list.Append(p);
    // Has to run before the contents are compared, as this call is what changes the list.
    EXPECT_EQ(c.op(list), c.answer);
    EXPECT_EQ(Contents(list), c.after);
  }
}

}  // namespace

}  // namespace cell_position_list_test
