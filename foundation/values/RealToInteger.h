#pragma once

#include <cmath>
#include <cstdint>

/// What a real without a 64-bit integer answers: only the top bit set, so its
/// low 16 and 32 bits are 0.
constexpr int64_t kRealOutOfRange = INT64_MIN;

/// The real truncated toward zero to a 64-bit integer; a NaN, an infinity or
/// a real outside the 64-bit range gives kRealOutOfRange. Every conversion of
/// a real to an integer in the values goes through here: a plain cast is
/// undefined outside the range.
inline int64_t TruncateRealToInteger(double value) {
  // 2 to the power 63: the first real above the range; -2^63 itself fits.
  constexpr double kLimit = 9223372036854775808.0;
  if (std::isnan(value) || value >= kLimit || value < -kLimit) return kRealOutOfRange;
  return static_cast<int64_t>(value);
}
