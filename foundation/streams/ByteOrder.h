#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Byte reversal in place, and conversion between doubles and the 10-byte
// big-endian extended form of older documents. Pointers may point anywhere
// into a byte buffer: nothing here needs them aligned.

void SwapBytes16(void* data);
void SwapBytes32(void* data);
/// For 64-bit integers.
void SwapBytes64(void* data);
/// For 8-byte reals.
void SwapDouble(void* data);

/// Each reverses count elements in place; a count of 0 or less does nothing.
void SwapBytes16Array(void* data, int32_t count);
void SwapBytes32Array(void* data, int32_t count);
void SwapBytes64Array(void* data, int32_t count);
void SwapDoubleArray(void* data, int32_t count);

/// Writes the big-endian 80-bit form of *value to ten bytes; exact for every
/// double. The output may overlap the input.
void RealToExtended80(const double* value, void* extended);
/// Writes the double nearest to the 80-bit value (ties to even). The output
/// may overlap the input.
void RealFromExtended80(const void* extended, double* value);
/// The same for count elements, the records 10 bytes apart.
void RealsToExtended80(const double* values, void* extended, int32_t count);
void RealsFromExtended80(const void* extended, double* values, int32_t count);

/// A value in the machine's own order at any alignment: how the host's
/// records and the plug-in's own fixed records are read and written.
template <typename T>
T LoadNative(const void* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
template <typename T>
void StoreNative(void* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

/// Little-endian loads and stores at a byte offset, whatever the machine's
/// order and the alignment: how the plug-in's own little-endian images
/// (compiled formulas) are read and written in place.
namespace byte_order_detail {

// Inline: a formula's words are read one at a time wherever it is walked.
template <typename T>
T ReadLittleEndian(const void* data, size_t offset) {
  const auto* bytes = static_cast<const unsigned char*>(data) + offset;
  T value = 0;
  for (size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
  return value;
}

template <typename T>
void WriteLittleEndian(void* data, size_t offset, T value) {
  auto* bytes = static_cast<unsigned char*>(data) + offset;
  for (size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<unsigned char>(value & 0xFF);
    value = static_cast<T>(value >> 8);
  }
}

}  // namespace byte_order_detail

inline uint16_t ReadLE16(const void* data, size_t offset) {
  return byte_order_detail::ReadLittleEndian<uint16_t>(data, offset);
}
inline uint32_t ReadLE32(const void* data, size_t offset) {
  return byte_order_detail::ReadLittleEndian<uint32_t>(data, offset);
}
inline uint64_t ReadLE64(const void* data, size_t offset) {
  return byte_order_detail::ReadLittleEndian<uint64_t>(data, offset);
}
double ReadLEDouble(const void* data, size_t offset);
inline void WriteLE16(void* data, size_t offset, uint16_t value) {
  byte_order_detail::WriteLittleEndian(data, offset, value);
}
inline void WriteLE32(void* data, size_t offset, uint32_t value) {
  byte_order_detail::WriteLittleEndian(data, offset, value);
}
inline void WriteLE64(void* data, size_t offset, uint64_t value) {
  byte_order_detail::WriteLittleEndian(data, offset, value);
}
void WriteLEDouble(void* data, size_t offset, double value);

/// The high half read unsigned plus the low half over 65535 (not 65536).
double RealFromFixed(int32_t fixed);
/// 0-15 for '0'-'9' and 'A'-'F'; 255 for anything else, lower case included.
uint8_t HexDigitValue(char digit);
