/*
 * Keeps item pointers in a doubly linked chain whose nodes come from gBlockHeap. Access by
 * position goes through NodeAt, which remembers the last node found so that neighbouring reads
 * take a single step. Insertion and removal must call Forget, because the remembered index would
 * otherwise name the wrong node or a freed one. The iterator's search reads through GetAt and so
 * gains from the same memory.
 */
#include "foundation/collections/PointerList.h"

#include <cstdlib>
#include <new>

#include "foundation/collections/VListCursor.h"
#include "foundation/memory/VBlockHeap.h"

PointerList::~PointerList() {
  for (Node* node = head_; node;) {
    Node* next = node->next;
    gBlockHeap->Free(node);
    node = next;
  }
}

VCollectionCursor* PointerList::NewCursorObject() { return new VListCursor(this); }

// Answers 0, the list unchanged, when no node can be had.
int32_t PointerList::InsertAt(void* const& item, int32_t position) {
  if (noDuplicates_) {
    const int32_t present = IndexOf(item);
    if (present > 0) return present;
  }
  if (position < 1) position = 1;
  if (position > count_ + 1) position = count_ + 1;
  void* block = gBlockHeap ? gBlockHeap->Allocate(static_cast<int32_t>(sizeof(Node)), 0) : nullptr;
  if (!block) return 0;
  // Null means position is count_ + 1, so the node goes after tail_; in an empty list head_ and
  // tail_ both take the new node.
  Node* following = NodeAt(position);
  Node* preceding = following ? following->previous : tail_;
  Node* node = ::new (block) Node{preceding, following, item};
  (preceding ? preceding->next : head_) = node;
  (following ? following->previous : tail_) = node;
  ++count_;
  // When inserting before an existing node, NodeAt has just cached that node under the position
  // the new one now holds.
  Forget();
  return position;
}

void* PointerList::GetAt(int32_t index) {
  Node* node = NodeAt(index);
  return node ? node->item : nullptr;
}

void PointerList::SetAt(void* const& item, int32_t index) {
  if (Node* node = NodeAt(index)) node->item = item;
}

// The item is released after it has left the list, so whatever its
// destructor does finds the list whole.
void PointerList::RemoveAt(int32_t index, bool keepItem) {
  Node* node = NodeAt(index);
  if (!node) return;
  void* item = node->item;
  Unlink(node);
  if (!keepItem) DisposeItem(item);
}

void PointerList::RemoveAll(bool keepItems) {
  Node* node = tail_;
  // The list is emptied before any item is deleted, so an item's destructor never sees a
  // half-freed chain.
  head_ = tail_ = nullptr;
  count_ = 0;
  Forget();
  while (node) {
    Node* previous = node->previous;
    void* item = node->item;
    gBlockHeap->Free(node);
    if (!keepItems) DisposeItem(item);
    node = previous;
  }
}

VListIterator<void*>* PointerList::NewIterator(int32_t position) {
  auto* iterator = new PointerListIterator(this);
  iterator->SetPosition(position);
  return iterator;
}

int32_t PointerList::IndexOf(void* const& item) {
  int32_t index = 1;
  for (Node* node = head_; node; node = node->next, ++index) {
    if (Equal(node->item, item)) return index;
  }
  return 0;
}

void PointerList::DisposeItem(void*& item) {
  // The cast from void* adjusts nothing, so the stored address must be that of the item's
  // VStreamable part.
  delete static_cast<VStreamable*>(item);
  item = nullptr;
}

PointerList::Node* PointerList::NodeAt(int32_t index) {
  if (index < 1 || index > count_) return nullptr;
  // Start from whichever known node is nearest: the head, the tail or the
  // one found last.
  Node* node = head_;
  int32_t at = 1;
  // With count_ 10 and index 6 the tail is 4 steps away and the head 5, so the walk starts at 10;
  // a node cached at 5 would beat both.
  if (count_ - index < index - 1) {
    node = tail_;
    at = count_;
  }
  if (cacheIndex_ != 0 && std::abs(cacheIndex_ - index) < std::abs(at - index)) {
    node = cacheNode_;
    at = cacheIndex_;
  }
  for (; at < index; ++at) node = node->next;
  for (; at > index; --at) node = node->previous;
  cacheIndex_ = index;
  cacheNode_ = node;
  return node;
}

void PointerList::Unlink(Node* node) {
  (node->previous ? node->previous->next : head_) = node->next;
  (node->next ? node->next->previous : tail_) = node->previous;
  --count_;
  Forget();
  gBlockHeap->Free(node);
}

int32_t PointerListIterator::SeekFirstAccepted(const std::function<bool(void* item)>& accepts) {
  position_ = 0;
  if (!list_ || !accepts) return 0;
  const int32_t count = list_->Count();
  for (int32_t index = 1; index <= count; ++index) {
    if (accepts(list_->GetAt(index))) {
      position_ = index;
      break;
    }
  }
  return position_;
}
