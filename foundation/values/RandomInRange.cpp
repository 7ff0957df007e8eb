#include "foundation/values/RandomInRange.h"

#include "platform/tbport/System.h"

namespace {

// The porting layer's random numbers run from -32768 to 32767: moved up by
// this much they are a 16-bit fraction of the span.
constexpr int64_t kRandomOffset = 32768;
constexpr int32_t kRandomBits = 16;

}  // namespace

// The draw, 0 to 65535, scales the span in 64 bits: a 32-bit product would
// overflow for spans above 32767.
int32_t RandomInRange(int32_t low, int32_t high) {
  const int64_t span = high > low ? int64_t{high} - low : int64_t{low} - high;
  const int64_t draw = int64_t{tbport::Random()} + kRandomOffset;
  return static_cast<int32_t>(low + ((draw * span) >> kRandomBits));
}
