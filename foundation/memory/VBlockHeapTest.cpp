/*
 * Exercises VBlockHeap from outside: each test allocates and frees blocks, then judges the result
 * through CheckPointer, Statistics and the size queries. Most tests share a fixture that resets
 * the w32 hooks and builds a heap which carves blocks out of chunks; others build their own heaps,
 * some of them pass-through. The usual pattern is to shape the free space first, with zero-size
 * guard blocks between holes and the chunk's rest taken, so that one later call has a single right
 * outcome. The hooks count and fail system allocations, which shows when the heap grows and what
 * it does when it cannot.
 */
#include "foundation/memory/VBlockHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace vblock_heap_test {

namespace {

using H = VBlockHeap;

std::byte* At(void* block, int32_t offset) { return static_cast<std::byte*>(block) + offset; }

// Restates the heap's rounding so that expected sizes can be computed: up to a multiple of the
// alignment by truncating division, then up to the minimum block. With an alignment of 16, 100
// becomes 115 / 16 * 16 = 112, while 1 becomes 16 and is lifted to the minimum of 32.
int32_t Rounded(int32_t size) {
  const int32_t rounded = (size + H::kAlignment - 1) / H::kAlignment * H::kAlignment;
  return rounded < H::kMinimumDataSize ? H::kMinimumDataSize : rounded;
}

struct HeapStats {
  // The order matters twice: it is the order in which Statistics takes its output pointers, and
  // the order of the values in the HeapStats{...} literals the tests compare with.
  int32_t chunks, visited, heapBytes, usedBlocks, usedBytes, largestUsed, freeBlocks, freeBytes,
      largestFree;
  // Lets a test compare a whole snapshot at once, to show that a refused call changed none of the
  // figures.
  bool operator==(const HeapStats&) const = default;
};

// GoogleTest prints a failed comparison through this operator. The used and free groups read
// count/bytes/largest.
std::ostream& operator<<(std::ostream& out, const HeapStats& s) {
  return out << "{chunks " << s.chunks << ", visited " << s.visited << ", heap " << s.heapBytes
             << ", used " << s.usedBlocks << "/" << s.usedBytes << "/" << s.largestUsed
             << ", free " << s.freeBlocks << "/" << s.freeBytes << "/" << s.largestFree << "}";
}

HeapStats StatsOf(const VBlockHeap& heap) {
  HeapStats s{};
  // All nine arguments are int32_t pointers, so a swapped pair would still compile and merely
  // report wrong figures.
  heap.Statistics(&s.chunks, &s.visited, &s.heapBytes, &s.usedBlocks, &s.usedBytes,
                  &s.largestUsed, &s.freeBlocks, &s.freeBytes, &s.largestFree);
  return s;
}

// Every byte of every chunk is either data or a header: the first block's
// header is outside a chunk's data bytes, every other one inside.
void ExpectTiled(const HeapStats& s) {
  // Holds for heaps that carve chunks. One chunk with two used and two free blocks has four
  // headers, of which three count as chunk data. A pass-through heap reports no heap bytes beside
  // its used bytes, so it must not be checked here.
  EXPECT_EQ(s.heapBytes, s.usedBytes + s.freeBytes +
                             (s.usedBlocks + s.freeBlocks - s.chunks) * H::kBlockHeaderSize)
      << s;
  // Statistics counts one visit per chunk beyond the blocks in it: two used and two free blocks in
  // one chunk give 5.
  EXPECT_EQ(s.visited, s.usedBlocks + s.freeBlocks + s.chunks) << s;
}

// A heap that carves its own chunks, and a stand-in with no failures set.
class VBlockHeapTest : public ::testing::Test {
 protected:
  // Several tests call this again inside a loop to start each case on an untouched heap, so it has
  // to work on a fixture that is already set up.
  void SetUp() override {
    // Comes before the heap is built, because the constructor already takes the first chunk and
    // must not meet a failure set earlier.
    w32::hooks::Reset();
    // On a repeated SetUp the new heap is built before the assignment destroys the old one, so
    // both exist for a moment. Counts of live system blocks must therefore be read after SetUp has
    // returned.
    heap_ = std::make_unique<VBlockHeap>(false);
  }
  void TearDown() override {
    // The heap goes before the hooks are reset, so its chunks are released under the state the
    // test ran with.
    heap_.reset();
    w32::hooks::Reset();
  }

  VBlockHeap& heap() { return *heap_; }
  void* Allocate(int32_t size) { return heap_->Allocate(size, 0); }
  // Takes the whole of the largest free block, so later frees show alone.
  void* TakeRest() { return Allocate(heap_->GetLargestFreeBlock()); }
  int32_t Check(const void* address, void** answer = nullptr) {
    return heap_->CheckPointer(address, answer);
  }

  std::unique_ptr<VBlockHeap> heap_;
};

TEST_F(VBlockHeapTest, RoundsRequestsAndKeepsTheRequestedSize) {
  struct Case {
    int32_t request;
    int32_t dataSize;
  };
  const Case kCases[] = {
      {0, H::kMinimumDataSize},
      {1, H::kMinimumDataSize},
      {H::kMinimumDataSize - 1, H::kMinimumDataSize},
      {H::kMinimumDataSize, H::kMinimumDataSize},
      {H::kMinimumDataSize + 1, H::kMinimumDataSize + H::kAlignment},
      {H::kMinimumDataSize + H::kAlignment, H::kMinimumDataSize + H::kAlignment},
      {1000, 1008},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    // A fresh heap for each case makes this block the sole used one, so the largest used block is
    // the one under test.
    VBlockHeap heap(false);
    auto* block = static_cast<std::byte*>(heap.Allocate(c.request, 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % H::kAlignment, 0u);
    EXPECT_EQ(heap.GetRequestedSize(block), c.request);
    EXPECT_EQ(heap.GetLargestUsedBlock(), c.dataSize);
    // These two checks pin the real extent of the block: its last data byte still belongs to it,
    // and the very next byte starts another header.
    EXPECT_EQ(heap.CheckPointer(block + c.dataSize - 1, nullptr), H::kInUsedData);
    EXPECT_EQ(heap.CheckPointer(block + c.dataSize, nullptr), H::kBlockHeaderStart);
  }
}

// A free block is split only when the rest can hold a header and a minimum
// block; otherwise the caller gets it whole.
TEST_F(VBlockHeapTest, SplitsOnlyWhenTheRestMakesAMinimumBlock) {
  struct Case {
    int32_t request;
    int32_t hole;
    bool split;
  };
  // One alignment step short of a split. For a request of 64 the hole is 80 bytes plus a header;
  // after 64 bytes and a header only 16 remain, less than the minimum of 32, so the hole stays
  // whole.
  auto largestWhole = [](int32_t request) {
    return Rounded(request) + H::kBlockHeaderSize + H::kMinimumDataSize - H::kAlignment;
  };
  // The smallest hole that splits: for a request of 64 it is 96 bytes plus a header, which leaves
  // exactly a header and 32 bytes.
  auto smallestSplit = [](int32_t request) {
    return Rounded(request) + H::kBlockHeaderSize + H::kMinimumDataSize;
  };
  const Case kCases[] = {
      {64, largestWhole(64), false},
      {64, smallestSplit(64), true},
      {0, largestWhole(0), false},
      {0, smallestSplit(0), true},
      {H::kMinimumDataSize + 1, largestWhole(H::kMinimumDataSize + 1), false},
      {H::kMinimumDataSize + 1, smallestSplit(H::kMinimumDataSize + 1), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request << ", hole " << c.hole);
    SetUp();
    void* hole = Allocate(c.hole);
    ASSERT_NE(Allocate(0), nullptr);  // keeps the hole from the rest
    // With the chunk's rest in use, the hole freed next is the one free block, and the request
    // cannot be served from anywhere else.
    ASSERT_NE(TakeRest(), nullptr);
    heap().Free(hole);
    ASSERT_EQ(StatsOf(heap()).freeBlocks, 1);

    void* block = Allocate(c.request);
    ASSERT_EQ(block, hole);
    const int32_t rounded = Rounded(c.request);
    if (c.split) {
      EXPECT_EQ(Check(At(block, rounded)), H::kBlockHeaderStart);
      EXPECT_EQ(Check(At(block, rounded + H::kBlockHeaderSize)), H::kFreeDataStart);
      EXPECT_EQ(StatsOf(heap()).freeBlocks, 1);
      EXPECT_EQ(heap().GetLargestFreeBlock(), H::kMinimumDataSize);
    } else {
      // Unsplit, the block reaches to the end of the hole, beyond the rounded request.
      EXPECT_EQ(Check(At(block, c.hole - 1)), H::kInUsedData);
      EXPECT_EQ(Check(At(block, c.hole)), H::kBlockHeaderStart);
      EXPECT_EQ(StatsOf(heap()).freeBlocks, 0);
    }
    // The requested size is kept apart from the data size, so it stays exact even when the caller
    // was given a larger hole whole.
    EXPECT_EQ(heap().GetRequestedSize(block), c.request);
    ExpectTiled(StatsOf(heap()));
  }
}

TEST_F(VBlockHeapTest, TakesTheSmallestFreeBlockThatFits) {
  void* h64 = Allocate(64);
  ASSERT_NE(Allocate(0), nullptr);
  void* h128 = Allocate(128);
  ASSERT_NE(Allocate(0), nullptr);
  void* h96 = Allocate(96);
  ASSERT_NE(Allocate(0), nullptr);
  heap().Free(h64);
  heap().Free(h128);
  heap().Free(h96);

  struct Case {
    int32_t request;
    void* expected;
  };
  // 80 fits the holes of 96 and 128 and takes the smaller. 100 rounds to 112, which only 128 still
  // holds, and 33 rounds to 48 and takes 64. Each hole has 16 bytes to spare, too few for a split,
  // so none leaves a free remainder behind.
  const Case kCases[] = {{80, h96}, {100, h128}, {33, h64}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(Allocate(c.request), c.expected);
  }
  EXPECT_EQ(StatsOf(heap()).freeBlocks, 1);  // only the rest of the chunk
}

// Equal free blocks queue behind the first one freed: an exact fit takes the
// newest, an inexact fit takes the first (the one in the tree).
TEST_F(VBlockHeapTest, SameSizeBlocksAreTakenNewestFirstAndTheirHeadLast) {
  struct Case {
    const char* name;
    int32_t requests[3];
    int32_t expected[3];  // 0 = A, 1 = B, 2 = C
  };
  // A, B and C are freed in that order, with A as the head. Three exact requests take C, B, then
  // A. A request for 48 takes A, whole because 16 spare bytes make no block; the following exact
  // requests then get B before C, which fits C having moved up as the new head.
  const Case kCases[] = {
      {"exact", {64, 64, 64}, {2, 1, 0}},
      {"inexact first", {48, 64, 64}, {0, 1, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    void* blocks[3];
    for (void*& block : blocks) {
      block = Allocate(64);
      ASSERT_NE(Allocate(0), nullptr);
    }
    for (void* block : blocks) heap().Free(block);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Allocate(c.requests[i]), blocks[c.expected[i]]);
    }
    EXPECT_EQ(StatsOf(heap()).freeBlocks, 1);
  }
}

TEST_F(VBlockHeapTest, FreeingMergesWithFreeNeighbours) {
  struct Case {
    bool freeBefore;
    bool freeAfter;
    int32_t mergedSize;
  };
  // Three different sizes, so that the merged size tells which neighbours were joined.
  constexpr int32_t kSizeA = 64, kSizeB = 96, kSizeC = 128;
  // Each join also turns the header between the two blocks into data. With both neighbours free
  // the result is 64 + 96 + 128 = 288 bytes plus two headers.
  const Case kCases[] = {
      {false, false, kSizeB},
      {true, false, kSizeA + kSizeB + H::kBlockHeaderSize},
      {false, true, kSizeB + kSizeC + H::kBlockHeaderSize},
      {true, true, kSizeA + kSizeB + kSizeC + 2 * H::kBlockHeaderSize},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "before " << c.freeBefore << ", after " << c.freeAfter);
    SetUp();
    void* a = Allocate(kSizeA);
    void* b = Allocate(kSizeB);
    void* blockC = Allocate(kSizeC);
    // Keeps the last block from touching the chunk's rest, which would otherwise merge with it.
    void* guard = Allocate(0);
    ASSERT_NE(TakeRest(), nullptr);
    if (c.freeBefore) heap().Free(a);
    if (c.freeAfter) heap().Free(blockC);
    // The middle block goes last, so a single Free has to do the joining on both sides.
    heap().Free(b);

    void* merged = c.freeBefore ? a : b;
    const HeapStats s = StatsOf(heap());
    EXPECT_EQ(s.freeBlocks, 1) << s;
    EXPECT_EQ(s.largestFree, c.mergedSize);
    EXPECT_EQ(Check(merged), H::kFreeDataStart);
    EXPECT_EQ(Check(At(merged, c.mergedSize)), H::kBlockHeaderStart);
    // The block after the merged one must be the first neighbour still in use: the guard when the
    // block behind was absorbed, otherwise that block itself.
    EXPECT_EQ(At(merged, c.mergedSize + H::kBlockHeaderSize),
              static_cast<std::byte*>(c.freeAfter ? guard : blockC));
    ExpectTiled(s);
    // The merged block is whole again in the free tree.
    EXPECT_EQ(Allocate(c.mergedSize), merged);
    EXPECT_EQ(StatsOf(heap()).freeBlocks, 0);
  }
}

TEST_F(VBlockHeapTest, GrowsByAChunkOfAtLeastTheFirstChunksSize) {
  struct Case {
    const char* name;
    int32_t first;  // taken from the first chunk beforehand; 0 = nothing
    int32_t request;
    int32_t newChunk;
    int32_t freeInNewChunk;
  };
  // A request larger than a first chunk gets a chunk of its own rounded size with nothing left
  // over. A smaller one gets a chunk of the first chunk's size, and what remains after 10000 bytes
  // and one header is free.
  const Case kCases[] = {
      {"larger than a chunk", 0, H::kFirstChunkDataSize + 1,
       Rounded(H::kFirstChunkDataSize + 1), 0},
      {"several chunks", 0, 3 * H::kFirstChunkDataSize + 5,
       Rounded(3 * H::kFirstChunkDataSize + 5), 0},
      {"more than is left", 60000, 10000, H::kFirstChunkDataSize,
       H::kFirstChunkDataSize - 10000 - H::kBlockHeaderSize},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Read after SetUp, so the fixture's first chunk is already counted and growth shows as
    // exactly one more.
    const size_t liveBefore = w32::hooks::LiveBlockCount();
    if (c.first) {
      ASSERT_NE(Allocate(c.first), nullptr);
    }
    // The free space of the first chunk must survive the growth untouched, so it is part of the
    // total expected below.
    const int32_t freeInFirst = heap().GetFreeBytes();

    void* block = Allocate(c.request);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore + 1);
    const HeapStats s = StatsOf(heap());
    EXPECT_EQ(s.chunks, 2) << s;
    EXPECT_EQ(s.heapBytes, H::kFirstChunkDataSize + c.newChunk);
    EXPECT_EQ(s.freeBytes, freeInFirst + c.freeInNewChunk);
    EXPECT_EQ(heap().GetRequestedSize(block), c.request);
    if (c.freeInNewChunk == 0) {
      EXPECT_EQ(Check(At(block, Rounded(c.request))), H::kNotInHeap);  // the end marker
    }
    ExpectTiled(s);
  }
}

TEST_F(VBlockHeapTest, ARequestOfTheWholeFirstChunkTakesItWithoutGrowing) {
  // Attempts are compared rather than live blocks, so a system request that failed or was given
  // back at once would show as well.
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  void* block = Allocate(H::kFirstChunkDataSize);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
  // The second visit is the one Statistics adds for the chunk; there is just one block and no free
  // rest.
  EXPECT_EQ(StatsOf(heap()), (HeapStats{1, 2, H::kFirstChunkDataSize, 1, H::kFirstChunkDataSize,
                                        H::kFirstChunkDataSize, 0, 0, 0}));
}

TEST_F(VBlockHeapTest, ClassifiesAddresses) {
  auto* first = static_cast<std::byte*>(Allocate(64));
  auto* second = static_cast<std::byte*>(Allocate(64));
  auto* third = static_cast<std::byte*>(Allocate(64));
  // A chunk is laid out as chunk header, block header, data, further blocks, end marker. The first
  // block's data therefore lies both headers past the chunk's start.
  std::byte* chunk = first - H::kBlockHeaderSize - H::kChunkHeaderSize;
  std::byte* rest = third + 64 + H::kBlockHeaderSize;  // the free rest of the chunk
  // The first block's header is not part of the chunk's data size, so the data area runs from the
  // first data byte and the end marker follows it directly.
  std::byte* endMarker = first + H::kFirstChunkDataSize;
  int onStack = 0;

  struct Case {
    const char* name;
    const void* address;
    int32_t code;
    const void* answer;
  };
  // The answer is the start of whatever encloses an address: a block's data, a block header or a
  // chunk header. It is null when the address is itself such a start or lies outside the heap, as
  // the end marker does.
  const Case kCases[] = {
      {"data start", second, H::kUsedDataStart, nullptr},
      {"inside data", second + 8, H::kInUsedData, second},
      {"last data byte", second + 63, H::kInUsedData, second},
      {"header start", second - H::kBlockHeaderSize, H::kBlockHeaderStart, nullptr},
      {"inside header", second - 4, H::kInBlockHeader, second - H::kBlockHeaderSize},
      {"chunk start", chunk, H::kChunkStart, nullptr},
      {"inside chunk header", chunk + 8, H::kInChunkHeader, chunk},
      {"last chunk header byte", chunk + H::kChunkHeaderSize - 1, H::kInChunkHeader, chunk},
      {"first block header", chunk + H::kChunkHeaderSize, H::kBlockHeaderStart, nullptr},
      {"free data start", rest, H::kFreeDataStart, nullptr},
      {"inside free data", rest + 40, H::kInFreeData, rest},
      {"end marker", endMarker, H::kNotInHeap, nullptr},
      {"inside end marker", endMarker + H::kEndMarkerSize - 1, H::kNotInHeap, nullptr},
      {"past the chunk", endMarker + H::kEndMarkerSize, H::kNotInHeap, nullptr},
      {"stack", &onStack, H::kNotInHeap, nullptr},
      {"null", nullptr, H::kNotInHeap, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    void* answer = &onStack;  // must be overwritten
    EXPECT_EQ(Check(c.address, &answer), c.code);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Check(c.address, nullptr), c.code);
  }

  heap().Free(first);
  EXPECT_EQ(Check(first), H::kFreeDataStart);
  heap().Free(second);  // merges into the free block before it
  void* answer = nullptr;
  // The old data start now lies 64 bytes and a header into the merged free block, so it is an
  // inside address and the answer is the first block.
  EXPECT_EQ(Check(second, &answer), H::kInFreeData);
  EXPECT_EQ(answer, first);
}

TEST_F(VBlockHeapTest, FreeIgnoresNullAndPointersOutsideEveryChunk) {
  VBlockHeap other(false);
  void* foreign = other.Allocate(64, 0);
  void* mine = Allocate(64);
  int onStack = 0;
  // Taken after both allocations, so any difference later comes from the three calls to Free.
  const HeapStats before = StatsOf(heap());

  heap().Free(nullptr);
  heap().Free(&onStack);
  // The block belongs to another heap's chunk: this heap must leave it alone, and its owner must
  // still see it as used.
  heap().Free(foreign);

  EXPECT_EQ(StatsOf(heap()), before);
  EXPECT_EQ(Check(mine), H::kUsedDataStart);
  EXPECT_EQ(other.CheckPointer(foreign, nullptr), H::kUsedDataStart);
}

TEST_F(VBlockHeapTest, ReportsStatisticsInOrder) {
  void* a = Allocate(100);  // 112
  void* b = Allocate(40);   // 48
  ASSERT_NE(Allocate(0), nullptr);  // 32
  heap().Free(b);
  // Four blocks share the chunk, and the first header lies outside the data bytes, so three
  // headers are subtracted.
  const int32_t rest = H::kFirstChunkDataSize - 112 - 48 - 32 - 3 * H::kBlockHeaderSize;

  // The freed 48 bytes have used blocks on both sides and stay a free block of their own. Used
  // bytes are 112 + 32 = 144, and the visits are two used, two free and one for the chunk.
  const HeapStats expected{1, 5, H::kFirstChunkDataSize, 2, 144, 112, 2, 48 + rest, rest};
  EXPECT_EQ(StatsOf(heap()), expected);
  EXPECT_EQ(heap().GetHeapBytes(), expected.heapBytes);
  EXPECT_EQ(heap().GetUsedBytes(), expected.usedBytes);
  EXPECT_EQ(heap().GetLargestUsedBlock(), expected.largestUsed);
  EXPECT_EQ(heap().GetFreeBytes(), expected.freeBytes);
  EXPECT_EQ(heap().GetLargestFreeBlock(), expected.largestFree);
  EXPECT_EQ(heap().GetRequestedSize(a), 100);
}

TEST_F(VBlockHeapTest, ReleaseAllAndTheDestructorGiveEveryChunkBack) {
  const size_t liveBefore = w32::hooks::LiveBlockCount();
  {
    VBlockHeap heap(false);
    // Twice the first chunk's size cannot fit in it, so the heap now holds two chunks to give
    // back.
    ASSERT_NE(heap.Allocate(H::kFirstChunkDataSize * 2, 0), nullptr);
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore + 2);
    heap.ReleaseAll();
    EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore);
    EXPECT_EQ(StatsOf(heap), HeapStats{});
  }
  {
    // Here ReleaseAll is not called, so the destructor alone has to return both chunks before the
    // count is read again.
    VBlockHeap heap(false);
    ASSERT_NE(heap.Allocate(H::kFirstChunkDataSize * 2, 0), nullptr);
    ASSERT_NE(heap.Allocate(64, 0), nullptr);
  }
  EXPECT_EQ(w32::hooks::LiveBlockCount(), liveBefore);
}

// Records calls of the out-of-memory handler; a plain function cannot
// capture.
struct HandlerLog {
  int32_t calls = 0;
  int32_t lastSize = 0;
  VBlockHeap* lastHeap = nullptr;
  // Chooses the handler's part: false leaves the failures in place and gives up, true lifts them
  // and asks for another try.
  bool clearFailures = false;
};
HandlerLog gLog;

// The return value steers the heap: 0 lets the allocation answer null, 1 has it try the request
// again.
int32_t RecordingHandler(VBlockHeap* heap, int32_t size) {
  ++gLog.calls;
  gLog.lastSize = size;
  gLog.lastHeap = heap;
  if (!gLog.clearFailures) return 0;
  w32::hooks::FailAllocations(0);
  return 1;
}

class VBlockHeapOutOfMemoryTest : public VBlockHeapTest {
 protected:
  void SetUp() override {
    VBlockHeapTest::SetUp();
    // The log is global and outlives a test, so it is cleared here, also when a test calls SetUp
    // again for its next case.
    gLog = HandlerLog{};
  }
};

TEST_F(VBlockHeapOutOfMemoryTest, AnswersNullWhenNoChunkCanBeHad) {
  // Set after SetUp, so the first chunk already exists and only further growth fails.
  w32::hooks::FailAllocations(1, -1);
  EXPECT_EQ(Allocate(H::kFirstChunkDataSize + 1), nullptr);
  EXPECT_NE(Allocate(64), nullptr);  // the chunk it has still serves
  EXPECT_EQ(StatsOf(heap()).chunks, 1);
}

TEST_F(VBlockHeapOutOfMemoryTest, ANonGrowableHeapDoesNotAskTheSystem) {
  heap().SetGrowable(false);
  EXPECT_FALSE(heap().IsGrowable());
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  EXPECT_EQ(Allocate(H::kFirstChunkDataSize + 1), nullptr);
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);

  heap().SetGrowable(true);
  EXPECT_NE(Allocate(H::kFirstChunkDataSize + 1), nullptr);
}

TEST_F(VBlockHeapOutOfMemoryTest, TheHandlerIsAskedAndMayHaveTheRequestTriedAgain) {
  struct Case {
    bool handlerFrees;
    bool served;
  };
  const Case kCases[] = {{false, false}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.handlerFrees);
    SetUp();
    EXPECT_EQ(heap().SetOutOfMemoryHandler(RecordingHandler), nullptr);
    // Has to follow SetUp, which clears the log and with it this choice.
    gLog.clearFailures = c.handlerFrees;
    w32::hooks::FailAllocations(1, -1);

    void* block = Allocate(H::kFirstChunkDataSize + 1);
    EXPECT_EQ(block != nullptr, c.served);
    EXPECT_EQ(gLog.calls, 1);
    // The handler is told the size as the caller asked for it, without rounding.
    EXPECT_EQ(gLog.lastSize, H::kFirstChunkDataSize + 1);
    EXPECT_EQ(gLog.lastHeap, &heap());
    // The setter hands back the handler it replaces, as the null at the start of the case also
    // shows.
    EXPECT_EQ(heap().SetOutOfMemoryHandler(nullptr), &RecordingHandler);
  }
}

// Sizes the 32-bit size words cannot describe are refused before the system
// or the handler hears of them, on both kinds of heap.
TEST_F(VBlockHeapOutOfMemoryTest, RefusesSizesThatCannotBeDescribed) {
  // Covers negative sizes, the first size past the limit, and sizes near INT32_MAX, where adding
  // the rounding would overflow 32 bits.
  const int32_t kRefused[] = {-1, INT32_MIN, H::kLargestRequest + 1, INT32_MAX - 64, INT32_MAX};
  for (bool passThrough : {false, true}) {
    VBlockHeap heap(passThrough);
    heap.SetOutOfMemoryHandler(RecordingHandler);
    const HeapStats before = StatsOf(heap);
    for (int32_t size : kRefused) {
      SCOPED_TRACE(testing::Message() << "pass-through " << passThrough << ", size " << size);
      const uint64_t attempts = w32::hooks::AllocationAttempts();
      EXPECT_EQ(heap.Allocate(size, 0), nullptr);
      EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);
    }
    EXPECT_EQ(gLog.calls, 0);
    EXPECT_EQ(StatsOf(heap), before);
  }
}

TEST_F(VBlockHeapOutOfMemoryTest, TheLargestRequestIsStillPutToTheSystem) {
  w32::hooks::FailAllocations(1, -1);  // spares the test two gigabytes
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  EXPECT_EQ(Allocate(H::kLargestRequest), nullptr);
  // One attempt shows that the size passed the limit check and, with no handler set, that the heap
  // did not try again.
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts + 1);
}

// Random allocations and frees over several chunks: no block is overwritten
// by another, and once everything is freed each chunk is one free block.
TEST_F(VBlockHeapTest, KeepsBlocksApartAndMergesEverythingBack) {
  struct Live {
    std::byte* data;
    int32_t size;
    std::byte fill;
  };
  // The fixed seed gives the same sequence on every run, so a failing step can be reproduced.
  std::mt19937 rng(20240611);
  std::vector<Live> live;
  auto intact = [](const Live& block) {
    for (int32_t i = 0; i < block.size; ++i)
      if (block.data[i] != block.fill) return false;
    return true;
  };
  for (int step = 0; step < 4000; ++step) {
    // The emptiness test also protects the modulo by live.size() further down. Allocating 55 times
    // in 100 lets the number of live blocks grow over the run.
    const bool allocate = live.empty() || rng() % 100 < 55;
    if (allocate) {
      // About one request in 50 is large, from 40000 to 99999 bytes, which forces new chunks; the
      // others stay below 700 bytes.
      const int32_t size = rng() % 50 == 0 ? static_cast<int32_t>(40000 + rng() % 60000)
                                             : static_cast<int32_t>(rng() % 700);
      auto* data = static_cast<std::byte*>(Allocate(size));
      ASSERT_NE(data, nullptr);
      // The fill is the low byte of the step, so it repeats every 256 steps but differs between
      // blocks allocated close together.
      const auto fill = static_cast<std::byte>(step);
      std::fill(data, data + size, fill);
      live.push_back({data, size, fill});
      continue;
    }
    const size_t index = rng() % live.size();
    ASSERT_TRUE(intact(live[index])) << "step " << step;
    ASSERT_EQ(heap().GetRequestedSize(live[index].data), live[index].size);
    heap().Free(live[index].data);
    // Fills the gap with the last entry, since the order of the live blocks does not matter.
    live[index] = live.back();
    live.pop_back();
    // Reached by freeing steps alone, as allocating ones have already continued, so a multiple of
    // 500 that allocates is not checked.
    if (step % 500 == 0) ExpectTiled(StatsOf(heap()));
  }
  for (const Live& block : live) {
    ASSERT_TRUE(intact(block));
    ASSERT_EQ(Check(block.data), H::kUsedDataStart);
    heap().Free(block.data);
  }
  const HeapStats s = StatsOf(heap());
  // Makes sure the run really spread over several chunks; otherwise the checks below would show
  // little.
  EXPECT_GT(s.chunks, 1);
  EXPECT_EQ(s.usedBlocks, 0) << s;
  EXPECT_EQ(s.freeBlocks, s.chunks) << s;
  // With one block per chunk there are no headers among the data bytes, so free and heap bytes
  // agree exactly. The emptied chunks stay with the heap.
  EXPECT_EQ(s.freeBytes, s.heapBytes) << s;
}

TEST(VBlockHeapPassThroughTest, TracksWhatItHandsOut) {
  const uint64_t attempts = w32::hooks::AllocationAttempts();
  VBlockHeap heap(true);
  auto* a = static_cast<std::byte*>(heap.Allocate(40, 0));
  void* b = heap.Allocate(0, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(w32::hooks::AllocationAttempts(), attempts);  // no chunks
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % H::kAlignment, 0u);

  VBlockHeap other(true);
  void* foreign = other.Allocate(8, 0);
  int onStack = 0;
  struct Case {
    const char* name;
    const void* address;
    int32_t code;
  };
  // A pass-through heap knows blocks by their start address alone: an address inside a block
  // counts as outside the heap, and the answer stays null for every case here.
  const Case kCases[] = {
      {"block", a, H::kUsedDataStart},         {"empty block", b, H::kUsedDataStart},
      {"inside a block", a + 8, H::kNotInHeap}, {"another heap's", foreign, H::kNotInHeap},
      {"stack", &onStack, H::kNotInHeap},       {"null", nullptr, H::kNotInHeap},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    void* answer = &onStack;
    EXPECT_EQ(heap.CheckPointer(c.address, &answer), c.code);
    EXPECT_EQ(answer, nullptr);
  }
  EXPECT_EQ(heap.GetRequestedSize(a), 40);
  EXPECT_EQ(heap.GetRequestedSize(b), 0);
  // No chunks and no heap bytes. Used bytes are the requested 40 + 0, without the rounding to 48
  // and 32 that a carving heap applies.
  EXPECT_EQ(StatsOf(heap), (HeapStats{0, 2, 0, 2, 40, 40, 0, 0, 0}));

  heap.Free(a);
  // A freed block is forgotten here, where a carving heap would report it as free data.
  EXPECT_EQ(heap.CheckPointer(a, nullptr), H::kNotInHeap);
  EXPECT_EQ(StatsOf(heap), (HeapStats{0, 1, 0, 1, 0, 0, 0, 0, 0}));
}

// The sanitizers report a leak should ReleaseAll forget one.
TEST(VBlockHeapPassThroughTest, ReleaseAllFreesWhatIsStillTracked) {
  VBlockHeap heap(true);
  void* a = heap.Allocate(100, 0);
  ASSERT_NE(heap.Allocate(2000, 0), nullptr);
  heap.Free(a);
  heap.ReleaseAll();
  EXPECT_EQ(StatsOf(heap), HeapStats{});
  EXPECT_EQ(heap.CheckPointer(a, nullptr), H::kNotInHeap);
}

TEST(VBlockHeapDeathTest, ADebugBuildCatchesADoubleFree) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  // In this style the child process runs the test program anew up to the death statement instead
  // of continuing from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (bool passThrough : {false, true}) {
    SCOPED_TRACE(passThrough);
    EXPECT_DEATH(
        {
          VBlockHeap heap(passThrough);
          void* block = heap.Allocate(64, 0);
          heap.Allocate(64, 0);  // keeps the block apart from the rest
          heap.Free(block);
          heap.Free(block);
        },
        "not a live block");
  }
#endif
}

// A block freed twice is refused in every build: a debug build stops at the
// second free, a release build leaves the heap as the first free left it.
TEST(VBlockHeapDeathTest, ASecondFreeOfABlockIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  VBlockHeap heap(false);
  void* block = heap.Allocate(64, 0);
  ASSERT_NE(heap.Allocate(64, 0), nullptr);  // keeps the block apart from the rest
  heap.Free(block);
  // The state after the first free is the reference that the second free must not change.
  const HeapStats freed = StatsOf(heap);
  // In a debug build the statement runs in a child process, so this heap never sees the second
  // free; in a release build it runs right here. The checks below must hold either way.
  EXPECT_DEBUG_DEATH(heap.Free(block), "not a live block");
  EXPECT_EQ(StatsOf(heap), freed);
  EXPECT_EQ(heap.CheckPointer(block, nullptr), H::kFreeDataStart);
  // The free tree holds the block once: it is handed out once.
  void* again = heap.Allocate(64, 0);
  EXPECT_EQ(again, block);
  // Were the block listed as free twice, this second request of the same size could be given the
  // address already handed out.
  EXPECT_NE(heap.Allocate(64, 0), again);
}

}  // namespace

// The heap pass runs the sanitizer build's tests with SHEETPACK_BLOCK_HEAP
// set to "chunks": only then does the test main's global heap carve chunks.
TEST(VBlockHeapGlobalTest, TheGlobalHeapCarvesChunksExactlyOnTheHeapPass) {
  ASSERT_NE(gBlockHeap, nullptr);
  const char* heap = std::getenv("SHEETPACK_BLOCK_HEAP");
  // getenv answers null for an unset variable, so that is tested before a string is made from it.
  const bool heapPass = heap != nullptr && std::string(heap) == "chunks";
#ifdef SHEETPACK_HEAP_PASSTHROUGH
  const bool chunked = heapPass;
#else
  const bool chunked = true;
#endif
  EXPECT_EQ(VBlockHeap::DefaultPassThrough(), !chunked);
  // A pass-through heap reports zero heap bytes, while a carving one owns at least its first
  // chunk, so this figure tells the two kinds apart.
  EXPECT_EQ(gBlockHeap->GetHeapBytes() > 0, chunked);
}

}  // namespace vblock_heap_test
