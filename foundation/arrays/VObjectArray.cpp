/*
 * Keeps owned objects as raw pointers in the byte storage of the base array. The base moves and
 * copies those bytes without regard to ownership, so the overrides delete what it is about to drop
 * or overwrite, and clone what it has just copied. Slots are reached through a LockedStorage, by
 * positions starting at 1. PutObject and TakeObject are where ownership enters and leaves.
 */
#include "foundation/arrays/VObjectArray.h"

#include <algorithm>
#include <cstring>

VObjectArray::VObjectArray(int32_t count) {
  SetElementSize(static_cast<int32_t>(sizeof(VValue*)));
  SetCount(count, false);
}

// The base copies the pointers themselves, so both arrays share objects until CloneAll replaces
// them here.
VObjectArray::VObjectArray(const VObjectArray& other) : VValueArray(other) { CloneAll(); }

VObjectArray& VObjectArray::operator=(const VObjectArray& other) {
  // Without this, emptying the array below would delete the very objects to be cloned.
  if (this == &other) return *this;
  SetCount(0, false);
  VValueArray::operator=(other);
  CloneAll();
  return *this;
}

VObjectArray::~VObjectArray() { DisposeElements(1, count_); }

// --- Slots -------------------------------------------------------------------

VValue* VObjectArray::Slot(const LockedStorage& storage, int32_t position) {
  VValue* object = nullptr;
  std::memcpy(&object, storage.At(position), sizeof(object));
  return object;
}

void VObjectArray::SetSlot(const LockedStorage& storage, int32_t position, VValue* object) {
  std::memcpy(storage.At(position), &object, sizeof(object));
}

void VObjectArray::DeleteSlot(const LockedStorage& storage, int32_t position) {
  delete Slot(storage, position);
  SetSlot(storage, position, nullptr);
}

void VObjectArray::CloneAll() {
  if (count_ == 0) return;
  LockedStorage storage(*this);
  if (!storage) return;
  for (int32_t i = 1; i <= count_; ++i) {
    // The old pointer is overwritten and not deleted, because the source array still owns that
    // object.
    if (VValue* object = Slot(storage, i)) SetSlot(storage, i, object->Clone());
  }
}

// --- Storage -----------------------------------------------------------------

void VObjectArray::SetCount(int32_t count, bool exact) {
  const int32_t kept = std::max(count, 0);
  if (kept < count_) DisposeElements(kept + 1, count_ - kept);
  VValueArray::SetCount(count, exact);
}

void VObjectArray::DisposeElements(int32_t from, int32_t count) {
  // The sum is taken in 64 bits so it cannot overflow. From -1 with count 3, the last is 1, so
  // just element 1 goes.
  const int64_t first = std::max<int64_t>(from, 1);
  const int64_t last = std::min<int64_t>(int64_t{from} + count - 1, count_);
  if (last < first) return;
  LockedStorage storage(*this);
  if (!storage) return;
  for (auto i = static_cast<int32_t>(first); i <= last; ++i) DeleteSlot(storage, i);
}

void VObjectArray::MoveElements(int32_t from, int32_t to, int32_t count) {
  if (!CanMove(from, to, count)) return;
  {
    LockedStorage storage(*this);
    if (!storage) return;
    // Every slot from the lower start to the higher end is overwritten or
    // cleared unless it is moved itself.
    const int32_t last = std::max(from, to) + count - 1;
    // Moving 2 elements from 1 to 2 in an array of 3 scans 1 to 3, skips the moved 1 and 2, and
    // deletes 3.
    for (int32_t i = std::min(from, to); i <= std::min(last, count_); ++i) {
      if (i < from || i >= from + count) DeleteSlot(storage, i);
    }
    // An object moved past the count would be owned by nobody.
    const int32_t shift = to - from;
    for (int32_t i = from; i < from + count && i <= count_; ++i) {
      if (i + shift > count_) DeleteSlot(storage, i);
    }
  }
  VValueArray::MoveElements(from, to, count);
}

void VObjectArray::AfterRawCopy() { CloneAll(); }

// --- Ownership ---------------------------------------------------------------

VValue* VObjectArray::ObjectAt(int32_t index) {
  if (!ResolveIndex(index)) return nullptr;
  LockedStorage storage(*this);
  return storage ? Slot(storage, index) : nullptr;
}

void VObjectArray::PutObject(VValue* object, int32_t index) {
  if (!ResolveIndex(index)) {
    // Ownership passed with the call, so a refused object has to be deleted here.
    delete object;
    return;
  }
  VValue* former = nullptr;
  {
    LockedStorage storage(*this);
    if (!storage) {
      delete object;
      return;
    }
    former = Slot(storage, index);
    SetSlot(storage, index, object);
  }
  // Storing an object over itself must not delete it.
  if (former != object) delete former;
  ForgetOrder();
}

VValue* VObjectArray::TakeObject(int32_t index) {
  if (!ResolveIndex(index)) return nullptr;
  LockedStorage storage(*this);
  if (!storage) return nullptr;
  VValue* object = Slot(storage, index);
  SetSlot(storage, index, nullptr);
  ForgetOrder();
  return object;
}

int32_t VObjectArray::AppendObject(VValue* object, bool alsoLinked) {
  return AppendThrough(alsoLinked, [&] { PutObject(object, -1); });
}
