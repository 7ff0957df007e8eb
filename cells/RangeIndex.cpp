/*
 * Answers which rectangle holds a cell by splitting each rectangle into four coordinate and id
 * pairs, one in each side's list. Insert and AppendEntries add pairs and mark the lists unsorted;
 * the next Find sorts them before its binary searches, which depend on that order. Each search
 * yields the run of pairs that pass one side's test, and a counter per id shows which rectangles
 * passed all four. The lists live in memory manager handles, so their pairs are read only between
 * a lock and its unlock.
 */
#include "cells/RangeIndex.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/VMemoryManager.h"

namespace {

// A rectangle holds the cell when the cell passed all four side tests.
constexpr uint8_t kAllSides = 4;

}  // namespace

// --- Pair lists --------------------------------------------------------------

bool RangeIndexPairList::Reserve(int32_t count) {
  if (count <= 0) return true;
  // Summed in 64 bits, so a count near INT32_MAX cannot wrap and slip past the capacity and size
  // checks.
  const int64_t needed = int64_t{count_} + count;
  if (needed <= capacity_) return true;
  const int64_t bytes = needed * kWidth;
  if (bytes > INT32_MAX) return false;
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandleClear(static_cast<uint32_t>(bytes), 0);
    if (handle_ == 0) return false;
  } else if (!gMemoryManager->SetHandleSizeClear(handle_, static_cast<uint32_t>(bytes))) {
    return false;
  }
  // Raised only once the memory is there, so a failed call leaves both count and capacity as they
  // were.
  capacity_ = static_cast<int32_t>(needed);
  return true;
}

void RangeIndexPairList::AppendReserved(const RangeIndexPair& pair) {
  if (count_ >= capacity_) return;
  auto* pairs = static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_));
  if (!pairs) return;
  std::memcpy(pairs + int64_t{count_} * kWidth, &pair, sizeof pair);
  gMemoryManager->UnlockHandle(handle_);
  ++count_;
}

const RangeIndexPair* RangeIndexPairList::LockPairs() {
  // An empty list takes no lock, which is why callers return on null without unlocking.
  if (count_ == 0) return nullptr;
  return static_cast<const RangeIndexPair*>(gMemoryManager->LockHandle(handle_));
}

void RangeIndexPairList::UnlockPairs() { gMemoryManager->UnlockHandle(handle_); }

// Coordinates are compared, never subtracted: far-apart coordinates from a
// damaged document would overflow a difference and sort out of order.
void RangeIndexPairList::SortByCoordinate() {
  if (count_ < 2) return;
  auto* pairs = static_cast<RangeIndexPair*>(gMemoryManager->LockHandle(handle_));
  if (!pairs) return;
  std::sort(pairs, pairs + count_, [](const RangeIndexPair& a, const RangeIndexPair& b) {
    return a.coordinate < b.coordinate;
  });
  gMemoryManager->UnlockHandle(handle_);
}

// --- The index ---------------------------------------------------------------

void RangeIndex::Insert(const CellRect& rect, int32_t id) {
  sorted_ = false;
  left_.Append({rect.firstColumn, id});
  right_.Append({rect.lastColumn, id});
  top_.Append({rect.firstRow, id});
  bottom_.Append({rect.lastRow, id});
}

bool RangeIndex::AppendEntries(const void* firstEntry, int32_t entrySize, int32_t firstId,
                               int32_t count) {
  sorted_ = false;
  if (count <= 0) return true;
  // The copy below reads a whole CellRect from the start of each entry, so a shorter stride is
  // refused.
  if (!firstEntry || entrySize < kCellRectStreamSize) return false;
  // Room on all four sides first, so that a side that cannot grow leaves
  // every id with exactly one pair on each side.
  if (!left_.Reserve(count) || !right_.Reserve(count) || !top_.Reserve(count) ||
      !bottom_.Reserve(count)) {
    return false;
  }
  const auto* entries = static_cast<const uint8_t*>(firstEntry);
  for (int32_t i = 0; i < count; ++i) {
    CellRect rect;
    // Copied bytewise, so entries need no particular alignment; the 64-bit offset keeps large
    // tables from overflowing.
    std::memcpy(&rect, entries + int64_t{i} * entrySize, sizeof rect);
    const int32_t id = firstId + i;
    left_.AppendReserved({rect.firstColumn, id});
    right_.AppendReserved({rect.lastColumn, id});
    top_.AppendReserved({rect.firstRow, id});
    bottom_.AppendReserved({rect.lastRow, id});
  }
  return true;
}

void RangeIndex::SortIfNeeded() {
  if (sorted_) return;
  left_.SortByCoordinate();
  right_.SortByCoordinate();
  top_.SortByCoordinate();
  bottom_.SortByCoordinate();
  sorted_ = true;
}

int32_t RangeIndex::CountAtMost(RangeIndexPairList& list, int32_t value) {
  const RangeIndexPair* pairs = list.LockPairs();
  if (!pairs) return 0;
  int32_t low = 1;
  int32_t high = list.Count();
  // Pairs before low are at most value and pairs after high are greater, so low - 1 is the count
  // at the end. With 2, 4, 4, 9 and value 4, middle goes 2, 3, 4 and the answer is 3.
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (value < pairs[middle - 1].coordinate) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  list.UnlockPairs();
  return low - 1;
}

int32_t RangeIndex::FirstAtLeast(RangeIndexPairList& list, int32_t value) {
  const RangeIndexPair* pairs = list.LockPairs();
  if (!pairs) return 0;
  int32_t result = 0;
  int32_t low = 1;
  int32_t high = list.Count();
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (pairs[middle - 1].coordinate < value) {
      low = middle + 1;
    } else {
      high = middle - 1;
      // The best position so far; the search goes on to the left, so among equal coordinates the
      // first one wins.
      result = middle;
    }
  }
  list.UnlockPairs();
  return result;
}

namespace {

// Adds one to the counter of each id of pairs from .. to (1-based). Ids
// outside 1..n belong to no rectangle of the index and are passed over
// rather than written beyond the counters.
void CountSides(RangeIndexPairList& list, int32_t from, int32_t to, uint8_t* counters, int32_t n) {
  const RangeIndexPair* pairs = list.LockPairs();
  if (!pairs) return;
  for (int32_t i = from; i <= to; ++i) {
    const int32_t id = pairs[i - 1].id;
    if (id >= 1 && id <= n) ++counters[id];
  }
  list.UnlockPairs();
}

}  // namespace

// For rectangles (1,1)-(10,10) as id 1 and (3,3)-(4,4) as id 2, cell (10,10) passes all four sides
// of id 1 but only the left and top of id 2, so the counters end at 4 and 2.
int32_t RangeIndex::Find(int32_t column, int32_t row) {
  SortIfNeeded();
  const int32_t left = CountAtMost(left_, column);
  // A side that no rectangle passes settles the answer before any counters are set up.
  if (left == 0) return 0;
  const int32_t right = FirstAtLeast(right_, column);
  if (right == 0) return 0;
  const int32_t top = CountAtMost(top_, row);
  if (top == 0) return 0;
  const int32_t bottom = FirstAtLeast(bottom_, row);
  if (bottom == 0) return 0;

  const int32_t n = left_.Count();
  uint8_t fixed[kFixedCounters];
  uint8_t* counters = fixed;
  // Ids start at 1, so n + 1 counters are needed: 8191 rectangles just fill the buffer, 8192 do
  // not fit.
  if (n >= kFixedCounters) {
    counters = static_cast<uint8_t*>(gMemoryManager->NewPointerClear(static_cast<uint32_t>(n) + 1));
    if (!counters) return 0;
  } else {
    std::memset(fixed, 0, static_cast<size_t>(n) + 1);
  }
  // Left and top pass as a prefix of their sorted lists, right and bottom as a suffix.
  CountSides(left_, 1, left, counters, n);
  CountSides(right_, right, right_.Count(), counters, n);
  CountSides(top_, 1, top, counters, n);
  CountSides(bottom_, bottom, bottom_.Count(), counters, n);

  int32_t found = 0;
  // Going up through the ids makes the smallest match win, whatever the insertion order.
  for (int32_t id = 1; id <= n && found == 0; ++id) {
    if (counters[id] == kAllSides) found = id;
  }
  if (counters != fixed) gMemoryManager->DisposePointer(counters);
  return found;
}
