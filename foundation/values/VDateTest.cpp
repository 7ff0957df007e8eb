/*
 * Tests the date value against tables of dates and against a calendar kept by hand. Most inputs
 * are built with MakeDate, which keeps fields unnormalised, so a test can hand a method an
 * impossible date such as 31 February and see what that method alone makes of it; results are read
 * back through SameDate. Two day counts are covered: the stored codec, in which two dates can
 * share a count, and the day number, which gives each calendar day its own. NextDay and its
 * helpers work without the class and serve as the independent reference for the two long walks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/streams/VStream.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarValues.h"
#include "foundation/values/ValueTestSupportPrivate.h"
#include "platform/win32/Time.h"

namespace vdate_test {

namespace {

using valuetest::Bytes;
using valuetest::Reader;
using valuetest::RecordingValue;
using valuetest::Writer;

// 64-bit so that products with day counts do not overflow: 730485 days are already 63113904000
// seconds.
constexpr int64_t kDay = 86400;

// Day first, so {31, 2, 2001} reads as 31 February 2001. The fields may be out of range; many
// cases depend on that.
struct Ymd {
  int16_t day;
  int16_t month;
  int16_t year;
};

VDateRecord Record(Ymd date) { return {date.day, date.month, date.year}; }

// The fields as they are, not normalised.
VDate MakeDate(Ymd date) { return VDate(Record(date)); }

::testing::AssertionResult SameDate(VDateRef& date, Ymd want) {
  // Takes a VDateRef, so the same check serves an owning VDate, a reference over foreign storage
  // and one without a record. The null flag is not looked at; tests check it separately.
  VDateRecord got;
  date.GetDate(got);
  if (got.day == want.day && got.month == want.month && got.year == want.year) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << got.day << "/" << got.month << "/" << got.year << ", want "
                                       << want.day << "/" << want.month << "/" << want.year;
}

// 2000 is a leap year through the 400 rule, 1900 is not through the 100 rule.
bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table directly.
int16_t DaysIn(int16_t month, int16_t year) {
  constexpr int16_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kLengths[month - 1];
}

// The calendar's next day, counted by hand.
Ymd NextDay(Ymd date) {
  // Expects a valid date. From 28 February 2004 it gives the 29th, from there 1 March. The casts
  // are needed because the sums are int and braces refuse narrowing.
  if (date.day < DaysIn(date.month, date.year)) return {static_cast<int16_t>(date.day + 1), date.month, date.year};
  if (date.month < 12) return {1, static_cast<int16_t>(date.month + 1), date.year};
  return {1, 1, static_cast<int16_t>(date.year + 1)};
}

// --- The stored codec -------------------------------------------------------------

TEST(VDateCodec, ToSecondsKeepsTheStoredDayCount) {
  // The expected counts fit 365 x year, plus the leap years from 1 up to and including the year,
  // plus the days passed in the year. For 1 January 2000 that is 730000 + 485 = 730485; for 31
  // December 1999 it is 729635 + 484 + 364 = 730483. The count 730484 is therefore skipped, just
  // as 732311 is used twice.
  struct Case {
    Ymd date;
    int64_t days;
  };
  const Case kCases[] = {
      {{1, 1, 2000}, 730485},
      {{31, 12, 1999}, 730483},
      {{29, 2, 2000}, 730544},
      {{1, 1, 1904}, 695421},
      // The leap day of the year itself is counted from its first day on,
      // so the last day of a leap year meets the first of the next.
      {{31, 12, 2004}, 732311},
      {{1, 1, 2005}, 732311},
      {{1, 1, 0}, 0},
      {{1, 1, 1}, 365},
      // Months roll over; days count on.
      {{1, 13, 1999}, 730485},
      {{32, 12, 1999}, 730484},
      // Before year 0 the year is mirrored and the count negated.
      {{1, 12, -1}, -30},
      {{1, 1, -1}, -365},
      // The zero date: month 0 is December of year -1.
      {{0, 0, 0}, -31},
  };
  for (const Case& c : kCases) {
    VDate date = MakeDate(c.date);
    SCOPED_TRACE(testing::Message() << c.date.day << "/" << c.date.month << "/" << c.date.year);
    EXPECT_EQ(date.ToSeconds(), c.days * kDay);
  }
  // The same figure written out in full, so that this check does not rest on kDay.
  EXPECT_EQ(MakeDate({1, 1, 2000}).ToSeconds(), 63113904000);
}

TEST(VDateCodec, SetFromSecondsInvertsTheStoredCount) {
  // The negative cases fit a day of the remaining count plus 2: -31 gives -29, and -400 first
  // gives up 365 for year -1, leaving -35 and so day -33. Counts 0 and -1 both end at 1 January of
  // year 0.
  struct Case {
    int64_t seconds;
    Ymd want;
  };
  const Case kCases[] = {
      {730485 * kDay, {1, 1, 2000}},
      // The count no date gives comes back as the next one.
      {730484 * kDay, {1, 1, 2000}},
      {730544 * kDay, {29, 2, 2000}},
      {732311 * kDay, {1, 1, 2005}},
      {0, {1, 1, 0}},
      {365 * kDay, {1, 1, 1}},
      // Negative counts: year 0 or below, month 1, a day of 0 or less.
      {-kDay, {1, 1, 0}},
      {-31 * kDay, {-29, 1, 0}},
      {-400 * kDay, {-33, 1, -1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    VDate date;
    // Null is set first so that the last check can show the flag surviving the call.
    date.SetNull(true);
    date.SetFromSeconds(c.seconds);
    EXPECT_TRUE(SameDate(date, c.want));
    EXPECT_TRUE(date.IsNull());
  }
}

// Every date of years 1 to 2999 survives the codec, except the last day of
// each leap year, which comes back as the first day of the next: 727 dates.
TEST(VDateCodec, LosesOnlyTheLastDayOfLeapYears) {
  int32_t lost = 0;
  VDate date;
  // The limit of year 3000 also keeps NextDay far from the end of its 16-bit year.
  for (Ymd day = {1, 1, 1}; day.year < 3000; day = NextDay(day)) {
    VDate original = MakeDate(day);
    date.SetFromSeconds(original.ToSeconds());
    // A date that comes back unchanged needs no further check; what follows deals with the losses.
    if (SameDate(date, day)) continue;
    ++lost;
    // ASSERT ends the test at the first wrong date; EXPECT could report a failure for each of more
    // than a million days.
    ASSERT_TRUE(day.day == 31 && day.month == 12 && IsLeap(day.year)) << day.day << "/" << day.month << "/" << day.year;
    ASSERT_TRUE(SameDate(date, {1, 1, static_cast<int16_t>(day.year + 1)}));
  }
  // The leap years from 1 to 2999: 749 divisible by 4, less 29 divisible by 100, plus 7 divisible
  // by 400, make 727.
  EXPECT_EQ(lost, 727);
}

// --- The day number ---------------------------------------------------------------

TEST(VDateDayNumber, CountsTheDaysSinceTheFirstOfYear0) {
  // Unlike the stored count, neighbouring days differ by exactly 1 here: 31 December 2004 is
  // 732311 and the next day 732312. Year 0 is a leap year, so 1 January of year 1 is 366, and 1
  // March of year 0 is 31 + 29 = 60.
  struct Case {
    Ymd date;
    int64_t dayNumber;
  };
  const Case kCases[] = {
      {{1, 1, 2000}, 730485},
      {{31, 12, 1999}, 730484},
      {{1, 1, 2001}, 730851},
      {{1, 1, 1904}, 695421},
      {{31, 12, 2004}, 732311},
      {{1, 1, 2005}, 732312},
      {{1, 1, 0}, 0},
      {{1, 1, 1}, 366},
      {{31, 12, -1}, -1},
      {{1, 3, 0}, 60},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dayNumber);
    VDate date = MakeDate(c.date);
    EXPECT_EQ(date.GetDayNumber(), c.dayNumber);
    // The same row is run backwards, starting from a null date to show that the flag stays.
    VDate back;
    back.SetNull(true);
    back.SetFromDayNumber(c.dayNumber);
    EXPECT_TRUE(SameDate(back, c.date));
    EXPECT_TRUE(back.IsNull());
  }
}

// Walks the calendar a day at a time against a count kept by hand.
TEST(VDateDayNumber, FollowsTheCalendarDayByDay) {
  // The starting number comes from the class itself, so this walk proves only the steps of one;
  // the table in the test above fixes the starting point at 366.
  VDate date = MakeDate({1, 1, 1});
  int64_t dayNumber = date.GetDayNumber();
  VDate walked;
  for (Ymd day = {1, 1, 1}; day.year < 3000; day = NextDay(day), ++dayNumber) {
    // One object is reused for the whole walk, so each call must replace all three fields, with
    // nothing left over from the day before.
    walked.SetFromDayNumber(dayNumber);
    ASSERT_TRUE(SameDate(walked, day)) << dayNumber;
    ASSERT_EQ(walked.GetDayNumber(), dayNumber);
  }
}

// Fields out of range count on from the month's start.
TEST(VDateDayNumber, TakesFieldsOutOfRange) {
  // Day 0 is the day before the 1st, so day -365 lies 366 days before 1 January 2001, which is 1
  // January 2000. Month 25 is 24 months after January and month -11 is 12 months before it.
  struct Case {
    Ymd date;
    Ymd same;
  };
  const Case kCases[] = {
      {{32, 1, 2001}, {1, 2, 2001}},
      {{0, 3, 2004}, {29, 2, 2004}},
      {{-365, 1, 2001}, {1, 1, 2000}},
      {{1, 25, 2000}, {1, 1, 2002}},
      {{1, -11, 2000}, {1, 1, 1999}},
  };
  for (const Case& c : kCases) {
    // Nothing has normalised these fields, so GetDayNumber has to resolve them itself.
    VDate date = MakeDate(c.date);
    VDate same = MakeDate(c.same);
    EXPECT_EQ(date.GetDayNumber(), same.GetDayNumber());
  }
}

// --- Normalisation ----------------------------------------------------------------

TEST(VDateNormalize, RollsFieldsOutOfRangeOver) {
  // Month 0 is December of the year before, so month -12 of 2001 is December 1999. Day 366 of
  // January 2004 is still 31 December, as that year has 366 days. 31 December 2004 must stay:
  // going through the stored count would turn it into 1 January 2005.
  struct Case {
    Ymd input;
    Ymd want;
  };
  const Case kCases[] = {
      {{31, 2, 2001}, {3, 3, 2001}},
      {{1, 13, 2001}, {1, 1, 2002}},
      {{1, 0, 2001}, {1, 12, 2000}},
      {{1, -1, 2001}, {1, 11, 2000}},
      {{1, -12, 2001}, {1, 12, 1999}},
      {{0, 3, 2001}, {28, 2, 2001}},
      {{0, 3, 2004}, {29, 2, 2004}},
      {{29, 2, 1900}, {1, 3, 1900}},
      {{-1, 1, 2001}, {30, 12, 2000}},
      {{366, 1, 2004}, {31, 12, 2004}},
      {{367, 1, 2004}, {1, 1, 2005}},
      {{31, 4, 2001}, {1, 5, 2001}},
      // A valid date stays, the last day of a leap year too.
      {{31, 12, 2004}, {31, 12, 2004}},
      {{29, 2, 2000}, {29, 2, 2000}},
      {{1, 1, 1}, {1, 1, 1}},
      // The zero date stands for no date and stays.
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.input.day << "/" << c.input.month << "/" << c.input.year);
    VDate date;
    // Starts null to show that SetDate makes the value not null.
    date.SetNull(true);
    date.SetDate(Record(c.input));
    EXPECT_TRUE(SameDate(date, c.want));
    EXPECT_FALSE(date.IsNull());
  }
}

// Set as a whole (SetDate, AssignFrom) a date is normalised; Clear, the
// flat form and the stream store the fields as they are.
TEST(VDateNormalize, OnlyWhenSetAsAWhole) {
  // February 2001 has 28 days, so its day 31 is 3 March. Telling the two apart shows whether a
  // path normalises.
  const Ymd kFebruary31 = {31, 2, 2001};
  const Ymd kMarch3 = {3, 3, 2001};

  VDate source = MakeDate(kFebruary31);
  VDate assigned;
  assigned.AssignFrom(source);
  EXPECT_TRUE(SameDate(assigned, kMarch3));

  // From a null source the record is taken as it is, and the date is null.
  source.SetNull(true);
  VDate fromNull;
  fromNull.AssignFrom(source);
  EXPECT_TRUE(SameDate(fromNull, kFebruary31));
  EXPECT_TRUE(fromNull.IsNull());

  // Day 31, month 2, year 0x07D1 = 2001, each with its low byte first.
  const uint8_t flat[] = {0x1F, 0x00, 0x02, 0x00, 0xD1, 0x07};
  VDate buffered;
  buffered.SetNull(true);
  // The returned pointer lies just past the 6 bytes, where a following value would begin.
  EXPECT_EQ(buffered.ReadFromBuffer(flat), flat + 6);
  EXPECT_TRUE(SameDate(buffered, kFebruary31));
  EXPECT_FALSE(buffered.IsNull());

  // The stream turns both orders round: the year comes first, and each number has its high byte
  // first.
  Reader reader({0x07, 0xD1, 0x00, 0x02, 0x00, 0x1F});
  VDate streamed;
  EXPECT_EQ(streamed.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_TRUE(SameDate(streamed, kFebruary31));

  VDate cleared = MakeDate(kFebruary31);
  cleared.SetNull(true);
  cleared.Clear();
  EXPECT_TRUE(SameDate(cleared, {0, 0, 0}));
  EXPECT_FALSE(cleared.IsNull());
}

// A date takes nothing from a number.
TEST(VDateNormalize, NumbersLeaveTheDateAlone) {
  // A non-zero date that is also null, so a setter that stored something or cleared the flag would
  // show up.
  VDate date = MakeDate({5, 3, 2004});
  date.SetNull(true);
  VLong number(7);
  date.AssignFromValue(number);
  date.SetLong(7);
  date.SetReal(7.5);
  EXPECT_TRUE(SameDate(date, {5, 3, 2004}));
  EXPECT_TRUE(date.IsNull());
  EXPECT_EQ(date.GetLong(), 0);
  EXPECT_FALSE(date.IsNumeric());
  EXPECT_TRUE(date.IsData());
}

// --- Validity and the day of the week ---------------------------------------------

TEST(VDateIsValid, NeedsAYearFrom1AndADayInTheMonth) {
  // The rows sit on the edges: 29 February in a century year with and without the 400 rule, the
  // first valid year, and the last year that fits 16 bits.
  struct Case {
    Ymd date;
    bool valid;
  };
  const Case kCases[] = {
      {{29, 2, 1900}, false}, {{29, 2, 2000}, true}, {{28, 2, 1900}, true}, {{29, 2, 2004}, true},
      {{1, 1, 0}, false},     {{31, 4, 2001}, false}, {{30, 4, 2001}, true}, {{0, 1, 2001}, false},
      {{1, 0, 2001}, false},  {{1, 13, 2001}, false}, {{1, 1, 1}, true},     {{31, 12, 32767}, true},
      {{0, 0, 0}, false},     {{1, 1, -1}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.date.day << "/" << c.date.month << "/" << c.date.year);
    // The fields must arrive unnormalised: through SetDate, 31 April would become 1 May and count
    // as valid.
    EXPECT_EQ(MakeDate(c.date).IsValid(), c.valid);
  }
}

TEST(VDateDayOfWeek, IsTheTrueWeekdayAcrossCenturies) {
  // 0 means Sunday and is also the answer for an invalid date, so a caller who has to tell them
  // apart must ask IsValid.
  enum Weekday { kSunday = 0, kMonday, kTuesday, kWednesday, kThursday, kFriday, kSaturday };
  struct Case {
    Ymd date;
    int32_t weekday;
  };
  // Real weekdays on both sides of the century rule: 28 February 1900 is a Wednesday and 1 March a
  // Thursday, with no 29th between them. The dates before 1900 follow the Gregorian rules carried
  // backwards.
  const Case kCases[] = {
      {{1, 1, 1}, kMonday},
      {{15, 10, 1582}, kFriday},
      {{4, 7, 1776}, kThursday},
      {{1, 1, 1900}, kMonday},
      {{28, 2, 1900}, kWednesday},
      {{1, 3, 1900}, kThursday},
      {{1, 1, 1904}, kFriday},
      {{1, 1, 1960}, kFriday},
      {{1, 1, 1970}, kThursday},
      {{31, 12, 1999}, kFriday},
      {{1, 1, 2000}, kSaturday},
      {{29, 2, 2000}, kTuesday},
      {{31, 12, 2004}, kFriday},
      {{1, 1, 2005}, kSaturday},
      {{19, 1, 2038}, kTuesday},
      {{29, 2, 2400}, kTuesday},
      {{31, 12, 9999}, kFriday},
      // Not a date: 0.
      {{29, 2, 1900}, 0},
      {{0, 0, 0}, 0},
      {{1, 1, 0}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.date.day << "/" << c.date.month << "/" << c.date.year);
    EXPECT_EQ(MakeDate(c.date).DayOfWeek(), c.weekday);
  }
}

// --- Arithmetic -------------------------------------------------------------------

TEST(VDateArithmetic, SetFromSecondsSinceCountsThroughTheCalendar) {
  // A part of a day is rounded down, not toward zero: -1 second from 1904 is already 31 December
  // 1903, and one second more than a full day before it is the 30th. 3029529600 seconds are 35064
  // days, which is 96 years of 365 days plus 24 leap days. Day 365 of year 32767 would fall in
  // year 32768, which the record cannot hold, so the zero date comes back.
  struct Case {
    int64_t seconds;
    int32_t baseYear;
    Ymd want;
  };
  const Case kCases[] = {
      {0, 1904, {1, 1, 1904}},
      {365 * kDay, 1904, {31, 12, 1904}},
      {366 * kDay, 1904, {1, 1, 1905}},
      {kDay - 1, 1904, {1, 1, 1904}},
      {-1, 1904, {31, 12, 1903}},
      {-kDay, 1904, {31, 12, 1903}},
      {-kDay - 1, 1904, {30, 12, 1903}},
      {3029529600, 1904, {1, 1, 2000}},
      {59 * kDay, 2000, {29, 2, 2000}},
      {-366 * kDay, 2001, {1, 1, 2000}},
      {364 * kDay, 32767, {31, 12, 32767}},
      {365 * kDay, 32767, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.seconds);
    VDate date;
    date.SetFromSecondsSince(c.seconds, c.baseYear);
    EXPECT_TRUE(SameDate(date, c.want));
  }
}

TEST(VDateArithmetic, AddYearsMonthsDaysThenNormalises) {
  // All three sums are made before anything rolls over. 31 January 2004 plus a month is first 31
  // February, then 2 March; 10 October 2010 plus 27 months is month 37, which is January 2013.
  // There is no clamping to the end of a month.
  struct Case {
    Ymd from;
    int16_t years;
    int16_t months;
    int16_t days;
    Ymd want;
  };
  const Case kCases[] = {
      {{31, 12, 2003}, 0, 0, 1, {1, 1, 2004}},
      {{1, 3, 2004}, 0, 0, -1, {29, 2, 2004}},
      {{1, 3, 2003}, 0, 0, -1, {28, 2, 2003}},
      {{31, 1, 2004}, 0, 1, 0, {2, 3, 2004}},
      {{29, 2, 2004}, 1, 0, 0, {1, 3, 2005}},
      {{29, 2, 2004}, 4, 0, 0, {29, 2, 2008}},
      {{15, 6, 2000}, -1, -6, 0, {15, 12, 1998}},
      {{1, 1, 2000}, 0, 0, 366, {1, 1, 2001}},
      {{1, 1, 2000}, 0, 0, -400, {27, 11, 1998}},
      {{30, 12, 2004}, 0, 0, 1, {31, 12, 2004}},
      {{31, 12, 2004}, 0, 0, 0, {31, 12, 2004}},
      {{10, 10, 2010}, 0, 27, 0, {10, 1, 2013}},
      // The ends of the 16-bit year stay; a day past them is no date.
      {{30, 12, 32767}, 0, 0, 1, {31, 12, 32767}},
      {{31, 12, 32767}, 0, 0, 1, {0, 0, 0}},
      {{2, 1, -32768}, 0, 0, -1, {1, 1, -32768}},
      {{1, 1, -32768}, 0, 0, -1, {0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from.day << "/" << c.from.month << "/" << c.from.year);
    VDate date = MakeDate(c.from);
    date.AddYearsMonthsDays(c.years, c.months, c.days);
    EXPECT_TRUE(SameDate(date, c.want));
  }
}

TEST(VDateArithmetic, SecondsBetweenCountsEveryDay) {
  // The step from 31 December 2004 to 1 January 2005 has to be a full day, although the stored
  // count gives both the same value. The century from 1900 to 2000 has 36500 + 24 days, as 1900
  // has no leap day.
  struct Case {
    Ymd later;
    Ymd earlier;
    int64_t days;
  };
  const Case kCases[] = {
      {{1, 1, 2004}, {31, 12, 2003}, 1},
      {{1, 1, 2005}, {31, 12, 2004}, 1},
      {{31, 12, 2004}, {30, 12, 2004}, 1},
      {{1, 3, 2000}, {28, 2, 2000}, 2},
      {{1, 3, 1900}, {28, 2, 1900}, 1},
      {{1, 1, 2001}, {1, 1, 2000}, 366},
      {{1, 1, 2000}, {1, 1, 1900}, 36524},
      {{1, 1, 2000}, {1, 1, 2000}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.days);
    VDate later = MakeDate(c.later);
    VDate earlier = MakeDate(c.earlier);
    EXPECT_EQ(later.SecondsBetween(earlier), c.days * kDay);
    // Swapping the two dates must change only the sign.
    EXPECT_EQ(earlier.SecondsBetween(later), -c.days * kDay);
  }
}

// --- Comparison -------------------------------------------------------------------

TEST(VDateCompare, ComparesYearThenMonthThenDay) {
  // The raw fields are compared, not the days they stand for: 40 January would be 9 February, yet
  // it sorts before 1 February because its month is smaller.
  struct Case {
    Ymd mine;
    Ymd other;
    int32_t want;
  };
  const Case kCases[] = {
      {{1, 1, 2000}, {1, 1, 2000}, 0},   {{2, 1, 2000}, {1, 1, 2000}, 1},  {{1, 1, 2000}, {31, 12, 1999}, 1},
      {{31, 1, 2000}, {1, 2, 2000}, -1}, {{1, 1, -5}, {1, 1, 5}, -1},     {{0, 0, 0}, {1, 1, 1}, -1},
      {{40, 1, 2000}, {1, 2, 2000}, -1},
  };
  for (const Case& c : kCases) {
    VDate mine = MakeDate(c.mine);
    VDate other = MakeDate(c.other);
    // The record form and the value form have to agree on each row.
    EXPECT_EQ(mine.CompareDate(Record(c.other)), c.want);
    EXPECT_EQ(mine.Compare(other, true), c.want);
  }
  // Another kind gives the zero date.
  VDate date = MakeDate({1, 1, 1});
  // The number's own 5 plays no part; 1 January of year 1 is simply later than the zero date.
  VLong number(5);
  EXPECT_EQ(date.Compare(number, false), 1);
}

// --- Value protocol ---------------------------------------------------------------

TEST(VDateValue, DefaultCloneAndCopies) {
  VDate date;
  EXPECT_TRUE(SameDate(date, {0, 0, 0}));
  EXPECT_FALSE(date.IsNull());
  EXPECT_EQ(date.GetKind(), kDateKind);
  EXPECT_EQ(date.GetFlatSize(), 6);

  // An impossible date that is also null shows in one go whether a copy normalises and whether it
  // carries the flag over.
  VDate march = MakeDate({31, 2, 2001});
  march.SetNull(true);
  // The caller owns the clone. Unlike the copy constructor below, Clone drops the null flag.
  std::unique_ptr<VValue> clone(march.Clone());
  // This must hold before the static_cast further down may be used.
  ASSERT_NE(dynamic_cast<VDate*>(clone.get()), nullptr);
  EXPECT_FALSE(clone->IsNull());
  // The record as it is.
  EXPECT_TRUE(SameDate(static_cast<VDate&>(*clone), {31, 2, 2001}));

  VDate copy(march);
  // Each owning date points at its own record; with shared storage, setting the copy would change
  // march too.
  EXPECT_NE(copy.GetData(), march.GetData());
  EXPECT_TRUE(copy.IsNull());
  copy.SetDate(VDateRecord{1, 1, 2000});
  EXPECT_TRUE(SameDate(march, {31, 2, 2001}));
  VDate assigned;
  assigned = march;
  EXPECT_NE(assigned.GetData(), march.GetData());
  EXPECT_TRUE(SameDate(assigned, {31, 2, 2001}));
}

TEST(VDateValue, RefWorksOnTheRecordInPlace) {
  VDateRecord field{5, 3, 2004};
  VDateRef ref(&field, false);
  // 5 March plus 30 is day 35 of March, which rolls over to 4 April in the caller's own record.
  ref.AddYearsMonthsDays(0, 0, 30);
  EXPECT_EQ(field.day, 4);
  EXPECT_EQ(field.month, 4);

  // Constructing with clear is enough to zero the record; no call follows.
  VDateRef cleared(&field, true);
  EXPECT_EQ(field.year, 0);

  // Without a record: the zero date, and nothing is stored.
  VDateRef none(nullptr, false);
  none.SetDate(VDateRecord{1, 1, 2000});
  none.AddYearsMonthsDays(1, 1, 1);
  EXPECT_TRUE(SameDate(none, {0, 0, 0}));
  EXPECT_FALSE(none.IsValid());
  Writer writer;
  EXPECT_EQ(none.WriteTo(writer.stream(), 0), kStreamOK);
  EXPECT_EQ(writer.Close(), Bytes(6, 0x00));
  // One byte more than a date needs. The read consumes 6 bytes even with nowhere to store them, so
  // whatever follows in the stream is still found in its place.
  Reader reader(Bytes(7, 0x01));
  EXPECT_EQ(none.ReadFrom(reader.stream(), 0), kStreamOK);
  EXPECT_EQ(reader.stream().GetPosition(), 6);
}

TEST(VDateValue, FlatFormIsDayMonthYearInMemoryOrder) {
  VDate date = MakeDate({5, 3, 2004});
  // The seventh byte lies behind the date and must still be 0 afterwards.
  uint8_t flat[7] = {};
  EXPECT_EQ(date.WriteToBuffer(flat), flat + 6);
  EXPECT_EQ(Bytes(flat, flat + 7), (Bytes{0x05, 0x00, 0x03, 0x00, 0xD4, 0x07, 0x00}));
}

// --- Today ------------------------------------------------------------------------

class VDateTodayTest : public valuetest::FixedClockTest {};

TEST_F(VDateTodayTest, TakesTheLocalDateAsItIs) {
  w32::SYSTEMTIME now;
  now.wYear = 2004;
  now.wMonth = 3;
  now.wDay = 5;
  now.wDayOfWeek = 5;
  now.wHour = 23;
  // The local time has to be set before SetToday, which reads it. The late hour shows that the
  // time of day does not move the date.
  w32::hooks::SetLocalTime(now);
  VDate date = MakeDate({1, 1, 1999});
  date.SetNull(true);
  date.SetToday();
  EXPECT_TRUE(SameDate(date, {5, 3, 2004}));
  EXPECT_FALSE(date.IsNull());
  // 5 is Friday, worked out from day, month and year, as the record keeps no weekday.
  EXPECT_EQ(date.DayOfWeek(), 5);
}

}  // namespace

}  // namespace vdate_test
