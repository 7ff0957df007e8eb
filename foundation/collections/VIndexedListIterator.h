/*
 * Walks a list by keeping only a position and asking the list for its count and item at each step.
 * Position -1 means not started, 0 means past an end, and 1..Count is an item. Next, Current and
 * Previous turn the unstarted state into First or Last, and running off either end leaves 0.
 * Without a list the reading methods answer the zero item and leave the position alone.
 */
#pragma once

#include <cstdint>

#include "foundation/collections/VList.h"

/// An iterator that walks any list by position through the list interface;
/// the by-value lists answer it from NewIterator.
template <typename T>
class VIndexedListIterator : public VListIterator<T> {
 public:
  explicit VIndexedListIterator(VList<T>* list) : VListIterator<T>(list) {}

  void Attach(VList<T>* list) override {
    // The old position means nothing in another list, so the walk starts afresh.
    this->list_ = list;
    this->position_ = -1;
  }
  T Next() override;
  T Current() override;
  T Previous() override;
  T First() override;
  T Last() override;
  int32_t SeekItem(const T& item) override;
  void SetPosition(int32_t position) override;
  int32_t GetPosition() override { return this->position_; }
};

// ---------------------------------------------------------------------------

template <typename T>
T VIndexedListIterator<T>::Next() {
  if (!this->list_) return ZeroItemOf<T>();
  if (this->position_ == -1) return First();
  // Also covers position 0, from which the walk starts again at item 1. In a list of three, Next
  // gives items 1, 2, 3, then the zero item, then item 1.
  if (this->position_ < this->list_->Count()) return this->list_->GetAt(++this->position_);
  this->position_ = 0;
  return ZeroItemOf<T>();
}

template <typename T>
T VIndexedListIterator<T>::Current() {
  if (!this->list_) return ZeroItemOf<T>();
  if (this->position_ == -1) return First();
  if (this->position_ == 0) return ZeroItemOf<T>();
  return this->list_->GetAt(this->position_);
}

template <typename T>
T VIndexedListIterator<T>::Previous() {
  if (!this->list_) return ZeroItemOf<T>();
  if (this->position_ == -1) return Last();
  // Position 1 has nothing before it and 0 is already past an end, so both finish at 0.
  if (this->position_ > 1) return this->list_->GetAt(--this->position_);
  this->position_ = 0;
  return ZeroItemOf<T>();
}

template <typename T>
T VIndexedListIterator<T>::First() {
  if (!this->list_) return ZeroItemOf<T>();
  if (this->list_->Count() == 0) {
    this->position_ = 0;
    return ZeroItemOf<T>();
  }
  this->position_ = 1;
  return this->list_->GetAt(1);
}

template <typename T>
T VIndexedListIterator<T>::Last() {
  if (!this->list_) return ZeroItemOf<T>();
  // For an empty list this is 0, and GetAt(0) answers the zero item.
  this->position_ = this->list_->Count();
  return this->list_->GetAt(this->position_);
}

template <typename T>
int32_t VIndexedListIterator<T>::SeekItem(const T& item) {
  this->position_ = this->list_ ? this->list_->IndexOf(item) : 0;
  return this->position_;
}

template <typename T>
void VIndexedListIterator<T>::SetPosition(int32_t position) {
  const int32_t count = this->list_ ? this->list_->Count() : 0;
  // With three items, -1 and 0 to 3 are kept and 4 becomes 0. Without a list only -1 and 0 remain
  // possible.
  const bool taken = position == -1 || (position >= 0 && position <= count);
  this->position_ = taken ? position : 0;
}
