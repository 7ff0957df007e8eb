/*
 * Tests the byte helpers BlockMove and FillBytes and the sharing calls of a VGlobalMemoryManager.
 * The helper tests compare whole buffers, so a byte changed outside the range fails just as a
 * wrong one inside it does. The sharing tests work on a manager of their own and read GetError
 * right after the call whose outcome it tells.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "foundation/memory/VGlobalMemoryManager.h"
#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/GlobalMemory.h"

namespace vmemory_manager_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Each byte equals its index, so a misplaced byte shows. This holds up to 256 bytes, after which
// the values repeat.
Bytes Ascending(size_t size) {
  Bytes bytes(size);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

TEST(VMemoryManagerBlockMove, CopiesOverlappingRangesAsThroughATemporary) {
  struct Case {
    const char* name;
    int32_t from;
    int32_t to;
    int32_t length;
  };
  const Case kCases[] = {
      {"forwards apart", 0, 20, 10},
      {"overlap, moving up", 2, 5, 12},
      {"overlap, moving down", 7, 3, 12},
      {"onto itself", 4, 4, 8},
      {"one byte", 9, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes buffer = Ascending(32);
    Bytes expected = buffer;
    // The separate copy keeps the expected result free of overlap. Moving from 2 to 5, a plain
    // front-to-back copy would write 2 into byte 5 before reading it, yet byte 8 must become 5.
    const Bytes source(buffer.begin() + c.from, buffer.begin() + c.from + c.length);
    std::copy(source.begin(), source.end(), expected.begin() + c.to);

    BlockMove(buffer.data() + c.from, buffer.data() + c.to, c.length);
    EXPECT_EQ(buffer, expected);
  }
}

TEST(VMemoryManagerBlockMove, NothingForAnEmptyOrNegativeLength) {
  for (int32_t length : {0, -1, INT32_MIN}) {
    SCOPED_TRACE(length);
    Bytes buffer = Ascending(16);
    BlockMove(buffer.data(), buffer.data() + 4, length);
    EXPECT_EQ(buffer, Ascending(16));
  }
}

// The word loop must neither start before the first byte nor run past the
// last, whatever the alignment of either end.
TEST(VMemoryManagerFillBytes, FillsExactlyTheRangeAtEveryAlignment) {
  // The buffer is aligned to 4 and the guard is a multiple of 4, so start alone sets the
  // misalignment. The furthest fill ends at 8 + 3 + 31 = 42, well inside the 64 bytes.
  constexpr size_t kGuard = 8;
  const uint32_t kLengths[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 31};
  for (size_t start = 0; start < 4; ++start) {
    for (uint32_t length : kLengths) {
      SCOPED_TRACE(::testing::Message() << "start " << start << ", length " << length);
      alignas(4) std::array<uint8_t, 64> buffer{};
      buffer.fill(0x11);
      VMemoryManager::FillBytes(buffer.data() + kGuard + start, length, 0xC3);
      for (size_t i = 0; i < buffer.size(); ++i) {
        const bool inside = i >= kGuard + start && i < kGuard + start + length;
        ASSERT_EQ(buffer[i], inside ? 0xC3 : 0x11) << "byte " << i;
      }
    }
  }
}

// The base class's sharing answers: every owner gets a block of its own.
class VMemoryManagerSharing : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  VGlobalMemoryManager manager_;
};

TEST_F(VMemoryManagerSharing, EveryHandleHasOneOwner) {
  const VMemoryHandle handle = manager_.NewHandleClear(6, 0);
  EXPECT_EQ(manager_.GetShareCount(handle), 1);
  EXPECT_EQ(manager_.GetShareCount(0), 0);

  const VMemoryHandle shared = manager_.ShareHandle(handle);
  ASSERT_NE(shared, 0u);
  EXPECT_NE(shared, handle) << "sharing copies";
  EXPECT_EQ(manager_.GetHandleSize(shared), 6u);
  EXPECT_EQ(std::memcmp(manager_.LockHandle(shared), Bytes(6, 0).data(), 6), 0);
  manager_.UnlockHandle(shared);

  manager_.ReleaseHandle(shared);
  // An empty handle also has size 0, so only the error on the next line tells a disposed one
  // apart.
  EXPECT_EQ(manager_.GetHandleSize(shared), 0u);
  EXPECT_EQ(manager_.GetError(), kMemUnknownHandle) << "releasing the last owner disposes";
  EXPECT_EQ(manager_.GetHandleSize(handle), 6u);
}

TEST_F(VMemoryManagerSharing, NewEmptyHandleIsAHandleOfSizeZero) {
  const VMemoryHandle handle = manager_.NewEmptyHandle();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(manager_.GetHandleSize(handle), 0u);
  EXPECT_EQ(manager_.GetError(), kMemNoError);
}

}  // namespace

}  // namespace vmemory_manager_test
