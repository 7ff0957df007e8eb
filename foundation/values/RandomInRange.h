#pragma once

#include <cstdint>

/// low plus a pseudo-random offset from 0 to |high - low| - 1 (low itself
/// when the two are equal), from the porting layer's random numbers; the
/// offset goes upward from low whichever of the two is larger. The sum
/// wraps to 32 bits.
int32_t RandomInRange(int32_t low, int32_t high);
