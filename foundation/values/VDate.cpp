#include <cstdint>
#include <limits>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarSupportPrivate.h"

namespace {

constexpr int32_t kDateWidth = 6;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kMonthsPerYear = 12;
constexpr int32_t kFebruary = 2;

// Days in the Gregorian cycle of 400 years, a century, four years and a year
// as the stored day count takes them.
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;
constexpr int64_t kDaysPerYear = 365;

// The day number of 1 March of year 0: the day counts below run from there,
// so that the leap day closes each year.
constexpr int64_t kFirstOfMarchOfYear0 = 60;
constexpr int64_t kDaysPerWeek = 7;
// 1 January of year 0 (day 0) was a Saturday.
constexpr int64_t kWeekdayOfDay0 = 6;

// Remainders take the sign of the year, as the stored count has them.
bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t MonthLength(int32_t month, int64_t year) {
  static constexpr int32_t kLengths[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == kFebruary && IsLeapYear(year)) return 29;
  return kLengths[month - 1];
}

int64_t FloorDiv(int64_t dividend, int64_t divisor) {
  const int64_t quotient = dividend / divisor;
  return (dividend % divisor != 0 && (dividend < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// A month brought into 1 to 12, its year moved by as many years.
struct YearAndMonth {
  int64_t year;
  int32_t month;
};

YearAndMonth RollMonth(int32_t year, int32_t month) {
  const int64_t years = FloorDiv(int64_t{month} - 1, kMonthsPerYear);
  return {year + years, static_cast<int32_t>(month - years * kMonthsPerYear)};
}

// The zero date stands for no date.
constexpr VDateRecord kNoDate = {0, 0, 0};

bool IsZeroDate(const VDateRecord& date) {
  return date.day == kNoDate.day && date.month == kNoDate.month && date.year == kNoDate.year;
}

// The stored count: the base counts the leap years up to and including the
// year itself, and a year before 0 is counted as its mirror image.
int64_t StoredDayCount(const VDateRecord& date) {
  const YearAndMonth rolled = RollMonth(date.year, date.month);
  const bool mirrored = rolled.year < 0;
  const int64_t year = mirrored ? -(rolled.year + 1) : rolled.year;
  int64_t days = kDaysPerYear * year + year / 4 - year / 100 + year / 400;
  if (!mirrored) {
    for (int32_t month = 1; month < rolled.month; ++month) days += MonthLength(month, year);
    return days + (date.day - 1);
  }
  for (int32_t month = rolled.month + 1; month <= kMonthsPerYear; ++month) days += MonthLength(month, year);
  return -(days + MonthLength(rolled.month, year) - date.day);
}

// The proleptic Gregorian day number of a year, a month of 1 to 12 and any
// day, counted from 1 March so that February's length does not matter.
int64_t DayNumberOf(int64_t year, int32_t month, int64_t day) {
  const int64_t marchYear = month <= kFebruary ? year - 1 : year;
  const int64_t era = FloorDiv(marchYear, 400);
  const int64_t yearOfEra = marchYear - era * 400;
  const int64_t monthFromMarch = month > kFebruary ? month - 3 : month + 9;
  const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * kDaysPerYear + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPer400Years + dayOfEra + kFirstOfMarchOfYear0;
}

VDateRecord DateOfDayNumber(int64_t dayNumber) {
  const int64_t fromMarch = dayNumber - kFirstOfMarchOfYear0;
  const int64_t era = FloorDiv(fromMarch, kDaysPer400Years);
  const int64_t dayOfEra = fromMarch - era * kDaysPer400Years;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / (kDaysPer4Years - 1) + dayOfEra / kDaysPer100Years - dayOfEra / (kDaysPer400Years - 1)) /
      kDaysPerYear;
  const int64_t dayOfYear = dayOfEra - (kDaysPerYear * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= kFebruary ? 1 : 0);
  // A year the record cannot hold would wrap to the other end of the
  // calendar: such a day is no date, as a text that names none.
  if (year < std::numeric_limits<int16_t>::min() || year > std::numeric_limits<int16_t>::max()) {
    return kNoDate;
  }
  return {static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year)};
}

}  // namespace

VDateRef::VDateRef(VDateRecord* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VDateRef::ReadFrom(VStream& stream, int32_t) {
  if (data_ == nullptr) return scalar::SkipData(stream, kDateWidth);
  VDateRecord date;
  date.year = stream.GetShort();
  date.month = stream.GetShort();
  date.day = stream.GetShort();
  Put(date);
  return stream.GetStatus();
}

int32_t VDateRef::WriteTo(VStream& stream, int32_t tag) {
  scalar::PutKindFor(stream, tag, GetKind());
  const VDateRecord date = Stored();
  stream.PutShort(date.year);
  stream.PutShort(date.month);
  stream.PutShort(date.day);
  return stream.GetStatus();
}

VValue* VDateRef::Clone() { return new VDate(Stored()); }

VDateRecord& VDateRef::GetDate(VDateRecord& date, int32_t) {
  date = Stored();
  return date;
}

void VDateRef::CopyTo(VValue& destination, int32_t) { destination.SetDate(Stored(), -1); }

void VDateRef::SetDate(const VDateRecord& date, int32_t) {
  Set(date);
  Normalize();
}

void VDateRef::AssignFrom(VValue& source, int32_t) {
  VDateRecord date;
  Put(source.GetDate(date, -1));
  if (!TakeNullFrom(source)) Normalize();
}

void VDateRef::GetText(VString& text, VValue* format, int32_t) {
  text.SetDate(Stored(), -1);
  ApplyTextFormatValue(text, format);
}

void VDateRef::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  VDateRecord date;
  Put(text.GetDate(date, -1));
  Normalize();
}

int32_t VDateRef::Compare(VValue& other, bool, int32_t) {
  VDateRecord date;
  return CompareDate(other.GetDate(date, -1));
}

int64_t VDateRef::ToSeconds() { return StoredDayCount(Stored()) * kSecondsPerDay; }

// A negative count runs with negative remainders after the day count is
// moved up by one: it lands in January of year 0 or before, on a day of 0 or
// less. Only the zero date (and nothing valid) takes that road.
void VDateRef::SetFromSeconds(int64_t seconds) {
  int64_t days = seconds / kSecondsPerDay;
  if (seconds < 0) ++days;
  struct Period {
    int64_t days;
    int64_t years;
  };
  static constexpr Period kPeriods[] = {
      {kDaysPer400Years, 400}, {kDaysPer100Years, 100}, {kDaysPer4Years, 4}, {kDaysPerYear, 1}};
  // None of the quotients is capped, as the stored form has it: the last day
  // of a cycle can count as a fourth century or a fourth year.
  int64_t year = 0;
  for (const Period& period : kPeriods) {
    const int64_t count = days / period.days;
    days -= count * period.days;
    year += count * period.years;
  }
  int32_t month = 1;
  while (month < kMonthsPerYear && days >= MonthLength(month, year)) days -= MonthLength(month++, year);
  Put({static_cast<int16_t>(days + 1), static_cast<int16_t>(month), static_cast<int16_t>(year)});
}

int64_t VDateRef::GetDayNumber() {
  const VDateRecord date = Stored();
  const YearAndMonth rolled = RollMonth(date.year, date.month);
  return DayNumberOf(rolled.year, rolled.month, date.day);
}

void VDateRef::SetFromDayNumber(int64_t dayNumber) { Put(DateOfDayNumber(dayNumber)); }

void VDateRef::Normalize() {
  if (IsZeroDate(Stored())) return;
  SetFromDayNumber(GetDayNumber());
}

void VDateRef::SetFromSecondsSince(int64_t seconds, int32_t baseYear) {
  SetFromDayNumber(DayNumberOf(baseYear, 1, 1) + FloorDiv(seconds, kSecondsPerDay));
}

void VDateRef::AddYearsMonthsDays(int16_t years, int16_t months, int16_t days) {
  VDateRecord date = Stored();
  date.year = static_cast<int16_t>(date.year + years);
  date.month = static_cast<int16_t>(date.month + months);
  date.day = static_cast<int16_t>(date.day + days);
  Put(date);
  Normalize();
}

int64_t VDateRef::SecondsBetween(VDateRef& other) {
  return (GetDayNumber() - other.GetDayNumber()) * kSecondsPerDay;
}

int32_t VDateRef::CompareDate(const VDateRecord& date) {
  const VDateRecord mine = Stored();
  if (mine.year != date.year) return scalar::Order(mine.year, date.year);
  if (mine.month != date.month) return scalar::Order(mine.month, date.month);
  return scalar::Order(mine.day, date.day);
}

bool VDateRef::IsValid() {
  const VDateRecord date = Stored();
  if (date.year < 1 || date.month < 1 || date.month > kMonthsPerYear) return false;
  return date.day >= 1 && date.day <= MonthLength(date.month, date.year);
}

int32_t VDateRef::DayOfWeek() {
  if (!IsValid()) return 0;
  return static_cast<int32_t>((GetDayNumber() + kWeekdayOfDay0) % kDaysPerWeek);
}

// Before start-up there is no clock to ask: the date stays as it is.
void VDateRef::SetToday() {
  VDateTimeRecord now;
  if (!current_locale::LocalDateTime(now)) return;
  Set({now.day, now.month, now.year});
}
