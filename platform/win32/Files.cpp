/*
 * Carries out the Win32 file calls on host files through POSIX calls. Opening resolves the path,
 * applies the disposition, read-only and sharing rules, and stores an OpenFile under a handle from
 * the shared handle table; later calls look that record up and use the position kept in it, not
 * the descriptor's offset. One process-wide FilesState holds the open files, the call log and the
 * controls that tests set. Its mutex guards all but the log, which has its own lock; where both
 * are held, mutex is taken first. PlannedError locks mutex itself, so it must be called without
 * it.
 */
#include "platform/win32/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/core/FailurePlan.h"
#include "platform/core/HandleTable.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/FileSystemPrivate.h"

namespace w32 {
namespace {

namespace fs = std::filesystem;
using standin::HandleKind;

// Open refuses a share mode with any other bit, FILE_SHARE_DELETE included.
constexpr DWORD kKnownShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kSectorsPerCluster = 8;
constexpr DWORD kBytesPerSector = 512;
// 8 sectors of 512 bytes, so 4096 bytes: the unit of GetDiskFreeSpaceA, whatever block size the
// host's volume has.
constexpr uint64_t kClusterBytes = uint64_t{kSectorsPerCluster} * kBytesPerSector;
constexpr uint64_t kLargestDword = 0xFFFFFFFF;
// In seconds. Added to a Unix time it gives the time since 1601, from which a FILETIME counts.
constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
constexpr int64_t kIntervalsPerSecond = 10000000;
constexpr int64_t kNanosecondsPerInterval = 100;
// The largest value that is still positive as a signed 64-bit number; FileTimeToSystemTime refuses
// anything above it.
constexpr uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFF;
// Stands between file and stream in a side file's name. "a.txt:" as a prefix therefore finds the
// streams of a.txt and not a file such as a.txt2.
constexpr const char* kStreamMark = ":";

// What a file handle stands for. The structure has no destructor that closes fd, so code that
// takes a record out of the map must close it.
struct OpenFile {
  int fd = -1;
  fs::path host;
  std::string windows;  // as the caller named it
  // As the caller asked. It may have neither read nor write; the descriptor is then opened for
  // reading, but ReadFile still refuses because it checks this field.
  DWORD access = 0;
  DWORD share = 0;
  // The handle's file pointer. Reads and writes pass it to pread and pwrite and then move it on;
  // it may lie beyond the end of the file.
  uint64_t position = 0;
};

// plan decides which call fails, and error is what that call reports.
struct PlannedFailure {
  standin::FailurePlan plan;
  DWORD error = 0;
};

// Sizes the failures array, which is indexed by the enumerator's value. An enumerator with a
// larger value than kMoveFile would index past its end.
constexpr size_t kFunctionCount = static_cast<size_t>(hooks::FileFunction::kMoveFile) + 1;

// mutex guards everything here but calls. It may be held when logMutex is taken, so code that
// holds logMutex must not take mutex, or two threads could block each other.
struct FilesState {
  std::mutex mutex;
  std::mutex logMutex;  // apart, so calls log while they hold the other
  std::map<HANDLE, std::unique_ptr<OpenFile>> files;
  std::vector<hooks::FileCall> calls;
  std::array<PlannedFailure, kFunctionCount> failures;
  // Bytes that may still be written through all handles together; none means only the host's own
  // limit applies.
  std::optional<uint64_t> diskRoom;
  std::optional<DWORD> freeClusters;
  bool attributesExPresent = true;
};

// Made at the first call, so it is ready even for a call made while other static objects are being
// built.
FilesState& State() {
  static FilesState state;
  return state;
}

bool Reads(DWORD access) { return (access & GENERIC_READ) != 0; }
bool Writes(DWORD access) { return (access & GENERIC_WRITE) != 0; }

// Sets the thread's error and passes the answer through, so a call can fail in a single return
// statement whatever its result type is.
template <typename Answer>
Answer Fail(DWORD error, Answer answer) {
  SetLastError(error);
  return answer;
}

// Codes not listed become ERROR_ACCESS_DENIED. ENOENT always reads as a missing file here; where a
// missing folder must be told apart, callers use MissingError or check the parent first.
DWORD ErrorOfErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_HANDLE_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
  }
}

/// Counts one call of a function whose failures tests plan; the planned
/// error, or 0.
DWORD PlannedError(hooks::FileFunction function) {
  FilesState& s = State();
  // The lock is not recursive, so a caller that holds it would block here. That is why the handle
  // calls let go of it before they ask.
  std::lock_guard lock(s.mutex);
  PlannedFailure& failure = s.failures[static_cast<size_t>(function)];
  // Allow must be asked exactly once for a call, since asking is what counts it.
  return failure.plan.Allow() ? 0 : failure.error;
}

/// The open file of a handle; the caller holds the state's lock.
OpenFile* FileOf(FilesState& s, HANDLE file) {
  // The handle table rejects handles of another kind, and the map then gives the record. The
  // pointer holds only while the lock is kept, because closing the handle destroys the record.
  if (!standin::Handles().Resolve(file, HandleKind::File)) return nullptr;
  const auto found = s.files.find(file);
  return found == s.files.end() ? nullptr : found->second.get();
}

// Compares the normalised paths as text, so it also works for a path that does not exist yet.
bool SameFile(const fs::path& a, const fs::path& b) {
  return a.lexically_normal() == b.lexically_normal();
}

/// Whether a handle is open on the file or one of its streams.
bool InUse(FilesState& s, const fs::path& host) {
  // For a.txt the prefix is "a.txt:", so a handle on "a.txt:info" keeps a.txt in use as well.
  // Handles opened without read or write access count too, unlike in SharingAllows.
  const std::string streamPrefix = host.lexically_normal().string() + kStreamMark;
  return std::any_of(s.files.begin(), s.files.end(), [&](const auto& entry) {
    const fs::path open = entry.second->host.lexically_normal();
    return SameFile(open, host) || open.string().rfind(streamPrefix, 0) == 0;
  });
}

// Sharing must agree both ways: each handle already open has to share what the new one wants, and
// the new one has to share what the open ones do. If a file is open for writing, a reader that
// shares only FILE_SHARE_READ is refused even when the writer shares reading.
bool SharingAllows(const FilesState& s, const fs::path& host, DWORD access, DWORD share) {
  if (!Reads(access) && !Writes(access)) return true;
  for (const auto& [number, open] : s.files) {
    // Other files, and handles with neither read nor write access, never conflict.
    if (!SameFile(open->host, host) || (!Reads(open->access) && !Writes(open->access))) continue;
    if (Reads(access) && !(open->share & FILE_SHARE_READ)) return false;
    if (Writes(access) && !(open->share & FILE_SHARE_WRITE)) return false;
    // The second direction: what the open handle may do, against the share mode of the new one.
    if (Reads(open->access) && !(share & FILE_SHARE_READ)) return false;
    if (Writes(open->access) && !(share & FILE_SHARE_WRITE)) return false;
  }
  return true;
}

/// The side files of a file's named streams.
std::vector<fs::path> StreamsOf(const fs::path& host) {
  std::vector<fs::path> streams;
  // Side files lie in the same folder as their file, so a scan of that folder for names starting
  // with "name:" finds them. If the folder cannot be read, the scan ends and gives what it has.
  const std::string prefix = host.filename().string() + kStreamMark;
  std::error_code ec;
  for (fs::directory_iterator it(host.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) streams.push_back(it->path());
  }
  return streams;
}

// The error code keeps status from throwing; a path that cannot be examined counts as no folder.
bool IsFolder(const fs::path& host) {
  std::error_code ec;
  return fs::is_directory(fs::status(host, ec));
}

bool Exists(const fs::path& host) {
  std::error_code ec;
  return fs::exists(fs::status(host, ec));
}

// For a path already known to be missing: the error depends on whether its folder is there.
DWORD MissingError(const fs::path& host) {
  return IsFolder(host.parent_path()) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Does the work of both CreateFile calls. The checks run from the arguments to the path to the
// file, and their order settles which error a caller gets when several apply. A planned failure
// comes before all of them, so it is counted even for a call with bad arguments.
HANDLE Open(const char* function, const std::string& windows, DWORD access, DWORD share,
            DWORD disposition) {
  detail::LogFileCall(function, windows);
  if (const DWORD error = PlannedError(hooks::FileFunction::kCreateFile))
    return Fail(error, INVALID_HANDLE_VALUE);
  // Relies on the dispositions being consecutive from CREATE_NEW to OPEN_ALWAYS; TRUNCATE_EXISTING
  // lies above them and is refused.
  if (disposition < CREATE_NEW || disposition > OPEN_ALWAYS || (share & ~kKnownShare))
    return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  bool stream = false;
  const std::optional<fs::path> host = detail::ResolveOrFail(windows.c_str(), &stream);
  if (!host) return INVALID_HANDLE_VALUE;
  // Cuts the side file's name at its last colon to get the file it belongs to. A stream can be
  // made only on a file that exists.
  if (stream && !Exists(fs::path(host->string().substr(0, host->string().rfind(kStreamMark)))))
    return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (!IsFolder(host->parent_path())) return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  const bool existed = Exists(*host);
  if (existed && IsFolder(*host)) return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  if (existed && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
  if (!existed && disposition == OPEN_EXISTING)
    return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
  // Emptying an existing file counts as writing to it, both for the read-only check and for
  // sharing, even if the caller asked for no write access.
  const bool truncates = existed && disposition == CREATE_ALWAYS;
  // Root may write anything; the read-only attribute must still hold.
  if (existed && (Writes(access) || truncates) &&
      (detail::AttributesOf(*host) & FILE_ATTRIBUTE_READONLY))
    return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);

  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  if (!SharingAllows(s, *host, truncates ? (access | GENERIC_WRITE) : access, share))
    return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
  int flags = O_CLOEXEC;
  if (Reads(access) && Writes(access))
    flags |= O_RDWR;
  else if (Writes(access))
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  // With O_EXCL, a file that appeared since the check above makes the open fail with EEXIST
  // instead of being taken for a new one.
  if (!existed) flags |= O_CREAT | O_EXCL;
  const int fd = ::open(host->c_str(), flags, 0666);
  if (fd < 0) return Fail(ErrorOfErrno(errno), INVALID_HANDLE_VALUE);
  if (truncates && ::ftruncate(fd, 0) != 0) {
    // Saved because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return Fail(ErrorOfErrno(error), INVALID_HANDLE_VALUE);
  }
  auto open = std::make_unique<OpenFile>();
  open->fd = fd;
  open->host = *host;
  open->windows = windows;
  open->access = access;
  open->share = share;
  // The table is given the record's address, which stays the same when the pointer moves into the
  // map on the next line.
  const HANDLE handle = standin::Handles().Issue(HandleKind::File, open.get());
  s.files[handle] = std::move(open);
  // These two dispositions succeed on an existing file but still report ERROR_ALREADY_EXISTS, so
  // the last error has a meaning after a success as well.
  const bool saysExisted = existed && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS);
  SetLastError(saysExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Moves the start from 1970 to 1601 and counts in steps of 100 nanoseconds, split into two halves.
// Unix time 0 becomes 11644473600 times 10000000, that is 116444736000000000.
FILETIME FileTimeOf(int64_t seconds, int64_t nanoseconds) {
  const auto intervals = static_cast<uint64_t>((seconds + kUnixEpochSeconds) * kIntervalsPerSecond +
                                               nanoseconds / kNanosecondsPerInterval);
  return FILETIME{static_cast<uint32_t>(intervals), static_cast<uint32_t>(intervals >> 32)};
}

struct FileTimes {
  FILETIME creation;
  FILETIME lastAccess;
  FILETIME lastWrite;
  uint64_t size = 0;
};

/// The times of an open descriptor or, with fd -1, of a path.
bool TimesOf(int fd, const fs::path& host, FileTimes* times) {
  struct statx info {};
  const unsigned int mask = STATX_BASIC_STATS | STATX_BTIME;
  const int result = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, mask, &info)
                             : statx(AT_FDCWD, host.c_str(), 0, mask, &info);
  if (result != 0) return false;
  times->lastWrite = FileTimeOf(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  times->lastAccess = FileTimeOf(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
  // Not every host file system records when a file was made. The returned mask tells, and the last
  // write time stands in when it is missing.
  times->creation = (info.stx_mask & STATX_BTIME)
                        ? FileTimeOf(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                        : times->lastWrite;
  times->size = info.stx_size;
  return true;
}

// Appends one code page byte for each UTF-16 unit. It stops at the first one without a byte and
// leaves those before it in narrow.
bool Narrow(const char16_t* path, std::string* narrow) {
  for (; *path; ++path) {
    const int32_t byte = UnicodeToCp1252(*path);
    if (byte < 0) return false;
    narrow->push_back(static_cast<char>(byte));
  }
  return true;
}

}  // namespace

HANDLE CreateFileA(const char* path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES*,
                   DWORD disposition, DWORD, HANDLE) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  return Open("CreateFileA", path, access, share, disposition);
}

HANDLE CreateFileW(const char16_t* path, DWORD access, DWORD share, const SECURITY_ATTRIBUTES*,
                   DWORD disposition, DWORD, HANDLE) {
  if (!path) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::string narrow;
  if (!Narrow(path, &narrow)) {
    // Logs the part that could be converted. Open is not reached, so this call does not count
    // towards a planned failure.
    detail::LogFileCall("CreateFileW", narrow);
    return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
  }
  return Open("CreateFileW", narrow, access, share, disposition);
}

// Reading past the end is no failure: the call succeeds with fewer bytes, or 0, in read.
// Overlapped reads are refused.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* read, void* overlapped) {
  if (read) *read = 0;
  FilesState& s = State();
  std::unique_lock lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("ReadFile", open ? open->windows : std::string(), bytes);
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  // PlannedError takes this lock itself. Another thread may close the handle meanwhile, so the
  // record is looked up afresh afterwards and the old pointer is not used again.
  lock.unlock();
  if (const DWORD error = PlannedError(hooks::FileFunction::kReadFile)) return Fail(error, 0);
  lock.lock();
  open = FileOf(s, file);
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!read || overlapped || (bytes && !buffer)) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (!Reads(open->access)) return Fail(ERROR_ACCESS_DENIED, 0);
  DWORD total = 0;
  // pread may give less than asked, so it is repeated until the request is met or it returns 0 at
  // the end of the file.
  while (total < bytes) {
    const ssize_t got = ::pread(open->fd, static_cast<char*>(buffer) + total, bytes - total,
                                static_cast<off_t>(open->position + total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(ErrorOfErrno(errno), 0);
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  open->position += total;
  *read = total;
  SetLastError(ERROR_SUCCESS);
  return 1;
}

// Runs like ReadFile, with the same release of the lock around the planned failure, but a test can
// limit the room on the disk.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* written, void* overlapped) {
  if (written) *written = 0;
  FilesState& s = State();
  std::unique_lock lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("WriteFile", open ? open->windows : std::string(), bytes);
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  lock.unlock();
  if (const DWORD error = PlannedError(hooks::FileFunction::kWriteFile)) return Fail(error, 0);
  lock.lock();
  open = FileOf(s, file);
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!written || overlapped || (bytes && !buffer)) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (!Writes(open->access)) return Fail(ERROR_ACCESS_DENIED, 0);
  DWORD allowed = bytes;
  // With room for 10 bytes and a request for 16, only 10 are written, written and the position
  // show 10, and the call fails with ERROR_HANDLE_DISK_FULL. The room is then 0 and the next byte
  // fails as well.
  if (s.diskRoom) allowed = static_cast<DWORD>(std::min<uint64_t>(bytes, *s.diskRoom));
  DWORD total = 0;
  while (total < allowed) {
    const ssize_t put = ::pwrite(open->fd, static_cast<const char*>(buffer) + total,
                                 allowed - total, static_cast<off_t>(open->position + total));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      const int error = errno;
      // The bytes that reached the file before the error still count in the position, in written
      // and in the room left.
      open->position += total;
      *written = total;
      if (s.diskRoom) *s.diskRoom -= total;
      return Fail(ErrorOfErrno(error), 0);
    }
    total += static_cast<DWORD>(put);
  }
  open->position += total;
  *written = total;
  if (s.diskRoom) *s.diskRoom -= total;
  if (total < bytes) return Fail(ERROR_HANDLE_DISK_FULL, 0);
  SetLastError(ERROR_SUCCESS);
  return 1;
}

// Only moves the position kept in the record; the file is not touched, so a target beyond its end
// is allowed.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* high, DWORD method) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("SetFilePointer", open ? open->windows : std::string());
  if (!open) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
  int64_t move = distance;
  // With high the two halves form one signed 64-bit distance and the low half carries no sign of
  // its own: high -1 with distance -10 is -10, while high 0 with distance -1 is 4294967295.
  // Without high, distance itself is signed.
  if (high) move = static_cast<int64_t>((uint64_t{static_cast<uint32_t>(*high)} << 32) |
                                        static_cast<uint32_t>(distance));
  int64_t origin = 0;
  if (method == FILE_CURRENT) {
    origin = static_cast<int64_t>(open->position);
  } else if (method == FILE_END) {
    struct stat info {};
    if (::fstat(open->fd, &info) != 0) return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    origin = info.st_size;
  } else if (method != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  const int64_t target = origin + move;
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
  // Without high the caller could not be told the upper half, so such a target fails and the
  // position stays as it was.
  if (!high && static_cast<uint64_t>(target) > kLargestDword)
    return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  open->position = static_cast<uint64_t>(target);
  if (high) *high = static_cast<LONG>(open->position >> 32);
  // A valid low half can equal INVALID_SET_FILE_POINTER; callers then need the cleared error to
  // see that the call worked.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(open->position);
}

// The file ends at the handle's position afterwards: it is cut there, or grows with zero bytes
// when the position lies beyond its end. The position itself stays.
BOOL SetEndOfFile(HANDLE file) {
  FilesState& s = State();
  std::unique_lock lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("SetEndOfFile", open ? open->windows : std::string());
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  lock.unlock();
  if (const DWORD error = PlannedError(hooks::FileFunction::kSetEndOfFile)) return Fail(error, 0);
  lock.lock();
  open = FileOf(s, file);
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  if (!Writes(open->access)) return Fail(ERROR_ACCESS_DENIED, 0);
  if (::ftruncate(open->fd, static_cast<off_t>(open->position)) != 0)
    return Fail(ErrorOfErrno(errno), 0);
  return 1;
}

// Only checks the handle. Writes go straight to the descriptor, so this layer holds nothing back
// that would need flushing.
BOOL FlushFileBuffers(HANDLE file) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("FlushFileBuffers", open ? open->windows : std::string());
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  return 1;
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("GetFileSize", open ? open->windows : std::string());
  struct stat info {};
  if (!open || ::fstat(open->fd, &info) != 0) return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
  const auto size = static_cast<uint64_t>(info.st_size);
  if (high) *high = static_cast<DWORD>(size >> 32);
  // As with SetFilePointer, a low half may look like the failure value, and the cleared error
  // tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  OpenFile* open = FileOf(s, file);
  detail::LogFileCall("GetFileTime", open ? open->windows : std::string());
  if (!open) return Fail(ERROR_INVALID_HANDLE, 0);
  FileTimes times;
  if (!TimesOf(open->fd, open->host, &times)) return Fail(ERROR_ACCESS_DENIED, 0);
  if (creation) *creation = times.creation;
  if (lastAccess) *lastAccess = times.lastAccess;
  if (lastWrite) *lastWrite = times.lastWrite;
  return 1;
}

// Splits the time into whole days since 1601-01-01 and the seconds within the day, then takes
// years and months off the days. For the start of 1970 there are 134774 days and 0 seconds.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return Fail(ERROR_INVALID_PARAMETER, 0);
  const uint64_t intervals =
      (uint64_t{fileTime->dwHighDateTime} << 32) | uint64_t{fileTime->dwLowDateTime};
  if (intervals > kLargestFileTime) return Fail(ERROR_INVALID_PARAMETER, 0);
  constexpr int64_t kSecondsPerMinute = 60;
  constexpr int64_t kSecondsPerHour = 3600;
  constexpr int64_t kSecondsPerDay = 86400;
  constexpr int64_t kDaysPerWeek = 7;
  constexpr int64_t kFirstYear = 1601;  // began on a Monday
  constexpr int64_t kYearsPerCycle = 400;
  constexpr int64_t kDaysPerCycle = 146097;
  constexpr uint64_t kIntervalsPerMillisecond = 10000;
  constexpr uint64_t kMillisecondsPerSecond = 1000;
  constexpr int32_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  constexpr int32_t kFebruary = 1;
  auto leap = [](int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  auto yearLength = [&](int64_t y) { return leap(y) ? 366 : 365; };

  const auto seconds = static_cast<int64_t>(intervals / kIntervalsPerSecond);
  int64_t days = seconds / kSecondsPerDay;
  const int64_t inDay = seconds % kSecondsPerDay;
  // Sunday is 0 and day 0 was a Monday, hence the 1. For 134774 days, 134775 modulo 7 is 4, a
  // Thursday.
  systemTime->wDayOfWeek = static_cast<uint16_t>((days + 1) % kDaysPerWeek);
  // The calendar repeats after 400 years, or 146097 days. Skipping whole cycles keeps the loop
  // below under 400 rounds even for the largest times.
  int64_t year = kFirstYear + kYearsPerCycle * (days / kDaysPerCycle);
  days %= kDaysPerCycle;
  while (days >= yearLength(year)) {
    days -= yearLength(year);
    ++year;
  }
  int32_t month = 0;
  // Stops at index 11, because the days left after November always fall in December.
  for (; month < 11; ++month) {
    const int32_t length = kMonthDays[month] + (month == kFebruary && leap(year) ? 1 : 0);
    if (days < length) break;
    days -= length;
  }
  systemTime->wYear = static_cast<uint16_t>(year);
  systemTime->wMonth = static_cast<uint16_t>(month + 1);
  systemTime->wDay = static_cast<uint16_t>(days + 1);
  systemTime->wHour = static_cast<uint16_t>(inDay / kSecondsPerHour);
  systemTime->wMinute = static_cast<uint16_t>(inDay / kSecondsPerMinute % kSecondsPerMinute);
  systemTime->wSecond = static_cast<uint16_t>(inDay % kSecondsPerMinute);
  systemTime->wMilliseconds =
      static_cast<uint16_t>(intervals / kIntervalsPerMillisecond % kMillisecondsPerSecond);
  return 1;
}

// Answers for a path without opening it, so sharing does not matter and no handle is made.
BOOL GetFileAttributesExW(const char16_t* path, GET_FILEEX_INFO_LEVELS level, void* information) {
  std::string narrow;
  const bool converted = path && Narrow(path, &narrow);
  detail::LogFileCall("GetFileAttributesExW", narrow);
  if (!path || level != GetFileExInfoStandard || !information)
    return Fail(ERROR_INVALID_PARAMETER, 0);
  if (!converted) return Fail(ERROR_INVALID_NAME, 0);
  const std::optional<fs::path> host = detail::ResolveOrFail(narrow.c_str());
  if (!host) return 0;
  const DWORD attributes = detail::AttributesOf(*host);
  FileTimes times;
  // A file that vanishes between the two queries is reported in the same way as one that was never
  // there.
  if (attributes == INVALID_FILE_ATTRIBUTES || !TimesOf(-1, *host, &times))
    return Fail(MissingError(*host), 0);
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = attributes;
  data->ftCreationTime = times.creation;
  data->ftLastAccessTime = times.lastAccess;
  data->ftLastWriteTime = times.lastWrite;
  // The host gives folders a size of their own; here a folder's size is 0.
  const uint64_t size = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : times.size;
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return 1;
}

BOOL GetDiskFreeSpaceA(const char* root, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                       DWORD* freeClusters, DWORD* totalClusters) {
  detail::LogFileCall("GetDiskFreeSpaceA", root ? root : "");
  const std::optional<fs::path> host = detail::ResolveOrFail(root);
  if (!host) return 0;
  if (!IsFolder(*host)) return Fail(ERROR_PATH_NOT_FOUND, 0);
  struct statvfs volume {};
  if (::statvfs(host->c_str(), &volume) != 0) return Fail(ERROR_PATH_NOT_FOUND, 0);
  // Converts the volume's blocks to clusters of 4096 bytes, rounding down. A count too large for a
  // DWORD becomes the largest one instead of wrapping to a small number.
  auto clusters = [](uint64_t blocks, uint64_t blockSize) {
    return static_cast<DWORD>(std::min(blocks * blockSize / kClusterBytes, kLargestDword));
  };
  DWORD free = clusters(volume.f_bavail, volume.f_frsize);
  {
    FilesState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.freeClusters) free = *s.freeClusters;
  }
  if (sectorsPerCluster) *sectorsPerCluster = kSectorsPerCluster;
  if (bytesPerSector) *bytesPerSector = kBytesPerSector;
  if (freeClusters) *freeClusters = free;
  // A free count set by a test may exceed the real volume, so the total is raised to keep free
  // from being larger than it.
  if (totalClusters) *totalClusters = std::max(free, clusters(volume.f_blocks, volume.f_frsize));
  return 1;
}

// Checks that the file exists, is no folder and has no open handle, whatever its share mode. The
// lock is kept through the removal, so no handle can be opened here in between.
BOOL DeleteFileA(const char* path) {
  detail::LogFileCall("DeleteFileA", path ? path : "");
  if (const DWORD error = PlannedError(hooks::FileFunction::kDeleteFile)) return Fail(error, 0);
  bool stream = false;
  const std::optional<fs::path> host = detail::ResolveOrFail(path, &stream);
  if (!host) return 0;
  if (!Exists(*host)) return Fail(MissingError(*host), 0);
  if (IsFolder(*host)) return Fail(ERROR_ACCESS_DENIED, 0);
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  if (InUse(s, *host)) return Fail(ERROR_SHARING_VIOLATION, 0);
  std::error_code ec;
  if (!fs::remove(*host, ec)) return Fail(ErrorOfErrno(ec.value()), 0);
  // Without this, a new file of the same name would inherit the attributes and the access list
  // kept for the old one.
  detail::MoveKept(*host, {});
  // Deleting a file takes its streams along; deleting a stream removes only its own side file.
  if (!stream) {
    for (const fs::path& side : StreamsOf(*host)) fs::remove(side, ec);
  }
  return 1;
}

// Never replaces an existing target. Source and target are both resolved first, so a bad path
// fails before anything has moved.
BOOL MoveFileA(const char* from, const char* to) {
  detail::LogFileCall("MoveFileA", from ? from : "");
  if (const DWORD error = PlannedError(hooks::FileFunction::kMoveFile)) return Fail(error, 0);
  const std::optional<fs::path> source = detail::ResolveOrFail(from);
  if (!source) return 0;
  if (!Exists(*source)) return Fail(MissingError(*source), 0);
  const std::optional<fs::path> target = detail::ResolveOrFail(to);
  if (!target) return 0;
  if (!IsFolder(target->parent_path())) return Fail(ERROR_PATH_NOT_FOUND, 0);
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  if (InUse(s, *source)) return Fail(ERROR_SHARING_VIOLATION, 0);
  const bool sameEntry = SameFile(*source, *target);
  if (!sameEntry && Exists(*target)) return Fail(ERROR_ALREADY_EXISTS, 0);
  const std::vector<fs::path> streams = StreamsOf(*source);
  // rename() would replace a file that appeared meanwhile; this never does.
  if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) != 0) {
    const int error = errno;
    return Fail(error == EEXIST ? ERROR_ALREADY_EXISTS : ErrorOfErrno(error), 0);
  }
  // The kept attributes and access list are stored by path, so they must follow the file to its
  // new name.
  detail::MoveKept(*source, *target);
  const std::string sourceName = source->filename().string();
  for (const fs::path& side : streams) {
    // What follows the file's name, colon included: for a.txt moved to b.txt, "a.txt:info" gives
    // ":info" and becomes "b.txt:info" in the target's folder.
    const std::string suffix = side.filename().string().substr(sourceName.size());
    const fs::path moved = target->parent_path() / (target->filename().string() + suffix);
    ::renameat2(AT_FDCWD, side.c_str(), AT_FDCWD, moved.c_str(), RENAME_NOREPLACE);
  }
  return 1;
}

namespace detail {

// Takes only the log's lock, so it may be called with or without the state's lock held.
void LogFileCall(const char* function, std::string path, uint32_t bytes) {
  FilesState& s = State();
  std::lock_guard lock(s.logMutex);
  s.calls.push_back({function, std::move(path), bytes});
}

bool AnyFileOpenInside(const fs::path& folder) {
  // Appending an empty name gives the folder a trailing separator, so "Docs/" matches what lies
  // inside Docs but not a file in "Docs2".
  const std::string prefix = (folder.lexically_normal() / "").string();
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  return std::any_of(s.files.begin(), s.files.end(), [&](const auto& entry) {
    return entry.second->host.lexically_normal().string().rfind(prefix, 0) == 0;
  });
}

// Closes files directly and not through CloseFileHandle, so the closing is neither logged nor
// counted towards a planned failure.
void ResetFiles() {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  for (auto& [number, open] : s.files) {
    standin::Handles().Release(number);
    ::close(open->fd);
  }
  s.files.clear();
  {
    std::lock_guard logLock(s.logMutex);
    s.calls.clear();
  }
  for (PlannedFailure& failure : s.failures) failure.plan.Clear();
  s.diskRoom.reset();
  s.freeClusters.reset();
  s.attributesExPresent = true;
}

// Reports the test's setting only; GetFileAttributesExW itself does not look at it.
bool GetFileAttributesExExported() {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  return s.attributesExPresent;
}

// False means the handle is no open file, with nothing logged and result untouched. True means it
// was one and result holds the answer for the caller.
bool CloseFileHandle(HANDLE file, BOOL* result) {
  FilesState& s = State();
  std::unique_ptr<OpenFile> open;
  {
    std::lock_guard lock(s.mutex);
    if (!FileOf(s, file)) return false;
    // The record leaves the map and the handle is released under one lock, so of two threads
    // closing the same handle only one gets the record.
    open = std::move(s.files[file]);
    s.files.erase(file);
    standin::Handles().Release(file);
  }
  LogFileCall("CloseHandle", open->windows);
  // Asked after the block above has let go of the lock. The descriptor is closed even when a
  // failure is planned, since the handle is already gone and nothing else could close it.
  const DWORD error = PlannedError(hooks::FileFunction::kCloseHandle);
  const bool closed = ::close(open->fd) == 0;
  if (error) {
    *result = Fail(error, 0);
  } else {
    *result = closed ? 1 : Fail(ERROR_INVALID_HANDLE, 0);
  }
  return true;
}

}  // namespace detail

namespace hooks {

std::vector<FileCall> FileCalls() {
  FilesState& s = State();
  std::lock_guard lock(s.logMutex);
  return s.calls;
}

void ClearFileCalls() {
  FilesState& s = State();
  std::lock_guard lock(s.logMutex);
  s.calls.clear();
}

// Plan and error are set under one lock, so a call on another thread cannot meet the new plan with
// the old error.
void FailFileCall(FileFunction function, int32_t nth, DWORD error) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  PlannedFailure& failure = s.failures[static_cast<size_t>(function)];
  failure.plan.Plan(nth, 1);
  failure.error = error;
}

// WriteFile counts this down over all handles; passing none lifts the limit. Growing a file with
// SetEndOfFile uses none of it.
void SetDiskFullAfter(std::optional<uint64_t> bytes) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  s.diskRoom = bytes;
}

void SetFreeClusters(std::optional<DWORD> clusters) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  s.freeClusters = clusters;
}

void SetGetFileAttributesExPresent(bool present) {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  s.attributesExPresent = present;
}

// Lets a test see whether the code it ran closed all its file handles.
size_t OpenFileCount() {
  FilesState& s = State();
  std::lock_guard lock(s.mutex);
  return s.files.size();
}

}  // namespace hooks
}  // namespace w32
