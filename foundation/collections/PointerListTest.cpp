/*
 * Checks PointerList through its public methods and its iterator. The cases about order and
 * position store the addresses of plain ints, which serve only as distinct pointers, so their
 * removals keep the item; Counted objects appear where deletion itself is counted. Forward and
 * Backward read the chain from both ends, so a wrong link shows up as a missing or misplaced item.
 * The last test compares a long run of random changes with a std::vector given the same changes.
 */
#include "foundation/collections/PointerList.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace pointer_list_test {

namespace {

class Counted : public VStreamable {
 public:
  Counted() { ++live; }
  ~Counted() override { --live; }
  // Objects constructed minus objects destroyed, so a drop shows that the list deleted an item
  // through VStreamable's virtual destructor.
  static inline int32_t live = 0;
};

using Items = std::vector<void*>;
using Iterator = std::unique_ptr<VListIterator<void*>>;

class PointerListTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = 0; }

  static Items Forward(PointerList& list) {
    Items items;
    // Position -1 serves both directions: from it Next goes to the first item and Previous to the
    // last. The loop ends at the first null, so the lists walked here must not hold one.
    Iterator iterator(list.NewIterator(-1));
    while (void* item = iterator->Next()) items.push_back(item);
    return items;
  }
  static Items Backward(PointerList& list) {
    Items items;
    Iterator iterator(list.NewIterator(-1));
    while (void* item = iterator->Previous()) items.push_back(item);
    return items;
  }

  int a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(PointerListTest, RemovingTheMiddleItemRelinksTheChain) {
  PointerList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Append(&a_), 1);
  EXPECT_EQ(list.Append(&b_), 2);
  EXPECT_EQ(list.Append(&c_), 3);
  list.Remove(&b_, true);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(Forward(list), (Items{&a_, &c_}));
  EXPECT_EQ(Backward(list), (Items{&c_, &a_}));
  EXPECT_EQ(list.First(), &a_);
  EXPECT_EQ(list.Last(), &c_);

  // IndexOf answers 0 for an absent item and RemoveAt finds no node there, so the chain is
  // untouched.
  list.Remove(&d_, true);  // absent
  EXPECT_EQ(Forward(list), (Items{&a_, &c_}));
  list.Remove(&a_, true);
  list.Remove(&c_, true);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(Forward(list), Items{});
}

TEST_F(PointerListTest, PositionsAreOneBased) {
  PointerList list;
  list.Append(&a_);
  list.Append(&b_);
  list.Append(&c_);
  struct Case {
    const char* name;
    void* answer;
    void* expected;
  };
  // Next and Previous read the position after or before IndexOf(item). An absent item has index 0,
  // so its Next is position 1, here &a_, while its Previous asks for position -1 and gets null.
  const Case kCases[] = {
      {"GetAt(0)", list.GetAt(0), nullptr},
      {"GetAt(1)", list.GetAt(1), &a_},
      {"GetAt(3)", list.GetAt(3), &c_},
      {"GetAt(4)", list.GetAt(4), nullptr},
      {"Next of the first", list.Next(&a_), &b_},
      {"Next of the last", list.Next(&c_), nullptr},
      {"Next of an absent item", list.Next(&d_), &a_},
      {"Previous of the first", list.Previous(&a_), nullptr},
      {"Previous of an absent item", list.Previous(&d_), nullptr},
      {"Previous of the last", list.Previous(&c_), &b_},
      {"Lookup", list.Lookup(&b_), &b_},
      {"Lookup of an absent item", list.Lookup(&d_), nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.answer, c.expected);
  }
  EXPECT_EQ(list.IndexOf(&c_), 3);
  EXPECT_EQ(list.IndexOf(&d_), 0);
}

TEST_F(PointerListTest, InsertionsClampAndAnswerThePosition) {
  struct Case {
    const char* name;
    int32_t (*insert)(PointerList&, void* item);
    int32_t answer;  // also the item's place among a, b, c
  };
  // Null is never in these lists: it stands for an absent neighbour.
  const Case kCases[] = {
      {"InsertAt(0)", [](PointerList& l, void* i) { return l.InsertAt(i, 0); }, 1},
      {"InsertAt(-5)", [](PointerList& l, void* i) { return l.InsertAt(i, -5); }, 1},
      {"InsertAt(2)", [](PointerList& l, void* i) { return l.InsertAt(i, 2); }, 2},
      {"InsertAt(count + 7)", [](PointerList& l, void* i) { return l.InsertAt(i, 10); }, 4},
      {"Prepend", [](PointerList& l, void* i) { return l.Prepend(i); }, 1},
      {"Add", [](PointerList& l, void* i) { return l.Add(i); }, 4},
      {"InsertBefore an absent item",
       [](PointerList& l, void* i) { return l.InsertBefore(i, nullptr); }, 1},
      {"InsertAfter an absent item",
       [](PointerList& l, void* i) { return l.InsertAfter(i, nullptr); }, 1},
  };
  // Each list holds a, b, c before the insertion. Position 10 is cut to count + 1, which is 4;
  // InsertBefore an absent item passes 0 and is raised to 1, while InsertAfter passes 0 + 1 and
  // needs no clamping.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PointerList list;
    list.Append(&a_);
    list.Append(&b_);
    list.Append(&c_);
    EXPECT_EQ(c.insert(list, &d_), c.answer);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetAt(c.answer), &d_);
    EXPECT_EQ(Backward(list).size(), 4u);  // the chain holds both ways
  }

  PointerList list;
  list.Append(&a_);
  list.Append(&b_);
  // The list goes from a, b to a, d, b, so b stands at 3 when InsertBefore looks it up, and c
  // takes that position.
  EXPECT_EQ(list.InsertAfter(&d_, &a_), 2);
  EXPECT_EQ(list.InsertBefore(&c_, &b_), 3);
  EXPECT_EQ(Forward(list), (Items{&a_, &d_, &c_, &b_}));
  list.SetAt(&a_, 4);
  list.SetAt(&b_, 5);  // outside: nothing
  EXPECT_EQ(Forward(list), (Items{&a_, &d_, &c_, &a_}));
}

TEST_F(PointerListTest, NoDuplicatesModeAddsAPresentItemOnce) {
  PointerList list;
  list.Append(&a_);
  list.Append(&a_);
  list.SetNoDuplicates(true);
  EXPECT_TRUE(list.GetNoDuplicates());
  EXPECT_EQ(list.Count(), 2);  // present duplicates stay
  list.Append(&b_);
  // The item is found at 3, so this call and the next answer 3 and add no node, whatever position
  // they ask for.
  EXPECT_EQ(list.Append(&b_), 3);
  EXPECT_EQ(list.Prepend(&b_), 3);
  EXPECT_EQ(list.Count(), 3);
  list.SetNoDuplicates(false);
  EXPECT_EQ(list.Prepend(&b_), 1);
  EXPECT_EQ(list.Count(), 4);
}

// Removal frees the node; only a removal that does not keep the item
// deletes it, and the destructor never does.
TEST_F(PointerListTest, OnlyDisposingRemovalsDeleteTheItems) {
  std::vector<Counted*> items;
  {
    PointerList list;
    for (int32_t i = 0; i < 3; ++i) {
      items.push_back(new Counted());
      list.Append(items.back());
    }
  }
  // The list is gone by now, yet its three items still live; the test has to delete them itself.
  EXPECT_EQ(Counted::live, 3);
  for (Counted* item : items) delete item;
  items.clear();

  PointerList list;
  for (int32_t i = 0; i < 5; ++i) {
    items.push_back(new Counted());
    list.Append(items.back());
  }
  list.RemoveAt(1, true);
  list.Remove(items[1], true);
  EXPECT_EQ(Counted::live, 5);
  list.RemoveAt(1, false);  // items[2]
  list.Remove(items[3], false);
  EXPECT_EQ(Counted::live, 3);
  list.RemoveAll(true);
  EXPECT_EQ(Counted::live, 3);
  list.Append(items[4]);
  // Disposes of items[4], put back just before, which leaves items[0] and items[1] for the deletes
  // below.
  list.RemoveAll(false);
  EXPECT_EQ(Counted::live, 2);
  EXPECT_TRUE(list.IsEmpty());
  delete items[0];
  delete items[1];
}

TEST_F(PointerListTest, TheIteratorWalksBothWaysAndSeeks) {
  PointerList list;
  list.Append(&a_);
  list.Append(&b_);
  list.Append(&c_);
  EXPECT_EQ(Forward(list), (Items{&a_, &b_, &c_}));
  EXPECT_EQ(Backward(list), (Items{&c_, &b_, &a_}));

  Iterator iterator(list.NewIterator(-1));
  EXPECT_EQ(iterator->GetPosition(), -1);
  EXPECT_EQ(iterator->Last(), &c_);
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(iterator->Next(), &a_);  // after the end it starts again
  iterator->SetPosition(2);
  EXPECT_EQ(iterator->Current(), &b_);
  EXPECT_EQ(iterator->Previous(), &a_);
  EXPECT_EQ(iterator->SeekItem(&c_), 3);
  EXPECT_EQ(iterator->First(), &a_);

  // NewIterator answers the base type but makes a PointerListIterator, so the cast holds; it is
  // needed to reach SeekFirstAccepted.
  auto* pointers = static_cast<PointerListIterator*>(iterator.get());
  EXPECT_EQ(pointers->SeekFirstAccepted([this](void* item) { return item != &a_; }), 2);
  EXPECT_EQ(iterator->Current(), &b_);
  EXPECT_EQ(pointers->SeekFirstAccepted([](void*) { return false; }), 0);
  EXPECT_EQ(iterator->Current(), nullptr);
}

// Positions stay right however the chain changes between reads.
TEST_F(PointerListTest, PositionsFollowEveryChange) {
  PointerList list;
  std::vector<void*> model;
  std::vector<int> targets(64);
  // The fixed seed gives the same sequence of steps in each run.
  std::mt19937 random(5);
  for (int32_t step = 0; step < 2000; ++step) {
    const int32_t count = static_cast<int32_t>(model.size());
    // Yields 0 to count + 1. For an insertion 0 becomes 1 and count + 1 appends; when a removal is
    // drawn, both lie outside the list and the step changes neither list nor model.
    const int32_t position = static_cast<int32_t>(random() % (count + 2));
    void* item = &targets[random() % targets.size()];
    if (random() % 3 != 0 || count == 0) {
      const int32_t at = list.InsertAt(item, position);
      const int32_t clamped = position < 1 ? 1 : position;
      ASSERT_EQ(at, clamped);
      model.insert(model.begin() + (at - 1), item);
    } else if (position >= 1 && position <= count) {
      list.RemoveAt(position, true);
      model.erase(model.begin() + (position - 1));
    }
    ASSERT_EQ(list.Count(), static_cast<int32_t>(model.size()));
    // Probes 1 to size + 1, the last being just outside. A successful read also leaves a cached
    // node behind, which the next insertion or removal has to forget.
    const int32_t probe = static_cast<int32_t>(random() % (model.size() + 1)) + 1;
    const bool inside = probe <= static_cast<int32_t>(model.size());
    ASSERT_EQ(list.GetAt(probe), inside ? model[probe - 1] : nullptr);
  }
  Items walked;
  Iterator iterator(list.NewIterator(-1));
  for (int32_t i = 0; i < list.Count(); ++i) walked.push_back(iterator->Next());
  EXPECT_EQ(walked, model);
}

}  // namespace

}  // namespace pointer_list_test
