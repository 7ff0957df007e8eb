#include "cells/SharedAttributesList.h"

#include <gtest/gtest.h>

namespace {

// Each element stands for one reference: the list drops it when the
// element goes without being kept, and when the list goes.
TEST(SharedAttributesListTest, DropsTheReferencesOfTheElementsItLetsGo) {
  auto* kept = new SharedAttributes();
  auto* shared = new SharedAttributes();
  SharedAttributes::Retain(kept);    // the test's own
  SharedAttributes::Retain(shared);  // the test's own
  {
    SharedAttributesList list;
    list.Append(kept);
    list.Append(shared);
    list.Append(new SharedAttributes());  // only the list holds this one
    SharedAttributes::Retain(shared);
    list.Append(shared);
    list.RemoveAt(1, true);  // kept: its reference goes with it to the caller
    EXPECT_EQ(kept->GetRefCount(), 2);
    list.RemoveAt(1, false);
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(list.Count(), 2);
  }
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(kept->GetRefCount(), 2);
  SharedAttributes::Release(kept);
  SharedAttributes::Release(kept);
  SharedAttributes::Release(shared);
}

}  // namespace
