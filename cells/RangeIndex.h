#pragma once

#include <cstdint>

#include "cells/CellRect.h"
#include "foundation/collections/VValueList.h"
#include "foundation/memory/VStreamable.h"

/// One coordinate of a stored rectangle with the rectangle's id.
struct RangeIndexPair {
  int32_t coordinate;
  int32_t id;
};

/// The pairs of one side of the stored rectangles. Beside the by-value
/// list's operations it grows by many pairs at once and is sorted in place.
class RangeIndexPairList : public VValueList<RangeIndexPair> {
 public:
  /// Makes room for count more pairs without changing the list; false, the
  /// list as it was, when there is none.
  bool Reserve(int32_t count);
  /// Appends a pair the room made by Reserve already holds.
  void AppendReserved(const RangeIndexPair& pair);
  /// Ascending by coordinate; equal coordinates in no particular order.
  void SortByCoordinate();
  /// The locked pairs, 1-based through pairs[index - 1], or null. Unlock
  /// afterwards.
  const RangeIndexPair* LockPairs();
  void UnlockPairs();
};

/// Finds which of an owner's rectangles holds a cell without scanning them
/// all. It holds copies of the coordinates, one pair per rectangle on each
/// of its four sides, keyed by the owner's 1-based ids (1..n for n
/// rectangles). It is filled once and queried; the owner throws it away
/// when its own rectangles change.
class RangeIndex : public VStreamable {
 public:
  RangeIndex() = default;
  RangeIndex(const RangeIndex&) = delete;
  RangeIndex& operator=(const RangeIndex&) = delete;
  ~RangeIndex() override = default;

  void Insert(const CellRect& rect, int32_t id);
  /// Adds count entries of entrySize bytes each, laid out one after another
  /// from firstEntry and each starting with its CellRect; entry i gets the
  /// id firstId + i. All four sides grow or, without memory, none does
  /// (answering false).
  bool AppendEntries(const void* firstEntry, int32_t entrySize, int32_t firstId, int32_t count);
  /// The smallest id whose rectangle holds the cell; 0 when none does.
  int32_t Find(int32_t column, int32_t row);

  /// The pairs of a sorted list whose coordinate is at most value.
  static int32_t CountAtMost(RangeIndexPairList& list, int32_t value);
  /// The 1-based position of the first pair of a sorted list whose
  /// coordinate is at least value; 0 when none is.
  static int32_t FirstAtLeast(RangeIndexPairList& list, int32_t value);

 private:
  /// Below this many rectangles the counters of Find live on the stack.
  static constexpr int32_t kFixedCounters = 8192;

  void SortIfNeeded();

  RangeIndexPairList left_;    // first columns
  RangeIndexPairList right_;   // last columns
  RangeIndexPairList top_;     // first rows
  RangeIndexPairList bottom_;  // last rows
  bool sorted_ = false;
};
