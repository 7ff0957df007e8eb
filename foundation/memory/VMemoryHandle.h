#pragma once

#include <cstdint>

/// A relocatable block issued by a VMemoryManager; 0 means none. It is an
/// index into the manager's table, not an address, so it stays 32 bits.
using VMemoryHandle = uint32_t;
