#include "cells/DisplayFormatter.h"

#include "cells/CellArea.h"
#include "cells/CellAttributes.h"
#include "cells/DisplayFormatTable.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VResourceFile.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "services/VEnvironment.h"

namespace {

constexpr int32_t kUnsetFormat = CellAttributes::kUnsetWord;
constexpr int32_t kNoFormat = 0;
constexpr int32_t kFirstCustomFormat = DisplayFormatTable::kFirstId;
// The real notation the plain text of a real uses, at its default precision.
constexpr int32_t kGeneralRealFormat = 3;
constexpr int32_t kDefaultPrecision = -1;
constexpr int32_t kDecimalFormat = 0;
// At most this much of a boolean format text follows its semicolon.
constexpr int32_t kLongestFalseText = 1000;
constexpr int64_t kSecondsPerDay = 86400;

/// The codes of the date/time format.
enum DateTimeCode : int32_t {
  kCodeShortDate = 1,
  kCodeDateStyle2 = 2,
  kCodeDateStyle3 = 3,
  kCodeDateStyle7 = 4,
  kCodeDateStyle5 = 5,
  kCodeDateStyle6 = 6,
  kCodeWeekday = 7,
  kCodeDay = 8,
  kCodeMonthName = 9,
  kCodeMonth = 10,
  kCodeYear = 11,
  kCodeStyle3AndTime = 12,
  kCodeStyle2AndTime = 13,
  kCodeStyle1AndTime = 14,
  kCodeStyle5AndTime = 15,
  kCodeStyle7AndTime = 16,
  kCodeFirstTimeOnly = 17,
  kCodeLastTimeOnly = 21,
};

/// Date and time styles of the host's formatting routines.
enum Style : int32_t {
  kStyle0 = 0,
  kStyle1 = 1,
  kStyle2 = 2,
  kStyle3 = 3,
  kStyle5 = 5,
  kStyle6 = 6,
  kStyle7 = 7,
  kNoStyle = -1,
};

// The date style of a code that shows a date in a style; kNoStyle for the
// names, numbers and codes that show no date. Timestamps show style 1 where
// dates show style 0.
int32_t DateStyleOf(int32_t code, bool timestamp) {
  switch (code) {
    case kUnsetFormat:
    case kNoFormat: return timestamp ? kStyle1 : kStyle0;
    case kCodeShortDate:
    case kCodeStyle1AndTime: return kStyle1;
    case kCodeDateStyle2:
    case kCodeStyle2AndTime: return kStyle2;
    case kCodeDateStyle3:
    case kCodeStyle3AndTime: return kStyle3;
    case kCodeDateStyle7:
    case kCodeStyle7AndTime: return kStyle7;
    case kCodeDateStyle5:
    case kCodeStyle5AndTime: return kStyle5;
    case kCodeDateStyle6: return kStyle6;
    default: return kNoStyle;
  }
}

// The time style of a time of day: 17 to 21 take styles 1 to 5.
int32_t TimeStyleOf(int32_t code) {
  if (code >= kCodeFirstTimeOnly && code <= kCodeLastTimeOnly)
    return code - kCodeFirstTimeOnly + kStyle1;
  return kStyle0;
}

// The time style a timestamp's time is shown in; kNoStyle for codes that
// show the date alone.
int32_t TimestampTimeStyleOf(int32_t code) {
  switch (code) {
    case kUnsetFormat:
    case kNoFormat:
    case kCodeStyle1AndTime: return kStyle1;
    case kCodeStyle3AndTime:
    case kCodeStyle2AndTime:
    case kCodeStyle5AndTime: return kStyle5;
    case kCodeStyle7AndTime: return kStyle3;
    default: return kNoStyle;
  }
}

// The item of the separator list before a timestamp's time.
int16_t SeparatorItemOf(int32_t code) {
  constexpr int32_t kFirstItem = 1;
  constexpr int32_t kCodeBeforeFirstItem = kCodeYear;
  if (code == kUnsetFormat || code <= kCodeBeforeFirstItem) return kFirstItem;
  return static_cast<int16_t>(code - kCodeBeforeFirstItem);
}

// The format text of a format number: a built-in one below 256 (item 0 is
// empty, and must not be read as the list's single-string resource), else
// the area's custom format; empty when there is none.
void FetchFormatText(CellArea& area, int32_t number, VString& text) {
  text.Clear();
  if (number == kNoFormat || number == kUnsetFormat) return;
  if (number >= kFirstCustomFormat) {
    area.GetDisplayFormatTable().GetFormat(static_cast<uint16_t>(number), text);
    return;
  }
  VResourceFile* file = GetPlugInResourceFile();
  if (!file) return;
  const int16_t list = area.IsTaloArea() ? DisplayFormatter::kTaloBuiltInFormats
                                         : DisplayFormatter::kBuiltInFormats;
  text.LoadFromStringList(*file, list, static_cast<int16_t>(number), nullptr);
}

int16_t SignOf(int64_t value) {
  if (value < 0) return DisplayFormatter::kNegative;
  return value == 0 ? DisplayFormatter::kZero : DisplayFormatter::kPositive;
}

// Appends what the code shows of the date: a style, a name or a number.
void AppendDatePart(int32_t code, bool timestamp, VDate& date, VString& out) {
  const int32_t style = DateStyleOf(code, timestamp);
  if (style != kNoStyle) {
    out.AppendDateValueText(date, style);
    return;
  }
  VDateRecord record;
  date.GetDate(record, -1);
  VUniStr31 name;
  switch (code) {
    case kCodeWeekday:
      VEnvironment::GetDayName(date.DayOfWeek(), false, name);
      out.Append(name);
      return;
    case kCodeMonthName:
      VEnvironment::GetMonthName(record.month, false, name);
      out.Append(name);
      return;
    case kCodeDay: out.AppendNumber(record.day, kDecimalFormat); return;
    case kCodeMonth: out.AppendNumber(record.month, kDecimalFormat); return;
    case kCodeYear: out.AppendNumber(record.year, kDecimalFormat); return;
    default: return;
  }
}

}  // namespace

int16_t DisplayFormatter::FormatValue(const CellAttributes& formats, CellArea& area,
                                      VValue& value, VString& out) {
  switch (value.GetKind()) {
    case kBooleanKind: return FormatBoolean(formats, area, value.GetBoolean(-1), out);
    case kShortKind:
    case kLongKind:
    case kWideIntegerKind: return FormatNumber(formats, area, value.GetReal(-1), out);
    case kRealKind:
      if (formats.realsAsTimes != 0) return FormatTime(formats, area, value.GetTime(-1), out);
      return FormatNumber(formats, area, value.GetReal(-1), out);
    case kTimeKind: return FormatTime(formats, area, value.GetTime(-1), out);
    case kDateKind: return FormatDate(formats, area, value, out);
    case kTextKind:
      if (auto* text = dynamic_cast<VString*>(&value)) return FormatText(formats, area, *text, out);
      break;
    case kLongLongKind: return FormatTimestamp(formats, area, value.GetLongLong(-1), out);
    default: break;
  }
  out.Clear();
  return kPositive;
}

int16_t DisplayFormatter::FormatNumber(const CellAttributes& formats, CellArea& area,
                                       double value, VString& out) {
  // Written so that a value that is no number counts as negative.
  int16_t sign = kPositive;
  if (!(value >= 0)) sign = kNegative;
  else if (value == 0) sign = kZero;

  VUniStr255 format;
  FetchFormatText(area, formats.numericFormat, format);
  if (format.GetLength() == 0) {
    out.SetReal(value, -1);
    return sign;
  }
  out.SetFromReal(value, kGeneralRealFormat, kDefaultPrecision);
  out.ApplyNumberFormat(format);
  return sign;
}

int16_t DisplayFormatter::FormatInteger(const CellAttributes& formats, CellArea& area,
                                        int32_t value, VString& out) {
  out.SetFromInteger(value, kDecimalFormat);
  VUniStr255 format;
  FetchFormatText(area, formats.numericFormat, format);
  if (format.GetLength() > 0) out.ApplyNumberFormat(format);
  return SignOf(value);
}

int16_t DisplayFormatter::FormatText(const CellAttributes& formats, CellArea& area,
                                     VString& text, VString& out) {
  if (&text != &out) out.Assign(text);
  VUniStr255 format;
  FetchFormatText(area, formats.stringFormat, format);
  if (format.GetLength() > 0) out.ApplyTextFormat(format);
  return kPositive;
}

int16_t DisplayFormatter::FormatCharacters(const CellAttributes& formats, CellArea& area,
                                           const char16_t* characters, int32_t count,
                                           VString& out) {
  out.Clear();
  if (characters && count > 0) out.SetFromUniChars(characters, 0, count);
  return FormatText(formats, area, out, out);
}

int16_t DisplayFormatter::FormatBoolean(const CellAttributes& formats, CellArea& area,
                                        bool value, VString& out) {
  VUniStr255 trueText;
  VUniStr255 falseText;
  trueText.SetBoolean(true, -1);
  falseText.SetBoolean(false, -1);
  VUniStr255 format;
  FetchFormatText(area, formats.booleanFormat, format);
  const int32_t semicolon = format.FindChar(u';', 1, false);
  if (semicolon > 0) {
    trueText.Assign(format);
    trueText.Keep(1, semicolon - 1);
    falseText.Assign(format);
    falseText.Keep(semicolon + 1, kLongestFalseText);
  }
  out.Assign(value ? trueText : falseText);
  return kPositive;
}

int16_t DisplayFormatter::FormatTime(const CellAttributes& formats, CellArea&, int32_t seconds,
                                     VString& out) {
  out.SetFromTimeRef(seconds, TimeStyleOf(formats.dateTimeFormat));
  return kPositive;
}

int16_t DisplayFormatter::FormatDate(const CellAttributes& formats, CellArea&, VValue& date,
                                     VString& out) {
  out.Clear();
  VDateRecord record;
  VDate copy(date.GetDate(record, -1));
  AppendDatePart(formats.dateTimeFormat, false, copy, out);
  return kPositive;
}

// The day is taken by floor division, so the time of day is never negative;
// the date comes from the day number rather than the stored seconds form,
// which maps 31 December of a leap year onto the next day. The time of day
// comes from the remainder: the day times 86400 would overflow for the
// earliest timestamps.
int16_t DisplayFormatter::FormatTimestamp(const CellAttributes& formats, CellArea&,
                                          int64_t seconds, VString& out) {
  int64_t day = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    --day;
    rest += kSecondsPerDay;
  }
  const auto timeOfDay = static_cast<int32_t>(rest);
  VDate date;
  date.SetFromDayNumber(day);

  const int32_t code = formats.dateTimeFormat;
  out.Clear();
  AppendDatePart(code, true, date, out);
  const int32_t timeStyle = TimestampTimeStyleOf(code);
  if (timeStyle == kNoStyle) return SignOf(seconds);
  if (VResourceFile* file = GetPlugInResourceFile())
    out.AppendFromStringList(*file, kSeparatorsBeforeTime, SeparatorItemOf(code), nullptr);
  out.AppendTimeText(timeOfDay, timeStyle);
  return SignOf(seconds);
}

void DisplayFormatter::ClearFormats(CellAttributes& formats) {
  formats.numericFormat = kNoFormat;
  formats.stringFormat = kNoFormat;
  formats.booleanFormat = kNoFormat;
  formats.dateTimeFormat = kNoFormat;
  formats.pictureFormat = kNoFormat;
}
