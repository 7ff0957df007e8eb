#include "cells/CellAttributesList.h"

#include <gtest/gtest.h>

#include <memory>

#include "cells/SharedAttributes.h"

namespace {

// Two holders, each with the one reference its maker holds; the test
// releases them at its end, which the sanitizers check.
class CellAttributesListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SharedAttributes::Release(a_);
    SharedAttributes::Release(b_);
  }

  SharedAttributes* a_ = new SharedAttributes();
  SharedAttributes* b_ = new SharedAttributes();
};

TEST_F(CellAttributesListTest, RecordsAreEqualOnlyWithTheSameCellAndHolder) {
  CellAttributesList list;
  list.Append({2, 3, a_});
  list.Append({2, 3, b_});
  EXPECT_FALSE(list.Equal({2, 3, a_}, {2, 3, b_}));
  EXPECT_FALSE(list.Equal({2, 3, a_}, {3, 2, a_}));
  EXPECT_TRUE(list.Equal({2, 3, a_}, {2, 3, a_}));
  EXPECT_EQ(list.IndexOf({2, 3, b_}), 2);
  EXPECT_EQ(list.IndexOf({2, 3, nullptr}), 0);

  const CellAttributesRecord kZero{0, 0, nullptr};
  EXPECT_EQ(list.GetAt(0), kZero);
  EXPECT_EQ(list.GetAt(list.Count() + 1), kZero);
  EXPECT_EQ(list.Lookup({9, 9, a_}), kZero);
}

// The list never touches the references its records stand for: not when
// records are removed, not when it or a copy of it is destroyed.
TEST_F(CellAttributesListTest, TheListNeitherRetainsNorReleases) {
  auto list = std::make_unique<CellAttributesList>();
  SharedAttributes::Retain(a_);
  SharedAttributes::Retain(b_);
  list->Append({1, 1, a_});
  list->Append({1, 2, b_});
  list->Append({5, 5, a_});
  EXPECT_EQ(a_->GetRefCount(), 2);

  auto copy = std::make_unique<CellAttributesList>(*list);
  EXPECT_EQ(copy->GetAt(2).holder, b_);
  copy->RemoveAt(1, false);
  copy.reset();
  list->Remove({1, 2, b_}, false);
  list.reset();
  EXPECT_EQ(a_->GetRefCount(), 2);
  EXPECT_EQ(b_->GetRefCount(), 2);

  // The owner drops the snapshot's references itself.
  SharedAttributes::Release(a_);
  SharedAttributes::Release(b_);
}

}  // namespace
