#include "platform/win32/GlobalMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/core/FailurePlan.h"
#include "platform/core/HandleTable.h"

namespace w32 {
namespace {

constexpr size_t kAlignment = 16;
// A 32-bit process cannot hold a block this large.
constexpr SIZE_T kLargestBlock = 0x7FFFFFFF;
constexpr std::byte kJunk{0xCD};
// The junk catches reads of bytes never written; a release build spares
// fresh blocks, the block heap's chunks above all, the cost of writing it.
#ifdef NDEBUG
constexpr bool kFillFreshBlocks = false;
constexpr bool kSpareOnGrowth = true;
#else
constexpr bool kFillFreshBlocks = true;
constexpr bool kSpareOnGrowth = false;
#endif
constexpr uint64_t kDefaultAvailable = 512ull << 20;

struct Block {
  std::byte* data = nullptr;
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  UINT locks = 0;
  bool fixed = false;
};

struct State {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block*> fixed;  // by address
  // Fixed blocks whose address could pass for a handle number; mostly none,
  // which spares a handle's look-up the search among fixed addresses.
  size_t fixedAtLowAddresses = 0;
  // The moveable block last looked up: a block is mostly locked, written
  // and unlocked in a row. Forgotten when the block is freed.
  HGLOBAL lastHandle = 0;
  Block* lastBlock = nullptr;
  size_t moveable = 0;
  standin::FailurePlan failures;
  bool moveOnResize = false;
  uint64_t bytesCopied = 0;
  uint64_t available = kDefaultAvailable;
};

State& Global() {
  static State state;
  return state;
}

thread_local DWORD lastError = ERROR_SUCCESS;

// The C library's blocks are aligned enough, and it can grow one in place.
static_assert(alignof(std::max_align_t) >= kAlignment);

std::byte* NewBytes(SIZE_T capacity) {
  if (capacity == 0) return nullptr;
  return static_cast<std::byte*>(std::malloc(capacity));
}

void DeleteBytes(std::byte* data) { std::free(data); }

SIZE_T RoundedCapacity(SIZE_T bytes) {
  return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

// Counts one attempt and answers whether it is allowed to succeed.
bool AttemptAllowed(State& s, SIZE_T bytes) {
  const bool planned = s.failures.Allow();
  return planned && bytes <= kLargestBlock;
}

bool IsLowAddress(uintptr_t address) { return address <= UINT32_MAX; }

void AddFixed(State& s, uintptr_t address, Block* block) {
  s.fixed[address] = block;
  if (IsLowAddress(address)) ++s.fixedAtLowAddresses;
}

void RemoveFixed(State& s, uintptr_t address) {
  if (s.fixed.erase(address) == 1 && IsLowAddress(address)) --s.fixedAtLowAddresses;
}

Block* FindBlock(State& s, HGLOBAL mem) {
  if (mem == 0) return nullptr;
  // A fixed address wins over a handle number of the same value.
  if (!IsLowAddress(mem) || s.fixedAtLowAddresses != 0) {
    if (auto it = s.fixed.find(mem); it != s.fixed.end()) return it->second;
  }
  if (mem > UINT32_MAX) return nullptr;
  if (mem == s.lastHandle) return s.lastBlock;
  auto* block = static_cast<Block*>(
      standin::Handles().Resolve(static_cast<uint32_t>(mem), standin::HandleKind::GlobalBlock));
  if (block) {
    s.lastHandle = mem;
    s.lastBlock = block;
  }
  return block;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  if (!AttemptAllowed(s, bytes)) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  const bool moveable = (flags & GMEM_MOVEABLE) != 0;
  // A fixed block must have an address, even for 0 bytes.
  const SIZE_T capacity = RoundedCapacity(moveable ? bytes : std::max<SIZE_T>(bytes, 1));
  std::byte* data = NewBytes(capacity);
  if (capacity != 0 && !data) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  if (data && (flags & GMEM_ZEROINIT)) {
    std::memset(data, 0, capacity);
  } else if (data && kFillFreshBlocks) {
    std::memset(data, std::to_integer<int>(kJunk), capacity);
  }
  auto* block = new Block{data, bytes, capacity, 0, !moveable};
  if (!moveable) {
    const auto address = reinterpret_cast<uintptr_t>(data);
    AddFixed(s, address, block);
    return address;
  }
  ++s.moveable;
  return standin::Handles().Issue(standin::HandleKind::GlobalBlock, block);
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  if (!block) {
    lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (!AttemptAllowed(s, bytes)) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  const bool mayMove = (flags & GMEM_MOVEABLE) != 0;
  const bool forceMove = !block->fixed && s.moveOnResize;
  const bool move = forceMove || bytes > block->capacity;
  if (move && block->fixed && !mayMove) {
    lastError = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  std::byte* data = block->data;
  SIZE_T capacity = block->capacity;
  if (move) {
    capacity = RoundedCapacity(block->fixed ? std::max<SIZE_T>(bytes, 1) : bytes);
    // A release build gives a growing block room to grow further in place,
    // so a table grown a step at a time is not copied at every step; a
    // debug build keeps blocks exact, so that a read past the end shows.
    if (kSpareOnGrowth && bytes > block->size) {
      capacity = std::max(capacity, RoundedCapacity(block->capacity + block->capacity / 2));
    }
    // Only the bytes not kept get the junk: a table grown a step at a time
    // would otherwise write its whole size at every step.
    const SIZE_T kept = block->data ? std::min(block->size, bytes) : 0;
    if (!forceMove && block->data && capacity != 0) {
      // The C library grows the block where it lies when it can, and moves
      // a large one by its pages, so a block grown a step at a time is not
      // copied whole at every step.
      data = static_cast<std::byte*>(std::realloc(block->data, capacity));
      if (!data) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
      }
    } else {
      data = NewBytes(capacity);
      if (capacity != 0 && !data) {
        lastError = ERROR_NOT_ENOUGH_MEMORY;
        return 0;
      }
      if (kept != 0) {
        std::memcpy(data, block->data, kept);
        s.bytesCopied += kept;
      }
      DeleteBytes(block->data);
    }
    if (data && kFillFreshBlocks) {
      std::memset(data + kept, std::to_integer<int>(kJunk), capacity - kept);
    }
  }
  if (bytes > block->size && (flags & GMEM_ZEROINIT))
    std::memset(data + block->size, 0, bytes - block->size);
  block->data = data;
  block->capacity = capacity;
  block->size = bytes;
  if (!block->fixed) return mem;
  const auto address = reinterpret_cast<uintptr_t>(data);
  if (address != mem) {
    RemoveFixed(s, mem);
    AddFixed(s, address, block);
  }
  return address;
}

void* GlobalLock(HGLOBAL mem) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  if (!block) {
    lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  if (block->fixed) return block->data;
  if (block->size == 0) return nullptr;  // a discarded block has no address
  ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  if (!block) {
    lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  if (block->fixed) return 0;
  if (block->locks == 0) {
    lastError = ERROR_NOT_LOCKED;
    return 0;
  }
  --block->locks;
  if (block->locks == 0) {
    lastError = ERROR_SUCCESS;
    return 0;
  }
  return 1;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  if (!block) {
    lastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  return block->size;
}

UINT GlobalFlags(HGLOBAL mem) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  return block ? block->locks : 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  Block* block = FindBlock(s, mem);
  if (!block) {
    lastError = ERROR_INVALID_HANDLE;
    return mem;
  }
  if (block->fixed) {
    RemoveFixed(s, mem);
  } else {
    standin::Handles().Release(static_cast<uint32_t>(mem));
    --s.moveable;
    if (mem == s.lastHandle) {
      s.lastHandle = 0;
      s.lastBlock = nullptr;
    }
  }
  DeleteBytes(block->data);
  delete block;
  return 0;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof(MEMORYSTATUS);
  status->dwTotalPhys = 2 * s.available;
  status->dwAvailPhys = s.available;
  status->dwTotalPageFile = status->dwTotalPhys;
  status->dwAvailPageFile = s.available;
  status->dwTotalVirtual = kLargestBlock;
  status->dwAvailVirtual = kLargestBlock;
  status->dwMemoryLoad = 50;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

namespace hooks {

void FailAllocations(int32_t nth, int32_t count) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.failures.Plan(nth, count);
}

uint64_t AllocationAttempts() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  return s.failures.Attempts();
}

void SetMoveOnEveryResize(bool move) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.moveOnResize = move;
}

void SetAvailablePhysicalMemory(uint64_t bytes) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.available = bytes;
}

uint64_t BytesCopiedOnResize() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  return s.bytesCopied;
}

size_t LiveBlockCount() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  return s.fixed.size() + s.moveable;
}

void Reset() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.failures.Clear();
  s.moveOnResize = false;
  s.bytesCopied = 0;
  s.available = kDefaultAvailable;
}

}  // namespace hooks
}  // namespace w32
