/*
 * Hands out 32-bit handles for moveable global memory blocks and tracks their block numbers, sizes
 * and locks in a table that is itself one moveable block. Operations on an existing handle go
 * through FindEntry, which sets or clears the error field, and then work on the entry in place.
 * Creating operations take a number from AddEntry, get their block, and call UseEntry last, so a
 * failure in between needs no undoing. A reference from EntryAt holds only until GrowTable runs,
 * because the table may move.
 */
#include "foundation/memory/VGlobalMemoryManager.h"

#include <algorithm>
#include <cstring>

#include "platform/tbport/Memory.h"

namespace {

// Entry 1 gets 0x7FFFFFFE and entry 128 gets 0x7FFFFF7F. Within 31 bits, subtracting from all ones
// is the same as inverting, which is how EntryNumber gets n back. Handle 0 maps to 0x7FFFFFFF, far
// beyond the table, so 0 can stand for failure.
constexpr uint32_t kHandleBase = 0x7FFFFFFF;
constexpr uint32_t kEntryMask = 0x7FFFFFFF;
constexpr int32_t kTableGrowth = 128;
constexpr uint64_t kLargestFreeMemory = 0xFFFFFFFF;

VMemoryHandle HandleOf(int32_t n) { return kHandleBase - static_cast<uint32_t>(n); }
// The top bit plays no part, so h and h | 0x80000000 name the same entry.
uint32_t EntryNumber(VMemoryHandle handle) { return ~handle & kEntryMask; }

// Always one unit more than the size needs, even for an exact multiple, so a
// growing buffer has slack. Wider than the size so it cannot wrap.
uint64_t RoundedSize(uint32_t size, uint16_t granularity) {
  if (granularity == 0) return size;
  // The division rounds down before the extra unit is added: 10 by 4 gives 4 * (2 + 1) = 12, and 0
  // by 64 still gives 64.
  return uint64_t{granularity} * (size / granularity + 1);
}

// Win32 may give a block more than was asked for, so entries record the size read back from the
// block, not the one requested.
uint32_t BlockSize(w32::HGLOBAL block) { return static_cast<uint32_t>(w32::GlobalSize(block)); }

// Copies between two moveable blocks; an empty block has no address and
// nothing to copy.
void CopyBlock(w32::HGLOBAL from, w32::HGLOBAL to, uint32_t length) {
  if (length == 0) return;
  const void* source = w32::GlobalLock(from);
  void* destination = w32::GlobalLock(to);
  if (source && destination) std::memcpy(destination, source, length);
  // Unlocks only what was locked here, so a block that its owner holds locked keeps its own lock
  // count.
  if (destination) w32::GlobalUnlock(to);
  if (source) w32::GlobalUnlock(from);
}

}  // namespace

VGlobalMemoryManager::VGlobalMemoryManager() {
  // With capacity_ and count_ both 0, the first AddEntry goes straight to GrowTable. If this
  // allocation fails, GrowTable makes the block instead.
  tableBlock_ = w32::GlobalAlloc(w32::GMEM_MOVEABLE, 0);
  // An empty block has no address yet; the first handle grows it.
  table_ = static_cast<Entry*>(w32::GlobalLock(tableBlock_));
}

VGlobalMemoryManager::~VGlobalMemoryManager() {
  // The blocks go before the table, which holds the only record of their numbers.
  for (int32_t n = 1; n <= count_; ++n) {
    Entry& entry = EntryAt(n);
    if (entry.block == 0) continue;
    UnlockCompletely(entry);
    w32::GlobalFree(entry.block);
  }
  if (tableBlock_ == 0) return;
  if (table_) w32::GlobalUnlock(tableBlock_);
  w32::GlobalFree(tableBlock_);
}

int32_t VGlobalMemoryManager::FindEntry(VMemoryHandle handle) {
  const uint32_t n = EntryNumber(handle);
  // The range test must come first: table_ is null while count_ is 0. A freed entry inside the
  // range is caught by its zero block.
  if (n < 1 || n > static_cast<uint32_t>(count_) || EntryAt(static_cast<int32_t>(n)).block == 0) {
    error_ = kMemUnknownHandle;
    return 0;
  }
  // A successful lookup clears an older error, so the field describes the latest lookup unless a
  // later step sets it again.
  error_ = kMemNoError;
  return static_cast<int32_t>(n);
}

// The entry answered is still in free_ and stays there until UseEntry. Two calls with no UseEntry
// between them answer the same number.
int32_t VGlobalMemoryManager::AddEntry() {
  // Reusing the highest free entry keeps the table short.
  const int32_t highest = free_.Highest();
  if (highest != 0) return highest;
  if (count_ == capacity_ && !GrowTable()) {
    error_ = kMemOutOfMemory;
    return 0;
  }
  // count_ never goes down; entries freed later stay within it and are found again through free_.
  ++count_;
  EntryAt(count_) = Entry{};
  free_.Add(count_);
  return count_;
}

// The block must not be 0, or FindEntry would refuse an entry that free_ no longer offers.
void VGlobalMemoryManager::UseEntry(int32_t n, const Entry& entry) {
  EntryAt(n) = entry;
  free_.Remove(n);
}

// Does not free the block: the caller has already freed it or passed it on. The old handle is
// unknown until the entry is reused, and then names the new block.
void VGlobalMemoryManager::FreeEntry(int32_t n) {
  EntryAt(n) = Entry{};
  free_.Add(n);
}

// The table is unlocked only while it is resized; when that fails the old
// block is still there, so it is locked again and kept.
bool VGlobalMemoryManager::GrowTable() {
  const int32_t capacity = capacity_ + kTableGrowth;
  const w32::SIZE_T bytes = static_cast<w32::SIZE_T>(capacity) * sizeof(Entry);
  // On a resize, GMEM_ZEROINIT clears the added part, so new entries start with block 0.
  constexpr w32::UINT kFlags = w32::GMEM_MOVEABLE | w32::GMEM_ZEROINIT;
  if (tableBlock_ == 0) {
    tableBlock_ = w32::GlobalAlloc(kFlags, bytes);
    if (tableBlock_ == 0) return false;
  } else {
    if (table_) w32::GlobalUnlock(tableBlock_);
    const bool resized = w32::GlobalReAlloc(tableBlock_, bytes, kFlags) != 0;
    // capacity_ is unchanged here, so the next AddEntry that finds the table full tries again.
    if (!resized) {
      table_ = static_cast<Entry*>(w32::GlobalLock(tableBlock_));
      return false;
    }
  }
  table_ = static_cast<Entry*>(w32::GlobalLock(tableBlock_));
  capacity_ = capacity;
  free_.Reserve(capacity_);
  return true;
}

// Shared by NewHandle and NewHandleClear. Failing to get the block answers 0 and leaves error_
// alone; failing to grow the table sets kMemOutOfMemory. The granularity is stored so that later
// resizes round the same way.
VMemoryHandle VGlobalMemoryManager::NewBlockHandle(uint32_t size, uint16_t granularity,
                                                   w32::UINT flags) {
  const int32_t n = AddEntry();
  if (n == 0) return 0;
  const w32::HGLOBAL block = w32::GlobalAlloc(flags, RoundedSize(size, granularity));
  if (block == 0) return 0;  // the entry stays free for the next handle
  UseEntry(n, Entry{static_cast<uint32_t>(block), BlockSize(block), size, granularity, 0});
  return HandleOf(n);
}

VMemoryHandle VGlobalMemoryManager::NewHandle(uint32_t size, uint16_t granularity) {
  return NewBlockHandle(size, granularity, w32::GMEM_MOVEABLE);
}

VMemoryHandle VGlobalMemoryManager::NewHandleClear(uint32_t size, uint16_t granularity) {
  return NewBlockHandle(size, granularity, w32::GMEM_MOVEABLE | w32::GMEM_ZEROINIT);
}

VMemoryHandle VGlobalMemoryManager::NewHandleFromData(const void* data, uint32_t size) {
  // Null data is accepted only with size 0, which gives a valid empty handle.
  if (!data && size != 0) return 0;
  const VMemoryHandle handle = NewHandle(size, 0);
  if (handle == 0 || size == 0) return handle;
  // Not through FindEntry: a creating operation leaves the error field alone.
  const uint32_t block = EntryAt(static_cast<int32_t>(EntryNumber(handle))).block;
  std::memcpy(w32::GlobalLock(block), data, size);
  w32::GlobalUnlock(block);
  return handle;
}

VMemoryHandle VGlobalMemoryManager::DuplicateHandle(VMemoryHandle handle) {
  const int32_t source = FindEntry(handle);
  if (source == 0) return 0;
  const int32_t n = AddEntry();
  if (n == 0) return 0;
  // Growing the table may have moved it: take the source entry again.
  const Entry& from = EntryAt(source);
  // Takes the allocated size rather than the logical one, so the duplicate has the same slack. It
  // starts with no locks, whatever the source holds.
  const w32::HGLOBAL block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, from.allocated);
  if (block == 0) return 0;
  CopyBlock(from.block, block, from.allocated);
  UseEntry(n, Entry{static_cast<uint32_t>(block), BlockSize(block), from.logical,
                    from.granularity, 0});
  return HandleOf(n);
}

void VGlobalMemoryManager::UnlockCompletely(Entry& entry) {
  // entry.locks counts the successful GlobalLock calls made through LockHandle, so this undoes
  // exactly those.
  for (; entry.locks > 0; --entry.locks) w32::GlobalUnlock(entry.block);
}

void VGlobalMemoryManager::DisposeHandle(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return;
  Entry& entry = EntryAt(n);
  UnlockCompletely(entry);
  // Must precede FreeEntry, which wipes entry.block.
  w32::GlobalFree(entry.block);
  FreeEntry(n);
}

void* VGlobalMemoryManager::LockHandle(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return nullptr;
  Entry& entry = EntryAt(n);
  // An empty handle answers null even when its granularity gave the block room. No lock is
  // counted, so there is none to undo.
  if (entry.logical == 0) return nullptr;
  void* address = w32::GlobalLock(entry.block);
  if (address) ++entry.locks;
  return address;
}

void VGlobalMemoryManager::UnlockHandle(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return;
  Entry& entry = EntryAt(n);
  // A surplus unlock is ignored; otherwise the unsigned count would wrap and the handle would look
  // locked.
  if (entry.locks == 0) return;
  --entry.locks;
  w32::GlobalUnlock(entry.block);
}

// Answers 0 for an empty handle and an unknown one alike; the error field tells them apart.
uint32_t VGlobalMemoryManager::GetHandleSize(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  return n != 0 ? EntryAt(n).logical : 0;
}

bool VGlobalMemoryManager::IsLocked(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  return n != 0 && EntryAt(n).locks != 0;
}

bool VGlobalMemoryManager::ResizeEntry(Entry& entry, uint32_t size, w32::UINT flags) {
  // The block keeps its number when its memory moves, so entry.block stays valid while addresses
  // from earlier locks do not. That is why callers come through ResizableEntry.
  if (w32::GlobalReAlloc(entry.block, RoundedSize(size, entry.granularity), flags) == 0) {
    error_ = kMemOutOfMemory;
    return false;
  }
  entry.allocated = BlockSize(entry.block);
  entry.logical = size;
  return true;
}

// A locked handle cannot be resized.
VGlobalMemoryManager::Entry* VGlobalMemoryManager::ResizableEntry(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return nullptr;
  Entry& entry = EntryAt(n);
  if (entry.locks != 0) {
    error_ = kMemHandleLocked;
    return nullptr;
  }
  return &entry;
}

// A handle grows only past its allocation and shrinks only when more than
// one unit would be left over.
bool VGlobalMemoryManager::SetHandleSize(VMemoryHandle handle, uint32_t size) {
  Entry* resizable = ResizableEntry(handle);
  if (!resizable) return false;
  Entry& entry = *resizable;
  // Take 200 by 32, allocated 224. Growing to 224 or shrinking to 192 changes only the logical
  // size. At 225 the block is resized to 256, and at 191, below 224 - 32, to 192.
  const bool outgrows = size >= entry.logical && size > entry.allocated;
  const bool leavesSlack =
      size < entry.logical && int64_t{size} < int64_t{entry.allocated} - entry.granularity;
  if (!outgrows && !leavesSlack) {
    entry.logical = size;
    return true;
  }
  return ResizeEntry(entry, size, w32::GMEM_MOVEABLE);
}

// The bytes between the old and the new logical size may hold what an
// earlier shrink left behind, inside the allocation or past it.
bool VGlobalMemoryManager::SetHandleSizeClear(VMemoryHandle handle, uint32_t size) {
  Entry* resizable = ResizableEntry(handle);
  if (!resizable) return false;
  Entry& entry = *resizable;
  // Read before either branch overwrites it; the clearing below starts here.
  const uint32_t old = entry.logical;
  const uint64_t rounded = RoundedSize(size, entry.granularity);
  // Stays in place when the rounded size fits the allocation and still covers the old contents.
  // Shrinking 100 by 16 to 50 rounds to 64, below 100, so the block is resized.
  if (old <= rounded && rounded <= entry.allocated) {
    entry.logical = size;
  } else {
    const w32::UINT flags =
        rounded > old ? w32::GMEM_MOVEABLE | w32::GMEM_ZEROINIT : w32::GMEM_MOVEABLE;
    if (!ResizeEntry(entry, size, flags)) return false;
  }
  if (size <= old) return true;
  auto* bytes = static_cast<uint8_t*>(w32::GlobalLock(entry.block));
  if (!bytes) return true;
  // GMEM_ZEROINIT clears only what the resize adds to the block. Stale bytes between the old
  // logical size and the old allocation need this as well.
  std::memset(bytes + old, 0, size - old);
  w32::GlobalUnlock(entry.block);
  return true;
}

ToolboxHandle VGlobalMemoryManager::ToPortingHandle(VMemoryHandle handle, bool copy) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return 0;
  Entry& entry = EntryAt(n);
  // Without a copy the block itself changes owner, slack included: 10 bytes by 4 arrive as 12. A
  // copy has the logical size.
  if (!copy) {
    UnlockCompletely(entry);
    const ToolboxHandle block = entry.block;
    FreeEntry(n);
    return block;
  }
  // Until the copy exists the caller keeps its handle, its data and its locks.
  const ToolboxHandle result = tbport::NewHandle(static_cast<int32_t>(entry.logical));
  if (result == 0) {
    error_ = kMemOutOfMemory;
    return 0;
  }
  UnlockCompletely(entry);
  CopyBlock(entry.block, result, entry.logical);
  w32::GlobalFree(entry.block);
  FreeEntry(n);
  return result;
}

VMemoryHandle VGlobalMemoryManager::FromPortingHandle(ToolboxHandle handle, bool copy) {
  if (handle == 0) return 0;
  const int32_t n = AddEntry();
  if (n == 0) return 0;
  w32::HGLOBAL block = handle;
  if (copy) {
    const int32_t size = tbport::GetHandleSize(handle);
    block = w32::GlobalAlloc(w32::GMEM_MOVEABLE, static_cast<w32::SIZE_T>(size));
    // The porting handle is disposed of only after the copy, so on this path the caller still owns
    // it.
    if (block == 0) return 0;
    CopyBlock(handle, block, static_cast<uint32_t>(size));
    tbport::DisposeHandle(handle);
  }
  // The whole block counts as contents. Without a copy the manager now owns the caller's block and
  // will free it.
  const uint32_t size = BlockSize(block);
  UseEntry(n, Entry{static_cast<uint32_t>(block), size, size, 0, 0});
  return HandleOf(n);
}

void* VGlobalMemoryManager::NewPointer(uint32_t size) {
  // For a fixed block the handle is the address itself, so the cast works both ways, and a failed
  // allocation becomes null.
  return reinterpret_cast<void*>(w32::GlobalAlloc(w32::GMEM_FIXED, size));
}

void* VGlobalMemoryManager::NewPointerClear(uint32_t size) {
  return reinterpret_cast<void*>(w32::GlobalAlloc(w32::GMEM_FIXED | w32::GMEM_ZEROINIT, size));
}

void VGlobalMemoryManager::DisposePointer(void* pointer) {
  // Only for pointers to fixed blocks, such as NewPointer answers, not for addresses from
  // LockHandle.
  if (pointer) w32::GlobalFree(reinterpret_cast<w32::HGLOBAL>(pointer));
}

// The result has no table entry, so the destructor will not free it; the caller passes it to
// DisposePointer.
void* VGlobalMemoryManager::CopyHandleToPointer(VMemoryHandle handle) {
  const int32_t n = FindEntry(handle);
  if (n == 0) return nullptr;
  const Entry& entry = EntryAt(n);
  void* pointer = NewPointer(entry.logical);
  if (!pointer || entry.logical == 0) return pointer;
  std::memcpy(pointer, w32::GlobalLock(entry.block), entry.logical);
  w32::GlobalUnlock(entry.block);
  return pointer;
}

uint32_t VGlobalMemoryManager::FreeMemory() {
  w32::MEMORYSTATUS status{};
  w32::GlobalMemoryStatus(&status);
  // Clamped before narrowing: 5 GiB would otherwise come out as 1 GiB.
  return static_cast<uint32_t>(std::min<uint64_t>(status.dwAvailPhys, kLargestFreeMemory));
}
