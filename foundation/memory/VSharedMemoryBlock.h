#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "foundation/strings/VHandleString.h"
#include "platform/win32/NamedObjects.h"

/// Who may write to a shared block: 0 every process; any other mode only the
/// creating object, and with kSharedOthersReadOnly openers map it read-only.
enum VSharedMemoryMode : int32_t {
  kSharedAnyoneWrites = 0,
  kSharedOthersReadOnly = 1,
};

/// What VSharedMemoryBlock::AccessLong does with the integer.
enum VSharedLongOperation : int32_t {
  kSharedGetLong = 0,
  kSharedSetLong = 1,
  kSharedAddLong = 2,
};

/// A block of memory that the processes of one machine share under a name:
/// a named file mapping guarded by the named mutex "<name>_mx", starting with
/// a header of two 32-bit integers in the machine's order (the data size and
/// the mode), so that processes of either bitness agree. Every transfer holds
/// the mutex; offsets count from the start of the data, and a transfer never
/// reaches outside the data nor outside what is mapped.
class VSharedMemoryBlock {
 public:
  /// Creates a new block of size data bytes; a name that exists is refused.
  VSharedMemoryBlock(VString& name, int32_t size, int32_t mode, bool* ok);
  /// Creates a block holding a copy of the handle's bytes (global manager).
  VSharedMemoryBlock(VString& name, VMemoryHandle handle, int32_t mode, bool* ok);
  /// Opens an existing block.
  VSharedMemoryBlock(VString& name, bool* ok);
  ~VSharedMemoryBlock();

  VSharedMemoryBlock(const VSharedMemoryBlock&) = delete;
  VSharedMemoryBlock& operator=(const VSharedMemoryBlock&) = delete;

  /// Bytes written: cut at the end of the data; 0 for a negative offset or
  /// length, when writing is not allowed or the mutex cannot be had.
  int32_t Write(const void* data, int32_t length, int32_t offset);
  /// Bytes read, cut the same way.
  int32_t Read(void* buffer, int32_t length, int32_t offset);
  /// The 32-bit integer at the offset raised to a multiple of 4; 0 when it
  /// does not lie wholly inside the data.
  int32_t GetLong(int32_t offset);
  /// Answers the former value.
  int32_t SetLong(int32_t value, int32_t offset);
  /// Answers the former value; the sum wraps around.
  int32_t AddLong(int32_t delta, int32_t offset);
  int32_t AccessLong(int32_t value, int32_t offset, int32_t operation);
  /// The data size and the mode (mode may be null), read without the mutex;
  /// 0 and 0 for a block that did not open.
  int32_t GetSize(int32_t* mode);
  /// The data, for direct access without the mutex; null for a block that
  /// did not open.
  void* GetDataPointer();
  void ReleaseDataPointer(void* pointer);
  /// Writes the whole view out.
  void Flush();

 private:
  void Create(VString& name, int32_t size, int32_t mode, bool* ok);
  void Open(VString& name, bool* ok);
  void Close();
  /// The name as a zero-terminated Windows text; false for a name that
  /// would not name this block alone.
  bool TakeName(VString& name, char* buffer);
  void GetCName(char* buffer);
  bool MapView(uint32_t access);
  void UnmapView();
  int32_t HeaderField(int32_t offset);
  /// The data bytes that lie inside the mapping.
  int64_t DataLimit();
  /// The bytes of a transfer at the offset that lie inside the data.
  int32_t CutLength(int32_t length, int32_t offset);
  bool WriteAllowed();
  uint8_t* DataAt(int64_t offset) { return view_ + kHeaderBytes + offset; }

  static constexpr int32_t kHeaderBytes = 8;

  VWinHandleString name_;
  bool created_ = false;
  w32::HANDLE mapping_ = 0;
  w32::HANDLE mutex_ = 0;
  uint8_t* view_ = nullptr;
  // Bytes that are really mapped from the view on, whatever the header says.
  int64_t mappedBytes_ = 0;
  bool viewWritable_ = false;
};

/// A new array with one string per registered block name, count set to their
/// number; null when there are none. Free it with FreeSharedMemoryList.
VWinHandleString* ListSharedMemoryBlocks(int32_t* count);
void FreeSharedMemoryList(VWinHandleString* list);

/// Waits at most 5000 ms for the mutex; an abandoned mutex counts as
/// acquired. False for no mutex.
bool WaitForBlockMutex(w32::HANDLE mutex);
void ReleaseBlockMutex(w32::HANDLE mutex);

/// Adds or removes a block's name (a zero-terminated Windows text) in the
/// registry's list. Failures are ignored: only the list suffers.
void RegisterSharedMemoryName(const char* name);
void UnregisterSharedMemoryName(const char* name);
