/*
 * Checks the counting, null handling and record copying of SharedAttributes. WatchedHolder raises
 * a counter owned by the test from its destructor, so a deletion can be seen without touching the
 * freed holder.
 */
#include "cells/SharedAttributes.h"

#include <gtest/gtest.h>

namespace {

// A holder that says when it is deleted.
class WatchedHolder : public SharedAttributes {
 public:
  // The counter is borrowed and must outlive the holder.
  explicit WatchedHolder(int32_t* deletions) : deletions_(deletions) {}

 protected:
  ~WatchedHolder() override { ++*deletions_; }

 private:
  int32_t* deletions_;
};

TEST(SharedAttributesTest, CountsReferencesAndTheLastReleaseDeletes) {
  int32_t deletions = 0;
  SharedAttributes* holder = new WatchedHolder(&deletions);
  EXPECT_EQ(holder->GetRefCount(), 1);
  EXPECT_EQ(SharedAttributes::Retain(holder), 2);
  EXPECT_EQ(SharedAttributes::Retain(holder), 3);
  EXPECT_EQ(SharedAttributes::Release(holder), 2);
  EXPECT_EQ(SharedAttributes::Release(holder), 1);
  EXPECT_EQ(holder->GetRefCount(), 1);
  EXPECT_EQ(deletions, 0);
  // The count is 1 here, so this call deletes the holder. Afterwards the pointer dangles, and the
  // test reads just its local counter.
  EXPECT_EQ(SharedAttributes::Release(holder), 0);
  EXPECT_EQ(deletions, 1);
}

TEST(SharedAttributesTest, NullIsAcceptedAndAnswersZero) {
  EXPECT_EQ(SharedAttributes::Retain(nullptr), 0);
  EXPECT_EQ(SharedAttributes::Release(nullptr), 0);
}

TEST(SharedAttributesTest, HoldsACopyOfTheRecord) {
  CellAttributes bold;
  bold.face = 0x6AA8;
  SharedAttributes* holder = new SharedAttributes(bold);
  // Changing the source after construction proves the holder has its own record: its face stays
  // 0x6AA8.
  bold.face = CellAttributes::kUnsetFace;
  EXPECT_EQ(holder->GetAttributes().face, 0x6AA8);
  EXPECT_EQ(holder->GetAttributes().font, CellAttributes::kUnsetWord);

  SharedAttributes* fresh = new SharedAttributes;
  EXPECT_EQ(fresh->GetAttributes().face, CellAttributes::kUnsetFace);
  EXPECT_EQ(fresh->GetRefCount(), 1);
  EXPECT_EQ(SharedAttributes::Release(fresh), 0);
  EXPECT_EQ(SharedAttributes::Release(holder), 0);
}

}  // namespace
