// Strings in the value protocol: the getters parse the text, the setters
// write a value's text, and ToValue guesses the kind of a typed text.

#include <cstdint>

#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringDatesPrivate.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/strings/VStringLocalePrivate.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"

namespace {

constexpr int32_t kDecimalFormat = 0;
constexpr int32_t kGeneralFormat = 3;
constexpr int32_t kRealPrecision = 14;

enum BooleanMatch : int32_t {
  kFalseText = 0,
  kTrueText = 1,
};

// From this many characters up a number is taken as a real: its digits may
// not fit 32 bits.
constexpr int32_t kLongestIntegerText = 8;
// Three date separators are one too many for a date.
constexpr int32_t kMostDateSeparators = 2;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsExponentMark(char16_t c) { return c == u'e' || c == u'E'; }
bool IsSign(char16_t c) { return c == u'-' || c == u'+'; }

// What the scan of a typed text counts before guessing its kind.
struct KindScan {
  int32_t digits = 0;
  int32_t dateSeparators = 0;
  int32_t exponents = 0;
  int32_t exponentSigns = 0;
  bool decimalSeparator = false;
  bool complete = false;  // the scan reached the end
};

// Judges one character; false ends the scan. The separators count only
// after the first character, and a date separator is counted, then judged
// like any other character.
bool Judge(char16_t c, bool first, KindScan& scan) {
  if (first && IsSign(c)) return true;
  if (!first && c == current_locale::DateSeparator()) ++scan.dateSeparators;
  if (!first && c == current_locale::GroupingSeparator()) return true;
  if (IsDigit(c)) {
    ++scan.digits;
    return true;
  }
  // Both need a digit before them, so neither can be first.
  if (c == u' ' && scan.digits > 0) return true;
  if (IsExponentMark(c) && scan.digits > 0) {
    ++scan.exponents;
    return true;
  }
  if (IsSign(c) && scan.exponents > 0) {
    ++scan.exponentSigns;
    return true;
  }
  if (c == current_locale::DecimalSeparator() && !scan.decimalSeparator) {
    scan.decimalSeparator = true;
    return true;
  }
  return false;
}

KindScan ScanKind(VString& text) {
  KindScan scan;
  const int32_t length = text.GetLength();
  for (int32_t position = 1; position <= length; ++position) {
    if (!Judge(text.GetCharAt(position), position == 1, scan)) return scan;
  }
  scan.complete = true;
  return scan;
}

VValue* DateOf(VString& text, const KindScan& scan) {
  if (scan.digits == 0 || scan.dateSeparators > kMostDateSeparators || scan.exponents > 0 ||
      scan.decimalSeparator)
    return nullptr;
  VDate* date = new VDate(string_dates::ParseDate(text));
  if (date->IsValid()) return date;
  delete date;
  return nullptr;
}

VValue* NumberOf(VString& text, const KindScan& scan) {
  if (!scan.complete || scan.digits == 0 || scan.exponents > 1 || scan.exponentSigns > 1)
    return nullptr;
  const int32_t length = text.GetLength();
  if (IsExponentMark(text.GetCharAt(length))) return nullptr;
  VValue* number = nullptr;
  if (scan.decimalSeparator || scan.exponents > 0 || length > kLongestIntegerText) {
    number = new VReal();
  } else {
    number = new VLong();
  }
  number->SetFromString(text, -1);
  return number;
}

VValue* TimeOf(VString& text) {
  const int32_t seconds = string_dates::ParseTime(text);
  if (seconds == kNotATime) return nullptr;
  return new VTime(seconds);
}

VValue* BooleanOf(VString& text) {
  const int32_t match = string_locale::MatchBooleanText(text);
  if (match != kTrueText && match != kFalseText) return nullptr;
  return new VBoolean(match == kTrueText ? 1 : 0);
}

}  // namespace

bool VString::GetBoolean(int32_t) { return string_locale::MatchBooleanText(*this) == kTrueText; }

void VString::ConvertTo(VValue& destination, int32_t) { destination.SetFromString(*this, -1); }

void VString::CopyTo(VValue& destination, int32_t) { destination.SetFromString(*this, -1); }

void VString::GetText(VString& text, VValue* format, int32_t) {
  text.Assign(*this);
  ApplyTextFormatValue(text, format);
}

void VString::SetBoolean(bool value, int32_t) {
  SetEmpty(false);
  current_locale::BooleanText(*this, value);
  SetNull(false, -1);
}

void VString::SetShort(int16_t value, int32_t) { SetFromInteger(value, kDecimalFormat); }

void VString::SetLong(int32_t value, int32_t) { SetFromInteger(value, kDecimalFormat); }

void VString::SetLongLong(uint32_t low, int32_t high, int32_t) {
  const auto value =
      static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
  SetFromLongLong(value, kDecimalFormat);
}

void VString::SetReal(double value, int32_t) { SetFromReal(value, kGeneralFormat, kRealPrecision); }

void VString::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  source.GetText(*this, nullptr, -1);
}

void VString::SetFromString(VString& text, int32_t) { Assign(text); }

void VString::AssignFrom(VValue& source, int32_t) {
  if (source.IsNull(-1)) {
    SetNull(true, -1);
    return;
  }
  source.GetText(*this, nullptr, -1);
}

// Tried in order: a date, a number, a time, a boolean.
VValue* VString::ToValue(bool clone) {
  if (GetLength() > 0) {
    const KindScan scan = ScanKind(*this);
    if (VValue* value = DateOf(*this, scan)) return value;
    if (VValue* value = NumberOf(*this, scan)) return value;
    if (VValue* value = TimeOf(*this)) return value;
    if (VValue* value = BooleanOf(*this)) return value;
  }
  return clone ? Clone() : this;
}
