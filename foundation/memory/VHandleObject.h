#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/memory/VStreamable.h"

/// One memory handle with a nested lock count. A null manager means the
/// global one.
class VHandleObject : public VStreamable {
 public:
  /// A second owner of the other's data (VMemoryManager::ShareHandle).
  VHandleObject(const VHandleObject& other);
  /// A copy of the handle: one manager duplicates, two copy between them.
  VHandleObject(VMemoryHandle handle, VMemoryManager* source, VMemoryManager* target);
  explicit VHandleObject(uint32_t size, VMemoryManager* manager = nullptr);
  VHandleObject(const void* data, uint32_t size, VMemoryManager* manager = nullptr);
  /// Fill byte 0 makes a cleared handle.
  VHandleObject(uint32_t size, uint8_t fill, VMemoryManager* manager = nullptr);
  VHandleObject& operator=(const VHandleObject&) = delete;
  ~VHandleObject() override;

  VMemoryHandle GetHandle() const { return handle_; }
  VMemoryManager* GetManager() const { return manager_; }
  uint32_t GetSize() const;
  bool SetSize(uint32_t size);
  /// Sets the size; the bytes it adds take the fill byte.
  bool SetSizeFilled(uint32_t size, uint8_t fill);
  /// Grows the handle to offset + length when shorter, then copies.
  bool WriteAt(const void* data, uint32_t length, uint32_t offset);
  /// Copies out of the handle; false, copying nothing, when the range is not
  /// wholly inside it.
  bool ReadAt(void* buffer, uint32_t length, uint32_t offset);
  void* Lock();
  void Unlock();
  void* GetPointer() const { return pointer_; }
  /// Releases the current handle and keeps the given one.
  void Adopt(VMemoryHandle handle, VMemoryManager* manager);
  /// Copies the data into a handle of the target; false keeps everything.
  bool MoveToManager(VMemoryManager* target);
  /// Takes a private copy when the data has other owners.
  void MakeUnique();
  /// Hands the handle to the caller, who then owns it; the object keeps a new
  /// empty handle.
  VMemoryHandle Detach();

 private:
  void DropLock();
  void Replace(VMemoryHandle handle, VMemoryManager* manager);

  VMemoryHandle handle_ = 0;
  VMemoryManager* manager_ = nullptr;
  int32_t locks_ = 0;
  void* pointer_ = nullptr;
};

/// A pointer block freed on every way out of a scope.
class VMemoryBlock : public VStreamable {
 public:
  explicit VMemoryBlock(void* pointer = nullptr, VMemoryManager* manager = nullptr)
      : pointer_(pointer), manager_(manager) {}
  VMemoryBlock(const VMemoryBlock&) = delete;
  VMemoryBlock& operator=(const VMemoryBlock&) = delete;
  ~VMemoryBlock() override { Dispose(); }

  void* Get() const { return pointer_; }
  /// Frees the block through its manager.
  void Dispose();
  /// Hands the block to the caller without freeing it.
  void* Detach(VMemoryManager** manager);

 private:
  void* pointer_;
  VMemoryManager* manager_;
};
