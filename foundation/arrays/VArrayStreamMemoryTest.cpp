// The arrays' stream forms read with each of their allocations failing: the
// array ends with all it read or with what it had.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "foundation/arrays/ArrayTestSupportPrivate.h"
#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VDateArray.h"
#include "foundation/arrays/VIntegerArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/arrays/VTimeArray.h"
#include "testing/AllocationSweep.h"

namespace varray_stream_memory_test {

namespace {

using arraytest::Be32;
using arraytest::Bytes;
using arraytest::Join;
using arraytest::Reader;
using arraytest::Written;

// Both byte strings are full stream forms, so writing the array out again and comparing with one
// or the other tells which state a read left it in.
struct Case {
  const char* name;
  std::function<VValueArray*()> make;
  Bytes before;  // what the array holds when the read starts
  Bytes image;   // what it reads
};

// The stream form of an array of the kind holding the values.
Bytes FormOf(const std::function<VValueArray*()>& make, const std::vector<int32_t>& values) {
  // The form is written with tag 0 in big-endian order, the same defaults the checks below write
  // with, which is what makes the bytes comparable.
  std::unique_ptr<VValueArray> array(make());
  arraytest::PutLongs(*array, values);
  return Written(*array, 0);
}

bool ReadsWholeOrKeeps(const Case& c) {
  std::unique_ptr<VValueArray> array(c.make());
  {
    Reader first(c.before);
    EXPECT_EQ(array->ReadFrom(first.stream(), 0), kStreamOK);
  }
  // The reader copies the image into its own vector, so it is built before Begin. Only the
  // ReadFrom call lies between Begin and End, which keeps the allocations of the setup and of the
  // checks out of the sweep.
  Reader reader(c.image);
  allocsweep::Begin();
  const int32_t answer = array->ReadFrom(reader.stream(), 0);
  allocsweep::End();
  if (answer == kStreamOK) {
    // Comparing the rewritten bytes catches a read that answers kStreamOK although an element or
    // its text was dropped. The returned bool tells the sweep whether this run read everything.
    EXPECT_EQ(Written(*array, 0), c.image) << "a success with missing data";
    return true;
  }
  EXPECT_EQ(Written(*array, 0), c.before) << "a failure that changed the array";
  return false;
}

// Element: storage kind 2 (a Unicode handle), length, set 2, units, 0.
Bytes UnicodeText(const char* ascii) {
  // For "ab" this gives the three longs 2, 2, 2, then 00 61 00 62 and the closing 00 00, 18 bytes
  // in all.
  Bytes text = Join({Be32(2), Be32(static_cast<int32_t>(std::strlen(ascii))), Be32(2)});
  for (const char* p = ascii; *p; ++p) text.insert(text.end(), {0x00, static_cast<uint8_t>(*p)});
  text.insert(text.end(), {0x00, 0x00});
  return text;
}

// These four bytes take the place of a whole element, so the texts image has an empty element
// between two that hold text.
const Bytes kEmptyElement = {'N', 'U', 'L', 'L'};

TEST(VArrayStreamMemory, EveryArrayReadsWholeOrKeepsWhatItHad) {
  // The casts give the lambdas one return type that fits Case::make. Each call hands over a new
  // array, which the caller puts in a unique_ptr.
  const auto longs = [] { return static_cast<VValueArray*>(new VLongArray()); };
  const auto shorts = [] { return static_cast<VValueArray*>(new VIntegerArray()); };
  const auto reals = [] { return static_cast<VValueArray*>(new VRealArray()); };
  const auto booleans = [] { return static_cast<VValueArray*>(new VBooleanArray()); };
  const auto dates = [] { return static_cast<VValueArray*>(new VDateArray()); };
  const auto times = [] { return static_cast<VValueArray*>(new VTimeArray()); };
  const auto texts = [] { return static_cast<VValueArray*>(new VTextArray()); };
  // The state before has one element and the image three, so the two forms differ in their count
  // even for booleans, whose bits fit one byte in both.
  const Case kCases[] = {
      {"longs", longs, FormOf(longs, {9}), FormOf(longs, {1, 2, 3})},
      {"shorts", shorts, FormOf(shorts, {9}), FormOf(shorts, {1, 2, 3})},
      {"reals", reals, FormOf(reals, {9}), FormOf(reals, {1, 2, 3})},
      {"booleans", booleans, FormOf(booleans, {1}), FormOf(booleans, {1, 0, 1})},
      {"dates", dates, FormOf(dates, {9}), FormOf(dates, {1, 2, 3})},
      {"times", times, FormOf(times, {9}), FormOf(times, {1, 2, 3})},
      {"texts", texts, Join({Be32(1), UnicodeText("old")}),
       Join({Be32(3), UnicodeText("ab"), kEmptyElement, UnicodeText("c")})},
  };
  for (const Case& c : kCases) {
    for (auto path : {allocsweep::HeapPath::kCurrent, allocsweep::HeapPath::kChunked}) {
      SCOPED_TRACE(testing::Message() << c.name << ", heap " << static_cast<int32_t>(path));
      allocsweep::Sweep([&] { return ReadsWholeOrKeeps(c); }, path);
    }
  }
}

}  // namespace

}  // namespace varray_stream_memory_test
