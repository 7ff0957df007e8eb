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
      {1, kBooleanKind, false}, {2, kShortKind, false}, {3, kLongKind, false}, {5, kRealKind, false},
      {6, kTimeKind, false}, {7, kDateKind, false},
      {8, kTextKind, false},
      // No class here: 9 to 99 (the 64-bit kind 12 too, which only the stream
      // makes), 103, 108 and above, negatives.
      {9, kNullKind, true}, {10, kNullKind, true}, {11, kNullKind, true}, {12, kNullKind, true},
      {13, kNullKind, true}, {99, kNullKind, true}, {103, kNullKind, true}, {108, kNullKind, true},
      {109, kNullKind, true}, {110, kNullKind, true}, {1000, kNullKind, true}, {-1, kNullKind, true},
      {INT32_MIN, kNullKind, true},
      // Classes not made yet: the null value stands in for them for now.
      {4, kNullKind, true}, {100, kNullKind, true}, {101, kNullKind, true}, {102, kNullKind, true},
      {104, kNullKind, true}, {105, kNullKind, true}, {106, kNullKind, true}, {107, kNullKind, true},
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

// The scalars start at zero, the time at -1 seconds, the date at the zero
// date; each has storage of its own.
TEST(NewValueOfKind, ScalarsStartEmpty) {
  struct Case {
    int32_t kind;
    int64_t wantNumber;
  };
  const Case kCases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, -1}, {7, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<VValue> value(NewValueOfKind(c.kind));
    EXPECT_EQ(value->GetLongLong(), c.wantNumber);
    EXPECT_FALSE(value->GetBoolean());
    VDateRecord date{1, 1, 1};
    value->GetDate(date);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.year, 0);
    std::unique_ptr<VValue> other(NewValueOfKind(c.kind));
    other->SetLong(9);
    EXPECT_EQ(value->GetLongLong(), c.wantNumber);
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
