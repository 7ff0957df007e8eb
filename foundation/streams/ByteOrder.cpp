#include "foundation/streams/ByteOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace {

constexpr int kDoubleBytes = 8;
constexpr int kExtendedBytes = 10;

constexpr uint64_t kDoubleFractionMask = (uint64_t{1} << 52) - 1;
constexpr uint64_t kDoubleQuietBit = uint64_t{1} << 51;
constexpr uint64_t kDoubleSignBit = uint64_t{1} << 63;
constexpr int32_t kDoubleExponentMax = 0x7FF;
constexpr int32_t kDoubleBias = 1023;
constexpr int32_t kDoubleMinExponent = -1022;  // of the smallest normal
constexpr int32_t kDoubleMaxExponent = 1023;
constexpr int32_t kDoubleSubnormalScale = 1074;  // smallest subnormal = 2^-1074
constexpr int kDoubleFractionBits = 52;
constexpr int kDroppedBits = 63 - kDoubleFractionBits;  // significand 64 -> 53 bits

constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr uint64_t kExtendedFractionMask = kIntegerBit - 1;
constexpr int32_t kExtendedExponentMax = 0x7FFF;
constexpr int32_t kExtendedBias = 16383;

void ReverseBytes(void* data, int width) {
  auto* bytes = static_cast<unsigned char*>(data);
  std::reverse(bytes, bytes + width);
}

void ReverseEach(void* data, int32_t count, int width) {
  auto* bytes = static_cast<unsigned char*>(data);
  for (int32_t i = 0; i < count; ++i)
    ReverseBytes(bytes + static_cast<std::size_t>(i) * width, width);
}

// Doubles are read and written as bytes: callers hand in pointers into
// byte buffers that need not be aligned.
uint64_t LoadDoubleBits(const void* from) {
  std::array<unsigned char, kDoubleBytes> bytes;
  const auto* in = static_cast<const unsigned char*>(from);
  std::copy(in, in + kDoubleBytes, bytes.begin());
  return std::bit_cast<uint64_t>(bytes);
}

void StoreDoubleBits(uint64_t bits, void* to) {
  const auto bytes = std::bit_cast<std::array<unsigned char, kDoubleBytes>>(bits);
  std::copy(bytes.begin(), bytes.end(), static_cast<unsigned char*>(to));
}

struct Extended {
  bool negative;
  int32_t exponent;  // biased, 15 bits
  uint64_t significand;
};

Extended LoadExtended(const void* from) {
  const auto* in = static_cast<const unsigned char*>(from);
  Extended x;
  x.negative = (in[0] & 0x80) != 0;
  x.exponent = ((in[0] & 0x7F) << 8) | in[1];
  x.significand = 0;
  for (int i = 2; i < kExtendedBytes; ++i)
    x.significand = (x.significand << 8) | in[i];
  return x;
}

void StoreExtended(const Extended& x, void* to) {
  auto* out = static_cast<unsigned char*>(to);
  out[0] = static_cast<unsigned char>((x.negative ? 0x80 : 0) | (x.exponent >> 8));
  out[1] = static_cast<unsigned char>(x.exponent & 0xFF);
  for (int i = kExtendedBytes - 1; i >= 2; --i)
    out[i] = static_cast<unsigned char>(x.significand >> (8 * (kExtendedBytes - 1 - i)));
}

Extended Widen(uint64_t bits) {
  Extended x{(bits & kDoubleSignBit) != 0, 0, 0};
  const auto exponent = static_cast<int32_t>((bits >> kDoubleFractionBits) & kDoubleExponentMax);
  const uint64_t fraction = bits & kDoubleFractionMask;
  if (exponent == kDoubleExponentMax) {
    // Infinity, or a NaN whose payload (quiet bit included) moves up intact.
    x.exponent = kExtendedExponentMax;
    x.significand = kIntegerBit | (fraction << kDroppedBits);
    return x;
  }
  if (exponent == 0) {
    if (fraction == 0)
      return x;
    // Subnormal: fraction * 2^-1074, normalised so the integer bit is set.
    const int shift = std::countl_zero(fraction);
    x.exponent = kExtendedBias + 63 - kDoubleSubnormalScale - shift;
    x.significand = fraction << shift;
    return x;
  }
  x.exponent = exponent - kDoubleBias + kExtendedBias;
  x.significand = kIntegerBit | (fraction << kDroppedBits);
  return x;
}

// Rounds value >> shift to nearest, ties to even; shift is 1 to 64.
uint64_t ShiftRoundingToEven(uint64_t value, int shift) {
  if (shift == 64) {
    const uint64_t half = kIntegerBit;
    return value > half ? 1 : 0;
  }
  uint64_t kept = value >> shift;
  const uint64_t rest = value & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0))
    ++kept;
  return kept;
}

uint64_t NarrowNaN(const Extended& x) {
  // Keeps the top of the payload; one that would vanish becomes a quiet NaN
  // rather than an infinity.
  uint64_t fraction = (x.significand & kExtendedFractionMask) >> kDroppedBits;
  if (fraction == 0)
    fraction = kDoubleQuietBit;
  return (uint64_t{kDoubleExponentMax} << kDoubleFractionBits) | fraction;
}

// Unnormals and pseudo-denormals are read for their value,
// significand * 2^(exponent - 16383 - 63), with exponent 0 standing for 1.
uint64_t NarrowMagnitude(const Extended& x) {
  if (x.exponent == kExtendedExponentMax) {
    if (x.significand == kIntegerBit)
      return uint64_t{kDoubleExponentMax} << kDoubleFractionBits;
    return NarrowNaN(x);  // pseudo-infinities and pseudo-NaNs included
  }
  if (x.significand == 0)
    return 0;
  const int leading = std::countl_zero(x.significand);
  const uint64_t significand = x.significand << leading;
  const int32_t exponent = std::max(x.exponent, int32_t{1}) - kExtendedBias - leading;
  if (exponent > kDoubleMaxExponent)
    return uint64_t{kDoubleExponentMax} << kDoubleFractionBits;
  if (exponent >= kDoubleMinExponent) {
    // Adding the rounded 53-bit significand (hidden bit included) to the
    // exponent one below carries into the exponent, up to infinity.
    const uint64_t rounded = ShiftRoundingToEven(significand, kDroppedBits);
    return (static_cast<uint64_t>(exponent + kDoubleBias - 1) << kDoubleFractionBits) + rounded;
  }
  // Subnormal: the bits are the multiple of 2^-1074, and a carry to 2^52 is
  // exactly the smallest normal.
  const int32_t shift = 63 - (exponent + kDoubleSubnormalScale);
  if (shift > 64)
    return 0;
  return ShiftRoundingToEven(significand, shift);
}

void ToExtended(const void* value, void* extended) {
  StoreExtended(Widen(LoadDoubleBits(value)), extended);
}

// Reads all ten bytes before writing, so the two may overlap.
void FromExtended(const void* extended, void* value) {
  const Extended x = LoadExtended(extended);
  const uint64_t sign = x.negative ? kDoubleSignBit : 0;
  StoreDoubleBits(sign | NarrowMagnitude(x), value);
}

}  // namespace

void SwapBytes16(void* data) { ReverseBytes(data, 2); }
void SwapBytes32(void* data) { ReverseBytes(data, 4); }
void SwapBytes64(void* data) { ReverseBytes(data, 8); }
void SwapDouble(void* data) { ReverseBytes(data, kDoubleBytes); }

void SwapBytes16Array(void* data, int32_t count) { ReverseEach(data, count, 2); }
void SwapBytes32Array(void* data, int32_t count) { ReverseEach(data, count, 4); }
void SwapBytes64Array(void* data, int32_t count) { ReverseEach(data, count, 8); }
void SwapDoubleArray(void* data, int32_t count) { ReverseEach(data, count, kDoubleBytes); }

void RealToExtended80(const double* value, void* extended) { ToExtended(value, extended); }

void RealFromExtended80(const void* extended, double* value) { FromExtended(extended, value); }

void RealsToExtended80(const double* values, void* extended, int32_t count) {
  const auto* in = reinterpret_cast<const unsigned char*>(values);
  auto* out = static_cast<unsigned char*>(extended);
  for (int32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ToExtended(in + index * kDoubleBytes, out + index * kExtendedBytes);
  }
}

void RealsFromExtended80(const void* extended, double* values, int32_t count) {
  const auto* in = static_cast<const unsigned char*>(extended);
  auto* out = reinterpret_cast<unsigned char*>(values);
  for (int32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    FromExtended(in + index * kExtendedBytes, out + index * kDoubleBytes);
  }
}

double RealFromFixed(int32_t fixed) {
  constexpr double kFractionScale = 65535.0;  // not 65536: kept as the system has it
  const auto bits = static_cast<uint32_t>(fixed);
  return static_cast<double>(bits >> 16) + static_cast<double>(bits & 0xFFFF) / kFractionScale;
}

uint8_t HexDigitValue(char digit) {
  constexpr uint8_t kNotADigit = 255;
  if (digit >= '0' && digit <= '9')
    return static_cast<uint8_t>(digit - '0');
  if (digit >= 'A' && digit <= 'F')
    return static_cast<uint8_t>(digit - 'A' + 10);
  return kNotADigit;
}

double ReadLEDouble(const void* data, size_t offset) {
  return std::bit_cast<double>(ReadLE64(data, offset));
}
void WriteLEDouble(void* data, size_t offset, double value) {
  WriteLE64(data, offset, std::bit_cast<uint64_t>(value));
}
