#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Time.h"

// Open files of the Win32 kernel over real files of the mapped drives
// (platform/win32/FileSystem.h names them). A file handle is a 32-bit number
// of the platform's handle table that keeps the file's descriptor, its path,
// the access and sharing it was opened with and its own position;
// CloseHandle closes it. Positions and sizes are those of the system's
// 32-bit calls.
//
// The rules of Windows that the system relies on hold between the handles
// of this process:
// - an open must agree with the sharing of every other handle of the file,
//   and they with its access (ERROR_SHARING_VIOLATION); opens with neither
//   read nor write access take no part;
// - a file with a handle open can be neither deleted nor moved
//   (ERROR_SHARING_VIOLATION), and MoveFileA never replaces a file
//   (ERROR_ALREADY_EXISTS);
// - a read-only file (FILE_ATTRIBUTE_READONLY) refuses every open for writing
//   with ERROR_ACCESS_DENIED, whoever runs the process;
// - a full disk answers ERROR_HANDLE_DISK_FULL. Windows itself says
//   ERROR_DISK_FULL when a write finds the disk full; the system knows only
//   the first, so the stand-in answers that one.
//
// Every call is logged (hooks::FileCalls), and tests can plan failures.
namespace w32 {

using LONG = int32_t;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

/// The only level of GetFileAttributesExW.
enum GET_FILEEX_INFO_LEVELS : int32_t { GetFileExInfoStandard = 0 };

struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
};

/// Opens a file (or a named stream of one) with GENERIC_READ and/or
/// GENERIC_WRITE access or neither, FILE_SHARE_READ and/or FILE_SHARE_WRITE,
/// and a disposition: OPEN_EXISTING, CREATE_NEW (ERROR_FILE_EXISTS when it
/// exists), OPEN_ALWAYS and CREATE_ALWAYS (both saying ERROR_ALREADY_EXISTS
/// when it existed, else ERROR_SUCCESS). Flags and attributes are accepted
/// and ignored; so are the security attributes and the template. Answers
/// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
/// ERROR_ACCESS_DENIED (a folder, or writing a read-only file),
/// ERROR_SHARING_VIOLATION, ERROR_INVALID_NAME (a stream where the drive has
/// none) or ERROR_INVALID_PARAMETER.
HANDLE CreateFileA(const char* path, DWORD access, DWORD share,
                   const SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
/// The same for a UTF-16 path.
HANDLE CreateFileW(const char16_t* path, DWORD access, DWORD share,
                   const SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags,
                   HANDLE templateFile);
/// Reads at the handle's position and moves it on; at the end fewer bytes
/// (or none) come and the call still succeeds. ERROR_ACCESS_DENIED without
/// read access. The overlapped record is not supported: pass null.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped);
/// Writes at the handle's position and moves it on. ERROR_ACCESS_DENIED
/// without write access; ERROR_HANDLE_DISK_FULL (with what fitted written)
/// when the disk is full.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written, void* overlapped);
/// Moves the handle's position from the start, the current position or the
/// end; with high, the distance's high half comes from and the new
/// position's goes to *high. Answers the new position's low half, and says
/// ERROR_SUCCESS; INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK before
/// the start, ERROR_INVALID_PARAMETER for another method or, without high,
/// a position beyond 32 bits.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method);
/// The file ends at the handle's position; ERROR_ACCESS_DENIED without write
/// access.
BOOL SetEndOfFile(HANDLE file);
/// Nothing waits in the stand-in's buffers; checks the handle.
BOOL FlushFileBuffers(HANDLE file);
/// The size's low half, the high half into *high when given;
/// INVALID_FILE_SIZE with ERROR_INVALID_HANDLE for a bad handle.
DWORD GetFileSize(HANDLE file, DWORD* high);
/// The file's creation (its birth time where the machine's file system
/// keeps one, else its last write), last access and last write times; null
/// outputs are skipped.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
/// The date and time of a file time, universal time, with the day of the
/// week. ERROR_INVALID_PARAMETER for a time beyond the year 30827.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
/// The attributes, times and size of a file or folder by its UTF-16 path
/// ("\\?\" accepted). Reached through GetProcAddress of kernel32
/// (platform/win32/Modules.h), which exports it unless a test says not.
BOOL GetFileAttributesExW(const char16_t* path, GET_FILEEX_INFO_LEVELS level, void* information);
using GetFileAttributesExWProc = decltype(&GetFileAttributesExW);
/// The volume of a root ("M:\"): 8 sectors of 512 bytes per cluster, free
/// and total clusters from the machine's file system (at most 0xFFFFFFFF)
/// unless a test fixes the free count. ERROR_PATH_NOT_FOUND for a root
/// that names nothing.
BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters);
/// Deletes a file with its named streams. ERROR_FILE_NOT_FOUND,
/// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED for a folder,
/// ERROR_SHARING_VIOLATION while a handle of it is open.
BOOL DeleteFileA(const char* path);
/// Moves a file or folder (with a file's named streams) to a new path in an
/// existing folder; never over an existing one (ERROR_ALREADY_EXISTS).
/// ERROR_SHARING_VIOLATION while a handle of the file is open.
BOOL MoveFileA(const char* from, const char* to);

/// Controls of the stand-in, for tests.
namespace hooks {

/// One call of the file stand-in: the function, the path it named (the
/// path its handle was opened with, for calls on a handle) and, for reads
/// and writes, the bytes asked.
struct FileCall {
  std::string function;
  std::string path;
  uint32_t bytes = 0;
};
/// The calls since the last reset, oldest first.
std::vector<FileCall> FileCalls();
void ClearFileCalls();

/// The calls whose failures a test can plan.
enum class FileFunction : int32_t {
  kCreateFile,  // CreateFileA and CreateFileW
  kReadFile,
  kWriteFile,
  kCloseHandle,
  kSetEndOfFile,
  kDeleteFile,
  kMoveFile,
};
/// The nth call of the function from now fails with the error and does
/// nothing, except that a failing CloseHandle still closes the handle (the
/// system forgets it either way). nth 0 clears the plan.
void FailFileCall(FileFunction function, int32_t nth, DWORD error);
/// The disk holds only so many more bytes written with WriteFile; none:
/// as the machine's.
void SetDiskFullAfter(std::optional<uint64_t> bytes);
/// GetDiskFreeSpaceA answers this free cluster count; none: the machine's.
void SetFreeClusters(std::optional<DWORD> clusters);
/// Whether kernel32 exports GetFileAttributesExW (it does until set).
void SetGetFileAttributesExPresent(bool present);
/// File handles open now.
size_t OpenFileCount();

}  // namespace hooks

namespace detail {
/// Whether GetProcAddress hands out GetFileAttributesExW.
bool GetFileAttributesExExported();
/// Closes a file handle; false when the number is no file handle.
bool CloseFileHandle(HANDLE file, BOOL* result);
}  // namespace detail

}  // namespace w32
