/*
 * Exercises cursors over lists that have other lists attached at their positions. Fill and
 * AttachAt build the trees; a cursor that enters an attached list grows a chain with one link per
 * level, which Chain turns into positions and ValueAt into the element at its end. Tests place a
 * cursor with a seek, apply an operation, then compare the chain and the boundary flag, which is
 * set when a movement could not be carried out. The fixture supplies a two-level tree; the deep
 * and boundary tests build their own.
 */
#include "foundation/collections/VCollectionCursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/collections/VLongList.h"
#include "foundation/collections/VPairList.h"

namespace vcollection_cursor_test {

namespace {

using Op = VCursorOperation;
using Values = std::vector<int32_t>;
using Cursor = std::unique_ptr<VCollectionCursor>;

void Fill(VLongList& list, const Values& values) {
  for (int32_t value : values) list.Append(value);
}

// Attaches a collection at a position of the top list, the way callers do:
// through a cursor resting there.
void AttachAt(VCollection& parent, int32_t position, VCollection& nested) {
  // SeekLocal counts only the parent's own elements, so the position means the same whatever is
  // already attached before it.
  Cursor cursor(parent.NewCursor(position, Op::SeekLocal));
  cursor->AttachCollection(&nested);
}

// The element under the innermost cursor (every list here is a VLongList).
int32_t ValueAt(VCollectionCursor& cursor) {
  // Follows the chain down, since only its last link stands on the element being visited; for a
  // chain of {2, 1} the outer links would give 2 instead of 31.
  VCollectionCursor* innermost = &cursor;
  while (innermost->GetNestedCursor()) innermost = innermost->GetNestedCursor();
  // The cast is unchecked, so this must not be called on a cursor whose innermost collection is of
  // another type.
  return static_cast<VLongList*>(innermost->GetCollection())->GetAt(innermost->GetPosition());
}

// The positions of the chain, top first.
Values Chain(VCollectionCursor& cursor) {
  // The size of the result is also the number of levels entered: {2, 3} means position 3 of the
  // list attached at top position 2.
  Values positions;
  for (VCollectionCursor* c = &cursor; c; c = c->GetNestedCursor()) {
    positions.push_back(c->GetPosition());
  }
  return positions;
}

// The tree of the examples: a list of five with a list of three attached at
// its second element, read flat as 1, 2, 31, 32, 33, 3, 4, 5.
class VCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Fill(top_, {1, 2, 3, 4, 5});
    Fill(nested_, {31, 32, 33});
    AttachAt(top_, 2, nested_);
  }

  // Flat positions are 1-based and count an attached list right after the element that carries it,
  // so At(4) is the second nested element, 32. The caller owns a new cursor each time.
  Cursor At(int32_t flat) { return Cursor(top_.NewCursor(flat, Op::SeekFlat)); }

  VLongList top_;
  VLongList nested_;
};

TEST_F(VCursorTest, CountAllCountsTheNestedElements) {
  // 5 of its own plus 3 nested; the nested list counts only itself.
  EXPECT_EQ(top_.CountAll(), 8);
  EXPECT_EQ(nested_.CountAll(), 3);
  ASSERT_NE(top_.GetNestedCollections(), nullptr);
  const VPair entry = top_.GetNestedCollections()->First();
  EXPECT_EQ(entry.position, 2);
  EXPECT_EQ(entry.collection, &nested_);
}

// Flat 1 and 2 lie in the top list, 3 to 5 in the nested one, and 6 is top element 3 again.
// Targets outside 1..8 clamp to the nearest end and set the boundary: 9 gives {5}, while 0 and -3
// give {1}.
TEST_F(VCursorTest, SeekFlatFindsTheLevelAndPosition) {
  struct Case {
    int32_t flat;
    Values chain;
    bool boundary;
  };
  const Case kCases[] = {
      {1, {1}, false},    {2, {2}, false},    {3, {2, 1}, false}, {4, {2, 2}, false},
      {5, {2, 3}, false}, {6, {3}, false},    {8, {5}, false},    {9, {5}, true},
      {0, {1}, true},     {-3, {1}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.flat);
    Cursor cursor = At(c.flat);
    EXPECT_EQ(Chain(*cursor), c.chain);
    EXPECT_EQ(cursor->IsAtBoundary(), c.boundary);
    EXPECT_EQ(cursor->GetLevel(), static_cast<int16_t>(c.chain.size()));
  }
}

// The step past either end leaves the cursor on the last element it reached and sets the boundary.
// The loops therefore test the flag before reading, or that element would be recorded twice.
TEST_F(VCursorTest, FlatWalksVisitEveryElementInOrder) {
  Cursor cursor = At(1);
  Values forward;
  for (; !cursor->IsAtBoundary(); cursor->Apply(Op::NextFlat)) forward.push_back(ValueAt(*cursor));
  EXPECT_EQ(forward, (Values{1, 2, 31, 32, 33, 3, 4, 5}));
  EXPECT_EQ(Chain(*cursor), Values{5});

  cursor = At(8);
  Values backward;
  for (; !cursor->IsAtBoundary(); cursor->Apply(Op::PreviousFlat)) {
    backward.push_back(ValueAt(*cursor));
  }
  EXPECT_EQ(backward, (Values{5, 4, 3, 33, 32, 31, 2, 1}));
  EXPECT_EQ(Chain(*cursor), Values{1});
}

TEST_F(VCursorTest, FlatStepsEnterAndLeaveTheNestedList) {
  struct Case {
    const char* name;
    int32_t from;
    Op op;
    Values chain;
  };
  // The flat and sibling operations differ at the start of the nested list: from {2, 1},
  // PreviousFlat goes to the carrying element {2}, while PreviousSibling passes it and lands on
  // {1}. At the end, from {2, 3}, both forward operations reach {3}. No case here runs off the
  // tree, so the boundary stays clear throughout.
  const Case kCases[] = {
      {"NextFlat from element 2 enters", 2, Op::NextFlat, {2, 1}},
      {"NextFlat from the last nested element returns", 5, Op::NextFlat, {3}},
      {"PreviousFlat from element 3 goes to the last nested", 6, Op::PreviousFlat, {2, 3}},
      {"PreviousFlat from the first nested element leaves", 3, Op::PreviousFlat, {2}},
      {"NextSibling at the end of the nested list", 5, Op::NextSibling, {3}},
      {"PreviousSibling at its start", 3, Op::PreviousSibling, {1}},
      {"NextSibling inside it", 3, Op::NextSibling, {2, 2}},
      {"StepForward moves the innermost", 4, Op::StepForward, {2, 3}},
      {"StepBack moves the innermost", 4, Op::StepBack, {2, 1}},
      {"ToLast moves the innermost", 3, Op::ToLast, {2, 3}},
      {"ToFirst moves the innermost", 5, Op::ToFirst, {2, 1}},
      {"Leave drops the nested cursor", 4, Op::Leave, {2}},
      {"ResetToTop", 4, Op::ResetToTop, {1}},
      {"EnterFirst on element 2", 2, Op::EnterFirst, {2, 1}},
      {"EnterLast on element 2", 2, Op::EnterLast, {2, 3}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Cursor cursor = At(c.from);
    cursor->Apply(c.op);
    EXPECT_EQ(Chain(*cursor), c.chain);
    EXPECT_FALSE(cursor->IsAtBoundary());
  }
}

// SeekInner and SeekFlatInner count within the innermost list and keep the chain, while SeekLocal
// counts in the list of the cursor it is called on.
TEST_F(VCursorTest, SeekOperationsAtThisLevelAndInnermost) {
  Cursor cursor = At(4);
  cursor->Move(3, Op::SeekInner);
  EXPECT_EQ(Chain(*cursor), (Values{2, 3}));
  cursor->Move(2, Op::SeekFlatInner);
  EXPECT_EQ(Chain(*cursor), (Values{2, 2}));
  // The nested list has 3 elements, so 9 stops at 3 and does not spill over into the top list.
  cursor->Move(9, Op::SeekInner);  // clamped, within the nested list
  EXPECT_EQ(Chain(*cursor), (Values{2, 3}));
  EXPECT_TRUE(cursor->IsAtBoundary());
  // Besides dropping the nested cursor, a seek that lands clears the boundary left by the clamped
  // one before it.
  cursor->Move(4, Op::SeekLocal);  // at the top: the nested cursor goes
  EXPECT_EQ(Chain(*cursor), Values{4});
  EXPECT_FALSE(cursor->IsAtBoundary());
}

// Entering where a nested cursor already is replaces it (the old one is
// deleted, which the leak check sees).
TEST_F(VCursorTest, EnteringAgainReplacesTheNestedCursor) {
  Cursor cursor = At(4);
  cursor->Apply(Op::EnterFirst);
  EXPECT_EQ(Chain(*cursor), (Values{2, 1}));
  cursor->Apply(Op::EnterLast);
  EXPECT_EQ(Chain(*cursor), (Values{2, 3}));
  // The level stays 2: a replacement that stacked up instead would make it grow with each entry.
  EXPECT_EQ(cursor->GetLevel(), 2);
}

// Some answers come from the end of the chain and others from the cursor that is asked, and the
// two differ once a nested list has been entered.
TEST_F(VCursorTest, QueriesOfTheChain) {
  Cursor cursor = At(2);
  // Element 2 carries the nested list, but the cursor rests on the element and has not entered it.
  EXPECT_TRUE(cursor->HasNestedCollection());
  EXPECT_EQ(cursor->FindNestedCollection(), &nested_);
  EXPECT_EQ(cursor->GetCollection(), &top_);
  EXPECT_EQ(cursor->GetTag(), kNoCollectionTag);
  EXPECT_FALSE(cursor->IsAtFirst());

  cursor = At(5);
  EXPECT_EQ(cursor->GetLevel(), 2);
  // Answered for the innermost position, nested element 3, which carries nothing.
  EXPECT_FALSE(cursor->HasNestedCollection());
  EXPECT_EQ(cursor->FindNestedCollection(), &nested_);  // this level's
  EXPECT_TRUE(cursor->GetNestedCursor()->IsAtLast());
  // The nested cursor is at 3 of 3, but the top one is only at 2 of 5.
  EXPECT_FALSE(cursor->IsAtLast());
  EXPECT_EQ(cursor->GetNestedCursor()->GetCollection(), &nested_);

  cursor = At(1);
  EXPECT_TRUE(cursor->IsAtFirst());
  EXPECT_EQ(cursor->FindNestedCollection(), nullptr);
}

// Cloning copies the whole chain, so the nested cursors are separate objects while the collections
// under them are shared.
TEST_F(VCursorTest, AClonedCursorMovesOnItsOwn) {
  Cursor cursor = At(4);
  Cursor clone(cursor->Clone());
  EXPECT_EQ(Chain(*clone), (Values{2, 2}));
  EXPECT_EQ(clone->GetLevel(), 2);
  EXPECT_EQ(clone->GetCollection(), &top_);
  EXPECT_EQ(clone->GetNestedCursor()->GetCollection(), &nested_);
  EXPECT_NE(clone->GetNestedCursor(), cursor->GetNestedCursor());

  // Two steps take the clone from {2, 2} through {2, 3} to {3}, out of the nested list, without
  // touching the original.
  clone->Apply(Op::NextFlat);
  clone->Apply(Op::NextFlat);
  EXPECT_EQ(Chain(*clone), Values{3});
  EXPECT_EQ(Chain(*cursor), (Values{2, 2}));
  // The clone must go on working once the original and its nested cursor are gone.
  cursor.reset();
  EXPECT_EQ(ValueAt(*clone), 3);
}

// Three levels: 1, 2, then A = a1, a2 at 2, then B = b1, b2 at a2.
TEST(VCursorDeepTest, WalksAndEntersThroughThreeLevels) {
  VLongList top;
  VLongList a;
  VLongList b;
  Fill(top, {1, 2});
  Fill(a, {21, 22});
  Fill(b, {221, 222});
  AttachAt(top, 2, a);
  {
    // The cursor lives in its own block so that it is gone before the tree is counted and walked.
    Cursor cursor(top.NewCursor(2, Op::SeekLocal));
    cursor->Apply(Op::EnterFirst);
    // EnterFirst stands at {2, 1}; this moves the nested cursor to {2, 2}, the place where b
    // belongs.
    cursor->Move(2, Op::SeekInner);
    cursor->AttachCollection(&b);  // on the innermost cursor: at a2
  }
  // a counts its 2 elements plus b's 2, which makes 4, and top adds its own 2 for 6.
  EXPECT_EQ(top.CountAll(), 6);
  EXPECT_EQ(a.CountAll(), 4);

  Cursor cursor(top.NewCursor(1, Op::SeekFlat));
  Values forward;
  for (; !cursor->IsAtBoundary(); cursor->Apply(Op::NextFlat)) forward.push_back(ValueAt(*cursor));
  EXPECT_EQ(forward, (Values{1, 2, 21, 22, 221, 222}));

  cursor.reset(top.NewCursor(2, Op::SeekLocal));
  // Entering at the last element goes on down while that element carries a list too: top 2 leads
  // to a2, and a2 to b2.
  cursor->Apply(Op::EnterLast);
  EXPECT_EQ(Chain(*cursor), (Values{2, 2, 2}));
  EXPECT_EQ(cursor->GetLevel(), 3);
  EXPECT_FALSE(cursor->IsAtBoundary());

  // Flat 5 follows 1, 2, 21 and 22, so it is the first element of b.
  cursor.reset(top.NewCursor(5, Op::SeekFlat));
  EXPECT_EQ(Chain(*cursor), (Values{2, 2, 1}));
  EXPECT_EQ(ValueAt(*cursor), 221);
  cursor->Apply(Op::Leave);  // the innermost goes, its parent stays
  EXPECT_EQ(Chain(*cursor), (Values{2, 2}));

  Cursor clone(top.NewCursor(6, Op::SeekFlat));
  Cursor copy(clone->Clone());
  EXPECT_EQ(Chain(*copy), (Values{2, 2, 2}));
  EXPECT_EQ(copy->GetLevel(), 3);
}

// Each case creates a cursor on an empty list with the operation as its first movement. ToFirst
// and ResetToTop land on 1 even there and ToLast on 0, all three with the boundary clear; the
// other operations stay at 0 and set it.
TEST(VCursorBoundaryTest, MovementsClampAndSetTheBoundary) {
  VLongList empty;
  struct Case {
    const char* name;
    int32_t amount;
    Op op;
    int32_t position;
    bool boundary;
  };
  const Case kCases[] = {
      {"SeekFlat", 1, Op::SeekFlat, 0, true},
      {"SeekLocal", 3, Op::SeekLocal, 0, true},
      {"StepForward", 0, Op::StepForward, 0, true},
      {"NextFlat", 0, Op::NextFlat, 0, true},
      {"Leave", 0, Op::Leave, 0, true},
      {"EnterFirst", 0, Op::EnterFirst, 0, true},
      {"ResetToTop", 0, Op::ResetToTop, 1, false},
      {"ToFirst", 0, Op::ToFirst, 1, false},
      {"ToLast", 0, Op::ToLast, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Cursor cursor(empty.NewCursor(c.amount, c.op));
    EXPECT_EQ(cursor->GetPosition(), c.position);
    EXPECT_EQ(cursor->IsAtBoundary(), c.boundary);
    EXPECT_EQ(cursor->GetLevel(), 1);
  }

  VLongList list;
  Fill(list, {1, 2, 3});
  Cursor cursor(list.NewCursor(3, Op::SeekLocal));
  // Already at 3 of 3, so the position stays and only the flag changes.
  cursor->Apply(Op::StepForward);
  EXPECT_EQ(cursor->GetPosition(), 3);
  EXPECT_TRUE(cursor->IsAtBoundary());
  EXPECT_TRUE(cursor->IsAtLast());
  // A top-level cursor has no nested cursor to drop, so Leave changes nothing and the boundary
  // remains set.
  cursor->Apply(Op::Leave);
  EXPECT_EQ(cursor->GetPosition(), 3);
  EXPECT_TRUE(cursor->IsAtBoundary());
  // A movement that succeeds clears the flag, which lets the following StepBack show that it sets
  // it again.
  cursor->Apply(Op::ToFirst);
  EXPECT_FALSE(cursor->IsAtBoundary());
  cursor->Apply(Op::StepBack);
  EXPECT_EQ(cursor->GetPosition(), 1);
  EXPECT_TRUE(cursor->IsAtBoundary());
  cursor->Apply(Op::PreviousFlat);
  EXPECT_EQ(cursor->GetPosition(), 1);
  EXPECT_TRUE(cursor->IsAtBoundary());
}

// An empty nested list has nothing to visit: the flat walk steps over it.
TEST(VCursorBoundaryTest, NextFlatStepsOverAnEmptyNestedList) {
  VLongList top;
  VLongList empty;
  Fill(top, {1, 2, 3});
  AttachAt(top, 1, empty);
  Cursor cursor(top.NewCursor(1, Op::SeekFlat));
  // The empty list hangs on element 1, so the step goes from {1} straight to {2}, and skipping it
  // does not count as meeting a boundary.
  cursor->Apply(Op::NextFlat);
  EXPECT_EQ(Chain(*cursor), Values{2});
  EXPECT_FALSE(cursor->IsAtBoundary());
}

// Bare supplies only a count and no cursor of its own, so NewCursor has nothing to answer.
TEST(VCursorBoundaryTest, CollectionsWithoutACursorAnswerNull) {
  class Bare : public VCollection {
   public:
    int32_t Count() override { return 0; }
  };
  Bare bare;
  EXPECT_EQ(bare.NewCursor(1, Op::SeekFlat), nullptr);

  // Attached below a list, it cannot be entered.
  VLongList top;
  Fill(top, {1, 2});
  AttachAt(top, 1, bare);
  Cursor cursor(top.NewCursor(1, Op::SeekLocal));
  // With no cursor to be had for bare, the chain stays at one level and the failed entry shows in
  // the boundary flag.
  cursor->Apply(Op::EnterFirst);
  EXPECT_EQ(cursor->GetNestedCursor(), nullptr);
  EXPECT_TRUE(cursor->IsAtBoundary());
}

}  // namespace

}  // namespace vcollection_cursor_test
