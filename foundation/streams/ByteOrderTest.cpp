/*
 * Checks in-place byte reversal, conversion between doubles and 10-byte extended values,
 * fixed-point and hexadecimal decoding, and little-endian access at byte offsets. Conversions are
 * judged two ways: against byte images written by hand, and against the processor's own long
 * double arithmetic through the Oracle functions. Doubles travel through the conversion helpers as
 * 64-bit patterns, because comparing them as numbers would confuse -0 with +0 and fail on NaNs.
 * Buffers are mostly compared as hexadecimal text, so that a failed check shows the bytes
 * themselves. Guard bytes around many buffers reveal writes that go too far.
 */
#include "foundation/streams/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes10 = std::array<uint8_t, 10>;

// Each byte becomes two upper-case digits and a space, so four chars hold one piece with its
// terminator.
std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
    text += digits;
  }
  return text;
}

std::string Hex(const Bytes10& bytes) { return Hex(bytes.data(), bytes.size()); }

// The text takes 18 characters and a terminator. The cast matches the argument to %llX whatever
// type uint64_t stands for.
std::string HexBits(uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(bits));
  return text;
}

uint64_t BitsOf(double value) { return std::bit_cast<uint64_t>(value); }
double DoubleOf(uint64_t bits) { return std::bit_cast<double>(bits); }

// Starts from the bit pattern so that the caller chooses the sign of a zero or the payload of a
// NaN exactly.
Bytes10 ToExtended(uint64_t doubleBits) {
  const double value = DoubleOf(doubleBits);
  Bytes10 out{};
  RealToExtended80(&value, out.data());
  return out;
}

uint64_t FromExtended(const Bytes10& extended) {
  double value = 0;
  RealFromExtended80(extended.data(), &value);
  return BitsOf(value);
}

// On x86-64 a long double is the 80-bit extended format, stored little-endian
// in its first ten bytes: the processor serves as an independent reference.
static_assert(LDBL_MANT_DIG == 64, "the reference needs the x87 extended format");

// Bytes 9 down to 0 of the long double give sign and exponent first, then the significand from its
// top byte. The bytes past the tenth are padding and are left out.
Bytes10 OracleToExtended(double value) {
  const auto raw = std::bit_cast<std::array<uint8_t, sizeof(long double)>>(
      static_cast<long double>(value));
  Bytes10 out{};
  std::reverse_copy(raw.begin(), raw.begin() + 10, out.begin());
  return out;
}

// The bytes past the tenth stay zero. The final cast does the rounding, to nearest with ties to
// even in the default floating-point mode.
double OracleFromExtended(const Bytes10& extended) {
  std::array<uint8_t, sizeof(long double)> raw{};
  std::reverse_copy(extended.begin(), extended.end(), raw.begin());
  return static_cast<double>(std::bit_cast<long double>(raw));
}

// --- Swaps ---------------------------------------------------------------

using SwapOne = void (*)(void*);
using SwapMany = void (*)(void*, int32_t);

TEST(ByteOrderSwap, ReversesEachElementInPlaceAtAnyAlignment) {
  struct Case {
    const char* name;
    SwapMany swap;
    int width;
  };
  const Case kCases[] = {
      {"16", SwapBytes16Array, 2},
      {"32", SwapBytes32Array, 4},
      {"64", SwapBytes64Array, 8},
      {"double", SwapDoubleArray, 8},
  };
  for (const auto& c : kCases) {
    for (int32_t count : {-1, 0, 1, 3}) {
      SCOPED_TRACE(std::string(c.name) + " count " + std::to_string(count));
      // Offset by one byte: callers point into byte buffers.
      constexpr size_t kSize = 1 + 3 * 8 + 4;
      // Every byte starts out different, so a misplaced one shows. The byte in front and at least
      // four after the elements must keep their values.
      std::array<uint8_t, kSize> buffer;
      for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<uint8_t>(i + 1);
      std::array<uint8_t, kSize> expected = buffer;
      // For a count of -1 or 0 this loop does not run, so the whole buffer is expected back
      // unchanged.
      for (int32_t e = 0; e < count; ++e) {
        // Element 2 of width 4 starts at 1 + 2 * 4 = 9, so bytes 9 to 12 change from 10, 11, 12,
        // 13 to 13, 12, 11, 10.
        auto first = expected.begin() + 1 + e * c.width;
        std::reverse(first, first + c.width);
      }
      c.swap(buffer.data() + 1, count);
      EXPECT_EQ(Hex(buffer.data(), buffer.size()), Hex(expected.data(), expected.size()));
    }
  }
}

TEST(ByteOrderSwap, SingleValueSwapsMatchHandWrittenImages) {
  struct Case {
    const char* name;
    SwapOne swap;
    std::vector<uint8_t> before;
    std::vector<uint8_t> after;
  };
  // The 0xEE after each value is a guard: a swap wider than its name says would move it.
  const Case kCases[] = {
      {"16", SwapBytes16, {0x12, 0x34, 0xEE}, {0x34, 0x12, 0xEE}},
      {"32", SwapBytes32, {0x12, 0x34, 0x56, 0x78, 0xEE}, {0x78, 0x56, 0x34, 0x12, 0xEE}},
      {"64", SwapBytes64, {1, 2, 3, 4, 5, 6, 7, 8, 0xEE}, {8, 7, 6, 5, 4, 3, 2, 1, 0xEE}},
      {"double", SwapDouble, {1, 2, 3, 4, 5, 6, 7, 8, 0xEE}, {8, 7, 6, 5, 4, 3, 2, 1, 0xEE}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buffer = c.before;
    c.swap(buffer.data());
    EXPECT_EQ(Hex(buffer.data(), buffer.size()), Hex(c.after.data(), c.after.size()));
  }
}

// --- Double to extended and back -----------------------------------------

struct ExactCase {
  const char* name;
  uint64_t doubleBits;
  // Two bytes of sign and 15-bit exponent, then a 64-bit significand whose leading 1 is stored,
  // unlike in a double.
  Bytes10 extended;
};

// The exponent biases differ by 16383 - 1023 = 0x3C00, and a double's 52 fraction bits move up by
// 11 under the stored leading 1. For 0.1, exponent 0x3FB becomes 0x3FFB and 0x1999999999999A << 11
// gives 0xCCCCCCCCCCCCD000. Subnormal doubles become normal here: 2^-1074 has exponent 16383 -
// 1074 = 0x3BCD. NaN payloads move by the same 11 bits, so payload 5 ends in 0x2800.
const ExactCase kExactCases[] = {
    {"1.0", 0x3FF0000000000000, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"-2.0", 0xC000000000000000, {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"+0", 0x0000000000000000, {0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"-0", 0x8000000000000000, {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"+inf", 0x7FF0000000000000, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"-inf", 0xFFF0000000000000, {0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"0.1", 0x3FB999999999999A,
     {0x3F, 0xFB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00}},
    {"DBL_MAX", 0x7FEFFFFFFFFFFFFF,
     {0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}},
    {"smallest normal", 0x0010000000000000, {0x3C, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"largest subnormal", 0x000FFFFFFFFFFFFF,
     {0x3C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x00}},
    {"smallest subnormal", 0x0000000000000001, {0x3B, 0xCD, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"-3 * 2^-1074", 0x8000000000000003, {0xBB, 0xCE, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
    {"quiet NaN", 0x7FF8000000000000, {0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
    {"signalling NaN, payload 1", 0x7FF0000000000001,
     {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x08, 0x00}},
    {"negative quiet NaN with payload", 0xFFF8000000000005,
     {0xFF, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0x28, 0x00}},
};

TEST(ByteOrderExtended, WidensToHandWrittenImagesAndBackBitForBit) {
  for (const auto& c : kExactCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(ToExtended(c.doubleBits)), Hex(c.extended));
    // The way back must restore the signalling NaN too, without setting its quiet bit.
    EXPECT_EQ(HexBits(FromExtended(c.extended)), HexBits(c.doubleBits));
  }
}

TEST(ByteOrderExtended, RandomDoublesMatchTheProcessorAndRoundTrip) {
  // The fixed seed repeats the same sequence in every run, so a failure can be reproduced.
  std::mt19937_64 random(0x5EED'1031);
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    // Random bits alone would give an all-zero or all-one exponent only about once in 1024 draws
    // each. The two adjustments never meet: i % 16 == 1 implies i % 4 == 1.
    if (i % 4 == 0)
      bits &= 0x800FFFFFFFFFFFFF;  // subnormals (and now and then a zero)
    if (i % 16 == 1)
      bits |= 0x7FF0000000000000;  // NaNs of every payload
    const double value = DoubleOf(bits);
    const Bytes10 extended = ToExtended(bits);
    // NaNs are left out here because the processor sets the quiet bit of a signalling NaN when it
    // widens it. The round trip below still covers them.
    if (!std::isnan(value) && extended != OracleToExtended(value)) {
      ADD_FAILURE() << HexBits(bits) << " widened to " << Hex(extended) << ", expected "
                    << Hex(OracleToExtended(value));
      // Stops at the first mismatch, as one systematic error could otherwise report many thousands
      // of times.
      return;
    }
    if (FromExtended(extended) != bits) {
      ADD_FAILURE() << HexBits(bits) << " came back as " << HexBits(FromExtended(extended));
      return;
    }
  }
}

// --- Extended to double --------------------------------------------------

TEST(ByteOrderExtended, NarrowsToNearestTiesToEven) {
  struct Case {
    const char* name;
    Bytes10 extended;
    uint64_t doubleBits;
  };
  // A normal double keeps the top 53 of 64 significand bits, so the low 11 decide the rounding:
  // one kept unit is 0x0800 and a tie is 0x0400 in the last two bytes. 0x0C00 is kept bit 1 plus a
  // tie and goes up to 2. Subnormals drop more: at exponent 0x3C00 it is 12 bits, with the tie at
  // 0x0800. At 0x3BCC, which is 2^-1075, no significand bit is kept and the top bit alone is the
  // half.
  const Case kCases[] = {
      {"low bits rounded away", {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0x01}, 0x3FF0000000000000},
      {"tie, kept bit 0 stays", {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0x00},
       0x3FF0000000000000},
      {"tie, kept bit 1 rounds up", {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x0C, 0x00},
       0x3FF0000000000002},
      {"just over a tie rounds up", {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0x01},
       0x3FF0000000000001},
      {"just under a tie rounds down", {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x03, 0xFF},
       0x3FF0000000000000},
      {"negative tie rounds up in magnitude", {0xBF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x0C, 0x00},
       0xBFF0000000000002},
      {"carry into the exponent", {0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x00},
       0x4000000000000000},
      {"under DBL_MAX's rounding point", {0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF},
       0x7FEFFFFFFFFFFFFF},
      {"DBL_MAX rounds up to infinity", {0x43, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x00},
       0x7FF0000000000000},
      {"2^1024 is infinite", {0x43, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x7FF0000000000000},
      {"largest finite extended, negative", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0xFFF0000000000000},
      {"far below becomes +0", {0x00, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000000},
      {"far below keeps the sign", {0x80, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x8000000000000000},
      {"2^-1075 ties to 0", {0x3B, 0xCC, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000000},
      {"just over 2^-1075", {0x3B, 0xCC, 0x80, 0, 0, 0, 0, 0, 0, 0x01}, 0x0000000000000001},
      {"just under 2^-1075", {0x3B, 0xCB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0x0000000000000000},
      {"1.5 * 2^-1074 ties up to 2", {0x3B, 0xCD, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000002},
      {"2.5 * 2^-1074 ties down to 2", {0x3B, 0xCE, 0xA0, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000002},
      {"subnormal, low bits rounded", {0x3C, 0x00, 0x80, 0, 0, 0, 0, 0, 0x08, 0x01},
       0x0008000000000001},
      {"largest subnormal rounds to smallest normal",
       {0x3C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x00}, 0x0010000000000000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HexBits(FromExtended(c.extended)), HexBits(c.doubleBits));
    // The processor must agree as well, which also checks the hand-written expectation.
    EXPECT_EQ(HexBits(FromExtended(c.extended)), HexBits(BitsOf(OracleFromExtended(c.extended))));
  }
}

TEST(ByteOrderExtended, RandomNormalExtendedsNarrowLikeTheProcessor) {
  constexpr int32_t kBias = 16383;
  std::mt19937_64 random(0x5EED'1032);
  // Exponents around the whole double range, its overflow and underflow edges.
  std::uniform_int_distribution<int32_t> exponent(kBias - 1140, kBias + 1030);
  std::uniform_int_distribution<int> tieBit(0, 64);
  for (int i = 0; i < 200000; ++i) {
    // Bit 63 must be set: with a nonzero exponent and that bit clear the value would be an
    // unnormal, for which the processor is no reference.
    uint64_t significand = random() | (uint64_t{1} << 63);
    const int tie = tieBit(random);
    // The limit of 63 keeps the leading bit and keeps the shift by tie + 1 below 64. With tie 10
    // the low 11 bits become 0x400, exactly half a unit of a normal double. Other positions are
    // ties for subnormals, which drop more bits.
    if (i % 2 == 0 && tie < 63) {
      // Exact ties at every position, into the subnormal range.
      significand &= ~((uint64_t{1} << (tie + 1)) - 1);
      significand |= uint64_t{1} << tie;
    }
    const int32_t e = exponent(random);
    const bool negative = (random() & 1) != 0;
    Bytes10 extended{};
    // The largest exponent is 16383 + 1030 = 17413, or 0x4405, so its high byte stays below 0x80
    // and leaves the sign bit free.
    extended[0] = static_cast<uint8_t>((negative ? 0x80 : 0) | (e >> 8));
    extended[1] = static_cast<uint8_t>(e);
    // Most significant byte first: b = 0 shifts by 56, b = 7 by 0.
    for (int b = 0; b < 8; ++b)
      extended[2 + b] = static_cast<uint8_t>(significand >> (56 - 8 * b));
    const uint64_t expected = BitsOf(OracleFromExtended(extended));
    if (FromExtended(extended) != expected) {
      ADD_FAILURE() << Hex(extended) << " narrowed to " << HexBits(FromExtended(extended))
                    << ", expected " << HexBits(expected);
      return;
    }
  }
}

// The processor rejects these encodings; we read unnormals and
// pseudo-denormals for their value, and treat a pseudo-infinity as a NaN.
TEST(ByteOrderExtended, NarrowsNonCanonicalEncodings) {
  struct Case {
    const char* name;
    Bytes10 extended;
    uint64_t doubleBits;
  };
  // An unnormal is worth its significand at its stored exponent: 0x43FF alone means 2^1024, but
  // with only bit 63 places down set the value is 2^961 and must not overflow. In the rounded case
  // 0x4000000000000600 normalizes to 0x8000000000000C00, a tie that goes up to 2. A NaN payload of
  // 0x7FF is lost in the shift by 11, so the quiet bit has to be set or the result would read as
  // infinity.
  const Case kCases[] = {
      {"unnormal 0.5", {0x3F, 0xFF, 0x40, 0, 0, 0, 0, 0, 0, 0}, 0x3FE0000000000000},
      {"unnormal 2^961", {0x43, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x01}, 0x7C00000000000000},
      {"unnormal rounded, ties to even", {0x3F, 0xFF, 0x40, 0, 0, 0, 0, 0, 0x06, 0x00},
       0x3FE0000000000002},
      {"unnormal zero", {0xBF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, 0x8000000000000000},
      {"pseudo-denormal", {0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0}, 0x0000000000000000},
      {"negative pseudo-denormal", {0x80, 0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0}, 0x8000000000000000},
      {"pseudo-infinity", {0x7F, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0}, 0x7FF8000000000000},
      {"pseudo-NaN keeps its payload", {0xFF, 0xFF, 0x20, 0, 0, 0, 0, 0, 0, 0},
       0xFFF4000000000000},
      {"NaN whose payload is all below a double's", {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x07, 0xFF},
       0x7FF8000000000000},
      {"extended denormal", {0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x01}, 0x0000000000000000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HexBits(FromExtended(c.extended)), HexBits(c.doubleBits));
  }
}

// --- In place and arrays -------------------------------------------------

TEST(ByteOrderExtended, ConvertsInPlaceInATwelveByteBuffer) {
  const Bytes10 kMinusTenth = {0xBF, 0xFB, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xD0, 0x00};
  const uint64_t kMinusTenthBits = 0xBFB999999999999A;
  for (size_t offset : {0, 1, 2}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    // Ten bytes fit from each offset. The alignment makes offset 0 an aligned double and offsets 1
    // and 2 misaligned ones.
    alignas(8) std::array<uint8_t, 12 + 2> buffer{};
    uint8_t* at = buffer.data() + offset;
    auto* asDouble = reinterpret_cast<double*>(at);

    const auto doubleBytes = std::bit_cast<std::array<uint8_t, 8>>(kMinusTenthBits);
    // Copied as bytes, since a store through asDouble would be misaligned at offsets 1 and 2.
    std::copy(doubleBytes.begin(), doubleBytes.end(), at);
    // Input and output start at the same address, so all eight bytes must be read before the first
    // of the ten is written.
    RealToExtended80(asDouble, at);
    EXPECT_EQ(Hex(at, 10), Hex(kMinusTenth));

    RealFromExtended80(at, asDouble);
    EXPECT_EQ(Hex(at, 8), Hex(doubleBytes.data(), doubleBytes.size()));
  }
}

TEST(ByteOrderExtended, ArrayFormsStepTenBytesAndIgnoreEmptyCounts) {
  const uint64_t kDoubles[3] = {0x3FF0000000000000, 0xC000000000000000, 0x8000000000000000};
  const std::array<uint8_t, 30> kRecords = {
      0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0,  // 1.0
      0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0,  // -2.0
      0x80, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0,  // -0
  };
  constexpr uint8_t kUntouched = 0xAB;
  double values[4];
  for (int i = 0; i < 3; ++i)
    values[i] = DoubleOf(kDoubles[i]);
  // No count reaches this fourth element, so 99.0 must not turn up in the records.
  values[3] = 99.0;

  for (int32_t count : {-1, 0, 3}) {
    SCOPED_TRACE("count " + std::to_string(count));
    // Clamped before use: -1 cast straight to size_t would be a huge count.
    const size_t converted = count > 0 ? static_cast<size_t>(count) : 0;

    // Three records take 30 bytes; the last two must keep the filler for every count.
    std::array<uint8_t, 32> records;
    records.fill(kUntouched);
    RealsToExtended80(values, records.data(), count);
    std::array<uint8_t, 32> expectedRecords;
    expectedRecords.fill(kUntouched);
    std::copy_n(kRecords.begin(), converted * 10, expectedRecords.begin());
    EXPECT_EQ(Hex(records.data(), records.size()),
              Hex(expectedRecords.data(), expectedRecords.size()));

    // Elements from the converted count on must still hold 7.0 afterwards.
    double back[4] = {7.0, 7.0, 7.0, 7.0};
    RealsFromExtended80(kRecords.data(), back, count);
    for (size_t i = 0; i < 4; ++i) {
      const uint64_t expected = i < converted ? kDoubles[i] : BitsOf(7.0);
      EXPECT_EQ(HexBits(BitsOf(back[i])), HexBits(expected)) << "element " << i;
    }
  }
}

// --- Fixed and hexadecimal digits ----------------------------------------

TEST(ByteOrderFixed, LowHalfIsDividedBy65535) {
  struct Case {
    uint32_t fixed;
    double value;
  };
  // 0x00018000 is 1 plus 32768 / 65535. 0xFFFF0000 is 65535 and not -1, as the high half is
  // unsigned, and 0xFFFFFFFF is 65535 + 1.
  const Case kCases[] = {
      {0x00018000, 1.0 + 32768.0 / 65535.0},
      {0xFFFF0000, 65535.0},
      {0x0000FFFF, 1.0},  // a whole unit, not 65535/65536
      {0xFFFFFFFF, 65536.0},
      {0x00000000, 0.0},
      {0x80000001, 32768.0 + 1.0 / 65535.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(HexBits(c.fixed));
    // Compared exactly, so RealFromFixed must round just as the expected expression does.
    EXPECT_EQ(RealFromFixed(static_cast<int32_t>(c.fixed)), c.value);
  }
}

TEST(ByteOrderHex, OnlyDigitsAndUpperCaseLettersHaveValues) {
  struct Case {
    char digit;
    uint8_t value;
  };
  // The refused characters include the direct neighbours of the valid ranges: '/' and ':' around
  // the digits, '@' and 'G' around the letters. 0xC1 is 'A' with the top bit set, negative where
  // char is signed, and must not pass for 'A'.
  const Case kCases[] = {
      {'0', 0},    {'9', 9},    {'A', 10},   {'F', 15},   {'a', 255},  {'f', 255},
      {'G', 255},  {'/', 255},  {':', 255},  {'@', 255},  {'`', 255},  {' ', 255},
      {'\0', 255}, {static_cast<char>(0xC1), 255},
  };
  for (const auto& c : kCases) {
    // Shown as a number because '\0' and 0xC1 do not print readably.
    SCOPED_TRACE(std::string("digit ") + std::to_string(static_cast<int>(c.digit)));
    EXPECT_EQ(HexDigitValue(c.digit), c.value);
  }
}

}  // namespace

TEST(ByteOrderLittleEndian, LoadsAndStoresAtOddOffsetsMatchHandWrittenImages) {
  // One byte of padding in front, so every field sits at an odd address.
  const uint8_t image[] = {0xEE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x08, 0x07, 0x06,
                           0x05, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0xF8, 0x3F};
  EXPECT_EQ(ReadLE16(image, 1), 0x1234u);
  EXPECT_EQ(ReadLE32(image, 3), 0x12345678u);
  EXPECT_EQ(ReadLE64(image, 7), 0x0102030405060708u);
  EXPECT_EQ(ReadLEDouble(image, 15), 1.5);

  // The four stores fill 2 + 4 + 8 + 8 = 22 bytes after the guard byte, which is the rest of the
  // array.
  uint8_t written[sizeof image] = {0xEE};
  WriteLE16(written, 1, 0x1234);
  WriteLE32(written, 3, 0x12345678);
  WriteLE64(written, 7, 0x0102030405060708u);
  WriteLEDouble(written, 15, 1.5);
  EXPECT_EQ(std::memcmp(written, image, sizeof image), 0);
}

TEST(ByteOrderLittleEndian, StoresTouchOnlyTheirOwnBytes) {
  uint8_t bytes[6] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  WriteLE32(bytes, 1, 0xFFFFFFFEu);  // -2 as the token list holds it
  const uint8_t expected[6] = {0xAA, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  // The load gives the unsigned 0xFFFFFFFE; the cast brings the sign back.
  EXPECT_EQ(static_cast<int32_t>(ReadLE32(bytes, 1)), -2);
}
