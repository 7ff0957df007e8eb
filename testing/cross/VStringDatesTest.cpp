#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "testing/cross/TextTestFixtures.h"

namespace vstring_dates_test {

namespace {

using text_test::Put;

// Cuts each UTF-16 unit to one char for trace messages, which is enough for the ASCII texts used
// here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The stand-in host gives the pivot 30 and century 19 unless a test says
// otherwise.
class VStringDatesParse : public text_test::HostTextTest {
 protected:
  static VDateRecord Date(const std::u16string& text) {
    VUniStr255 string;
    Put(string, text);
    // The fields start at -7 so that a parse which leaves them untouched cannot pass for one that
    // stores the zero date.
    VDateRecord date{-7, -7, -7};
    string.GetDate(date);
    return date;
  }
};

void ExpectDate(const VDateRecord& date, int16_t day, int16_t month, int16_t year) {
  EXPECT_EQ(date.day, day);
  EXPECT_EQ(date.month, month);
  EXPECT_EQ(date.year, year);
}

TEST_F(VStringDatesParse, MonthDayYear) {
  struct Case {
    std::u16string text;
    int16_t day, month, year;  // all 0: the zero date
  };
  // With pivot 30 and century 19, years 0 to 29 land in 2000 to 2029 and 30 itself stays in 1930.
  // Zero or negative parts reject the whole text, but parts that are too large are kept as they
  // are: the range is not this parser's concern.
  const Case kCases[] = {
      {u"3/4/2005", 4, 3, 2005},
      {u"3/4/05", 4, 3, 2005},  // below the pivot: the next century
      {u"3/4/45", 4, 3, 1945},
      {u"3/4/30", 4, 3, 1930},
      {u"3/4/29", 4, 3, 2029},
      {u"3/4/0", 4, 3, 2000},
      {u"13/40/2005", 40, 13, 2005},  // no range check here
      {u"3/4/99999", 4, 3, 32767},     // longer numbers saturate
      {u"99999/4/2005", 4, 32767, 2005},
      {u"3/4", 0, 0, 0},  // no year
      {u"2005", 0, 0, 0},  // no separator
      {u"3//2005", 0, 0, 0},
      {u"0/4/2005", 0, 0, 0},
      {u"3/0/2005", 0, 0, 0},
      {u"-3/4/2005", 0, 0, 0},
      {u"3/4/-5", 0, 0, 0},
      {u"/3/4/2005", 0, 0, 0},
      {u"3/4/2005/1", 0, 0, 0},  // a fourth number
      {u"3/4/2005x", 0, 0, 0},
      {u"3 / 4 / 2005", 0, 0, 0},
      {u"", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    ExpectDate(Date(c.text), c.day, c.month, c.year);
  }
}

// Each test has its own host, so the count starts at 0 and the 1 after the second parse belongs to
// that parse alone.
TEST_F(VStringDatesParse, TheHostIsAskedOnlyForTwoDigitYears) {
  Date(u"3/4/2005");
  EXPECT_EQ(CallsOf(standin::kCenturySelector), 0);
  Date(u"3/4/05");
  EXPECT_EQ(CallsOf(standin::kCenturySelector), 1);
}

TEST_F(VStringDatesParse, OrderAndSeparatorComeFromTheLocale) {
  struct Case {
    const char* order;
    const char* separator;
    std::u16string text;
    int16_t day, month, year;
  };
  const Case kCases[] = {
      {"1", ".", u"3.4.2005", 3, 4, 2005},
      {"2", "-", u"2005-4-3", 3, 4, 2005},
      {"2", "-", u"2005--4-3", 0, 0, 0},  // a negative month
      {"0", "/", u"12/31/1999", 31, 12, 1999},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    // Starting the environment resets the locale first, so no order or separator carries over from
    // the previous case. Order 0 is month first, 1 day first and 2 year first.
    StartEnvironment({{w32::LOCALE_ILDATE, c.order}, {w32::LOCALE_SDATE, c.separator}});
    ExpectDate(Date(c.text), c.day, c.month, c.year);
  }
}

// Without a pivot (or when the host cannot say) two-digit years fall in the
// current century.
TEST_F(VStringDatesParse, PivotZeroTakesTheCurrentCentury) {
  // Starting an environment resets the locale but not the clock, so the year set here still holds
  // during the parses below. With 2130 as the current year, 05 gives 2105 and 95 gives 2195,
  // although that lies ahead.
  SetYear(2130);
  StartEnvironment({});
  host_.SetYearPivot(0, 19);
  ExpectDate(Date(u"3/4/05"), 4, 3, 2105);
  ExpectDate(Date(u"3/4/95"), 4, 3, 2195);
  // A usable pivot is put back so that the failure alone explains the result: had the host's
  // answer been taken, 05 would have become 2005.
  host_.SetYearPivot(30, 19);
  host_.FailSelector(standin::kCenturySelector, -1);
  ExpectDate(Date(u"3/4/05"), 4, 3, 2105);
}

TEST_F(VStringDatesParse, An8BitStringParsesAlike) {
  VMacStr31 mac;
  Put(mac, u"3/4/2005");
  VDateRecord date;
  // GetDate also returns the record it fills, so the call can be passed straight on.
  ExpectDate(mac.GetDate(date), 4, 3, 2005);
}

class VStringDatesTime : public text_test::LocaleTest {
 protected:
  static int32_t Time(const std::u16string& text) {
    VUniStr255 string;
    Put(string, text);
    return string.GetTime();
  }
};

TEST_F(VStringDatesTime, Times) {
  struct Case {
    std::u16string text;
    int32_t seconds;
  };
  // PM adds 43200 seconds unless the hour is 12: 10:30:15 is 37815, and with PM 81015. AM turns
  // hour 12 into 0. Since hours have no limit, 13 PM is 46800 + 43200 = 90000. The largest time is
  // 596523 * 3600 + 14 * 60 + 7 = 2147483647, and one second more is refused, not saturated.
  const Case kCases[] = {
      {u"10:30", 37800},
      {u"10:30:15", 37815},
      {u"10:30:15 PM", 81015},
      {u"5 PM", 61200},
      {u"5 pm", 61200},
      {u"5   PM", 61200},
      {u"12 PM", 43200},  // noon
      {u"12 AM", 0},      // midnight
      {u"12:30 AM", 1800},
      {u"0:05 AM", 300},
      {u"13 PM", 90000},  // hours are not limited
      {u"100:00", 360000},
      {u"-1:00", -3600},
      {u"596523:14:07", INT32_MAX},
      {u"596523:14:08", kNotATime},  // beyond 32 bits
      {u"99999999999:00", kNotATime},
      {u"-596523:14:08", kNotATime},
      {u"10:75", kNotATime},
      {u"10:30:60", kNotATime},
      {u"10", kNotATime},  // neither a separator nor a suffix
      {u"10:", kNotATime},
      {u":30", kNotATime},
      {u"1:-5", kNotATime},
      {u"10:30:15:01", kNotATime},
      {u"10:30 XM", kNotATime},
      {u"10:30PM", kNotATime},
      {u" PM", kNotATime},
      {u"PM", kNotATime},
      {u"", kNotATime},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(Time(c.text), c.seconds);
  }
}

TEST_F(VStringDatesTime, SuffixesAndSeparatorComeFromTheLocale) {
  StartEnvironment({{w32::LOCALE_STIME, "."},
                    {w32::LOCALE_S1159, "vorm."},
                    {w32::LOCALE_S2359, ""}});
  // The new separator replaces the colon instead of joining it, which is why "10:30" fails below.
  // With the afternoon suffix empty, "PM" is no longer recognised either.
  EXPECT_EQ(Time(u"10.30"), 37800);
  EXPECT_EQ(Time(u"12.30 vorm."), 1800);
  EXPECT_EQ(Time(u"5 PM"), kNotATime);
  EXPECT_EQ(Time(u"10:30"), kNotATime);
}

}  // namespace

}  // namespace vstring_dates_test
