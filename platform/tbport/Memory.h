#pragma once

#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

// The memory role of the porting layer. Its handles are moveable Win32
// global-memory blocks, so either side may free what the other made.
namespace tbport {

/// A new relocatable block of the size; 0 when none can be had.
ToolboxHandle NewHandle(int32_t size);
/// The block's size; 0 for none.
int32_t GetHandleSize(ToolboxHandle handle);
void DisposeHandle(ToolboxHandle handle);
/// Resizes the block, keeping its number; false (block untouched) when it
/// cannot grow.
bool SetHandleSize(ToolboxHandle handle, int32_t size);
/// Locks the block and answers its address; null for an empty block.
void* HLock(ToolboxHandle handle);
void HUnlock(ToolboxHandle handle);

}  // namespace tbport
