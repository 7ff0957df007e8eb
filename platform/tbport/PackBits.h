#pragma once

#include <cstdint>

// Rows packed with the PackBits run-length scheme. A packed row is a series
// of packets, each led by a signed flag byte n: 0 to 127, n + 1 literal bytes
// follow; -1 to -127, the one byte that follows repeats 1 - n times; -128 is
// no packet and is skipped.
namespace tbport {

/// The most bytes PackBits writes for `sourceBytes` bytes.
constexpr int32_t MaxPackedSize(int32_t sourceBytes) {
  return sourceBytes + (sourceBytes + 126) / 127;
}

/// Packs `sourceBytes` bytes from *source into *dest, which must have room
/// for MaxPackedSize(sourceBytes); both pointers move past what was read and
/// written. Runs of three or more equal bytes become repeat packets (at most
/// 128 bytes each); everything else goes into literal packets of at most 128.
void PackBits(const uint8_t** source, uint8_t** dest, int32_t sourceBytes);
/// Unpacks from *source (at most `sourceBytes` bytes) until `destBytes`
/// bytes are written to *dest; both pointers move past what was read and
/// written. Nothing is read or written beyond the two limits: false when the
/// source ends first or a packet would run past `destBytes` (the part that
/// fits is written).
bool UnpackBits(const uint8_t** source, int32_t sourceBytes, uint8_t** dest, int32_t destBytes);

}  // namespace tbport
