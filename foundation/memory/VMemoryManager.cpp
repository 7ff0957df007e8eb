#include "foundation/memory/VMemoryManager.h"

#include <cstring>

VMemoryManager* gMemoryManager = nullptr;

void BlockMove(const void* source, void* destination, int32_t length) {
  if (length <= 0 || !source || !destination || source == destination) return;
  std::memmove(destination, source, static_cast<size_t>(length));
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
