/*
 * Exercises the memory manager through its public interface: handle numbering, rounding, resizing,
 * locking, clearing, copying and the exchange of blocks with the porting layer. The w32::hooks
 * calls make chosen allocations fail, force blocks to move on a resize and count live blocks, so
 * the failure and relocation paths can be reached on purpose. Allocated sizes are not public, so
 * the tests read them by handing the block to the porting layer. The fixture gives each test its
 * own manager and compares the block count before and after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/memory/VGlobalMemoryManager.h"
#include "platform/tbport/Memory.h"
#include "platform/win32/GlobalMemory.h"

namespace vglobal_memory_manager_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Handles of entries 1 to 3, written out as literals so that a change in the numbering shows up
// here.
constexpr VMemoryHandle kFirstHandle = 0x7FFFFFFE;
constexpr VMemoryHandle kSecondHandle = 0x7FFFFFFD;
constexpr VMemoryHandle kThirdHandle = 0x7FFFFFFC;
constexpr VMemoryHandle kTopBit = 0x80000000;
// Has to equal the constant of the same name in the manager's source. The tests that fill the
// table exactly rely on it.
constexpr int32_t kTableGrowth = 128;

Bytes Pattern(uint32_t size) {
  Bytes bytes(size);
  // Gives 1, 8, 15 and so on, repeating only after 256 bytes, so a shifted or zeroed stretch does
  // not compare equal.
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// A local manager per test, so numbering starts afresh and the global one is
// left alone; every block it made must be gone once it is deleted.
class VGlobalMemoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears hook settings before the first count and before the constructor allocates its table.
    w32::hooks::Reset();
    liveAtStart_ = w32::hooks::LiveBlockCount();
    manager_ = std::make_unique<VGlobalMemoryManager>();
  }
  void TearDown() override {
    // Injected failures end here, before the manager is deleted. Deleting it frees the table and
    // the handles still live, so a test may leave handles behind, but pointer blocks and porting
    // handles it must free itself.
    w32::hooks::Reset();
    manager_.reset();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveAtStart_) << "the manager leaked a block";
  }

  VGlobalMemoryManager& mm() { return *manager_; }

  VMemoryHandle NewWithData(const Bytes& data, uint16_t granularity = 0) {
    const auto size = static_cast<uint32_t>(data.size());
    const VMemoryHandle handle = mm().NewHandle(size, granularity);
    // An empty handle cannot be locked, so there is no address to copy to. The lock is released
    // again, and callers get an unlocked handle.
    if (handle != 0 && size != 0) {
      std::memcpy(mm().LockHandle(handle), data.data(), size);
      mm().UnlockHandle(handle);
    }
    return handle;
  }

  // Reads the logical size only, never the slack. Empty and unknown handles both give an empty
  // result, so callers that care check the handle separately.
  Bytes Contents(VMemoryHandle handle) {
    const uint32_t size = mm().GetHandleSize(handle);
    if (size == 0) return {};
    const auto* p = static_cast<const uint8_t*>(mm().LockHandle(handle));
    Bytes bytes(p, p + size);
    mm().UnlockHandle(handle);
    return bytes;
  }

  // The block passes across unchanged, so the porting layer sees its
  // allocated size. The handle is gone afterwards.
  int32_t AllocatedSizeAndDispose(VMemoryHandle handle) {
    // Passing false matters: a copy would have the logical size and hide the rounding.
    const ToolboxHandle block = mm().ToPortingHandle(handle, false);
    const int32_t size = tbport::GetHandleSize(block);
    tbport::DisposeHandle(block);
    return size;
  }

  size_t liveAtStart_ = 0;
  std::unique_ptr<VGlobalMemoryManager> manager_;
};

TEST_F(VGlobalMemoryManagerTest, HandlesCountDownAndReuseTheHighestFreeEntry) {
  const VMemoryHandle first = mm().NewHandle(4, 0);
  const VMemoryHandle second = mm().NewHandle(4, 0);
  const VMemoryHandle third = mm().NewHandle(4, 0);
  EXPECT_EQ(first, kFirstHandle);
  EXPECT_EQ(second, kSecondHandle);
  EXPECT_EQ(third, kThirdHandle);

  // Entries 1 and 2 are now free while 3 is in use. The next handles take 2, then 1, and then a
  // new entry 4, which is kThirdHandle - 1.
  mm().DisposeHandle(first);
  mm().DisposeHandle(second);
  EXPECT_EQ(mm().NewHandle(4, 0), kSecondHandle) << "the highest free entry comes first";
  EXPECT_EQ(mm().NewHandle(4, 0), kFirstHandle);
  EXPECT_EQ(mm().NewHandle(4, 0), kThirdHandle - 1);
}

// Mixed making, disposing, handing out and failed making, checked against
// the rule itself: the highest free entry, else one more at the end.
TEST_F(VGlobalMemoryManagerTest, EveryNewHandleTakesTheHighestFreeEntryAfterAnyHistory) {
  // A plain model of the table: its size follows the manager's entry count, which never shrinks,
  // and false marks a free entry.
  std::vector<bool> used;  // by entry number - 1
  std::vector<VMemoryHandle> live;
  const auto expected = [&]() -> int32_t {
    for (auto n = static_cast<int32_t>(used.size()); n >= 1; --n) {
      if (!used[n - 1]) return n;
    }
    return static_cast<int32_t>(used.size()) + 1;
  };
  // The inverse of the numbering: 0x7FFFFFFC is 2 below kFirstHandle, so it is entry 3.
  const auto entryOf = [](VMemoryHandle h) { return static_cast<int32_t>(kFirstHandle - h) + 1; };
  // A fixed seed makes each run take the same steps, so the step number in a failure message is
  // enough to reproduce it.
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    // Uses the upper bits, because the low bits of a linear congruential generator repeat after
    // short periods.
    return (seed >> 16) % bound;
  };
  for (int32_t step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const uint32_t pick = next(10);
    // A pick of 0 is a failed make and 1 to 4 a normal one; 5 to 7 dispose, 8 hands out a copy and
    // 9 the block itself. With nothing live, a pick from 5 up makes a handle too.
    if (pick < 5 || live.empty()) {
      const int32_t want = expected();
      if (pick == 0) {
        // A make that fails leaves the entry it was given free; when the
        // table had to grow for it, it failed there and no entry came.
        w32::hooks::FailAllocations(1);
        EXPECT_EQ(mm().NewHandle(4, 0), 0u);
        w32::hooks::FailAllocations(0);
        // The entry count reaches a multiple of 128 exactly when the table is full, and 0 counts
        // as full. Then the failing allocation is the table's and no entry is added. With 5
        // entries in use, entry 6 is added first and stays free, so the model gains a false.
        const bool tableFull = used.size() % kTableGrowth == 0;
        if (want > static_cast<int32_t>(used.size()) && !tableFull) used.push_back(false);
        continue;
      }
      const VMemoryHandle h = mm().NewHandle(4, 0);
      ASSERT_EQ(entryOf(h), want);
      // A number past the end means the manager added an entry, so the model grows by one before
      // marking it.
      if (want > static_cast<int32_t>(used.size())) used.push_back(false);
      used[want - 1] = true;
      live.push_back(h);
      continue;
    }
    const size_t at = next(static_cast<uint32_t>(live.size()));
    const VMemoryHandle h = live[at];
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    used[entryOf(h) - 1] = false;
    if (pick >= 8) {
      // The manager has given the block up in either case, so the porting layer has to dispose of
      // it or TearDown would count a leak.
      tbport::DisposeHandle(mm().ToPortingHandle(h, pick == 8));
    } else {
      mm().DisposeHandle(h);
    }
  }
  for (VMemoryHandle h : live) mm().DisposeHandle(h);
}

TEST_F(VGlobalMemoryManagerTest, TopBitDoesNotChangeTheEntry) {
  const VMemoryHandle handle = NewWithData(Pattern(8));
  // This handle is 0x7FFFFFFE. With the top bit it is 0xFFFFFFFE, and both invert to entry 1 once
  // masked.
  ASSERT_TRUE(mm().SetHandleSize(handle | kTopBit, 20));
  EXPECT_EQ(mm().GetHandleSize(handle), 20u);
  EXPECT_EQ(mm().GetHandleSize(handle | kTopBit), 20u);
  EXPECT_EQ(mm().GetError(), kMemNoError);
}

TEST_F(VGlobalMemoryManagerTest, UnknownHandlesAreRefusedWithError101) {
  const VMemoryHandle good = NewWithData(Pattern(8));
  const VMemoryHandle disposed = mm().NewHandle(8, 0);
  mm().DisposeHandle(disposed);
  // Entry 0, an entry beyond the count, a freed entry, none at all.
  const VMemoryHandle kCases[] = {0, 0x7FFFFFFF, kFirstHandle - 5, disposed, kTopBit, 0xFFFFFFFF};

  // With two entries in the table, 0 and kTopBit both map to entry 0x7FFFFFFF, 0x7FFFFFFF and
  // 0xFFFFFFFF to entry 0, and kFirstHandle - 5 to entry 6. The disposed handle maps to entry 2,
  // which is in range but has no block.
  for (VMemoryHandle handle : kCases) {
    SCOPED_TRACE(handle);
    // Looks up a known handle after each check to clear the error. Without that, the 101 from the
    // first operation would satisfy the checks for all the later ones.
    auto expectUnknown = [&](const char* operation) {
      EXPECT_EQ(mm().GetError(), kMemUnknownHandle) << operation;
      mm().GetHandleSize(good);
      EXPECT_EQ(mm().GetError(), kMemNoError) << "a known handle clears the error";
    };
    EXPECT_EQ(mm().GetHandleSize(handle), 0u);
    expectUnknown("GetHandleSize");
    EXPECT_EQ(mm().LockHandle(handle), nullptr);
    expectUnknown("LockHandle");
    mm().UnlockHandle(handle);
    expectUnknown("UnlockHandle");
    EXPECT_FALSE(mm().SetHandleSize(handle, 4));
    expectUnknown("SetHandleSize");
    EXPECT_FALSE(mm().SetHandleSizeClear(handle, 4));
    expectUnknown("SetHandleSizeClear");
    EXPECT_FALSE(mm().IsLocked(handle));
    expectUnknown("IsLocked");
    EXPECT_EQ(mm().DuplicateHandle(handle), 0u);
    expectUnknown("DuplicateHandle");
    EXPECT_EQ(mm().ToPortingHandle(handle, false), 0u);
    expectUnknown("ToPortingHandle");
    EXPECT_EQ(mm().CopyHandleToPointer(handle), nullptr);
    expectUnknown("CopyHandleToPointer");
    mm().DisposeHandle(handle);
    expectUnknown("DisposeHandle");
  }
  // None of the refused operations may have touched the one live handle.
  EXPECT_EQ(Contents(good), Pattern(8));
}

TEST_F(VGlobalMemoryManagerTest, GranularityAddsAUnitEvenToAnExactMultiple) {
  struct Case {
    uint32_t size;
    uint16_t granularity;
    int32_t allocated;
  };
  // The unit count is size / granularity + 1: 10 by 4 is 3 units, 8 by 4 also 3, 0 by 64 is 1 and
  // 129 by 64 is 3. Granularity 0 allocates the exact size.
  const Case kCases[] = {{10, 4, 12}, {8, 4, 12}, {0, 64, 64},
                         {10, 0, 10}, {0, 0, 0},  {129, 64, 192}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.size << " by " << c.granularity);
    for (bool clear : {false, true}) {
      const VMemoryHandle handle = clear ? mm().NewHandleClear(c.size, c.granularity)
                                         : mm().NewHandle(c.size, c.granularity);
      ASSERT_NE(handle, 0u);
      EXPECT_EQ(mm().GetHandleSize(handle), c.size);
      // Comes last because it gives the handle up; each pass makes a new one.
      EXPECT_EQ(AllocatedSizeAndDispose(handle), c.allocated);
    }
  }
}

// A resize takes a new block only when the size outgrows the block or a
// shrink leaves more than a unit of slack; the new block is sized as a new
// handle's would be.
TEST_F(VGlobalMemoryManagerTest, ResizingReallocatesByTheSameRule) {
  struct Case {
    const char* name;
    uint32_t size;
    uint16_t granularity;
    uint32_t resized;
    int32_t allocated;
  };
  // 100 by 16 starts with 112 allocated, so the shrink limit is 112 - 16 = 96. 80 is below it and
  // gets 96; 97 is not and keeps 112. 120 exceeds 112 and gets 128. With granularity 0 the limit
  // is the allocation itself, so 80 gets exactly 80.
  const Case kCases[] = {
      {"shrink past a unit of slack", 100, 16, 80, 96},
      {"shrink within a unit of slack", 100, 16, 97, 112},
      {"shrink without granularity", 100, 0, 80, 80},
      {"grow past the block", 100, 16, 120, 128},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle handle = mm().NewHandle(c.size, c.granularity);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(mm().SetHandleSize(handle, c.resized));
    EXPECT_EQ(mm().GetHandleSize(handle), c.resized);
    EXPECT_EQ(AllocatedSizeAndDispose(handle), c.allocated);
  }
}

TEST_F(VGlobalMemoryManagerTest, NewHandleClearIsZeroAndNewHandleFromDataCopies) {
  const VMemoryHandle clear = mm().NewHandleClear(40, 16);
  EXPECT_EQ(Contents(clear), Bytes(40, 0));

  const Bytes data = Pattern(33);
  const VMemoryHandle copy = mm().NewHandleFromData(data.data(), 33);
  EXPECT_EQ(Contents(copy), data);

  const VMemoryHandle empty = mm().NewHandleFromData(nullptr, 0);
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(mm().GetHandleSize(empty), 0u);
  // Refused before anything is allocated, unlike the null with size 0 above.
  EXPECT_EQ(mm().NewHandleFromData(nullptr, 4), 0u) << "no bytes to copy";
}

TEST_F(VGlobalMemoryManagerTest, ResizingKeepsTheContents) {
  struct Case {
    uint16_t granularity;
    bool moveEveryResize;
  };
  const Case kCases[] = {{0, false}, {0, true}, {16, false}, {16, true}};
  // With granularity 16 these sizes take both routes. 300 allocates 304, which 301 still fits; 250
  // shrinks to 256 and 50 to 64; 49 stays, being above 48; 0 leaves 16, which 20 outgrows. With
  // granularity 0 each change of size resizes the block.
  const uint32_t kSizes[] = {100, 300, 301, 250, 50, 49, 0, 20};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message()
                 << "granularity " << c.granularity << " move " << c.moveEveryResize);
    // Forced moves would expose an address or a content range kept from before the resize.
    w32::hooks::SetMoveOnEveryResize(c.moveEveryResize);
    Bytes expected = Pattern(100);
    const VMemoryHandle handle = NewWithData(expected, c.granularity);
    for (uint32_t size : kSizes) {
      SCOPED_TRACE(size);
      ASSERT_TRUE(mm().SetHandleSize(handle, size));
      EXPECT_EQ(mm().GetHandleSize(handle), size);
      const Bytes now = Contents(handle);
      // Only the common prefix is defined. Bytes added by plain growth have no promised value.
      const size_t kept = std::min(expected.size(), now.size());
      EXPECT_TRUE(std::equal(now.begin(), now.begin() + kept, expected.begin()));
      // The next step compares with what is there now, including the added bytes whose values are
      // arbitrary.
      expected = now;
    }
    mm().DisposeHandle(handle);
  }
}

TEST_F(VGlobalMemoryManagerTest, LocksNestAndBlockResizing) {
  const VMemoryHandle handle = NewWithData(Pattern(16));
  void* first = mm().LockHandle(handle);
  ASSERT_NE(first, nullptr);
  // The address is the same because a locked block does not move.
  EXPECT_EQ(mm().LockHandle(handle), first);
  EXPECT_TRUE(mm().IsLocked(handle));

  // Two locks are held on entry, and each pass releases one at its end. The second pass shows that
  // one remaining lock is enough to refuse both resizes.
  for (int unlocks = 0; unlocks < 2; ++unlocks) {
    SCOPED_TRACE(unlocks);
    EXPECT_FALSE(mm().SetHandleSize(handle, 64));
    EXPECT_EQ(mm().GetError(), kMemHandleLocked);
    EXPECT_FALSE(mm().SetHandleSizeClear(handle, 64));
    EXPECT_EQ(mm().GetError(), kMemHandleLocked);
    EXPECT_EQ(mm().GetHandleSize(handle), 16u);
    mm().UnlockHandle(handle);
  }
  EXPECT_FALSE(mm().IsLocked(handle));
  mm().UnlockHandle(handle);  // one too many does nothing
  // Also shows that the surplus unlock did not wrap the count, which would have left the handle
  // locked.
  EXPECT_TRUE(mm().SetHandleSize(handle, 64));
  EXPECT_EQ(mm().GetError(), kMemNoError);
}

TEST_F(VGlobalMemoryManagerTest, DisposingALockedHandleFreesItsBlock) {
  const VMemoryHandle handle = mm().NewHandle(16, 0);
  ASSERT_NE(mm().LockHandle(handle), nullptr);
  ASSERT_NE(mm().LockHandle(handle), nullptr);
  // Counted with both locks held. Disposing must remove exactly one block: the manager's table
  // stays.
  const size_t live = w32::hooks::LiveBlockCount();

  mm().DisposeHandle(handle);
  EXPECT_EQ(mm().GetError(), kMemNoError);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live - 1);
  // False here comes from the failed lookup, not from a lock count, as the error on the next line
  // shows.
  EXPECT_FALSE(mm().IsLocked(handle));
  EXPECT_EQ(mm().GetError(), kMemUnknownHandle);
}

TEST_F(VGlobalMemoryManagerTest, AnEmptyHandleDoesNotLock) {
  // With a granularity the block has room, but the handle still holds nothing.
  for (uint16_t granularity : {uint16_t{0}, uint16_t{64}}) {
    // The resize to 8 takes a different route each time: granularity 0 has to resize the block,
    // while 64 already has room and only the logical size changes.
    SCOPED_TRACE(granularity);
    const VMemoryHandle handle = mm().NewHandle(0, granularity);
    EXPECT_EQ(mm().LockHandle(handle), nullptr);
    EXPECT_FALSE(mm().IsLocked(handle));
    EXPECT_TRUE(mm().SetHandleSize(handle, 8)) << "no lock was counted";
  }
}

// Whatever path a clear regrow takes, bytes left from before a shrink must not
// show through.
TEST_F(VGlobalMemoryManagerTest, ClearGrowthZeroesEveryAddedByte) {
  struct Case {
    const char* path;
    uint32_t start;
    uint16_t granularity;
    bool clearShrink;
  };
  // 60 by 64 has 64 allocated, and a plain shrink to 8 keeps the block, so the old bytes are still
  // there when it regrows. 64 by 64 has 128 allocated and shrinks to 64; regrowing resizes to 128,
  // where zero initialization covers only the added 64 bytes and the manager must clear bytes 8 to
  // 63 itself.
  const Case kCases[] = {
      {"regrow inside the allocation", 60, 64, false},
      {"regrow past the shrunk allocation", 64, 64, false},
      {"shrink by clear, regrow inside", 60, 64, true},
      {"shrink by clear, regrow past", 64, 64, true},
      {"no granularity", 64, 0, false},
  };
  constexpr uint32_t kKept = 8;
  for (const Case& c : kCases) {
    for (bool move : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.path << (move ? ", moving" : ""));
      w32::hooks::SetMoveOnEveryResize(move);
      // The 0xAA fill makes stale bytes distinguishable from cleared ones.
      const VMemoryHandle handle = NewWithData(Bytes(c.start, 0xAA), c.granularity);
      const bool shrunk = c.clearShrink ? mm().SetHandleSizeClear(handle, kKept)
                                        : mm().SetHandleSize(handle, kKept);
      ASSERT_TRUE(shrunk);
      ASSERT_TRUE(mm().SetHandleSizeClear(handle, c.start));

      Bytes expected(c.start, 0);
      // The 8 bytes kept through the shrink must survive; only those after them become 0.
      std::fill(expected.begin(), expected.begin() + kKept, 0xAA);
      EXPECT_EQ(Contents(handle), expected);
      mm().DisposeHandle(handle);
    }
  }
}

// Growing to 11 fits the 12 allocated and clears byte 10 alone. Growing to 30 rounds to 32 and
// resizes, and bytes 11 to 29 are cleared. The first ten keep the pattern throughout.
TEST_F(VGlobalMemoryManagerTest, ClearGrowthOfJunkContentsZeroesOnlyTheNewBytes) {
  const VMemoryHandle handle = NewWithData(Pattern(10), 4);  // allocated 12
  ASSERT_TRUE(mm().SetHandleSizeClear(handle, 11));          // inside the allocation
  ASSERT_TRUE(mm().SetHandleSizeClear(handle, 30));          // past it
  Bytes expected = Pattern(10);
  expected.resize(30, 0);
  EXPECT_EQ(Contents(handle), expected);
}

TEST_F(VGlobalMemoryManagerTest, CreatingOperationsOutOfMemoryLeaveTheErrorAndTheEntry) {
  // Takes entry 1 and makes the table grow now. Otherwise the first failing allocation below would
  // be the table's, which does set the error.
  const VMemoryHandle source = NewWithData(Pattern(12));
  const Bytes data = Pattern(5);
  struct Case {
    const char* name;
    // Counts allocations from the moment the hook is set. FromPortingHandle needs 2, because
    // making the porting handle uses up the first.
    int32_t failingAttempt;  // the manager's own allocation
    std::function<VMemoryHandle(VGlobalMemoryManager&)> make;
  };
  const Case kCases[] = {
      {"NewHandle", 1, [](VGlobalMemoryManager& m) { return m.NewHandle(16, 0); }},
      {"NewHandleClear", 1, [](VGlobalMemoryManager& m) { return m.NewHandleClear(16, 4); }},
      {"NewHandleFromData", 1,
       [&](VGlobalMemoryManager& m) { return m.NewHandleFromData(data.data(), 5); }},
      {"FromPortingHandle", 2,
       [](VGlobalMemoryManager& m) {
         const ToolboxHandle porting = tbport::NewHandle(8);
         const VMemoryHandle handle = m.FromPortingHandle(porting, true);
         EXPECT_NE(tbport::GetHandleSize(porting), 0) << "a failed copy keeps the porting handle";
         // The failed call did not take ownership, so the porting handle is still disposed of
         // here.
         tbport::DisposeHandle(porting);
         return handle;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A known error value has to be in place first, so that an operation that wrote to the field
    // would be noticed.
    mm().GetHandleSize(0);  // leaves 101 behind
    w32::hooks::FailAllocations(c.failingAttempt);
    EXPECT_EQ(c.make(mm()), 0u);
    EXPECT_EQ(mm().GetError(), kMemUnknownHandle) << "the error field is left as it was";
    w32::hooks::FailAllocations(0);
    // Entry 1 belongs to source, so kSecondHandle means that the failed make used up no number.
    const VMemoryHandle next = mm().NewHandle(4, 0);
    EXPECT_EQ(next, kSecondHandle) << "the entry stays free";
    mm().DisposeHandle(next);
  }

  // With -1 the failure is not limited to one allocation: the three calls below must all fail.
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(mm().DuplicateHandle(source), 0u);
  EXPECT_EQ(mm().CopyHandleToPointer(source), nullptr);
  EXPECT_EQ(mm().NewPointer(8), nullptr);
  w32::hooks::FailAllocations(0);
  EXPECT_EQ(Contents(source), Pattern(12));
}

TEST_F(VGlobalMemoryManagerTest, ResizeOutOfMemoryKeepsTheOldBlock) {
  struct Case {
    const char* name;
    bool clear;
  };
  const Case kCases[] = {{"SetHandleSize", false}, {"SetHandleSizeClear", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const VMemoryHandle handle = NewWithData(Pattern(20));
    // 1000 exceeds the 20 allocated, so both variants have to resize the block and run into the
    // failure.
    w32::hooks::FailAllocations(1);
    EXPECT_FALSE(c.clear ? mm().SetHandleSizeClear(handle, 1000)
                         : mm().SetHandleSize(handle, 1000));
    EXPECT_EQ(mm().GetError(), kMemOutOfMemory);
    w32::hooks::FailAllocations(0);
    // Reading back 20 bytes shows that the logical size was left alone as well as the data.
    EXPECT_EQ(Contents(handle), Pattern(20));
    mm().DisposeHandle(handle);
  }
}

TEST_F(VGlobalMemoryManagerTest, TableGrowthFailureKeepsTheOldTable) {
  w32::hooks::SetMoveOnEveryResize(true);
  std::vector<VMemoryHandle> handles;
  // Fills entries 1 to 128 exactly, so the next handle must grow the table. Each block holds its
  // own index, which would reveal entries mixed up by the move.
  for (int32_t i = 0; i < kTableGrowth; ++i)
    handles.push_back(NewWithData(Bytes(4, static_cast<uint8_t>(i))));
  ASSERT_EQ(handles.back(), 0x7FFFFFFFu - kTableGrowth);

  // The table's growth comes before the new block's allocation, so it is the one that fails.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(mm().NewHandle(4, 0), 0u);
  EXPECT_EQ(mm().GetError(), kMemOutOfMemory);
  w32::hooks::FailAllocations(0);

  // These reads go through the old table, which the manager had unlocked for the attempt and
  // locked again.
  for (int32_t i = 0; i < kTableGrowth; ++i) {
    ASSERT_EQ(Contents(handles[i]), Bytes(4, static_cast<uint8_t>(i))) << i;
  }
  const VMemoryHandle next = mm().NewHandle(4, 0);
  // Entry 129, that is 0x7FFFFF7E: the failed attempt added no entry. This growth succeeds and
  // moves the table.
  EXPECT_EQ(next, 0x7FFFFFFEu - kTableGrowth);
  EXPECT_EQ(mm().GetHandleSize(next), 4u);
}

TEST_F(VGlobalMemoryManagerTest, DuplicateCopiesDataSizeAndGranularity) {
  const VMemoryHandle source = NewWithData(Pattern(10), 4);
  const VMemoryHandle copy = mm().DuplicateHandle(source);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, source);
  EXPECT_EQ(mm().GetHandleSize(copy), 10u);
  EXPECT_EQ(Contents(copy), Pattern(10));

  static_cast<uint8_t*>(mm().LockHandle(copy))[0] = 0xEE;
  mm().UnlockHandle(copy);
  EXPECT_EQ(Contents(source), Pattern(10)) << "the copy is a block of its own";
  // The duplicate takes over the source's allocation of 12, not just its 10 logical bytes.
  EXPECT_EQ(AllocatedSizeAndDispose(copy), 12);
}

// The table grows (and moves) while the source entry is being read.
TEST_F(VGlobalMemoryManagerTest, DuplicateSurvivesTheTableMoving) {
  w32::hooks::SetMoveOnEveryResize(true);
  const VMemoryHandle source = NewWithData(Pattern(24));
  // source is entry 1 and these empty handles take 2 to 128. Duplicating then needs entry 129, so
  // the table moves after the source has been looked up and before it is copied.
  for (int32_t i = 1; i < kTableGrowth; ++i) ASSERT_NE(mm().NewHandle(0, 0), 0u);

  const VMemoryHandle copy = mm().DuplicateHandle(source);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(Contents(copy), Pattern(24));
}

TEST_F(VGlobalMemoryManagerTest, PortingHandleRoundTrips) {
  struct Case {
    bool copyOut;
    bool copyIn;
  };
  const Case kCases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "copy out " << c.copyOut << ", copy in " << c.copyIn);
    const VMemoryHandle handle = NewWithData(Pattern(10));
    // The lock is left in place on purpose: the handover has to release it in both modes.
    ASSERT_NE(mm().LockHandle(handle), nullptr);

    const ToolboxHandle porting = mm().ToPortingHandle(handle, c.copyOut);
    ASSERT_NE(porting, 0u);
    // GlobalFlags carries the lock count in its low bits, so 0 means that no lock remains.
    EXPECT_EQ(w32::GlobalFlags(porting), 0u) << "handed over unlocked";
    EXPECT_EQ(mm().GetHandleSize(handle), 0u);
    EXPECT_EQ(mm().GetError(), kMemUnknownHandle) << "the manager gave the handle up";
    // With granularity 0 the allocated and logical sizes agree, so 10 is right with or without a
    // copy.
    ASSERT_EQ(tbport::GetHandleSize(porting), 10);
    EXPECT_EQ(std::memcmp(tbport::HLock(porting), Pattern(10).data(), 10), 0);
    tbport::HUnlock(porting);

    const VMemoryHandle back = mm().FromPortingHandle(porting, c.copyIn);
    ASSERT_NE(back, 0u);
    EXPECT_EQ(Contents(back), Pattern(10));
    // After a copy the porting handle no longer exists and its size reads 0. Without one it is now
    // the manager's block and still has 10 bytes.
    EXPECT_EQ(tbport::GetHandleSize(porting), c.copyIn ? 0 : 10)
        << "a copy disposes of the porting handle";
    if (!c.copyIn) {
      // Hands the block out again before the porting layer disposes of it; the manager would
      // otherwise free it a second time.
      EXPECT_EQ(mm().ToPortingHandle(back, false), porting) << "the same block passes back";
      tbport::DisposeHandle(porting);
    } else {
      mm().DisposeHandle(back);
    }
  }
  EXPECT_EQ(mm().FromPortingHandle(0, false), 0u);
  EXPECT_EQ(mm().FromPortingHandle(0, true), 0u);
}

TEST_F(VGlobalMemoryManagerTest, PortingCopyOutOfMemoryKeepsTheHandle) {
  const VMemoryHandle handle = NewWithData(Pattern(10));
  void* locked = mm().LockHandle(handle);
  ASSERT_NE(locked, nullptr);
  // The porting handle is the only allocation on the copying path, and it is made before any lock
  // is released.
  w32::hooks::FailAllocations(1);
  EXPECT_EQ(mm().ToPortingHandle(handle, true), 0u);
  EXPECT_EQ(mm().GetError(), kMemOutOfMemory);
  w32::hooks::FailAllocations(0);

  EXPECT_TRUE(mm().IsLocked(handle)) << "the caller's lock is still held";
  // Reads through the address from before the failed call, which still has to be valid.
  EXPECT_EQ(std::memcmp(locked, Pattern(10).data(), 10), 0);
  mm().UnlockHandle(handle);
  EXPECT_EQ(Contents(handle), Pattern(10));
}

TEST_F(VGlobalMemoryManagerTest, PointerBlocks) {
  // The manager's table block is already counted here. Growing it resizes that same block, so
  // making the handle below adds one block, not two.
  const size_t live = w32::hooks::LiveBlockCount();
  const VMemoryHandle handle = NewWithData(Pattern(9));
  auto* copy = static_cast<uint8_t*>(mm().CopyHandleToPointer(handle));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Bytes(copy, copy + 9), Pattern(9));
  // The address of a fixed block is also its handle. The copy is exactly as long as the logical
  // size.
  EXPECT_EQ(w32::GlobalSize(reinterpret_cast<w32::HGLOBAL>(copy)), 9u);

  auto* clear = static_cast<uint8_t*>(mm().NewPointerClear(24));
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(Bytes(clear, clear + 24), Bytes(24, 0));
  void* plain = mm().NewPointer(24);
  ASSERT_NE(plain, nullptr);

  // Pointer blocks are outside the handle table, so deleting the manager would not free them.
  mm().DisposePointer(copy);
  mm().DisposePointer(clear);
  mm().DisposePointer(plain);
  mm().DisposePointer(nullptr);
  mm().DisposeHandle(handle);
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
}

TEST_F(VGlobalMemoryManagerTest, FreeMemoryIsClampedTo32Bits) {
  struct Case {
    uint64_t available;
    uint32_t answer;
  };
  // The second case is the largest value that passes unchanged. The low 32 bits of the third are
  // all zero, so plain truncation would answer 0.
  const Case kCases[] = {{12345, 12345}, {0xFFFFFFFF, 0xFFFFFFFF}, {8ull << 30, 0xFFFFFFFF}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.available);
    w32::hooks::SetAvailablePhysicalMemory(c.available);
    EXPECT_EQ(mm().FreeMemory(), c.answer);
  }
}

TEST_F(VGlobalMemoryManagerTest, DeletingTheManagerFreesLockedAndUnlockedBlocks) {
  const size_t live = w32::hooks::LiveBlockCount();
  // A second manager lets the test check the count right after the deletion; the fixture's own
  // manager stays alive and is part of live.
  auto local = std::make_unique<VGlobalMemoryManager>();
  const VMemoryHandle locked = local->NewHandle(32, 0);
  ASSERT_NE(local->LockHandle(locked), nullptr);
  ASSERT_NE(local->LockHandle(locked), nullptr);
  // A size of 0 with granularity 16 still has a 16-byte block to free.
  ASSERT_NE(local->NewHandleClear(0, 16), 0u);
  ASSERT_NE(local->NewHandle(5, 0), 0u);
  EXPECT_GT(w32::hooks::LiveBlockCount(), live);

  local.reset();
  EXPECT_EQ(w32::hooks::LiveBlockCount(), live);
}

}  // namespace

}  // namespace vglobal_memory_manager_test
