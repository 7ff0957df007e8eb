#include <algorithm>

#include "foundation/memory/VMemoryManager.h"
#include "host/VHostBridge.h"
#include "host/VHostCallBlock.h"

// The host reads a long block through the same call-back as any other:
// it is handed the block's address and reads by offset from there.

uint8_t* VHostBridge::NewLongBlock(int32_t size) {
  if (!gMemoryManager) return nullptr;
  const auto bytes = static_cast<uint32_t>(std::max(size, VHostCallBlock::kSize));
  return static_cast<uint8_t*>(gMemoryManager->NewPointerClear(bytes));
}

void VHostBridge::DisposeLongBlock(uint8_t* block) {
  if (!block || !gMemoryManager) return;
  gMemoryManager->DisposePointer(block);
}

void VHostBridge::CallLongBlock(int32_t selector, uint8_t* block) {
  // Only the block's address crosses; the host never takes it for a
  // VHostCallBlock object of its own.
  Call(selector, reinterpret_cast<VHostCallBlock*>(block));
}
