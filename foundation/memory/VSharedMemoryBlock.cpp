#include "foundation/memory/VSharedMemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/memory/VMemoryManager.h"
#include "platform/win32/Registry.h"

namespace {

// The name buffer of the system: 251 characters and the 0.
constexpr int32_t kNameBufferBytes = 252;
constexpr int32_t kLongestName = kNameBufferBytes - 1;
// Room for the name buffer and the mutex suffix.
constexpr int32_t kMutexNameBytes = kNameBufferBytes + 3;
constexpr char kMutexSuffix[] = "_mx";
constexpr int32_t kSizeField = 0;
constexpr int32_t kModeField = 4;
constexpr uint32_t kMutexWaitMs = 5000;
constexpr char kRegistryKey[] = "SOFTWARE\\Norvo\\SharedMemory 6.7";
constexpr uint32_t kValueNameBytes = 256;
// The registry list holds each name with an empty text.
constexpr uint8_t kEmptyText[] = {0};

void SetOk(bool* ok, bool value) {
  if (ok) *ok = value;
}

// The header's integers stay 32-bit in the machine's order whatever the
// process's bitness.
int32_t LoadInt32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void StoreInt32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// The header, then the data rounded up to a multiple of 8.
uint64_t MappingBytes(int32_t size) { return (static_cast<uint64_t>(size) + 15) / 8 * 8; }

w32::HANDLE OpenBlockMutex(const char* blockName) {
  char name[kMutexNameBytes];
  std::strcpy(name, blockName);
  std::strcat(name, kMutexSuffix);
  w32::HANDLE mutex = w32::CreateMutexA(nullptr, 0, name);
  if (mutex && w32::GetLastError() == w32::ERROR_ALREADY_EXISTS) {
    w32::CloseHandle(mutex);
    mutex = w32::OpenMutexA(w32::MUTEX_ALL_ACCESS, 0, name);
  }
  return mutex;
}

// The name of the value at the index; false when there is none.
bool ValueNameAt(w32::HKEY key, uint32_t index, char* name) {
  w32::DWORD length = kValueNameBytes;
  return w32::RegEnumValueA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) ==
         w32::ERROR_SUCCESS;
}

}  // namespace

VSharedMemoryBlock::VSharedMemoryBlock(VString& name, int32_t size, int32_t mode, bool* ok)
    : name_(name) {
  Create(name, size, mode, ok);
}

VSharedMemoryBlock::VSharedMemoryBlock(VString& name, VMemoryHandle handle, int32_t mode, bool* ok)
    : name_(name) {
  SetOk(ok, false);
  if (handle == 0) return;
  const uint32_t size = gMemoryManager->GetHandleSize(handle);
  // An unknown handle has no bytes to share, not an empty block's worth.
  if (gMemoryManager->GetError() == kMemUnknownHandle) return;
  bool made = false;
  Create(name, static_cast<int32_t>(size), mode, &made);
  if (made && size > 0) {
    const void* data = gMemoryManager->LockHandle(handle);
    made = Write(data, static_cast<int32_t>(size), 0) == static_cast<int32_t>(size);
    gMemoryManager->UnlockHandle(handle);
  }
  // A block that could not take the bytes would pass for their copy.
  if (!made) Close();
  SetOk(ok, made);
}

VSharedMemoryBlock::VSharedMemoryBlock(VString& name, bool* ok) : name_(name) { Open(name, ok); }

VSharedMemoryBlock::~VSharedMemoryBlock() { Close(); }

bool VSharedMemoryBlock::TakeName(VString& name, char* buffer) {
  // A name cut to the buffer, or losing characters that have no Windows
  // counterpart, would name some other block.
  const int32_t length = name_.GetLength();
  if (length < 1 || length > kLongestName || length != name.GetLength()) return false;
  GetCName(buffer);
  return static_cast<int32_t>(std::strlen(buffer)) == length;
}

void VSharedMemoryBlock::GetCName(char* buffer) {
  name_.GetCString8(buffer, kNameBufferBytes, kWindowsCharset);
}

void VSharedMemoryBlock::Create(VString& name, int32_t size, int32_t mode, bool* ok) {
  SetOk(ok, false);
  char cName[kNameBufferBytes];
  if (size < 0 || !TakeName(name, cName)) return;
  const uint64_t bytes = MappingBytes(size);
  mapping_ = w32::CreateFileMappingA(w32::INVALID_HANDLE_VALUE, nullptr, w32::PAGE_READWRITE,
                                     static_cast<uint32_t>(bytes >> 32),
                                     static_cast<uint32_t>(bytes), cName);
  if (mapping_ && w32::GetLastError() == w32::ERROR_ALREADY_EXISTS) {
    w32::CloseHandle(mapping_);
    mapping_ = 0;
  }
  if (!mapping_) return;
  // Without a view the header is never written and openers would find a
  // block of no size: the block is not made.
  if (!MapView(w32::FILE_MAP_ALL_ACCESS)) {
    Close();
    return;
  }
  StoreInt32(view_ + kSizeField, size);
  StoreInt32(view_ + kModeField, mode);
  w32::FlushViewOfFile(view_, 0);
  mutex_ = OpenBlockMutex(cName);
  if (!mutex_) {
    Close();
    return;
  }
  created_ = true;
  SetOk(ok, true);
  RegisterSharedMemoryName(cName);
}

void VSharedMemoryBlock::Open(VString& name, bool* ok) {
  SetOk(ok, false);
  char cName[kNameBufferBytes];
  if (!TakeName(name, cName)) return;
  mapping_ = w32::OpenFileMappingA(w32::FILE_MAP_ALL_ACCESS, 0, cName);
  if (!mapping_) {
    const w32::DWORD error = w32::GetLastError();
    // The list still names a block that is gone.
    if (error == w32::ERROR_FILE_NOT_FOUND || error == w32::ERROR_PATH_NOT_FOUND)
      UnregisterSharedMemoryName(cName);
    return;
  }
  mutex_ = OpenBlockMutex(cName);
  // A block without a view would answer a data pointer to nowhere.
  if (!mutex_ || !MapView(w32::FILE_MAP_ALL_ACCESS)) {
    Close();
    return;
  }
  if (HeaderField(kModeField) == kSharedOthersReadOnly) {
    UnmapView();
    if (!MapView(w32::FILE_MAP_READ)) {
      Close();
      return;
    }
  }
  SetOk(ok, true);
}

void VSharedMemoryBlock::Close() {
  UnmapView();
  if (mapping_) w32::CloseHandle(mapping_);
  if (mutex_) w32::CloseHandle(mutex_);
  mapping_ = 0;
  mutex_ = 0;
  if (!created_) return;
  created_ = false;
  char cName[kNameBufferBytes];
  GetCName(cName);
  UnregisterSharedMemoryName(cName);
}

bool VSharedMemoryBlock::MapView(uint32_t access) {
  view_ = static_cast<uint8_t*>(w32::MapViewOfFile(mapping_, access, 0, 0, 0));
  if (!view_) return false;
  w32::MEMORY_BASIC_INFORMATION region{};
  if (w32::VirtualQuery(view_, &region, sizeof region) == 0 || region.RegionSize < kHeaderBytes) {
    UnmapView();
    return false;
  }
  mappedBytes_ = static_cast<int64_t>(region.RegionSize);
  viewWritable_ = (access & w32::FILE_MAP_WRITE) != 0;
  return true;
}

void VSharedMemoryBlock::UnmapView() {
  if (view_) w32::UnmapViewOfFile(view_);
  view_ = nullptr;
  mappedBytes_ = 0;
  viewWritable_ = false;
}

int32_t VSharedMemoryBlock::HeaderField(int32_t offset) { return LoadInt32(view_ + offset); }

int64_t VSharedMemoryBlock::DataLimit() {
  if (!mapping_ || !view_) return 0;
  // Another process may have written any size there.
  const int64_t size = std::max(HeaderField(kSizeField), 0);
  return std::min(size, mappedBytes_ - kHeaderBytes);
}

int32_t VSharedMemoryBlock::CutLength(int32_t length, int32_t offset) {
  const int64_t room = DataLimit() - offset;
  if (length < 0 || offset < 0 || room <= 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(length, room));
}

bool VSharedMemoryBlock::WriteAllowed() {
  // A read-only view would fault whatever the header allows.
  return viewWritable_ && (created_ || HeaderField(kModeField) == kSharedAnyoneWrites);
}

int32_t VSharedMemoryBlock::Write(const void* data, int32_t length, int32_t offset) {
  // A negative offset or length would reach the header or memory before the view.
  if (offset < 0 || length < 0 || (!data && length > 0)) return 0;
  if (!WaitForBlockMutex(mutex_)) return 0;
  int32_t written = 0;
  const int32_t count = CutLength(length, offset);
  if (count > 0 && WriteAllowed()) {
    std::memcpy(DataAt(offset), data, static_cast<size_t>(count));
    w32::FlushViewOfFile(DataAt(offset), static_cast<w32::SIZE_T>(count));
    written = count;
  }
  ReleaseBlockMutex(mutex_);
  return written;
}

int32_t VSharedMemoryBlock::Read(void* buffer, int32_t length, int32_t offset) {
  if (offset < 0 || length < 0 || (!buffer && length > 0)) return 0;
  if (!WaitForBlockMutex(mutex_)) return 0;
  const int32_t count = CutLength(length, offset);
  if (count > 0) std::memcpy(buffer, DataAt(offset), static_cast<size_t>(count));
  ReleaseBlockMutex(mutex_);
  return count;
}

int32_t VSharedMemoryBlock::GetLong(int32_t offset) {
  return AccessLong(0, offset, kSharedGetLong);
}

int32_t VSharedMemoryBlock::SetLong(int32_t value, int32_t offset) {
  return AccessLong(value, offset, kSharedSetLong);
}

int32_t VSharedMemoryBlock::AddLong(int32_t delta, int32_t offset) {
  return AccessLong(delta, offset, kSharedAddLong);
}

int32_t VSharedMemoryBlock::AccessLong(int32_t value, int32_t offset, int32_t operation) {
  // Raising a negative offset could land on 0: it is refused before.
  if (offset < 0) return 0;
  const int64_t aligned = (int64_t{offset} + 3) / 4 * 4;
  if (!WaitForBlockMutex(mutex_)) return 0;
  int32_t former = 0;
  if (aligned + 4 <= DataLimit()) {
    uint8_t* at = DataAt(aligned);
    former = LoadInt32(at);
    const bool mayWrite = WriteAllowed();
    if (mayWrite && operation == kSharedSetLong) StoreInt32(at, value);
    if (mayWrite && operation == kSharedAddLong)
      StoreInt32(
          at, static_cast<int32_t>(static_cast<uint32_t>(former) + static_cast<uint32_t>(value)));
    if (mayWrite) w32::FlushViewOfFile(view_, 0);
  }
  ReleaseBlockMutex(mutex_);
  return former;
}

int32_t VSharedMemoryBlock::GetSize(int32_t* mode) {
  const bool open = mapping_ && mutex_ && view_;
  if (mode) *mode = open ? HeaderField(kModeField) : 0;
  return open ? static_cast<int32_t>(DataLimit()) : 0;
}

void* VSharedMemoryBlock::GetDataPointer() { return view_ ? DataAt(0) : nullptr; }

void VSharedMemoryBlock::ReleaseDataPointer(void*) {}

void VSharedMemoryBlock::Flush() {
  if (view_) w32::FlushViewOfFile(view_, 0);
}

VWinHandleString* ListSharedMemoryBlocks(int32_t* count) {
  int32_t found = 0;
  w32::HKEY key = 0;
  w32::RegCreateKeyA(w32::HKEY_LOCAL_MACHINE, kRegistryKey, &key);
  char name[kValueNameBytes];
  while (key && ValueNameAt(key, static_cast<uint32_t>(found), name)) ++found;
  VWinHandleString* names = found > 0 ? new VWinHandleString[found] : nullptr;
  int32_t taken = 0;
  for (; taken < found && ValueNameAt(key, static_cast<uint32_t>(taken), name); ++taken)
    names[taken].SetFromWinCString(name);
  if (key) w32::RegCloseKey(key);
  // Names that went between the two passes are not answered.
  if (taken == 0) {
    FreeSharedMemoryList(names);
    names = nullptr;
  }
  if (count) *count = taken;
  return names;
}

void FreeSharedMemoryList(VWinHandleString* list) { delete[] list; }

bool WaitForBlockMutex(w32::HANDLE mutex) {
  if (!mutex) return false;
  const w32::DWORD result = w32::WaitForSingleObject(mutex, kMutexWaitMs);
  // A holder that died without releasing leaves the mutex to us.
  return result == w32::WAIT_OBJECT_0 || result == w32::WAIT_ABANDONED;
}

void ReleaseBlockMutex(w32::HANDLE mutex) {
  if (mutex) w32::ReleaseMutex(mutex);
}

void RegisterSharedMemoryName(const char* name) {
  w32::HKEY key = 0;
  if (w32::RegCreateKeyA(w32::HKEY_LOCAL_MACHINE, kRegistryKey, &key) != w32::ERROR_SUCCESS) return;
  w32::RegSetValueExA(key, name, 0, w32::REG_SZ, kEmptyText, sizeof kEmptyText);
  w32::RegCloseKey(key);
}

void UnregisterSharedMemoryName(const char* name) {
  w32::HKEY key = 0;
  if (w32::RegCreateKeyA(w32::HKEY_LOCAL_MACHINE, kRegistryKey, &key) != w32::ERROR_SUCCESS) return;
  w32::RegDeleteValueA(key, name);
  w32::RegCloseKey(key);
}
