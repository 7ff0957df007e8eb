#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

/// The system's own heap behind VStreamable::operator new. It takes large
/// chunks of Win32 global memory and carves them into blocks; neighbouring
/// free blocks merge. A free block is found by best fit: small sizes from a
/// list per size, larger ones from a tree by size.
///
/// A pass-through heap instead hands every request to the run-time allocator
/// and only remembers what it gave out, so the sanitizers see each block.
class VBlockHeap {
 public:
  /// Answers non-zero to have the heap try the request again.
  using OutOfMemoryHandler = int32_t (*)(VBlockHeap* heap, int32_t size);

  // Layout of the memory the heap owns. Every data pointer is aligned and
  // every data size a multiple of the alignment.
  static constexpr int32_t kAlignment = 16;
  /// {previous block, size word, requested size}.
  static constexpr int32_t kBlockHeaderSize = 16;
  /// Room for the four links a free block keeps in its data.
  static constexpr int32_t kMinimumDataSize = 32;
  /// {data size, free-tree root or first block, next chunk, end marker}.
  static constexpr int32_t kChunkHeaderSize = 32;
  /// A block header whose size word is kEndMarkerSizeWord.
  static constexpr int32_t kEndMarkerSize = 16;
  static constexpr int32_t kEndMarkerSizeWord = -1;
  /// What a chunk costs beyond its data bytes: its header, the header of its
  /// first block and its end marker.
  static constexpr int32_t kChunkOverhead = kChunkHeaderSize + kBlockHeaderSize + kEndMarkerSize;
  /// Data bytes of the first chunk, and the least a later chunk takes.
  static constexpr int32_t kFirstChunkDataSize = 65536;
  /// A later chunk takes a quarter of the heap's data bytes, up to this,
  /// unless the request needs more.
  static constexpr int32_t kLargestGrowth = 1 << 18;
  /// The largest request whose chunk still fits the 32-bit size words.
  static constexpr int32_t kLargestRequest =
      (INT32_MAX - kChunkOverhead) / kAlignment * kAlignment;

  /// Whether a heap made without saying passes through: in a build made
  /// for the sanitizers, unless the environment variable
  /// SHEETPACK_BLOCK_HEAP is "chunks" (the heap pass runs that build's
  /// tests on the heap's own chunks); never in any other build.
  static bool DefaultPassThrough();

  /// Answers of CheckPointer.
  enum PointerCheck : int32_t {
    kNotInHeap = 100,         // in no chunk, or past the last block of its chunk
    kChunkStart = 101,
    kInChunkHeader = 102,     // answer: the chunk
    kBlockHeaderStart = 103,
    kInBlockHeader = 104,     // answer: the block header
    kUsedDataStart = 105,
    kFreeDataStart = 106,
    kInUsedData = 107,        // answer: the data start
    kInFreeData = 108,        // answer: the data start
  };

  /// A normal heap takes its first chunk here.
  explicit VBlockHeap(bool passThrough = DefaultPassThrough());
  VBlockHeap(const VBlockHeap&) = delete;
  VBlockHeap& operator=(const VBlockHeap&) = delete;
  /// Gives every chunk back; objects still in them are not destroyed.
  ~VBlockHeap();

  /// A block of at least size bytes, or null. The flag is ignored. Sizes
  /// below 0 or above kLargestRequest are refused without asking the system.
  void* Allocate(int32_t size, int32_t flag);
  /// Null, pointers outside every chunk and blocks already free are ignored
  /// (a debug build stops at anything but a live block).
  void Free(void* block);
  /// Classifies an address (PointerCheck); answer, when not null, receives
  /// the chunk, header or data start the code names, else null.
  int32_t CheckPointer(const void* address, void** answer) const;
  /// The size asked for when the block was allocated.
  int32_t GetRequestedSize(const void* block) const;

  /// Walks the heap: chunks, blocks visited (end markers included), heap
  /// bytes, used blocks, used bytes, largest used block, free blocks, free
  /// bytes, largest free block.
  void Statistics(int32_t* chunks, int32_t* blocksVisited, int32_t* heapBytes,
                  int32_t* usedBlocks, int32_t* usedBytes, int32_t* largestUsed,
                  int32_t* freeBlocks, int32_t* freeBytes, int32_t* largestFree) const;
  int32_t GetFreeBytes() const;
  int32_t GetLargestFreeBlock() const;
  int32_t GetLargestUsedBlock() const;
  int32_t GetUsedBytes() const;
  int32_t GetHeapBytes() const;

  /// Whether the heap may take further chunks.
  void SetGrowable(bool growable);
  bool IsGrowable() const { return growable_; }
  /// Installs the handler consulted when a request cannot be met; answers the
  /// previous one.
  OutOfMemoryHandler SetOutOfMemoryHandler(OutOfMemoryHandler handler);

  /// Returns every chunk to the system.
  void ReleaseAll();

 private:
  struct Block;
  struct FreeLinks;
  struct Chunk;
  struct Totals;
  struct Region;

  // Free blocks of up to kLargestClassSize data bytes wait in one list per
  // size; a bit per list says whether it holds any.
  static constexpr int32_t kClassCount = 64;
  static constexpr int32_t kLargestClassSize =
      kMinimumDataSize + (kClassCount - 1) * kAlignment;
  // Addresses by 64 KB region: no chunk is smaller, so a region meets at
  // most two chunks, one ending in it and one starting.
  static constexpr int kRegionShift = 16;

  static std::byte* DataOf(Block* block);
  static Block* HeaderOf(const void* data);
  static FreeLinks& Links(Block* block);
  static Block* Next(Block* block);
  static Block* FirstBlock(Chunk* chunk);
  static void AdoptFollower(Block* block);
  static void AdoptSubtrees(Block* to, Block* from);
  static Block* DetachPredecessor(Block* node);
  static int32_t ClassOf(int32_t size);

  void ReplaceInParent(Block* node, Block* replacement);

  void* AllocateBlock(int32_t size);
  Block* FindFree(int32_t size, bool mayGrow);
  Block* TakeFree(int32_t size);
  Block* TakeFromTree(int32_t size);
  bool Grow(int32_t size);
  int32_t NextChunkDataSize(int32_t size) const;
  Chunk* NewChunk(int32_t dataSize);
  void InsertFree(Block* block);
  void UnlinkFree(Block* block);
  void InsertInClass(Block* block);
  void UnlinkFromClass(Block* block);
  void InsertInTree(Block* block);
  void UnlinkFromTree(Block* block);
  void FreeBlock(void* data);
  Chunk* ChunkHolding(const void* address) const;
  const Region* FindRegion(uintptr_t index) const;
  Region& RegionFor(uintptr_t index);
  void AddRegions(Chunk* chunk);
  Totals Walk() const;

  void* AllocatePassThrough(int32_t size);
  void FreePassThrough(void* block);

  int64_t heapBytes_ = 0;
  Chunk* firstChunk_ = nullptr;
  Chunk* lastChunk_ = nullptr;
  Block* root_ = nullptr;  // of the tree of larger free blocks
  Block* classes_[kClassCount] = {};
  uint64_t classMask_ = 0;
  // Every Free must find the chunk holding its block: an open-addressed
  // table from region to the chunks that meet it, grown at half full.
  std::vector<Region> regions_;
  size_t regionsUsed_ = 0;
  OutOfMemoryHandler outOfMemory_ = nullptr;
  bool growable_ = true;
  const bool passThrough_;
  // Pass-through only: the blocks handed out, with their requested sizes.
  std::unordered_map<const void*, int32_t> live_;
};

/// The one global heap; null before start-up and after shut-down.
extern VBlockHeap* gBlockHeap;
