/*
 * Keeps key and holder pairs in ascending key order and owns one reference on each listed holder.
 * Find, Set and RemoveRange start from the same binary search, which is right only while that
 * order holds, so a new pair goes in exactly where the search points. A removed pair leaves the
 * list before its reference is released.
 */
#include "cells/BandAttributeMap.h"

#include "cells/SharedAttributes.h"

BandAttributeMap::~BandAttributeMap() { Clear(); }

// Halves the span low .. high: with keys 2, 4, 6 and key 5 it tries positions 2 and 3 and answers
// 3.
int32_t BandAttributeMap::LowerBound(int32_t key) {
  int32_t low = 1;
  int32_t high = pairs_.Count() + 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (pairs_.GetAt(middle).key < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

SharedAttributes* BandAttributeMap::Find(int32_t key) {
  const int32_t position = LowerBound(key);
  if (position > pairs_.Count()) return nullptr;
  const BandAttributePair pair = pairs_.GetAt(position);
  return pair.key == key ? pair.holder : nullptr;
}

void BandAttributeMap::Set(int32_t key, SharedAttributes* holder) {
  const int32_t position = LowerBound(key);
  const bool present = position <= pairs_.Count() && pairs_.GetAt(position).key == key;
  if (holder == nullptr) {
    if (!present) return;
    SharedAttributes* old = pairs_.GetAt(position).holder;
    pairs_.RemoveAt(position, false);
    SharedAttributes::Release(old);
    return;
  }
  if (!present) {
    // The reference is taken only once the pair is in, so a refused insert leaves the count alone.
    if (pairs_.InsertAt(BandAttributePair{key, holder}, position) == 0) return;
    SharedAttributes::Retain(holder);
    return;
  }
  SharedAttributes* old = pairs_.GetAt(position).holder;
  // Retained first: if old and new are the same holder, releasing first could drop its last
  // reference.
  SharedAttributes::Retain(holder);
  pairs_.SetAt(BandAttributePair{key, holder}, position);
  SharedAttributes::Release(old);
}

void BandAttributeMap::RemoveRange(int32_t first, int32_t count) {
  if (count <= 0) return;
  // In 64 bits, since first 6 with count 2147483647 ends at 2147483652, beyond int32_t.
  const int64_t last = int64_t{first} + count - 1;
  const int32_t from = LowerBound(first);
  int32_t to = from;
  while (to <= pairs_.Count() && pairs_.GetAt(to).key <= last) ++to;
  // Backwards, so that a removal does not shift the positions still to be visited.
  for (int32_t position = to - 1; position >= from; --position) {
    SharedAttributes* holder = pairs_.GetAt(position).holder;
    pairs_.RemoveAt(position, false);
    SharedAttributes::Release(holder);
  }
}

void BandAttributeMap::Clear() {
  for (int32_t position = pairs_.Count(); position >= 1; --position) {
    SharedAttributes* holder = pairs_.GetAt(position).holder;
    pairs_.RemoveAt(position, false);
    SharedAttributes::Release(holder);
  }
}
