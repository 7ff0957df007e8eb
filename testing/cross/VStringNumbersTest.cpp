/*
 * Checks numbers written into strings and read back out of them. The formatting half appends or
 * sets integers and reals under numeric format codes and compares the resulting text; the parsing
 * half puts a text into a string and reads it as integers, reals, four-character codes or
 * hexadecimal. Both depend on the decimal separator of the global environment, so tests of other
 * locales start a new environment before they touch a string. Writing and reading are tested
 * apart, with literal expectations, so an error in one cannot hide an error in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "testing/cross/TextTestFixtures.h"

namespace vstring_numbers_test {

namespace {

using text_test::Put;
using text_test::Text;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The locale fixture is enough here: the formats are applied by the string itself, with no host
// session installed.
class VStringNumbersFormat : public text_test::LocaleTest {};

TEST_F(VStringNumbersFormat, IntegerFormats) {
  struct Case {
    const char* name;
    std::function<void(VString&)> append;
    std::u16string expected;
  };
  // Formats 18 to 21 write a fixed number of hexadecimal digits, padding with zeros or dropping
  // high digits, so 0x1234 in two digits is 34. Format 17 writes no leading zeros. A 32-bit -1 in
  // 16 digits is widened with zeros, not with its sign. For 64-bit numbers, formats 16 and 17 look
  // at the low word alone: 0x1000000AB gives AB.
  const Case kCases[] = {
      {"0", [](VString& s) { s.AppendNumber(0, 0); }, u"0"},
      {"-5", [](VString& s) { s.AppendNumber(-5, 0); }, u"-5"},
      {"lowest", [](VString& s) { s.AppendNumber(INT32_MIN, 0); }, u"-2147483648"},
      {"highest", [](VString& s) { s.AppendNumber(INT32_MAX, 0); }, u"2147483647"},
      {"code", [](VString& s) { s.AppendNumber(0x41424344, 16); }, u"ABCD"},
      {"2 digits", [](VString& s) { s.AppendNumber(255, 18); }, u"FF"},
      {"2 digits keep the low ones", [](VString& s) { s.AppendNumber(0x1234, 18); }, u"34"},
      {"4 digits", [](VString& s) { s.AppendNumber(255, 19); }, u"00FF"},
      {"8 digits", [](VString& s) { s.AppendNumber(0xABC, 20); }, u"00000ABC"},
      {"16 digits of -1", [](VString& s) { s.AppendNumber(-1, 21); }, u"00000000FFFFFFFF"},
      {"minimal 0", [](VString& s) { s.AppendNumber(0, 17); }, u"0"},
      {"minimal", [](VString& s) { s.AppendNumber(0xABC, 17); }, u"ABC"},
      {"minimal -1", [](VString& s) { s.AppendNumber(-1, 17); }, u"FFFFFFFF"},
      {"unsigned minimal", [](VString& s) { s.AppendUnsigned(0xABC, 17); }, u"ABC"},
      {"unsigned highest", [](VString& s) { s.AppendUnsigned(UINT32_MAX, 0); }, u"4294967295"},
      {"64-bit lowest", [](VString& s) { s.AppendLongLong(INT64_MIN, 0); }, u"-9223372036854775808"},
      {"64-bit hex of the low word", [](VString& s) { s.AppendLongLong(0x1000000ABLL, 17); }, u"AB"},
      {"64-bit code of the low word",
       [](VString& s) { s.AppendLongLong(0x7700000000LL | 0x54455854, 16); }, u"TEXT"},
      {"unsigned 64-bit highest",
       [](VString& s) { s.AppendULongLong(UINT64_MAX, 0); }, u"18446744073709551615"},
      {"a real format", [](VString& s) { s.AppendNumber(7, 1); }, u"7.00000000000000"},
      {"a format the system lacks", [](VString& s) { s.AppendNumber(7, 5); }, u"7"},
      {"64-bit real format", [](VString& s) { s.AppendLongLong(-3, 3); }, u"-3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 text;
    // The prefix must survive, which shows that these calls add to the text and do not replace it.
    Put(text, u"n=");
    c.append(text);
    EXPECT_EQ(Text(text), u"n=" + c.expected);
  }
}

// The signed appends write Windows characters, the unsigned ones Mac
// characters: 0xE9 is é in the one and È in the other.
TEST_F(VStringNumbersFormat, CodesAreWindowsOrMacCharactersBySignedness) {
  VUniStr255 text;
  text.AppendNumber(0x41E94243, 16);
  EXPECT_EQ(Text(text), u"A\u00E9BC");
  // Without clearing, the second code would be appended after the first.
  text.Clear();
  text.AppendUnsigned(0x41E94243, 16);
  EXPECT_EQ(Text(text), u"A\u00C8BC");
}

TEST_F(VStringNumbersFormat, Reals) {
  struct Case {
    const char* name;
    double value;
    int32_t format;
    int32_t precision;
    std::u16string expected;
  };
  // A precision of -1 selects the default: 14 significant digits in general notation and 14
  // decimals in fixed. Exponents have at least three digits. Decimal and hexadecimal formats first
  // cut the value toward zero, so 255.9 is written as 255, or FF. A NaN keeps its name in decimal
  // but becomes 0 in hexadecimal, since that form has only digits to offer.
  const Case kCases[] = {
      {"general 0.1", 0.1, 3, 14, u"0.1"},
      {"general exponent of three digits", 1e20, 3, 14, u"1E+020"},
      {"general small exponent", 1e-5, 3, 14, u"1E-005"},
      {"general three-digit exponent", 1e100, 3, 14, u"1E+100"},
      {"general 14 digits", 1.0 / 3.0, 3, -1, u"0.33333333333333"},
      {"general negative", -2.5, 3, 14, u"-2.5"},
      {"fixed by default", 1.5, 1, -1, u"1.50000000000000"},
      {"fixed 2", 2.25, 1, 2, u"2.25"},
      {"exponent", 1.5, 2, -1, u"1.500000E+000"},
      {"exponent ignores the precision", 12345.678, 2, 2, u"1.234568E+004"},
      {"decimal truncates", 2.7, 0, -1, u"2"},
      {"decimal truncates toward zero", -2.7, 0, -1, u"-2"},
      {"decimal beyond 32 bits", 3000000000.0, 0, -1, u"3000000000"},
      {"decimal below 32 bits", -3000000000.0, 0, -1, u"-3000000000"},
      {"decimal at the 64-bit bottom", -9223372036854775808.0, 0, -1, u"-9223372036854775808"},
      {"decimal beyond 64 bits keeps its sign", 1e19, 0, -1, u"10000000000000000000"},
      {"NaN", kNaN, 3, -1, u"NaN"},
      {"NaN in decimal", kNaN, 0, -1, u"NaN"},
      {"plus infinity", kInfinity, 3, -1, u"+\u221E"},
      {"minus infinity", -kInfinity, 1, -1, u"-\u221E"},
      {"hexadecimal of the truncated value", 255.9, 18, -1, u"FF"},
      {"hexadecimal of a NaN", kNaN, 19, -1, u"0000"},
      {"a format the system lacks", 2.5, 7, -1, u"2"},
      // Fixed notation of 1e300 needs more than the formatting buffer.
      {"fixed too long for the buffer", 1e300, 1, -1, u"1E+300"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 text;
    text.AppendReal(c.value, c.format, c.precision);
    EXPECT_EQ(Text(text), c.expected);
  }
}

TEST_F(VStringNumbersFormat, WholeRealsInGeneralNotationShowTheirDigitsUpToThePrecision) {
  struct Case {
    double value;
    int32_t precision;
    std::u16string expected;
  };
  // A whole number is written out while its digits fit the precision: 10 has two digits, so
  // precision 1 turns it into 1E+001. Precision 0 behaves like 1, as the 7 shows. 4503599627370496
  // has 16 digits; cut to 15 it rounds to 450359962737050, and the trailing zero is then dropped,
  // leaving 4.5035996273705E+015. Negative zero keeps its sign.
  const Case kCases[] = {
      {0.0, 14, u"0"},
      {-0.0, 14, u"-0"},
      {7, 0, u"7"},
      {-7, 1, u"-7"},
      {10, 1, u"1E+001"},
      {12345678901234, 14, u"12345678901234"},
      {-99999999999999, 14, u"-99999999999999"},
      {1e14, 14, u"1E+014"},
      {123456789012345, 14, u"1.2345678901234E+014"},
      {123456789012345, 15, u"123456789012345"},
      {1e15, 15, u"1E+015"},
      {1e15, 17, u"1000000000000000"},
      {4503599627370496, 15, u"4.5035996273705E+015"},
      {4503599627370496, 17, u"4503599627370496"},
      {-2.5, 14, u"-2.5"},
  };
  for (const Case& c : kCases) {
    // The cases have no names, so the trace is built from the value and the precision that tell
    // them apart.
    SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.precision) + " digits");
    VUniStr255 text;
    text.AppendReal(c.value, 3, c.precision);
    EXPECT_EQ(Text(text), c.expected);
  }
}

TEST_F(VStringNumbersFormat, AWholeRealBeyond64BitsIsWrittenInFull) {
  // A handle string is used because the result, a sign and 301 digits, is longer than the 255
  // characters of the strings used elsewhere in these tests.
  VUniHandleString text;
  text.AppendReal(-1e300, 0);
  ASSERT_EQ(text.GetLength(), 302);
  // Only the start is compared: 1e300 has no exact double, so the digits further on are those of
  // the nearest one and not all zeros.
  EXPECT_EQ(Text(text).substr(0, 4), u"-100");
}

TEST_F(VStringNumbersFormat, TheLocalesDecimalSeparatorReplacesThePoint) {
  // The environment has to be replaced before the first append, as the separator is taken from it.
  // The 12.0 case shows that no separator is written when there is no fraction.
  StartEnvironment({{w32::LOCALE_SDECIMAL, ","}});
  struct Case {
    double value;
    int32_t format;
    std::u16string expected;
  };
  const Case kCases[] = {
      {0.1, 3, u"0,1"},
      {1.5, 2, u"1,500000E+000"},
      {1.5, 1, u"1,50000000000000"},
      {12.0, 3, u"12"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.format);
    VUniStr255 text;
    text.AppendReal(c.value, c.format);
    EXPECT_EQ(Text(text), c.expected);
  }
  VUniStr255 real;
  real.SetReal(0.1);
  EXPECT_EQ(Text(real), u"0,1");
  VUniStr255 arabic;
  // A separator passed in by the caller wins over the locale's comma, which is still in force
  // here.
  arabic.AppendRealWithSeparator(1.5, 3, u'\u066B', -1);
  EXPECT_EQ(Text(arabic), u"1\u066B5");
}

// The sign of infinity goes through the string's conversion: 8-bit sets
// lack it and drop it, keeping the sign.
TEST_F(VStringNumbersFormat, InfinityIsDroppedBy8BitStrings) {
  // The sign is plain ASCII and survives in both character sets, so an infinite value ends as a
  // lone "-" or "+" and not as empty text.
  VMacStr15 mac;
  mac.AppendReal(-kInfinity, 3);
  EXPECT_EQ(Text(mac), u"-");
  VWinStr15 windows;
  windows.AppendReal(kInfinity, 3);
  EXPECT_EQ(Text(windows), u"+");
}

TEST_F(VStringNumbersFormat, SettersReplaceTheTextAndLeaveTheStringNotNull) {
  struct Case {
    const char* name;
    std::function<void(VString&)> set;
    std::u16string expected;
  };
  // SetLongLong takes the low word first: (0, INT32_MIN) is -2^63, while (UINT32_MAX, 0) is
  // 4294967295. SetFromHex4 keeps the low four digits, so 0xABCDE becomes BCDE.
  const Case kCases[] = {
      {"SetLong 0", [](VString& s) { s.SetLong(0); }, u"0"},
      {"SetLong -5", [](VString& s) { s.SetLong(-5); }, u"-5"},
      {"SetShort", [](VString& s) { s.SetShort(-32768); }, u"-32768"},
      {"SetLongLong", [](VString& s) { s.SetLongLong(0, INT32_MIN); }, u"-9223372036854775808"},
      {"SetLongLong low word", [](VString& s) { s.SetLongLong(UINT32_MAX, 0); }, u"4294967295"},
      {"SetReal", [](VString& s) { s.SetReal(1e20); }, u"1E+020"},
      {"SetFromInteger", [](VString& s) { s.SetFromInteger(0xBEEF, 17); }, u"BEEF"},
      {"SetFromUnsigned", [](VString& s) { s.SetFromUnsigned(UINT32_MAX, 0); }, u"4294967295"},
      {"SetFromLongLong", [](VString& s) { s.SetFromLongLong(-1, 0); }, u"-1"},
      {"SetFromReal", [](VString& s) { s.SetFromReal(2.5, 1, 1); }, u"2.5"},
      {"SetFromHex4", [](VString& s) { s.SetFromHex4(0xABCDE); }, u"BCDE"},
      {"SetFromFourCharCode", [](VString& s) { s.SetFromFourCharCode(0x54455854); }, u"TEXT"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    VUniStr255 text;
    // Old text and the null flag are both set beforehand, so a setter that appended or left the
    // flag alone would fail.
    Put(text, u"old");
    text.SetNull(true);
    c.set(text);
    EXPECT_EQ(Text(text), c.expected);
    EXPECT_FALSE(text.IsNull());
  }
}

class VStringNumbersParse : public text_test::LocaleTest {};

TEST_F(VStringNumbersParse, Integers) {
  struct Case {
    std::u16string text;
    int32_t expected;
  };
  // Digits are gathered with grouping characters and letters skipped, and the exponent is applied
  // to the whole part alone: "1.5e1" is 1 * 10 = 10, and "15e-1" is 15 / 10 cut to 1. In "5-3" the
  // value is already 5 when the minus comes, so it is ignored and the digits make 53. Results out
  // of range stop at the nearest limit, while a zero stays 0 whatever its exponent. In the last
  // case 78 zeros leave room for just the 1, and the 2 is not read.
  const Case kCases[] = {
      {u"12,345", 12345},
      {u"12 345", 12345},
      {u"1.9", 1},
      {u"1e3", 1000},
      {u"1.5e1", 10},  // the fraction is skipped up to the exponent
      {u"15e-1", 1},
      {u"1e-3", 0},
      {u"-12", -12},
      {u"--12", -12},
      {u"0-5", -5},  // a minus sign counts while the value is 0
      {u"5-3", 53},
      {u"+7", 7},
      {u"abc", 0},
      {u"", 0},
      {u"-2147483648", INT32_MIN},
      {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MAX},
      {u"99999999999", INT32_MAX},
      {u"-99999999999", INT32_MIN},
      {u"1e30", INT32_MAX},
      {u"-1e99999999", INT32_MIN},
      {u"0e999", 0},
      // Only the first 79 characters are read.
      {std::u16string(78, u'0') + u"12", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr255 text;
    Put(text, c.text);
    EXPECT_EQ(text.GetLong(), c.expected);
  }
}

// The short is cut from the 32-bit result and does not saturate: 70000 - 65536 = 4464.
TEST_F(VStringNumbersParse, ShortsAreTheLow16BitsOfTheInteger) {
  VUniStr15 text;
  Put(text, u"70000");
  EXPECT_EQ(text.GetShort(), 4464);
  Put(text, u"-1");
  EXPECT_EQ(text.GetShort(), -1);
}

TEST_F(VStringNumbersParse, LongLongsHaveNoExponent) {
  struct Case {
    std::u16string text;
    int64_t expected;
  };
  // Here "1e3" reads as the digits 1 and 3, giving 13 where GetLong gives 1000. The decimal point
  // ends the number, so "1.5e3" is 1. Results beyond 64 bits stop at the limit on their side.
  const Case kCases[] = {
      {u"12,345,678,901", 12345678901LL},
      {u"1e3", 13},  // e is skipped like any other letter
      {u"1.5e3", 1},
      {u"-42", -42},
      {u"9223372036854775807", INT64_MAX},
      {u"9223372036854775808", INT64_MAX},
      {u"99999999999999999999", INT64_MAX},
      {u"-9223372036854775808", INT64_MIN},
      {u"-99999999999999999999", INT64_MIN},
      {u"x", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr31 text;
    Put(text, c.text);
    EXPECT_EQ(text.GetLongLong(), c.expected);
  }
}

TEST_F(VStringNumbersParse, Reals) {
  struct Case {
    std::u16string text;
    double expected;
  };
  // The comma is no decimal separator in the default locale, so "1,5" is 15. A second point ends
  // the number, which is why the exponent in "1.2.3e5" has no effect. A minus sign after the
  // digits counts, unlike in GetLong. Exponents beyond the range of a double give infinity or 0.
  const Case kCases[] = {
      {u"1.5e2", 150.0},     {u"1e100", 1e100},   {u"-2.5", -2.5},     {u"+2.5", 2.5},
      {u"2.5e-1", 0.25},     {u"-1e-2", -0.01},   {u"1,5", 15.0},      {u"1.2.3", 1.2},
      {u"1.2.3e5", 1.2},     {u"abc", 0.0},       {u"", 0.0},          {u"7-", -7.0},
      {u"1e400", kInfinity}, {u"1e-400", 0.0},    {u"1.5E+2", 150.0},  {u".5", 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr31 text;
    Put(text, c.text);
    // This comparison allows for a few units in the last place, and it accepts two equal
    // infinities.
    EXPECT_DOUBLE_EQ(text.GetReal(), c.expected);
  }
}

TEST_F(VStringNumbersParse, TheLocalesDecimalSeparatorIsRead) {
  // Point and comma swap roles: the point now groups and is skipped, and the comma starts the
  // fraction, where GetLong stops.
  StartEnvironment({{w32::LOCALE_SDECIMAL, ","}, {w32::LOCALE_STHOUSAND, "."}});
  VUniStr31 text;
  Put(text, u"1.234,5");
  EXPECT_DOUBLE_EQ(text.GetReal(), 1234.5);
  EXPECT_EQ(text.GetLong(), 1234);
  // Naming the point as separator overrides the locale, and the comma is then skipped, so the same
  // text reads as 1.2345.
  EXPECT_DOUBLE_EQ(text.GetRealWithSeparator(u'.'), 1.2345);
}

// 8-bit strings read their characters as UTF-16 ones.
TEST_F(VStringNumbersParse, EveryStorageParsesAlike) {
  VMacStr31 mac;
  VWinStr31 windows;
  VUniHandleString handle;
  // Going through the base class lets the same text and expectations run against two 8-bit strings
  // and one held in a handle.
  VString* strings[] = {&mac, &windows, &handle};
  for (VString* text : strings) {
    SCOPED_TRACE(text->GetStorageKind());
    Put(*text, u"-1.5e2");
    // One text shows how the three readers differ: GetLong drops the fraction and then applies the
    // exponent, -1 * 100; GetLongLong stops at the point with -1; GetReal uses all of it.
    EXPECT_EQ(text->GetLong(), -100);
    EXPECT_EQ(text->GetLongLong(), -1);
    EXPECT_DOUBLE_EQ(text->GetReal(), -150.0);
  }
}

TEST_F(VStringNumbersParse, FourCharacterCodesAndHexadecimal) {
  struct Case {
    std::u16string text;
    uint32_t code;
    uint32_t hex;
  };
  // The code takes the first four characters, first one highest, and fills up with zero bytes, so
  // "AB" is 0x41420000. The é becomes 0xE9, its Windows character. GetHex skips characters that
  // are not hexadecimal digits, which leaves just the E of "TEXT", and keeps the last eight
  // digits, so the leading 1 of "123456789" is lost.
  const Case kCases[] = {
      {u"TEXT", 0x54455854, 0xE},
      {u"AB", 0x41420000, 0xAB},
      {u"", 0, 0},
      {u"\u00E9", 0xE9000000, 0},
      {u"ff", 0x66660000, 0xFF},
      {u"0x1a", 0x30783161, 0x1A},
      {u"12 34", 0x31322033, 0x1234},
      {u"123456789", 0x31323334, 0x23456789},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    VUniStr31 text;
    Put(text, c.text);
    EXPECT_EQ(text.GetFourCharCode(), c.code);
    EXPECT_EQ(text.GetHex(), c.hex);
  }
}

}  // namespace

}  // namespace vstring_numbers_test
