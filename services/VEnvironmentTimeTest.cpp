/*
 * Checks the environment's clock readings and its shifts between local and universal time against
 * known values. The tests that read a clock set it through the w32 hooks first, and the zone tests
 * also hold a ScopedTimeZone while they call the environment. Results come back as plain seconds,
 * as two halves of a file time, or as a date and time pair changed in place.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/values/VDateTime.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"
#include "testing/ScopedTimeZone.h"

namespace {

// The clocks as the environment reads them, each test on clocks of its own.
class VEnvironmentTimeTest : public ::testing::Test {
 protected:
  VEnvironmentTimeTest() : environment_(new VEnvironment()) {}
  ~VEnvironmentTimeTest() override {
    delete environment_;
    // The hooks are free functions outside the fixture, so a time set by one test would otherwise
    // still be there for the next.
    w32::hooks::ResetClock();
  }

  // Leaves the milliseconds unassigned; a test that depends on them sets wMilliseconds on the
  // result.
  static w32::SYSTEMTIME At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 0,
                            uint16_t minute = 0, uint16_t second = 0) {
    w32::SYSTEMTIME time;
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
  }

  VEnvironment* environment_;
};

TEST_F(VEnvironmentTimeTest, LocalSecondsCountFrom1970) {
  struct Case {
    w32::SYSTEMTIME local;
    uint32_t expected;
  };
  // The dates sit on both sides of leap days. 29 February 1972 is 730 + 59 = 789 days after the
  // start, and 789 * 86400 = 68169600; 1 March is one day more. The year 2000 is a leap year
  // although it ends a century.
  const Case kCases[] = {
      {At(1970, 1, 1), 0},
      {At(1970, 1, 2, 0, 0, 1), 86401},
      {At(1972, 2, 29), 68169600},
      {At(1972, 3, 1), 68256000},
      {At(2000, 3, 1), 951868800},
      {At(2023, 12, 31, 23, 59, 59), 1704067199},
      {At(2024, 2, 29, 12), 1709208000},
      {At(2024, 3, 1), 1709251200},
      // Past the signed 32-bit range: still counted.
      {At(2040, 1, 1), 2208988800u},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.local.wYear << "-" << c.local.wMonth << "-"
                                    << c.local.wDay << " " << c.local.wHour);
    w32::hooks::SetLocalTime(c.local);
    EXPECT_EQ(environment_->GetLocalSeconds(), c.expected);
  }
}

TEST_F(VEnvironmentTimeTest, SystemFileTimeCountsFrom1601InUniversalTime) {
  w32::hooks::SetSystemTime(At(2000, 1, 1));
  uint32_t high = 0;
  uint32_t low = 0;
  environment_->GetSystemFileTime(high, low);
  // 1601 to 2000 is 399 * 365 + 96 leap days = 145731 days, in units of 100 nanoseconds.
  constexpr uint64_t kExpected = 125911584000000000u;
  EXPECT_EQ(high, static_cast<uint32_t>(kExpected >> 32));
  EXPECT_EQ(low, static_cast<uint32_t>(kExpected));

  // Local time plays no part.
  w32::hooks::SetLocalTime(At(1999, 12, 31, 19));
  w32::SYSTEMTIME later = At(2000, 1, 1, 0, 0, 1);
  later.wMilliseconds = 500;
  w32::hooks::SetSystemTime(later);
  environment_->GetSystemFileTime(high, low);
  // The clock moved on by 1.5 seconds, which is 15000000 units, so the milliseconds must count
  // too. The high half is widened before the shift because a 32-bit value can't be shifted by 32.
  EXPECT_EQ((uint64_t{high} << 32 | low) - kExpected, 15000000u);
}

TEST_F(VEnvironmentTimeTest, UtcOffsetLeavesDaylightSavingOut) {
  struct Case {
    const char* zone;
    w32::SYSTEMTIME universal;
    int32_t offset;
  };
  // Offsets are positive east of Greenwich. The July rows expect the January value, though
  // Berlin's clocks then show 7200 seconds ahead. Kolkata covers an offset that is not whole
  // hours.
  const Case kCases[] = {
      {"Europe/Berlin", At(2024, 1, 15, 12), 3600},
      {"Europe/Berlin", At(2024, 7, 15, 12), 3600},
      {"America/New_York", At(2024, 1, 15, 12), -5 * 3600},
      {"America/New_York", At(2024, 7, 15, 12), -5 * 3600},
      {"UTC", At(2024, 7, 15, 12), 0},
      {"Asia/Kolkata", At(2024, 7, 15, 12), 5 * 3600 + 1800},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.zone << " month " << c.universal.wMonth);
    // Lives for one pass of the loop, so the zone is in force while the offset is read.
    ScopedTimeZone zone(c.zone);
    w32::hooks::SetSystemTime(c.universal);
    VTime offset;
    environment_->GetUtcOffset(offset);
    EXPECT_EQ(offset.GetTime(), c.offset);
  }
}

TEST_F(VEnvironmentTimeTest, LocalAndUniversalShiftByTheStandardOffset) {
  struct Case {
    const char* what;
    VDateRecord date;
    int32_t hour;
    int32_t universalHour;
    // The second call starts from the first one's result. Winter: 12 - 1 = 11, then 11 + 1 = 12.
    // Summer adds an hour in each direction: 12 - 1 + 1 = 12, then 12 + 1 + 1 = 14.
    int32_t backHour;
  };
  // In summer the reading takes standard time but localtime shows summer
  // time, so the round trip gains the hour (daylight saving left out).
  const Case kCases[] = {
      {"winter", {15, 1, 2024}, 12, 11, 12},
      {"summer", {15, 7, 2024}, 12, 12, 14},
  };
  ScopedTimeZone zone("Europe/Berlin");
  w32::hooks::SetSystemTime(At(2024, 1, 15, 12));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VDate date;
    date.SetDate(c.date);
    VTime time;
    time.SetTime(c.hour * 3600);
    // With no offset given, the shift comes from the zone in force.
    environment_->LocalToUniversal(date, time, nullptr);
    EXPECT_EQ(time.GetTime(), c.universalHour * 3600);
    environment_->UniversalToLocal(date, time, nullptr);
    EXPECT_EQ(time.GetTime(), c.backHour * 3600);
    // Starting at noon keeps these shifts within one day, so the date must come back unchanged.
    VDateRecord record;
    date.GetDate(record);
    EXPECT_EQ(record.day, c.date.day);
    EXPECT_EQ(record.month, c.date.month);
    EXPECT_EQ(record.year, c.date.year);
  }
}

TEST_F(VEnvironmentTimeTest, AGivenOffsetShiftsAcrossMidnight) {
  // In this zone any shift can only come from the offset passed in.
  ScopedTimeZone zone("UTC");
  VDate date;
  date.SetDate({31, 12, 2023});
  VTime time;
  time.SetTime(23 * 3600 + 30 * 60);
  VTime offset;
  offset.SetTime(3600);
  // 23:30 plus one hour is 00:30 of the next day, which here also carries into the month and the
  // year.
  environment_->UniversalToLocal(date, time, &offset);
  VDateRecord record;
  date.GetDate(record);
  EXPECT_EQ(record.day, 1);
  EXPECT_EQ(record.month, 1);
  EXPECT_EQ(record.year, 2024);
  EXPECT_EQ(time.GetTime(), 30 * 60);
  environment_->LocalToUniversal(date, time, &offset);
  date.GetDate(record);
  EXPECT_EQ(record.day, 31);
  EXPECT_EQ(time.GetTime(), 23 * 3600 + 30 * 60);
}

TEST_F(VEnvironmentTimeTest, NowIsTheLocalClocks) {
  w32::SYSTEMTIME local = At(2024, 2, 29, 13, 14, 15);
  // The part of a second is dropped, not rounded up: the time stays at 15 seconds.
  local.wMilliseconds = 999;
  w32::hooks::SetLocalTime(local);
  VDate date;
  VTime time;
  environment_->GetNow(date, time);
  VDateRecord record;
  date.GetDate(record);
  EXPECT_EQ(record.day, 29);
  EXPECT_EQ(record.month, 2);
  EXPECT_EQ(record.year, 2024);
  EXPECT_EQ(time.GetTime(), 13 * 3600 + 14 * 60 + 15);
}

}  // namespace
