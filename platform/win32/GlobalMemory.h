#pragma once

#include <cstddef>
#include <cstdint>

// Global memory of the Win32 kernel, as the system uses it. A moveable block
// is known by its 32-bit handle number; a fixed block is known by its address.
namespace w32 {

using HGLOBAL = uintptr_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using SIZE_T = size_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NOT_LOCKED = 158;

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};

/// A fixed block answers its address (16-byte aligned); a moveable block its
/// handle number. 0 when no memory can be had. Without GMEM_ZEROINIT a debug
/// build fills the contents with a junk byte, never left zero by accident; a
/// release build leaves them as they come.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
/// Resizes a block in place or moves it; the handle of a moveable block stays
/// the same. With GMEM_ZEROINIT the bytes past the old size are zero. 0 on
/// failure, the block untouched.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
/// The address of the block; a moveable block counts one more lock. Null for
/// an unknown handle and for a moveable block of size 0.
void* GlobalLock(HGLOBAL mem);
/// Nonzero while the block stays locked.
BOOL GlobalUnlock(HGLOBAL mem);
/// Exactly the size last asked for; 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL mem);
/// 0 on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL mem);
/// The lock count of a moveable block (0 for fixed and unknown blocks).
UINT GlobalFlags(HGLOBAL mem);
void GlobalMemoryStatus(MEMORYSTATUS* status);

DWORD GetLastError();
void SetLastError(DWORD error);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Makes allocation attempts fail: counting GlobalAlloc and GlobalReAlloc
/// calls from now, the nth one (1 = the next) and the count - 1 after it
/// fail; a negative count fails every attempt from the nth on.
void FailAllocations(int32_t nth, int32_t count = 1);
/// Every GlobalAlloc and GlobalReAlloc call made so far.
uint64_t AllocationAttempts();
/// Moves every moveable block on each GlobalReAlloc, so stale addresses show.
void SetMoveOnEveryResize(bool move);
/// Bytes GlobalReAlloc has copied from a block into a fresh one since the
/// last Reset; a block the C library grows or moves itself counts none.
uint64_t BytesCopiedOnResize();
/// What GlobalMemoryStatus reports as available physical memory.
void SetAvailablePhysicalMemory(uint64_t bytes);
/// Blocks allocated and not yet freed, fixed and moveable.
size_t LiveBlockCount();
/// Clears every control set above.
void Reset();

}  // namespace hooks
}  // namespace w32
