#include "foundation/collections/VQueue.h"

VQueue::~VQueue() { RemoveAll(); }

void VQueue::Enqueue(VStreamable* item) {
  Node* node = new Node(item);
  ++count_;
  if (tail_) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
}

VStreamable* VQueue::Dequeue() {
  Node* node = head_;
  if (!node) return nullptr;
  --count_;
  head_ = node->next;
  if (!head_) tail_ = nullptr;
  VStreamable* item = node->item;
  delete node;
  return item;
}

// Dequeues before deleting, so an item's destructor finds the queue whole.
void VQueue::RemoveAll() {
  while (head_) delete Dequeue();
  count_ = 0;
}
