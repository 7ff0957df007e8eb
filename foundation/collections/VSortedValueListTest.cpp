/*
 * Exercises the sorted list's insertion, search and duplicate handling with entries ordered by key
 * alone, while a second field tells equal entries apart. The list counts its comparisons, so a
 * test can tell bisection from a linear scan. Helpers read keys or marks out in position order,
 * and the fixture resets the allocation hooks after each test so that a forced failure cannot
 * reach the next.
 */
#include "foundation/collections/VSortedValueList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace {

// Sorted by key only, so two entries can compare equal and still differ.
struct Entry {
  int32_t key;
  int32_t mark;
};

class EntryList : public VSortedValueList<Entry> {
 public:
  using VSortedValueList<Entry>::Compare;
  int32_t Compare(const Entry& element, const Entry& item) override {
    ++comparisons;
    if (element.key < item.key) return -1;
    return element.key == item.key ? 0 : 1;
  }
  // Pure virtual in the base, so the class needs a body to be instantiated.
  int32_t CompareKey(const Entry&, const Entry&) override { return kNotComparable; }

  int32_t comparisons = 0;
};

using Keys = std::vector<int32_t>;
using Marks = std::vector<int32_t>;

Keys KeysOf(EntryList& list) {
  Keys keys;
  for (int32_t i = 1; i <= list.Count(); ++i) keys.push_back(list.GetAt(i).key);
  return keys;
}

Marks MarksOf(EntryList& list) {
  Marks marks;
  for (int32_t i = 1; i <= list.Count(); ++i) marks.push_back(list.GetAt(i).mark);
  return marks;
}

class VValueListSortedTest : public ::testing::Test {
 protected:
  void TearDown() override { w32::hooks::Reset(); }
};

// Whatever position or neighbour an insertion names, the item goes to its
// place in order.
TEST_F(VValueListSortedTest, EveryInsertionKeepsTheOrder) {
  using Insert = std::function<int32_t(EntryList&, const Entry&)>;
  struct Case {
    const char* name;
    Insert insert;
  };
  const Case kCases[] = {
      {"Append", [](EntryList& l, const Entry& e) { return l.Append(e); }},
      {"Prepend", [](EntryList& l, const Entry& e) { return l.Prepend(e); }},
      {"Add", [](EntryList& l, const Entry& e) { return l.Add(e); }},
      {"InsertAt(1)", [](EntryList& l, const Entry& e) { return l.InsertAt(e, 1); }},
      {"InsertAt(count + 1)", [](EntryList& l, const Entry& e) { return l.InsertAt(e, 99); }},
      {"SetAt(1)",
       [](EntryList& l, const Entry& e) {
         // SetAt answers nothing, so the position is asked for afterwards; the keys are distinct,
         // so IndexOf finds this very item.
         l.SetAt(e, 1);
         return l.IndexOf(e);
       }},
      {"InsertAfter(first)",
       [](EntryList& l, const Entry& e) { return l.InsertAfter(e, l.First()); }},
      {"InsertBefore(last)",
       [](EntryList& l, const Entry& e) { return l.InsertBefore(e, l.Last()); }},
  };
  const Keys kKeys = {50, 10, 90, 30, 70, 20};
  // Each is the rank on arrival: 50 stands at 1, 10 goes before it at 1, 90 after both at 3, 30
  // between 10 and 50 at 2, 70 between 50 and 90 at 4, 20 between 10 and 30 at 2.
  const Keys kPositions = {1, 1, 3, 2, 4, 2};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EntryList list;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      EXPECT_EQ(c.insert(list, Entry{kKeys[i], 0}), kPositions[i]);
    }
    EXPECT_EQ(KeysOf(list), (Keys{10, 20, 30, 50, 70, 90}));
  }
}

TEST_F(VValueListSortedTest, AnEqualItemGoesBeforeTheEqualOneTheSearchMeets) {
  EntryList list;
  list.Append(Entry{1, 0});
  list.Append(Entry{5, 1});
  list.Append(Entry{9, 0});
  EXPECT_EQ(list.Append(Entry{5, 2}), 2);
  EXPECT_EQ(MarksOf(list), (Marks{0, 2, 1, 0}));
  // With four entries the first probe is 1 + (4 - 1) / 2 = 2, already an equal one; with five it
  // is 3.
  EXPECT_EQ(list.Append(Entry{5, 3}), 2);
  EXPECT_EQ(MarksOf(list), (Marks{0, 3, 2, 1, 0}));
  // Not necessarily before the first equal item: the middle one is met first.
  EXPECT_EQ(list.Append(Entry{5, 4}), 3);
  EXPECT_EQ(MarksOf(list), (Marks{0, 3, 4, 2, 1, 0}));
}

TEST_F(VValueListSortedTest, NoDuplicatesAnswersThePositionOfTheEqualItem) {
  EntryList list;
  list.SetNoDuplicates(true);
  list.Append(Entry{3, 0});
  list.Append(Entry{7, 0});
  EXPECT_EQ(list.Append(Entry{7, 5}), 2);
  // The position 2 passed in is ignored: the answer is where the equal key 3 stands.
  EXPECT_EQ(list.InsertAt(Entry{3, 5}, 2), 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(MarksOf(list), (Marks{0, 0}));
  EXPECT_EQ(list.Append(Entry{5, 0}), 2);
}

// IndexOf bisects with the comparison: it finds an item that compares equal
// though its bytes differ, in a logarithmic number of steps.
TEST_F(VValueListSortedTest, SearchesBisectWithTheComparison) {
  EntryList list;
  // Keys are the even numbers 2 to 2000, so a key sits at half its value and odd keys are absent.
  for (int32_t key = 1; key <= 1000; ++key) list.Append(Entry{key * 2, key});
  struct Case {
    int32_t key;
    int32_t index;
  };
  const Case kCases[] = {{2, 1}, {2000, 1000}, {1000, 500}, {3, 0}, {0, 0}, {2002, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    list.comparisons = 0;
    EXPECT_EQ(list.IndexOf(Entry{c.key, -1}), c.index);
    // Halving 1000 entries takes at most 10 probes, since 2^10 is 1024; the bound leaves one
    // spare.
    EXPECT_LE(list.comparisons, 11);
  }

  EXPECT_EQ(list.Lookup(Entry{10, -1}).key, 10);
  EXPECT_EQ(list.Lookup(Entry{11, -1}).key, 0);
  EXPECT_EQ(list.Next(Entry{10, -1}).key, 12);
  EXPECT_EQ(list.Previous(Entry{10, -1}).key, 8);
  list.Remove(Entry{10, -1}, false);
  EXPECT_EQ(list.Count(), 999);
  EXPECT_EQ(list.IndexOf(Entry{10, -1}), 0);

  EntryList empty;
  EXPECT_EQ(empty.IndexOf(Entry{1, 0}), 0);
  EXPECT_EQ(empty.comparisons, 0);
}

TEST_F(VValueListSortedTest, FailedGrowthInsertsNothing) {
  EntryList list;
  // Only the first allocation is made to fail, so the same insertion is expected to succeed when
  // repeated.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(list.Append(Entry{1, 0}), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Append(Entry{1, 0}), 1);
}

}  // namespace
