#include "platform/win32/Time.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

class Win32TimeTest : public ::testing::Test {
 protected:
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
  EXPECT_NE(machine.wYear, 2004);
}

TEST_F(Win32TimeTest, FixedTicksStayUntilResetAndMachineTicksNeverGoBack) {
  hooks::SetTickCount(0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);

  hooks::ResetClock();
  const uint32_t first = GetTickCount();
  const uint32_t second = GetTickCount();
  // The counter wraps after 49.7 days; the difference is what callers use.
  EXPECT_LT(second - first, 1000u);
}

}  // namespace
}  // namespace w32
