#pragma once

#include <cstdint>

#include "foundation/collections/VValueList.h"

/// The sorted form of a by-value list. Every insertion (Append, Prepend,
/// Add, InsertAt, SetAt, InsertAfter, InsertBefore) ignores the position or
/// neighbour it is given and puts the item at its place in ascending order,
/// found by binary search: before an equal item when the search meets one.
/// IndexOf bisects too, so Lookup, Next, Previous and Remove find an item
/// that compares equal, not necessarily the same one.
template <typename T>
class VSortedValueList : public VValueList<T> {
 public:
  using VValueList<T>::Compare;

  /// -1 when the element sorts before the item, 0 when they are equal,
  /// anything else when it sorts after.
  virtual int32_t Compare(const T& element, const T& item) = 0;
  /// The same on the key fields only.
  virtual int32_t CompareKey(const T& element, const T& key) = 0;

  /// Answers the position the item now stands at; with duplicates refused,
  /// that of the equal item already there; 0 when the list could not grow.
  int32_t InsertAt(const T& item, int32_t position) override;
  /// Inserts the item in order, as InsertAt.
  void SetAt(const T& item, int32_t index) override { InsertAt(item, index); }
  /// The position of an item comparing equal, 0 when none.
  int32_t IndexOf(const T& item) override;

 private:
  /// Bisects for the item: the position of an equal item when one is met
  /// (found is then true), else the position of the first item after it.
  int32_t Bisect(const T& item, bool* found);
};

template <typename T>
int32_t VSortedValueList<T>::Bisect(const T& item, bool* found) {
  int32_t low = 1;
  int32_t high = this->count_;
  *found = false;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = Compare(this->GetAt(middle), item);
    if (order == 0) {
      *found = true;
      return middle;
    }
    if (order == -1) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

template <typename T>
int32_t VSortedValueList<T>::InsertAt(const T& item, int32_t) {
  bool found = false;
  const int32_t position = Bisect(item, &found);
  if (found && this->noDuplicates_) return position;
  return this->InsertItemAt(item, position);
}

template <typename T>
int32_t VSortedValueList<T>::IndexOf(const T& item) {
  bool found = false;
  const int32_t position = Bisect(item, &found);
  return found ? position : 0;
}
