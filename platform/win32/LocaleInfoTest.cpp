/*
 * Checks what GetLocaleInfoA answers for the English and German settings, for overridden and
 * removed entries and for different buffer sizes. Most tests read through Query, which turns the
 * answer into a string or a failure mark, and change the table through the hooks. As the table and
 * the default ids are shared by the process, the fixture resets them after each test, and several
 * tests also reset midway to check the reset itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Locale.h"

namespace w32 {
namespace {

class Win32LocaleInfoTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetLocales(); }

  // The answer as text, or "<failed>".
  static std::string Query(LCID locale, LCTYPE type) {
    // Room for 15 characters and the 0. A longer text would come back as "<failed>", just like an
    // unknown type, so a test with longer names needs a larger buffer.
    uint8_t buffer[16];
    const int32_t written = GetLocaleInfoA(locale, type, buffer, sizeof buffer);
    if (written == 0) return "<failed>";
    // written counts the closing 0, which is left off here. It is at least 1 at this point, so the
    // length cannot go negative.
    return std::string(reinterpret_cast<const char*>(buffer), written - 1);
  }
};

TEST_F(Win32LocaleInfoTest, AnswersUnitedStatesSettingsForTheMachineLocales) {
  struct Case {
    LCTYPE type;
    const char* expected;
  };
  const Case kCases[] = {
      {LOCALE_SDECIMAL, "."}, {LOCALE_STHOUSAND, ","}, {LOCALE_SDATE, "/"},  {LOCALE_STIME, ":"},
      {LOCALE_ILDATE, "0"},   {LOCALE_S1159, "AM"},    {LOCALE_S2359, "PM"},
  };
  // The enumerators are wrapped in LCID because a braced list in a range-for needs elements of one
  // type, and kEnglishUnitedStates is an LCID.
  for (LCID locale : {LCID{LOCALE_USER_DEFAULT}, LCID{LOCALE_SYSTEM_DEFAULT}, kEnglishUnitedStates}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "locale " << locale << " type " << c.type);
      EXPECT_EQ(Query(locale, c.type), c.expected);
    }
  }
  // Two separate reasons to fail: 1031 is not the machine's locale while both defaults are 1033,
  // and 0x7777 has no entry in the table.
  EXPECT_EQ(Query(1031, LOCALE_SDECIMAL), "<failed>");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, 0x7777), "<failed>");
}

TEST_F(Win32LocaleInfoTest, AnswersFullAndAbbreviatedEnglishDayAndMonthNames) {
  struct Case {
    LCTYPE type;
    const char* expected;
  };
  // Both ends of each run are asked, so an array placed one type off would show. Steps inside a
  // run count from 0: LOCALE_SDAYNAME1 + 2 is Wednesday and LOCALE_SMONTHNAME1 + 8 is September.
  const Case kCases[] = {
      {LOCALE_SDAYNAME1, "Monday"},         {LOCALE_SDAYNAME1 + 2, "Wednesday"},
      {LOCALE_SDAYNAME7, "Sunday"},         {LOCALE_SMONTHNAME1, "January"},
      {LOCALE_SMONTHNAME1 + 8, "September"}, {LOCALE_SMONTHNAME12, "December"},
      {LOCALE_SABBREVDAYNAME1, "Mon"},      {LOCALE_SABBREVDAYNAME7, "Sun"},
      {LOCALE_SABBREVMONTHNAME1, "Jan"},    {LOCALE_SABBREVMONTHNAME12, "Dec"},
      {LOCALE_IFIRSTDAYOFWEEK, "6"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type);
    EXPECT_EQ(Query(LOCALE_USER_DEFAULT, c.type), c.expected);
  }
  // The four runs follow each other; the type after the last stays unknown.
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SABBREVMONTHNAME12 + 1), "<failed>");

  hooks::SetLocaleInfo(LOCALE_SDAYNAME1, "lundi");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1), "lundi");
  hooks::ResetLocales();
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1), "Monday");
}

TEST_F(Win32LocaleInfoTest, GermanSettingsReplaceTheEnglishOnesUntilReset) {
  hooks::UseLocaleSettings(kGermanGermany);
  struct Case {
    LCTYPE type;
    const char* expected;
  };
  // LOCALE_SMONTHNAME1 + 2 is the third month, with its umlaut as the single byte 0xE4, and
  // LOCALE_SABBREVMONTHNAME1 + 9 is the tenth.
  const Case kCases[] = {
      {LOCALE_SDECIMAL, ","},        {LOCALE_ILDATE, "1"},
      {LOCALE_S1159, ""},            {LOCALE_IFIRSTDAYOFWEEK, "0"},
      {LOCALE_SDAYNAME7, "Sonntag"}, {LOCALE_SABBREVDAYNAME1, "Mo"},
      {LOCALE_SMONTHNAME1 + 2, "M\xE4rz"}, {LOCALE_SABBREVMONTHNAME1 + 9, "Okt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type);
    EXPECT_EQ(Query(LOCALE_USER_DEFAULT, c.type), c.expected);
  }
  // The same id fails under the English defaults; it passes now because UseLocaleSettings made it
  // the default.
  EXPECT_EQ(Query(kGermanGermany, LOCALE_SDECIMAL), ",");
  EXPECT_EQ(GetUserDefaultLCID(), kGermanGermany);
  // 1031 fits into 16 bits, so the language equals the whole locale id.
  EXPECT_EQ(GetSystemDefaultLangID(), kGermanGermany);

  hooks::SetLocaleInfo(LOCALE_SDAYNAME1, "montags");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1), "montags") << "one entry overridden";
  // The neighbour keeps its German name, so an override touches one entry and not the run.
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + 1), "Dienstag");

  hooks::ResetLocales();
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
  EXPECT_EQ(GetSystemDefaultLangID(), kEnglishUnitedStates);
}

TEST_F(Win32LocaleInfoTest, SizeZeroAsksTheSizeAndASmallBufferFails) {
  hooks::SetLocaleInfo(LOCALE_S1159, "vorm.");
  // Five letters and the 0 make 6.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, nullptr, 0), 6);

  // Filled with a byte other than 0, so a closing 0 found later must have been written by the
  // call.
  uint8_t buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  // One byte short: the letters would fit, but not their 0.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, buffer, 5), 0);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, buffer, 6), 6);
  // This constructor reads up to a 0, so it depends on the terminator that the call put into the
  // last byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer)), "vorm.");
}

TEST_F(Win32LocaleInfoTest, SettingsChangeAndFailUntilReset) {
  hooks::SetLocaleInfo(LOCALE_STHOUSAND, "\xA0");  // no-break space
  hooks::SetLocaleInfo(LOCALE_S2359, "");
  // Takes the entry out of the table altogether, so the lookup finds nothing and the call answers
  // 0.
  hooks::RemoveLocaleInfo(LOCALE_SDATE);
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), "\xA0");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_S2359), "");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDATE), "<failed>");

  // The removed entry returns along with the changed ones, because the table is rebuilt and not
  // repaired entry by entry.
  hooks::ResetLocales();
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), ",");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_S2359), "PM");
  EXPECT_EQ(Query(LOCALE_USER_DEFAULT, LOCALE_SDATE), "/");
}

}  // namespace
}  // namespace w32
