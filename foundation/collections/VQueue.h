#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

/// A first-in first-out queue of objects it owns, in linked nodes.
class VQueue : public VStreamable {
 public:
  VQueue() = default;
  VQueue(const VQueue&) = delete;
  VQueue& operator=(const VQueue&) = delete;
  /// Deletes every item still queued.
  ~VQueue() override;

  void Enqueue(VStreamable* item);
  /// The oldest item, now the caller's; null when the queue is empty.
  VStreamable* Dequeue();
  /// Dequeues every item and deletes it.
  void RemoveAll();

 private:
  class Node : public VStreamable {
   public:
    explicit Node(VStreamable* held) : item(held) {}
    VStreamable* item;
    Node* next = nullptr;
  };

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t count_ = 0;
};
