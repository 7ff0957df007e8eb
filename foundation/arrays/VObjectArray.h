#pragma once

#include <cstdint>

#include "foundation/arrays/VValueArray.h"

/// The base of the arrays whose elements are values they own: one pointer
/// per element, null for an empty element. Every object an element points at
/// belongs to the array, and the slots past the count are always null, so
/// that whatever regrowing brings back is empty. A copy owns clones of the
/// source's objects.
class VObjectArray : public VValueArray {
 public:
  /// Deletes the objects of the dropped elements first.
  void SetCount(int32_t count, bool exact) override;
  /// Deletes the objects the move overwrites or clears, and those it would
  /// carry past the count.
  void MoveElements(int32_t from, int32_t to, int32_t count) override;
  /// Replaces every object by a clone of it.
  void AfterRawCopy() override;
  /// Deletes the objects of the elements in range and empties them.
  void DisposeElements(int32_t from, int32_t count) override;

 protected:
  explicit VObjectArray(int32_t count);
  /// Clones of the other's objects.
  VObjectArray(const VObjectArray& other);
  /// Empties this array, then copies and clones.
  VObjectArray& operator=(const VObjectArray& other);
  /// Deletes every element's object.
  ~VObjectArray() override;

  /// The element's object itself, or null for an empty element or an
  /// invalid index (-1 current).
  VValue* ObjectAt(int32_t index);
  /// The array takes the object: stored in place of the element's former
  /// object, which is deleted; deleted at once for an invalid index. No
  /// re-sort.
  void PutObject(VValue* object, int32_t index);
  /// The element's object, which the caller now owns; the element becomes
  /// empty. Null for an invalid index.
  VValue* TakeObject(int32_t index);
  /// The append family's step for an object.
  int32_t AppendObject(VValue* object, bool alsoLinked);

  static VValue* Slot(const LockedStorage& storage, int32_t position);
  static void SetSlot(const LockedStorage& storage, int32_t position, VValue* object);

 private:
  /// Deletes the object at a position in 1..count and empties the slot.
  static void DeleteSlot(const LockedStorage& storage, int32_t position);
  void CloneAll();
};
