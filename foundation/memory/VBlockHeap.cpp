/*
 * Carves chunks of global memory into blocks that lie end to end, each behind a small header, with
 * a marker closing the chunk. A request is rounded up, served from the best-fitting free block in
 * the size lists or the tree, and split if enough is left over; a new chunk is taken when nothing
 * fits. Freeing finds the chunk through the region table, merges the block with free neighbours
 * and files the result again. The sign of the size word tells used from free, and a free block is
 * filed by its size, so it must be unlinked before that size changes. In pass-through mode live_
 * alone records the blocks and the chunk structures stay empty.
 */
#include "foundation/memory/VBlockHeap.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/win32/GlobalMemory.h"

VBlockHeap* gBlockHeap = nullptr;

// The heap's own structures live inside the chunks and are never stored, so
// plain structs with native pointers will do.
struct VBlockHeap::Block {
  Block* previous;    // null for the first block of a chunk
  int32_t size;       // > 0 free, < 0 used (data bytes), kEndMarkerSizeWord
  int32_t requested;  // used blocks: the size the caller asked for
};

// A free block keeps its place in the free tree in its own data.
struct VBlockHeap::FreeLinks {
  // The two tree links stay null in a size list and in a same-size member behind a tree node; such
  // a member gets them only when it takes over the node's place.
  Block* smaller;
  Block* larger;
  Block* parent;    // in a same-size list: the member before this one
  Block* nextSame;  // the next free block of the same size
};

struct VBlockHeap::Chunk {
  // Bytes from the first block's data to the end marker, so the headers of later blocks count as
  // data here.
  int64_t dataSize;
  Block* first;
  Chunk* next;
  // Lets Grow reach the marker of the last chunk without walking its blocks.
  Block* endMarker;
};

struct VBlockHeap::Region {
  uintptr_t key;    // region index + 1; 0 marks an empty slot
  Chunk* before;    // begins in an earlier region and reaches into this one
  Chunk* starting;  // begins in this region
};

struct VBlockHeap::Totals {
  // Sums are 64-bit because several chunks together can exceed what the 32-bit answers hold;
  // Clamped narrows them last.
  int64_t chunks = 0;
  int64_t visited = 0;
  int64_t heapBytes = 0;
  int64_t usedBlocks = 0;
  int64_t usedBytes = 0;
  int64_t largestUsed = 0;
  int64_t freeBlocks = 0;
  int64_t freeBytes = 0;
  int64_t largestFree = 0;
};

namespace {

// Must be a power of two, since slots are picked with a mask; doubling in RegionFor keeps it one.
constexpr size_t kFirstRegionSlots = 16;

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// A request of 100 becomes 112, and 0 or 1 becomes the minimum of 32, so a block can hold its free
// links once it is freed. The 64-bit sum keeps the added 15 from overflowing.
int32_t RoundedSize(int32_t size) {
  const int64_t rounded =
      (int64_t{size} + VBlockHeap::kAlignment - 1) / VBlockHeap::kAlignment * VBlockHeap::kAlignment;
  return static_cast<int32_t>(std::max<int64_t>(rounded, VBlockHeap::kMinimumDataSize));
}

// Anything else cannot be described by the 32-bit size words.
bool Describable(int32_t size) { return size >= 0 && size <= VBlockHeap::kLargestRequest; }

int32_t Clamped(int64_t value) { return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)); }

// The low bits of a product depend only on the low bits of the index, so the slot is taken from
// bit 32 upwards. The mask works only while slots is a power of two.
size_t RegionSlot(uintptr_t index, size_t slots) {
  return static_cast<size_t>((uint64_t{index} * 0x9E3779B97F4A7C15ull) >> 32) & (slots - 1);
}

// Memory from the aligned operator new must go back through the delete that takes the same
// alignment.
void DeleteRuntimeBlock(const void* block) {
  ::operator delete(const_cast<void*>(block), std::align_val_t{VBlockHeap::kAlignment});
}

}  // namespace

bool VBlockHeap::DefaultPassThrough() {
#ifdef SHEETPACK_HEAP_PASSTHROUGH
  // Read once, so a later change of the environment cannot give two default heaps different modes.
  static const bool passThrough = [] {
    const char* heap = std::getenv("SHEETPACK_BLOCK_HEAP");
    return heap == nullptr || std::strcmp(heap, "chunks") != 0;
  }();
  return passThrough;
#else
  return false;
#endif
}

VBlockHeap::VBlockHeap(bool passThrough) : passThrough_(passThrough) {
  // The layout constants drive the pointer arithmetic below, so the structs must match them
  // exactly; with 8-byte pointers they do.
  static_assert(sizeof(Block) == kBlockHeaderSize && sizeof(Block) == kEndMarkerSize);
  static_assert(sizeof(FreeLinks) == kMinimumDataSize);
  static_assert(sizeof(Chunk) == kChunkHeaderSize);
  static_assert(kChunkHeaderSize % kAlignment == 0 && kBlockHeaderSize % kAlignment == 0);
  // With a shorter chunk, two could start in one region, and a Region has room for only one.
  static_assert(kFirstChunkDataSize >= (1 << kRegionShift));
  static_assert(kClassCount == 64);  // one bit each in classMask_
  // A failure here leaves an empty but usable heap: the next Allocate finds no free block and
  // tries to grow again.
  if (!passThrough_) Grow(kFirstChunkDataSize);
}

VBlockHeap::~VBlockHeap() { ReleaseAll(); }

// ---- layout helpers

std::byte* VBlockHeap::DataOf(Block* block) {
  return reinterpret_cast<std::byte*>(block) + kBlockHeaderSize;
}

// Holds only for the data start of a block; the bytes before any other address are not a header.
VBlockHeap::Block* VBlockHeap::HeaderOf(const void* data) {
  return reinterpret_cast<Block*>(static_cast<std::byte*>(const_cast<void*>(data)) - kBlockHeaderSize);
}

VBlockHeap::FreeLinks& VBlockHeap::Links(Block* block) {
  return *reinterpret_cast<FreeLinks*>(DataOf(block));
}

// Takes the magnitude, so it steps over used and free blocks alike. Callers stop at the end
// marker, whose size word would otherwise read as a used block of one byte.
VBlockHeap::Block* VBlockHeap::Next(Block* block) {
  const int32_t size = block->size < 0 ? -block->size : block->size;
  return reinterpret_cast<Block*>(DataOf(block) + size);
}

VBlockHeap::Block* VBlockHeap::FirstBlock(Chunk* chunk) {
  return reinterpret_cast<Block*>(reinterpret_cast<std::byte*>(chunk) + kChunkHeaderSize);
}

// The end marker's first word links the chunks; it is not a previous block.
void VBlockHeap::AdoptFollower(Block* block) {
  // The follower is found from the block's size, so that size must be final before this is called.
  // Without the update, the follower would keep pointing at a header that a merge has swallowed or
  // a split has moved away from it.
  Block* follower = Next(block);
  if (follower->size != kEndMarkerSizeWord) follower->previous = block;
}

// Expects a rounded size: 32 gives 0, 48 gives 1 and 1040, the largest, gives 63.
int32_t VBlockHeap::ClassOf(int32_t size) { return (size - kMinimumDataSize) / kAlignment; }

// ---- allocation

void* VBlockHeap::Allocate(int32_t size, int32_t /*flag*/) {
  // Refused before the handler too: no amount of freed memory would help.
  if (!Describable(size)) return nullptr;
  // The handler sees the size as asked for, not rounded. The loop ends only with a block or a 0
  // from the handler, so a handler must answer 0 once it has nothing more to give up.
  for (;;) {
    void* block = passThrough_ ? AllocatePassThrough(size) : AllocateBlock(size);
    if (block) return block;
    if (!outOfMemory_ || outOfMemory_(this, size) == 0) return nullptr;
  }
}

void* VBlockHeap::AllocateBlock(int32_t size) {
  const int32_t rounded = RoundedSize(size);
  Block* block = FindFree(rounded, true);
  if (!block) return nullptr;
  // Split only if the rest can hold a header and the minimum data. Asking 100 of a free block of
  // 65536 uses 112 and leaves a free block of 65536 - 112 - 16 = 65408. A block of 144 would leave
  // just 32, less than the 48 needed, so it is handed out whole.
  if (block->size >= rounded + kBlockHeaderSize + kMinimumDataSize) {
    auto* rest = new (DataOf(block) + rounded)
        Block{block, block->size - rounded - kBlockHeaderSize, 0};
    // The block after the split still points back at the front part; it must now point at the
    // rest, or a later merge would start from the wrong header.
    AdoptFollower(rest);
    InsertFree(rest);
    block->size = -rounded;
  } else {
    block->size = -block->size;
  }
  // Kept apart from the size word, which may be larger through rounding or an unsplit remainder.
  block->requested = size;
  return DataOf(block);
}

VBlockHeap::Block* VBlockHeap::FindFree(int32_t size, bool mayGrow) {
  if (Block* block = TakeFree(size)) return block;
  if (!mayGrow || !Grow(size)) return nullptr;
  // Cannot miss: the new chunk is a single free block of at least this size.
  return TakeFree(size);
}

// Best fit. An exact size takes the newest member of its same-size list and
// leaves the list's head in place; a larger size takes the head.
VBlockHeap::Block* VBlockHeap::TakeFree(int32_t size) {
  if (size <= kLargestClassSize) {
    const int32_t wanted = ClassOf(size);
    // Shifting drops the lists that are too small. For 48 bytes wanted is 1; with only lists 0 and
    // 3 filled, the lowest bit left is 2, so list 3 with its 80-byte blocks is used.
    const uint64_t fitting = classMask_ >> wanted;
    if (fitting != 0) {
      const int32_t found = wanted + std::countr_zero(fitting);
      Block* head = classes_[found];
      Block* next = Links(head).nextSame;
      Block* taken = found == wanted && next ? next : head;
      UnlinkFromClass(taken);
      return taken;
    }
  }
  // Tree blocks are larger than any list's, so they also serve a small request that no list can
  // meet.
  return TakeFromTree(size);
}

VBlockHeap::Block* VBlockHeap::TakeFromTree(int32_t size) {
  Block* candidate = nullptr;
  // Each node that is too large becomes the candidate, and the search goes on among smaller ones,
  // so the last candidate is the tightest fit. For 1504 in a tree with 2000 at the root, 1200
  // below it and 1600 as the larger child of 1200, the candidates are 2000 and then 1600, which is
  // taken.
  for (Block* node = root_; node;) {
    FreeLinks& links = Links(node);
    if (node->size == size) {
      // Taking a member behind the node leaves the shape of the tree alone.
      Block* taken = links.nextSame ? links.nextSame : node;
      UnlinkFromTree(taken);
      return taken;
    }
    if (node->size > size) {
      candidate = node;
      node = links.smaller;
    } else {
      node = links.larger;
    }
  }
  if (candidate) UnlinkFromTree(candidate);
  return candidate;
}

bool VBlockHeap::Grow(int32_t size) {
  if (!growable_) return false;
  Chunk* chunk = NewChunk(NextChunkDataSize(size));
  if (!chunk) return false;
  Block* first = FirstBlock(chunk);
  // True for the first chunk and again after ReleaseAll, so an emptied heap can start over.
  if (!firstChunk_) {
    firstChunk_ = chunk;
  } else {
    lastChunk_->next = chunk;
    lastChunk_->endMarker->previous = first;
  }
  lastChunk_ = chunk;
  // Must be done before a block is handed out: Free ignores a block whose chunk the table does not
  // know.
  AddRegions(chunk);
  InsertFree(first);
  return true;
}

// Chunks in proportion to the heap keep a large heap's chunks few, and the
// cap keeps the unused end of the last one small.
int32_t VBlockHeap::NextChunkDataSize(int32_t size) const {
  // The share is rounded down to whole multiples of 65536. At a heap of 65536 the quarter rounds
  // to 0 and the minimum applies; at 655360 the quarter of 163840 gives 131072. A request of
  // 300000 exceeds the cap and gets a chunk of exactly its size.
  const int64_t share = std::min<int64_t>(heapBytes_ / 4, kLargestGrowth) /
                        kFirstChunkDataSize * kFirstChunkDataSize;
  return static_cast<int32_t>(std::max<int64_t>({size, kFirstChunkDataSize, share}));
}

VBlockHeap::Chunk* VBlockHeap::NewChunk(int32_t dataSize) {
  // For 65536 data bytes this asks for 65600: the chunk header at 0, the first block's header at
  // 32, its data at 48 and the end marker at 65584.
  const w32::HGLOBAL memory =
      w32::GlobalAlloc(w32::GMEM_FIXED, static_cast<size_t>(dataSize) + kChunkOverhead);
  if (!memory) return nullptr;
  auto* chunk = new (reinterpret_cast<void*>(memory)) Chunk{dataSize, nullptr, nullptr, nullptr};
  Block* first = new (FirstBlock(chunk)) Block{nullptr, dataSize, 0};
  chunk->first = first;
  chunk->endMarker = new (DataOf(first) + dataSize) Block{nullptr, kEndMarkerSizeWord, 0};
  // Counts data bytes only; NextChunkDataSize scales later chunks by it.
  heapBytes_ += dataSize;
  return chunk;
}

void VBlockHeap::InsertFree(Block* block) {
  if (block->size <= kLargestClassSize) {
    InsertInClass(block);
  } else {
    InsertInTree(block);
  }
}

// Picks list or tree by the size the block has now, so it must run before a merge alters it; a
// 1040-byte block enlarged first would be sought in the tree.
void VBlockHeap::UnlinkFree(Block* block) {
  if (block->size <= kLargestClassSize) {
    UnlinkFromClass(block);
  } else {
    UnlinkFromTree(block);
  }
}

// ---- the size lists: each a doubly linked list (parent is the member
// before) whose later members go in right behind the head, as in the tree

void VBlockHeap::InsertInClass(Block* block) {
  // The links overwrite the first 32 bytes of the caller's old data.
  FreeLinks& links = *new (DataOf(block)) FreeLinks{nullptr, nullptr, nullptr, nullptr};
  const int32_t index = ClassOf(block->size);
  Block* head = classes_[index];
  if (!head) {
    classes_[index] = block;
    // The bit must be set exactly while the list has a member, as TakeFree uses the head of a
    // marked list without a null check.
    classMask_ |= uint64_t{1} << index;
    return;
  }
  FreeLinks& at = Links(head);
  links.parent = head;
  links.nextSame = at.nextSame;
  if (at.nextSame) Links(at.nextSame).parent = block;
  at.nextSame = block;
}

void VBlockHeap::UnlinkFromClass(Block* block) {
  const FreeLinks& links = Links(block);
  if (links.nextSame) Links(links.nextSame).parent = links.parent;
  // Only the head has no parent; removing it also moves the list's start and, for the last member,
  // clears the bit.
  if (links.parent) {
    Links(links.parent).nextSame = links.nextSame;
    return;
  }
  const int32_t index = ClassOf(block->size);
  classes_[index] = links.nextSame;
  if (!links.nextSame) classMask_ &= ~(uint64_t{1} << index);
}

// ---- the free tree: an unbalanced binary search tree keyed by size, whose
// nodes head lists of further free blocks of the same size

void VBlockHeap::InsertInTree(Block* block) {
  FreeLinks& links = *new (DataOf(block)) FreeLinks{nullptr, nullptr, nullptr, nullptr};
  Block* node = root_;
  if (!node) {
    root_ = block;
    return;
  }
  for (;;) {
    FreeLinks& at = Links(node);
    // Equal sizes join the node's list, so a size occurs only once in the tree itself.
    if (node->size == block->size) {
      links.parent = node;
      links.nextSame = at.nextSame;
      if (at.nextSame) Links(at.nextSame).parent = block;
      at.nextSame = block;
      return;
    }
    // Refers to the link inside the node, so assigning to it hangs the new block there.
    Block*& side = node->size > block->size ? at.smaller : at.larger;
    if (!side) {
      side = block;
      links.parent = node;
      return;
    }
    node = side;
  }
}

void VBlockHeap::UnlinkFromTree(Block* block) {
  FreeLinks& links = Links(block);
  // The parent link means the previous list member or the tree node above, depending on the
  // block's role; only the former has this block as its nextSame.
  if (links.parent && Links(links.parent).nextSame == block) {
    // A list member behind the head: only the list changes.
    Links(links.parent).nextSame = links.nextSame;
    if (links.nextSame) Links(links.nextSame).parent = links.parent;
    return;
  }
  Block* replacement = nullptr;
  if (links.nextSame) {
    replacement = links.nextSame;
    // The next member of the same size takes over the node's place and keeps its own nextSame, so
    // the rest of the list stays attached.
    AdoptSubtrees(replacement, block);
  } else if (!links.smaller) {
    replacement = links.larger;
  } else if (!links.larger) {
    replacement = links.smaller;
  } else {
    // With two subtrees, the largest of the smaller blocks takes the place, which keeps the order
    // on both sides.
    replacement = DetachPredecessor(block);
  }
  ReplaceInParent(block, replacement);
}

void VBlockHeap::AdoptSubtrees(Block* to, Block* from) {
  FreeLinks& target = Links(to);
  const FreeLinks& source = Links(from);
  target.smaller = source.smaller;
  target.larger = source.larger;
  if (target.smaller) Links(target.smaller).parent = to;
  if (target.larger) Links(target.larger).parent = to;
}

// The node's in-order predecessor, taken out of the smaller subtree and
// given both of the node's subtrees.
VBlockHeap::Block* VBlockHeap::DetachPredecessor(Block* node) {
  FreeLinks& links = Links(node);
  Block* smaller = links.smaller;
  // Here the child is itself the predecessor. It keeps its own smaller subtree and only gains the
  // larger one; AdoptSubtrees would link it to itself.
  if (!Links(smaller).larger) {
    Links(smaller).larger = links.larger;
    Links(links.larger).parent = smaller;
    return smaller;
  }
  Block* predecessor = smaller;
  while (Links(predecessor).larger) predecessor = Links(predecessor).larger;
  FreeLinks& detached = Links(predecessor);
  // The predecessor has no larger child, so its smaller subtree can fill the gap. Removing 2000
  // above 1200, with 1600 as the larger child of 1200 and 1408 as the smaller child of 1600, lifts
  // 1600 out and makes 1408 the larger child of 1200. This has to precede AdoptSubtrees, which
  // overwrites these links.
  Links(detached.parent).larger = detached.smaller;
  if (detached.smaller) Links(detached.smaller).parent = detached.parent;
  AdoptSubtrees(predecessor, node);
  return predecessor;
}

void VBlockHeap::ReplaceInParent(Block* node, Block* replacement) {
  Block* parent = Links(node).parent;
  // The replacement is null when the node was a leaf, and the parent's link then simply becomes
  // null.
  if (replacement) Links(replacement).parent = parent;
  if (!parent) {
    root_ = replacement;
    return;
  }
  FreeLinks& above = Links(parent);
  (above.smaller == node ? above.smaller : above.larger) = replacement;
}

// ---- freeing

void VBlockHeap::Free(void* block) {
  if (!block) return;
  if (passThrough_) {
    FreePassThrough(block);
    return;
  }
  // Asked before the header is read, because the bytes in front of a foreign pointer need not be
  // readable; the lookup only computes with the address.
  if (!ChunkHolding(block)) return;
  // In a debug build this walks the chunk from its first block, so freeing takes longer the more
  // blocks come before this one.
  assert(CheckPointer(block, nullptr) == kUsedDataStart && "VBlockHeap::Free: not a live block");
  // Freed twice, a block would be marked used while it sits in the free tree.
  if (HeaderOf(block)->size > 0) return;
  FreeBlock(block);
}

void VBlockHeap::FreeBlock(void* data) {
  Block* block = HeaderOf(data);
  block->size = -block->size;
  // Free blocks never lie side by side, since each one freed is merged at once, so one look in
  // each direction is enough. The end marker's negative size word stops the merge at the chunk's
  // end.
  Block* next = Next(block);
  if (next->size > 0) {
    UnlinkFree(next);
    // The swallowed header becomes data too. Freeing 32 bytes between free blocks of 48 and 64
    // gives 32 + 64 + 16 = 112 here, then 48 + 112 + 16 = 176 below.
    block->size += next->size + kBlockHeaderSize;
    AdoptFollower(block);
  }
  Block* previous = block->previous;
  if (previous && previous->size > 0) {
    UnlinkFree(previous);
    previous->size += block->size + kBlockHeaderSize;
    AdoptFollower(previous);
    block = previous;
  }
  // Filed only now, under its final size.
  InsertFree(block);
}

// Chunks stay with the heap even when wholly free; only this gives them back.
void VBlockHeap::ReleaseAll() {
  for (const auto& entry : live_) DeleteRuntimeBlock(entry.first);
  live_.clear();
  for (Chunk* chunk = firstChunk_; chunk;) {
    // Read before the chunk is given back, as the link lies inside it.
    Chunk* next = chunk->next;
    w32::GlobalFree(Address(chunk));
    chunk = next;
  }
  // Everything that points into the chunks must go with them. The growable setting and the handler
  // stay, so the heap can be used again.
  firstChunk_ = nullptr;
  lastChunk_ = nullptr;
  root_ = nullptr;
  std::fill(std::begin(classes_), std::end(classes_), nullptr);
  classMask_ = 0;
  regions_.clear();
  regionsUsed_ = 0;
  heapBytes_ = 0;
}

// ---- pass-through

void* VBlockHeap::AllocatePassThrough(int32_t size) {
  // The nothrow form answers null on failure, which lets Allocate consult the handler in this mode
  // as well.
  void* block = ::operator new(static_cast<size_t>(size), std::align_val_t{kAlignment}, std::nothrow);
  if (block) live_[block] = size;
  return block;
}

void VBlockHeap::FreePassThrough(void* block) {
  const auto it = live_.find(block);
  // A foreign pointer cannot be told from a block already given back, so a
  // debug build takes it for the double free it most likely is.
  assert(it != live_.end() && "VBlockHeap::Free: not a live block");
  if (it == live_.end()) return;
  live_.erase(it);
  DeleteRuntimeBlock(block);
}

// ---- finding a block's chunk

VBlockHeap::Chunk* VBlockHeap::ChunkHolding(const void* address) const {
  const uintptr_t at = Address(address);
  const Region* region = FindRegion(at >> kRegionShift);
  if (!region) return nullptr;
  // An address at or after the start of the chunk beginning here can only be in that one; a lower
  // address can only be in the chunk reaching in from before.
  Chunk* chunk =
      region->starting && at >= Address(region->starting) ? region->starting : region->before;
  if (!chunk) return nullptr;
  const uintptr_t span = static_cast<uintptr_t>(chunk->dataSize) + kChunkOverhead;
  // The chosen chunk starts at or below the address, so the subtraction cannot wrap. The test
  // rejects addresses in a gap between chunks.
  return at - Address(chunk) < span ? chunk : nullptr;
}

const VBlockHeap::Region* VBlockHeap::FindRegion(uintptr_t index) const {
  if (regions_.empty()) return nullptr;
  const size_t mask = regions_.size() - 1;
  // Linear probing ends because the table is at most half full, so an empty slot is met.
  for (size_t slot = RegionSlot(index, regions_.size());; slot = (slot + 1) & mask) {
    const Region& region = regions_[slot];
    if (region.key == index + 1) return &region;
    if (region.key == 0) return nullptr;
  }
}

VBlockHeap::Region& VBlockHeap::RegionFor(uintptr_t index) {
  // Sixteen slots take 8 regions; the ninth doubles the table first. Growing moves the entries, so
  // a returned reference holds only until the next call.
  if (2 * (regionsUsed_ + 1) > regions_.size()) {
    const std::vector<Region> old = std::exchange(
        regions_, std::vector<Region>(std::max(2 * regions_.size(), kFirstRegionSlots)));
    for (const Region& region : old) {
      if (region.key == 0) continue;
      // Slots depend on the table's size, so each entry is placed anew. Keys are unique, so only
      // an empty slot has to be found.
      size_t slot = RegionSlot(region.key - 1, regions_.size());
      while (regions_[slot].key != 0) slot = (slot + 1) & (regions_.size() - 1);
      regions_[slot] = region;
    }
  }
  const size_t mask = regions_.size() - 1;
  size_t slot = RegionSlot(index, regions_.size());
  for (; regions_[slot].key != 0; slot = (slot + 1) & mask) {
    if (regions_[slot].key == index + 1) return regions_[slot];
  }
  ++regionsUsed_;
  regions_[slot] = Region{index + 1, nullptr, nullptr};
  return regions_[slot];
}

void VBlockHeap::AddRegions(Chunk* chunk) {
  const uintptr_t start = Address(chunk);
  const uintptr_t last = start + static_cast<uintptr_t>(chunk->dataSize) + kChunkOverhead - 1;
  // The last byte is included. A chunk of 65600 bytes beginning 32768 bytes into region 2 ends in
  // region 3, so it is entered as starting in 2 and as before in 3.
  for (uintptr_t index = start >> kRegionShift; index <= last >> kRegionShift; ++index) {
    Region& region = RegionFor(index);
    Chunk*& slot = index == start >> kRegionShift ? region.starting : region.before;
    assert(!slot && "VBlockHeap: two chunks in one role of a region");
    slot = chunk;
  }
}

// ---- diagnostics

int32_t VBlockHeap::CheckPointer(const void* address, void** answer) const {
  void* unused = nullptr;
  // Lets the code below write the answer without testing for null; it is cleared first, so codes
  // without an answer leave null.
  void*& out = answer ? *answer : unused;
  out = nullptr;
  // Only the start of a live block is known in this mode; an address inside one answers
  // kNotInHeap.
  if (passThrough_) return live_.count(address) ? kUsedDataStart : kNotInHeap;
  Chunk* chunk = ChunkHolding(address);
  if (!chunk) return kNotInHeap;
  const uintptr_t at = Address(address);
  if (at == Address(chunk)) return kChunkStart;
  if (at < Address(chunk) + kChunkHeaderSize) {
    out = chunk;
    return kInChunkHeader;
  }
  // An inner address does not reveal its header, so the blocks are walked from the start of the
  // chunk.
  for (Block* block = FirstBlock(chunk); block->size != kEndMarkerSizeWord; block = Next(block)) {
    const uintptr_t data = Address(DataOf(block));
    // Earlier rounds have ruled out the blocks before, so the address lies in this header.
    if (at < data) {
      if (at == Address(block)) return kBlockHeaderStart;
      out = block;
      return kInBlockHeader;
    }
    const bool used = block->size < 0;
    if (at - data >= static_cast<uintptr_t>(used ? -block->size : block->size)) continue;
    if (at == data) return used ? kUsedDataStart : kFreeDataStart;
    out = DataOf(block);
    return used ? kInUsedData : kInFreeData;
  }
  // Reached for addresses in the end marker, which is inside the chunk's span but belongs to no
  // block.
  return kNotInHeap;
}

int32_t VBlockHeap::GetRequestedSize(const void* block) const {
  if (passThrough_) {
    const auto it = live_.find(block);
    assert(it != live_.end() && "VBlockHeap::GetRequestedSize: not a live block");
    return it == live_.end() ? 0 : it->second;
  }
  assert(CheckPointer(block, nullptr) == kUsedDataStart &&
         "VBlockHeap::GetRequestedSize: not a live block");
  return HeaderOf(block)->requested;
}

// A pass-through heap owns no chunks: it reports its tracked blocks as used
// blocks of their requested sizes (each one visited), and no heap or free
// bytes.
VBlockHeap::Totals VBlockHeap::Walk() const {
  Totals totals;
  for (const auto& entry : live_) {
    ++totals.visited;
    ++totals.usedBlocks;
    totals.usedBytes += entry.second;
    totals.largestUsed = std::max<int64_t>(totals.largestUsed, entry.second);
  }
  for (Chunk* chunk = firstChunk_; chunk; chunk = chunk->next) {
    ++totals.chunks;
    totals.heapBytes += chunk->dataSize;
    for (Block* block = FirstBlock(chunk);; block = Next(block)) {
      ++totals.visited;
      // Tested before the sign, as the marker's size word is negative and would count as a used
      // block. A fresh heap thus has 2 visited, one free block and the marker.
      if (block->size == kEndMarkerSizeWord) break;
      if (block->size < 0) {
        ++totals.usedBlocks;
        // Sizes exclude headers. After one request of 100 in a fresh heap, 112 used and 65408 free
        // bytes fall 16 short of the 65536 heap bytes, the header the split added.
        totals.usedBytes += -block->size;
        totals.largestUsed = std::max<int64_t>(totals.largestUsed, -block->size);
      } else {
        ++totals.freeBlocks;
        totals.freeBytes += block->size;
        totals.largestFree = std::max<int64_t>(totals.largestFree, block->size);
      }
    }
  }
  return totals;
}

void VBlockHeap::Statistics(int32_t* chunks, int32_t* blocksVisited, int32_t* heapBytes,
                            int32_t* usedBlocks, int32_t* usedBytes, int32_t* largestUsed,
                            int32_t* freeBlocks, int32_t* freeBytes, int32_t* largestFree) const {
  // One walk serves all nine answers, so they agree with each other.
  const Totals totals = Walk();
  *chunks = Clamped(totals.chunks);
  *blocksVisited = Clamped(totals.visited);
  *heapBytes = Clamped(totals.heapBytes);
  *usedBlocks = Clamped(totals.usedBlocks);
  *usedBytes = Clamped(totals.usedBytes);
  *largestUsed = Clamped(totals.largestUsed);
  *freeBlocks = Clamped(totals.freeBlocks);
  *freeBytes = Clamped(totals.freeBytes);
  *largestFree = Clamped(totals.largestFree);
}

// Each of these walks the whole heap anew; for several figures at once, Statistics does it in one
// pass.
int32_t VBlockHeap::GetFreeBytes() const { return Clamped(Walk().freeBytes); }
int32_t VBlockHeap::GetLargestFreeBlock() const { return Clamped(Walk().largestFree); }
int32_t VBlockHeap::GetLargestUsedBlock() const { return Clamped(Walk().largestUsed); }
int32_t VBlockHeap::GetUsedBytes() const { return Clamped(Walk().usedBytes); }
int32_t VBlockHeap::GetHeapBytes() const { return Clamped(Walk().heapBytes); }

// ---- settings

void VBlockHeap::SetGrowable(bool growable) { growable_ = growable; }

// The previous handler is returned so that a caller can put it back; with null installed, a
// request that cannot be met fails at once.
VBlockHeap::OutOfMemoryHandler VBlockHeap::SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
  const OutOfMemoryHandler previous = outOfMemory_;
  outOfMemory_ = handler;
  return previous;
}
