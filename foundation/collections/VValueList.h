#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "foundation/collections/VIndexedListIterator.h"
#include "foundation/collections/VList.h"
#include "foundation/collections/VListCursor.h"
#include "foundation/memory/VMemoryManager.h"

/// A list that keeps its items by value, packed in one relocatable handle of
/// the global memory manager, item 1 first. Items are plain bytes: copied
/// with a byte move, compared bytewise, never constructed or destroyed. A
/// full list grows to room for Count + 11 items; removals keep the room.
///
/// Walks end at the zero item, so a list that holds an all-zero item (a
/// VLongList holding 0) ends an iterator walk early there.
template <typename T>
class VValueList : public VList<T> {
  static_assert(std::is_trivially_copyable_v<T>, "items are moved as bytes");

 public:
  VValueList();
  /// The copy has a duplicate of the handle, the same counts and the same
  /// no-duplicates flag. When the handle cannot be duplicated it starts empty.
  VValueList(const VValueList& other);
  /// Leaves this list as it was when the handle cannot be duplicated.
  VValueList& operator=(const VValueList& other);
  /// Frees the handle; DisposeItem is not called.
  ~VValueList() override;

  int32_t Count() override { return count_; }
  VCollectionCursor* NewCursorObject() override { return new VListCursor(this); }

  bool IsEmpty() override { return count_ == 0; }
  int32_t Append(const T& item) override { return this->InsertAt(item, count_ + 1); }
  int32_t Prepend(const T& item) override { return this->InsertAt(item, 1); }
  int32_t Add(const T& item) override { return this->InsertAt(item, count_ + 1); }
  int32_t InsertAt(const T& item, int32_t position) override;
  T First() override { return this->GetAt(1); }
  T Last() override { return this->GetAt(count_); }
  T GetAt(int32_t index) override;
  void SetAt(const T& item, int32_t index) override;
  void RemoveAt(int32_t index, bool keepItem) override;
  void RemoveAll(bool keepItems) override;
  VListIterator<T>* NewIterator(int32_t position) override;
  int32_t InsertAfter(const T& item, const T& existing) override {
    return this->InsertAt(item, this->IndexOf(existing) + 1);
  }
  int32_t InsertBefore(const T& item, const T& existing) override {
    return this->InsertAt(item, this->IndexOf(existing));
  }
  int32_t IndexOf(const T& item) override;
  T Lookup(const T& item) override {
    return this->IndexOf(item) > 0 ? item : ZeroItemOf<T>();
  }
  T Next(const T& item) override { return this->GetAt(this->IndexOf(item) + 1); }
  T Previous(const T& item) override { return this->GetAt(this->IndexOf(item) - 1); }
  void Remove(const T& item, bool keepItem) override {
    const int32_t index = this->IndexOf(item);
    if (index > 0) this->RemoveAt(index, keepItem);
  }
  bool GetNoDuplicates() override { return noDuplicates_; }
  void SetNoDuplicates(bool noDuplicates) override { noDuplicates_ = noDuplicates; }
  bool Equal(const T& a, const T& b) override { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  void DisposeItem(T&) override {}

 protected:
  static constexpr int32_t kWidth = static_cast<int32_t>(sizeof(T));
  /// Room made beyond the new item when a full list grows.
  static constexpr int32_t kGrowth = 10;

  /// Grows a full list, then moves the items from position on up by one and
  /// copies the item in; answers the position, or 0 when the list could not
  /// grow. The position must lie in 1..Count + 1.
  int32_t InsertItemAt(const T& item, int32_t position);

  VMemoryHandle handle_ = 0;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  bool noDuplicates_ = false;

 private:
  bool MakeRoomForOne();
  static T ReadItem(const uint8_t* items, int32_t index) {
    T item;
    std::memcpy(static_cast<void*>(&item), items + int64_t{index - 1} * kWidth, sizeof(T));
    return item;
  }
  static void WriteItem(uint8_t* items, int32_t index, const T& item) {
    std::memcpy(items + int64_t{index - 1} * kWidth, static_cast<const void*>(&item), sizeof(T));
  }
  uint8_t* Lock() { return static_cast<uint8_t*>(gMemoryManager->LockHandle(handle_)); }
  void Unlock() { gMemoryManager->UnlockHandle(handle_); }
};

// ---------------------------------------------------------------------------

template <typename T>
VValueList<T>::VValueList() : handle_(gMemoryManager->NewHandle(0, 0)) {}

template <typename T>
VValueList<T>::VValueList(const VValueList& other)
    : VList<T>(other), handle_(gMemoryManager->DuplicateHandle(other.handle_)),
      noDuplicates_(other.noDuplicates_) {
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandle(0, 0);
    return;
  }
  count_ = other.count_;
  capacity_ = other.capacity_;
}

template <typename T>
VValueList<T>& VValueList<T>::operator=(const VValueList& other) {
  if (this == &other) return *this;
  const VMemoryHandle copy = gMemoryManager->DuplicateHandle(other.handle_);
  if (copy == 0) return *this;
  VList<T>::operator=(other);
  if (handle_ != 0) gMemoryManager->DisposeHandle(handle_);
  handle_ = copy;
  count_ = other.count_;
  capacity_ = other.capacity_;
  noDuplicates_ = other.noDuplicates_;
  return *this;
}

template <typename T>
VValueList<T>::~VValueList() {
  if (handle_ == 0) return;
  gMemoryManager->SetHandleSize(handle_, 0);
  count_ = 0;
  capacity_ = 0;
  gMemoryManager->DisposeHandle(handle_);
}

// Room for the new item and ten more. A list whose handle could not be made
// gets one now.
template <typename T>
bool VValueList<T>::MakeRoomForOne() {
  if (capacity_ >= count_ + 1) return true;
  const int64_t capacity = int64_t{count_} + 1 + kGrowth;
  const int64_t bytes = capacity * kWidth;
  if (bytes > INT32_MAX) return false;
  if (handle_ == 0) {
    handle_ = gMemoryManager->NewHandleClear(static_cast<uint32_t>(bytes), 0);
    if (handle_ == 0) return false;
  } else if (!gMemoryManager->SetHandleSizeClear(handle_, static_cast<uint32_t>(bytes))) {
    return false;
  }
  capacity_ = static_cast<int32_t>(capacity);
  return true;
}

template <typename T>
int32_t VValueList<T>::InsertItemAt(const T& item, int32_t position) {
  if (!MakeRoomForOne()) return 0;
  uint8_t* items = Lock();
  if (!items) return 0;
  const int32_t moved = count_ - position + 1;
  BlockMove(items + int64_t{position - 1} * kWidth, items + int64_t{position} * kWidth,
            moved * kWidth);
  WriteItem(items, position, item);
  Unlock();
  ++count_;
  return position;
}

template <typename T>
int32_t VValueList<T>::InsertAt(const T& item, int32_t position) {
  if (noDuplicates_) {
    const int32_t present = this->IndexOf(item);
    if (present > 0) return present;
  }
  if (position < 1) position = 1;
  if (position > count_ + 1) position = count_ + 1;
  return InsertItemAt(item, position);
}

template <typename T>
T VValueList<T>::GetAt(int32_t index) {
  if (index < 1 || index > count_) return ZeroItemOf<T>();
  const uint8_t* items = Lock();
  if (!items) return ZeroItemOf<T>();
  const T item = ReadItem(items, index);
  Unlock();
  return item;
}

template <typename T>
void VValueList<T>::SetAt(const T& item, int32_t index) {
  if (index < 1 || index > count_) return;
  uint8_t* items = Lock();
  if (!items) return;
  WriteItem(items, index, item);
  Unlock();
}

// The item leaves the list before it is disposed of, so that whatever its
// release does finds the list whole.
template <typename T>
void VValueList<T>::RemoveAt(int32_t index, bool keepItem) {
  if (index < 1 || index > count_) return;
  uint8_t* items = Lock();
  if (!items) return;
  T item = ReadItem(items, index);
  BlockMove(items + int64_t{index} * kWidth, items + int64_t{index - 1} * kWidth,
            (count_ - index) * kWidth);
  --count_;
  Unlock();
  if (!keepItem) this->DisposeItem(item);
}

template <typename T>
void VValueList<T>::RemoveAll(bool keepItems) {
  if (!keepItems && count_ > 0) {
    if (const uint8_t* items = Lock()) {
      for (int32_t i = count_; i >= 1; --i) {
        T item = ReadItem(items, i);
        this->DisposeItem(item);
      }
      Unlock();
    }
  }
  if (handle_ != 0) gMemoryManager->SetHandleSize(handle_, 0);
  count_ = 0;
  capacity_ = 0;
}

template <typename T>
VListIterator<T>* VValueList<T>::NewIterator(int32_t position) {
  auto* iterator = new VIndexedListIterator<T>(this);
  iterator->SetPosition(position);
  return iterator;
}

template <typename T>
int32_t VValueList<T>::IndexOf(const T& item) {
  if (count_ == 0) return 0;
  const uint8_t* items = Lock();
  if (!items) return 0;
  int32_t found = 0;
  for (int32_t i = 1; i <= count_ && found == 0; ++i) {
    if (this->Equal(ReadItem(items, i), item)) found = i;
  }
  Unlock();
  return found;
}
