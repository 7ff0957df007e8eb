#pragma once

#include <cstdint>
#include <functional>

#include "foundation/collections/VIndexedListIterator.h"
#include "foundation/collections/VList.h"

class PointerListIterator;

/// A list of untyped item pointers in a doubly linked chain of nodes, at
/// 1-based positions, with an optional mode in which an item already present
/// is not added again. Removing an item frees its node; only a removal
/// without keeping the item releases it (DisposeItem deletes it through the
/// root class's virtual destructor). The destructor frees the nodes, never
/// the items.
class PointerList : public VList<void*> {
 public:
  PointerList() = default;
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;
  ~PointerList() override;

  int32_t Count() override { return count_; }
  VCollectionCursor* NewCursorObject() override;

  bool IsEmpty() override { return count_ == 0; }
  int32_t Append(void* const& item) override { return InsertAt(item, count_ + 1); }
  int32_t Prepend(void* const& item) override { return InsertAt(item, 1); }
  int32_t Add(void* const& item) override { return InsertAt(item, count_ + 1); }
  int32_t InsertAt(void* const& item, int32_t position) override;
  void* First() override { return head_ ? head_->item : nullptr; }
  void* Last() override { return tail_ ? tail_->item : nullptr; }
  void* GetAt(int32_t index) override;
  void SetAt(void* const& item, int32_t index) override;
  void RemoveAt(int32_t index, bool keepItem) override;
  void RemoveAll(bool keepItems) override;
  VListIterator<void*>* NewIterator(int32_t position) override;
  int32_t InsertAfter(void* const& item, void* const& existing) override {
    return InsertAt(item, IndexOf(existing) + 1);
  }
  int32_t InsertBefore(void* const& item, void* const& existing) override {
    return InsertAt(item, IndexOf(existing));
  }
  int32_t IndexOf(void* const& item) override;
  void* Lookup(void* const& item) override { return IndexOf(item) > 0 ? item : nullptr; }
  void* Next(void* const& item) override { return GetAt(IndexOf(item) + 1); }
  void* Previous(void* const& item) override { return GetAt(IndexOf(item) - 1); }
  void Remove(void* const& item, bool keepItem) override { RemoveAt(IndexOf(item), keepItem); }
  bool GetNoDuplicates() override { return noDuplicates_; }
  void SetNoDuplicates(bool noDuplicates) override { noDuplicates_ = noDuplicates; }
  bool Equal(void* const& a, void* const& b) override { return a == b; }
  void DisposeItem(void*& item) override;

 private:
  struct Node {
    Node* previous;
    Node* next;
    void* item;
  };

  /// The node at a position in 1..Count, or null.
  Node* NodeAt(int32_t index);
  void Unlink(Node* node);
  void Forget() { cacheIndex_ = 0; }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t count_ = 0;
  bool noDuplicates_ = false;
  // The node last found by position, so that walks by position are not
  // quadratic; forgotten whenever the chain changes.
  int32_t cacheIndex_ = 0;
  Node* cacheNode_ = nullptr;
};

/// The iterator of a PointerList: before the first node when made; it walks
/// by position, so the list may change between its steps.
class PointerListIterator : public VIndexedListIterator<void*> {
 public:
  explicit PointerListIterator(PointerList* list) : VIndexedListIterator<void*>(list) {}

  /// Moves to the first item the test accepts and answers its position; 0
  /// when it accepts none.
  int32_t SeekFirstAccepted(const std::function<bool(void* item)>& accepts);
};
