/*
 * Maps each handle call onto one Win32 global-memory call, turning handle 0 and negative sizes
 * away first.
 */
#include "platform/tbport/Memory.h"

#include "platform/win32/GlobalMemory.h"

namespace tbport {

ToolboxHandle NewHandle(int32_t size) {
  // Refused before the cast: as an unsigned SIZE_T, -1 would become an enormous request. A size of
  // 0 passes through to GlobalAlloc.
  if (size < 0) return 0;
  return static_cast<ToolboxHandle>(
      w32::GlobalAlloc(w32::GMEM_MOVEABLE, static_cast<w32::SIZE_T>(size)));
}

int32_t GetHandleSize(ToolboxHandle handle) {
  if (handle == 0) return 0;
  return static_cast<int32_t>(w32::GlobalSize(handle));
}

void DisposeHandle(ToolboxHandle handle) {
  if (handle != 0) w32::GlobalFree(handle);
}

bool SetHandleSize(ToolboxHandle handle, int32_t size) {
  if (handle == 0 || size < 0) return false;
  return w32::GlobalReAlloc(handle, static_cast<w32::SIZE_T>(size), w32::GMEM_MOVEABLE) != 0;
}

void* HLock(ToolboxHandle handle) {
  if (handle == 0) return nullptr;
  return w32::GlobalLock(handle);
}

void HUnlock(ToolboxHandle handle) {
  if (handle != 0) w32::GlobalUnlock(handle);
}

}  // namespace tbport
