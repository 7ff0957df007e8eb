#pragma once

// Small pieces shared by the scalar, time and date values.

#include <cstdint>

#include "foundation/streams/VStream.h"
#include "foundation/values/VValue.h"

namespace scalar {

/// Writes the kind first when the tag asks for the tagged form.
inline void PutKindFor(VStream& stream, int32_t tag, VValueKind kind) {
  if (tag == kValueStreamTag) stream.PutLong(kind);
}

/// Steps over the data of a value that has no storage. A failed stream stays
/// where it is: positioning would clear a recoverable failure.
inline int32_t SkipData(VStream& stream, int32_t width) {
  if (stream.GetStatus() > kStreamOK) return stream.GetStatus();
  stream.Skip(width);
  return stream.GetStatus();
}

/// 1, 0 or -1 from the first side.
template <typename T>
int32_t Order(T mine, T other) {
  if (mine > other) return 1;
  if (mine < other) return -1;
  return 0;
}

/// The 64-bit integer of two 32-bit words.
inline int64_t JoinWords(uint32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
}

/// Hands a 64-bit integer to the destination's two-word setter.
inline void SetLongLongOf(VValue& destination, int64_t value) {
  destination.SetLongLong(static_cast<uint32_t>(value), static_cast<int32_t>(value >> 32), -1);
}

}  // namespace scalar
