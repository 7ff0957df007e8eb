/*
 * Reads the local and system clocks into the forms callers want, and moves a date and time between
 * local and universal time. The conversions both go through ShiftDateTime and differ only in the
 * sign of the offset, which is the caller's or, without one, the zone's present offset.
 */
#include "services/VEnvironment.h"

#include <cstdint>
#include <ctime>

#include "foundation/values/VDateTime.h"
#include "platform/win32/Time.h"

// The environment's date and time: the local clock in its forms and the
// shift between local and universal time.

namespace {

constexpr int32_t kEpochYear = 1970;
constexpr int32_t kTmBaseYear = 1900;
constexpr int32_t kDaysPerFourYears = 1461;
constexpr int32_t kDaysBeforeMarch = 59;
constexpr int32_t kMarch = 3;
constexpr uint32_t kSecondsPerDay = 86400;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;
// Days before a month counted from March: ((m - 1) x 3917 + 52) >> 7.
constexpr int32_t kMonthDaysFactor = 3917;
constexpr int32_t kMonthDaysRounding = 52;
constexpr int32_t kMonthDaysShift = 7;

int32_t SecondsOf(VTimeRef& time) {
  return time.GetHours() * kSecondsPerHour + time.GetMinutes() * kSecondsPerMinute +
         time.GetSeconds();
}

}  // namespace

// One reading of the clock fills both, so date and time cannot fall on different sides of
// midnight.
void VEnvironment::GetNow(VDateRef& date, VTimeRef& time) {
  w32::SYSTEMTIME now;
  w32::GetLocalTime(&now);
  VDateRecord record;
  record.day = static_cast<int16_t>(now.wDay);
  record.month = static_cast<int16_t>(now.wMonth);
  record.year = static_cast<int16_t>(now.wYear);
  date.SetDate(record);
  time.SetTime(now.wHour * kSecondsPerHour + now.wMinute * kSecondsPerMinute + now.wSecond);
}

// Leap years by the year's last two bits alone: right from 1901 to 2099,
// and the 32-bit seconds end in 2106.
uint32_t VEnvironment::GetLocalSeconds() {
  w32::SYSTEMTIME now;
  w32::GetLocalTime(&now);
  const int32_t year = now.wYear;
  int32_t month = now.wMonth;
  // Whole days before the year, plus the day of the month from 0. The added 1 makes a leap day
  // count from the following year: 1972 gives 2923 >> 2 = 730, 1973 gives 4384 >> 2 = 1096.
  int32_t days = (((year - kEpochYear) * kDaysPerFourYears + 1) >> 2) + now.wDay - 1;
  // From March on, the months are renumbered with March as 1, and January and February are added
  // as 59 or 60 days. For 17 March 2004: 12418 + 16 + 60 = 12494 days.
  if (month >= kMarch) {
    days += kDaysBeforeMarch + (year % 4 == 0 ? 1 : 0);
    month -= 2;
  }
  // January and February come here unshifted and fit the same formula: 0 and 31 days, as for March
  // and April.
  days += ((month - 1) * kMonthDaysFactor + kMonthDaysRounding) >> kMonthDaysShift;
  const uint32_t clock = now.wHour * uint32_t{kSecondsPerHour} +
                         now.wMinute * uint32_t{kSecondsPerMinute} + now.wSecond;
  return clock + static_cast<uint32_t>(days) * kSecondsPerDay;
}

// The universal clock as a FILETIME, split into its upper and lower 32 bits.
void VEnvironment::GetSystemFileTime(uint32_t& high, uint32_t& low) {
  w32::SYSTEMTIME now;
  w32::GetSystemTime(&now);
  w32::FILETIME fileTime;
  w32::SystemTimeToFileTime(&now, &fileTime);
  high = fileTime.dwHighDateTime;
  low = fileTime.dwLowDateTime;
}

// Universal time read back as if it were local standard time: the gap is
// the zone's own offset, whatever daylight saving does.
int64_t VEnvironment::PresentUtcOffset() {
  const std::time_t now = static_cast<std::time_t>(w32::RuntimeTime(nullptr));
  std::tm universal{};
  gmtime_r(&now, &universal);
  universal.tm_isdst = 0;
  // Positive east of Greenwich: at UTC+1, noon universal read as local is an hour earlier in fact,
  // so the gap is 3600.
  return static_cast<int64_t>(now) - static_cast<int64_t>(std::mktime(&universal));
}

void VEnvironment::GetUtcOffset(VTimeRef& offset) {
  offset.SetTime(static_cast<int32_t>(PresentUtcOffset()));
}

// Changes date and time in place. The sum is made in seconds and split up again, so a shift past
// midnight carries into day, month and year.
void VEnvironment::ShiftDateTime(VDateRef& date, VTimeRef& time, int64_t seconds) {
  VDateRecord record;
  date.GetDate(record);
  std::tm parts{};
  parts.tm_year = record.year - kTmBaseYear;
  parts.tm_mon = record.month - 1;
  parts.tm_mday = record.day;
  parts.tm_hour = time.GetHours();
  parts.tm_min = time.GetMinutes();
  parts.tm_sec = time.GetSeconds();
  parts.tm_isdst = 0;
  const std::time_t shifted = static_cast<std::time_t>(std::mktime(&parts) + seconds);
  std::tm result{};
  // Nothing has been written yet, so on failure the caller's date and time stay as they were.
  if (!localtime_r(&shifted, &result)) return;
  record.year = static_cast<int16_t>(result.tm_year + kTmBaseYear);
  record.month = static_cast<int16_t>(result.tm_mon + 1);
  record.day = static_cast<int16_t>(result.tm_mday);
  date.SetDate(record);
  time.SetTime(result.tm_hour * kSecondsPerHour + result.tm_min * kSecondsPerMinute +
               result.tm_sec);
}

// A null offset means the zone's offset now, even when the date given is in another year.
void VEnvironment::LocalToUniversal(VDateRef& date, VTimeRef& time, VTimeRef* offset) {
  ShiftDateTime(date, time, -(offset ? SecondsOf(*offset) : PresentUtcOffset()));
}

void VEnvironment::UniversalToLocal(VDateRef& date, VTimeRef& time, VTimeRef* offset) {
  ShiftDateTime(date, time, offset ? SecondsOf(*offset) : PresentUtcOffset());
}
