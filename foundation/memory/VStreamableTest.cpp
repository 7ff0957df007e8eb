/*
 * Checks where VStreamable objects get their memory and how IsOnHeap tells them from embedded,
 * stack and static ones. The parameterised tests run on a chunked and a pass-through heap, each
 * installed in gBlockHeap by ScopedGlobalHeap. The later tests cover a missing heap, the retry
 * after a null answer and the abort when memory stays out. Objects must be deleted while the heap
 * they came from is still installed, because operator delete goes to whatever gBlockHeap names.
 */
#include "foundation/memory/VStreamable.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "foundation/memory/VBlockHeap.h"
#include "platform/win32/GlobalMemory.h"

namespace vstreamable_test {

namespace {

struct Small : VStreamable {
  int32_t value = 7;
};

// The fields ahead of inner keep it away from the start of the block, so its address is inside a
// used block but not at kUsedDataStart.
struct Holder : VStreamable {
  int64_t before = 0;
  Small inner;
};

// Larger than a chunk, so making one needs memory from the system.
struct Huge : VStreamable {
  // The array alone is as big as the first chunk's data; the virtual table pointer takes the
  // object past it.
  std::byte bytes[VBlockHeap::kFirstChunkDataSize];
};

struct Counted : VStreamable {
  ~Counted() override { ++destroyed; }
  static inline int32_t destroyed = 0;
};

// Installs a heap of its own as the global heap for the test's duration.
class ScopedGlobalHeap {
 public:
  explicit ScopedGlobalHeap(bool passThrough) : heap_(passThrough), saved_(gBlockHeap) {
    gBlockHeap = &heap_;
  }
  // The old pointer goes back before heap_ is destroyed, as members die after this body, so
  // gBlockHeap does not name a dead heap.
  ~ScopedGlobalHeap() { gBlockHeap = saved_; }
  ScopedGlobalHeap(const ScopedGlobalHeap&) = delete;
  ScopedGlobalHeap& operator=(const ScopedGlobalHeap&) = delete;

  VBlockHeap& heap() { return heap_; }

 private:
  VBlockHeap heap_;
  VBlockHeap* saved_;
};

// Runs on both kinds of heap: false carves chunks, true passes through.
class VStreamableTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override { w32::hooks::Reset(); }

  // Built before SetUp and destroyed after TearDown, so both resets run with this heap installed.
  ScopedGlobalHeap global_{GetParam()};
  VBlockHeap& heap() { return global_.heap(); }
};

TEST_P(VStreamableTest, ObjectsComeFromTheGlobalHeapAndGoBackThroughTheirBase) {
  const int32_t usedBefore = heap().GetUsedBytes();
  Counted::destroyed = 0;
  auto* object = new Counted;
  EXPECT_EQ(heap().CheckPointer(object, nullptr), VBlockHeap::kUsedDataStart);
  EXPECT_EQ(heap().GetRequestedSize(object), static_cast<int32_t>(sizeof(Counted)));
  EXPECT_GT(heap().GetUsedBytes(), usedBefore);

  VStreamable* base = object;
  delete base;
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(heap().GetUsedBytes(), usedBefore);
}

TEST_P(VStreamableTest, IsOnHeapOnlyForObjectsMadeByItsOperatorNew) {
  auto* made = new Small;
  auto* holder = new Holder;
  Small onStack;
  static Small inStaticStorage;

  struct Case {
    const char* name;
    const VStreamable* object;
    bool onHeap;
  };
  const Case kCases[] = {
      {"made with new", made, true},
      {"holder made with new", holder, true},
      {"member of an object on the heap", &holder->inner, false},
      {"on the stack", &onStack, false},
      {"in static storage", &inStaticStorage, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.object->IsOnHeap(), c.onHeap);
  }
  delete holder;
  delete made;
}

TEST_P(VStreamableTest, DeleteOfNullLeavesTheHeapAlone) {
  auto* kept = new Small;
  const int32_t used = heap().GetUsedBytes();
  // Called directly, because a delete expression on a null pointer need not reach the operator.
  VStreamable::operator delete(nullptr);
  EXPECT_EQ(heap().GetUsedBytes(), used);
  EXPECT_TRUE(kept->IsOnHeap());
  delete kept;
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, VStreamableTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PassThrough" : "Chunked";
                         });

TEST(VStreamableWithoutHeapTest, NothingIsOnAHeapThatIsNotThere) {
  Small onStack;
  VBlockHeap* saved = gBlockHeap;
  // IsOnHeap must stop at the null check before it calls CheckPointer.
  gBlockHeap = nullptr;
  EXPECT_FALSE(onStack.IsOnHeap());
  gBlockHeap = saved;
}

int32_t gHandlerCalls = 0;

// Finds memory only on its second call, and never asks for another attempt
// itself: the retry must come from the allocation operator.
int32_t MemoryOnSecondCall(VBlockHeap*, int32_t) {
  if (++gHandlerCalls == 2) w32::hooks::FailAllocations(0);
  return 0;
}

// The first two attempts fail and call the handler once each; its second call lets allocations
// succeed again, so the third and last attempt of operator new gets the block.
TEST(VStreamableAllocationTest, AsksTheHeapAgainWhenItAnswersNull) {
  w32::hooks::Reset();
  ScopedGlobalHeap global(false);
  global.heap().SetOutOfMemoryHandler(MemoryOnSecondCall);
  gHandlerCalls = 0;
  w32::hooks::FailAllocations(1, -1);

  auto* object = new Huge;
  EXPECT_EQ(gHandlerCalls, 2);
  EXPECT_TRUE(object->IsOnHeap());
  delete object;
  w32::hooks::Reset();
}

TEST(VStreamableDeathTest, StopsInOrderRatherThanAnswerNull) {
  // The death statements run in a child process, so clearing gBlockHeap there leaves this
  // process's pointer as it was.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ScopedGlobalHeap global(false);
        global.heap().SetGrowable(false);
        delete new Huge;
      },
      "out of memory");
  EXPECT_DEATH(
      {
        gBlockHeap = nullptr;
        delete new Small;
      },
      "no block heap");
}

}  // namespace

}  // namespace vstreamable_test
