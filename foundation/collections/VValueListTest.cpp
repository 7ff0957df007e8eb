/*
 * Exercises the lists that keep items by value in one memory handle, the iterators over them, and
 * the answers a list gives as a plain collection. Most tests fill a list of integers, make one
 * change and read everything back by index. Small subclasses expose what the lists hide: the
 * handle with its size, and the items passed to DisposeItem. Iterator tests run scripts of steps,
 * checking answer and position after each one. Allocation hooks force growth and copying to fail,
 * to show that a list then stays usable.
 */
#include "foundation/collections/VValueList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/collections/VIntList.h"
#include "foundation/collections/VLongList.h"
#include "foundation/collections/VPairList.h"
#include "platform/win32/GlobalMemory.h"

namespace vvalue_list_test {

namespace {

using Items = std::vector<int32_t>;

// Shows the storage handle, which the lists keep to themselves.
template <typename List>
class Probed : public List {
 public:
  // The handle is a protected member, so a subclass can reach it; the size shows the room made,
  // not the number of items.
  uint32_t StorageBytes() { return gMemoryManager->GetHandleSize(this->handle_); }
  VMemoryHandle Storage() const { return this->handle_; }
};

// Records what the list hands to DisposeItem.
class SpyList : public VValueList<int32_t> {
 public:
  void DisposeItem(int32_t& item) override { log->push_back(item); }
  Items disposed;
  // A test can point this at a vector of its own, to read the log after the list and its own
  // vector are gone.
  Items* log = &disposed;
};

// Reads by index instead of by iterator, since an iterator walk would end early at an item that is
// 0.
template <typename List>
Items Contents(List& list) {
  Items items;
  for (int32_t i = 1; i <= list.Count(); ++i) items.push_back(list.GetAt(i));
  return items;
}

template <typename List>
void Fill(List& list, const Items& items) {
  for (int32_t item : items) list.Append(item);
}

class VListTest : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override { w32::hooks::Reset(); }
};

TEST_F(VListTest, InsertAtClampsThePositionAndAnswersWhereTheItemStands) {
  struct Case {
    const char* name;
    int32_t position;
    int32_t answer;
    Items contents;
  };
  // Positions are clamped to 1..count + 1. With three items, 10 becomes 4 and -5 becomes 1, and
  // the answer is the clamped position.
  const Case kCases[] = {
      {"zero goes to the front", 0, 1, {99, 10, 20, 30}},
      {"negative goes to the front", -5, 1, {99, 10, 20, 30}},
      {"first", 1, 1, {99, 10, 20, 30}},
      {"middle", 2, 2, {10, 99, 20, 30}},
      {"count + 1 appends", 4, 4, {10, 20, 30, 99}},
      {"count + 7 appends", 10, 4, {10, 20, 30, 99}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VLongList list;
    Fill(list, {10, 20, 30});
    EXPECT_EQ(list.InsertAt(99, c.position), c.answer);
    EXPECT_EQ(Contents(list), c.contents);
  }
}

// The handle grows to room for count + 11 items when full, and only then.
TEST_F(VListTest, StorageGrowsByElevenItemsWhenFull) {
  struct Case {
    int32_t appended;
    uint32_t bytes;
  };
  // A full list grows to count + 1 + 10 items. The first append makes room for 11, the 12th finds
  // 11 stored and makes 22, the 23rd makes 33; the appends between them leave the size alone.
  const Case kCases[] = {
      {0, 0}, {1, 11 * 4}, {11, 11 * 4}, {12, 22 * 4}, {22, 22 * 4}, {23, 33 * 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.appended);
    Probed<VLongList> list;
    for (int32_t i = 1; i <= c.appended; ++i) ASSERT_EQ(list.Append(i), i);
    EXPECT_EQ(list.StorageBytes(), c.bytes);
  }
  Probed<VPairList> pairs;
  pairs.Append(VPair{1, 0, nullptr});
  EXPECT_EQ(pairs.StorageBytes(), 11u * sizeof(VPair));
}

TEST_F(VListTest, FailedGrowthInsertsNothingAndAnswersZero) {
  Probed<VLongList> list;
  // The constructor has already made an empty handle, so what fails here is its growth for the
  // first item. The failure is spent on that one attempt, and the appends below succeed.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(list.Append(7), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.StorageBytes(), 0u);

  for (int32_t i = 1; i <= 11; ++i) ASSERT_EQ(list.Append(i), i);
  w32::hooks::FailAllocations(1);
  // The list is full at 11. Growth is tried before any item moves, so a failure leaves the order
  // intact.
  EXPECT_EQ(list.InsertAt(99, 1), 0);
  EXPECT_EQ(list.Count(), 11);
  EXPECT_EQ(list.First(), 1);
  EXPECT_EQ(list.StorageBytes(), 11u * 4);
  EXPECT_EQ(list.Append(12), 12);  // the next attempt grows
}

TEST_F(VListTest, NoDuplicatesRefusesEqualItemsAndAnswersTheirPosition) {
  VLongList list;
  Fill(list, {5, 5, 7});
  list.SetNoDuplicates(true);
  EXPECT_TRUE(list.GetNoDuplicates());
  EXPECT_EQ(Contents(list), (Items{5, 5, 7}));  // turning it on removes nothing

  EXPECT_EQ(list.Append(7), 3);
  // The duplicate check comes before the position is looked at, and the first of the two fives
  // answers.
  EXPECT_EQ(list.InsertAt(5, 3), 1);
  EXPECT_EQ(list.Prepend(7), 3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Append(9), 4);

  list.SetNoDuplicates(false);
  EXPECT_EQ(list.Append(9), 5);
}

TEST_F(VListTest, NavigationAnswersTheZeroItemOutsideTheList) {
  VLongList list;
  Fill(list, {1, 2, 3});
  struct Case {
    const char* name;
    int32_t answer;
    int32_t expected;
  };
  // The calls run while the table is built, on a list that none of them changes. An absent item
  // has index 0, so Next reads item 1, while Previous reads item -1 and gets the zero item. Next
  // of the last reads item 4, past the count, with the same result.
  const Case kCases[] = {
      {"GetAt(0)", list.GetAt(0), 0},
      {"GetAt(count + 1)", list.GetAt(4), 0},
      {"First", list.First(), 1},
      {"Last", list.Last(), 3},
      {"Next of the first", list.Next(1), 2},
      {"Next of the last", list.Next(3), 0},
      {"Next of an absent item is the first", list.Next(9), 1},
      {"Previous of the last", list.Previous(3), 2},
      {"Previous of the first", list.Previous(1), 0},
      {"Previous of an absent item", list.Previous(9), 0},
      {"Lookup of a present item", list.Lookup(2), 2},
      {"Lookup of an absent item", list.Lookup(9), 0},
      {"IndexOf", list.IndexOf(3), 3},
      {"IndexOf of an absent item", list.IndexOf(9), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.answer, c.expected);
  }
}

TEST_F(VListTest, InsertBeforeAndAfterAnAbsentItemGoToTheFront) {
  struct Case {
    const char* name;
    bool after;
    int32_t existing;
    int32_t answer;
    Items contents;
  };
  // For an absent item IndexOf gives 0. InsertBefore passes that 0 on and it is clamped to 1;
  // InsertAfter passes 0 + 1, so both end at the front.
  const Case kCases[] = {
      {"before an absent item", false, 9, 1, {99, 1, 2, 3}},
      {"after an absent item", true, 9, 1, {99, 1, 2, 3}},
      {"before 2", false, 2, 2, {1, 99, 2, 3}},
      {"after 2", true, 2, 3, {1, 2, 99, 3}},
      {"after the last", true, 3, 4, {1, 2, 3, 99}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VLongList list;
    Fill(list, {1, 2, 3});
    const int32_t answer =
        c.after ? list.InsertAfter(99, c.existing) : list.InsertBefore(99, c.existing);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Contents(list), c.contents);
  }
}

TEST_F(VListTest, SetAndRemoveOutsideTheListChangeNothing) {
  VLongList list;
  Fill(list, {1, 2, 3});
  list.SetAt(99, 4);
  list.SetAt(99, 0);
  list.RemoveAt(0, false);
  list.RemoveAt(4, false);
  list.Remove(9, false);
  EXPECT_EQ(Contents(list), (Items{1, 2, 3}));

  list.SetAt(99, 3);
  list.Remove(2, false);
  EXPECT_EQ(Contents(list), (Items{1, 99}));
}

TEST_F(VListTest, RemovalsDisposeUnlessKeptAndRemoveAllKeepsTheHandle) {
  struct Case {
    const char* name;
    bool all;
    bool keep;
    Items disposed;
    Items left;
  };
  const Case kCases[] = {
      {"RemoveAll disposes from the last to the first", true, false, {3, 2, 1}, {}},
      {"RemoveAll keeping the items", true, true, {}, {}},
      {"RemoveAt disposes", false, false, {2}, {1, 3}},
      {"RemoveAt keeping the item", false, true, {}, {1, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Probed<SpyList> list;
    Fill(list, {1, 2, 3});
    if (c.all) {
      list.RemoveAll(c.keep);
    } else {
      list.RemoveAt(2, c.keep);
    }
    EXPECT_EQ(list.disposed, c.disposed);
    EXPECT_EQ(Contents(list), c.left);
    // RemoveAt keeps the room; RemoveAll empties the handle but keeps it.
    EXPECT_EQ(list.StorageBytes(), c.all ? 0u : 11u * 4);
    // An empty handle must still be a valid one, so the size query may not have left an error
    // behind.
    EXPECT_EQ(gMemoryManager->GetError(), kMemNoError);
    EXPECT_EQ(list.Append(4), static_cast<int32_t>(c.left.size()) + 1);
    // Both ways end at 44 bytes: after RemoveAt the old room for 11 still serves, while after
    // RemoveAll the capacity is 0 and the append grows the handle anew.
    EXPECT_EQ(list.StorageBytes(), 11u * 4);
  }
}

TEST_F(VListTest, DestroyingAListDisposesOfNoItem) {
  const size_t blocks = w32::hooks::LiveBlockCount();
  Items disposed;
  {
    SpyList list;
    // The log has to outlive the list, since it is read after the destructor has run.
    list.log = &disposed;
    Fill(list, {1, 2});
  }
  EXPECT_TRUE(disposed.empty());
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);  // the handle went with it
}

class VListIteratorTest : public ::testing::Test {
 protected:
  // One move of a scripted walk, with the item it must answer and the position the iterator must
  // hold afterwards.
  struct Step {
    enum Kind { kNext, kPrevious, kFirst, kLast, kCurrent } kind;
    int32_t answer;
    int32_t position;
  };

  // Runs the steps on a single iterator, so each one starts where the one before it ended. A start
  // of -1 means the walk has not begun.
  static void Walk(VLongList& list, int32_t start, const std::vector<Step>& steps) {
    std::unique_ptr<VListIterator<int32_t>> iterator(list.NewIterator(start));
    int32_t n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(++n);
      int32_t answer = 0;
      switch (step.kind) {
        case Step::kNext: answer = iterator->Next(); break;
        case Step::kPrevious: answer = iterator->Previous(); break;
        case Step::kFirst: answer = iterator->First(); break;
        case Step::kLast: answer = iterator->Last(); break;
        case Step::kCurrent: answer = iterator->Current(); break;
      }
      EXPECT_EQ(answer, step.answer);
      EXPECT_EQ(iterator->GetPosition(), step.position);
    }
  }
};

TEST_F(VListIteratorTest, OnAnEmptyListEveryStepAnswersZero) {
  // The first step takes the position from -1 to 0, whichever step it is, and a further Next finds
  // nothing to restart on.
  for (auto kind : {Step::kNext, Step::kPrevious, Step::kFirst, Step::kLast, Step::kCurrent}) {
    SCOPED_TRACE(kind);
    VLongList list;
    Walk(list, -1, {{kind, 0, 0}, {Step::kNext, 0, 0}});
  }
}

TEST_F(VListIteratorTest, NextRestartsAfterTheEndAndPreviousStaysAtZero) {
  VLongList list;
  Fill(list, {1, 2, 3});
  using S = Step;
  // Position 0 is where a finished walk rests, and Next goes from there to item 1 again. A caller
  // that steps on after the zero item therefore begins a second round.
  Walk(list, -1,
       {{S::kNext, 1, 1}, {S::kNext, 2, 2}, {S::kNext, 3, 3}, {S::kNext, 0, 0}, {S::kNext, 1, 1}});
  // From -1 Previous starts at the last item, but from 0 it does not move, so backward walks do
  // not wrap around.
  Walk(list, -1,
       {{S::kPrevious, 3, 3}, {S::kPrevious, 2, 2}, {S::kPrevious, 1, 1}, {S::kPrevious, 0, 0},
        {S::kPrevious, 0, 0}, {S::kCurrent, 0, 0}});
  // Current from -1 starts the walk; on the last item it answers that item.
  Walk(list, -1, {{S::kCurrent, 1, 1}, {S::kLast, 3, 3}, {S::kCurrent, 3, 3}, {S::kFirst, 1, 1}});
}

TEST_F(VListIteratorTest, SetPositionTakesOnlyMinusOneAndZeroToCount) {
  VLongList list;
  Fill(list, {1, 2, 3});
  struct Case {
    int32_t position;
    int32_t taken;
  };
  // Anything outside -1..3 becomes 0, not the nearest end: 4 does not turn into 3.
  const Case kCases[] = {{-1, -1}, {0, 0}, {1, 1}, {3, 3}, {4, 0}, {-2, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.position);
    std::unique_ptr<VListIterator<int32_t>> iterator(list.NewIterator(c.position));
    EXPECT_EQ(iterator->GetPosition(), c.taken);
  }
  std::unique_ptr<VListIterator<int32_t>> iterator(list.NewIterator(-1));
  EXPECT_EQ(iterator->SeekItem(2), 2);
  EXPECT_EQ(iterator->Next(), 3);
  // A failed seek leaves the position at 0, so the following Next starts from the front.
  EXPECT_EQ(iterator->SeekItem(9), 0);
  EXPECT_EQ(iterator->Next(), 1);
}

// The iterator compares its position with the live count at each step.
TEST_F(VListIteratorTest, FollowsTheLiveList) {
  VLongList list;
  Fill(list, {1, 2, 3});
  std::unique_ptr<VListIterator<int32_t>> iterator(list.NewIterator(3));
  // The iterator still stands at 3 while the count drops to 2, so Current and Next answer 0 and
  // the position falls back to 0. Once 4 is appended, Next starts over at item 1 and does not go
  // to the new item.
  list.RemoveAt(3, true);
  EXPECT_EQ(iterator->Current(), 0);
  EXPECT_EQ(iterator->Next(), 0);
  EXPECT_EQ(iterator->GetPosition(), 0);
  list.Append(4);
  EXPECT_EQ(iterator->Next(), 1);

  // Without a list the steps answer 0. Attaching one again, even the same one, puts the position
  // back to -1.
  iterator->Attach(nullptr);
  EXPECT_EQ(iterator->Next(), 0);
  EXPECT_EQ(iterator->First(), 0);
  iterator->Attach(&list);
  EXPECT_EQ(iterator->GetPosition(), -1);
  EXPECT_EQ(iterator->Next(), 1);
}

// Inherits the hook resets, which the copy tests need because they make allocations fail.
class VValueListTest : public VListTest {};

TEST_F(VValueListTest, CopiesHaveStorageOfTheirOwn) {
  Probed<VLongList> list;
  Fill(list, {1, 2, 3});
  list.SetNoDuplicates(true);

  Probed<VLongList> copy(list);
  EXPECT_NE(copy.Storage(), list.Storage());
  EXPECT_EQ(Contents(copy), (Items{1, 2, 3}));
  EXPECT_TRUE(copy.GetNoDuplicates());
  copy.SetAt(99, 1);
  EXPECT_EQ(list.First(), 1);
  // The flag was copied with the items, so the 2 already at position 2 is answered and nothing is
  // added.
  EXPECT_EQ(copy.Append(2), 2);  // refused there too

  Probed<VLongList> assigned;
  Fill(assigned, {7});
  assigned = list;
  EXPECT_EQ(Contents(assigned), (Items{1, 2, 3}));
  EXPECT_NE(assigned.Storage(), list.Storage());
}

TEST_F(VValueListTest, ACopyThatCannotDuplicateTheHandle) {
  VLongList list;
  Fill(list, {1, 2, 3});

  // The failure hits the duplication of the handle. The copy then makes an empty handle of its
  // own, which is why the append below works.
  w32::hooks::FailAllocations(1);
  VLongList copy(list);  // starts empty rather than sharing or losing storage
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Append(5), 1);

  VLongList assigned;
  Fill(assigned, {7, 8});
  // Assignment duplicates the other handle before it gives up its own, so a failure costs no
  // items.
  w32::hooks::FailAllocations(1);
  assigned = list;  // keeps what it had
  EXPECT_EQ(Contents(assigned), (Items{7, 8}));
}

// The three instances keep different records the same way.
TEST_F(VValueListTest, InstancesAnswerTheirRecordsByValue) {
  VIntList ints;
  ints.Append(VIntRecord{5});
  ints.Append(VIntRecord{-6});
  EXPECT_EQ(ints.Last().value, -6);
  EXPECT_EQ(ints.GetAt(3).value, 0);
  EXPECT_EQ(ints.IndexOf(VIntRecord{-6}), 2);

  VLongList nested;
  VPairList pairs;
  pairs.Append(VPair{2, 0, &nested});
  pairs.Append(VPair{4, 0, nullptr});
  // The whole record is compared, pointer included: the same position 2 with a null collection is
  // a different item.
  EXPECT_EQ(pairs.IndexOf(VPair{2, 0, &nested}), 1);
  EXPECT_EQ(pairs.IndexOf(VPair{2, 0, nullptr}), 0);
  // Past the end the answer is a record with all its fields zero, the same rule that gives 0 for
  // integers.
  const VPair zero = pairs.GetAt(9);
  EXPECT_EQ(zero.position, 0);
  EXPECT_EQ(zero.padding, 0);
  EXPECT_EQ(zero.collection, nullptr);
}

class VCollectionTest : public ::testing::Test {};

TEST_F(VCollectionTest, ACollectionIsAValueThatHoldsNothing) {
  VLongList list;
  Fill(list, {1});
  VLongList other;
  EXPECT_EQ(list.Clone(), nullptr);
  EXPECT_FALSE(list.IsData());
  EXPECT_FALSE(list.IsNull());
  EXPECT_EQ(list.GetKind(), kNullKind);
  EXPECT_EQ(list.Compare(other, true), kNotComparable);
  // Even a list compared with itself is not comparable, so Compare cannot serve as a test for
  // equal contents.
  EXPECT_EQ(list.Compare(list, false), kNotComparable);
  EXPECT_EQ(list.GetTag(), kNoCollectionTag);
  EXPECT_EQ(list.GetNestedCollections(), nullptr);
}

}  // namespace

}  // namespace vvalue_list_test
