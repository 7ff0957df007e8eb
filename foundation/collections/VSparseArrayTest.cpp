/*
 * Exercises a sparse array that keeps item pointers in a trie of 256-slot nodes, with indices
 * counted from 1. The fixture owns the items under ids that mostly double as indices, and the
 * array deletes an item just where a removal is told not to keep it; the test must then call Gone.
 * Results are read back through the iterator, by index or by id, and checked against counts of
 * live items and live memory blocks. Allocation hooks make a chosen allocation fail, to catch
 * rebuilds and copies halfway.
 */
#include "foundation/collections/VSparseArray.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace vsparse_array_test {

namespace {

// An item that counts the live ones, so deletes and leaks show.
class Counted : public VStreamable {
 public:
  Counted() { ++live; }
  ~Counted() override { --live; }
  static inline int32_t live = 0;
};

using Indices = std::vector<int32_t>;

// Owns the items, because the array holds bare pointers and its destructor leaves them alive. An
// item may so stand in several arrays or in none.
class VSparseArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::Reset();
    Counted::live = 0;
  }
  void TearDown() override {
    w32::hooks::Reset();
    // An item the array has already deleted would be deleted a second time here unless Gone
    // dropped its entry.
    for (auto& [index, item] : items_) delete item;
    items_.clear();
  }

  // A counted item that the fixture deletes unless the test says it is gone.
  Counted* Item(int32_t id) {
    // A new id gets a null entry, which the reference then fills. The same id answers the same
    // pointer until Gone erases it; after that a fresh item is made.
    Counted*& item = items_[id];
    if (!item) item = new Counted();
    return item;
  }
  void Gone(int32_t id) { items_.erase(id); }

  // Stores item id at index id for each of ids.
  void Fill(VSparseArray& array, const Indices& ids) {
    for (int32_t id : ids) array.Set(Item(id), id);
  }

  // The index of each item in order, as an iterator walks them.
  static Indices Walk(VSparseArray& array) {
    Indices indices;
    std::unique_ptr<VSparseArrayIterator> iterator(array.NewIterator());
    for (VStreamable* item = iterator->First(); item; item = iterator->Next()) {
      indices.push_back(iterator->CurrentIndex());
    }
    return indices;
  }
  // Which of the fixture's items stands at each walked index.
  Indices Ids(VSparseArray& array) {
    // Matching is by pointer, so an item moved from index 9 to 11 still reads as 9. An item
    // unknown to the fixture adds nothing and leaves the result short.
    Indices ids;
    std::unique_ptr<VSparseArrayIterator> iterator(array.NewIterator());
    for (VStreamable* item = iterator->First(); item; item = iterator->Next()) {
      for (auto& [id, known] : items_) {
        if (known == item) ids.push_back(id);
      }
    }
    return ids;
  }

 private:
  std::map<int32_t, Counted*> items_;
};

TEST_F(VSparseArrayTest, TheCapacityArgumentFixesTheDepth) {
  struct Case {
    int32_t argument;
    int32_t capacity;
  };
  // The bytes the argument needs decide the depth: 255 fits in one and gives 256 slots, 256 needs
  // two and gives 65536, although index 256 would fit the shallower array. -1 has its top byte set
  // and so joins the largest.
  const Case kCases[] = {
      {0, 256},           {255, 256},         {256, 65536},      {0xFFFF, 65536},
      {65536, 16777216},  {0xFFFFFF, 16777216}, {0x01000000, INT32_MAX}, {INT32_MAX, INT32_MAX},
      {-1, INT32_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argument);
    VSparseArray array(c.argument);
    EXPECT_EQ(array.Capacity(), c.capacity);
    array.Set(Item(1), c.capacity);  // the largest index is usable
    EXPECT_EQ(array.Get(c.capacity), Item(1));
    EXPECT_EQ(array.Count(), 1);
  }
}

// Nodes exist only on the paths to items: a store of nothing allocates
// nothing, and the last removal frees the leaf and its emptied ancestors.
TEST_F(VSparseArrayTest, NodesLiveOnlyOnPathsToItems) {
  VSparseArray array(1000);
  const size_t blocks = w32::hooks::LiveBlockCount();
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  array.Set(nullptr, 300);
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);

  // Slots count from 0, so 300 and 301 become 299 and 300, both in the second leaf (256 to 511).
  // Index 1 lies in the first leaf and costs a third block.
  array.Set(Item(300), 300);
  array.Set(Item(301), 301);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks + 2);  // the root and one leaf
  array.Set(Item(1), 1);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks + 3);

  array.Remove(1, true);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks + 2);
  // Storing null empties the slot as a removal does. Item 301 still holds the leaf, so both nodes
  // go with the next call.
  array.Set(nullptr, 300);
  array.Remove(301, true);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  EXPECT_TRUE(array.IsEmpty());

  // With the root gone a walk does not even start: the iterator stays
  // before the start and finds what is stored later.
  std::unique_ptr<VSparseArrayIterator> iterator(array.NewIterator());
  EXPECT_EQ(iterator->Next(), nullptr);
  array.Set(Item(7), 7);
  EXPECT_EQ(iterator->Next(), Item(7));
}

TEST_F(VSparseArrayTest, SetReplacesWithoutDeletingAndRemoveDeletes) {
  VSparseArray array(1000);
  array.Set(Item(1), 5);
  array.Set(Item(2), 5);
  EXPECT_EQ(array.Count(), 1);
  EXPECT_EQ(array.Get(5), Item(2));
  EXPECT_EQ(Counted::live, 2);

  // With keepItem true the array lets go of the pointer and both items live on.
  array.Remove(5, true);
  EXPECT_EQ(Counted::live, 2);
  array.Set(Item(1), 5);
  array.Remove(5, false);
  Gone(1);
  EXPECT_EQ(Counted::live, 1);
  array.Remove(5, false);  // nothing there
  EXPECT_EQ(array.Count(), 0);
}

// An index outside 1..Capacity would reach another index's slot; it is
// refused instead.
TEST_F(VSparseArrayTest, IndicesOutsideTheCapacityAreRefused) {
  VSparseArray array(255);
  array.Set(Item(1), 1);
  array.Set(Item(256), 256);
  // With one level, the low byte of index - 1 would pick the slot: 257 gives 0, the slot of index
  // 1, and 0 gives 255, the slot of index 256. Item 2 is never stored, yet it is the third live
  // item below.
  for (int32_t index : {257, 0, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    array.Set(Item(2), index);
    EXPECT_EQ(array.Get(index), nullptr);
    array.Remove(index, false);
  }
  EXPECT_EQ(array.Get(1), Item(1));
  EXPECT_EQ(array.Count(), 2);
  EXPECT_EQ(Counted::live, 3);
  EXPECT_EQ(Walk(array), (Indices{1, 256}));
}

TEST_F(VSparseArrayTest, OrderedSearchesCrossNodesAndLevels) {
  VSparseArray array(0x01000000);
  Fill(array, {1, 255, 256, 257, 512, 65536, 70000, 0x01000001});
  struct Case {
    const char* name;
    bool from;  // FindFrom, else FindBefore
    int32_t index;
    int32_t found;  // 0: none, index unchanged
  };
  // With four levels, index - 1 splits into four bytes, one for each level. 65536 becomes 0xFFFF,
  // the last slot of the 256th leaf; 0x01000001 becomes 0x01000000, the first slot under the
  // root's second entry, so a search from 70001 has to climb to the root and down again.
  const Case kCases[] = {
      {"from the first", true, 1, 1},
      {"from below 1", true, -4, 1},
      {"from 2 into the next slot", true, 2, 255},
      {"inclusive", true, 256, 256},
      {"across a leaf", true, 258, 512},
      {"across an interior node", true, 513, 65536},
      {"across the top level", true, 70001, 0x01000001},
      {"past the last", true, 0x01000002, 0},
      {"past the capacity", true, INT32_MAX, 0},
      {"before 1", false, 1, 0},
      {"before 2", false, 2, 1},
      {"exclusive", false, 256, 255},
      {"back across a leaf", false, 512, 257},
      {"back across an interior node", false, 65536, 512},
      {"back across the top level", false, 0x01000001, 70000},
      {"before the largest index", false, INT32_MAX, 0x01000001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The search takes the index by reference: a hit overwrites it with the index found, a miss
    // must leave it alone.
    int32_t index = c.index;
    VStreamable* item = c.from ? array.FindFrom(index) : array.FindBefore(index);
    if (c.found == 0) {
      EXPECT_EQ(item, nullptr);
      EXPECT_EQ(index, c.index);
    } else {
      EXPECT_EQ(item, Item(c.found));
      EXPECT_EQ(index, c.found);
    }
  }
  EXPECT_EQ(array.First(), Item(1));
  EXPECT_EQ(array.Last(), Item(0x01000001));
  EXPECT_EQ(Walk(array), (Indices{1, 255, 256, 257, 512, 65536, 70000, 0x01000001}));
}

TEST_F(VSparseArrayTest, SearchesByItem) {
  VSparseArray array(1000);
  EXPECT_EQ(array.IndexOf(Item(1)), 0);  // empty
  EXPECT_EQ(array.First(), nullptr);
  EXPECT_EQ(array.Last(), nullptr);

  Fill(array, {1, 2, 3, 300});
  EXPECT_EQ(array.NextItem(Item(1)), Item(2));
  EXPECT_EQ(array.NextItem(Item(3)), Item(300));
  EXPECT_EQ(array.NextItem(Item(300)), nullptr);
  // An absent item counts as index 0: the next one is sought from 1 on, and nothing lies before
  // it.
  EXPECT_EQ(array.NextItem(Item(9)), Item(1));  // absent: the first
  EXPECT_EQ(array.PreviousItem(Item(1)), nullptr);
  EXPECT_EQ(array.PreviousItem(Item(300)), Item(3));
  EXPECT_EQ(array.PreviousItem(Item(9)), nullptr);
  EXPECT_EQ(array.IndexOf(Item(300)), 300);
  EXPECT_EQ(array.IndexOf(nullptr), 0);
  EXPECT_EQ(array.Lookup(Item(2)), Item(2));
  EXPECT_EQ(array.Lookup(Item(9)), nullptr);

  // These calls store at the neighbouring index, 300 + 1 and 300 - 1, and shift no other item.
  array.SetAfter(Item(301), Item(300));
  array.SetBefore(Item(0), Item(1));  // no index 0
  array.SetBefore(Item(299), Item(300));
  EXPECT_EQ(Walk(array), (Indices{1, 2, 3, 299, 300, 301}));

  array.RemoveItem(Item(2), false);
  Gone(2);
  array.RemoveItem(Item(9), false);
  EXPECT_EQ(Walk(array), (Indices{1, 3, 299, 300, 301}));
}

TEST_F(VSparseArrayTest, InsertingAndDeletingSlotsMovesTheItems) {
  struct Case {
    const char* name;
    int32_t capacity;
    Indices before;
    bool insert;
    int32_t position;
    int32_t count;
    Indices after;  // the ids, in index order
    Indices indices;
    Indices deleted;
    int32_t capacityAfter;
  };
  // Items at or past the position move by the count. Inserting 2 at 5 takes 5 to 7 and 9 to 11;
  // inserting 10 at 2 takes 250 to 260, past 256, so the trie gains a level. INT32_MAX - 1 cannot
  // move up by 5, so nothing changes. Deleting 100 from 200 empties 200 to 299 and takes 600 to
  // 500. In the last case position plus count is INT32_MAX + 1, more than an int32_t holds.
  // Position 0 inserts as 1 does but deletes nothing.
  const Case kCases[] = {
      {"insert among the items", 1000, {1, 5, 9}, true, 5, 2, {1, 5, 9}, {1, 7, 11}, {}, 65536},
      {"insert past the largest", 1000, {1, 3}, true, 5, 2, {1, 3}, {1, 3}, {}, 65536},
      {"insert at the largest moves it", 1000, {1, 5}, true, 5, 2, {1, 5}, {1, 7}, {}, 65536},
      {"insert deepens the array", 255, {1, 250}, true, 2, 10, {1, 250}, {1, 260}, {}, 65536},
      {"insert at 0 moves all", 255, {1, 2}, true, 0, 3, {1, 2}, {4, 5}, {}, 256},
      {"insert past the largest index", 0x01000000, {1, INT32_MAX - 1}, true, 1, 5,
       {1, INT32_MAX - 1}, {1, INT32_MAX - 1}, {}, INT32_MAX},
      {"delete", 1000, {1, 2, 3, 4}, false, 2, 2, {1, 4}, {1, 2}, {2, 3}, 65536},
      {"delete across a leaf", 1000, {1, 255, 256, 600}, false, 200, 100, {1, 600}, {1, 500},
       {255, 256}, 65536},
      {"delete from 0", 1000, {1, 2}, false, 0, 1, {1, 2}, {1, 2}, {}, 65536},
      // Blocks as long as the counts a grid shrinks by.
      {"delete a long block among the items", INT32_MAX, {1, 5, 70000, INT32_MAX}, false, 2, 65536,
       {1, 70000, INT32_MAX}, {1, 4464, INT32_MAX - 65536}, {5}, INT32_MAX},
      {"delete to the largest index", INT32_MAX, {1, 5, 65536, INT32_MAX}, false, 2, INT32_MAX - 1,
       {1}, {1}, {5, 65536, INT32_MAX}, INT32_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Counted::live = 0;
    {
      VSparseArray array(c.capacity);
      Fill(array, c.before);
      if (c.insert) {
        array.InsertSlots(c.position, c.count);
      } else {
        array.DeleteSlots(c.position, c.count, false);
      }
      // Deleted items must leave the map before Ids compares pointers and before TearDown deletes
      // what is still listed.
      for (int32_t id : c.deleted) Gone(id);
      EXPECT_EQ(Ids(array), c.after);
      EXPECT_EQ(Walk(array), c.indices);
      EXPECT_EQ(array.Count(), static_cast<int32_t>(c.after.size()));
      EXPECT_EQ(array.Capacity(), c.capacityAfter);
      EXPECT_EQ(Counted::live, static_cast<int32_t>(c.before.size() - c.deleted.size()));
    }
    // The array is gone by now, so its items can go too. If they stayed in the map, the next case
    // would get them back from Item without a constructor call, and its live count would be short.
    TearDown();
    SetUp();
  }
}

TEST_F(VSparseArrayTest, DeleteSlotsKeepingTheItems) {
  VSparseArray array(1000);
  Fill(array, {1, 2, 3});
  array.DeleteSlots(1, 2, true);
  EXPECT_EQ(Walk(array), (Indices{1}));
  EXPECT_EQ(array.Get(1), Item(3));
  EXPECT_EQ(Counted::live, 3);
}

// A rebuild is made aside and swapped in only when complete; when memory
// runs out the array stays as it was, items and all.
TEST_F(VSparseArrayTest, ARebuildThatRunsOutOfMemoryChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(VSparseArray&)> change;
  };
  const Case kCases[] = {
      {"InsertSlots", [](VSparseArray& a) { a.InsertSlots(1, 1); }},
      {"DeleteSlots", [](VSparseArray& a) { a.DeleteSlots(1, 1, false); }},
      {"SetCapacity", [](VSparseArray& a) { a.SetCapacity(0x01000000); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VSparseArray array(1000);
    // These indices take a root and three leaves, so the third allocation of a rebuild fails with
    // part of the new trie already made.
    Fill(array, {1, 2, 300, 600});
    const size_t blocks = w32::hooks::LiveBlockCount();
    w32::hooks::FailAllocations(3);  // the third node of the new trie
    c.change(array);
    w32::hooks::FailAllocations(0);
    EXPECT_EQ(Walk(array), (Indices{1, 2, 300, 600}));
    EXPECT_EQ(Ids(array), (Indices{1, 2, 300, 600}));
    EXPECT_EQ(array.Count(), 4);
    EXPECT_EQ(array.Capacity(), 65536);
    // DeleteSlots was told to delete item 1. That it still lives shows that items are deleted
    // after the rebuild succeeds, not before.
    EXPECT_EQ(Counted::live, 4);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  }
}

TEST_F(VSparseArrayTest, SetCapacityKeepsIndicesOrRefuses) {
  VSparseArray array(255);
  Fill(array, {1, 200});
  array.SetCapacity(0x01000000);
  EXPECT_EQ(array.Capacity(), INT32_MAX);
  EXPECT_EQ(Walk(array), (Indices{1, 200}));
  array.Set(Item(70000), 70000);

  array.SetCapacity(255);  // 70000 would not fit
  EXPECT_EQ(array.Capacity(), INT32_MAX);
  EXPECT_EQ(Walk(array), (Indices{1, 200, 70000}));

  array.Remove(70000, false);
  Gone(70000);
  array.SetCapacity(255);
  EXPECT_EQ(array.Capacity(), 256);
  EXPECT_EQ(Walk(array), (Indices{1, 200}));
}

TEST_F(VSparseArrayTest, TheIteratorWalksBothWaysAndSurvivesRemovals) {
  VSparseArray array(1000);
  // Made while the array has no nodes and used again after Fill, so it must find its way from the
  // array at each step.
  std::unique_ptr<VSparseArrayIterator> iterator(array.NewIterator());
  EXPECT_EQ(iterator->First(), nullptr);
  EXPECT_EQ(iterator->Last(), nullptr);
  EXPECT_EQ(iterator->Current(), nullptr);
  EXPECT_EQ(iterator->CurrentIndex(), 0);

  Fill(array, {1, 5, 300});
  Indices backward;
  for (VStreamable* item = iterator->Last(); item; item = iterator->Previous()) {
    backward.push_back(iterator->CurrentIndex());
  }
  EXPECT_EQ(backward, (Indices{300, 5, 1}));
  EXPECT_EQ(iterator->Previous(), nullptr);  // finished, and stays so
  EXPECT_EQ(iterator->Next(), nullptr);

  // A walk that ran off either end stays finished; First or Last starts a new one.
  iterator->Last();
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(iterator->CurrentIndex(), 0);

  // Removing the current item leaves the walk on course.
  Indices visited;
  for (VStreamable* item = iterator->First(); item; item = iterator->Next()) {
    visited.push_back(iterator->CurrentIndex());
    // Removing 5 also empties and frees the first leaf, so Next must search on from the remembered
    // index, not from a node, to reach 300.
    array.Remove(iterator->CurrentIndex(), false);
    Gone(visited.back());
    EXPECT_EQ(iterator->Current(), nullptr);
  }
  EXPECT_EQ(visited, (Indices{1, 5, 300}));
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(VSparseArrayTest, TheLargestIndexEndsAWalk) {
  VSparseArray array(INT32_MAX);
  Fill(array, {INT32_MAX});
  std::unique_ptr<VSparseArrayIterator> iterator(array.NewIterator());
  // No index follows INT32_MAX, and adding 1 to it would overflow, so Next has to end the walk.
  EXPECT_EQ(iterator->First(), Item(INT32_MAX));
  EXPECT_EQ(iterator->Next(), nullptr);
  EXPECT_EQ(iterator->CurrentIndex(), 0);
}

TEST_F(VSparseArrayTest, CopiesShareItemsNotNodes) {
  VSparseArray array(1000);
  Fill(array, {1, 300});
  VSparseArray copy(array);
  EXPECT_EQ(copy.Capacity(), 65536);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Get(300), Item(300));
  // The item must be kept, because the original array still points to it.
  copy.Remove(300, true);
  EXPECT_EQ(array.Get(300), Item(300));

  // A full copy takes a root and two leaves, one for 1 and one for 300. The second allocation
  // fails, and the copy ends up empty instead of holding item 1 alone.
  w32::hooks::FailAllocations(2);
  VSparseArray partial(array);  // all or nothing
  EXPECT_EQ(partial.Count(), 0);
  EXPECT_EQ(partial.First(), nullptr);
}

TEST_F(VSparseArrayTest, RemoveAllDeletesUnlessKeptAndTheDestructorKeeps) {
  const size_t blocks = w32::hooks::LiveBlockCount();
  {
    VSparseArray array(1000);
    Fill(array, {1, 2, 300});
  }
  // The destructor freed the nodes but not the items, so Fill stores the same three objects again
  // below.
  EXPECT_EQ(Counted::live, 3);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);

  VSparseArray array(1000);
  Fill(array, {1, 2, 300});
  array.RemoveAll(true);
  EXPECT_EQ(Counted::live, 3);
  Fill(array, {1, 2, 300});
  array.RemoveAll(false);
  for (int32_t id : {1, 2, 300}) Gone(id);
  EXPECT_EQ(Counted::live, 0);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
  EXPECT_EQ(array.NewCursorObject(), nullptr);
  EXPECT_EQ(array.NewCursor(1, VCursorOperation::SeekFlat), nullptr);
}

}  // namespace

}  // namespace vsparse_array_test
