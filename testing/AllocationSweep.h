#pragma once

// Runs a load with its nth memory allocation failing, for every n the load
// reaches, and checks that each failure is answered as one and leaves
// nothing behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "foundation/memory/VBlockHeap.h"
#include "platform/win32/GlobalMemory.h"

namespace allocsweep {

/// The heap the system's objects come from while a sweep runs.
enum class HeapPath : int32_t {
  kCurrent = 0,  // the environment's heap (the run-time allocator in test builds)
  kChunked = 1,  // a heap of its own that carves chunks of global memory
};

/// One load, whole: it builds what it loads into, calls Begin(), loads,
/// calls End(), checks what it then finds and releases everything it made.
/// It answers whether the load reported success. After a failure it checks
/// that the target is as it was (or null); after a success that nothing is
/// missing. Only the allocations between Begin() and End() fail and count.
using Attempt = std::function<bool()>;

/// What a sweep did: the allocations of an unfailed load and the failures
/// answered as errors.
struct SweepResult {
  uint64_t allocations = 0;
  int32_t failuresRefused = 0;
};

namespace detail {

struct Live {
  size_t globalBlocks = 0;
  int32_t heapBlocks = 0;
  bool operator==(const Live&) const = default;
};

inline Live Count() {
  Live live;
  live.globalBlocks = w32::hooks::LiveBlockCount();
  if (gBlockHeap) {
    int32_t chunks = 0, visited = 0, heapBytes = 0, usedBytes = 0, largestUsed = 0;
    int32_t freeBlocks = 0, freeBytes = 0, largestFree = 0;
    gBlockHeap->Statistics(&chunks, &visited, &heapBytes, &live.heapBlocks, &usedBytes,
                           &largestUsed, &freeBlocks, &freeBytes, &largestFree);
  }
  return live;
}

inline void ExpectNothingLeft(const Live& before, const char* after) {
  const Live now = Count();
  EXPECT_EQ(now.globalBlocks, before.globalBlocks) << "global blocks left after " << after;
  EXPECT_EQ(now.heapBlocks, before.heapBlocks) << "heap blocks left after " << after;
}

// Installs a chunked heap as the global heap for the sweep, or leaves the
// current one.
class HeapScope {
 public:
  explicit HeapScope(HeapPath path) : saved_(gBlockHeap) {
    if (path == HeapPath::kChunked) {
      own_ = new VBlockHeap(false);
      gBlockHeap = own_;
    }
  }
  ~HeapScope() {
    if (!own_) return;
    gBlockHeap = saved_;
    delete own_;
  }
  HeapScope(const HeapScope&) = delete;
  HeapScope& operator=(const HeapScope&) = delete;

 private:
  VBlockHeap* saved_;
  VBlockHeap* own_ = nullptr;
};

struct Window {
  uint64_t failing = 0;  // the allocation of the load that fails; 0: none
  uint64_t begun = 0;
  uint64_t ended = 0;
  bool open = false;
  bool called = false;  // Begin() ran; begun may be 0 in a fresh process
};

inline Window& CurrentWindow() {
  static Window window;
  return window;
}

struct ClearFailures {
  ~ClearFailures() { w32::hooks::FailAllocations(0); }
};

// Runs the attempt with the allocation given failing (0: none); answers
// whether it succeeded and, in made, the allocations its load made.
inline bool Run(const Attempt& attempt, uint64_t failing, uint64_t* made) {
  Window& window = CurrentWindow();
  window = Window{failing, 0, 0, false, false};
  const bool succeeded = attempt();
  EXPECT_FALSE(window.open) << "the attempt did not call End()";
  EXPECT_TRUE(window.called) << "the attempt did not call Begin()";
  w32::hooks::FailAllocations(0);
  *made = window.ended - window.begun;
  return succeeded;
}

}  // namespace detail

/// Starts the load: from here the planned allocation fails.
inline void Begin() {
  detail::Window& window = detail::CurrentWindow();
  window.open = true;
  window.called = true;
  window.begun = w32::hooks::AllocationAttempts();
  if (window.failing != 0) w32::hooks::FailAllocations(static_cast<int32_t>(window.failing), 1);
}

/// Ends the load: later allocations (the checks, the clean-up) never fail.
inline void End() {
  detail::Window& window = detail::CurrentWindow();
  w32::hooks::FailAllocations(0);
  window.ended = w32::hooks::AllocationAttempts();
  window.open = false;
}

/// Runs the attempt once unfailed to learn how many allocations it makes,
/// then once with each of them failing alone. After every run the live
/// global blocks and heap blocks are back to what they were, and after every
/// failed run an unfailed one succeeds. The first run also fills whatever
/// the load caches for good, so that it does not count as a leak.
inline SweepResult Sweep(const Attempt& attempt, HeapPath path = HeapPath::kCurrent) {
  detail::HeapScope heap(path);
  detail::ClearFailures clear;
  SweepResult result;
  uint64_t made = 0;
  if (!detail::Run(attempt, 0, &made)) {
    ADD_FAILURE() << "the load fails without a failing allocation";
    return result;
  }
  const detail::Live before = detail::Count();
  EXPECT_TRUE(detail::Run(attempt, 0, &result.allocations)) << "a second unfailed load";
  detail::ExpectNothingLeft(before, "an unfailed load");
  // The first failure may cut the load short; every later one is still
  // reached while the load makes at least that many allocations.
  for (uint64_t nth = 1; nth <= result.allocations; ++nth) {
    SCOPED_TRACE(testing::Message() << "allocation " << nth << " of " << result.allocations
                                    << " fails");
    if (!detail::Run(attempt, nth, &made)) ++result.failuresRefused;
    detail::ExpectNothingLeft(before, "the failed load");
    EXPECT_TRUE(detail::Run(attempt, 0, &made)) << "the unfailed load after the failed one";
    detail::ExpectNothingLeft(before, "the unfailed load after the failed one");
    if (testing::Test::HasFatalFailure() || testing::Test::HasNonfatalFailure()) break;
  }
  return result;
}

}  // namespace allocsweep
