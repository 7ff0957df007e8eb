#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "platform/tbport/ToolboxTypes.h"

class VString;

/// Error codes of the last memory-manager operation.
enum VMemoryError : int32_t {
  kMemNoError = 0,
  kMemOutOfMemory = 100,
  kMemUnknownHandle = 101,
  kMemHandleLocked = 102,
};

/// Copies length bytes; overlapping ranges are copied as if through a
/// temporary. Note the order: source first.
void BlockMove(const void* source, void* destination, int32_t length);

/// Relocatable handles and pointer blocks. Sizes are unsigned 32-bit,
/// granularities unsigned 16-bit: a handle with granularity g allocates whole
/// units of g bytes, always at least one more than the size needs.
class VMemoryManager {
 public:
  VMemoryManager() = default;
  VMemoryManager(const VMemoryManager&) = delete;
  VMemoryManager& operator=(const VMemoryManager&) = delete;
  virtual ~VMemoryManager() = default;

  /// A new handle holding a copy of the data of the named shared-memory
  /// block; 0, with error 100, when it cannot be opened or copied.
  virtual VMemoryHandle NewHandleFromSharedMemory(VString& name);

  /// New handle of the size, contents undefined; 0 when no memory.
  virtual VMemoryHandle NewHandle(uint32_t size, uint16_t granularity) = 0;
  /// New handle holding a copy of the block; 0 when no memory.
  virtual VMemoryHandle DuplicateHandle(VMemoryHandle handle) = 0;
  /// New handle holding a copy of the bytes; 0 when no memory.
  virtual VMemoryHandle NewHandleFromData(const void* data, uint32_t size) = 0;
  virtual VMemoryHandle NewEmptyHandle();
  /// As NewHandle, contents zero.
  virtual VMemoryHandle NewHandleClear(uint32_t size, uint16_t granularity) = 0;
  /// Releases the handle, locked or not.
  virtual void DisposeHandle(VMemoryHandle handle) = 0;
  /// Pins the block and answers its address; locks nest. Null for a handle
  /// of size 0, which stays unlocked.
  virtual void* LockHandle(VMemoryHandle handle) = 0;
  virtual void UnlockHandle(VMemoryHandle handle) = 0;
  /// The logical size; 0 for an unknown handle.
  virtual uint32_t GetHandleSize(VMemoryHandle handle) = 0;
  /// Changes the logical size, keeping the contents; refused (102) while
  /// locked.
  virtual bool SetHandleSize(VMemoryHandle handle, uint32_t size) = 0;
  /// As SetHandleSize; the bytes it adds are zero.
  virtual bool SetHandleSizeClear(VMemoryHandle handle, uint32_t size) = 0;
  virtual bool IsLocked(VMemoryHandle handle) = 0;
  /// Gives the handle up and answers a porting-layer handle with its data;
  /// without copying the block itself passes across.
  virtual ToolboxHandle ToPortingHandle(VMemoryHandle handle, bool copy) = 0;
  /// Takes a porting-layer handle over; with copy the porting handle is
  /// disposed of.
  virtual VMemoryHandle FromPortingHandle(ToolboxHandle handle, bool copy) = 0;
  virtual void* NewPointer(uint32_t size) = 0;
  /// A fixed block holding a copy of the handle's data.
  virtual void* CopyHandleToPointer(VMemoryHandle handle) = 0;
  virtual void* NewPointerClear(uint32_t size) = 0;
  virtual void DisposePointer(void* pointer) = 0;
  /// Memory still available, in bytes.
  virtual uint32_t FreeMemory() = 0;
  /// A handle for a second owner of the same data.
  virtual VMemoryHandle ShareHandle(VMemoryHandle handle);
  /// An owner gives its handle up.
  virtual void ReleaseHandle(VMemoryHandle handle);
  /// The number of owners: 1 for any handle, 0 for none, unless a manager
  /// shares blocks.
  virtual int32_t GetShareCount(VMemoryHandle handle);

  int32_t GetError() const { return error_; }
  /// Single bytes up to a 4-byte boundary, then words, then the rest.
  static void FillBytes(void* pointer, uint32_t length, uint8_t byte);

 protected:
  int32_t error_ = kMemNoError;
};

/// The one global memory manager, made at start-up after the block heap.
extern VMemoryManager* gMemoryManager;
