// Dates and times typed as text: the date and time parsers of strings.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/strings/VHostTextServices.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringDatesPrivate.h"
#include "foundation/values/VDateTime.h"

namespace {

// A date and a time each have up to three numbers.
constexpr int32_t kMostNumbers = 3;
// A date field holds 16 bits: longer numbers stop here.
constexpr int64_t kLargestDateNumber = std::numeric_limits<int16_t>::max();
// Past this the hours can only overflow, which is no time.
constexpr int64_t kLargestTimeNumber = int64_t{std::numeric_limits<int32_t>::max()} + 1;
constexpr int64_t kYearsPerCentury = 100;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerHour = 60;
constexpr int64_t kHoursAfterNoon = 12;
// On a 12-hour clock hour 12 is the first hour of its half of the day.
constexpr int64_t kTwelveOClock = 12;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One number of a date or time; unset until its first digit.
struct Number {
  int64_t value = 0;
  bool negative = false;
  bool set = false;

  void AddDigit(char16_t digit, int64_t largest) {
    value = std::min(value * 10 + (digit - u'0'), largest);
    set = true;
  }
  // An unset number counts as negative.
  int64_t Get() const {
    if (!set) return -1;
    return negative ? -value : value;
  }
};

// Up to three numbers split by a separator. A minus sign before a number's
// first digit makes it negative, or (signAtStartOnly) only as the first
// character makes the whole negative. A separator as the first character,
// a fourth number or any other character ends the scan.
struct NumberScan {
  Number numbers[kMostNumbers];
  int32_t separators = 0;
  bool negative = false;
  bool complete = false;  // the scan reached the end

  NumberScan(VString& text, int32_t end, char16_t separator, bool signAtStartOnly,
             int64_t largest) {
    int32_t current = 0;
    for (int32_t position = 1; position <= end; ++position) {
      const char16_t c = text.GetCharAt(position);
      Number& number = numbers[current];
      if (c == u'-' && signAtStartOnly && position == 1) {
        negative = true;
      } else if (c == u'-' && !signAtStartOnly && !number.set) {
        number.negative = true;
      } else if (c == separator && position > 1) {
        if (++current == kMostNumbers) return;
        ++separators;
      } else if (IsDigit(c)) {
        number.AddDigit(c, largest);
      } else {
        return;
      }
    }
    complete = true;
  }
};

VDateRecord ZeroDate() { return VDateRecord{}; }

// Which of the three numbers is the day, the month and the year, by date
// order code.
struct FieldPlaces {
  int32_t day;
  int32_t month;
  int32_t year;
};
constexpr FieldPlaces kFieldPlaces[] = {
    {1, 0, 2},  // kMonthDayYear
    {0, 1, 2},  // kDayMonthYear
    {2, 1, 0},  // kYearMonthDay
    {2, 0, 1},  // kMonthYearDay
    {0, 2, 1},  // kDayYearMonth
    {1, 2, 0},  // kYearDayMonth
};
constexpr int32_t kDateOrderCount = 6;

// A two-digit year takes the host's century: one more when it lies below
// a pivot. With no pivot, the current year's century.
int64_t ExpandYear(int64_t year) {
  int32_t pivot = 0;
  int32_t century = 0;
  host_text::GetYearPivot(&pivot, &century);
  if (pivot == 0) {
    const int64_t now = current_locale::CurrentYear();
    return year + now - now % kYearsPerCentury;
  }
  const int64_t hundreds = century + (year < pivot ? 1 : 0);
  return year + hundreds * kYearsPerCentury;
}

// Drops the spaces before position end + 1; answers the new end.
int32_t DropSpacesBefore(VString& text, int32_t end) {
  while (end > 0 && text.GetCharAt(end) == u' ') --end;
  return end;
}

// Where the suffix begins at the end of the text, case-blind; 0 when the
// text does not end with it.
int32_t SuffixAt(VString& text, VString* suffix) {
  if (!suffix) return 0;
  const int32_t count = suffix->GetLength();
  const int32_t length = text.GetLength();
  if (count == 0 || count > length) return 0;
  return text.Find(*suffix, length - count + 1, false);
}

}  // namespace

namespace string_dates {

VDateRecord ParseDate(VString& text) {
  const NumberScan scan(text, text.GetLength(), current_locale::DateSeparator(), false,
                        kLargestDateNumber);
  if (!scan.complete || scan.separators == 0) return ZeroDate();
  const int32_t order = current_locale::DateOrder();
  if (order < 0 || order >= kDateOrderCount) return ZeroDate();
  const FieldPlaces& places = kFieldPlaces[order];
  const int64_t day = scan.numbers[places.day].Get();
  const int64_t month = scan.numbers[places.month].Get();
  int64_t year = scan.numbers[places.year].Get();
  if (year >= 0 && year < kYearsPerCentury) year = std::min(ExpandYear(year), kLargestDateNumber);
  if (day <= 0 || month <= 0 || year < 0) return ZeroDate();
  return {static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year)};
}

int32_t ParseTime(VString& text) {
  int32_t end = text.GetLength();
  bool suffix = false;
  int64_t addedHours = 0;
  if (const int32_t at = SuffixAt(text, current_locale::AmSuffix()); at > 0) {
    end = DropSpacesBefore(text, at - 1);
    suffix = true;
  } else if (const int32_t pm = SuffixAt(text, current_locale::PmSuffix()); pm > 0) {
    end = DropSpacesBefore(text, pm - 1);
    suffix = true;
    addedHours = kHoursAfterNoon;
  }
  const NumberScan scan(text, end, current_locale::TimeSeparator(), true, kLargestTimeNumber);
  if (!scan.complete || (scan.separators == 0 && !suffix)) return kNotATime;
  // Without hours there is no time, whatever the suffix says.
  if (!scan.numbers[0].set) return kNotATime;
  int64_t hours = scan.numbers[0].Get();
  if (suffix && hours == kTwelveOClock) hours = 0;
  hours += addedHours;
  const int64_t minutes = scan.separators >= 1 ? scan.numbers[1].Get() : 0;
  const int64_t seconds = scan.separators >= 2 ? scan.numbers[2].Get() : 0;
  if (minutes < 0 || minutes >= kMinutesPerHour || seconds < 0 || seconds >= kSecondsPerMinute)
    return kNotATime;
  int64_t total = hours * kSecondsPerHour + minutes * kSecondsPerMinute + seconds;
  if (scan.negative) total = -total;
  // Hours are not limited, but a count past 32 bits is no time, and the
  // lowest count is the mark of one.
  if (total <= kNotATime || total > std::numeric_limits<int32_t>::max()) return kNotATime;
  return static_cast<int32_t>(total);
}

}  // namespace string_dates

VDateRecord& VString::GetDate(VDateRecord& date, int32_t) {
  date = string_dates::ParseDate(*this);
  return date;
}

int32_t VString::GetTime(int32_t) { return string_dates::ParseTime(*this); }
