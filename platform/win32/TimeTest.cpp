/*
 * Checks the clock functions both on the running machine and with values fixed through the hooks.
 * Machine readings can only be tested for range and order, while fixed ones are compared exactly.
 * The last test ties the universal clock, the run-time's seconds and the file time conversion to
 * known counts.
 */
#include "platform/win32/Time.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

class Win32TimeTest : public ::testing::Test {
 protected:
  // Fixed values are global to the process and would otherwise carry over into the next test, even
  // when an expectation failed.
  void TearDown() override { hooks::ResetClock(); }
};

TEST_F(Win32TimeTest, MachineClockAnswersAValidDateAndTime) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2000);
  EXPECT_GE(now.wMonth, 1);
  EXPECT_LE(now.wMonth, 12);
  EXPECT_GE(now.wDay, 1);
  EXPECT_LE(now.wDay, 31);
  EXPECT_LE(now.wDayOfWeek, 6);
  EXPECT_LE(now.wHour, 23);
  EXPECT_LE(now.wMinute, 59);
  // Holds during a leap second too, because the clock reports it as 59.
  EXPECT_LE(now.wSecond, 59);
  EXPECT_LE(now.wMilliseconds, 999);
}

TEST_F(Win32TimeTest, FixedClockIsAnsweredFieldForFieldUntilReset) {
  SYSTEMTIME fixed;
  fixed.wYear = 2004;
  fixed.wMonth = 3;
  fixed.wDayOfWeek = 5;
  fixed.wDay = 5;
  fixed.wHour = 13;
  fixed.wMinute = 7;
  fixed.wSecond = 59;
  fixed.wMilliseconds = 250;
  hooks::SetLocalTime(fixed);

  // The second round shows that reading a fixed time does not use it up.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SYSTEMTIME answer;
    GetLocalTime(&answer);
    EXPECT_EQ(answer.wYear, 2004);
    EXPECT_EQ(answer.wMonth, 3);
    EXPECT_EQ(answer.wDayOfWeek, 5);
    EXPECT_EQ(answer.wDay, 5);
    EXPECT_EQ(answer.wHour, 13);
    EXPECT_EQ(answer.wMinute, 7);
    EXPECT_EQ(answer.wSecond, 59);
    EXPECT_EQ(answer.wMilliseconds, 250);
  }

  hooks::ResetClock();
  SYSTEMTIME machine;
  GetLocalTime(&machine);
  // Any current year will do, as long as the machine's clock is not set to 2004.
  EXPECT_NE(machine.wYear, 2004);
}

TEST_F(Win32TimeTest, FixedTicksStayUntilResetAndMachineTicksNeverGoBack) {
  // The largest 32-bit count must come back unchanged.
  hooks::SetTickCount(0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);

  hooks::ResetClock();
  const uint32_t first = GetTickCount();
  const uint32_t second = GetTickCount();
  // The counter wraps after 49.7 days; the difference is what callers use.
  EXPECT_LT(second - first, 1000u);
}

TEST_F(Win32TimeTest, TheUniversalClockServesFileTimesAndTheRunTimesTime) {
  SYSTEMTIME universal;
  universal.wYear = 2000;
  universal.wMonth = 1;
  universal.wDay = 1;
  universal.wHour = 0;
  hooks::SetSystemTime(universal);
  SYSTEMTIME read;
  GetSystemTime(&read);
  EXPECT_EQ(read.wYear, 2000);
  int64_t seconds = 0;
  // 10957 days after 1970-01-01, times 86400 seconds.
  EXPECT_EQ(RuntimeTime(&seconds), 946684800);
  EXPECT_EQ(seconds, 946684800);

  struct Case {
    const char* what;
    SYSTEMTIME time;
    bool converts;
    uint64_t intervals;
  };
  // Minute, second and day of the week stay 0; the conversion ignores the last.
  auto at = [](uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t ms) {
    SYSTEMTIME time;
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMilliseconds = ms;
    return time;
  };
  // The count for 2000 is 134774 + 10957 = 145731 days of 864000000000 intervals. The leap day
  // lies 59 days later, and its millisecond adds 10000. 29 February 2001 is refused because that
  // month has 28 days.
  const Case kCases[] = {
      {"the first day", at(1601, 1, 1, 0, 0), true, 0},
      {"2000", at(2000, 1, 1, 0, 0), true, 125911584000000000u},
      {"a leap day and a millisecond", at(2000, 2, 29, 0, 1), true, 125962560000010000u},
      {"before 1601", at(1600, 12, 31, 0, 0), false, 0},
      {"month 13", at(2000, 13, 1, 0, 0), false, 0},
      {"February 30", at(2001, 2, 29, 0, 0), false, 0},
      {"hour 24", at(2000, 1, 1, 24, 0), false, 0},
      {"millisecond 1000", at(2000, 1, 1, 0, 1000), false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FILETIME fileTime;
    // Filling both halves with 7 first reveals whether a refused conversion wrote anything.
    fileTime.dwLowDateTime = 7;
    fileTime.dwHighDateTime = 7;
    EXPECT_EQ(SystemTimeToFileTime(&c.time, &fileTime), c.converts ? 1 : 0);
    const uint64_t expected = c.converts ? c.intervals : 0x0000000700000007u;
    EXPECT_EQ(uint64_t{fileTime.dwHighDateTime} << 32 | fileTime.dwLowDateTime, expected);
  }
}

}  // namespace
}  // namespace w32
