/*
 * Divides magnitudes in 64 bits and puts the sign back last, so one rounding step serves both
 * signs.
 */
#include "platform/win32/MulDiv.h"

namespace w32 {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t{number} * numerator;
  // Widened before negating, since -INT32_MIN overflows 32 bits. For 11 * 72 / 96: (792 + 48) / 96
  // = 8.
  const int64_t half = (denominator < 0 ? -int64_t{denominator} : int64_t{denominator}) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude = (product < 0 ? -product : product);
  const int64_t divisor = denominator < 0 ? -int64_t{denominator} : int64_t{denominator};
  const int64_t quotient = (magnitude + half) / divisor;
  const int64_t result = negative ? -quotient : quotient;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int32_t>(result);
}

}  // namespace w32
