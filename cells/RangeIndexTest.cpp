#include "cells/RangeIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace range_index_test {

namespace {

constexpr int32_t kOpen = kCellRectOpenEnd;

// The smallest 1-based id whose rectangle holds the cell, by looking at all.
int32_t BruteFind(const std::vector<CellRect>& rects, int32_t column, int32_t row) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const CellRect& r = rects[i];
    if (r.firstColumn <= column && column <= r.lastColumn && r.firstRow <= row &&
        row <= r.lastRow) {
      return static_cast<int32_t>(i) + 1;
    }
  }
  return 0;
}

// The entries of a range store: a rectangle, then what the store keeps
// with it.
struct StoreEntry {
  CellRect rect;
  uint8_t attributes[64];
};

TEST(RangeIndexTest, AnswersTheSmallestIdWhateverTheOrderOfInsertion) {
  const CellRect kOuter(1, 1, 10, 10);
  const CellRect kInner(3, 3, 4, 4);
  for (const bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst ? "id 1 inserted first" : "id 2 inserted first");
    RangeIndex index;
    if (outerFirst) index.Insert(kOuter, 1);
    index.Insert(kInner, 2);
    if (!outerFirst) index.Insert(kOuter, 1);
    EXPECT_EQ(index.Find(3, 4), 1);
    EXPECT_EQ(index.Find(10, 10), 1);
    EXPECT_EQ(index.Find(11, 10), 0);
  }

  RangeIndex empty;
  EXPECT_EQ(empty.Find(1, 1), 0);

  RangeIndex open;
  open.Insert(CellRect(5, 5, 6, 6), 1);
  open.Insert(CellRect(2, 3, kOpen, kOpen), 2);
  EXPECT_EQ(open.Find(1000000, 1000000), 2);
  EXPECT_EQ(open.Find(kOpen, kOpen), 2);
  EXPECT_EQ(open.Find(1, 1000000), 0);
  EXPECT_EQ(open.Find(5, 6), 1);
}

TEST(RangeIndexTest, BinarySearchesCountFromTheSortedPairs) {
  RangeIndexPairList list;
  EXPECT_EQ(RangeIndex::CountAtMost(list, 5), 0);
  EXPECT_EQ(RangeIndex::FirstAtLeast(list, 5), 0);
  for (const int32_t coordinate : {2, 4, 4, 9}) list.Append({coordinate, 1});
  struct Case {
    int32_t value;
    int32_t atMost;
    int32_t firstAtLeast;
  };
  const Case kCases[] = {{1, 0, 1}, {2, 1, 1}, {3, 1, 2}, {4, 3, 2}, {9, 4, 4}, {10, 4, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RangeIndex::CountAtMost(list, c.value), c.atMost);
    EXPECT_EQ(RangeIndex::FirstAtLeast(list, c.value), c.firstAtLeast);
  }
}

// Random rectangles, a good share of them open-ended or empty, over a small
// sheet so that they overlap a lot; every cell of the sheet and a margin
// around it is asked for.
TEST(RangeIndexTest, AgreesWithLookingAtEveryRectangle) {
  struct Run {
    const char* name;
    int32_t rects;
    int32_t side;  // coordinates run over 1..side
    bool appendEntries;
  };
  const Run kRuns[] = {
      {"300 rectangles, inserted", 300, 40, false},
      {"300 rectangles, appended as store entries", 300, 40, true},
      // Enough that the counters of a lookup leave the fixed buffer.
      {"9,000 rectangles, appended as store entries", 9000, 300, true},
  };
  std::mt19937 random(20261215);
  for (const Run& run : kRuns) {
    SCOPED_TRACE(run.name);
    std::uniform_int_distribution<int32_t> coordinate(1, run.side);
    std::uniform_int_distribution<int32_t> kind(0, 9);
    std::vector<CellRect> rects;
    for (int32_t i = 0; i < run.rects; ++i) {
      int32_t c1 = coordinate(random), c2 = coordinate(random);
      int32_t r1 = coordinate(random), r2 = coordinate(random);
      if (c2 < c1) std::swap(c1, c2);
      if (r2 < r1) std::swap(r1, r2);
      switch (kind(random)) {
        case 0:
          c2 = kOpen;
          break;
        case 1:
          r2 = kOpen;
          break;
        case 2:
          c1 = c2 + 1;
          break;  // last column below the first
        case 3:
          c1 = r1 = c2 = r2 = 0;
          break;
        default:
          break;
      }
      rects.push_back(CellRect(c1, r1, c2, r2));
    }
    RangeIndex index;
    if (run.appendEntries) {
      std::vector<StoreEntry> entries(rects.size());
      for (size_t i = 0; i < rects.size(); ++i) entries[i].rect = rects[i];
      const int32_t half = run.rects / 2;
      ASSERT_TRUE(index.AppendEntries(entries.data(), sizeof(StoreEntry), 1, half));
      ASSERT_TRUE(
          index.AppendEntries(&entries[half], sizeof(StoreEntry), half + 1, run.rects - half));
    } else {
      for (size_t i = 0; i < rects.size(); ++i) {
        index.Insert(rects[i], static_cast<int32_t>(i) + 1);
      }
    }
    int32_t mismatches = 0;
    const int32_t step = run.side > 100 ? 7 : 1;
    for (int32_t column = -2; column <= run.side + 2 && mismatches < 5; column += step) {
      for (int32_t row = -2; row <= run.side + 2 && mismatches < 5; row += step) {
        const int32_t want = BruteFind(rects, column, row);
        const int32_t got = index.Find(column, row);
        if (got != want) {
          ++mismatches;
          ADD_FAILURE() << "cell (" << column << ", " << row << "): " << got << " instead of "
                        << want;
        }
      }
    }
  }
}

// A lookup keeps one counter per rectangle, plus one, on the stack up to
// the size of its fixed buffer and allocated beyond it. Around that size
// the last rectangle holds the cell asked for, so its counter (the last
// one) is written; a buffer one byte short shows under AddressSanitizer.
TEST(RangeIndexTest, TheLastRectangleIsFoundAroundTheFixedCounters) {
  constexpr int32_t kFixedCounters = 8192;  // the index's stack buffer
  for (const int32_t n : {kFixedCounters - 1, kFixedCounters, kFixedCounters + 1}) {
    SCOPED_TRACE(std::to_string(n) + " rectangles");
    std::vector<StoreEntry> entries(n);
    for (int32_t i = 0; i < n - 1; ++i) entries[i].rect = CellRect(1, i + 1, 1, i + 1);
    entries[n - 1].rect = CellRect(2, 2, 2, 2);
    RangeIndex index;
    ASSERT_TRUE(index.AppendEntries(entries.data(), sizeof(StoreEntry), 1, n));
    EXPECT_EQ(index.Find(2, 2), n);
    EXPECT_EQ(index.Find(1, n - 1), n - 1);
    EXPECT_EQ(index.Find(3, 3), 0);
  }
}

// Coordinates of opposite sign far apart, as a damaged document may hold:
// sorting them must not overflow (UBSan stops the run if it does).
TEST(RangeIndexTest, FarApartCoordinatesSortAndAreFound) {
  const std::vector<CellRect> kRects = {
      {kOpen, kOpen, kOpen, kOpen}, {5, 5, 6, 6},      {-2, -2, -2, -2}, {-2, 7, kOpen, 7},
      {INT32_MIN, 3, -2, kOpen},    {9, -2, 9, kOpen},
  };
  RangeIndex index;
  for (size_t i = 0; i < kRects.size(); ++i) index.Insert(kRects[i], static_cast<int32_t>(i) + 1);
  const int32_t kProbes[] = {INT32_MIN, -3, -2, 0, 5, 6, 7, 9, 1000000, kOpen - 1, kOpen};
  for (const int32_t column : kProbes) {
    for (const int32_t row : kProbes) {
      SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
      EXPECT_EQ(index.Find(column, row), BruteFind(kRects, column, row));
    }
  }
  EXPECT_EQ(index.Find(kOpen, kOpen), 1);
  EXPECT_EQ(index.Find(-2, -2), 3);
}

// Whichever of the four sides cannot grow, none does: appending the same
// entries again afterwards gives every id one pair on each side, which the
// lookups would miss otherwise. Eleven entries after one rectangle outgrow
// the room the first insertion made.
TEST(RangeIndexTest, AppendingWithoutMemoryAddsToNoSide) {
  std::vector<CellRect> rects = {{1, 1, 2, 2}};
  std::vector<StoreEntry> entries;
  for (int32_t i = 1; i <= 11; ++i) {
    rects.push_back(CellRect(i, 3, i + 1, 4 + i % 3));
    entries.push_back({rects.back(), {}});
  }
  bool refused = false;
  for (int32_t failing = 1; failing <= 4; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    RangeIndex index;
    index.Insert(rects[0], 1);
    w32::hooks::FailAllocations(failing);
    const bool appended = index.AppendEntries(entries.data(), sizeof(StoreEntry), 2, 11);
    w32::hooks::Reset();
    if (!appended) {
      refused = true;
      EXPECT_EQ(index.Find(5, 3), 0);
      EXPECT_EQ(index.Find(1, 1), 1);
      ASSERT_TRUE(index.AppendEntries(entries.data(), sizeof(StoreEntry), 2, 11));
    }
    for (int32_t column = 0; column <= 13; ++column) {
      for (int32_t row = 0; row <= 7; ++row) {
        EXPECT_EQ(index.Find(column, row), BruteFind(rects, column, row)) << column << ", " << row;
      }
    }
  }
  EXPECT_TRUE(refused);
}

}  // namespace

}  // namespace range_index_test
