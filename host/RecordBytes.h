#pragma once

#include <cstdint>
#include <cstring>

// Fields of the byte records the plug-in and the host hand each other: in
// the machine's order, at any alignment.
namespace record_bytes {

inline int16_t ReadI16(const uint8_t* at) {
  int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline int32_t ReadI32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline uint32_t ReadU32(const uint8_t* at) {
  uint32_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline void WriteI16(uint8_t* at, int16_t value) { std::memcpy(at, &value, sizeof value); }
inline void WriteI32(uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }
inline void WriteU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace record_bytes
