#pragma once

#include <cstdint>

// The clock role of the Win32 kernel: the local and the universal date and
// time, and the milliseconds since the system started; beside them the C
// run-time's `time`. All follow the machine until a test fixes them. The
// universal clock and `time` are one clock: fixing it fixes both. Local
// time for the run-time's conversions comes from TZ, as on the machine.
namespace w32 {

/// A calendar date and time of day, in the kernel's field order.
struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;  // 1 to 12
  uint16_t wDayOfWeek = 0;  // 0 Sunday
  uint16_t wDay = 0;  // 1 to 31
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

/// A count of 100-nanosecond intervals since 1 January 1601 (universal
/// time), in two halves.
struct FILETIME {
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
};

void GetLocalTime(SYSTEMTIME* time);
/// The universal date and time.
void GetSystemTime(SYSTEMTIME* time);
/// The time as a FILETIME; the day of the week is not read. 0 (and nothing
/// written) for a field out of its range or a year before 1601.
int32_t SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
/// The C run-time's `time`: seconds since 1970-01-01 00:00:00 universal
/// time, also stored through `seconds` when it is not null.
int64_t RuntimeTime(int64_t* seconds);
/// Milliseconds since the system started, wrapping after about 49.7 days.
uint32_t GetTickCount();

/// Controls of the stand-in, for tests.
namespace hooks {

/// GetLocalTime answers this time, as given, until the clock is reset.
void SetLocalTime(const SYSTEMTIME& time);
/// GetSystemTime and RuntimeTime answer this universal time (the day of
/// the week as given; milliseconds count for GetSystemTime only) until the
/// clock is reset.
void SetSystemTime(const SYSTEMTIME& time);
/// GetTickCount answers this count until the clock is reset.
void SetTickCount(uint32_t milliseconds);
/// All follow the machine again.
void ResetClock();

}  // namespace hooks
}  // namespace w32
