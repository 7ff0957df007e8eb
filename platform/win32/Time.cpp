/*
 * Answers the date, time and tick-count calls from the machine's clocks, or from fixed values set
 * through the hooks. Each getter takes the mutex, then prefers its fixed value and otherwise reads
 * the machine. GetSystemTime and RuntimeTime share one fixed value, which RuntimeTime turns into
 * seconds by calendar arithmetic. SystemTimeToFileTime uses the same arithmetic on its argument
 * alone, so it needs no lock.
 */
#include "platform/win32/Time.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>

namespace w32 {
namespace {

constexpr int kFirstTmYear = 1900;

// Guards the three fixed values below. It is not recursive, so code holding it must not call
// another function here that locks it.
std::mutex clockMutex;
std::optional<SYSTEMTIME> fixedLocalTime;
std::optional<SYSTEMTIME> fixedSystemTime;
std::optional<uint32_t> fixedTickCount;

SYSTEMTIME MachineTime(bool local) {
  // One reading supplies both the calendar fields and the milliseconds, so the two cannot come
  // from different seconds.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto sinceEpoch = now.time_since_epoch();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  std::tm parts{};
  if (local) {
    localtime_r(&seconds, &parts);
  } else {
    gmtime_r(&seconds, &parts);
  }
  SYSTEMTIME time;
  time.wYear = static_cast<uint16_t>(parts.tm_year + kFirstTmYear);
  time.wMonth = static_cast<uint16_t>(parts.tm_mon + 1);
  time.wDayOfWeek = static_cast<uint16_t>(parts.tm_wday);
  time.wDay = static_cast<uint16_t>(parts.tm_mday);
  time.wHour = static_cast<uint16_t>(parts.tm_hour);
  time.wMinute = static_cast<uint16_t>(parts.tm_min);
  // A leap second shows as the last second of its minute.
  time.wSecond = static_cast<uint16_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  // The remainder is negative for a clock set before 1970, and a cast to unsigned would turn it
  // into a large number.
  time.wMilliseconds = static_cast<uint16_t>(milliseconds < 0 ? 0 : milliseconds);
  return time;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t DaysFromEpoch(int64_t year, int64_t month, int64_t day) {
  // March-based years put the leap day at the end.
  year -= month <= 2 ? 1 : 0;
  // Rounds down to a 400-year cycle, for negative years too, so yearOfEra stays within 0 to 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Months count from March as 0, so January is 10 and February 11. The formula gives the days
  // before the month: for April, (153 + 2) / 5 = 31.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // A cycle has 146097 days. For 1970-01-01 the year becomes 1969, era 4, yearOfEra 369 and
  // dayOfYear 306; dayOfEra is 135080, and 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kIntervalsPerSecond = 10000000;
constexpr int64_t kIntervalsPerMillisecond = 10000;
// Days from 1601-01-01, where file times start, to 1970-01-01.
constexpr int64_t kFileTimeEpochDays = 134774;
constexpr uint16_t kFirstFileTimeYear = 1601;

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int32_t DaysInMonth(int64_t year, int32_t month) {
  constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const SYSTEMTIME& time) {
  // The month is checked before DaysInMonth uses it.
  if (time.wYear < kFirstFileTimeYear || time.wMonth < 1 || time.wMonth > 12) return false;
  if (time.wDay < 1 || time.wDay > DaysInMonth(time.wYear, time.wMonth)) return false;
  return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// Leaves out the milliseconds and checks no field; dates before 1970 give negative seconds.
int64_t SecondsSinceEpoch(const SYSTEMTIME& time) {
  return DaysFromEpoch(time.wYear, time.wMonth, time.wDay) * kSecondsPerDay +
         time.wHour * int64_t{3600} + time.wMinute * int64_t{60} + time.wSecond;
}

// The monotonic clock counts from the machine's start, as the kernel's does.
uint32_t MachineTickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
  // Keeps the low 32 bits, so the count goes from 4294967295 back to 0.
  return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  std::lock_guard<std::mutex> lock(clockMutex);
  *time = fixedLocalTime ? *fixedLocalTime : MachineTime(true);
}

void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  std::lock_guard<std::mutex> lock(clockMutex);
  *time = fixedSystemTime ? *fixedSystemTime : MachineTime(false);
}

int32_t SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
  // A null pointer on either side answers 0, just as an invalid time does.
  if (!time || !fileTime || !IsValid(*time)) return 0;
  // Moving the start to 1601 keeps the seconds from being negative: 1601-01-01 is day -134774,
  // which becomes 0.
  const int64_t seconds = SecondsSinceEpoch(*time) + kFileTimeEpochDays * kSecondsPerDay;
  const auto intervals = static_cast<uint64_t>(seconds * kIntervalsPerSecond +
                                               time->wMilliseconds * kIntervalsPerMillisecond);
  fileTime->dwLowDateTime = static_cast<uint32_t>(intervals);
  fileTime->dwHighDateTime = static_cast<uint32_t>(intervals >> 32);
  return 1;
}

int64_t RuntimeTime(int64_t* seconds) {
  int64_t now = 0;
  {
    // The lock covers only the reading of the clock; the caller's pointer is written after its
    // release.
    std::lock_guard<std::mutex> lock(clockMutex);
    now = fixedSystemTime ? SecondsSinceEpoch(*fixedSystemTime)
                          : static_cast<int64_t>(std::time(nullptr));
  }
  if (seconds) *seconds = now;
  return now;
}

uint32_t GetTickCount() {
  std::lock_guard<std::mutex> lock(clockMutex);
  return fixedTickCount ? *fixedTickCount : MachineTickCount();
}

namespace hooks {

void SetLocalTime(const SYSTEMTIME& time) {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedLocalTime = time;
}

void SetSystemTime(const SYSTEMTIME& time) {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedSystemTime = time;
}

void SetTickCount(uint32_t milliseconds) {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedTickCount = milliseconds;
}

// Clears all three values under one lock; each getter reads the machine again from its next call.
void ResetClock() {
  std::lock_guard<std::mutex> lock(clockMutex);
  fixedLocalTime.reset();
  fixedSystemTime.reset();
  fixedTickCount.reset();
}

}  // namespace hooks
}  // namespace w32
