#include "foundation/memory/VBlockHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/win32/GlobalMemory.h"

namespace vblock_heap_sizes_test {

namespace {

using H = VBlockHeap;

int32_t Rounded(int32_t size) {
  const int32_t rounded = (size + H::kAlignment - 1) / H::kAlignment * H::kAlignment;
  return std::max(rounded, H::kMinimumDataSize);
}

std::byte* Bytes(void* block) { return static_cast<std::byte*>(block); }

class VBlockHeapSizesTest : public ::testing::Test {
 protected:
  void SetUp() override { w32::hooks::Reset(); }
  void TearDown() override { w32::hooks::Reset(); }
};

struct HeapStats {
  int32_t chunks, visited, heapBytes, usedBlocks, usedBytes, largestUsed, freeBlocks, freeBytes,
      largestFree;
};

HeapStats StatsOf(const VBlockHeap& heap) {
  HeapStats s{};
  heap.Statistics(&s.chunks, &s.visited, &s.heapBytes, &s.usedBlocks, &s.usedBytes, &s.largestUsed,
                  &s.freeBlocks, &s.freeBytes, &s.largestFree);
  return s;
}

// Takes every free block whole, so that only what is freed later is free.
void TakeEveryFreeBlock(VBlockHeap& heap, std::vector<std::pair<std::byte*, int32_t>>* taken) {
  while (const int32_t largest = heap.GetLargestFreeBlock()) {
    const size_t chunks = w32::hooks::LiveBlockCount();
    auto* block = Bytes(heap.Allocate(largest, 0));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(w32::hooks::LiveBlockCount(), chunks)
        << "a free block of " << largest << " was passed over";
    if (taken) taken->emplace_back(block, largest);
  }
}

// Holes of every size from the smallest block to well past a kilobyte, and
// a few large ones, each kept apart by used blocks and freed in a shuffled
// order. Every request must then take a hole of the smallest size it fits,
// whether the hole and the request are small or large, exact or not.
TEST_F(VBlockHeapSizesTest, TakesTheBestFitAcrossAllSizes) {
  std::vector<int32_t> holeSizes;
  for (int32_t size = H::kMinimumDataSize; size <= 1600; size += H::kAlignment)
    holeSizes.push_back(size);
  for (int32_t size : {2048, 4096, 20000}) holeSizes.push_back(size);

  std::mt19937 rng(44);
  VBlockHeap heap(false);
  std::vector<std::pair<int32_t, std::byte*>> holes;
  for (int32_t size : holeSizes) {
    // A chunk's end left free would take the guard away from its hole.
    if (heap.GetLargestFreeBlock() < size + H::kBlockHeaderSize + H::kMinimumDataSize)
      TakeEveryFreeBlock(heap, nullptr);
    auto* hole = Bytes(heap.Allocate(size, 0));
    ASSERT_NE(hole, nullptr);
    ASSERT_EQ(heap.Allocate(0, 0),
              hole + size + H::kBlockHeaderSize);  // keeps the hole apart
    holes.emplace_back(size, hole);
  }
  TakeEveryFreeBlock(heap, nullptr);
  std::shuffle(holes.begin(), holes.end(), rng);
  std::set<std::pair<int32_t, std::byte*>> free;  // the model: size, data start
  for (const auto& hole : holes) {
    heap.Free(hole.second);
    free.insert(hole);
  }

  // Exact sizes, sizes just past a hole's and random ones: fewer than the
  // holes, so that the holes serve them all.
  std::vector<int32_t> requests{0, 1, 1040, 1041, 1056, 1057, 1600, 1601, 2048, 4000};
  for (int i = 0; i < 50; ++i) requests.push_back(static_cast<int32_t>(rng() % 1700));
  std::shuffle(requests.begin(), requests.end(), rng);
  for (int32_t request : requests) {
    SCOPED_TRACE(testing::Message() << "request " << request);
    const int32_t rounded = Rounded(request);
    const auto best = free.lower_bound({rounded, nullptr});
    ASSERT_NE(best, free.end());
    auto* block = Bytes(heap.Allocate(request, 0));
    const auto taken = free.find({best->first, block});
    ASSERT_NE(taken, free.end()) << "the best fit is a hole of " << best->first;
    const int32_t rest = taken->first - rounded - H::kBlockHeaderSize;
    free.erase(taken);
    // A split leaves the rest free where the hole was.
    if (rest >= H::kMinimumDataSize) free.insert({rest, block + rounded + H::kBlockHeaderSize});
    EXPECT_EQ(heap.GetRequestedSize(block), request);
  }
  const HeapStats s = StatsOf(heap);
  EXPECT_EQ(s.freeBlocks, static_cast<int32_t>(free.size()));
  EXPECT_EQ(s.chunks, 2);  // nothing grew
}

// A freed block merges with free neighbours of any size, small or large:
// each neighbour leaves the list or tree it waited in.
TEST_F(VBlockHeapSizesTest, MergesWithNeighboursOfEverySize) {
  const int32_t kSizes[] = {32, 48, 1024, 1040, 1056, 1072, 4096};
  for (int32_t before : kSizes) {
    for (int32_t after : kSizes) {
      for (bool neighboursFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << "before " << before << ", after " << after
                                        << (neighboursFirst ? ", freed first" : ", freed last"));
        VBlockHeap heap(false);
        // Free blocks of both sizes elsewhere, so the neighbours share their
        // lists.
        std::vector<void*> others;
        for (int32_t size : {before, after, before, after}) {
          others.push_back(heap.Allocate(size, 0));
          ASSERT_NE(heap.Allocate(0, 0), nullptr);
        }
        void* a = heap.Allocate(before, 0);
        void* b = heap.Allocate(64, 0);
        void* c = heap.Allocate(after, 0);
        ASSERT_NE(heap.Allocate(0, 0), nullptr);
        TakeEveryFreeBlock(heap, nullptr);
        // The first freed of a size heads its list.
        if (!neighboursFirst) {
          for (void* other : others) heap.Free(other);
        }
        heap.Free(a);
        heap.Free(c);
        if (neighboursFirst) {
          for (void* other : others) heap.Free(other);
        }
        heap.Free(b);

        const int32_t merged = before + 64 + after + 2 * H::kBlockHeaderSize;
        EXPECT_EQ(heap.CheckPointer(a, nullptr), H::kFreeDataStart);
        EXPECT_EQ(heap.GetLargestFreeBlock(), std::max({merged, before, after}));
        EXPECT_EQ(StatsOf(heap).freeBlocks, 5);
        // Every free block is found again by its own size.
        EXPECT_EQ(heap.Allocate(merged, 0), a);
        for (int32_t size : {before, after, before, after}) {
          void* block = heap.Allocate(size, 0);
          EXPECT_NE(std::find(others.begin(), others.end(), block), others.end());
        }
        EXPECT_EQ(StatsOf(heap).freeBlocks, 0);
      }
    }
  }
}

// Chunks of several sizes, filled: the heap must find the chunk of an
// address at a chunk's first byte and at the first and last bytes of every
// block, and must let every block go again. Neighbouring chunks from the
// system often share a stretch of address space at their ends.
TEST_F(VBlockHeapSizesTest, FindsTheChunkOfItsFirstAndLastBytes) {
  VBlockHeap heap(false);
  std::vector<std::pair<std::byte*, int32_t>> blocks;
  for (int32_t size :
       {H::kFirstChunkDataSize, H::kFirstChunkDataSize, H::kFirstChunkDataSize,
        H::kFirstChunkDataSize + 1, 3 * H::kFirstChunkDataSize + 5, H::kLargestGrowth + 4096}) {
    auto* block = Bytes(heap.Allocate(size, 0));
    ASSERT_NE(block, nullptr);
    blocks.emplace_back(block, Rounded(size));
  }
  // A small block starts a chunk of its own, whose rest is then taken.
  auto* small = Bytes(heap.Allocate(1000, 0));
  ASSERT_NE(small, nullptr);
  blocks.emplace_back(small, Rounded(1000));
  TakeEveryFreeBlock(heap, &blocks);
  const HeapStats s = StatsOf(heap);
  ASSERT_EQ(s.freeBlocks, 0);
  ASSERT_EQ(s.usedBlocks, static_cast<int32_t>(blocks.size()));
  ASSERT_EQ(s.chunks, 7);

  int32_t chunkStarts = 0, chunkEnds = 0;
  std::vector<std::byte*> chunkFirstData;
  for (const auto& [data, size] : blocks) {
    SCOPED_TRACE(testing::Message() << "block of " << size);
    void* answer = nullptr;
    EXPECT_EQ(heap.CheckPointer(data, nullptr), H::kUsedDataStart);
    EXPECT_EQ(heap.CheckPointer(data + size - 1, &answer), H::kInUsedData);
    EXPECT_EQ(answer, data);
    std::byte* chunk = data - H::kBlockHeaderSize - H::kChunkHeaderSize;
    if (heap.CheckPointer(chunk, nullptr) == H::kChunkStart) {
      ++chunkStarts;
      chunkFirstData.push_back(data);
      EXPECT_EQ(heap.CheckPointer(chunk + H::kChunkHeaderSize - 1, &answer), H::kInChunkHeader);
      EXPECT_EQ(answer, chunk);
    }
    if (heap.CheckPointer(data + size, nullptr) == H::kNotInHeap) ++chunkEnds;  // the end marker
  }
  EXPECT_EQ(chunkStarts, s.chunks);
  EXPECT_EQ(chunkEnds, s.chunks);

  for (const auto& block : blocks) heap.Free(block.first);
  const HeapStats freed = StatsOf(heap);
  EXPECT_EQ(freed.usedBlocks, 0);
  EXPECT_EQ(freed.freeBlocks, freed.chunks);
  for (std::byte* data : chunkFirstData)
    EXPECT_EQ(heap.CheckPointer(data, nullptr), H::kFreeDataStart);
}

}  // namespace

}  // namespace vblock_heap_sizes_test
