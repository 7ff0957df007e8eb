/*
 * Checks that a handle can be filled from a shared block found by its name alone. Each case clears
 * the manager's error, asks gMemoryManager for the copy and then looks at the handle, the error
 * and the live objects. The two tests cover success, with and without data, and failure, where the
 * answer is handle 0 and the same error whatever the cause.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/memory/HandleTestSupportPrivate.h"
#include "foundation/memory/VMemoryManager.h"
#include "foundation/memory/VSharedMemoryBlock.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Registry.h"

namespace vmemory_manager_shared_memory_test {

namespace {

using Bytes = std::vector<uint8_t>;

class NewHandleFromSharedMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w32::hooks::ResetNamedObjects();
    w32::hooks::ResetRegistry();
    name_.SetFromChars8(reinterpret_cast<const uint8_t*>("copied block"), 0, 12, kWindowsCharset);
  }
  void TearDown() override {
    w32::hooks::Reset();
    w32::hooks::ResetNamedObjects();
  }

  // A fresh error 0, so that what the call leaves shows.
  static void ClearError() {
    // A successful NewHandle and DisposeHandle leave error 0, so an error seen later cannot be an
    // older one.
    gMemoryManager->DisposeHandle(gMemoryManager->NewHandle(1, 0));
    ASSERT_EQ(gMemoryManager->GetError(), kMemNoError);
  }

  VWinHandleString name_;
};

TEST_F(NewHandleFromSharedMemoryTest, CopiesTheDataOfTheNamedBlock) {
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case kCases[] = {{"ten bytes", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"no bytes", {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    VSharedMemoryBlock block(name_, static_cast<int32_t>(c.data.size()), kSharedOthersReadOnly,
                             &ok);
    ASSERT_TRUE(ok);
    // For the empty case data() may be null; Write accepts a null source when the length is 0.
    block.Write(c.data.data(), static_cast<int32_t>(c.data.size()), 0);
    ClearError();
    const VMemoryHandle handle = gMemoryManager->NewHandleFromSharedMemory(name_);
    // A block of no bytes still gives a handle, of size 0; handle 0 is kept for failure.
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(gMemoryManager->GetError(), kMemNoError);
    EXPECT_EQ(gMemoryManager->GetHandleSize(handle), c.data.size());
    EXPECT_EQ(HandleBytes(handle), c.data);
    gMemoryManager->DisposeHandle(handle);
    // CutLength leaves room for one byte in the ten-byte block and for none in the empty one.
    EXPECT_EQ(block.Write("x", 1, 0), c.data.empty() ? 0 : 1) << "the block stays the creator's";
  }
  EXPECT_EQ(w32::hooks::LiveNamedObjectCount(), 0u) << "the copy closed what it opened";
}

TEST_F(NewHandleFromSharedMemoryTest, AnswersNoHandleAndError100WhenItCannotCopy) {
  struct Case {
    const char* what;
    bool makeBlock;
    void (*before)();
  };
  const Case kCases[] = {
      {"no such block", false, [] {}},
      {"mutex held elsewhere", true, [] { w32::hooks::HoldMutexElsewhere("copied block_mx"); }},
      {"no memory for the copy", true, [] { w32::hooks::FailAllocations(1, -1); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bool ok = false;
    std::unique_ptr<VSharedMemoryBlock> block;
    if (c.makeBlock) {
      block = std::make_unique<VSharedMemoryBlock>(name_, 16, kSharedAnyoneWrites, &ok);
      ASSERT_TRUE(ok);
    }
    ClearError();
    const size_t blocks = w32::hooks::LiveBlockCount();
    // The failure is armed only now: ClearError itself allocates and would fail under the third
    // case.
    c.before();
    EXPECT_EQ(gMemoryManager->NewHandleFromSharedMemory(name_), 0u);
    EXPECT_EQ(gMemoryManager->GetError(), kMemOutOfMemory);
    w32::hooks::Reset();
    w32::hooks::ResetNamedObjects();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), blocks) << "no handle was left behind";
  }
}

}  // namespace

}  // namespace vmemory_manager_shared_memory_test
