#pragma once

#include <cstdint>
#include <vector>

namespace rescomp {

/// Appends the low `bytes` bytes of value, most significant first, as
/// resource data stores its numbers.
inline void AppendBigEndian(uint64_t value, int32_t bytes, std::vector<uint8_t>* data) {
  for (int32_t shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    data->push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
  }
}

}  // namespace rescomp
