/*
 * Checks a time value held as one signed count of seconds: how it splits into hours, minutes and
 * seconds, how one part is replaced, how it clones, and how it reads the clock. The tests set the
 * null flag before the call under test, so that the flag afterwards shows whether the call kept or
 * reset it. The clock test first plants a fixed local time through the platform hooks, then asks
 * for now.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/ValueTestSupportPrivate.h"
#include "platform/win32/Time.h"

namespace {

// --- Parts ----------------------------------------------------------------------

TEST(VTimeParts, SplitTowardZeroWithTheSignOfTheSeconds) {
  struct Case {
    int32_t seconds;
    int32_t hours;
    int32_t minutes;
    int32_t secs;
  };
  // The parts truncate toward zero and carry the sign: -3661 is -1, -1, -1, not -2 hours and a
  // positive rest. Hours do not wrap at a day, so 90000 gives 25. INT32_MAX leaves 847 seconds
  // after 596523 hours, which is 14 minutes and 7 seconds.
  const Case kCases[] = {
      {3661, 1, 1, 1},       {-1, 0, 0, -1},          {-3661, -1, -1, -1}, {86399, 23, 59, 59},
      {0, 0, 0, 0},          {90000, 25, 0, 0},       {INT32_MAX, 596523, 14, 7},
      {INT32_MIN, -596523, -14, -8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    VTime time(c.seconds);
    EXPECT_EQ(time.GetHours(), c.hours);
    EXPECT_EQ(time.GetMinutes(), c.minutes);
    EXPECT_EQ(time.GetSeconds(), c.secs);
  }
}

// Each setter replaces one part and keeps the other two; the null flag stays.
TEST(VTimeParts, SettersReplaceOnePart) {
  enum Part { kHours, kMinutes, kSeconds };
  struct Case {
    int32_t seconds;
    Part part;
    int16_t value;
    int32_t want;
  };
  // A new part may lie outside its usual range and is simply weighed in: 90 minutes on 0 give
  // 5400, and hour 1 on -1 keeps the -1 second, giving 3599.
  const Case kCases[] = {
      {3661, kMinutes, 30, 5401},
      {3661, kHours, 2, 7261},
      {3661, kSeconds, 59, 3719},
      {3661, kHours, -1, -3600 + 61},
      {0, kMinutes, 90, 5400},
      {-1, kHours, 1, 3599},
      {0, kHours, 32767, 32767 * 3600},
      // Past 32 bits: not a time.
      {INT32_MAX, kMinutes, 32767, kNotATime},
      {INT32_MIN, kMinutes, -32768, kNotATime},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " part " << c.part << " = " << c.value);
    VTime time(c.seconds);
    time.SetNull(true);
    switch (c.part) {
      case kHours: time.SetHours(c.value); break;
      case kMinutes: time.SetMinutes(c.value); break;
      case kSeconds: time.SetSeconds(c.value); break;
    }
    EXPECT_EQ(time.GetTime(), c.want);
    EXPECT_TRUE(time.IsNull());
  }
}

// --- Value protocol ---------------------------------------------------------------

TEST(VTimeValue, DefaultHoldsMinusOneAndCloneOwnsItsCopy) {
  VTime time;
  EXPECT_EQ(time.GetTime(), -1);
  EXPECT_FALSE(time.IsNull());
  EXPECT_EQ(time.GetKind(), kTimeKind);
  EXPECT_TRUE(time.IsData());
  EXPECT_FALSE(time.IsNumeric());
  EXPECT_EQ(time.GetFlatSize(), 4);

  time.SetNull(true);
  time.Clear();
  EXPECT_EQ(time.GetTime(), 0);
  EXPECT_FALSE(time.IsNull());

  VTime source(3661);
  source.SetNull(true);
  std::unique_ptr<VValue> clone(source.Clone());
  ASSERT_NE(dynamic_cast<VTime*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetTime(), 3661);
  // The clone takes the seconds but not the null flag of its source.
  EXPECT_FALSE(clone->IsNull());

  int32_t field = 100;
  VTimeRef ref(&field, false);
  std::unique_ptr<VValue> fromRef(ref.Clone());
  ASSERT_NE(dynamic_cast<VTime*>(fromRef.get()), nullptr);
  fromRef->SetTime(5);
  EXPECT_EQ(field, 100);
  // The ref writes through to the field: 100 is 1 minute 40 seconds, so minute 2 gives 160, while
  // the clone's SetTime above left the field alone.
  ref.SetMinutes(2);
  EXPECT_EQ(field, 160);
}

TEST(VTimeValue, TakesNoTruthAndNoDate) {
  VTime time(7);
  time.SetNull(true);
  time.SetBoolean(true);
  time.SetDate(VDateRecord{1, 1, 2000});
  EXPECT_EQ(time.GetTime(), 7);
  EXPECT_TRUE(time.IsNull());
  // Filled beforehand, so a zero year can only come from GetDate overwriting the record.
  VDateRecord date{1, 2, 3};
  time.GetDate(date);
  EXPECT_EQ(date.year, 0);
}

// --- Now --------------------------------------------------------------------------

class VTimeNowTest : public valuetest::FixedClockTest {};

TEST_F(VTimeNowTest, TakesTheLocalTimeToTheSecond) {
  w32::SYSTEMTIME now;
  now.wYear = 2004;
  now.wMonth = 3;
  now.wDay = 5;
  now.wHour = 13;
  now.wMinute = 7;
  now.wSecond = 9;
  // Just short of the next second, to show that the fraction is dropped and not rounded up.
  now.wMilliseconds = 999;
  w32::hooks::SetLocalTime(now);
  VTime time;
  time.SetNull(true);
  time.SetToNow();
  EXPECT_EQ(time.GetTime(), 13 * 3600 + 7 * 60 + 9);
  EXPECT_FALSE(time.IsNull());
}

}  // namespace
