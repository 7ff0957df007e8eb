#pragma once

#include <cstdint>
#include <span>

// The layouts of the resource types SwapRsrcProc converts, as short programs
// for its walker. Every field follows the one before it, so a layout needs no
// offsets: the walker keeps one position.

namespace swaprsrc {

enum class Op : uint8_t {
  kInt16 = 0,        // arg numbers of 16 bits, each reversed
  kInt32 = 1,        // arg numbers of 32 bits, each reversed
  kBytes = 2,        // arg bytes left as they are
  kCount = 3,        // a 16-bit count, unsigned, for the list that follows
  kSignedCount = 4,  // a 16-bit count, signed; below 0 means none
  kList = 5,         // the next arg steps, once per counted record
  kPascalText = 6,   // a length byte and that many bytes, left as they are
  kWords = 7,        // the rest as 16-bit numbers; an odd last byte stays
  kCharToUnicode = 8,  // "macu"/"winu" from its first byte
  kUnicodeToChar = 9,  // "umac"/"uwin" from its first byte
};

struct Step {
  Op op;
  uint16_t arg;
};

struct Layout {
  uint32_t type;
  std::span<const Step> steps;
};

/// The layout of a type, or null for a type of no known layout.
const Layout* FindLayout(uint32_t type);

}  // namespace swaprsrc
