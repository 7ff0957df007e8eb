// Numbers as text: the number formatter and the number parsers of strings.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/values/RealToInteger.h"

namespace {

enum NumberFormat : int32_t {
  kDecimalFormat = 0,
  kFixedFormat = 1,
  kExponentFormat = 2,
  kGeneralFormat = 3,
  kFourCharCodeFormat = 16,
  kHexFormat = 17,
  kHex2Format = 18,
  kHex4Format = 19,
  kHex8Format = 20,
  kHex16Format = 21,
};

// isWindows values of the appends.
constexpr int32_t kMacText = 0;
constexpr int32_t kWindowsText = 1;

constexpr int32_t kDefaultPrecision = 14;
// The precision the format text's two digits can say.
constexpr int32_t kMaxPrecision = 99;
// Room of the formatting buffer for the real notations.
constexpr int32_t kRealTextRoom = 256;
// A whole real beyond the 64-bit range: a sign and up to 309 digits.
constexpr int32_t kWholeRealRoom = 320;
constexpr int32_t kExponentDigits = 3;

// The parsers read this many characters of the text.
constexpr int32_t kParsedCharacters = 79;
// Exponents beyond this say nothing more about any real.
constexpr int64_t kExponentLimit = 100000;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A count byte and up to 255 characters.
struct PascalText {
  uint8_t bytes[256] = {};

  void Put(char c) {
    if (bytes[0] < 255) bytes[++bytes[0]] = static_cast<uint8_t>(c);
  }
  void PutAll(const char* first, const char* last) {
    for (; first != last; ++first) Put(*first);
  }
};

bool IsIntegerFormat(int32_t format) {
  return format == kDecimalFormat || (format >= kFourCharCodeFormat && format <= kHex16Format);
}

bool IsCodeFormat(int32_t format) {
  return format >= kFourCharCodeFormat && format <= kHex16Format;
}

bool IsRealNotation(int32_t format) { return format >= kFixedFormat && format <= kGeneralFormat; }

void PutDecimal(PascalText& text, uint64_t magnitude, bool negative) {
  char digits[24];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) text.Put('-');
  while (count > 0) text.Put(digits[--count]);
}

int32_t FixedHexWidth(int32_t format) {
  switch (format) {
    case kHex2Format: return 2;
    case kHex4Format: return 4;
    case kHex8Format: return 8;
    case kHex16Format: return 16;
    default: return 0;
  }
}

// The low-order digits of a longer value are kept; a shorter one is padded
// with zeros. Minimal form: as many digits as needed, at least one.
void PutHex(PascalText& text, uint32_t value, int32_t format) {
  int32_t width = FixedHexWidth(format);
  if (width == 0) {
    width = 1;
    while (width < 8 && (value >> (4 * width)) != 0) ++width;
  }
  for (int32_t digit = width - 1; digit >= 0; --digit) {
    const uint32_t nibble = digit < 8 ? (value >> (4 * digit)) & 0xF : 0;
    text.Put(kHexDigits[nibble]);
  }
}

void PutFourCharCode(PascalText& text, uint32_t code) {
  for (int32_t shift = 24; shift >= 0; shift -= 8) text.Put(static_cast<char>(code >> shift));
}

// The text of an integer format: decimal of the magnitude and sign, or the
// code formats of the low 32 bits.
PascalText IntegerText(uint64_t magnitude, bool negative, uint32_t low32, int32_t format) {
  PascalText text;
  if (format == kDecimalFormat) {
    PutDecimal(text, magnitude, negative);
  } else if (format == kFourCharCodeFormat) {
    PutFourCharCode(text, low32);
  } else {
    PutHex(text, low32, format);
  }
  return text;
}

uint64_t Magnitude(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// The C library writes at least two exponent digits; the system writes at
// least three.
int32_t WidenExponent(char* text, int32_t length) {
  int32_t mark = 0;
  while (mark < length && text[mark] != 'E') ++mark;
  if (mark == length) return length;
  const int32_t digitsAt = mark + 2;  // past the E and the sign
  const int32_t missing = kExponentDigits - (length - digitsAt);
  if (missing <= 0) return length;
  for (int32_t i = length - 1; i >= digitsAt; --i) text[i + missing] = text[i];
  for (int32_t i = 0; i < missing; ++i) text[digitsAt + i] = '0';
  return length + missing;
}

void UpperCaseExponent(char* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == 'e') text[i] = 'E';
}

// A whole value of at most precision digits (and at most 15, which a real
// holds exactly) in general notation: its digits, as to_chars writes them.
// False for any other value.
bool WholeGeneralText(double value, int32_t precision, char* text, int32_t& length) {
  constexpr int32_t kExactDigits = 15;
  constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = std::fabs(value);
  if (!(magnitude < kPowers[std::clamp(precision, 1, kExactDigits)]) ||
      magnitude != std::trunc(magnitude)) {
    return false;
  }
  char* end = text;
  if (std::signbit(value)) *end++ = '-';
  end = std::to_chars(end, text + kRealTextRoom, static_cast<uint64_t>(magnitude)).ptr;
  length = static_cast<int32_t>(end - text);
  return true;
}

// The real notations in the C locale, as printf's f, E and G conversions
// write them. A fixed text that does not fit the buffer (magnitudes above
// about 1e240) is written in general notation instead, so the text stays
// bounded.
int32_t RealNotationText(double value, int32_t format, int32_t precision, char* text) {
  // Room for the widened exponent behind the text.
  char* last = text + kRealTextRoom - kExponentDigits;
  std::to_chars_result result{};
  if (format == kExponentFormat) {
    result = std::to_chars(text, last, value, std::chars_format::scientific, 6);
  } else if (format == kFixedFormat) {
    result = std::to_chars(text, last, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
      result = std::to_chars(text, last, value, std::chars_format::general, precision);
  } else {
    // Most shown numbers are whole: their digits need no conversion.
    if (int32_t length = 0; WholeGeneralText(value, precision, text, length)) return length;
    result = std::to_chars(text, last, value, std::chars_format::general, precision);
  }
  if (result.ec != std::errc()) return 0;
  const auto length = static_cast<int32_t>(result.ptr - text);
  UpperCaseExponent(text, length);
  return WidenExponent(text, length);
}

// --- Parsing ---------------------------------------------------------------

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsExponentMark(char16_t c) { return c == u'e' || c == u'E'; }

// The first characters of the text, the part the number parsers read.
struct ParsedText {
  explicit ParsedText(VString& string) {
    count = std::min(string.GetLength(), kParsedCharacters);
    for (int32_t i = 0; i < count; ++i) chars[i] = string.GetCharAt(i + 1);
  }
  char16_t chars[kParsedCharacters] = {};
  int32_t count = 0;
};

uint64_t AddDigit(uint64_t value, char16_t digit, uint64_t limit) {
  const uint64_t next = value * 10 + static_cast<uint64_t>(digit - u'0');
  return (value > limit / 10 || next > limit) ? limit : next;
}

// Exponent digits make a decimal number; a minus sign anywhere makes it
// negative; other characters are skipped.
int64_t ReadExponent(const ParsedText& text, int32_t from) {
  int64_t exponent = 0;
  bool negative = false;
  for (int32_t i = from; i < text.count; ++i) {
    const char16_t c = text.chars[i];
    if (c == u'-') negative = true;
    if (IsDigit(c)) exponent = std::min<int64_t>(exponent * 10 + (c - u'0'), kExponentLimit);
  }
  return negative ? -exponent : exponent;
}

// value x 10 to the power; a negative power divides, which keeps whole
// results whole.
double Scale(double value, int64_t exponent) {
  if (value == 0.0 || exponent == 0) return value;
  const double power = std::pow(10.0, static_cast<double>(exponent < 0 ? -exponent : exponent));
  if (exponent > 0) return value * power;
  if (std::isinf(power)) return value * std::pow(10.0, static_cast<double>(exponent));
  return value / power;
}

// What the integer parsers find before any exponent.
struct IntegerScan {
  uint64_t magnitude = 0;
  bool negative = false;
  int32_t exponentAt = -1;  // the index after the e, -1 for none
};

// A minus sign counts while the value is still 0; the decimal separator
// ends the integer part and the fraction is skipped; with exponents on, an
// e or E starts the exponent.
IntegerScan ScanInteger(const ParsedText& text, char16_t decimal, bool exponents, uint64_t limit) {
  IntegerScan scan;
  bool inFraction = false;
  for (int32_t i = 0; i < text.count; ++i) {
    const char16_t c = text.chars[i];
    if (exponents && IsExponentMark(c)) {
      scan.exponentAt = i + 1;
      return scan;
    }
    if (inFraction) continue;
    if (c == u'-' && scan.magnitude == 0) {
      scan.negative = true;
    } else if (c == decimal) {
      inFraction = true;
    } else if (IsDigit(c)) {
      scan.magnitude = AddDigit(scan.magnitude, c, limit);
    }
  }
  return scan;
}

}  // namespace

// --- Appends ---------------------------------------------------------------

void VString::AppendNumber(int32_t value, int32_t format) {
  if (!IsIntegerFormat(format)) {
    AppendReal(value, format, -1);
    return;
  }
  const PascalText text =
      IntegerText(Magnitude(value), value < 0, static_cast<uint32_t>(value), format);
  AppendPascal8(text.bytes, kWindowsText);
}

void VString::AppendUnsigned(uint32_t value, int32_t format) {
  if (!IsIntegerFormat(format)) {
    AppendReal(value, format, -1);
    return;
  }
  const PascalText text = IntegerText(value, false, value, format);
  AppendPascal8(text.bytes, kMacText);
}

void VString::AppendLongLong(int64_t value, int32_t format) {
  if (!IsIntegerFormat(format)) {
    AppendReal(static_cast<double>(value), format, -1);
    return;
  }
  const PascalText text =
      IntegerText(Magnitude(value), value < 0, static_cast<uint32_t>(value), format);
  AppendPascal8(text.bytes, kWindowsText);
}

void VString::AppendULongLong(uint64_t value, int32_t format) {
  if (!IsIntegerFormat(format)) {
    AppendReal(static_cast<double>(value), format, -1);
    return;
  }
  const PascalText text = IntegerText(value, false, static_cast<uint32_t>(value), format);
  AppendPascal8(text.bytes, kMacText);
}

void VString::AppendReal(double value, int32_t format, int32_t precision) {
  AppendRealWithSeparator(value, format, current_locale::DecimalSeparator(), precision);
}

// The code formats see the truncated value's low 32 bits. Formats the
// system does not define are written as format 0: handing them on to the
// integer appends would send them straight back here.
void VString::AppendRealWithSeparator(double value, int32_t format, char16_t separator,
                                      int32_t precision) {
  if (IsCodeFormat(format)) {
    AppendNumber(static_cast<int32_t>(TruncateRealToInteger(value)), format);
    return;
  }
  if (std::isnan(value)) {
    AppendCString8("NaN", kWindowsText);
    return;
  }
  if (std::isinf(value)) {
    AppendUniChar(value > 0 ? u'+' : u'-');
    AppendUniChar(u'\u221E');
    return;
  }
  if (!IsRealNotation(format)) {
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    if (value >= kLowest && value <= kHighest) {
      AppendNumber(static_cast<int32_t>(TruncateRealToInteger(value)), kDecimalFormat);
      return;
    }
    const int64_t whole = TruncateRealToInteger(value);
    if (whole != kRealOutOfRange || value == -9223372036854775808.0) {
      AppendLongLong(whole, kDecimalFormat);
      return;
    }
    // Beyond 64 bits: every digit of the whole real, which stays bounded.
    char text[kWholeRealRoom];
    const auto result =
        std::to_chars(text, text + sizeof text - 1, std::trunc(value), std::chars_format::fixed, 0);
    *result.ptr = 0;
    AppendCString8(text, kWindowsText);
    return;
  }
  if (precision < 0) precision = kDefaultPrecision;
  precision = std::min(precision, kMaxPrecision);
  char text[kRealTextRoom + 1];
  const int32_t length = RealNotationText(value, format, precision, text);
  text[length] = 0;
  int32_t point = 0;
  while (point < length && text[point] != '.') ++point;
  if (separator == u'.' || point == length) {
    AppendCString8(text, kWindowsText);
    return;
  }
  text[point] = 0;
  AppendCString8(text, kWindowsText);
  AppendUniChar(separator);
  AppendCString8(text + point + 1, kWindowsText);
}

// --- Setters ---------------------------------------------------------------

void VString::SetFromInteger(int32_t value, int32_t format) {
  SetEmpty(false);
  AppendNumber(value, format);
  SetNull(false, -1);
}

void VString::SetFromUnsigned(uint32_t value, int32_t format) {
  SetEmpty(false);
  AppendUnsigned(value, format);
  SetNull(false, -1);
}

void VString::SetFromLongLong(int64_t value, int32_t format) {
  SetEmpty(false);
  AppendLongLong(value, format);
  SetNull(false, -1);
}

void VString::SetFromReal(double value, int32_t format, int32_t precision) {
  SetEmpty(false);
  AppendReal(value, format, precision);
  SetNull(false, -1);
}

void VString::SetFromHex4(uint32_t value) { SetFromUnsigned(value, kHex4Format); }

void VString::SetFromFourCharCode(uint32_t code) { SetFromUnsigned(code, kFourCharCodeFormat); }

// --- Parsers ---------------------------------------------------------------

// Saturates at the 32-bit range, also after the exponent (computed as a
// real): the digits of a longer number would otherwise overflow.
int32_t VString::GetLong(int32_t) {
  constexpr uint64_t kLimit = uint64_t{1} << 31;  // the magnitude of the lowest value
  const ParsedText text(*this);
  const IntegerScan scan = ScanInteger(text, current_locale::DecimalSeparator(), true, kLimit);
  if (scan.magnitude == 0) return 0;
  double value = static_cast<double>(scan.magnitude);
  if (scan.exponentAt >= 0) value = Scale(value, ReadExponent(text, scan.exponentAt));
  if (scan.negative) value = -value;
  value = std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(TruncateRealToInteger(value));
}

int16_t VString::GetShort(int32_t index) { return static_cast<int16_t>(GetLong(index)); }

int64_t VString::GetLongLong(int32_t) {
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  const ParsedText text(*this);
  const IntegerScan scan = ScanInteger(text, current_locale::DecimalSeparator(), false, kLimit);
  if (scan.negative) return static_cast<int64_t>(0 - scan.magnitude);
  return static_cast<int64_t>(std::min(scan.magnitude, kLimit - 1));
}

double VString::GetReal(int32_t) {
  return GetRealWithSeparator(current_locale::DecimalSeparator());
}

double VString::GetRealWithSeparator(char16_t separator) {
  const ParsedText text(*this);
  double value = 0.0;
  double sign = 1.0;
  int32_t i = 0;
  // Integer part.
  for (; i < text.count; ++i) {
    const char16_t c = text.chars[i];
    if (c == u'-') sign = -1.0;
    if (c == separator || IsExponentMark(c)) break;
    if (IsDigit(c)) value = value * 10 + (c - u'0');
  }
  // Fraction: a second separator ends the number, exponent and all.
  if (i < text.count && text.chars[i] == separator) {
    double divisor = 1.0;
    for (++i; i < text.count; ++i) {
      const char16_t c = text.chars[i];
      if (c == separator) return sign * value;
      if (IsExponentMark(c)) break;
      if (IsDigit(c)) {
        divisor *= 10;
        value += (c - u'0') / divisor;
      }
    }
  }
  if (i < text.count && IsExponentMark(text.chars[i]))
    value = Scale(value, ReadExponent(text, i + 1));
  return sign * value;
}

uint32_t VString::GetFourCharCode() {
  uint8_t bytes[4] = {};
  GetChars8(bytes, 4, kWindowsCharset);
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

// Upper-cased through the case tables, as the Windows copy the digits are
// read from.
uint32_t VString::GetHex() {
  VWinHandleString copy;
  copy.Assign(*this);
  copy.ToUpper(true);
  uint32_t value = 0;
  const int32_t length = copy.GetLength();
  const auto* chars = static_cast<const uint8_t*>(copy.LockChars());
  if (!chars) return 0;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t c = chars[i];
    if (c >= '0' && c <= '9') value = value * 16 + (c - '0');
    if (c >= 'A' && c <= 'F') value = value * 16 + (c - 'A' + 10);
  }
  copy.UnlockChars();
  return value;
}
