/*
 * Carries out file operations on a single Win32 handle and asks the file item for the path
 * whenever a call needs one. Opening, creating or adopting fills handle_, reading, writing and
 * positioning work on it, and Close or the destructor gives it back; 0 means that nothing is open.
 * Deleting, moving, the free space query and the Finder information go by path and leave handle_
 * alone, while GetSize uses whichever is at hand. Errors are mapped from the thread's last error,
 * which has to be read before another system call replaces it.
 */
#include "services/VWin32FileHandle.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/strings/VString.h"
#include "platform/tbport/Files.h"
#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Files.h"
#include "platform/win32/GlobalMemory.h"
#include "services/VFileItem.h"
#include "services/VFileResult.h"

namespace {

// The longest path the file calls take, and the porting layer's.
constexpr int32_t kLongestPath = 2047;
constexpr int32_t kLongestSpecPath = 1023;
constexpr int32_t kRootLength = 3;  // "C:\"

// The random access flag tells the Windows cache not to count on sequential reading.
constexpr w32::DWORD kOpenFlags = w32::FILE_FLAG_RANDOM_ACCESS | w32::FILE_ATTRIBUTE_NORMAL;

// The Finder information stream and its record. The header words are
// little-endian, the Finder information itself big-endian, as the Mac file
// services on such volumes keep it.
constexpr const char* kFinderInfoStream = ":AFP_AfpInfo";
// Reads and writes of the record must move exactly this many bytes; any other count is treated as
// a failure.
constexpr int32_t kFinderRecordSize = 60;
constexpr int32_t kTypeOffset = 16;
constexpr int32_t kCreatorOffset = 20;
constexpr int32_t kProDosOffset = 48;
constexpr uint8_t kProDosFileType = 4;
constexpr uint32_t kFinderInfoVersion = 0x00010000;
constexpr uint32_t kNoBackupTime = 0x80000000;
using FinderRecord = std::array<uint8_t, kFinderRecordSize>;

// Lowest byte first: 0x00010000 is stored as 00 00 01 00.
void PutLE32(FinderRecord& record, int32_t offset, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Highest byte first: a type of 0x54455854 is stored as 54 45 58 54, so its characters stand in
// reading order.
void PutBE32(FinderRecord& record, int32_t offset, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Every byte not set here is zero; WriteFinderInfo fills in type and creator afterwards.
FinderRecord NewFinderRecord() {
  FinderRecord record{};
  record[0] = 'A';
  record[1] = 'F';
  record[2] = 'P';
  PutLE32(record, 4, kFinderInfoVersion);
  PutLE32(record, 12, kNoBackupTime);
  record[kProDosOffset] = kProDosFileType;
  return record;
}

struct OpenMode {
  w32::DWORD access;
  w32::DWORD share;
};
// Indexed by mode - 1, so the order is part of Open's contract. Modes 3 and 4 ask for the same
// access; mode 4 also lets others write to the file meanwhile.
constexpr OpenMode kOpenModes[] = {
    {w32::GENERIC_READ, w32::FILE_SHARE_READ},
    {w32::GENERIC_WRITE, w32::FILE_SHARE_READ},
    {w32::GENERIC_READ | w32::GENERIC_WRITE, w32::FILE_SHARE_READ},
    {w32::GENERIC_READ | w32::GENERIC_WRITE, w32::FILE_SHARE_READ | w32::FILE_SHARE_WRITE},
};

}  // namespace

// The outcome of this close is lost; a caller who needs it calls Close first.
VWin32FileHandle::~VWin32FileHandle() {
  if (handle_ != 0) w32::CloseHandle(handle_);
}

int32_t VWin32FileHandle::MapWin32Error() {
  switch (w32::GetLastError()) {
    case w32::ERROR_SUCCESS:
      return kFileOK;
    case w32::ERROR_HANDLE_EOF:
      return kFileEndOfFile;
    case w32::ERROR_HANDLE_DISK_FULL:
      return kFileDiskFull;
    default:
      return kFileFailed;
  }
}

// For use once a call is known to have failed: if the last error nevertheless reads as success,
// the caller must not be told kFileOK.
int32_t VWin32FileHandle::FailedCall() {
  const int32_t result = MapWin32Error();
  return result == kFileOK ? kFileFailed : result;
}

// limit leaves out the terminator, so the buffer must hold limit + 1 bytes. Without an item the
// answer is false.
bool VWin32FileHandle::FullPath(char* buffer, int32_t limit) {
  return item_ && item_->GetFullPathCString(buffer, limit + 1, kWindowsCharset);
}

int32_t VWin32FileHandle::Open(int32_t mode, int32_t /*flag*/) {
  // Also keeps the table index within 0 to 3.
  if (mode < 1 || mode > 4) return kFileNotSupported;
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  const OpenMode& open = kOpenModes[mode - 1];
  const w32::HANDLE handle = w32::CreateFileA(path, open.access, open.share, nullptr,
                                              w32::OPEN_EXISTING, kOpenFlags, 0);
  // CreateFileA signals failure with INVALID_HANDLE_VALUE, not 0. It must not reach handle_, where
  // anything but 0 counts as open.
  if (handle == w32::INVALID_HANDLE_VALUE) return FailedCall();
  handle_ = handle;
  return kFileOK;
}

// CREATE_NEW fails when the file exists, so existing contents are not overwritten.
int32_t VWin32FileHandle::CreateNew() {
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  const w32::HANDLE handle =
      w32::CreateFileA(path, w32::GENERIC_READ | w32::GENERIC_WRITE, w32::FILE_SHARE_READ, nullptr,
                       w32::CREATE_NEW, kOpenFlags, 0);
  if (handle == w32::INVALID_HANDLE_VALUE) return FailedCall();
  handle_ = handle;
  return kFileOK;
}

int32_t VWin32FileHandle::Close() {
  // The member is cleared before the close, so neither a second Close nor the destructor closes
  // the same handle again, even if this close fails.
  const w32::HANDLE handle = handle_;
  handle_ = 0;
  if (handle == 0) return kFileOK;
  return w32::CloseHandle(handle) ? kFileOK : FailedCall();
}

int32_t VWin32FileHandle::Flush() {
  return w32::FlushFileBuffers(handle_) ? kFileOK : FailedCall();
}

int32_t VWin32FileHandle::Read(void* buffer, int32_t* count) {
  const int32_t asked = *count;
  w32::DWORD read = 0;
  if (!w32::ReadFile(handle_, buffer, static_cast<w32::DWORD>(asked), &read, nullptr)) {
    *count = 0;
    return FailedCall();
  }
  *count = static_cast<int32_t>(read);
  // ReadFile succeeds at the end of a file and just delivers less. Asking for 100 bytes with 40
  // left gives a count of 40 and kFileEndOfFile, and those 40 bytes are valid.
  return *count < asked ? kFileEndOfFile : kFileOK;
}

int32_t VWin32FileHandle::Write(const void* buffer, int32_t count) {
  w32::DWORD written = 0;
  if (!w32::WriteFile(handle_, buffer, static_cast<w32::DWORD>(count), &written, nullptr))
    return FailedCall();
  return kFileOK;
}

int32_t VWin32FileHandle::Tell() {
  // The returned value alone does not prove failure, so the last error decides as well; clearing
  // it first keeps an earlier call's error from being taken for this one's.
  w32::SetLastError(w32::ERROR_SUCCESS);
  const w32::DWORD position = w32::SetFilePointer(handle_, 0, nullptr, w32::FILE_CURRENT);
  if (position == w32::INVALID_SET_FILE_POINTER && w32::GetLastError() != w32::ERROR_SUCCESS)
    return -1;
  return static_cast<int32_t>(position);
}

// A relative position may be negative. Moving past the end succeeds and does not lengthen the file
// by itself.
int32_t VWin32FileHandle::Seek(int32_t position, bool relative) {
  w32::SetLastError(w32::ERROR_SUCCESS);
  const w32::DWORD answer =
      w32::SetFilePointer(handle_, position, nullptr, relative ? w32::FILE_CURRENT : w32::FILE_BEGIN);
  if (answer == w32::INVALID_SET_FILE_POINTER && w32::GetLastError() != w32::ERROR_SUCCESS)
    return FailedCall();
  return kFileOK;
}

int32_t VWin32FileHandle::GetSize() {
  w32::HANDLE handle = handle_;
  if (handle == 0) {
    char path[kLongestPath + 1];
    if (!FullPath(path, kLongestPath)) return -1;
    // Access 0 is enough to ask for the size and needs no right to read the contents.
    handle = w32::CreateFileA(path, 0, 0, nullptr, w32::OPEN_EXISTING, 0, 0);
    if (handle == w32::INVALID_HANDLE_VALUE) return -1;
  }
  const w32::DWORD size = w32::GetFileSize(handle, nullptr);
  // Closes only a handle opened here for the query; the object's own stays open.
  if (handle != handle_) w32::CloseHandle(handle);
  // A size past 31 bits would read as a negative one.
  if (size == w32::INVALID_FILE_SIZE || size > 0x7FFFFFFF) return -1;
  return static_cast<int32_t>(size);
}

// Windows cuts or extends a file at its current position, so the position is moved to size and put
// back afterwards. After cutting a 100-byte file to 50, a position of 80 is restored as 80, beyond
// the new end. The result speaks for the resizing, not for the move back.
int32_t VWin32FileHandle::SetEndOfFile(int32_t size) {
  const int32_t noted = Tell();
  int32_t result = Seek(size, false);
  if (result == kFileOK && !w32::SetEndOfFile(handle_)) result = FailedCall();
  Seek(noted, false);
  return result;
}

int32_t VWin32FileHandle::Delete() {
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  return w32::DeleteFileA(path) ? kFileOK : FailedCall();
}

// newPath goes to Windows as given, and item_ is not changed here. MoveFileA fails if the target
// exists.
int32_t VWin32FileHandle::Move(const char* newPath) {
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  return w32::MoveFileA(path, newPath) ? kFileOK : FailedCall();
}

int32_t VWin32FileHandle::GetFreeSpace(int64_t& space) {
  space = 0;
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  // Zero filling supplies the terminator, as copy adds none: "C:\Docs\a.txt" leaves "C:\".
  char root[kRootLength + 1] = {};
  std::string_view(path).substr(0, kRootLength).copy(root, kRootLength);
  w32::DWORD sectors = 0;
  w32::DWORD bytes = 0;
  w32::DWORD freeClusters = 0;
  w32::DWORD clusters = 0;
  if (!w32::GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &clusters))
    return FailedCall();
  // Widened before multiplying: 8 sectors × 512 bytes × 2,000,000 clusters is 8,192,000,000, more
  // than 32 bits hold.
  space = int64_t{sectors} * int64_t{bytes} * int64_t{freeClusters};
  return kFileOK;
}

int32_t VWin32FileHandle::GetFileSpec(tbport::FileSpec& spec) {
  char path[kLongestSpecPath + 1];
  if (!FullPath(path, kLongestSpecPath)) return kFileFailed;
  // The porting layer's status is handed on unmapped.
  return tbport::PathToFileSpec(path, &spec);
}

// Refused while a handle is held, since replacing it would lose it unclosed. An adopted handle is
// closed by Close or the destructor like any other.
int32_t VWin32FileHandle::AdoptFileReference(int16_t reference) {
  if (handle_ != 0) return kFileNotOpen;
  handle_ = tbport::Win32HandleOfFileReference(reference);
  return kFileOK;
}

// kFileOK does not mean that anything was stored: a volume that rejects the stream name as invalid
// gives kFileOK with written false, so callers look at both.
int32_t VWin32FileHandle::WriteFinderInfo(uint32_t type, uint32_t creator, bool& written) {
  written = false;
  char path[kLongestPath + 1];
  if (!FullPath(path, kLongestPath)) return kFileFailed;
  const std::string streamPath = std::string(path) + kFinderInfoStream;
  const w32::HANDLE stream =
      w32::CreateFileA(streamPath.c_str(), w32::GENERIC_READ | w32::GENERIC_WRITE, 0, nullptr,
                       w32::OPEN_ALWAYS, w32::FILE_ATTRIBUTE_NORMAL, 0);
  if (stream == w32::INVALID_HANDLE_VALUE)
    return w32::GetLastError() == w32::ERROR_INVALID_NAME ? kFileOK : kFileFailed;
  // OPEN_ALWAYS reports an existing stream through the last error even on success, so this must be
  // read before any other call.
  const bool existed = w32::GetLastError() == w32::ERROR_ALREADY_EXISTS;

  FinderRecord record = NewFinderRecord();
  bool ok = true;
  if (existed) {
    // A short record would write back bytes that were never read.
    w32::DWORD read = 0;
    ok = w32::ReadFile(stream, record.data(), kFinderRecordSize, &read, nullptr) &&
         read == kFinderRecordSize;
    // Rewinds for the rewrite and empties the stream, so nothing beyond the 60 bytes survives from
    // a longer one.
    ok = ok && w32::SetFilePointer(stream, 0, nullptr, w32::FILE_BEGIN) == 0 &&
         w32::SetEndOfFile(stream);
  }
  if (ok) {
    // Only bytes 16 to 23 change; the rest of an existing record is written back as it was read.
    PutBE32(record, kTypeOffset, type);
    PutBE32(record, kCreatorOffset, creator);
    w32::DWORD count = 0;
    ok = w32::WriteFile(stream, record.data(), kFinderRecordSize, &count, nullptr) &&
         count == kFinderRecordSize;
    written = ok;
  }
  w32::CloseHandle(stream);
  return ok ? kFileOK : kFileFailed;
}
