#include "foundation/memory/VMemoryManager.h"

#include <cstring>

#include "foundation/memory/VSharedMemoryBlock.h"

VMemoryManager* gMemoryManager = nullptr;

void BlockMove(const void* source, void* destination, int32_t length) {
  if (length <= 0 || !source || !destination || source == destination) return;
  std::memmove(destination, source, static_cast<size_t>(length));
}

namespace {

// A new handle of the manager holding the block's data; 0 when the handle
// cannot be had or the copy is cut short (by a mutex held elsewhere), which
// would pass junk as the data.
VMemoryHandle CopySharedBlock(VMemoryManager& manager, VSharedMemoryBlock& block) {
  const int32_t size = block.GetSize(nullptr);
  const VMemoryHandle handle = manager.NewHandle(static_cast<uint32_t>(size), 0);
  if (handle == 0) return 0;
  const int32_t copied = block.Read(manager.LockHandle(handle), size, 0);
  manager.UnlockHandle(handle);
  if (copied == size) return handle;
  manager.DisposeHandle(handle);
  return 0;
}

}  // namespace

VMemoryHandle VMemoryManager::NewHandleFromSharedMemory(VString& name) {
  VMemoryHandle handle = 0;
  {
    bool ok = false;
    VSharedMemoryBlock block(name, &ok);
    if (ok) handle = CopySharedBlock(*this, block);
  }
  // The block's name lives in a handle of the global manager, whose every
  // operation sets the error field: the outcome goes in last.
  error_ = handle != 0 ? kMemNoError : kMemOutOfMemory;
  return handle;
}

VMemoryHandle VMemoryManager::NewEmptyHandle() { return NewHandle(0, 0); }

// A manager that does not share blocks gives every owner a copy of its own.
VMemoryHandle VMemoryManager::ShareHandle(VMemoryHandle handle) { return DuplicateHandle(handle); }

void VMemoryManager::ReleaseHandle(VMemoryHandle handle) { DisposeHandle(handle); }

int32_t VMemoryManager::GetShareCount(VMemoryHandle handle) { return handle != 0 ? 1 : 0; }

void VMemoryManager::FillBytes(void* pointer, uint32_t length, uint8_t byte) {
  constexpr uintptr_t kWordSize = 4;
  if (!pointer || length == 0) return;
  auto* p = static_cast<uint8_t*>(pointer);
  while (length > 0 && reinterpret_cast<uintptr_t>(p) % kWordSize != 0) {
    *p++ = byte;
    --length;
  }
  const uint32_t word = byte * 0x01010101u;
  for (; length >= kWordSize; length -= kWordSize, p += kWordSize) std::memcpy(p, &word, kWordSize);
  while (length > 0) {
    *p++ = byte;
    --length;
  }
}
