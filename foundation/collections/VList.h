#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/collections/VCollection.h"

template <typename T>
class VListIterator;

/// The list interface: items of type T at 1-based positions, passed by
/// reference and answered by value. Reading outside 1..Count answers the
/// list type's zero item; removing outside does nothing. Every operation is
/// abstract; Equal and DisposeItem are where a list type puts its own rules.
template <typename T>
class VList : public VCollection {
 public:
  using Item = T;

  int32_t Count() override = 0;
  VCollectionCursor* NewCursorObject() override = 0;

  virtual bool IsEmpty() = 0;
  /// The insertions answer the position at which the item now stands, the
  /// position of the equal item already there when duplicates are refused,
  /// and 0 when the list could not grow.
  virtual int32_t Append(const T& item) = 0;
  virtual int32_t Prepend(const T& item) = 0;
  virtual int32_t Add(const T& item) = 0;
  /// Positions below 1 insert at the front, above Count + 1 at the end.
  virtual int32_t InsertAt(const T& item, int32_t position) = 0;
  virtual T First() = 0;
  virtual T Last() = 0;
  virtual T GetAt(int32_t index) = 0;
  /// Overwrites the item at index; nothing outside 1..Count.
  virtual void SetAt(const T& item, int32_t index) = 0;
  /// Unless keepItem, DisposeItem is called on the item first.
  virtual void RemoveAt(int32_t index, bool keepItem) = 0;
  /// Unless keepItems, disposes of the items from the last to the first.
  virtual void RemoveAll(bool keepItems) = 0;
  /// A new iterator placed at position (-1: before the first item); owned
  /// by the caller.
  virtual VListIterator<T>* NewIterator(int32_t position) = 0;
  /// After the first occurrence of existing; at the front when it is absent.
  virtual int32_t InsertAfter(const T& item, const T& existing) = 0;
  /// Before the first occurrence of existing; at the front when it is absent.
  virtual int32_t InsertBefore(const T& item, const T& existing) = 0;
  /// The position of the first item Equal to item; 0 when none.
  virtual int32_t IndexOf(const T& item) = 0;
  /// The item itself when it is in the list, else the zero item.
  virtual T Lookup(const T& item) = 0;
  /// The item after item's first occurrence; the first item when it is
  /// absent.
  virtual T Next(const T& item) = 0;
  /// The item before item's first occurrence; the zero item when it is
  /// absent or first.
  virtual T Previous(const T& item) = 0;
  virtual void Remove(const T& item, bool keepItem) = 0;
  virtual bool GetNoDuplicates() = 0;
  /// Items already present stay as they are.
  virtual void SetNoDuplicates(bool noDuplicates) = 0;
  virtual bool Equal(const T& a, const T& b) = 0;
  /// Releases what an item refers to before it leaves the list.
  virtual void DisposeItem(T& item) = 0;

 protected:
  explicit VList(int16_t tag = kNoCollectionTag) : VCollection(tag) {}
};

/// A position in a list: -1 before the start, 0 past an end, 1..Count on an
/// item. It reads the live list at every step, so the list may change
/// between steps; the walk then follows positions, not items.
template <typename T>
class VListIterator : public VStreamable {
 public:
  /// Attaches to the list, before its first item.
  virtual void Attach(VList<T>* list) = 0;
  /// From -1 as First; from a position below Count to the next item; else
  /// position 0 and the zero item. So Next after the end starts again.
  virtual T Next() = 0;
  /// From -1 as First; at 0 the zero item; else the item at the position.
  virtual T Current() = 0;
  /// From -1 as Last; from above 1 to the item before; else position 0 and
  /// the zero item.
  virtual T Previous() = 0;
  virtual T First() = 0;
  virtual T Last() = 0;
  /// Moves to the item's position (0 when absent) and answers it.
  virtual int32_t SeekItem(const T& item) = 0;
  /// -1 and 0..Count are taken; anything else gives 0.
  virtual void SetPosition(int32_t position) = 0;
  virtual int32_t GetPosition() = 0;

 protected:
  explicit VListIterator(VList<T>* list) : list_(list) {}

  VList<T>* list_;
  int32_t position_ = -1;
};

/// The item a list answers outside 1..Count: all bytes zero.
template <typename T>
T ZeroItemOf() {
  T zero;
  std::memset(static_cast<void*>(&zero), 0, sizeof(T));
  return zero;
}
