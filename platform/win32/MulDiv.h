#pragma once

#include <cstdint>

namespace w32 {

/// number × numerator / denominator with a 64-bit intermediate, rounded half
/// away from zero; -1 for a zero denominator or a result beyond 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

}  // namespace w32
