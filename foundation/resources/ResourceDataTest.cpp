/*
 * Checks the bounds that readers of counted resources rely on, and the call that copies a
 * resource's data out. The two clamps run over tables of inputs, each case labelled in the trace.
 * The copy runs against a resource set built in memory on a handle that the test makes and
 * disposes of itself.
 */
#include "foundation/resources/ResourceData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBarType = 0x58424152;  // 'XBAR'

TEST(ResourceDataTest, ACountReadsNoFurtherThanTheWholeEntriesTheDataHolds) {
  struct Case {
    const char* what;
    int32_t count;
    int32_t size;
    int32_t offset;
    int32_t entrySize;
    int32_t expected;
  };
  // From offset 44, 56 bytes leave room for 12, which is two entries of 6. At 61 bytes 17 are
  // left, and the third entry, being cut, does not count.
  const Case kCases[] = {
      {"the count fits", 2, 56, 44, 6, 2},
      {"fewer than the data holds", 1, 56, 44, 6, 1},
      {"more than the data holds", 40, 56, 44, 6, 2},
      {"a part entry at the end", 3, 61, 44, 6, 2},
      {"the largest count", INT32_MAX, 56, 44, 6, 2},
      {"a negative count", -1, 56, 44, 6, 0},
      {"the smallest count", INT32_MIN, 56, 44, 6, 0},
      {"no room after the head", 5, 44, 44, 6, 0},
      {"the head cut short", 5, 30, 44, 6, 0},
      {"an empty resource", 5, 0, 0, 2, 0},
      {"a list from the start", 3, 6, 0, 2, 3},
      {"a zero entry size", 3, 56, 44, 0, 0},
      {"a negative offset", 3, 56, -4, 6, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClampEntryCount(c.count, c.size, c.offset, c.entrySize), c.expected);
  }
}

TEST(ResourceDataTest, ALengthByteKeepsToItsField) {
  struct Case {
    uint8_t length;
    int32_t fieldSize;
    uint8_t expected;
  };
  // The length byte takes one byte of the field, so a field of 32 holds at most 31 characters, and
  // fields of 1 or 0 hold none.
  const Case kCases[] = {
      {0, 32, 0},   {31, 32, 31}, {32, 32, 31}, {200, 32, 31}, {255, 32, 31},
      {255, 256, 255}, {255, 1000, 255}, {5, 1, 0}, {5, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << int{c.length} << " in " << c.fieldSize);
    EXPECT_EQ(ClampLengthByte(c.length, c.fieldSize), c.expected);
  }
}

TEST(ResourceDataTest, ACopyHoldsTheDataAndLeavesTheResourceAsItWas) {
  // The set is built on this handle, so the inner scope ends the set before the handle is disposed
  // of.
  VMemoryHandle image = gMemoryManager->NewEmptyHandle();
  {
    VMemoryResourceSet set(image, true);
    const Bytes bar = {2, 0x80, 1, 2, 3};
    set.AddResource(kBarType, 128, nullptr, bar.data(), static_cast<int32_t>(bar.size()));
    set.AddResource(kBarType, 129, nullptr, nullptr, 0);

    // The old byte shows that a copy replaces the vector's contents and does not add to them.
    Bytes data = {9};
    EXPECT_TRUE(CopyResourceData(&set, kBarType, 128, &data));
    EXPECT_EQ(data, bar);
    EXPECT_TRUE(CopyResourceData(&set, kBarType, 128, &data)) << "read again after the release";
    EXPECT_EQ(data, bar);

    // A resource that exists but is empty still answers true; false is kept for one that is not
    // there.
    EXPECT_TRUE(CopyResourceData(&set, kBarType, 129, &data));
    EXPECT_TRUE(data.empty());

    data = {9};
    EXPECT_FALSE(CopyResourceData(&set, kBarType, 130, &data));
    EXPECT_TRUE(data.empty());
    data = {9};
    EXPECT_FALSE(CopyResourceData(nullptr, kBarType, 128, &data));
    EXPECT_TRUE(data.empty());
  }
  gMemoryManager->DisposeHandle(image);
}

}  // namespace
