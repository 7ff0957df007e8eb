/*
 * Checks the array of doubles through its public methods: statistics, conversions, searching, bulk
 * filling and the stream form. Most tests fill an array with PutReals, act on it and compare
 * RealsOf with the expected list, so the order of the elements is checked along with their values.
 * NaN gets its own cases, because it compares as equal here and converts to zero.
 */
#include "foundation/arrays/VRealArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VScalarValues.h"

namespace vreal_array_test {

namespace {

using namespace arraytest;
using Reals = std::vector<double>;

void PutReals(VRealArray& array, const Reals& values) {
  array.SetFromBuffer(values.data(), static_cast<int32_t>(values.size()));
}

Reals RealsOf(VRealArray& array) {
  Reals values;
  // Positions run from 1 to Count(), not from 0.
  for (int32_t i = 1; i <= array.Count(); ++i) values.push_back(array.GetReal(i));
  return values;
}

TEST(VRealArrayStatistics, SumMeanAndPopulationVariance) {
  struct Case {
    Reals values;
    double sum;
    double mean;
    double squares;
    double variance;
  };
  // The variance divides by the count, not by one less: 5 / 4 is 1.25 in the first row, and a
  // single element gives 0 instead of a division by zero.
  const Case kCases[] = {
      {{1, 2, 3, 4}, 10, 2.5, 5, 1.25},
      {{}, 0, 0, 0, 0},
      {{5}, 5, 5, 0, 0},
      {{-1, 1}, 0, 0, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.values.size());
    VRealArray array;
    PutReals(array, c.values);
    EXPECT_DOUBLE_EQ(array.Sum(), c.sum);
    EXPECT_DOUBLE_EQ(array.Mean(), c.mean);
    EXPECT_DOUBLE_EQ(array.SumOfSquaredDeviations(), c.squares);
    EXPECT_DOUBLE_EQ(array.Variance(), c.variance);
  }
}

TEST(VRealArrayConvert, IntegerGettersTruncateTowardZero) {
  struct Case {
    double element;
    bool wantBoolean;
    int16_t wantShort;
    int32_t wantLong;
  };
  // The short is cut from the truncated integer, so 70000 leaves 4464 (70000 - 65536). 1e20 fits
  // no integer and gives 0, and 0.4 is true although its integer is 0.
  const Case kCases[] = {
      {2.9, true, 2, 2},           {-2.9, true, -2, -2},   {70000.7, true, 4464, 70000},
      {1e20, true, 0, 0},          {0.0, false, 0, 0},     {-0.0, false, 0, 0},
      {std::nan(""), false, 0, 0}, {0.4, true, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.element);
    VRealArray array(1);
    array.SetReal(c.element, 1);
    EXPECT_EQ(array.GetBoolean(1), c.wantBoolean);
    EXPECT_EQ(array.GetShort(1), c.wantShort);
    EXPECT_EQ(array.GetLong(1), c.wantLong);
    EXPECT_EQ(array.GetTime(1), c.wantLong);
  }
}

TEST(VRealArrayConvert, SettersAndTransfers) {
  VRealArray array(4);
  array.SetBoolean(true, 1);
  array.SetShort(-3, 2);
  array.SetTime(86399, 3);
  VLong source(12);
  array.AssignFromValue(source, 4);
  EXPECT_EQ(RealsOf(array), (Reals{1.0, -3.0, 86399.0, 12.0}));
  RecordingText destination;
  array.ConvertTo(destination, 2);
  array.CopyTo(destination, 2);
  array.GetText(destination, nullptr, 2);
  // All three transfers reach the destination as SetReal, and a null format adds no further call.
  EXPECT_EQ(destination.calls,
            (std::vector<std::string>{"SetReal(-3.000000)", "SetReal(-3.000000)",
                                      "SetReal(-3.000000)"}));
  // An unordered pair counts as equal.
  VReal nan(std::nan(""));
  VReal larger(-2.5);
  EXPECT_EQ(array.Compare(nan, false, 2), 0);
  EXPECT_EQ(array.Compare(larger, false, 2), -1);
}

TEST(VRealArrayFind, ANaNIsEqualOnlyForKindZero) {
  VRealArray array;
  PutReals(array, {std::nan(""), 2.0, 1.0});
  // The NaN at position 1 answers the search for an equal value. The ordered kinds pass over it:
  // kind 1 stops at 2.0 as below 5.0, and kind -1 stops at 2.0 as above 1.5, the reverse of the
  // text array's sense.
  EXPECT_EQ(array.Find(5.0, 1, true, 0), 1);
  EXPECT_EQ(array.Find(5.0, 1, true, 1), 2);
  EXPECT_EQ(array.Find(1.5, 1, true, -1), 2);
  EXPECT_EQ(array.Find(2.0, 1, true, 2), 2);
  VReal one(1.0);
  // Going back from 2 the search meets the NaN before any 1.0; going forward it reaches the real
  // 1.0 at position 3.
  EXPECT_EQ(array.FindValue(one, 2, false, 0), 1);
  EXPECT_EQ(array.FindValue(one, 2, true, 0), 3);
}

TEST(VRealArrayBuffer, AppendFromBufferAddsAfterThePresentElements) {
  const double more[] = {2.5, 3.5};
  VRealArray array;
  PutReals(array, {1.5});
  array.AppendFromBuffer(more, 2);
  EXPECT_EQ(RealsOf(array), (Reals{1.5, 2.5, 3.5}));
  EXPECT_EQ(array.GetCapacity(), 3);
  array.SetSorted(true);
  const double smaller[] = {0.5};
  // On a sorted array the appended 0.5 does not stay last but moves to the front.
  array.AppendFromBuffer(smaller, 1);
  EXPECT_EQ(RealsOf(array), (Reals{0.5, 1.5, 2.5, 3.5}));
}

TEST(VRealArrayStream, RealsTakeTheStreamsRealForm) {
  VRealArray array;
  PutReals(array, {1.5, -2.0});
  const Bytes doubles = Join({Be32(104), Be32(2), {0x3F, 0xF8, 0, 0, 0, 0, 0, 0},
                              {0xC0, 0x00, 0, 0, 0, 0, 0, 0}});
  // With the tag the kind 104 comes before the count; with tag 0 the stream starts at the count.
  EXPECT_EQ(Written(array, kValueStreamTag), doubles);
  // The extended form takes ten bytes a real: two for sign and exponent, then eight whose top bit
  // is the explicit leading 1.
  const Bytes extended = Join({Be32(2), {0x3F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0},
                               {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}});
  EXPECT_EQ(Written(array, 0, kBigEndianExtended), extended);

  struct Case {
    const char* name;
    Bytes image;
    int16_t order;
  };
  // ReadFrom starts at the count, so the doubles image drops its first four bytes, the kind.
  const Case kCases[] = {
      {"doubles", Bytes(doubles.begin() + 4, doubles.end()), kBigEndian},
      {"extended", extended, kBigEndianExtended},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.image, c.order);
    VRealArray read;
    EXPECT_EQ(read.ReadFrom(reader.stream(), 0), kStreamOK);
    EXPECT_EQ(RealsOf(read), (Reals{1.5, -2.0}));
  }
}

TEST(VRealArrayValue, IsANumericArrayOfReals) {
  VRealArray array;
  EXPECT_EQ(array.GetKind(), kRealArrayKind);
  EXPECT_EQ(array.ElementKind(), kRealKind);
  EXPECT_TRUE(array.IsNumeric());
  EXPECT_TRUE(array.IsData());
}

}  // namespace

}  // namespace vreal_array_test
