#include "foundation/values/NewValueOfKind.h"

#include "foundation/strings/VUniStr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace {

TEST(NewValueOfKind, MakesANewValueOfEveryKind) {
  struct Case {
    int32_t kind;
    VValueKind wantKind;
    bool wantNull;
  };
  const Case kCases[] = {
      {0, kNullKind, true},
      {8, kTextKind, false},
      // No class of their own, ever: 9 to 99, 103, 108 and above, negatives.
      {9, kNullKind, true}, {10, kNullKind, true}, {11, kNullKind, true}, {12, kNullKind, true},
      {13, kNullKind, true}, {99, kNullKind, true}, {103, kNullKind, true}, {108, kNullKind, true},
      {109, kNullKind, true}, {110, kNullKind, true}, {1000, kNullKind, true}, {-1, kNullKind, true},
      {INT32_MIN, kNullKind, true},
      // Classes not made yet: the null value stands in for them for now.
      {1, kNullKind, true}, {2, kNullKind, true}, {3, kNullKind, true}, {4, kNullKind, true},
      {5, kNullKind, true}, {6, kNullKind, true}, {7, kNullKind, true}, {100, kNullKind, true},
      {101, kNullKind, true}, {102, kNullKind, true}, {104, kNullKind, true}, {105, kNullKind, true},
      {106, kNullKind, true}, {107, kNullKind, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<VValue> value(NewValueOfKind(c.kind));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetKind(), c.wantKind);
    EXPECT_EQ(value->IsNull(), c.wantNull);
    EXPECT_TRUE(value->IsOnHeap());
  }
}

// The general-purpose string: UTF-16, empty, room for 255 characters.
TEST(NewValueOfKind, TextIsAnEmptyUniStr255) {
  std::unique_ptr<VValue> value(NewValueOfKind(kTextKind));
  auto* text = dynamic_cast<VUniStr255*>(value.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLength(), 0);
  EXPECT_EQ(text->GetStorageKind(), kUniFixedStorage);
  EXPECT_FALSE(text->SetLength(256));
  EXPECT_TRUE(text->SetLength(255));
}

}  // namespace
