#include "platform/win32/NamedObjects.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/core/FailurePlan.h"
#include "platform/core/HandleTable.h"
#include "platform/core/ReadLocked.h"
#include "platform/win32/Files.h"

namespace w32 {
namespace {

using standin::HandleKind;

// Object names are limited as paths are.
constexpr size_t kLongestName = 260;
// More than a 32-bit process could ever map.
constexpr uint64_t kLargestMapping = 0x7FFFFFFF;
// Bytes of a file-backed object's file that carry its locks.
constexpr off_t kPresenceByte = 0;
constexpr off_t kOwnerByte = 1;
constexpr auto kLockPollInterval = std::chrono::microseconds(100);

enum class ObjectKind { Mapping, Mutex };

// A mapping or a mutex. It lives while handles, views or waits refer to it.
struct Object {
  ObjectKind kind = ObjectKind::Mapping;
  std::string name;  // empty for an unnamed object
  int32_t references = 0;
  int fd = -1;             // a mapping's memory; a file-backed mutex's file
  std::string path;        // the file of a file-backed object
  uint64_t size = 0;       // mappings
  bool writable = true;    // mappings: made with PAGE_READWRITE
  std::thread::id owner;   // mutexes
  uint32_t recursion = 0;  // mutexes: waits of the owner not yet undone
  bool abandoned = false;  // mutexes: the owner ended without releasing
};

struct HandleEntry {
  Object* object;
  bool writable;  // mapping handles: whether views may be written
};

struct View {
  Object* mapping;
  size_t bytes;
  bool writable;
};

// What an owner outside this process does with a mutex.
struct Foreign {
  bool held = false;
  int64_t releaseAt = hooks::kNeverReleased;  // on the wait clock
  bool abandoned = false;
};

struct State {
  std::mutex mutex;
  std::condition_variable released;
  std::set<Object*> objects;
  std::map<std::string, Object*> names;
  std::map<uintptr_t, View> views;         // by address
  std::map<std::string, Foreign> foreign;  // by mutex name
  int64_t clock = 0;
  std::string folder;  // objects live in files of it when not empty
  uint32_t drafts = 0;
  standin::FailurePlan mapFailures;
  bool failMutexes = false;
};

State& Global() {
  static State state;
  return state;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

std::nullptr_t FailNull(DWORD error) {
  SetLastError(error);
  return nullptr;
}

BOOL FailFalse(DWORD error) {
  SetLastError(error);
  return 0;
}

bool NameFits(const char* name) { return !name || std::strlen(name) <= kLongestName; }

// --- Files shared between processes ------------------------------------------
// A file-backed object is a file of the folder. Every process that uses it
// holds a shared lock on the presence byte; the last one to let go can lock
// that byte alone and removes the file, so a name goes with its last user as
// on Windows. The owner of a mutex locks the owner byte. The locks belong to
// the open file, not to the process, so they behave alike between processes
// and between the threads of one.

bool LockByte(int fd, off_t byte, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  int result = 0;
  do {
    result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// Whether the path still names the open file: its last user may have removed
// it between our open and our lock.
bool StillNamed(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  if (fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::string FilePath(const std::string& folder, const std::string& name, ObjectKind kind) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string path = folder + '/';
  for (const unsigned char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
    if (plain) {
      path += static_cast<char>(c);
      continue;
    }
    path += '%';
    path += kHex[c >> 4];
    path += kHex[c & 15];
  }
  return path + (kind == ObjectKind::Mapping ? ".map" : ".mutex");
}

// A new file of the size, whole before it takes its name, so that no other
// process sees it half made. -1 with errno EEXIST when the name is taken.
int CreateNamedFile(State& s, const std::string& path, uint64_t size) {
  const std::string draft =
      path + ".draft." + std::to_string(getpid()) + "." + std::to_string(s.drafts++);
  const int fd = open(draft.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const bool made = ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                    LockByte(fd, kPresenceByte, F_RDLCK, true) &&
                    link(draft.c_str(), path.c_str()) == 0;
  const int error = errno;
  unlink(draft.c_str());
  if (made) return fd;
  close(fd);
  errno = error;
  return -1;
}

enum class FileOpen { Opened, Created, Missing, Failed };

// Opens the object's file, or makes it when create is set and there is none.
FileOpen OpenNamedFile(State& s, const std::string& path, bool create, uint64_t size, int* fd) {
  for (;;) {
    *fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (*fd < 0) {
      if (errno != ENOENT) return FileOpen::Failed;
      if (!create) return FileOpen::Missing;
      *fd = CreateNamedFile(s, path, size);
      if (*fd >= 0) return FileOpen::Created;
      if (errno != EEXIST) return FileOpen::Failed;
      continue;
    }
    if (!LockByte(*fd, kPresenceByte, F_RDLCK, true)) {
      close(*fd);
      return FileOpen::Failed;
    }
    if (StillNamed(*fd, path)) return FileOpen::Opened;
    close(*fd);
  }
}

void CloseNamedFile(int fd, const std::string& path) {
  // Only the last user gets the presence byte to itself.
  if (LockByte(fd, kPresenceByte, F_WRLCK, false) && StillNamed(fd, path)) unlink(path.c_str());
  close(fd);
}

DWORD ErrorOfFile(int error) {
  if (error == ENAMETOOLONG) return ERROR_FILENAME_EXCED_RANGE;
  if (error == ENOENT || error == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return ERROR_ACCESS_DENIED;
}

// --- Objects -------------------------------------------------------------------

Object* NewObject(State& s, ObjectKind kind, const std::string& name) {
  auto* object = new Object{};
  object->kind = kind;
  object->name = name;
  if (!name.empty()) s.names[name] = object;
  s.objects.insert(object);
  return object;
}

void Unreference(State& s, Object* object) {
  if (--object->references > 0) return;
  if (auto it = s.names.find(object->name); it != s.names.end() && it->second == object)
    s.names.erase(it);
  if (object->fd >= 0 && object->path.empty()) close(object->fd);
  if (object->fd >= 0 && !object->path.empty()) CloseNamedFile(object->fd, object->path);
  s.objects.erase(object);
  delete object;
}

Object* NewInProcessObject(State& s, ObjectKind kind, const std::string& name, uint64_t size) {
  int fd = -1;
  if (kind == ObjectKind::Mapping) {
    // Anonymous memory that any number of views can share, zero to start.
    fd = memfd_create("w32-mapping", MFD_CLOEXEC);
    if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
      close(fd);
      fd = -1;
    }
    if (fd < 0) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  }
  Object* object = NewObject(s, kind, name);
  object->fd = fd;
  object->size = size;
  return object;
}

Object* FileBackedObject(State& s, ObjectKind kind, const std::string& name, bool create,
                         uint64_t size, bool* existed) {
  const std::string path = FilePath(s.folder, name, kind);
  int fd = -1;
  const FileOpen opened =
      OpenNamedFile(s, path, create, kind == ObjectKind::Mapping ? size : 0, &fd);
  if (opened == FileOpen::Missing) return FailNull(ERROR_FILE_NOT_FOUND);
  if (opened == FileOpen::Failed) return FailNull(ErrorOfFile(errno));
  struct stat file {};
  fstat(fd, &file);
  *existed = opened == FileOpen::Opened;
  Object* object = NewObject(s, kind, name);
  object->fd = fd;
  object->path = path;
  object->size = static_cast<uint64_t>(file.st_size);
  return object;
}

// The object of that name, made when create is set and none exists; existed
// tells whether one did. Null with the last error set on failure.
Object* FindOrMake(State& s, ObjectKind kind, const char* name, bool create, uint64_t size,
                   bool* existed) {
  *existed = false;
  const std::string key = name ? name : "";
  if (!key.empty()) {
    if (auto it = s.names.find(key); it != s.names.end()) {
      if (it->second->kind != kind) return FailNull(ERROR_INVALID_HANDLE);
      *existed = true;
      return it->second;
    }
    if (!s.folder.empty()) return FileBackedObject(s, kind, key, create, size, existed);
  }
  if (!create) return FailNull(ERROR_FILE_NOT_FOUND);
  return NewInProcessObject(s, kind, key, size);
}

HandleKind KindOf(ObjectKind kind) {
  return kind == ObjectKind::Mapping ? HandleKind::FileMapping : HandleKind::Mutex;
}

HANDLE IssueHandle(Object* object, bool writable) {
  ++object->references;
  return standin::Handles().Issue(KindOf(object->kind), new HandleEntry{object, writable});
}

HandleEntry* FindHandle(HANDLE handle, ObjectKind kind) {
  return static_cast<HandleEntry*>(standin::Handles().Resolve(handle, KindOf(kind)));
}

// The view holding the address.
std::map<uintptr_t, View>::iterator FindView(State& s, const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  auto it = s.views.upper_bound(at);
  if (it == s.views.begin()) return s.views.end();
  --it;
  return at < it->first + it->second.bytes ? it : s.views.end();
}

uintptr_t PageSize() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

// --- Mutex ownership -------------------------------------------------------------

// A thread that ends owning mutexes abandons them.
struct OwnerWatch {
  OwnerWatch() = default;
  OwnerWatch(const OwnerWatch&) = delete;
  OwnerWatch& operator=(const OwnerWatch&) = delete;
  ~OwnerWatch() {
    State& s = Global();
    std::lock_guard lock(s.mutex);
    const auto self = std::this_thread::get_id();
    for (Object* object : s.objects) {
      if (object->kind != ObjectKind::Mutex || object->recursion == 0 || object->owner != self)
        continue;
      object->owner = {};
      object->recursion = 0;
      object->abandoned = true;
      if (object->fd >= 0) LockByte(object->fd, kOwnerByte, F_UNLCK, false);
    }
    s.released.notify_all();
  }
};

void TakeOwnership(Object* mutex) {
  thread_local OwnerWatch watch;
  mutex->owner = std::this_thread::get_id();
  mutex->recursion = 1;
}

enum class ForeignWait { Free, Abandoned, TimedOut, Deadlock };

// Waits on the wait clock for an owner outside this process.
ForeignWait WaitForForeignOwner(State& s, const std::string& name, DWORD milliseconds) {
  auto it = name.empty() ? s.foreign.end() : s.foreign.find(name);
  if (it == s.foreign.end()) return ForeignWait::Free;
  const Foreign foreign = it->second;
  if (foreign.held) {
    const bool never = foreign.releaseAt == hooks::kNeverReleased;
    if (never && milliseconds == INFINITE) return ForeignWait::Deadlock;
    const int64_t needed = never ? INT64_MAX : std::max<int64_t>(foreign.releaseAt - s.clock, 0);
    if (milliseconds != INFINITE && needed > int64_t{milliseconds}) {
      s.clock += milliseconds;
      return ForeignWait::TimedOut;
    }
    s.clock += needed;
  }
  s.foreign.erase(it);
  return foreign.abandoned ? ForeignWait::Abandoned : ForeignWait::Free;
}

// Takes the owner byte of a file-backed mutex from other processes, without
// holding up this process's other calls meanwhile.
bool LockOwnerByte(std::unique_lock<std::mutex>& lock, int fd, DWORD milliseconds) {
  lock.unlock();
  bool locked = false;
  if (milliseconds == INFINITE) {
    locked = LockByte(fd, kOwnerByte, F_WRLCK, true);
  } else {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!(locked = LockByte(fd, kOwnerByte, F_WRLCK, false)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(kLockPollInterval);
    }
  }
  lock.lock();
  return locked;
}

// Waits for the threads of this process, an owner elsewhere, then other
// processes, each for up to the whole timeout: in practice only one of them
// is ever waited for.
DWORD Acquire(State& s, std::unique_lock<std::mutex>& lock, Object* mutex, DWORD milliseconds) {
  auto free = [mutex] { return mutex->recursion == 0; };
  if (milliseconds == INFINITE) {
    s.released.wait(lock, free);
  } else if (!s.released.wait_for(lock, std::chrono::milliseconds(milliseconds), free)) {
    return WAIT_TIMEOUT;
  }
  const ForeignWait foreign = WaitForForeignOwner(s, mutex->name, milliseconds);
  if (foreign == ForeignWait::TimedOut) return WAIT_TIMEOUT;
  if (foreign == ForeignWait::Deadlock) {
    SetLastError(ERROR_POSSIBLE_DEADLOCK);
    return WAIT_FAILED;
  }
  // Ours within this process while other processes are waited for.
  TakeOwnership(mutex);
  if (mutex->fd >= 0 && !LockOwnerByte(lock, mutex->fd, milliseconds)) {
    mutex->owner = {};
    mutex->recursion = 0;
    s.released.notify_all();
    return WAIT_TIMEOUT;
  }
  const bool abandoned = mutex->abandoned || foreign == ForeignWait::Abandoned;
  mutex->abandoned = false;
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, const SECURITY_ATTRIBUTES*, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, const char* name) {
  // Only the paging file backs mappings here: the system maps no files.
  if (file != INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
  const uint64_t size = (uint64_t{sizeHigh} << 32) | sizeLow;
  if ((protect != PAGE_READONLY && protect != PAGE_READWRITE) || size == 0)
    return Fail(ERROR_INVALID_PARAMETER);
  if (!NameFits(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  if (size > kLargestMapping) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  State& s = Global();
  std::lock_guard lock(s.mutex);
  bool existed = false;
  Object* mapping = FindOrMake(s, ObjectKind::Mapping, name, true, size, &existed);
  if (!mapping) return 0;
  if (!existed) mapping->writable = protect == PAGE_READWRITE;
  const HANDLE handle = IssueHandle(mapping, protect == PAGE_READWRITE && mapping->writable);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenFileMappingA(DWORD access, BOOL, const char* name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER);
  if (!NameFits(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  State& s = Global();
  std::lock_guard lock(s.mutex);
  bool existed = false;
  Object* mapping = FindOrMake(s, ObjectKind::Mapping, name, false, 0, &existed);
  if (!mapping) return 0;
  const bool write = (access & FILE_MAP_WRITE) != 0;
  // Only a mapping of this process can be read-only, so the one refused here
  // has handles that keep it.
  if (write && !mapping->writable) return Fail(ERROR_ACCESS_DENIED);
  return IssueHandle(mapping, write);
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  const bool allowed = s.mapFailures.Allow();
  HandleEntry* entry = FindHandle(mapping, ObjectKind::Mapping);
  if (!entry) return FailNull(ERROR_INVALID_HANDLE);
  Object* object = entry->object;
  const bool write = (access & FILE_MAP_WRITE) != 0;
  const bool reads = (access & (FILE_MAP_READ | FILE_MAP_WRITE)) != 0;
  if (!reads || offsetHigh != 0 || offsetLow != 0 || bytes > object->size)
    return FailNull(ERROR_INVALID_PARAMETER);
  if (write && !entry->writable) return FailNull(ERROR_ACCESS_DENIED);
  if (!allowed) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  const size_t length = bytes != 0 ? bytes : object->size;
  void* view =
      mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED, object->fd, 0);
  if (view == MAP_FAILED) return FailNull(ERROR_NOT_ENOUGH_MEMORY);
  s.views[reinterpret_cast<uintptr_t>(view)] = View{object, length, write};
  ++object->references;
  return view;
}

BOOL UnmapViewOfFile(const void* view) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  auto it = s.views.find(reinterpret_cast<uintptr_t>(view));
  if (it == s.views.end()) return FailFalse(ERROR_INVALID_ADDRESS);
  munmap(reinterpret_cast<void*>(it->first), it->second.bytes);
  Object* mapping = it->second.mapping;
  s.views.erase(it);
  Unreference(s, mapping);
  return 1;
}

BOOL FlushViewOfFile(const void* address, SIZE_T bytes) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  auto it = FindView(s, address);
  if (it == s.views.end()) return FailFalse(ERROR_INVALID_ADDRESS);
  const auto start = reinterpret_cast<uintptr_t>(address);
  const uintptr_t viewEnd = it->first + it->second.bytes;
  const uintptr_t end = bytes == 0 ? viewEnd : std::min<uintptr_t>(viewEnd, start + bytes);
  const uintptr_t page = start & ~(PageSize() - 1);
  msync(reinterpret_cast<void*>(page), end - page, MS_ASYNC);
  return 1;
}

SIZE_T VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, SIZE_T length) {
  if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) return Fail(ERROR_INVALID_PARAMETER);
  State& s = Global();
  std::lock_guard lock(s.mutex);
  auto it = FindView(s, address);
  if (it == s.views.end()) return Fail(ERROR_INVALID_PARAMETER);
  const uintptr_t pageMask = PageSize() - 1;
  const uintptr_t base = reinterpret_cast<uintptr_t>(address) & ~pageMask;
  const uintptr_t end = (it->first + it->second.bytes + pageMask) & ~pageMask;
  const DWORD protect = it->second.writable ? PAGE_READWRITE : PAGE_READONLY;
  *info = MEMORY_BASIC_INFORMATION{reinterpret_cast<void*>(base),
                                   reinterpret_cast<void*>(it->first),
                                   protect,
                                   end - base,
                                   MEM_COMMIT,
                                   protect,
                                   MEM_MAPPED};
  return sizeof(MEMORY_BASIC_INFORMATION);
}

BOOL CloseHandle(HANDLE object) {
  BOOL closedFile = 0;
  if (detail::CloseFileHandle(object, &closedFile)) return closedFile;
  State& s = Global();
  std::lock_guard lock(s.mutex);
  HandleEntry* entry = FindHandle(object, ObjectKind::Mapping);
  if (!entry) entry = FindHandle(object, ObjectKind::Mutex);
  if (!entry) return FailFalse(ERROR_INVALID_HANDLE);
  standin::Handles().Release(object);
  Object* target = entry->object;
  delete entry;
  Unreference(s, target);
  return 1;
}

HANDLE CreateMutexA(const SECURITY_ATTRIBUTES*, BOOL initialOwner, const char* name) {
  if (!NameFits(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  State& s = Global();
  std::lock_guard lock(s.mutex);
  if (s.failMutexes) return Fail(ERROR_ACCESS_DENIED);
  bool existed = false;
  Object* mutex = FindOrMake(s, ObjectKind::Mutex, name, true, 0, &existed);
  if (!mutex) return 0;
  const HANDLE handle = IssueHandle(mutex, true);
  // A new file nobody else has yet: its owner byte is free.
  if (!existed && initialOwner &&
      (mutex->fd < 0 || LockByte(mutex->fd, kOwnerByte, F_WRLCK, false)))
    TakeOwnership(mutex);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, const char* name) {
  if (!name || !*name) return Fail(ERROR_INVALID_PARAMETER);
  if (!NameFits(name)) return Fail(ERROR_FILENAME_EXCED_RANGE);
  State& s = Global();
  std::lock_guard lock(s.mutex);
  if (s.failMutexes) return Fail(ERROR_ACCESS_DENIED);
  bool existed = false;
  Object* mutex = FindOrMake(s, ObjectKind::Mutex, name, false, 0, &existed);
  return mutex ? IssueHandle(mutex, true) : 0;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  State& s = Global();
  std::unique_lock lock(s.mutex);
  HandleEntry* entry = FindHandle(object, ObjectKind::Mutex);
  if (!entry) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  Object* mutex = entry->object;
  if (mutex->recursion > 0 && mutex->owner == std::this_thread::get_id()) {
    ++mutex->recursion;
    return WAIT_OBJECT_0;
  }
  ++mutex->references;  // a handle closed meanwhile must not take the mutex away
  const DWORD result = Acquire(s, lock, mutex, milliseconds);
  Unreference(s, mutex);
  return result;
}

BOOL ReleaseMutex(HANDLE handle) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  HandleEntry* entry = FindHandle(handle, ObjectKind::Mutex);
  if (!entry) return FailFalse(ERROR_INVALID_HANDLE);
  Object* mutex = entry->object;
  if (mutex->recursion == 0 || mutex->owner != std::this_thread::get_id())
    return FailFalse(ERROR_NOT_OWNER);
  if (--mutex->recursion > 0) return 1;
  mutex->owner = {};
  if (mutex->fd >= 0) LockByte(mutex->fd, kOwnerByte, F_UNLCK, false);
  s.released.notify_all();
  return 1;
}

namespace hooks {

void HoldMutexElsewhere(const char* name, int64_t releaseAfter) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  const int64_t releaseAt = releaseAfter < 0 ? kNeverReleased : s.clock + releaseAfter;
  s.foreign[name] = Foreign{true, releaseAt, false};
}

void AbandonMutex(const char* name) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.foreign[name] = Foreign{false, kNeverReleased, true};
}

int64_t WaitClock() { return standin::ReadLocked(Global(), &State::clock); }

void FailMapViews(int32_t nth, int32_t count) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.mapFailures.Plan(nth, count);
}

void FailMutexes(bool fail) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.failMutexes = fail;
}

void UseFileBackedObjects(const char* folder) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.folder = folder ? folder : "";
}

void UseInProcessObjects() { UseFileBackedObjects(nullptr); }

uint64_t MappingSize(const char* name) {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  auto it = s.names.find(name ? name : "");
  if (it == s.names.end() || it->second->kind != ObjectKind::Mapping) return 0;
  return it->second->size;
}

size_t LiveNamedObjectCount() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  return s.objects.size();
}

size_t LiveViewCount() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  return s.views.size();
}

void ResetNamedObjects() {
  State& s = Global();
  std::lock_guard lock(s.mutex);
  s.foreign.clear();
  s.clock = 0;
  s.folder.clear();
  s.mapFailures.Clear();
  s.failMutexes = false;
}

}  // namespace hooks
}  // namespace w32
