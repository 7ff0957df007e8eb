/*
 * Checks the wide integer through its public methods, comparing results either as decimal text or
 * as raw bytes, lowest first. The helpers feed one another: a value is built from text or from a
 * byte image at a chosen width, put through one operation, and read back with TextOf or FlatOf.
 * Tests that use tables run one body per row and name the row with SCOPED_TRACE, so a failure
 * tells which input broke. Many values start out null or filled with a foreign pattern, because
 * the rules on the null flag and on untouched bytes are part of what is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/VWideInteger.h"
#include "foundation/values/ValueTestSupportPrivate.h"

namespace vwide_integer_test {

namespace {

using valuetest::Bytes;
using valuetest::Reader;
using valuetest::Writer;

// The extremes of the two widths the system uses.
constexpr const char* kMin16 = "-170141183460469231731687303715884105728";
// 2^127 - 1. The negative extreme is one further from zero, so its digits cannot be had by
// negating this one.
constexpr const char* kMax16 = "170141183460469231731687303715884105727";
// -2^95, the value with only bit 95 set in 12 bytes.
constexpr const char* kMin12 = "-39614081257132168796771975168";
constexpr const char* kMax12 = "39614081257132168796771975167";
// The first value whose low 8 bytes are all zero while the value is not, so code that looks only
// at the low 64 bits takes it for 0.
constexpr const char* kTwoTo64 = "18446744073709551616";

// The length comes from strlen, so the characters must end in a zero byte. An empty string gives
// length 0, which the parser tests use.
void SetText(VString& text, const char* chars) {
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(chars), 0,
                     static_cast<int32_t>(std::strlen(chars)), kWindowsCharset);
}

// Reads the digits whatever the null flag says, and tests on null values rely on that. The longest
// text is a sign and 39 digits, so neither the 255-character string nor the 256-byte buffer cuts
// it.
std::string TextOf(VValue& value) {
  VUniStr255 text;
  value.GetText(text, nullptr);
  char buffer[256];
  text.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

// A wide integer of the width parsed from the text.
VWideInteger16 Wide(const char* text, int32_t width = 16) {
  // The width has to be set before parsing, because digits that do not fit wrap in that width:
  // 2^96 + 5 gives 5 in 12 bytes but stays whole in 16.
  VWideInteger16 value = VWideInteger16::OfWidth(width);
  VUniStr255 string;
  SetText(string, text);
  value.SetFromString(string);
  return value;
}

Bytes FlatOf(VValue& value) {
  // The buffer is sized first, since WriteToBuffer gets a bare pointer and writes as many bytes as
  // GetFlatSize answers.
  Bytes bytes(value.GetFlatSize());
  value.WriteToBuffer(bytes.data());
  return bytes;
}

// width bytes, the given ones lowest first and the rest the fill.
Bytes Image(int32_t width, Bytes low, uint8_t fill) {
  // The list is taken by value, so extending it leaves the caller's bytes alone. The fill plays
  // the sign: Image(16, {0xFE}, 0xFF) is -2, while the same byte with fill 0x00 is 254. A list
  // longer than the width would be cut.
  low.resize(width, fill);
  return low;
}

// The most negative value of a width: only the top bit set.
Bytes MostNegative(int32_t width) {
  // Lowest byte first puts the sign bit in the last byte, hence back(). The width must be at least
  // 1.
  Bytes bytes(width, 0x00);
  bytes.back() = 0x80;
  return bytes;
}

// The number of bytes sets the width. It must lie in 8..16: a shorter image would be held to width
// 8 and ReadFromBuffer would then read past its end. The tests pass 12 or 16.
VWideInteger16 FromImage(const Bytes& bytes) {
  VWideInteger16 value = VWideInteger16::OfWidth(static_cast<int32_t>(bytes.size()));
  value.ReadFromBuffer(bytes.data());
  return value;
}

// --- Text, both ways -------------------------------------------------------

TEST(VWideIntegerText, WritesTheExactDigitsOfEveryValue) {
  struct Case {
    const char* name;
    Bytes image;
    const char* text;
  };
  // The values are given as bytes, so the text is checked without going through the parser. In the
  // last row the lowest byte is 0x00 and the rest 0xFF, which is -256: its magnitude is 0x0100, so
  // the negation has to carry into the second byte.
  const Case kCases[] = {
      {"zero", Bytes(16, 0x00), "0"},
      {"minus one", Bytes(16, 0xFF), "-1"},
      {"minus one, 12 bytes", Bytes(12, 0xFF), "-1"},
      {"2^64", Image(16, {0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x00), kTwoTo64},
      {"largest, 16 bytes", Image(16, Bytes(15, 0xFF), 0x7F), kMax16},
      {"largest, 12 bytes", Image(12, Bytes(11, 0xFF), 0x7F), kMax12},
      // Its negation is itself; the digits still come out in full.
      {"most negative, 16 bytes", MostNegative(16), kMin16},
      {"most negative, 12 bytes", MostNegative(12), kMin12},
      {"-256", Image(16, {0x00}, 0xFF), "-256"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VWideInteger16 value = FromImage(c.image);
    EXPECT_EQ(TextOf(value), c.text);
  }
}

TEST(VWideIntegerText, ReadsDigitsAndSkipsTheRest) {
  struct Case {
    const char* text;
    int32_t width;
    Bytes image;
  };
  // The expected values are bytes, so the parser is checked without the formatter. For "12-34" the
  // digits give 1234, or 0x04D2; negated, the low bytes are 0x2E 0xFB and the rest is 0xFF.
  const Case kCases[] = {
      // A "-" anywhere makes the whole number negative.
      {"12-34", 16, Image(16, {0x2E, 0xFB}, 0xFF)},
      {"-1234", 16, Image(16, {0x2E, 0xFB}, 0xFF)},
      {"1 000", 16, Image(16, {0xE8, 0x03}, 0x00)},
      {"+5", 16, Image(16, {0x05}, 0x00)},
      {"000000000000000000000000000000000000000000042", 16, Image(16, {0x2A}, 0x00)},
      {"abc", 16, Bytes(16, 0x00)},
      {"", 16, Bytes(16, 0x00)},
      {"-0", 16, Bytes(16, 0x00)},
      {"-", 12, Bytes(12, 0x00)},
      {kMin16, 16, MostNegative(16)},
      {kMin12, 12, MostNegative(12)},
      // Beyond the width the digits wrap: 2^127 is the most negative value,
      // 2^128 + 1 is 1, 2^96 + 5 in 12 bytes is 5.
      {"170141183460469231731687303715884105728", 16, MostNegative(16)},
      {"340282366920938463463374607431768211457", 16, Image(16, {0x01}, 0x00)},
      {"79228162514264337593543950341", 12, Image(12, {0x05}, 0x00)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    VWideInteger16 value = Wide(c.text, c.width);
    EXPECT_EQ(FlatOf(value), c.image);
    // Text with no digits, even an empty one, is still not null, so it gives a plain 0 and not a
    // null value.
    EXPECT_FALSE(value.IsNull());
  }
}

TEST(VWideIntegerText, TextRoundTripsAtTheExtremes) {
  // Parser and formatter run against each other here. The value -(2^64 + 1) has a magnitude with
  // one bit in byte 0 and one in byte 8, so losing the upper half in either direction would show.
  for (const char* text : {kMin16, kMax16, kTwoTo64, "-18446744073709551617", "7"}) {
    SCOPED_TRACE(text);
    VWideInteger16 value = Wide(text);
    EXPECT_EQ(TextOf(value), text);
  }
}

TEST(VWideIntegerText, NullTextMakesTheValueNullAndKeepsItsBytes) {
  // The braces with int64_t pick the constructor that takes a number and gives the full 16 bytes.
  VWideInteger16 value(int64_t{77});
  VUniStr255 text;
  text.SetNull(true);
  value.SetFromString(text);
  EXPECT_TRUE(value.IsNull());
  // 77 must survive, since a null text changes only the flag.
  EXPECT_EQ(value.GetLong(), 77);

  // The same string is filled again and must thereby stop being null; the value then takes both
  // the cleared flag and the new digits.
  SetText(text, "12");
  value.SetFromString(text);
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(value.GetLong(), 12);
}

TEST(VWideIntegerText, TextGoesIntoStringsOfEveryCharset) {
  // This is the longest text a wide integer can give, 40 characters, so it also tries the
  // formatter's full room.
  VWideInteger16 value = Wide(kMin16);
  VWinStr255 windows;
  value.GetText(windows, nullptr);
  char buffer[64];
  windows.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  EXPECT_STREQ(buffer, kMin16);
  // A fixed string too short for the text keeps what fits.
  VUniStr4 shortText;
  value.GetText(shortText, nullptr);
  // The four characters kept are "-170". Character positions count from 1, so index 1 is the sign.
  EXPECT_EQ(shortText.GetLength(), 4);
  EXPECT_EQ(shortText.GetCharAt(1), u'-');
}

// --- Setters and getters ---------------------------------------------------

TEST(VWideIntegerSetters, FillBySignAndLeaveTheNullFlag) {
  struct Case {
    const char* name;
    void (*set)(VValue&);
    Bytes image;
  };
  // For SetLongLong(1, -2) the high word is 0xFFFFFFFE, stored as FE FF FF FF after the low word's
  // 01 00 00 00; its sign then fills the upper 8 bytes with 0xFF.
  const Case kCases[] = {
      {"SetLong -1", [](VValue& v) { v.SetLong(-1); }, Bytes(16, 0xFF)},
      {"SetLong 0x12345678", [](VValue& v) { v.SetLong(0x12345678); },
       Image(16, {0x78, 0x56, 0x34, 0x12}, 0x00)},
      {"SetLong min", [](VValue& v) { v.SetLong(INT32_MIN); }, Image(16, {0, 0, 0, 0x80}, 0xFF)},
      {"SetShort -2", [](VValue& v) { v.SetShort(-2); }, Image(16, {0xFE}, 0xFF)},
      {"SetBoolean true", [](VValue& v) { v.SetBoolean(true); }, Image(16, {0x01}, 0x00)},
      {"SetLongLong high negative", [](VValue& v) { v.SetLongLong(0x00000001, -2); },
       Image(16, {0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}, 0xFF)},
      {"SetLongLong 2^32", [](VValue& v) { v.SetLongLong(0, 1); },
       Image(16, {0, 0, 0, 0, 1}, 0x00)},
      // Setters that a wide integer does not take leave the bytes alone.
      {"SetTime", [](VValue& v) { v.SetTime(9); }, Bytes(16, 0xAB)},
      {"SetDate",
       [](VValue& v) {
         v.SetDate(VDateRecord{1, 2, 2000});
       },
       Bytes(16, 0xAB)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The 0xAB pattern is neither sign fill, so a byte that a setter forgets to write stands out.
    // With the flag set to null beforehand, a setter that cleared it would be caught as well.
    VWideInteger16 value = FromImage(Bytes(16, 0xAB));
    value.SetNull(true);
    c.set(value);
    EXPECT_EQ(FlatOf(value), c.image);
    EXPECT_TRUE(value.IsNull());
  }
}

TEST(VWideIntegerGetters, AnswerTheLowBytes) {
  struct Case {
    const char* text;
    bool boolean;
    int16_t shortValue;
    int32_t longValue;
    int64_t longLong;
    double real;
  };
  // 65537 is 0x00010001, so its low 2 bytes alone read as 1. The most negative value has only its
  // top bit set, so the integer getters answer 0 and only the real shows its size.
  const Case kCases[] = {
      {"-1", true, -1, -1, -1, -1.0},
      {"0", false, 0, 0, 0, 0.0},
      {"65537", true, 1, 65537, 65537, 65537.0},
      // Only the low 4 bytes make the truth, so 2^32 is false.
      {"4294967296", false, 0, 0, 4294967296, 4294967296.0},
      {kTwoTo64, false, 0, 0, 0, 18446744073709551616.0},
      {kMin16, false, 0, 0, 0, -std::ldexp(1.0, 127)},
      // 2^53 + 1 has no double: the nearest is 2^53.
      {"9007199254740993", true, 1, 1, 9007199254740993, 9007199254740992.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    VWideInteger16 value = Wide(c.text);
    EXPECT_EQ(value.GetBoolean(), c.boolean);
    EXPECT_EQ(value.GetShort(), c.shortValue);
    EXPECT_EQ(value.GetLong(), c.longValue);
    EXPECT_EQ(value.GetTime(), c.longValue);
    EXPECT_EQ(value.GetLongLong(), c.longLong);
    // The comparison is exact, with no tolerance, because GetReal promises the nearest double and
    // not an approximation.
    EXPECT_EQ(value.GetReal(), c.real);
  }
}

TEST(VWideIntegerSetters, RealsTruncateAndSaturate) {
  const double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    double real;
    int32_t width;
    const char* text;
  };
  // The limits are not symmetric. -2^127 fits 16 bytes exactly, while 2^95 is one more than the
  // largest 12-byte value and so is held to it. 1e20 and 2^100 are exact as doubles but need more
  // than 64 bits, so a conversion by way of a 64-bit integer would fail there.
  const Case kCases[] = {
      {123.0, 16, "123"},
      {-4.0, 16, "-4"},
      {2.5, 16, "2"},
      {-2.5, 16, "-2"},
      {-0.5, 16, "0"},
      {1e20, 16, "100000000000000000000"},
      {std::ldexp(1.0, 100), 16, "1267650600228229401496703205376"},
      {-std::ldexp(1.0, 127), 16, kMin16},
      {1e40, 16, kMax16},
      {-1e40, 16, kMin16},
      {kInfinity, 16, kMax16},
      {-kInfinity, 12, kMin12},
      {std::ldexp(1.0, 95), 12, kMax12},
      {std::numeric_limits<double>::quiet_NaN(), 16, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.real);
    // Starting from 99 and null shows that even a NaN writes a value, 0, and that SetReal clears
    // the flag, unlike the integer setters.
    VWideInteger16 value = Wide("99", c.width);
    value.SetNull(true);
    value.SetReal(c.real);
    EXPECT_EQ(TextOf(value), c.text);
    EXPECT_FALSE(value.IsNull());
  }
}

TEST(VWideIntegerSetters, UnsignedValuesAreExact) {
  struct Case {
    const char* name;
    void (*set)(VWideInteger&);
    int32_t width;
    const char* text;
    bool nullAfter;
  };
  // The flag column follows the split at the word's top bit. Below it the null flag set beforehand
  // stays; from 2^31, or 2^63 for two words, the value becomes not null.
  const Case kCases[] = {
      {"2^31 - 1", [](VWideInteger& v) { v.SetUnsignedLong(0x7FFFFFFF); }, 16, "2147483647", true},
      {"2^31", [](VWideInteger& v) { v.SetUnsignedLong(0x80000000); }, 16, "2147483648", false},
      {"2^32 - 1", [](VWideInteger& v) { v.SetUnsignedLong(0xFFFFFFFF); }, 12, "4294967295", false},
      {"2^63 - 1", [](VWideInteger& v) { v.SetUnsignedLongLong(0xFFFFFFFF, 0x7FFFFFFF); }, 16,
       "9223372036854775807", true},
      // No double holds 2^63 + 1: the bytes go in directly.
      {"2^63 + 1", [](VWideInteger& v) { v.SetUnsignedLongLong(1, 0x80000000); }, 16,
       "9223372036854775809", false},
      {"2^64 - 1", [](VWideInteger& v) { v.SetUnsignedLongLong(0xFFFFFFFF, 0xFFFFFFFF); }, 12,
       "18446744073709551615", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The value starts with all bytes 0xFF, so upper bytes left unwritten or filled from the
    // word's top bit would turn the result negative: 0x80000000 must read 2147483648, not
    // -2147483648.
    VWideInteger16 value = FromImage(Bytes(c.width, 0xFF));
    value.SetNull(true);
    c.set(value);
    EXPECT_EQ(TextOf(value), c.text);
    EXPECT_EQ(value.IsNull(), c.nullAfter);
  }
}

// --- Arithmetic ------------------------------------------------------------

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

// The operands are taken as the base class, so inline values of either capacity and any width can
// be passed. The result is returned by value and owns its bytes.
VWideInteger16 Apply(Op op, const VWideInteger& a, const VWideInteger& b) {
  switch (op) {
    case Op::kAdd:
      return a.Add(b);
    case Op::kSubtract:
      return a.Subtract(b);
    case Op::kMultiply:
      return a.Multiply(b);
    case Op::kDivide:
      return a.Divide(b);
  }
  // The four cases above return, so this is reached only by an Op value outside them; it gives the
  // function a result on that path.
  return VWideInteger16();
}

// One row of the table: operands and result as text, with a width for each operand. The result has
// no width of its own because it must be the larger of the two. Wrapping is written as its signed
// reading: (2^64 - 1)^2 is 2^128 - 2^65 + 1, which in 16 bytes is 1 - 2^65.
struct ArithmeticCase {
  const char* name;
  Op op;
  const char* a;
  int32_t aWidth;
  const char* b;
  int32_t bWidth;
  const char* result;
};

// The widths mix both ways: a narrower operand is read sign-extended, and
// the result is as wide as the wider operand.
const ArithmeticCase kArithmetic[] = {
    {"-1 + 1, 12 and 16", Op::kAdd, "-1", 12, "1", 16, "0"},
    {"1 + -1, 16 and 12", Op::kAdd, "1", 16, "-1", 12, "0"},
    {"largest + 1 wraps", Op::kAdd, kMax16, 16, "1", 16, kMin16},
    {"most negative 12 + -1 in 16", Op::kAdd, kMin12, 12, "-1", 16,
     "-39614081257132168796771975169"},
    {"largest 12 + 1 in 12 wraps", Op::kAdd, kMax12, 12, "1", 12, kMin12},
    {"-5 - 3, 12 and 16", Op::kSubtract, "-5", 12, "3", 16, "-8"},
    {"0 - most negative 12, in 16", Op::kSubtract, "0", 16, kMin12, 12,
     "39614081257132168796771975168"},
    {"most negative - 1 wraps", Op::kSubtract, kMin16, 16, "1", 16, kMax16},
    {"-3 x 7, 12 and 16", Op::kMultiply, "-3", 12, "7", 16, "-21"},
    {"-3 x -7, 16 and 12", Op::kMultiply, "-3", 16, "-7", 12, "21"},
    {"2^64 x 2^64 is 0 mod 2^128", Op::kMultiply, kTwoTo64, 16, kTwoTo64, 16, "0"},
    {"(2^64 - 1)^2 in 16 bytes", Op::kMultiply, "18446744073709551615", 16, "18446744073709551615",
     16, "-36893488147419103231"},
    {"2^48 x 2^48 is 0 mod 2^96", Op::kMultiply, "281474976710656", 12, "281474976710656", 12, "0"},
    {"most negative x -1", Op::kMultiply, kMin16, 16, "-1", 16, kMin16},
    {"-7 / 2", Op::kDivide, "-7", 16, "2", 16, "-3"},
    {"7 / -2", Op::kDivide, "7", 16, "-2", 16, "-3"},
    {"-7 / -2", Op::kDivide, "-7", 16, "-2", 16, "3"},
    {"5 / 7", Op::kDivide, "5", 16, "7", 16, "0"},
    {"-100 in 12 / 7 in 16", Op::kDivide, "-100", 12, "7", 16, "-14"},
    {"10^30 / -10^15 in 12", Op::kDivide, "1000000000000000000000000000000", 16,
     "-1000000000000000", 12, "-1000000000000000"},
    {"largest / 3", Op::kDivide, kMax16, 16, "3", 16, "56713727820156410577229101238628035242"},
    {"most negative / 1", Op::kDivide, kMin16, 16, "1", 16, kMin16},
    {"most negative / itself", Op::kDivide, kMin16, 16, kMin16, 16, "1"},
    {"most negative 12 / 2^64", Op::kDivide, kMin12, 12, kTwoTo64, 16, "-2147483648"},
    {"most negative / -1 wraps", Op::kDivide, kMin16, 16, "-1", 16, kMin16},
};

TEST(VWideIntegerArithmetic, MixesWidthsAndSigns) {
  for (const ArithmeticCase& c : kArithmetic) {
    SCOPED_TRACE(c.name);
    VWideInteger16 a = Wide(c.a, c.aWidth);
    VWideInteger16 b = Wide(c.b, c.bWidth);
    // Both operands are made null although they hold numbers. The arithmetic must use their bytes
    // all the same and answer a value that is not null.
    a.SetNull(true);
    b.SetNull(true);
    VWideInteger16 result = Apply(c.op, a, b);
    EXPECT_EQ(TextOf(result), c.result);
    // The text alone would not reveal a wrong width, since a small result such as -8 reads the
    // same in 12 and 16 bytes.
    EXPECT_EQ(result.GetFlatSize(), std::max(c.aWidth, c.bWidth));
    EXPECT_FALSE(result.IsNull());
  }
}

TEST(VWideIntegerArithmetic, InPlaceFormsKeepTheirOwnWidth) {
  struct Case {
    const char* name;
    void (*apply)(VWideInteger&, const VWideInteger&);
    const char* a;
    const char* b;
    const char* result;
  };
  // A 12-byte value with a 16-byte operand: the result is cut to 12 bytes.
  const Case kCases[] = {
      {"add", [](VWideInteger& a, const VWideInteger& b) { a.AddInPlace(b); }, "-1", "2", "1"},
      {"add wraps at 12", [](VWideInteger& a, const VWideInteger& b) { a.AddInPlace(b); }, kMax12,
       "1", kMin12},
      {"subtract", [](VWideInteger& a, const VWideInteger& b) { a.SubtractInPlace(b); }, "5", "-7",
       "12"},
      {"multiply", [](VWideInteger& a, const VWideInteger& b) { a.MultiplyInPlace(b); }, "-3", "-5",
       "15"},
      {"multiply wraps at 12", [](VWideInteger& a, const VWideInteger& b) { a.MultiplyInPlace(b); },
       "281474976710656", "281474976710656", "0"},
      {"divide", [](VWideInteger& a, const VWideInteger& b) { a.DivideInPlace(b); }, "-9", "4",
       "-2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The converting constructor copies the 12-byte value into an object whose buffer is 12 bytes,
    // so the in-place result has no spare room to grow into. The 16-byte operand must not widen
    // it: 2^48 times 2^48 is 2^96, which leaves 0.
    VWideInteger12 a(Wide(c.a, 12));
    VWideInteger16 b = Wide(c.b, 16);
    c.apply(a, b);
    EXPECT_EQ(a.GetFlatSize(), 12);
    EXPECT_EQ(TextOf(a), c.result);
    EXPECT_FALSE(a.IsNull());
  }
}

TEST(VWideIntegerArithmetic, DivisionByZeroIsNull) {
  struct Case {
    const char* dividend;
    int32_t dividendWidth;
    int32_t divisorWidth;
  };
  // The rows vary the dividend's sign and let the divisor be equal, narrower or wider, so the zero
  // has to be recognised in each of these width pairings.
  const Case kCases[] = {{"7", 16, 16}, {"-7", 16, 16}, {kMin16, 16, 12}, {"7", 12, 16}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.dividend) + " over " + std::to_string(c.divisorWidth));
    VWideInteger16 dividend = Wide(c.dividend, c.dividendWidth);
    VWideInteger16 zero = Wide("0", c.divisorWidth);
    // Divide leaves its operand untouched, so it has to run before DivideInPlace, which overwrites
    // the dividend.
    VWideInteger16 quotient = dividend.Divide(zero);
    EXPECT_TRUE(quotient.IsNull());
    EXPECT_EQ(TextOf(quotient), "0");

    dividend.DivideInPlace(zero);
    EXPECT_TRUE(dividend.IsNull());
    // The bytes must be 0 too, not only the flag: the old dividend may not remain readable behind
    // the null.
    EXPECT_EQ(TextOf(dividend), "0");
  }
}

TEST(VWideIntegerArithmetic, Negation) {
  struct Case {
    const char* value;
    int32_t width;
    const char* negated;
  };
  const Case kCases[] = {
      {"5", 16, "-5"},
      {"-1", 16, "1"},
      {"0", 16, "0"},
      {kMax16, 16, "-170141183460469231731687303715884105727"},
      {"-256", 12, "256"},
      // The most negative value is its own negation.
      {kMin16, 16, kMin16},
      {kMin12, 12, kMin12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    VWideInteger16 value = Wide(c.value, c.width);
    // Negated comes first and leaves the value as it was, so NegateInPlace then starts from the
    // same number and must reach the same result.
    VWideInteger16 negated = value.Negated();
    EXPECT_EQ(TextOf(negated), c.negated);
    EXPECT_EQ(negated.GetFlatSize(), c.width);
    value.NegateInPlace();
    EXPECT_EQ(TextOf(value), c.negated);
  }
}

TEST(VWideIntegerArithmetic, ShiftsLeft) {
  struct Case {
    const char* value;
    int32_t width;
    int32_t count;
    const char* shifted;
  };
  // A count of 9 moves by a whole byte and one bit, so 511 becomes 511 x 512 = 261632 with bits
  // crossing byte borders. For 3 shifted by 95 in 12 bytes, bit 0 lands on the top bit and bit 1
  // falls off, leaving the most negative value. Counts equal to the width in bits must give 0.
  const Case kCases[] = {
      {"1", 16, 0, "1"},
      {"511", 16, 9, "261632"},
      {"-1", 16, 4, "-16"},
      {"1", 16, 127, kMin16},
      {"1", 16, 128, "0"},
      {"1", 12, 95, kMin12},
      {"3", 12, 95, kMin12},
      {"1", 12, 96, "0"},
      {"1", 16, 64, kTwoTo64},
      // A negative count shifts nothing.
      {"5", 16, -3, "5"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.value) + " << " + std::to_string(c.count));
    VWideInteger16 value = Wide(c.value, c.width);
    VWideInteger16 shifted = value.ShiftedLeft(c.count);
    EXPECT_EQ(TextOf(shifted), c.shifted);
    EXPECT_EQ(shifted.GetFlatSize(), c.width);
  }
}

TEST(VWideIntegerArithmetic, ShiftLeftOneFromTakesTheOthersTopBit) {
  // The other is wider: its own top bit enters, not a byte inside it.
  VWideInteger12 target(int64_t{1});
  VWideInteger16 source = Wide(kMin16, 16);
  source.AddInPlace(Wide("1"));  // top bit and bit 0
  // The target becomes 1 x 2 plus the source's top bit, 3. The source then loses that bit and its
  // bit 0 moves up, giving 2. The bit has to be taken before the source is shifted.
  target.ShiftLeftOneFrom(source);
  EXPECT_EQ(TextOf(target), "3");
  EXPECT_EQ(TextOf(source), "2");

  // Then narrower, with a clear top bit.
  VWideInteger16 wide(int64_t{-1});
  VWideInteger12 narrow(int64_t{1});
  // The narrow value is 1, so a 0 enters: -1 becomes -2. Had its sign or lowest bit been taken
  // wrongly, the result would be -1.
  wide.ShiftLeftOneFrom(narrow);
  EXPECT_EQ(TextOf(wide), "-2");
  EXPECT_EQ(TextOf(narrow), "2");

  // Shifting one bit loses the top bit.
  VWideInteger16 top = Wide(kMin16);
  top.ShiftLeftOne();
  EXPECT_EQ(TextOf(top), "0");
}

// --- Comparison and conversion ---------------------------------------------

TEST(VWideIntegerCompare, SignedAcrossWidths) {
  struct Case {
    const char* a;
    int32_t aWidth;
    const char* b;
    int32_t bWidth;
    int32_t order;  // 1 a greater, 0 equal, -1 a smaller
  };
  // 256 against 255 has the smaller lowest byte but the larger second one, so the order must be
  // decided from the highest byte down. The most negative 12-byte value equals its 16-byte form
  // only if the narrower side is read with 0xFF above its width.
  const Case kCases[] = {
      {"5", 16, "-1", 12, 1},       {"-1", 12, "5", 16, -1},
      {"-1", 12, "-1", 16, 0},      {kMin12, 12, kMin12, 16, 0},
      {kMin12, 12, "-1", 16, -1},   {"-1", 12, "1267650600228229401496703205376", 16, -1},
      {kMin16, 16, kMin12, 12, -1}, {kMax16, 16, kMin16, 16, 1},
      {"-2", 16, "-3", 16, 1},      {"256", 16, "255", 16, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    VWideInteger16 a = Wide(c.a, c.aWidth);
    VWideInteger16 b = Wide(c.b, c.bWidth);
    EXPECT_EQ(a.IsEqual(b), c.order == 0);
    EXPECT_EQ(a.IsGreater(b), c.order == 1);
    EXPECT_EQ(a.IsLess(b), c.order == -1);
    EXPECT_EQ(b.IsGreater(a), c.order == -1);
    EXPECT_EQ(a.Compare(b, false), c.order);
    // Swapping the operands must turn the sign of the answer; for equal values -0 is still 0.
    EXPECT_EQ(b.Compare(a, false), -c.order);
  }
}

TEST(VWideIntegerCompare, AgainstEveryKind) {
  struct Case {
    const char* name;
    const char* value;
    std::unique_ptr<VValue> other;
    int32_t order;
  };
  // This string is built outside the table because it needs its text before it becomes a plain
  // VValue. It is moved into its row and is empty afterwards.
  auto text = std::make_unique<VUniStr255>();
  SetText(*text, "100");
  // The real 1e20 against 10^20 + 1 must answer greater: the comparison is made between integers,
  // whereas as doubles both would be the same number. For the same reason 2.5 counts as equal to
  // 2, its fraction being dropped on conversion.
  Case cases[] = {
      {"32-bit 6", "5", std::make_unique<VLong>(6), -1},
      {"64-bit -1", "5", std::make_unique<VLongLong>(-1), 1},
      {"64-bit min", "-9223372036854775808", std::make_unique<VLongLong>(INT64_MIN), 0},
      {"16-bit -2", "-2", std::make_unique<VShort>(-2), 0},
      {"boolean", "1", std::make_unique<VBoolean>(1), 0},
      {"real 2.5", "2", std::make_unique<VReal>(2.5), 0},
      {"real 1e20", "100000000000000000001", std::make_unique<VReal>(1e20), 1},
      {"time", "60", std::make_unique<VTime>(60), 0},
      {"12-byte -1", "5", std::make_unique<VWideInteger12>(int64_t{-1}), 1},
      // A text converts by parsing itself; a date does not convert and counts as 0.
      {"text", "1", std::move(text), -1},
      {"date", "-1", std::make_unique<VDate>(), -1},
      {"null", "0", std::make_unique<VNull>(), 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    VWideInteger16 value = Wide(c.value);
    EXPECT_EQ(value.Compare(*c.other, false), c.order);
  }
}

TEST(VWideIntegerConvert, ToAndFromTheScalarKinds) {
  // From: AssignFromValue takes the source's number as it converts itself.
  struct FromCase {
    const char* name;
    std::unique_ptr<VValue> source;
    const char* text;
  };
  FromCase from[] = {
      {"32-bit", std::make_unique<VLong>(-5), "-5"},
      {"16-bit", std::make_unique<VShort>(-300), "-300"},
      {"64-bit", std::make_unique<VLongLong>(INT64_MIN), "-9223372036854775808"},
      {"real", std::make_unique<VReal>(-2.75), "-2"},
      {"boolean", std::make_unique<VBoolean>(1), "1"},
      {"12-byte wide", std::make_unique<VWideInteger12>(int64_t{-7}), "-7"},
      {"date", std::make_unique<VDate>(), "0"},
  };
  for (FromCase& c : from) {
    SCOPED_TRACE(c.name);
    // A start value of 99 tells a source that converts to 0, such as the date, from one that
    // writes nothing.
    VWideInteger16 value = Wide("99");
    value.AssignFromValue(*c.source);
    EXPECT_EQ(TextOf(value), c.text);
    EXPECT_FALSE(value.IsNull());
  }

  // A null source makes the value null and leaves its bytes.
  VWideInteger16 value = Wide("99");
  VLong nullSource(5);
  nullSource.SetNull(true);
  value.AssignFromValue(nullSource);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(TextOf(value), "99");

  // To: the scalars fetch through their getters from the low bytes.
  VWideInteger16 big = Wide("-4294967297");
  VLong asLong;
  big.ConvertTo(asLong);
  EXPECT_EQ(asLong.GetLong(), -1);
  VLongLong asLongLong;
  asLongLong.AssignFrom(big);
  EXPECT_EQ(asLongLong.GetLongLong(), -4294967297);
  VReal asReal;
  asReal.AssignFrom(big);
  EXPECT_EQ(asReal.GetReal(), -4294967297.0);

  // A wide destination takes the bytes, sign-extended into a wider one.
  VWideInteger12 narrow(int64_t{-3});
  VWideInteger16 wide;
  narrow.ConvertTo(wide);
  EXPECT_EQ(FlatOf(wide), Image(16, {0xFD}, 0xFF));
  VWideInteger12 cut;
  // The top four bytes are dropped, but 2^64 needs only nine, so the value comes through
  // unchanged.
  Wide(kTwoTo64).ConvertTo(cut);
  EXPECT_EQ(TextOf(cut), kTwoTo64);
}

// --- Copies, clones and storage --------------------------------------------

TEST(VWideIntegerStorage, CopiesHaveTheirOwnBytes) {
  VWideInteger16 original = Wide("-12", 12);
  original.SetNull(true);
  VWideInteger16 copy(original);
  // SetLong writes the copy's bytes and leaves its flag, so the null seen below is the one copied
  // from the original.
  copy.SetLong(7);
  EXPECT_EQ(TextOf(original), "-12");
  EXPECT_EQ(TextOf(copy), "7");
  EXPECT_EQ(copy.GetFlatSize(), 12);
  EXPECT_TRUE(copy.IsNull());

  // It starts 16 bytes wide. Assignment takes the source's width along with the bytes and the
  // flag, so it ends up 12 wide.
  VWideInteger16 assigned;
  assigned = original;
  original.SetLong(1);
  EXPECT_EQ(TextOf(assigned), "-12");
  EXPECT_EQ(assigned.GetFlatSize(), 12);

  // The copy outlives its source.
  auto source = std::make_unique<VWideInteger12>(int64_t{42});
  VWideInteger12 survivor(*source);
  // Once the source is freed, a copy still pointing at the source's buffer would read released
  // memory; the copy must have aimed its pointer at its own bytes.
  source.reset();
  EXPECT_EQ(TextOf(survivor), "42");
}

TEST(VWideIntegerStorage, CloneIsSixteenBytesOfTheSameWidth) {
  for (int32_t width : {12, 16}) {
    SCOPED_TRACE(width);
    VWideInteger16 original = Wide("-123456789012345678901", width);
    original.SetNull(true);
    // Clone answers a new object that the caller owns, hence the unique_ptr. The number needs more
    // than 64 bits, so a clone made through the 64-bit getters would lose digits.
    std::unique_ptr<VValue> clone(original.Clone());
    EXPECT_EQ(clone->GetKind(), kWideIntegerKind);
    EXPECT_EQ(clone->GetFlatSize(), width);
    EXPECT_TRUE(clone->IsNull());
    EXPECT_EQ(TextOf(*clone), "-123456789012345678901");
    original.SetLong(0);
    EXPECT_EQ(TextOf(*clone), "-123456789012345678901");
    // The width can be 12 while the object is still the 16-byte-buffer class, so the cast checks
    // the type separately from the flat size.
    EXPECT_NE(dynamic_cast<VWideInteger16*>(clone.get()), nullptr);
  }
}

TEST(VWideIntegerStorage, WorksOnTheCallersBytes) {
  uint8_t storage[12];
  std::memset(storage, 0xAB, sizeof storage);
  // The base class is used directly here, over an array that is declared first and so outlives it.
  // With clear set, the 0xAB bytes must be 0 before any setter runs.
  VWideInteger value(12, storage, true);
  EXPECT_EQ(Bytes(storage, storage + 12), Bytes(12, 0x00));
  value.SetLong(-2);
  EXPECT_EQ(Bytes(storage, storage + 12), Image(12, {0xFE}, 0xFF));
  EXPECT_EQ(value.GetFlatSize(), 12);
}

TEST(VWideIntegerStorage, ClearZeroesAndMakesNotNull) {
  VWideInteger16 value = Wide("-5", 12);
  value.SetNull(true);
  value.Clear();
  // Clear resets the bytes and the flag but not the width, so 12 bytes are still expected.
  EXPECT_EQ(FlatOf(value), Bytes(12, 0x00));
  EXPECT_FALSE(value.IsNull());
}

// --- Flat and stream forms -------------------------------------------------

TEST(VWideIntegerFlat, ItsWidthOfBytesLowestFirst) {
  for (int32_t width : {12, 16}) {
    SCOPED_TRACE(width);
    VWideInteger16 value = Wide("-2", width);
    uint8_t buffer[20];
    std::memset(buffer, 0xEE, sizeof buffer);
    // Writing starts at offset 1 and leaves bytes free behind even the 16-byte form, so the 0xEE
    // pattern on both sides shows any write outside the value. The returned pointer must stand
    // just past the last byte written.
    EXPECT_EQ(value.WriteToBuffer(buffer + 1), buffer + 1 + width);
    Bytes want(20, 0xEE);
    want[1] = 0xFE;
    for (int32_t i = 2; i <= width; ++i) want[i] = 0xFF;
    EXPECT_EQ(Bytes(buffer, buffer + 20), want);

    // Read back into a null value: the null flag stays.
    VWideInteger16 back = VWideInteger16::OfWidth(width);
    back.SetNull(true);
    // 0x3039 is 12345, stored lowest byte first as 0x39 0x30.
    const Bytes image = Image(width, {0x39, 0x30}, 0x00);
    EXPECT_EQ(back.ReadFromBuffer(image.data()), image.data() + width);
    EXPECT_EQ(TextOf(back), "12345");
    EXPECT_TRUE(back.IsNull());
  }
}

TEST(VWideIntegerStream, HasNoStreamForm) {
  Writer writer;
  // Four known bytes go in first, so that anything the refused writes might leave in the stream
  // would show up behind them when it is closed.
  writer.stream().PutLong(0x01020304);
  VWideInteger16 value(int64_t{9});
  EXPECT_EQ(value.WriteTo(writer.stream(), kValueStreamTag), -2);
  EXPECT_EQ(writer.stream().PutValue(value, true), -2);
  // The refusal is told only by the answer -2; the stream's own status must stay good.
  EXPECT_EQ(writer.stream().GetStatus(), kStreamOK);
  EXPECT_EQ(writer.Close(), (Bytes{0x01, 0x02, 0x03, 0x04}));

  Reader reader(Bytes{0x00, 0x00, 0x00, 0x05});
  EXPECT_EQ(value.ReadFrom(reader.stream(), 0), -2);
  // Reading is refused before any byte is consumed, so the position stays 0 and the value keeps
  // its 9 instead of taking the 5 on offer.
  EXPECT_EQ(reader.stream().GetPosition(), 0);
  EXPECT_EQ(value.GetLong(), 9);
}

}  // namespace

}  // namespace vwide_integer_test
