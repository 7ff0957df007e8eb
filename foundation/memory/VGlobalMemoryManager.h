#pragma once

#include "foundation/memory/FreeEntrySet.h"
#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/GlobalMemory.h"

/// The memory manager over Win32 moveable global memory. The handle of entry
/// n (from 1) is 0x7FFFFFFF - n.
class VGlobalMemoryManager : public VMemoryManager {
 public:
  VGlobalMemoryManager();
  ~VGlobalMemoryManager() override;

  VMemoryHandle NewHandle(uint32_t size, uint16_t granularity) override;
  VMemoryHandle DuplicateHandle(VMemoryHandle handle) override;
  VMemoryHandle NewHandleFromData(const void* data, uint32_t size) override;
  VMemoryHandle NewHandleClear(uint32_t size, uint16_t granularity) override;
  void DisposeHandle(VMemoryHandle handle) override;
  void* LockHandle(VMemoryHandle handle) override;
  void UnlockHandle(VMemoryHandle handle) override;
  uint32_t GetHandleSize(VMemoryHandle handle) override;
  bool SetHandleSize(VMemoryHandle handle, uint32_t size) override;
  bool SetHandleSizeClear(VMemoryHandle handle, uint32_t size) override;
  bool IsLocked(VMemoryHandle handle) override;
  ToolboxHandle ToPortingHandle(VMemoryHandle handle, bool copy) override;
  VMemoryHandle FromPortingHandle(ToolboxHandle handle, bool copy) override;
  void* NewPointer(uint32_t size) override;
  void* CopyHandleToPointer(VMemoryHandle handle) override;
  void* NewPointerClear(uint32_t size) override;
  void DisposePointer(void* pointer) override;
  uint32_t FreeMemory() override;

 private:
  // Lives inside the table block; never stored, so a plain struct will do.
  struct Entry {
    uint32_t block;  // moveable block number; 0 marks a free entry
    uint32_t allocated;
    uint32_t logical;
    uint16_t granularity;
    uint16_t locks;
  };

  // Each answers the entry's number or 0.
  int32_t FindEntry(VMemoryHandle handle);
  int32_t AddEntry();
  /// Fills the free entry n that AddEntry answered.
  void UseEntry(int32_t n, const Entry& entry);
  /// Empties entry n, which the next handle may take.
  void FreeEntry(int32_t n);
  Entry& EntryAt(int32_t n) { return table_[n - 1]; }
  /// The entry of a known, unlocked handle; null (error 101 or 102) otherwise.
  Entry* ResizableEntry(VMemoryHandle handle);

  bool GrowTable();
  VMemoryHandle NewBlockHandle(uint32_t size, uint16_t granularity, w32::UINT flags);
  /// Gives the block the rounded size and the entry the logical one; error
  /// 100 and the entry untouched when no memory.
  bool ResizeEntry(Entry& entry, uint32_t size, w32::UINT flags);
  static void UnlockCompletely(Entry& entry);

  w32::HGLOBAL tableBlock_ = 0;
  Entry* table_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  FreeEntrySet free_;
};
