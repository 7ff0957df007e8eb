/*
 * Checks an array of 32-bit integers through its public calls: searching, converting elements to
 * and from other types, filling from a buffer, and the stream form. Table cases that change an
 * array build their own, so one row cannot affect the next. Element positions start at 1. An array
 * marked as sorted is expected to reorder itself after a store, which moves elements between
 * positions.
 */
#include "foundation/arrays/VLongArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VScalarValues.h"

namespace vlong_array_test {

namespace {

using namespace arraytest;
using Values = std::vector<int32_t>;

TEST(VLongArrayFind, FindsByComparisonKind) {
  struct Case {
    const char* name;
    Values values;
    bool sorted;
    int32_t value;
    int32_t from;
    bool forward;
    int32_t kind;
    int32_t want;
  };
  // The kind relates the element to the value: 1 seeks a smaller element, 2 smaller or equal, -1
  // greater, -2 greater or equal, 0 equal. With {9, 7, 3, 5}, value 5 and kind 1, 9 and 7 fail and
  // 3 matches, giving position 3. For an equal value in the sorted {1, 2, 2, 2, 3}, a bisection
  // from 1 probes the middle first and answers 3, while a walk from 2 answers 2.
  const Case kCases[] = {
      {"the first smaller", {9, 7, 3, 5}, false, 5, 1, true, 1, 3},
      {"the first smaller or equal", {9, 7, 5, 3}, false, 5, 1, true, 2, 3},
      {"smaller passes an equal element", {9, 5, 3}, false, 5, 1, true, 1, 3},
      {"smaller or equal stops at it", {9, 5, 3}, false, 5, 1, true, 2, 2},
      {"the first greater", {3, 5, 9, 7}, false, 5, 1, true, -1, 3},
      {"the first greater or equal", {9, 7, 3, 5}, false, 5, 1, true, -2, 1},
      {"equal, backward", {5, 1, 5, 2}, false, 5, 4, false, 0, 3},
      {"equal, forward from the middle", {5, 1, 5, 2}, false, 5, 2, true, 0, 3},
      {"none", {5, 1, 5, 2}, false, 8, 1, true, 0, -1},
      {"from 0", {5, 1, 5, 2}, false, 5, 0, false, 0, -1},
      {"from past the count", {5, 1, 5, 2}, false, 5, 5, false, 0, -1},
      {"another kind takes the start", {5, 1, 5, 2}, false, 99, 2, true, 7, 2},
      {"an empty array", {}, false, 0, 1, true, 7, -1},
      {"a sorted array bisects", {1, 2, 2, 2, 3}, true, 2, 1, true, 0, 3},
      {"a sorted array walks from elsewhere", {1, 2, 2, 2, 3}, true, 2, 2, true, 0, 2},
      {"a sorted array walks for other kinds", {1, 2, 2, 2, 3}, true, 2, 1, true, -2, 2},
      {"a sorted array bisects to nothing", {1, 2, 4, 5}, true, 3, 1, true, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs(c.values);
    array->SetSorted(c.sorted);
    EXPECT_EQ(array->Find(c.value, c.from, c.forward, c.kind), c.want);
    VLong value(c.value);
    EXPECT_EQ(array->FindValue(value, c.from, c.forward, c.kind), c.want);
  }
}

TEST(VLongArrayConvert, GettersReadTheElement) {
  auto array = NewLongs({70000, 0, -2});
  struct Case {
    int32_t index;
    bool wantBoolean;
    int16_t wantShort;
    int32_t wantLong;
    double wantReal;
  };
  // 70000 does not fit 16 bits, so the short is 70000 - 65536 = 4464. Index 4 lies past the three
  // elements and reads as zero in every type.
  const Case kCases[] = {
      {1, true, 4464, 70000, 70000.0},
      {2, false, 0, 0, 0.0},
      {3, true, -2, -2, -2.0},
      {4, false, 0, 0, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(array->GetBoolean(c.index), c.wantBoolean);
    EXPECT_EQ(array->GetShort(c.index), c.wantShort);
    EXPECT_EQ(array->GetLong(c.index), c.wantLong);
    EXPECT_EQ(array->GetTime(c.index), c.wantLong);
    EXPECT_EQ(array->GetReal(c.index), c.wantReal);
    EXPECT_EQ(array->GetLongLong(c.index), 0);
    // Starts nonzero, so that a year of 0 shows GetDate wrote to the record.
    VDateRecord date{1, 1, 1};
    array->GetDate(date, c.index);
    EXPECT_EQ(date.year, 0);
  }
}

TEST(VLongArrayConvert, SettersStoreTheirValueAsALong) {
  VBoolean boolean(1);
  VReal real(-3.99);
  struct Case {
    const char* name;
    std::function<void(VLongArray&)> set;
    int32_t want;
  };
  // The array starts with 8, so a row that wants 8 shows nothing was stored. 1e300 has no 32-bit
  // value and is expected as 0, not as a clamped limit.
  const Case kCases[] = {
      {"boolean", [](VLongArray& a) { a.SetBoolean(true, 1); }, 1},
      {"short", [](VLongArray& a) { a.SetShort(-5, 1); }, -5},
      {"long", [](VLongArray& a) { a.SetLong(123456789, 1); }, 123456789},
      {"time", [](VLongArray& a) { a.SetTime(86399, 1); }, 86399},
      {"real truncated toward zero", [](VLongArray& a) { a.SetReal(-2.9, 1); }, -2},
      {"real out of range", [](VLongArray& a) { a.SetReal(1e300, 1); }, 0},
      {"value", [&](VLongArray& a) { a.AssignFromValue(real, 1); }, -3},
      {"assign", [&](VLongArray& a) { a.AssignFrom(boolean, 1); }, 1},
      {"date stores nothing", [](VLongArray& a) { a.SetDate(VDateRecord{1, 1, 2000}, 1); }, 8},
      {"long long stores nothing", [](VLongArray& a) { a.SetLongLong(5, 0, 1); }, 8},
      {"an invalid index stores nothing", [](VLongArray& a) { a.SetLong(5, 2); }, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs({8});
    c.set(*array);
    EXPECT_EQ(array->GetLong(1), c.want);
  }
}

TEST(VLongArrayConvert, HandsTheElementOnAndComparesIt) {
  auto array = NewLongs({42});
  RecordingText destination;
  array->ConvertTo(destination, 1);
  array->CopyTo(destination, 1);
  array->GetText(destination, nullptr, 1);
  // Index 2 is past the only element, and the destination still receives a 0 instead of being left
  // alone.
  array->CopyTo(destination, 2);
  EXPECT_EQ(destination.calls,
            (std::vector<std::string>{"SetLong(42)", "SetLong(42)", "SetLong(42)", "SetLong(0)"}));
  VLong smaller(41);
  VLong equal(42);
  VReal greater(42.5);
  EXPECT_EQ(array->Compare(smaller, false, 1), 1);
  EXPECT_EQ(array->Compare(equal, true, 1), 0);
  EXPECT_EQ(array->Compare(greater, false, 1), 0);  // against the other's long
  EXPECT_EQ(array->Compare(equal, false, 3), -1);   // an invalid index is 0
}

TEST(VLongArrayConvert, EverySetterKeepsASortedArraySorted) {
  auto array = NewLongs({1, 5, 9});
  array->SetSorted(true);
  // Each store re-sorts, so later indices refer to the new order. 7 replaces 1, giving {5, 7, 9};
  // then 1 replaces the 9 now at position 3, and 6 replaces the 7 that has moved there.
  array->SetReal(7.5, 1);
  EXPECT_EQ(Longs(*array), (Values{5, 7, 9}));
  array->SetBoolean(true, 3);
  EXPECT_EQ(Longs(*array), (Values{1, 5, 7}));
  VLong six(6);
  array->AssignFrom(six, 3);
  EXPECT_EQ(Longs(*array), (Values{1, 5, 6}));
}

TEST(VLongArrayBuffer, SetFromBufferCopiesAndSorts) {
  const int32_t values[] = {3, -1, 2};
  VLongArray array;
  array.SetFromBuffer(values, 3);
  EXPECT_EQ(Longs(array), (Values{3, -1, 2}));
  EXPECT_EQ(array.GetCapacity(), 3);
  array.SetSorted(true);
  // Only 3 and -1 are taken; the sorted flag set above outlives the refill, so they end as {-1,
  // 3}.
  array.SetFromBuffer(values, 2);
  EXPECT_EQ(Longs(array), (Values{-1, 3}));
}

// The elements are copied only when the storage really grew.
TEST(VLongArrayBuffer, SetFromBufferThatCannotGrowCopiesNothing) {
  AllocationGuard guard;
  std::vector<int32_t> values(4000, 7);
  auto array = NewLongs({1, 2});
  // Set up only after the vector and the array exist, so that the failure falls on growing from 2
  // to 4000 elements.
  w32::hooks::FailAllocations(1, -1);
  array->SetFromBuffer(values.data(), 4000);
  EXPECT_EQ(Longs(*array), (Values{1, 2}));
}

struct ImageCase {
  const char* name;
  int16_t order;
  int32_t tag;
  Bytes image;
};

TEST(VLongArrayStream, WritesAndReadsTheDocumentedImages) {
  const ImageCase kCases[] = {
      {"big-endian with the tag", kBigEndian, kValueStreamTag,
       Join({Be32(102), Be32(2), Be32(1), Be32(-2)})},
      {"big-endian", kBigEndian, 0, Join({Be32(2), Be32(1), Be32(-2)})},
      {"little-endian", kLittleEndian, 0, Join({Le32(2), Le32(1), Le32(-2)})},
  };
  for (const ImageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto array = NewLongs({1, -2});
    EXPECT_EQ(Written(*array, c.tag, c.order), c.image);
    // ReadFrom starts at the count, so the four bytes ahead of it in the tagged image are skipped
    // first.
    const size_t skip = c.tag == kValueStreamTag ? 4 : 0;
    Reader reader(Bytes(c.image.begin() + static_cast<std::ptrdiff_t>(skip), c.image.end()), c.order);
    // Built with 5 rather than 2, so the count has to come from the stream.
    VLongArray read(5);
    EXPECT_EQ(read.ReadFrom(reader.stream(), c.tag), kStreamOK);
    EXPECT_EQ(Longs(read), (Values{1, -2}));
  }
}

}  // namespace

}  // namespace vlong_array_test
