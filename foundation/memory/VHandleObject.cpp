/*
 * Keeps one relocatable handle together with its manager and a lock count, so an owner can size,
 * read, write and lock the data through a single object. Constructors make or copy the handle, and
 * the destructor gives it back. WriteAt and SetSize call MakeUnique first, which swaps in a
 * private copy when the manager reports more than one owner. Adopt, MoveToManager and MakeUnique
 * all end in Replace, which releases the old handle and moves held locks to the new one. The
 * pointer block at the end is freed through its manager unless it is detached.
 */
#include "foundation/memory/VHandleObject.h"

#include <cstring>

namespace {

VMemoryManager* OrGlobal(VMemoryManager* manager) { return manager ? manager : gMemoryManager; }

// Offsets and lengths are added wider than they are, so no range wraps.
bool FitsIn(uint32_t length, uint32_t offset, uint32_t size) {
  // With size 6, offset 6 and length 0 fit; offset 4294967295 and length 1 add up to 4294967296
  // and are refused, where 32 bits would give 0.
  return uint64_t{offset} + length <= size;
}

}  // namespace

VHandleObject::VHandleObject(const VHandleObject& other) : VStreamable(), manager_(other.manager_) {
  handle_ = manager_->ShareHandle(other.handle_);
}

VHandleObject::VHandleObject(VMemoryHandle handle, VMemoryManager* source, VMemoryManager* target)
    : manager_(OrGlobal(target)) {
  source = OrGlobal(source);
  // A handle is an index into one manager's table, so across two managers only the bytes can be
  // carried over.
  if (source == manager_) {
    handle_ = manager_->DuplicateHandle(handle);
    return;
  }
  const void* data = source->LockHandle(handle);
  handle_ = manager_->NewHandleFromData(data, source->GetHandleSize(handle));
  source->UnlockHandle(handle);
}

VHandleObject::VHandleObject(uint32_t size, VMemoryManager* manager) : manager_(OrGlobal(manager)) {
  handle_ = manager_->NewHandle(size, 0);
}

VHandleObject::VHandleObject(const void* data, uint32_t size, VMemoryManager* manager)
    : manager_(OrGlobal(manager)) {
  handle_ = manager_->NewHandleFromData(data, size);
}

VHandleObject::VHandleObject(uint32_t size, uint8_t fill, VMemoryManager* manager)
    : manager_(OrGlobal(manager)) {
  if (fill == 0) {
    handle_ = manager_->NewHandleClear(size, 0);
    return;
  }
  handle_ = manager_->NewHandle(size, 0);
  void* data = manager_->LockHandle(handle_);
  // A handle of size 0 locks to null and stays unlocked, so there is no lock to undo.
  if (!data) return;
  VMemoryManager::FillBytes(data, size, fill);
  manager_->UnlockHandle(handle_);
}

VHandleObject::~VHandleObject() {
  // The unlock needs a live handle, so it comes before the release.
  DropLock();
  if (handle_ != 0) manager_->ReleaseHandle(handle_);
}

// The object holds at most one lock of the manager however deep its own
// count goes.
void VHandleObject::DropLock() {
  if (locks_ > 0) manager_->UnlockHandle(handle_);
  locks_ = 0;
  pointer_ = nullptr;
}

uint32_t VHandleObject::GetSize() const { return manager_->GetHandleSize(handle_); }

bool VHandleObject::SetSize(uint32_t size) {
  // The manager refuses to resize a locked handle, and a lock taken through this object counts
  // too.
  MakeUnique();
  return manager_->SetHandleSize(handle_, size);
}

bool VHandleObject::SetSizeFilled(uint32_t size, uint8_t fill) {
  // Read before the resize: growing from 4 to 7 fills 3 bytes from offset 4.
  const uint32_t old = GetSize();
  if (!SetSize(size)) return false;
  if (size <= old) return true;
  auto* data = static_cast<uint8_t*>(Lock());
  if (data) VMemoryManager::FillBytes(data + old, size - old, fill);
  Unlock();
  return true;
}

bool VHandleObject::WriteAt(const void* data, uint32_t length, uint32_t offset) {
  // Checked before anything changes, so a refused write leaves the size alone.
  if (!data) return false;
  const uint64_t end = uint64_t{offset} + length;
  if (end > UINT32_MAX) return false;
  MakeUnique();
  // Size 4 with 3 bytes at offset 10 grows to 13; the gap from 4 to 9 is not written here.
  if (GetSize() < end && !SetSize(static_cast<uint32_t>(end))) return false;
  if (length == 0) return true;
  auto* bytes = static_cast<uint8_t*>(Lock());
  if (bytes) std::memcpy(bytes + offset, data, length);
  Unlock();
  return bytes != nullptr;
}

bool VHandleObject::ReadAt(void* buffer, uint32_t length, uint32_t offset) {
  if (!FitsIn(length, offset, GetSize())) return false;
  // Tested ahead of the buffer, so an empty read may pass null.
  if (length == 0) return true;
  if (!buffer) return false;
  const auto* bytes = static_cast<const uint8_t*>(Lock());
  if (bytes) std::memcpy(buffer, bytes + offset, length);
  Unlock();
  return bytes != nullptr;
}

void* VHandleObject::Lock() {
  // Only the outermost lock reaches the manager; deeper ones get the same pointer.
  if (locks_ == 0) pointer_ = manager_->LockHandle(handle_);
  ++locks_;
  return pointer_;
}

// An unlock without a lock would undo a lock the object never took.
void VHandleObject::Unlock() {
  if (locks_ <= 0) return;
  if (--locks_ > 0) return;
  manager_->UnlockHandle(handle_);
  pointer_ = nullptr;
}

void VHandleObject::Adopt(VMemoryHandle handle, VMemoryManager* manager) {
  manager = OrGlobal(manager);
  // Replace would release this very handle and then keep it.
  if (handle == handle_ && manager == manager_) return;
  Replace(handle, manager);
}

bool VHandleObject::MoveToManager(VMemoryManager* target) {
  target = OrGlobal(target);
  if (target == manager_) return true;
  const void* data = Lock();
  // The copy exists before the old handle is given up, so a failure leaves the object as it was.
  const VMemoryHandle moved = target->NewHandleFromData(data, GetSize());
  Unlock();
  if (moved == 0) return false;
  Replace(moved, target);
  return true;
}

void VHandleObject::MakeUnique() {
  if (manager_->GetShareCount(handle_) <= 1) return;
  const VMemoryHandle copy = manager_->DuplicateHandle(handle_);
  if (copy != 0) Replace(copy, manager_);
}

// Locks the owner still holds carry over to the new handle, so its pointer
// stays good.
void VHandleObject::Replace(VMemoryHandle handle, VMemoryManager* manager) {
  // Saved first, because DropLock sets the count to zero.
  const int32_t locks = locks_;
  DropLock();
  if (handle_ != 0) manager_->ReleaseHandle(handle_);
  handle_ = handle;
  manager_ = manager;
  if (locks == 0) return;
  pointer_ = manager_->LockHandle(handle_);
  locks_ = locks;
}

// The caller owns what it is given, so the handle is not released here.
VMemoryHandle VHandleObject::Detach() {
  DropLock();
  const VMemoryHandle handle = handle_;
  // The object stays usable, with an empty handle of the same manager.
  handle_ = manager_->NewEmptyHandle();
  return handle;
}

void VMemoryBlock::Dispose() {
  if (pointer_) OrGlobal(manager_)->DisposePointer(pointer_);
  pointer_ = nullptr;
  manager_ = nullptr;
}

void* VMemoryBlock::Detach(VMemoryManager** manager) {
  void* pointer = pointer_;
  // This may be null, which stands for the global manager.
  if (manager) *manager = manager_;
  pointer_ = nullptr;
  manager_ = nullptr;
  return pointer;
}
