#pragma once

#include <cstdint>

// The clock role of the Win32 kernel: the local date and time, and the
// milliseconds since the system started. Both follow the machine until a
// test fixes them.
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

void GetLocalTime(SYSTEMTIME* time);
/// Milliseconds since the system started, wrapping after about 49.7 days.
uint32_t GetTickCount();

/// Controls of the stand-in, for tests.
namespace hooks {

/// GetLocalTime answers this time, as given, until the clock is reset.
void SetLocalTime(const SYSTEMTIME& time);
/// GetTickCount answers this count until the clock is reset.
void SetTickCount(uint32_t milliseconds);
/// Both follow the machine again.
void ResetClock();

}  // namespace hooks
}  // namespace w32
