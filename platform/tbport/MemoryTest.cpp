/*
 * Checks the handle calls against the global-memory calls beneath them, by making a block on one
 * side and reading or freeing it on the other.
 */
#include "platform/tbport/Memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/GlobalMemory.h"

namespace tbport {
namespace {

// The porting layer's handles are moveable global blocks: either layer can
// read and free what the other made.
TEST(TbportMemoryTest, HandlesAreMoveableGlobalBlocks) {
  ToolboxHandle h = NewHandle(12);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetHandleSize(h), 12);
  EXPECT_EQ(w32::GlobalSize(h), 12u);
  // Twelve bytes are the eleven letters and the terminating zero, which EXPECT_STREQ needs below.
  std::memcpy(HLock(h), "hello world", 12);
  // One lock is outstanding here, and GlobalFlags reports the lock count.
  EXPECT_EQ(w32::GlobalFlags(h), 1u);
  HUnlock(h);
  EXPECT_STREQ(static_cast<char*>(w32::GlobalLock(h)), "hello world");
  w32::GlobalUnlock(h);
  DisposeHandle(h);
  EXPECT_EQ(GetHandleSize(h), 0);

  w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, 3);
  EXPECT_EQ(GetHandleSize(static_cast<ToolboxHandle>(block)), 3);
  DisposeHandle(static_cast<ToolboxHandle>(block));
  EXPECT_EQ(w32::GlobalSize(block), 0u);
}

TEST(TbportMemoryTest, NegativeSizeAndNoneAreRefused) {
  EXPECT_EQ(NewHandle(-1), 0u);
  EXPECT_EQ(HLock(0), nullptr);
  EXPECT_EQ(GetHandleSize(0), 0);
  // An empty block still has a nonzero handle to dispose of, though locking it gives no address.
  ToolboxHandle empty = NewHandle(0);
  EXPECT_NE(empty, 0u);
  EXPECT_EQ(HLock(empty), nullptr);
  DisposeHandle(empty);
}

}  // namespace
}  // namespace tbport
