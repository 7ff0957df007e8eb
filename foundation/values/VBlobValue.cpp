/*
 * Owns a block of bytes through a handle of the global memory manager: the constructor copies
 * bytes in, Lock and Unlock lend them out, and Clone feeds its own locked bytes back through the
 * constructor. A handle of 0 means there is no block, and is tested before the manager is called.
 */
#include "foundation/values/VBlobValue.h"

#include "foundation/memory/VMemoryManager.h"

VBlobValue::VBlobValue(const void* bytes, int32_t length) {
  // A length of -4 becomes 0 here; cast unchecked to uint32_t it would ask for 4294967292 bytes.
  const int32_t kept = bytes != nullptr && length > 0 ? length : 0;
  handle_ = gMemoryManager->NewHandle(static_cast<uint32_t>(kept), 0);
  if (handle_ == 0) return;
  length_ = kept;
  if (kept == 0) return;
  void* target = gMemoryManager->LockHandle(handle_);
  BlockMove(bytes, target, kept);
  gMemoryManager->UnlockHandle(handle_);
}

VBlobValue::~VBlobValue() {
  if (handle_ == 0) return;
  gMemoryManager->UnlockHandle(handle_);
  gMemoryManager->DisposeHandle(handle_);
}

void* VBlobValue::Lock() {
  if (handle_ == 0) return nullptr;
  return gMemoryManager->LockHandle(handle_);
}

void VBlobValue::Unlock() {
  if (handle_ != 0) gMemoryManager->UnlockHandle(handle_);
}

VValue* VBlobValue::Clone() {
  if (handle_ == 0) return new VBlobValue();
  // An empty handle locks to null, which the constructor takes as no bytes.
  auto* copy = new VBlobValue(Lock(), length_);
  Unlock();
  return copy;
}

int32_t VBlobValue::Compare(VValue&, bool, int32_t) { return kNotComparable; }
