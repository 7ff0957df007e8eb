#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/GlobalMemory.h"

// Named kernel objects of the Win32 kernel, as the system uses them: file
// mappings backed by the paging file, views of them, and mutexes. A handle is
// a 32-bit number of the platform's handle table; a view is known by its
// address. Mappings and mutexes share one namespace, and an object lives while
// any handle or view refers to it, its name with it.
namespace w32 {

using HANDLE = uint32_t;

/// Never given: the system passes no security attributes.
struct SECURITY_ATTRIBUTES;

constexpr HANDLE INVALID_HANDLE_VALUE = 0xFFFFFFFF;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD MEM_COMMIT = 0x00001000;
constexpr DWORD MEM_MAPPED = 0x00040000;

/// What VirtualQuery tells of a region of pages.
struct MEMORY_BASIC_INFORMATION {
  void* BaseAddress;
  void* AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};

/// A mapping of size bytes backed by the paging file (file must be
/// INVALID_HANDLE_VALUE), zero-filled. When the name exists already the
/// answer is a new handle to that mapping and GetLastError says
/// ERROR_ALREADY_EXISTS; otherwise it says ERROR_SUCCESS. 0 on failure.
HANDLE CreateFileMappingA(HANDLE file, const SECURITY_ATTRIBUTES* attributes, DWORD protect,
                          DWORD sizeHigh, DWORD sizeLow, const char* name);
/// A new handle to the named mapping; 0 with ERROR_FILE_NOT_FOUND when there
/// is none.
HANDLE OpenFileMappingA(DWORD access, BOOL inherit, const char* name);
/// The address of a new view; every view of a mapping sees the same bytes,
/// and a FILE_MAP_READ view cannot be written. Views start at offset 0 (the
/// system maps whole mappings); bytes 0 maps the whole mapping.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
/// The address must be one that MapViewOfFile answered.
BOOL UnmapViewOfFile(const void* view);
/// Writes the range of a view out; bytes 0 means to the end of the view.
BOOL FlushViewOfFile(const void* address, SIZE_T bytes);
/// The pages of a view from the page holding the address to the view's end.
/// Answers the bytes written to info, 0 for an address outside every view.
SIZE_T VirtualQuery(const void* address, MEMORY_BASIC_INFORMATION* info, SIZE_T length);
/// Closes a mapping, mutex or file handle (platform/win32/Files.h).
BOOL CloseHandle(HANDLE object);

/// A mutex, owned at once by the calling thread when initialOwner is set and
/// the mutex is new. An existing name answers a new handle to that mutex with
/// ERROR_ALREADY_EXISTS.
HANDLE CreateMutexA(const SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, const char* name);
/// A new handle to the named mutex; 0 with ERROR_FILE_NOT_FOUND when there is
/// none.
HANDLE OpenMutexA(DWORD access, BOOL inherit, const char* name);
/// Waits until the calling thread owns the mutex (ownership nests), at most
/// the milliseconds given. WAIT_ABANDONED when its former owner ended without
/// releasing it: the caller owns it all the same.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
/// Undoes one wait of the owning thread; ERROR_NOT_OWNER for other threads.
BOOL ReleaseMutex(HANDLE mutex);

/// Controls of the stand-in, for tests.
namespace hooks {

constexpr int64_t kNeverReleased = -1;

/// An owner outside this process holds the named mutex and releases it after
/// that many milliseconds of the wait clock (kNeverReleased: never). Waits
/// for it pass on the wait clock, not in real time.
void HoldMutexElsewhere(const char* name, int64_t releaseAfter = kNeverReleased);
/// The owner outside this process of the named mutex ends without releasing
/// it: the next wait gets the mutex with WAIT_ABANDONED.
void AbandonMutex(const char* name);
/// Milliseconds that waits on mutexes held elsewhere have spent.
int64_t WaitClock();
/// Makes MapViewOfFile fail: counting its calls from now, the nth one (1 =
/// the next) and the count - 1 after it; FailMapViews(0) stops.
void FailMapViews(int32_t nth, int32_t count = 1);
/// CreateMutexA and OpenMutexA fail with ERROR_ACCESS_DENIED while set.
void FailMutexes(bool fail);
/// Mappings and mutexes made or opened from now on by name live in files of
/// the folder, mapped with mmap and locked with file locks, so that processes
/// using the same folder share them by name (objects are not inherited
/// across fork). A file goes with the last process that uses its object.
void UseFileBackedObjects(const char* folder);
/// Back to objects of this process alone.
void UseInProcessObjects();
/// The size of the named mapping; 0 when there is none.
uint64_t MappingSize(const char* name);
/// Mappings and mutexes alive.
size_t LiveNamedObjectCount();
size_t LiveViewCount();
/// Clears the controls above and the wait clock; live objects stay.
void ResetNamedObjects();

}  // namespace hooks
}  // namespace w32
