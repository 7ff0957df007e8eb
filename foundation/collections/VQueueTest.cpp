/*
 * Checks the queue's order and ownership with items that count themselves: constructing one raises
 * a static total and destroying it lowers it, so zero at the end means each was deleted. The
 * fixture clears the total before each test and has a helper that empties a queue while recording
 * ids.
 */
#include "foundation/collections/VQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace vqueue_test {

namespace {

class Counted : public VStreamable {
 public:
  explicit Counted(int32_t id = 0) : id(id) { ++live; }
  ~Counted() override { --live; }
  const int32_t id;
  static inline int32_t live = 0;
};

class VQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = 0; }

  // Dequeues everything, deleting it, and answers the ids in order.
  static std::vector<int32_t> Drain(VQueue& queue) {
    std::vector<int32_t> ids;
    // Stops at the first null answered, so it suits only queues that hold no null items.
    while (VStreamable* item = queue.Dequeue()) {
      ids.push_back(static_cast<Counted*>(item)->id);
      delete item;
    }
    return ids;
  }
};

TEST_F(VQueueTest, DequeuesInTheOrderOfEnqueueing) {
  VQueue queue;
  EXPECT_EQ(queue.Dequeue(), nullptr);
  for (int32_t id : {1, 2, 3}) queue.Enqueue(new Counted(id));
  EXPECT_EQ(Drain(queue), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(queue.Dequeue(), nullptr);

  // Emptied, head and tail are both gone: a new item is head and tail.
  queue.Enqueue(new Counted(4));
  queue.Enqueue(new Counted(5));
  auto* four = queue.Dequeue();
  queue.Enqueue(new Counted(6));
  EXPECT_EQ(static_cast<Counted*>(four)->id, 4);
  delete four;
  EXPECT_EQ(Drain(queue), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(VQueueTest, RemoveAllAndTheDestructorDeleteTheItems) {
  {
    VQueue queue;
    queue.Enqueue(new Counted());
    // A null item takes a node like any other, so RemoveAll has to loop on the head node rather
    // than on what Dequeue answers.
    queue.Enqueue(nullptr);
    queue.Enqueue(new Counted());
    queue.RemoveAll();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(queue.Dequeue(), nullptr);

    queue.Enqueue(new Counted(7));
    queue.Enqueue(nullptr);
    queue.Enqueue(new Counted(8));
  }
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace

}  // namespace vqueue_test
