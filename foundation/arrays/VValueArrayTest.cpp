// The behaviour every value array shares, shown on the 32-bit array.

#include "foundation/arrays/VValueArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/collections/PointerList.h"
#include "foundation/values/VScalarValues.h"

namespace vvalue_array_test {

namespace {

using namespace arraytest;
using Values = std::vector<int32_t>;

// --- Count -------------------------------------------------------------------

TEST(VValueArrayCount, GrowsShrinksAndKeepsWhatShrinkingDropped) {
  struct Case {
    const char* name;
    Values start;
    std::function<void(VLongArray&)> act;
    Values want;
    // Capacity is checked apart from the count because a shrink that is not exact lowers only the
    // count: three elements cut to none still leave a capacity of 3.
    int32_t wantCapacity;
  };
  const Case kCases[] = {
      {"a negative count empties", {1, 2, 3}, [](VLongArray& a) { a.SetCount(-5, false); }, {}, 3},
      {"the same count does nothing, even exact",
       {1, 2, 3},
       [](VLongArray& a) {
         // Raises the capacity to 10 and drops back to 3 elements without giving storage up. The
         // exact call that follows asks for the count the array already has, so it trims nothing
         // and the capacity stays 10.
         a.SetCount(10, false);
         a.SetCount(3, false);
         a.SetCount(3, true);
       },
       {1, 2, 3},
       10},
      {"growing a new array gives zeros", {}, [](VLongArray& a) { a.SetCount(10, false); },
       Values(10, 0), 10},
      {"dropped elements reappear within the capacity",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       [](VLongArray& a) {
         // Elements 4 to 10 leave the count but their bytes stay in the storage. Growing back to
         // 10 stays within the capacity, so nothing is cleared and the old values show again.
         a.SetCount(3, false);
         a.SetCount(10, false);
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       10},
      {"an exact shrink gives the bytes up",
       {1, 2, 3, 4, 5},
       [](VLongArray& a) {
         // Exact resizes the storage to two elements, so 3, 4 and 5 are gone for good. The growth
         // to 5 then passes the capacity of 2, and the new storage comes as zeros.
         a.SetCount(2, true);
         a.SetCount(5, false);
       },
       {1, 2, 0, 0, 0},
       5},
      {"growing never reserves more than asked", {1}, [](VLongArray& a) { a.SetCount(7, false); },
       {1, 0, 0, 0, 0, 0, 0}, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs(c.start);
    c.act(*array);
    EXPECT_EQ(Longs(*array), c.want);
    EXPECT_EQ(array->GetCapacity(), c.wantCapacity);
    // The handle may be larger than the elements need but never smaller. The product is taken in
    // 64 bits so that it cannot wrap before the comparison.
    EXPECT_GE(int64_t{gMemoryManager->GetHandleSize(array->GetStorage())},
              int64_t{array->GetCapacity()} * array->GetElementSize());
  }
}

TEST(VValueArrayCount, CurrentIsCutToTheCount) {
  auto array = NewLongs({1, 2, 3, 4});
  array->SetCurrent(4);
  // The current element stood on 4, which no longer exists, so it moves to the new last position,
  // 2. SetCurrent keeps the same range: 9 is cut to 2, and -3 becomes 0, which means no current
  // element.
  array->SetCount(2, false);
  EXPECT_EQ(array->GetCurrent(), 2);
  array->SetCurrent(9);
  EXPECT_EQ(array->GetCurrent(), 2);
  array->SetCurrent(-3);
  EXPECT_EQ(array->GetCurrent(), 0);
}

TEST(VValueArrayCount, StorageThatCannotGrowChangesNothing) {
  AllocationGuard guard;
  auto array = NewLongs({1, 2, 3});
  w32::hooks::FailAllocations(1, -1);
  // 5000 longs take 20000 bytes, far more than spare room in a small handle could absorb, so this
  // growth has to ask for memory and meets the failure.
  array->SetCount(5000, false);
  EXPECT_EQ(array->Count(), 3);
  EXPECT_EQ(array->GetCapacity(), 3);
  EXPECT_EQ(Longs(*array), (Values{1, 2, 3}));
}

// A count whose storage would pass 32 bits is refused before the memory
// manager is asked.
TEST(VValueArrayCount, ACountBeyondThirtyTwoBitStorageIsRefused) {
  struct Case {
    const char* name;
    std::unique_ptr<VValueArray> array;
    int32_t count;
  };
  // A long takes 4 bytes, so 0x40000000 of them need exactly 2^32 bytes, a size that would wrap to
  // 0 in 32 bits and look like a tiny request.
  Case cases[] = {
      {"longs", std::make_unique<VLongArray>(2), 0x40000000},
      {"reals", std::make_unique<VRealArray>(2), 0x20000000},
      {"booleans", std::make_unique<VBooleanArray>(2), INT32_MAX},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count would stay 2 after a failed allocation as well. Only an unchanged number of
    // attempts shows that the refusal came before any request.
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    c.array->SetCount(c.count, false);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
    EXPECT_EQ(c.array->Count(), 2);
  }
}

TEST(VValueArrayCount, IndexesResolveToPositions) {
  auto array = NewLongs({10, 20, 30});
  struct Case {
    int32_t index;
    int32_t current;
    int32_t want;
  };
  // Positions start at 1, so 0 is as invalid as 4 in an array of three. An index of -1 takes the
  // current element, 2 in one case, and stays -1 when there is no current element.
  const Case kCases[] = {{1, 0, 1}, {3, 0, 3}, {0, 0, -1}, {4, 0, -1}, {-2, 0, -1},
                         {-1, 2, 2}, {-1, 0, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.index << " with current " << c.current);
    array->SetCurrent(c.current);
    // ResolveIndex rewrites its argument, so it gets a copy and the table entry stays as it is.
    int32_t index = c.index;
    EXPECT_EQ(array->ResolveIndex(index), c.want != -1);
    EXPECT_EQ(index, c.want);
  }
  array->SetCurrent(2);
  EXPECT_EQ(array->GetLong(-1), 20);
  // Setters take the value first and the position second: this is 7 at position 9, then 7 at
  // position 0. Neither position exists, so both calls are dropped.
  array->SetLong(7, 9);
  array->SetLong(7, 0);
  EXPECT_EQ(Longs(*array), (Values{10, 20, 30}));
  EXPECT_EQ(array->GetLong(4), 0);
}

// --- Ranges ------------------------------------------------------------------

struct RangeCase {
  const char* name;
  Values start;
  int32_t capacity;  // at least the start's count
  std::function<void(VValueArray&)> act;
  Values want;
};

void RunRangeCases(const std::vector<RangeCase>& cases) {
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    VLongArray array;
    // The storage is sized before the start values go in, so a case can have room behind its last
    // element. The move of four elements in a capacity of 5 depends on that spare place.
    array.SetCount(c.capacity, true);
    PutLongs(array, c.start);
    c.act(array);
    EXPECT_EQ(Longs(array), c.want);
  }
}

TEST(VValueArrayRanges, InsertOpensAZeroGap) {
  RunRangeCases({
      {"one in the middle", {1, 2, 3}, 3, [](VValueArray& a) { a.InsertElements(2, 1, true); },
       {1, 0, 2, 3}},
      {"at the front", {1, 2, 3}, 3, [](VValueArray& a) { a.InsertElements(1, 2, true); },
       {0, 0, 1, 2, 3}},
      {"position 0 adds at the end", {1, 2, 3}, 3, [](VValueArray& a) { a.InsertElements(0, 2, true); },
       {1, 2, 3, 0, 0}},
      {"past the end adds at the end", {1, 2, 3}, 3,
       [](VValueArray& a) { a.InsertElements(8, 2, true); }, {1, 2, 3, 0, 0}},
      {"a gap wider than the tail is zero where the storage held old bytes",
       {1, 2, 3},
       8,
       [](VValueArray& a) {
         // Fills positions 4 to 8 with nines and then drops them from the count, which leaves the
         // nines in the storage. The insertion moves the three elements to 6..8, and places 4 and
         // 5 of the gap still hold nines, so the gap must be cleared explicitly to read as zeros.
         a.SetCount(8, false);
         for (int32_t i = 4; i <= 8; ++i) a.SetLong(9, i);
         a.SetCount(3, false);
         a.InsertElements(1, 5, true);
       },
       {0, 0, 0, 0, 0, 1, 2, 3}},
      {"at the end the new elements are what the storage held",
       {1, 2, 3},
       3,
       [](VValueArray& a) {
         // Dropping to two elements leaves the 3 in the storage. Inserting at position 3, one past
         // the count, is plain growth within the capacity: nothing moves and no gap is cleared, so
         // the old 3 comes back instead of a zero.
         a.SetCount(2, false);
         a.InsertElements(3, 1, true);
       },
       {1, 2, 3}},
      {"no count inserts nothing", {1, 2}, 2,
       [](VValueArray& a) {
         a.InsertElements(1, 0, true);
         a.InsertElements(1, -3, true);
       },
       {1, 2}},
  });
}

TEST(VValueArrayRanges, DeleteRemovesWhatLiesWithinTheCount) {
  // Only the overlap of the range with 1..count is removed. Position 0 with a count of 2 covers 0
  // and 1, so just the first element goes; position 3 with a count of 100 removes elements 3 and
  // 4.
  RunRangeCases({
      {"two in the middle", {1, 2, 3, 4, 5}, 5, [](VValueArray& a) { a.DeleteElements(2, 2); },
       {1, 4, 5}},
      {"at the end", {1, 2, 3, 4, 5}, 5, [](VValueArray& a) { a.DeleteElements(4, 2); },
       {1, 2, 3}},
      {"a range from before the first is cut", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.DeleteElements(0, 2); }, {2, 3, 4}},
      {"a range past the end is cut", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.DeleteElements(3, 100); }, {1, 2}},
      {"a range outside does nothing", {1, 2, 3}, 3,
       [](VValueArray& a) {
         // One range starts behind the last element, the next covers -5 to -3 and ends before the
         // first, and the other two have no length.
         a.DeleteElements(4, 1);
         a.DeleteElements(-5, 3);
         a.DeleteElements(2, 0);
         a.DeleteElements(2, -1);
       },
       {1, 2, 3}},
  });
}

TEST(VValueArrayRanges, DeleteFitsTheStorageToTheCount) {
  VLongArray array;
  array.SetCount(50, false);
  // Deleting fits the storage, where SetCount(10, false) would have kept a capacity of 50. Ten
  // longs of 4 bytes make the 40 bytes expected of the handle.
  array.DeleteElements(1, 40);
  EXPECT_EQ(array.Count(), 10);
  EXPECT_EQ(array.GetCapacity(), 10);
  EXPECT_EQ(gMemoryManager->GetHandleSize(array.GetStorage()), 40U);
}

TEST(VValueArrayRanges, MoveIsAMemoryMoveThatClearsWhatItLeaves) {
  // The moved block may overlap its destination. Moving 2..4 down to 1 gives 2, 3, 4 and clears
  // position 4. The clearing covers the whole stretch between source and destination, so moving
  // only element 1 to position 4 also wipes 2 and 3. With a capacity of 5, moving 1..3 to 3 puts
  // the last one at position 5, behind the count, and the visible result is 0, 0, 1, 2.
  RunRangeCases({
      {"down by one", {1, 2, 3, 4}, 4, [](VValueArray& a) { a.MoveElements(2, 1, 3); },
       {2, 3, 4, 0}},
      {"up by one", {1, 2, 3, 4}, 4, [](VValueArray& a) { a.MoveElements(1, 2, 3); },
       {0, 1, 2, 3}},
      {"a destination past the storage is refused", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.MoveElements(1, 3, 3); }, {1, 2, 3, 4}},
      {"a destination within the storage past the count moves", {1, 2, 3, 4}, 5,
       [](VValueArray& a) { a.MoveElements(1, 3, 3); }, {0, 0, 1, 2}},
      {"a source past the storage is refused", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.MoveElements(3, 1, 3); }, {1, 2, 3, 4}},
      {"far up clears everything between", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.MoveElements(1, 4, 1); }, {0, 0, 0, 1}},
      {"far down clears everything between", {1, 2, 3, 4}, 4,
       [](VValueArray& a) { a.MoveElements(4, 1, 1); }, {4, 0, 0, 0}},
      {"invalid arguments do nothing", {1, 2, 3}, 3,
       [](VValueArray& a) {
         // Each call breaks one rule: a source below 1, a destination past the count, a source
         // equal to the destination, and a count below 1.
         a.MoveElements(0, 1, 1);
         a.MoveElements(1, 4, 1);
         a.MoveElements(2, 2, 1);
         a.MoveElements(1, 2, 0);
       },
       {1, 2, 3}},
  });
}

TEST(VValueArrayRanges, PermuteTakesOnlyAPermutation) {
  // The table holds 0-based old positions in their new order. Its first entry, 2, puts the old
  // third element first, then come the old first and second: 10, 20, 30 becomes 30, 10, 20.
  static const int32_t kRotate[] = {2, 0, 1};
  static const int32_t kOutOfRange[] = {3, 0, 1};
  static const int32_t kNegative[] = {-1, 0, 1};
  // Every entry is in range, so a range check alone would accept this table. Applying it would
  // store the first element twice and lose the third.
  static const int32_t kRepeated[] = {0, 0, 1};
  RunRangeCases({
      {"a permutation", {10, 20, 30}, 3, [](VValueArray& a) { a.Permute(kRotate, 3); },
       {30, 10, 20}},
      {"an entry past the count", {10, 20, 30}, 3, [](VValueArray& a) { a.Permute(kOutOfRange, 3); },
       {10, 20, 30}},
      {"a negative entry", {10, 20, 30}, 3, [](VValueArray& a) { a.Permute(kNegative, 3); },
       {10, 20, 30}},
      {"a repeated entry", {10, 20, 30}, 3, [](VValueArray& a) { a.Permute(kRepeated, 3); },
       {10, 20, 30}},
      {"a table of another length", {10, 20, 30, 40}, 4,
       [](VValueArray& a) { a.Permute(kRotate, 3); }, {10, 20, 30, 40}},
      {"no table", {10, 20, 30}, 3, [](VValueArray& a) { a.Permute(nullptr, 3); }, {10, 20, 30}},
  });
}

TEST(VValueArrayRanges, ReverseLeavesCurrentAlone) {
  auto array = NewLongs({1, 2, 3, 4, 5, 6});
  array->SetCurrent(2);
  array->Reverse();
  EXPECT_EQ(Longs(*array), (Values{6, 5, 4, 3, 2, 1}));
  // Reversing treats the current element as a fixed position, unlike sorting: it stays 2, which
  // held the value 2 before and holds 5 now.
  EXPECT_EQ(array->GetCurrent(), 2);
  auto single = NewLongs({7});
  single->Reverse();
  EXPECT_EQ(Longs(*single), (Values{7}));
}

// --- Sorting -----------------------------------------------------------------

TEST(VValueArraySort, SortsEitherWayAndCurrentFollowsItsElement) {
  struct Case {
    const char* name;
    Values start;
    bool descending;
    int32_t current;
    Values want;
    int32_t wantCurrent;
  };
  // The current element is always one whose value occurs once, or there is none, so its place
  // after sorting is certain. Among the duplicates it starts on the only 3, at position 7, and
  // ends at 4 behind the three ones.
  const Case kCases[] = {
      {"ascending", {3, 1, 2}, false, 1, {1, 2, 3}, 3},
      {"descending", {1, 3, 2}, true, 1, {3, 2, 1}, 3},
      {"no current", {2, 1}, false, 0, {1, 2}, 0},
      {"duplicates", {5, 1, 5, 1, 5, 1, 3}, false, 7, {1, 1, 1, 3, 5, 5, 5}, 4},
      {"a pivot from the middle", {9, 8, 7, 6, 5, 4, 3, 2, 1}, false, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9},
       9},
      {"one element", {4}, false, 1, {4}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs(c.start);
    array->SetCurrent(c.current);
    array->Sort(c.descending);
    EXPECT_EQ(Longs(*array), c.want);
    EXPECT_EQ(array->GetCurrent(), c.wantCurrent);
  }
}

// Random arrays with many equal elements, sorted while linked to an array of
// their original positions: the sort must be an ordering of the same values,
// and the linked array must say where each came from.
TEST(VValueArraySort, LinkedSortOfRandomArraysAgreesWithTheLibrary) {
  // The fixed seed gives the same arrays on every run, so a failing round can be repeated.
  std::mt19937 random(20261214);
  for (int32_t round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const bool descending = round % 2 == 1;
    Values values(500);
    // The values run from -20 to 19. With 500 elements and only 40 different values, equal
    // elements are certain. The cast comes before the subtraction because the generator's result
    // is unsigned and would wrap below zero.
    for (int32_t& value : values) value = static_cast<int32_t>(random() % 40) - 20;
    auto array = NewLongs(values);
    VLongArray origins(500);
    // Stores the 0-based origin at the 1-based position, so that after the sort each entry can
    // index the values vector directly.
    for (int32_t i = 1; i <= 500; ++i) origins.SetLong(i - 1, i);
    array->LinkTo(&origins);
    array->Sort(descending);

    Values want = values;
    if (descending) {
      std::sort(want.begin(), want.end(), std::greater<>());
    } else {
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(Longs(*array), want);
    Values seen = Longs(origins);
    // The origin is compared by the value found there, not by position, since equal elements may
    // come out in any order.
    for (int32_t i = 0; i < 500; ++i) EXPECT_EQ(values[seen[i]], want[i]);
    // Once sorted, the origins must read 0 to 499. This shows that no element was taken twice or
    // lost, which equal values could hide in the check above.
    std::sort(seen.begin(), seen.end());
    for (int32_t i = 0; i < 500; ++i) EXPECT_EQ(seen[i], i);
  }
}

TEST(VValueArraySort, LinkedArraysArePermutedAlike) {
  auto letters = NewLongs({'c', 'a', 'b'});
  auto numbers = NewLongs({1, 2, 3});
  VBooleanArray flags(3);
  flags.SetBoolean(true, 1);
  numbers->LinkTo(letters.get());
  flags.LinkTo(letters.get());
  numbers->SetCurrent(1);
  // Sorting the letters takes the old positions 2, 3, 1. The same order turns 1, 2, 3 into 2, 3, 1
  // and carries the flag set beside 'c' from position 1 to position 3.
  letters->Sort(false);
  EXPECT_EQ(Longs(*letters), (Values{'a', 'b', 'c'}));
  EXPECT_EQ(Longs(*numbers), (Values{2, 3, 1}));
  EXPECT_EQ(Longs(flags), (Values{0, 0, 1}));
  // The members keep their current positions.
  EXPECT_EQ(numbers->GetCurrent(), 1);
}

TEST(VValueArraySort, LinkedArraysOfAnotherCountStopTheSort) {
  auto letters = NewLongs({'c', 'a', 'b'});
  auto numbers = NewLongs({1, 2, 3, 4});
  numbers->LinkTo(letters.get());
  letters->Sort(false);
  // The counts of 3 and 4 stop the sort whichever member it starts from. Sorting one array alone
  // would break the pairing of the rows.
  numbers->Sort(false);
  EXPECT_EQ(Longs(*letters), (Values{'c', 'a', 'b'}));
  EXPECT_EQ(Longs(*numbers), (Values{1, 2, 3, 4}));
}

TEST(VValueArraySort, NoOrderTableNoSort) {
  AllocationGuard guard;
  auto letters = NewLongs({'c', 'a', 'b'});
  auto numbers = NewLongs({1, 2, 3});
  numbers->LinkTo(letters.get());
  w32::hooks::FailAllocations(1, -1);
  // A linked sort needs the order table to permute the other members alike. It has to give up
  // before it moves its own elements, or the two arrays would no longer match.
  letters->Sort(false);
  w32::hooks::FailAllocations(0);
  EXPECT_EQ(Longs(*letters), (Values{'c', 'a', 'b'}));
  EXPECT_EQ(Longs(*numbers), (Values{1, 2, 3}));
  // Unlinked, the sort needs no table.
  w32::hooks::FailAllocations(1, -1);
  // Leaving takes the group down to one member and so dissolves it, which makes the letters
  // unlinked as well.
  numbers->LinkTo(nullptr);
  letters->Sort(false);
  EXPECT_EQ(Longs(*letters), (Values{'a', 'b', 'c'}));
}

// --- Link groups -------------------------------------------------------------

TEST(VValueArrayLink, AGroupOfOneIsDissolved) {
  VLongArray a;
  VLongArray b;
  a.LinkTo(&b);
  ASSERT_NE(a.GetLinkGroup(), nullptr);
  EXPECT_EQ(a.GetLinkGroup(), b.GetLinkGroup());
  EXPECT_EQ(a.GetLinkGroup()->Count(), 2);
  // When b leaves, a would be the only member, so the group goes away and a loses its pointer too.
  b.LinkTo(nullptr);
  EXPECT_EQ(a.GetLinkGroup(), nullptr);
  EXPECT_EQ(b.GetLinkGroup(), nullptr);
}

TEST(VValueArrayLink, LinkingJoinsTheOthersGroupAndLeavesTheOldOne) {
  VLongArray a;
  VLongArray b;
  VLongArray c;
  VLongArray d;
  a.LinkTo(&b);
  // The array a already has a group, so c joins it and no new one is made: all three share one
  // list.
  c.LinkTo(&a);
  EXPECT_EQ(c.GetLinkGroup(), b.GetLinkGroup());
  EXPECT_EQ(b.GetLinkGroup()->Count(), 3);
  // Joining d takes c out of the first group, which lives on with a and b, and makes a new group
  // because d had none.
  c.LinkTo(&d);
  EXPECT_EQ(a.GetLinkGroup()->Count(), 2);
  EXPECT_EQ(c.GetLinkGroup(), d.GetLinkGroup());
  EXPECT_NE(c.GetLinkGroup(), a.GetLinkGroup());
  // Linking to itself is leaving.
  d.LinkTo(&d);
  EXPECT_EQ(d.GetLinkGroup(), nullptr);
  EXPECT_EQ(c.GetLinkGroup(), nullptr);
  // Linking again to a member of its own group keeps the group whole.
  a.LinkTo(&b);
  // The two must share one group again and be listed once each: a count of 3 would mean that a was
  // added without first leaving.
  EXPECT_EQ(a.GetLinkGroup(), b.GetLinkGroup());
  EXPECT_EQ(a.GetLinkGroup()->Count(), 2);
}

TEST(VValueArrayLink, ADestroyedArrayLeavesItsGroup) {
  VLongArray a;
  {
    VLongArray b;
    a.LinkTo(&b);
  }
  // The destructor takes b out of the group. Otherwise a would keep a list that points to a
  // destroyed array.
  EXPECT_EQ(a.GetLinkGroup(), nullptr);

  auto first = NewLongs({3, 1, 2});
  auto second = NewLongs({1, 2, 3});
  {
    auto third = NewLongs({7, 8, 9});
    second->LinkTo(first.get());
    third->LinkTo(first.get());
  }
  ASSERT_NE(first->GetLinkGroup(), nullptr);
  EXPECT_EQ(first->GetLinkGroup()->Count(), 2);
  // The sort visits the group's members after the third one is gone, so a stale entry would be
  // used here. The second array still follows the order 2, 3, 1.
  first->Sort(false);
  EXPECT_EQ(Longs(*second), (Values{2, 3, 1}));
}

TEST(VValueArrayLink, AnAppendAlsoLinkedAddsToEveryMember) {
  auto a = NewLongs({1, 2});
  auto b = NewLongs({3, 4});
  VRealArray c(2);
  b->LinkTo(a.get());
  c.LinkTo(a.get());
  // Each member gets a new element at position 3, but only a receives the 5; the long added to b
  // stays zero.
  EXPECT_EQ(a->AppendLong(5, true), 3);
  EXPECT_EQ(Longs(*a), (Values{1, 2, 5}));
  EXPECT_EQ(Longs(*b), (Values{3, 4, 0}));
  EXPECT_EQ(c.Count(), 3);
  // Without alsoLinked only a grows. The members now differ in count, 4 against 3, and a linked
  // sort does nothing while that lasts.
  EXPECT_EQ(a->AppendLong(6, false), 4);
  EXPECT_EQ(b->Count(), 3);
  // Only sorting, appending and dissolving touch the other members.
  a->DeleteElements(1, 1);
  a->InsertElements(1, 2, true);
  EXPECT_EQ(b->Count(), 3);
}

// --- Sorted flag -------------------------------------------------------------

TEST(VValueArraySorted, TurningTheFlagOnSortsOnce) {
  auto array = NewLongs({3, 1, 2});
  array->SetSorted(true);
  EXPECT_TRUE(array->IsSorted());
  EXPECT_EQ(Longs(*array), (Values{1, 2, 3}));
  // Puts the 3 first and clears the rest while the sorted flag stays on. Setting a flag that is
  // already on does nothing, so the result remains 3, 0, 0; a second sort would have given 0, 0,
  // 3.
  array->MoveElements(3, 1, 1);
  array->SetSorted(true);
  EXPECT_EQ(Longs(*array), (Values{3, 0, 0}));
  array->SetSorted(false);
  EXPECT_FALSE(array->IsSorted());
  EXPECT_EQ(Longs(*array), (Values{3, 0, 0}));
}

TEST(VValueArraySorted, SettersAndInsertionsKeepASortedArraySorted) {
  auto array = NewLongs({1, 5, 9});
  array->SetSorted(true);
  // The value is stored first, giving 7, 5, 9, and the setter then sorts again. A position held
  // from before such a call may name another element afterwards.
  array->SetLong(7, 1);
  EXPECT_EQ(Longs(*array), (Values{5, 7, 9}));
  // The append answers where it inserted, not where the value ended up.
  EXPECT_EQ(array->AppendLong(6, false), 4);
  EXPECT_EQ(Longs(*array), (Values{5, 6, 7, 9}));
  // The new zero opens at position 2 and the sort that follows carries it to the front.
  array->InsertElements(2, 1, false);
  EXPECT_EQ(Longs(*array), (Values{0, 5, 6, 7, 9}));
  array->InsertElements(2, 1, true);
  EXPECT_EQ(Longs(*array), (Values{0, 0, 5, 6, 7, 9}));
}

// The sorted flag stays through anything that disturbs the order, but the
// searches bisect only while the array is known to be ascending: each case
// leaves 5 first, where a bisection would not find it.
TEST(VValueArraySorted, SearchesBisectOnlyWhatIsKnownAscending) {
  // The first entry brings the old fifth element to the front, so 1, 2, 3, 4, 5 becomes 5, 1, 2,
  // 3, 4.
  static const int32_t kFiveFirst[] = {4, 0, 1, 2, 3};
  struct Case {
    const char* name;
    std::function<void(VLongArray&)> disturb;
  };
  const Case kCases[] = {
      {"a descending sort", [](VLongArray& a) { a.Sort(true); }},
      {"reversing", [](VLongArray& a) { a.Reverse(); }},
      {"permuting", [](VLongArray& a) { a.Permute(kFiveFirst, 5); }},
      {"moving", [](VLongArray& a) { a.MoveElements(5, 1, 1); }},
      {"reading from a stream",
       [](VLongArray& a) {
         // With a tag of 0 the stream holds no kind: the first 5 is the count and the second is
         // the first element.
         Reader reader(Join({Be32(5), Be32(5), Be32(1), Be32(2), Be32(3), Be32(4)}));
         a.ReadFrom(reader.stream(), 0);
       }},
      {"copying an array in no known order",
       [](VLongArray& a) {
         // The source was never sorted. The target keeps its own sorted flag through the copy, but
         // it must not go on counting as ascending with these elements in it.
         auto source = NewLongs({5, 1, 2, 3, 4});
         a.CopyFrom(*source);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs({1, 2, 3, 4, 5});
    array->SetSorted(true);
    EXPECT_EQ(array->Find(5, 1, true, 0), 5);
    c.disturb(*array);
    EXPECT_TRUE(array->IsSorted());
    ASSERT_EQ(array->GetLong(1), 5);
    // In 5, 1, 2, 3, 4 a bisection for 5 would meet 2 in the middle, go right and miss position 1.
    // Finding it there shows that the search walked the elements from the start.
    EXPECT_EQ(array->Find(5, 1, true, 0), 1);
    // Sorting again brings the bisection back.
    array->Sort(false);
    EXPECT_EQ(array->GetLong(5), 5);
    EXPECT_EQ(array->Find(5, 1, true, 0), 5);
  }
}

TEST(VValueArraySorted, DeletingKeepsTheArrayKnownAscending) {
  auto array = NewLongs({1, 2, 2, 2, 3, 4});
  array->SetSorted(true);
  // Leaves 1, 2, 2, 2, 3. A walk from the start would find the first 2 at position 2, while a
  // bisection looks at the middle of five first and answers 3. The 3 therefore shows that deleting
  // did not clear the ascending mark.
  array->DeleteElements(6, 1);
  // Bisection meets the middle one of the equal elements first.
  EXPECT_EQ(array->Find(2, 1, true, 0), 3);
}

// --- Append family -----------------------------------------------------------

TEST(VValueArrayAppend, AppendsThroughTheSetterOfTheValuesKind) {
  VLongArray array;
  VReal real(2.9);
  VUniStr255 text;
  array.SetCurrent(0);
  EXPECT_EQ(array.AppendBoolean(true, false), 1);
  EXPECT_EQ(array.AppendShort(-4, false), 2);
  EXPECT_EQ(array.AppendLong(70000, false), 3);
  EXPECT_EQ(array.AppendTime(3600, false), 4);
  // Reals lose their fraction toward zero: -7.9 is stored as -7, not -8, and the 2.9 appended next
  // as 2.
  EXPECT_EQ(array.AppendReal(-7.9, false), 5);
  EXPECT_EQ(array.AppendValue(real, false), 6);
  // The element is inserted before the value is stored, so the array grows to 7 elements even
  // though a zero is all that it holds afterwards.
  EXPECT_EQ(array.AppendDate(VDateRecord{1, 2, 2000}, false), 7);
  EXPECT_EQ(array.AppendText(text, false), 8);
  EXPECT_EQ(Longs(array), (Values{1, -4, 70000, 3600, -7, 2, 0, 0}));
  // The current element is where it was.
  EXPECT_EQ(array.GetCurrent(), 0);
}

TEST(VValueArrayAppend, AnArrayThatCannotGrowStoresNothing) {
  AllocationGuard guard;
  // Fifteen longs fill the storage's first 64-byte unit.
  const Values values(15, 1);
  auto array = NewLongs(values);
  array->SetCurrent(2);
  w32::hooks::FailAllocations(1, -1);
  // The answer is the position that was aimed at, 16, even though the array still has 15 elements.
  // A caller has to look at the count to learn whether the append worked.
  EXPECT_EQ(array->AppendLong(9, false), 16);
  // The append stores through the current element, so a failed growth that left an old element
  // current would have overwritten it with 9. Unchanged values show that this does not happen.
  EXPECT_EQ(Longs(*array), values);
  EXPECT_EQ(array->GetCurrent(), 2);
}

// --- Copies ------------------------------------------------------------------

TEST(VValueArrayCopy, CopyFromTakesCurrentAndKeepsGroupAndFlag) {
  auto source = NewLongs({4, 5, 6});
  source->SetCurrent(2);
  auto target = NewLongs({9});
  VLongArray partner(1);
  target->LinkTo(&partner);
  target->SetSorted(true);
  target->CopyFrom(*source);
  EXPECT_EQ(Longs(*target), (Values{4, 5, 6}));
  EXPECT_EQ(target->GetCurrent(), 2);
  EXPECT_TRUE(target->IsSorted());
  // The link survives although the counts now differ, 3 against 1, so the copied array cannot be
  // sorted as part of the group until they match.
  EXPECT_EQ(target->GetLinkGroup(), partner.GetLinkGroup());
  // Its own storage: the source is untouched by changes to the copy.
  target->SetLong(0, 1);
  EXPECT_EQ(source->GetLong(1), 4);
}

TEST(VValueArrayCopy, CopyFromRefusesItselfAndOtherKinds) {
  auto array = NewLongs({4, 5, 6});
  array->CopyFrom(*array);
  EXPECT_EQ(Longs(*array), (Values{4, 5, 6}));
  // Shorts and longs are different element kinds. The copy is refused as a whole and not
  // converted, so the count stays 1.
  VIntegerArray shorts(1);
  shorts.CopyFrom(*array);
  EXPECT_EQ(shorts.Count(), 1);
}

TEST(VValueArrayCopy, CopiesEndOnTheLastElementInNoGroup) {
  auto source = NewLongs({4, 5, 6});
  VLongArray partner(3);
  source->LinkTo(&partner);
  source->SetSorted(true);
  source->SetCurrent(1);

  // The copy constructor makes the last element current, 3 here, although the source stands on 1.
  // CopyFrom differs in taking over the source's current element.
  VLongArray copy(*source);
  EXPECT_EQ(Longs(copy), (Values{4, 5, 6}));
  EXPECT_EQ(copy.GetCurrent(), 3);
  EXPECT_TRUE(copy.IsSorted());
  EXPECT_EQ(copy.GetLinkGroup(), nullptr);

  VLongArray assigned(1);
  VLongArray other(1);
  assigned.LinkTo(&other);
  assigned = *source;
  EXPECT_EQ(Longs(assigned), (Values{4, 5, 6}));
  EXPECT_EQ(assigned.GetCurrent(), 3);
  EXPECT_EQ(assigned.GetLinkGroup(), nullptr);
  EXPECT_EQ(other.GetLinkGroup(), nullptr);
  // Assigning an array to itself must leave its elements intact: storage released before it was
  // copied would be lost here.
  assigned = assigned;
  EXPECT_EQ(Longs(assigned), (Values{4, 5, 6}));

  // The caller owns the clone, so it goes straight into a unique_ptr. It has storage of its own,
  // and the change made to it below does not reach the source.
  std::unique_ptr<VValue> clone(source->Clone());
  EXPECT_EQ(clone->GetKind(), kLongArrayKind);
  EXPECT_EQ(Longs(*clone), (Values{4, 5, 6}));
  clone->SetLong(1, 1);
  EXPECT_EQ(source->GetLong(1), 4);
}

// Every handle and pointer block an array takes for a while (its storage,
// the copies that permuting and copying make, the order table of a linked
// sort) is given back.
TEST(VValueArrayCopy, EveryBlockTakenIsGivenBack) {
  static const int32_t kOrder[] = {1, 2, 0};
  // All arrays made here are destroyed on return, so the block count covers the destructors and
  // the leaving of link groups as well as the temporary blocks.
  const auto work = [] {
    auto array = NewLongs({3, 1, 2});
    VLongArray linked(3);
    VBooleanArray flags(3);
    linked.LinkTo(array.get());
    flags.LinkTo(array.get());
    array->Sort(false);
    array->Permute(kOrder, 3);
    flags.Permute(kOrder, 3);
    array->CopyFrom(linked);
    VLongArray copy(*array);
    copy = linked;
    std::unique_ptr<VValue> clone(array->Clone());
    array->DeleteElements(1, 1);
  };
  // A first round lets the memory manager's own table grow.
  work();
  const size_t blocks = w32::hooks::LiveBlockCount();
  work();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks);
}

// --- Value protocol ----------------------------------------------------------

TEST(VValueArrayValue, ArraysAreValuesWithoutAFlatForm) {
  auto array = NewLongs({1, 2});
  EXPECT_TRUE(array->IsArray());
  EXPECT_TRUE(array->IsData());
  EXPECT_EQ(array->GetFlatSize(), 0);
  uint8_t buffer[4] = {};
  // With a flat size of 0 nothing is written or read, and both calls answer the pointer they were
  // given, not one moved forward.
  EXPECT_EQ(array->WriteToBuffer(buffer), buffer);
  EXPECT_EQ(array->ReadFromBuffer(buffer), buffer);
  EXPECT_EQ(array->CountAll(), 2);
}

// --- Stream envelope ---------------------------------------------------------

TEST(VValueArrayStream, TheTagPutsTheKindBeforeTheCount) {
  auto array = NewLongs({7});
  // With the value tag the stream starts with the array's kind, 102, then the count 1 and the
  // element 7. With a tag of 0 the kind is left out, and the reader must be given the same tag.
  EXPECT_EQ(Written(*array, kValueStreamTag), Join({Be32(102), Be32(1), Be32(7)}));
  EXPECT_EQ(Written(*array, 0), Join({Be32(1), Be32(7)}));
  VLongArray empty;
  EXPECT_EQ(Written(empty, 0), Be32(0));
}

// A count the stream cannot hold is refused before anything is allocated,
// and the array keeps what it had.
TEST(VValueArrayStream, HostileCountsAreRefusedWithoutAllocating) {
  struct Case {
    const char* name;
    std::function<VValueArray*()> make;
    int32_t count;
  };
  const Case kCases[] = {
      {"longs, 4 GB that wrap to 0", [] { return new VLongArray(); }, 0x40000000},
      {"longs, one too many", [] { return new VLongArray(); }, 5},
      {"longs, negative", [] { return new VLongArray(); }, -1},
      {"shorts", [] { return new VIntegerArray(); }, 0x7FFFFFFF},
      {"reals", [] { return new VRealArray(); }, 0x20000000},
      {"booleans", [] { return new VBooleanArray(); }, 0x7FFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<VValueArray> array(c.make());
    PutLongs(*array, {1, 1});
    // Sixteen bytes follow the count, enough for four longs. Five would need 20, so that case is
    // the smallest excess, while 0x40000000 longs would need 2^32 bytes, which wrap to 0 in 32
    // bits and would seem to fit.
    Reader reader(Join({Be32(c.count), Bytes(16, 0)}));
    // Taken after the array and the reader are built, so that only what ReadFrom itself requests
    // is counted.
    const uint64_t attempts = w32::hooks::AllocationAttempts();
    EXPECT_EQ(array->ReadFrom(reader.stream(), 0), kStreamEndOfData);
    EXPECT_EQ(reader.stream().GetStatus(), kStreamEndOfData);
    EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
    EXPECT_EQ(Longs(*array), (Values{1, 1}));
  }
}

TEST(VValueArrayStream, ACountThatCannotBeSetAnswersTheManagersError) {
  AllocationGuard guard;
  auto array = NewLongs({1, 2});
  // The 400 bytes do hold 100 longs, so the count passes the length check and the failure comes
  // from setting it. The answer is then the memory manager's error and not the end of data.
  Reader reader(Join({Be32(100), Bytes(400, 0)}));
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(array->ReadFrom(reader.stream(), 0), kMemOutOfMemory);
  EXPECT_EQ(Longs(*array), (Values{1, 2}));
}

TEST(VValueArrayStream, AFailedStreamLeavesTheArrayAlone) {
  auto array = NewLongs({1, 2});
  // Two bytes are too few for the 4-byte count, so the read fails before the array learns of any
  // new size.
  Reader reader(Bytes{0, 0});
  EXPECT_EQ(array->ReadFrom(reader.stream(), 0), kStreamEndOfData);
  EXPECT_EQ(Longs(*array), (Values{1, 2}));
}

}  // namespace

}  // namespace vvalue_array_test
