#pragma once

#include <cstdint>

// Reading the text tables as they sit in memory once loaded: 16-bit numbers
// in this machine's byte order, byte sequences as stored.
//
//   byte to code   k; k = 1: 256 codes; else n, n x (code, w bytes)
//   code to bytes  w, n, n x (first, last, (last - first + 1) x w' bytes)
//   case mapping   n, n x (first, last, (last - first + 1) codes)
//   class set      n, n x (first, last)
//
// w is k rounded up to even, w' the same for w. Ranges ascend and do not
// overlap.
namespace text_tables {

enum class Layout {
  kByteToCode,
  kCodeToBytes,
  kCaseMapping,
  kClassSet,
};

constexpr int32_t kNumberSize = 2;
constexpr int32_t kByteCount = 256;
constexpr uint32_t kFirstNonAscii = 128;
/// k of a table with one code per byte.
constexpr int16_t kOneBytePerChar = 1;

uint16_t Read16(const uint8_t* data);
inline int16_t ReadSigned16(const uint8_t* data) { return static_cast<int16_t>(Read16(data)); }
/// Room a byte sequence of at most bytes takes in a table.
inline int32_t EvenWidth(int32_t bytes) { return bytes + (bytes & 1); }

/// True when every count, width and range of the table lies within size
/// bytes and the entries or ranges ascend, so that reading it never leaves
/// the data.
bool IsValidTable(Layout layout, const uint8_t* data, uint32_t size);

}  // namespace text_tables
