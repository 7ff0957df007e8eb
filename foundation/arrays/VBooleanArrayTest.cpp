/*
 * Checks an array that packs booleans eight to a byte, from its raw storage up to its stream
 * images. The tests fill an array through one-based setters, then compare either the storage bytes
 * or the elements read back as 0 and 1. They cover capacity rounding, bits cleared by moves,
 * permutation directly and through a linked array, searching, conversion and streaming. Where a
 * call has to be refused, the test checks that count, capacity or bits stay as they were.
 */
#include "foundation/arrays/VBooleanArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/values/VScalarValues.h"

namespace vboolean_array_test {

namespace {

using namespace arraytest;
using Bits = std::vector<int32_t>;

// Sizes the array first, then stores through explicit indexes, because elements count from 1 while
// the vector counts from 0.
void PutBits(VBooleanArray& array, const Bits& bits) {
  array.SetCount(static_cast<int32_t>(bits.size()), false);
  for (size_t i = 0; i < bits.size(); ++i) array.SetBoolean(bits[i] != 0, static_cast<int32_t>(i + 1));
}

TEST(VBooleanArrayLayout, ElementsAreBitsFromTheLeastSignificant) {
  VBooleanArray array(9);
  EXPECT_EQ(array.GetCapacity(), 16);
  // An element is smaller than a byte, so the size in bytes is reported as 0 and offsets can't be
  // worked out from it.
  EXPECT_EQ(array.GetElementSize(), 0);
  EXPECT_EQ(gMemoryManager->GetHandleSize(array.GetStorage()), 2U);
  // Element 9 is bit 0 of the second byte, giving 0x01. Elements 2 and 8 are bits 1 and 7 of the
  // first, giving 0x02 + 0x80 = 0x82.
  array.SetBoolean(true, 9);
  array.SetBoolean(true, 2);
  array.SetBoolean(true, 8);
  EXPECT_EQ(StorageBytes(array.GetStorage()), (Bytes{0x82, 0x01}));
  // Clearing must touch one bit only: 0x82 loses 0x80 and keeps element 2.
  array.SetBoolean(false, 8);
  EXPECT_EQ(StorageBytes(array.GetStorage()), (Bytes{0x02, 0x01}));
}

TEST(VBooleanArrayLayout, CapacityIsAWholeNumberOfBytes) {
  struct Case {
    int32_t start;
    int32_t count;
    bool exact;
    int32_t wantCapacity;
    uint32_t wantBytes;
  };
  // A start of 20 gives a capacity of 24. Shrinking to 3 keeps those 3 bytes unless exact is set,
  // which trims to 8 bits, and an exact count of 0 leaves no storage bytes.
  const Case kCases[] = {{0, 1, false, 8, 1},  {0, 8, false, 8, 1},  {0, 9, false, 16, 2},
                         {0, 17, false, 24, 3}, {20, 3, true, 8, 1}, {20, 0, true, 0, 0},
                         {20, 3, false, 24, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.count);
    VBooleanArray array(c.start);
    array.SetCount(c.count, c.exact);
    EXPECT_EQ(array.Count(), c.count);
    EXPECT_EQ(array.GetCapacity(), c.wantCapacity);
    EXPECT_EQ(gMemoryManager->GetHandleSize(array.GetStorage()), c.wantBytes);
  }
}

TEST(VBooleanArrayLayout, GapsAndVacatedBitsAreZero) {
  struct Case {
    const char* name;
    Bits start;
    std::function<void(VBooleanArray&)> act;
    Bits want;
  };
  // In "moved up", elements 1 to 3 land on 2 to 4 and position 1 is cleared; in "moved down",
  // position 4 is cleared. The ranges overlap, so a copy in the wrong direction would show. The
  // refused moves use a full capacity of 8: one would end at 9 in the destination, the other at 9
  // in the source.
  const Case kCases[] = {
      {"an inserted gap", {1, 1, 1, 1}, [](VBooleanArray& a) { a.InsertElements(2, 2, true); },
       {1, 0, 0, 1, 1, 1}},
      {"moved up", {1, 1, 0, 1}, [](VBooleanArray& a) { a.MoveElements(1, 2, 3); }, {0, 1, 1, 0}},
      {"moved down", {1, 0, 1, 1}, [](VBooleanArray& a) { a.MoveElements(2, 1, 3); }, {0, 1, 1, 0}},
      {"deleted", {1, 0, 1, 1, 0}, [](VBooleanArray& a) { a.DeleteElements(1, 2); }, {1, 1, 0}},
      {"a move past the capacity is refused", {1, 0, 1, 1, 0, 0, 0, 1},
       [](VBooleanArray& a) { a.MoveElements(1, 2, 8); }, {1, 0, 1, 1, 0, 0, 0, 1}},
      {"a move past the capacity at the source is refused", {1, 0, 1, 1, 0, 0, 0, 1},
       [](VBooleanArray& a) { a.MoveElements(8, 1, 2); }, {1, 0, 1, 1, 0, 0, 0, 1}},
      {"sort and reverse do nothing", {1, 0, 1, 0},
       [](VBooleanArray& a) {
         a.Sort(false);
         a.Sort(true);
         a.Reverse();
       },
       {1, 0, 1, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VBooleanArray array;
    PutBits(array, c.start);
    c.act(array);
    EXPECT_EQ(Longs(array), c.want);
  }
}

TEST(VBooleanArrayLayout, PermuteMovesBitsAndRefusesOtherTables) {
  static const int32_t kOrder[] = {3, 2, 1, 0};
  // Entry 3 appears twice and 2 is missing, so applying this table would duplicate one bit and
  // lose another.
  static const int32_t kRepeated[] = {3, 3, 1, 0};
  VBooleanArray array;
  PutBits(array, {1, 1, 0, 0});
  array.Permute(kRepeated, 4);
  EXPECT_EQ(Longs(array), (Bits{1, 1, 0, 0}));
  array.Permute(kOrder, 4);
  EXPECT_EQ(Longs(array), (Bits{0, 0, 1, 1}));
  // A linked array's sort permutes the bits the same way.
  auto keys = NewLongs({4, 3, 2, 1});
  // Sorting the keys 4, 3, 2, 1 upwards reverses them, and the linked bits follow from 0, 0, 1, 1
  // back to 1, 1, 0, 0.
  array.LinkTo(keys.get());
  keys->Sort(false);
  EXPECT_EQ(Longs(array), (Bits{1, 1, 0, 0}));
}

// Rounding the count up to whole bytes must not wrap around 32 bits.
TEST(VBooleanArrayLayout, ACountThatWouldWrapIsRefused) {
  VBooleanArray array(3);
  // A refused count leaves the array as it was, with 3 elements in a capacity of 8.
  array.SetCount(INT32_MAX, false);
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array.GetCapacity(), 8);
}

TEST(VBooleanArrayFind, FindsTheFlagWalkingEitherWay) {
  struct Case {
    int32_t from;
    bool forward;
    bool flag;
    int32_t want;
  };
  VBooleanArray array(10);
  array.SetBoolean(true, 2);
  // Only element 2 is true. The start position is itself examined, so searching for true from 2
  // would stop there, while searching for false moves on to 3. Starts of 0 and 11 lie outside 1 to
  // 10 and give -1, even though walking back from 11 would reach element 2.
  const Case kCases[] = {{10, false, true, 2}, {1, true, true, 2}, {3, true, true, -1},
                         {2, true, false, 3},  {0, true, true, -1}, {11, false, true, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " forward" : " backward"));
    // The comparison kind is not used.
    EXPECT_EQ(array.Find(c.flag, c.from, c.forward, 1), c.want);
    VBoolean value(c.flag ? 1 : 0);
    // The kind differs from the one given to Find above, yet the same position is expected.
    EXPECT_EQ(array.FindValue(value, c.from, c.forward, -2), c.want);
  }
}

TEST(VBooleanArrayConvert, ConvertsToAndFromEveryKind) {
  VLong seven(7);
  VLong zero(0);
  struct Case {
    const char* name;
    std::function<void(VBooleanArray&)> set;
    bool want;
  };
  // 65536 has its low 16 bits all zero, so it comes out true only if the whole long is tested
  // before any narrowing.
  const Case kCases[] = {
      {"short", [](VBooleanArray& a) { a.SetShort(-3, 1); }, true},
      {"long 0", [](VBooleanArray& a) { a.SetLong(0, 1); }, false},
      {"long 65536", [](VBooleanArray& a) { a.SetLong(65536, 1); }, true},
      {"time", [](VBooleanArray& a) { a.SetTime(1, 1); }, true},
      {"real", [](VBooleanArray& a) { a.SetReal(0.25, 1); }, true},
      {"real NaN", [](VBooleanArray& a) { a.SetReal(std::nan(""), 1); }, false},
      {"value", [&](VBooleanArray& a) { a.AssignFromValue(seven, 1); }, true},
      {"assign", [&](VBooleanArray& a) { a.AssignFrom(zero, 1); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VBooleanArray array(1);
    // Starts from the opposite of the expected value, so a setter that stored nothing would fail
    // the case.
    array.SetBoolean(!c.want, 1);
    c.set(array);
    EXPECT_EQ(array.GetBoolean(1), c.want);
  }

  VBooleanArray array(2);
  array.SetBoolean(true, 2);
  EXPECT_EQ(array.GetShort(2), 1);
  EXPECT_EQ(array.GetLong(2), 1);
  EXPECT_EQ(array.GetTime(2), 1);
  EXPECT_EQ(array.GetReal(2), 1.0);
  EXPECT_EQ(array.GetReal(1), 0.0);
  // Index 3 is past the count of 2 and reads as false.
  EXPECT_FALSE(array.GetBoolean(3));
  VBoolean yes(1);
  EXPECT_EQ(array.Compare(yes, false, 2), 0);
  EXPECT_EQ(array.Compare(zero, false, 2), 1);
  EXPECT_EQ(array.Compare(yes, false, 1), -1);

  RecordingText destination;
  array.ConvertTo(destination, 2);
  array.CopyTo(destination, 2);
  // The recorded calls show which setter each path picks: ConvertTo hands over a number, CopyTo a
  // boolean.
  EXPECT_EQ(destination.calls, (std::vector<std::string>{"SetLong(1)", "SetBoolean(1)"}));
  // Its text is always empty.
  array.GetText(destination, nullptr, 2);
  EXPECT_EQ(destination.calls.back(), "Clear()");
}

TEST(VBooleanArrayStream, WritesTheBitsAsStored) {
  VBooleanArray array(3);
  array.SetBoolean(true, 3);
  // Element 3 is bit 2, hence 0x04. A tag of 0 writes the count first; kValueStreamTag puts the
  // kind, 100, before it.
  EXPECT_EQ(Written(array, 0), Join({Be32(3), {0x04}}));
  EXPECT_EQ(Written(array, kValueStreamTag), Join({Be32(100), Be32(3), {0x04}}));
  array.SetCount(10, false);
  // Element 10 is bit 1 of the second byte, hence 0x02 after the 0x04 that growing the array
  // preserved.
  array.SetBoolean(true, 10);
  // The bits are not swapped in either byte order.
  EXPECT_EQ(Written(array, 0, kLittleEndian), Join({Le32(10), {0x04, 0x02}}));
}

TEST(VBooleanArrayStream, ReadsTheBitsBack) {
  // 0x81 sets elements 1 and 8, and 0x03 sets 9 and 10.
  Reader reader(Join({Be32(10), {0x81, 0x03}}));
  VBooleanArray array;
  EXPECT_EQ(array.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(Longs(array), (Bits{1, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
  // Nine elements need two bytes and only one follows the count.
  Reader shortStream(Join({Be32(9), {0x81}}));
  EXPECT_EQ(array.ReadFrom(shortStream.stream(), 0), kStreamEndOfData);
}

TEST(VBooleanArrayValue, IsABooleanArrayThatIsData) {
  VBooleanArray array(2);
  array.SetBoolean(true, 1);
  EXPECT_EQ(array.GetKind(), kBooleanArrayKind);
  EXPECT_EQ(array.ElementKind(), kBooleanKind);
  EXPECT_TRUE(array.IsData());
  EXPECT_FALSE(array.IsNumeric());
  // Clone returns a new object that the caller must delete, so a unique_ptr holds it.
  std::unique_ptr<VValue> clone(array.Clone());
  EXPECT_EQ(Longs(*clone), (Bits{1, 0}));
}

}  // namespace

}  // namespace vboolean_array_test
