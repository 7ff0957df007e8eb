#pragma once

#include <cstdint>

/// A relocatable block of the porting layer: the 32-bit number of a moveable
/// Win32 global-memory block, 0 meaning none.
using ToolboxHandle = uint32_t;
