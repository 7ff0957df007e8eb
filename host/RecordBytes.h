#pragma once

#include <cstdint>

#include "foundation/streams/ByteOrder.h"

// Fields of the byte records the plug-in and the host hand each other, in
// the machine's (little-endian) order at any alignment, as the signed and
// unsigned widths the records name.
namespace record_bytes {

inline int16_t ReadI16(const uint8_t* at) { return static_cast<int16_t>(ReadLE16(at, 0)); }
inline int32_t ReadI32(const uint8_t* at) { return static_cast<int32_t>(ReadLE32(at, 0)); }
inline uint32_t ReadU32(const uint8_t* at) { return ReadLE32(at, 0); }
inline void WriteI16(uint8_t* at, int16_t value) { WriteLE16(at, 0, static_cast<uint16_t>(value)); }
inline void WriteI32(uint8_t* at, int32_t value) { WriteLE32(at, 0, static_cast<uint32_t>(value)); }
inline void WriteU32(uint8_t* at, uint32_t value) { WriteLE32(at, 0, value); }

}  // namespace record_bytes
