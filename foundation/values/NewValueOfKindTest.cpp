/*
 * Pins down what the factory hands out, by kind number and by starting contents. One table runs
 * through numbers with and without a class; the later tests look inside the scalars, the arrays,
 * the wide integer and the string. The tables mostly give kinds as plain numbers, so a class moved
 * to another number fails here. Every value goes straight into a unique_ptr, since the caller owns
 * what the factory returns.
 */
#include "foundation/values/NewValueOfKind.h"

#include "foundation/arrays/VValueArray.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VWideInteger.h"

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
  // Numbers on both sides of each used range are listed, down to INT32_MIN, so that a kind without
  // a class is seen to give a VNull and not a null pointer.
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
      {4, kWideIntegerKind, false},
      // The arrays, empty.
      {100, kBooleanArrayKind, false}, {101, kShortArrayKind, false},
      {102, kLongArrayKind, false}, {104, kRealArrayKind, false}, {105, kTimeArrayKind, false},
      {106, kDateArrayKind, false}, {107, kTextArrayKind, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<VValue> value(NewValueOfKind(c.kind));
    // Stops the test here, because the lines below call through the pointer.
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
  // Only the time differs: it reads -1, yet its GetBoolean must still be false like that of the
  // zeros.
  const Case kCases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, -1}, {7, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<VValue> value(NewValueOfKind(c.kind));
    EXPECT_EQ(value->GetLongLong(), c.wantNumber);
    EXPECT_FALSE(value->GetBoolean());
    // Starts as 1, 1, 1 so that a GetDate that left the record untouched would fail the three
    // checks for 0.
    VDateRecord date{1, 1, 1};
    value->GetDate(date);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.year, 0);
    // A second value of the same kind is set to 9; if the two shared storage, the first would no
    // longer give its starting number.
    std::unique_ptr<VValue> other(NewValueOfKind(c.kind));
    other->SetLong(9);
    EXPECT_EQ(value->GetLongLong(), c.wantNumber);
  }
}

// The arrays start empty, with no current element, and are arrays.
TEST(NewValueOfKind, ArraysStartEmpty) {
  // 103 is left out: it gives a VNull, on which the cast below would yield null.
  for (int32_t kind : {100, 101, 102, 104, 105, 106, 107}) {
    SCOPED_TRACE(kind);
    std::unique_ptr<VValue> value(NewValueOfKind(kind));
    auto* array = dynamic_cast<VValueArray*>(value.get());
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->Count(), 0);
    EXPECT_EQ(array->GetCurrent(), 0);
    EXPECT_EQ(array->ElementKind(), ElementKindOfArrayKind(kind));
  }
}

// The wide integer: 16 bytes holding 0.
TEST(NewValueOfKind, WideIntegerHolds16BytesOfZero) {
  std::unique_ptr<VValue> value(NewValueOfKind(kWideIntegerKind));
  auto* wide = dynamic_cast<VWideInteger*>(value.get());
  ASSERT_NE(wide, nullptr);
  // The cast reaches only the VWideInteger base, so the flat size is what tells the 16-byte form.
  EXPECT_EQ(wide->GetFlatSize(), 16);
  EXPECT_EQ(wide->GetLongLong(), 0);
}

// The general-purpose string: UTF-16, empty, room for 255 characters.
TEST(NewValueOfKind, TextIsAnEmptyUniStr255) {
  std::unique_ptr<VValue> value(NewValueOfKind(kTextKind));
  auto* text = dynamic_cast<VUniStr255*>(value.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLength(), 0);
  EXPECT_EQ(text->GetStorageKind(), kUniFixedStorage);
  // 256 is refused and 255 accepted, which together fix the limit exactly.
  EXPECT_FALSE(text->SetLength(256));
  EXPECT_TRUE(text->SetLength(255));
}

}  // namespace
