/*
 * Checks how an array of 16-bit integers narrows what it is given, hands elements on, finds its
 * maximum and travels through a stream. Several tests use 70000, whose low 16 bits are 4464, to
 * show that setters, comparison and search all narrow a long in the same way.
 */
#include "foundation/arrays/VIntegerArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VScalarValues.h"

namespace vinteger_array_test {

namespace {

using namespace arraytest;
using Values = std::vector<int32_t>;

TEST(VIntegerArrayConvert, SettersKeepTheLowSixteenBits) {
  VLong big(70000);
  struct Case {
    const char* name;
    std::function<void(VIntegerArray&)> set;
    int32_t want;
  };
  // Cutting to 16 bits works modulo 65536: -65537 + 65536 = -1 and 65537 - 65536 = 1. For -2.7, -2
  // shows truncation toward zero rather than rounding down.
  const Case kCases[] = {
      {"long", [](VIntegerArray& a) { a.SetLong(70000, 1); }, 4464},
      {"negative long", [](VIntegerArray& a) { a.SetLong(-65537, 1); }, -1},
      {"time", [](VIntegerArray& a) { a.SetTime(65537, 1); }, 1},
      {"real truncated", [](VIntegerArray& a) { a.SetReal(-2.7, 1); }, -2},
      {"real truncated, then cut", [](VIntegerArray& a) { a.SetReal(100000.5, 1); }, -31072},
      {"boolean", [](VIntegerArray& a) { a.SetBoolean(true, 1); }, 1},
      {"value through its long", [&](VIntegerArray& a) { a.AssignFromValue(big, 1); }, 4464},
      {"assign through its short", [&](VIntegerArray& a) { a.AssignFrom(big, 1); }, 4464},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VIntegerArray array(1);
    c.set(array);
    EXPECT_EQ(array.GetShort(1), c.want);
    EXPECT_EQ(array.GetLong(1), c.want);
  }
}

TEST(VIntegerArrayConvert, HandsTheElementOn) {
  VIntegerArray array(1);
  array.SetShort(-7, 1);
  EXPECT_EQ(array.GetReal(1), -7.0);
  EXPECT_EQ(array.GetTime(1), -7);
  EXPECT_TRUE(array.GetBoolean(1));
  RecordingText destination;
  array.ConvertTo(destination, 1);
  array.CopyTo(destination, 1);
  array.GetText(destination, nullptr, 1);
  // ConvertTo widens to a long, while CopyTo and GetText pass the element as a short.
  EXPECT_EQ(destination.calls,
            (std::vector<std::string>{"SetLong(-7)", "SetShort(-7)", "SetShort(-7)"}));
  VShort same(-7);
  VLong larger(70000);  // compared through its short, 4464
  EXPECT_EQ(array.Compare(same, false, 1), 0);
  EXPECT_EQ(array.Compare(larger, false, 1), -1);
}

TEST(VIntegerArrayStatistics, MaximumIsTheLargestElement) {
  struct Case {
    Values values;
    int16_t want;
  };
  // The case -9, -3 would fail if the search started from 0. An empty array and one holding only
  // -32768 give the same result.
  const Case kCases[] = {{{}, -32768}, {{3, -5, 7}, 7}, {{-9, -3}, -3}, {{-32768}, -32768}};
  for (const Case& c : kCases) {
    VIntegerArray array;
    PutLongs(array, c.values);
    EXPECT_EQ(array.Maximum(), c.want);
  }
}

TEST(VIntegerArrayBuffer, SetFromBufferCopiesTheValues) {
  const int16_t values[] = {5, -1, 3};
  VIntegerArray array(9);
  array.SetFromBuffer(values, 3);
  EXPECT_EQ(Longs(array), (Values{5, -1, 3}));
  // The capacity drops from 9 to 3, so filling from a buffer sizes the storage exactly.
  EXPECT_EQ(array.GetCapacity(), 3);
}

TEST(VIntegerArrayStream, WritesAndReadsTheDocumentedImages) {
  VIntegerArray array;
  PutLongs(array, {1, -2});
  const Bytes tagged = Join({Be32(101), Be32(2), Be16(1), Be16(-2)});
  EXPECT_EQ(Written(array, kValueStreamTag), tagged);
  // Unlike packed bits, these elements follow the stream's byte order: -2 is 0xFFFE, written as FE
  // FF.
  EXPECT_EQ(Written(array, 0, kLittleEndian), Join({Le32(2), {1, 0, 0xFE, 0xFF}}));
  // The image is read from the count on, without the four bytes of the kind.
  Reader reader(Bytes(tagged.begin() + 4, tagged.end()));
  VIntegerArray read;
  EXPECT_EQ(read.ReadFrom(reader.stream(), kValueStreamTag), kStreamOK);
  EXPECT_EQ(Longs(read), (Values{1, -2}));
}

TEST(VIntegerArrayFind, SearchesThroughTheValuesShort) {
  VIntegerArray array;
  PutLongs(array, {4, 9, 4464});
  // Narrowed to 4464, this matches the third element.
  VLong wrapped(70000);
  EXPECT_EQ(array.FindValue(wrapped, 1, true, 0), 3);
  EXPECT_EQ(array.Find(9, 3, false, 0), 2);
  // The values already ascend, so marking the array sorted leaves 9 at position 2 for the binary
  // search. The absent 5 gives -1.
  array.SetSorted(true);
  EXPECT_EQ(array.BinarySearch(9), 2);
  EXPECT_EQ(array.BinarySearch(5), -1);
}

}  // namespace

}  // namespace vinteger_array_test
