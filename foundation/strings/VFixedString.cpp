/*
 * Keeps a fixed string's length unit, characters and terminating 0 together in one buffer that
 * never grows.
 */
#include "foundation/strings/VFixedString.h"

#include <algorithm>
#include <limits>

// The capacity is clamped so that the length unit can hold any permitted count.
template <class Family>
VFixedString<Family>::VFixedString(Unit* buffer, int32_t capacity, bool clear)
    : Family(std::clamp<int32_t>(capacity, 0, std::numeric_limits<Unit>::max())),
      buffer_(buffer) {
  if (clear) this->Clear();
}

template <class Family>
void VFixedString<Family>::SetEmpty(bool) {
  buffer_[0] = 0;
  buffer_[1] = 0;
}

template <class Family>
bool VFixedString<Family>::SetLength(int32_t count) {
  // This check also keeps the terminator at count + 1 inside the buffer.
  if (count < 0 || count > this->capacity_) return false;
  buffer_[0] = static_cast<Unit>(count);
  buffer_[count + 1] = 0;
  return true;
}

template class VFixedString<VUniString>;
template class VFixedString<VWinString>;
template class VFixedString<VMacString>;
