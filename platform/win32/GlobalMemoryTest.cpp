/*
 * Checks the global memory functions through their public calls: fixed and moveable blocks, lock
 * counts, sizes, resizing, and failures made to order by the hooks. The fixture clears the hooks
 * around a test and compares the number of live blocks before and after, so a test has to free
 * what it allocates. A handle from GlobalAlloc goes to GlobalLock for its address, and is unlocked
 * again before a resize that may move the block. Hook settings are made through free functions,
 * not an object, so they would carry over into the next test if they were not reset.
 */
#include "platform/win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace w32 {
namespace {

class GlobalMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::Reset();
    // The baseline is measured, not assumed to be 0, so blocks held from before the test do not
    // count as its leak.
    liveAtStart_ = hooks::LiveBlockCount();
  }
  void TearDown() override {
    hooks::Reset();
    EXPECT_EQ(hooks::LiveBlockCount(), liveAtStart_) << "a test leaked a block";
  }
  size_t liveAtStart_ = 0;
};

TEST_F(GlobalMemoryTest, FixedBlockIsItsAlignedAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(h % 16, 0u);
  EXPECT_EQ(GlobalLock(h), reinterpret_cast<void*>(h));
  EXPECT_EQ(GlobalSize(h), 40u);
  auto* bytes = reinterpret_cast<unsigned char*>(h);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(GlobalFree(h), 0u);
}

TEST_F(GlobalMemoryTest, MoveableBlockIsANumberWithNestedLocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
  ASSERT_NE(h, 0u);
  EXPECT_LE(h, UINT32_MAX);
  EXPECT_EQ(GlobalSize(h), 10u) << "size must be exactly what was asked";
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h), 2u);
  // Two locks were counted above: the first unlock leaves one and answers nonzero, the second
  // leaves none and answers 0.
  EXPECT_NE(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalUnlock(h), 0);
  EXPECT_EQ(GlobalFlags(h), 0u);
  EXPECT_EQ(GlobalFree(h), 0u);
  EXPECT_EQ(GlobalSize(h), 0u) << "a freed number must not resolve";
  // Failure shows as the handle coming back, the reverse of GlobalAlloc, where 0 is the failure.
  EXPECT_EQ(GlobalFree(h), h);
}

TEST_F(GlobalMemoryTest, EmptyMoveableBlockIsValidButHasNoAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GlobalSize(h), 0u);
  EXPECT_EQ(GlobalLock(h), nullptr);
  // The old size is 0, so all 8 bytes lie past it and have to be cleared; p[7] is the last of
  // them.
  ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[7], 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemoryTest, ReAllocZeroesOnlyPastTheOldSize) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  for (bool move : {false, true}) {
    hooks::SetMoveOnEveryResize(move);
    // The second pass begins with the 64 bytes left by the first. Shrinking to 4 makes bytes 4 to
    // 63 new again, so both passes test the same growth.
    ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE), h);
    ASSERT_EQ(GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0) << "move " << move;
    for (int i = 4; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
    GlobalUnlock(h);
  }
  GlobalFree(h);
}

// A block grown a step at a time, as a stream grows its handle, keeps its
// bytes and is not copied whole at every step; a fixed block that may not
// move stays where it is or the resize fails.
TEST_F(GlobalMemoryTest, BlockGrownAStepAtATimeKeepsItsBytesWithoutBeingCopiedEachStep) {
  constexpr SIZE_T kStep = 16;
  constexpr int kSteps = 512;
  for (UINT kind : {GMEM_MOVEABLE, GMEM_FIXED}) {
    // Reset also zeroes the copied-byte count, so the bound below holds for one kind at a time: 2
    // * 16 * 512 = 16384 bytes. Copying the whole block at all 511 resizes would come to 16 * (1 +
    // ... + 511) = 2093056.
    hooks::Reset();
    HGLOBAL h = GlobalAlloc(kind, kStep);
    ASSERT_NE(h, 0u);
    std::memset(GlobalLock(h), 0, kStep);
    GlobalUnlock(h);
    for (int step = 1; step < kSteps; ++step) {
      const SIZE_T size = kStep * static_cast<SIZE_T>(step + 1);
      // GMEM_MOVEABLE lets even a fixed block change its address. Its handle is that address, so
      // `h` has to take the answer, while a moveable block must keep its number.
      const HGLOBAL grown = GlobalReAlloc(h, size, GMEM_MOVEABLE);
      ASSERT_NE(grown, 0u) << "kind " << kind << " step " << step;
      if (kind == GMEM_MOVEABLE) {
        ASSERT_EQ(grown, h);
      }
      h = grown;
      ASSERT_EQ(GlobalSize(h), size);
      auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
      // Fills the 16 bytes just added with a value that fits a byte: step 250 writes 250, step 251
      // writes 0, step 511 writes 9. The loop after the growth computes the same values again to
      // compare.
      std::memset(bytes + size - kStep, step % 251, kStep);
      GlobalUnlock(h);
    }
    const auto* bytes = static_cast<unsigned char*>(GlobalLock(h));
    for (int step = 0; step < kSteps; ++step) {
      ASSERT_EQ(bytes[kStep * static_cast<SIZE_T>(step)], step % 251) << "kind " << kind;
    }
    GlobalUnlock(h);
    // Copying the whole block at each step would copy kSteps / 2 times it.
    EXPECT_LE(hooks::BytesCopiedOnResize(), 2 * kStep * kSteps) << "kind " << kind;
    if (kind == GMEM_FIXED) {
      const SIZE_T size = GlobalSize(h);
      // Without GMEM_MOVEABLE the block may not move, and doubling its 8192 bytes must fail. Size
      // and contents have to survive that: byte 16 is the first one step 1 wrote.
      EXPECT_EQ(GlobalReAlloc(h, 2 * size, GMEM_FIXED), 0u);
      EXPECT_EQ(GlobalSize(h), size);
      EXPECT_EQ(static_cast<const unsigned char*>(GlobalLock(h))[kStep], 1);
    }
    GlobalFree(h);
  }
}

TEST_F(GlobalMemoryTest, MoveOnEveryResizeChangesTheAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 32);
  void* before = GlobalLock(h);
  GlobalUnlock(h);
  hooks::SetMoveOnEveryResize(true);
  // Even a shrink, which needs no new place, has to move the block under this hook. `before` is
  // compared as an address and not read through.
  ASSERT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), h);
  EXPECT_NE(GlobalLock(h), before);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemoryTest, InjectedFailuresCountAllocationsAndReallocations) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  const uint64_t start = hooks::AllocationAttempts();
  // Attempt 1 (`first`) succeeds, 2 (the resize) and 3 (the fixed block) fail, 4 (`after`)
  // succeeds. Failed attempts count too, hence start + 4.
  hooks::FailAllocations(2, 2);
  HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_NE(first, 0u);
  EXPECT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(GlobalSize(h), 8u) << "a failed resize leaves the block";
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 8), 0u);
  HGLOBAL after = GlobalAlloc(GMEM_FIXED, 8);
  EXPECT_NE(after, 0u);
  EXPECT_EQ(hooks::AllocationAttempts(), start + 4);

  hooks::FailAllocations(1, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 1), 0u);
  // An nth of 0 ends the open-ended failing, so that `again` can be allocated.
  hooks::FailAllocations(0);
  HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 1);
  EXPECT_NE(again, 0u);
  for (HGLOBAL x : {h, first, after, again}) EXPECT_EQ(GlobalFree(x), 0u);
}

TEST_F(GlobalMemoryTest, BlocksLargerThanAProcessCanHoldFail) {
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0x80000000u), 0u);
  EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0x80000000u), 0u);
}

TEST_F(GlobalMemoryTest, LiveBlocksCountFixedAndMoveable) {
  HGLOBAL a = GlobalAlloc(GMEM_FIXED, 1);
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 1);
  EXPECT_EQ(hooks::LiveBlockCount(), liveAtStart_ + 2);
  GlobalFree(a);
  GlobalFree(b);
}

TEST_F(GlobalMemoryTest, MemoryStatusReportsTheConfiguredAvailableMemory) {
  hooks::SetAvailablePhysicalMemory(123456);
  MEMORYSTATUS status;
  GlobalMemoryStatus(&status);
  // `status` is handed over unset: the call itself fills in dwLength.
  EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_EQ(status.dwAvailPhys, 123456u);
}

}  // namespace
}  // namespace w32
