/*
 * Checks the time array's conversions, its order after changes and its stream form. Values go in
 * through the setters or the PutLongs helper and are compared as plain seconds, while a recording
 * destination shows which setter each conversion picks.
 */
#include "foundation/arrays/VTimeArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"

namespace vtime_array_test {

namespace {

using namespace arraytest;
using Values = std::vector<int32_t>;

TEST(VTimeArrayConvert, TimesTravelAsSeconds) {
  VTimeArray array(2);
  array.SetTime(45296, 1);  // 12:34:56
  array.SetReal(-1.5, 2);
  EXPECT_EQ(Longs(array), (Values{45296, -1}));
  // 45296 does not fit 16 bits, so the expectation applies the same cast.
  EXPECT_EQ(array.GetShort(1), static_cast<int16_t>(45296));
  EXPECT_EQ(array.GetReal(1), 45296.0);
  RecordingText destination;
  array.ConvertTo(destination, 1);
  array.CopyTo(destination, 1);
  array.GetText(destination, nullptr, 1);
  EXPECT_EQ(destination.calls,
            (std::vector<std::string>{"SetLong(45296)", "SetTime(45296)", "SetTime(45296)"}));
  VTime later(50000);
  VTime same(45296);
  EXPECT_EQ(array.Compare(later, false, 1), -1);
  EXPECT_EQ(array.Compare(same, false, 1), 0);
  array.AssignFrom(later, 2);
  EXPECT_EQ(array.GetTime(2), 50000);
}

TEST(VTimeArrayConvert, EverySetterKeepsASortedArraySorted) {
  VTimeArray array;
  PutLongs(array, {10, 20, 30});
  array.SetSorted(true);
  // Replacing 10 gives 25, 20, 30, which the re-sort turns into 20, 25, 30.
  array.SetShort(25, 1);
  EXPECT_EQ(Longs(array), (Values{20, 25, 30}));
  // The result is 4, the position before sorting moves the 5 to the front.
  EXPECT_EQ(array.AppendTime(5, false), 4);
  EXPECT_EQ(Longs(array), (Values{5, 20, 25, 30}));
  EXPECT_EQ(array.Find(25, 1, true, 0), 3);
}

TEST(VTimeArrayStream, WritesThirtyTwoBitSeconds) {
  VTimeArray array;
  PutLongs(array, {86399});
  // The three words are the kind, the count and the seconds.
  EXPECT_EQ(Written(array, kValueStreamTag), Join({Be32(105), Be32(1), Be32(86399)}));
  Reader reader(Join({Be32(2), Be32(1), Be32(2)}));
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(Longs(array), (Values{1, 2}));
}

}  // namespace

}  // namespace vtime_array_test
