#include "services/VEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SheetPackResourceIds.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/System.h"
#include "platform/win32/Locale.h"
#include "platform/win32/Time.h"

namespace {

constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'

std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position) {
    text.push_back(string.GetCharAt(position));
  }
  return text;
}

// The shared test environment does not make the environment: start-up will,
// after the host bridge. Each test makes its own once the platform is set.
class VEnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    w32::hooks::ResetLocales();
    w32::hooks::ResetClock();
    tbport::hooks::ResetSystem();
  }

  static VEnvironment& Start() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    return *gEnvironment;
  }
};

TEST_F(VEnvironmentTest, LocaleFieldsComeFromTheUsersSettings) {
  struct Case {
    const char* name;
    std::map<w32::LCTYPE, std::string> settings;  // "<none>": the query fails
    char16_t decimal;
    char16_t grouping;
    char16_t date;
    char16_t time;
    int32_t order;
    std::u16string am;
    std::u16string pm;
  };
  const Case kCases[] = {
      {"United States by default", {}, u'.', u',', u'/', u':', kMonthDayYear, u" AM", u" PM"},
      {"German",
       {{w32::LOCALE_SDECIMAL, ","},
        {w32::LOCALE_STHOUSAND, "."},
        {w32::LOCALE_SDATE, "."},
        {w32::LOCALE_ILDATE, "1"},
        {w32::LOCALE_S1159, ""},
        {w32::LOCALE_S2359, ""}},
       u',', u'.', u'.', u':', kDayMonthYear, u"", u""},
      {"windows characters, texts with and without a blank",
       {{w32::LOCALE_STHOUSAND, "\xA0"},
        {w32::LOCALE_STIME, "h"},
        {w32::LOCALE_ILDATE, "2"},
        {w32::LOCALE_S1159, " vorm."},
        {w32::LOCALE_S2359, "nachm."}},
       u'.', u'\u00A0', u'/', u'h', kYearMonthDay, u" vorm.", u" nachm."},
      {"first character only; a long text is cut",
       {{w32::LOCALE_SDECIMAL, ",."}, {w32::LOCALE_S2359, "afternoon"}},
       u',', u',', u'/', u':', kMonthDayYear, u" AM", u" afterno"},
      {"failed, empty or unknown settings keep the defaults",
       {{w32::LOCALE_SDECIMAL, "<none>"},
        {w32::LOCALE_SDATE, ""},
        {w32::LOCALE_ILDATE, "7"},
        {w32::LOCALE_S1159, "<none>"}},
       u'.', u',', u'/', u':', kMonthDayYear, u" AM", u" PM"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::ResetLocales();
    for (const auto& [type, text] : c.settings) {
      if (text == "<none>") {
        w32::hooks::RemoveLocaleInfo(type);
      } else {
        w32::hooks::SetLocaleInfo(type, text);
      }
    }
    VEnvironment& environment = Start();
    EXPECT_EQ(environment.GetDecimalSeparator(), c.decimal);
    EXPECT_EQ(environment.GetGroupingSeparator(), c.grouping);
    EXPECT_EQ(environment.GetDateSeparator(), c.date);
    EXPECT_EQ(environment.GetTimeSeparator(), c.time);
    EXPECT_EQ(environment.GetDateOrder(), c.order);
    EXPECT_EQ(Text(environment.GetAmSuffix()), c.am);
    EXPECT_EQ(Text(environment.GetPmSuffix()), c.pm);
  }
}

TEST_F(VEnvironmentTest, BooleanTextsComeFromTheStringListItems) {
  VEnvironment& environment = Start();
  VUniStr255 uni;
  environment.GetBooleanText(uni, true);
  EXPECT_EQ(Text(uni), u"True");
  environment.GetBooleanText(uni, false);
  EXPECT_EQ(Text(uni), u"False");

  VMacStr15 mac;
  environment.GetBooleanText(mac, true);
  EXPECT_EQ(Text(mac), u"True");
}

// Changes the first letter of the false text in the loaded list, and puts it
// back when done.
class BooleanListPatch {
 public:
  explicit BooleanListPatch(uint8_t letter) {
    list_ = tbport::GetResource(kStringListType, kStrBooleanTexts);
    auto* data = static_cast<uint8_t*>(tbport::HLock(list_));
    // A 16-bit count, then item 1: its length byte and its letters.
    original_ = data[3];
    data[3] = letter;
    tbport::HUnlock(list_);
  }
  ~BooleanListPatch() {
    auto* data = static_cast<uint8_t*>(tbport::HLock(list_));
    data[3] = original_;
    tbport::HUnlock(list_);
  }
  BooleanListPatch(const BooleanListPatch&) = delete;
  BooleanListPatch& operator=(const BooleanListPatch&) = delete;

 private:
  ToolboxHandle list_ = 0;
  uint8_t original_ = 0;
};

TEST_F(VEnvironmentTest, BooleanTextsAreReadOnce) {
  VEnvironment& first = Start();
  VUniStr255 text;
  first.GetBooleanText(text, false);
  ASSERT_EQ(Text(text), u"False");

  BooleanListPatch patch('N');
  first.GetBooleanText(text, false);
  EXPECT_EQ(Text(text), u"False");
  first.GetBooleanText(text, true);
  EXPECT_EQ(Text(text), u"True");

  // The list really changed: an environment that has not read yet sees it.
  VEnvironment second;
  second.GetBooleanText(text, false);
  EXPECT_EQ(Text(text), u"Nalse");
}

TEST_F(VEnvironmentTest, BooleanTextsMissingAtFirstAreReadWhenAskedAgain) {
  VEnvironment& environment = Start();
  VUniStr255 text;
  tbport::hooks::InjectResError(tbport::resNotFound);
  environment.GetBooleanText(text, true);
  EXPECT_EQ(Text(text), u"");

  environment.GetBooleanText(text, true);
  EXPECT_EQ(Text(text), u"True");
}

TEST_F(VEnvironmentTest, SystemKindIsAskedOfThePortingLayerOnceKnown) {
  struct Case {
    const char* name;
    bool set;
    int32_t version;
  };
  const Case kCases[] = {
      {"default: Windows XP or later", false, 7},
      {"Windows NT 4", true, 4},
      {"a version beyond the kinds", true, 4096},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.set) tbport::hooks::SetSystemVersion(c.version);
    Start();
    EXPECT_EQ(VEnvironment::GetSystemKind(), c.version);
  }

  // Kept once known: the layer is not asked again.
  tbport::hooks::SetSystemVersion(5);
  EXPECT_EQ(VEnvironment::GetSystemKind(), 4096);
}

TEST_F(VEnvironmentTest, SystemKindStaysUnknownUntilTheLayerAnswers) {
  tbport::hooks::SetSystemVersion(0);
  Start();
  EXPECT_EQ(VEnvironment::GetSystemKind(), 0);
  tbport::hooks::SetSystemVersion(6);
  EXPECT_EQ(VEnvironment::GetSystemKind(), 6);
}

TEST_F(VEnvironmentTest, LocalDateTimeTakesEveryFieldOfTheClock) {
  w32::SYSTEMTIME clock;
  clock.wYear = 2004;
  clock.wMonth = 3;
  clock.wDayOfWeek = 3;  // 17 March 2004 was a Wednesday
  clock.wDay = 17;
  clock.wHour = 13;
  clock.wMinute = 7;
  clock.wSecond = 59;
  clock.wMilliseconds = 250;
  w32::hooks::SetLocalTime(clock);

  VDateTimeRecord now;
  Start().GetLocalDateTime(now);
  EXPECT_EQ(now.year, 2004);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 17);
  EXPECT_EQ(now.dayOfWeek, 3);
  EXPECT_EQ(now.hour, 13);
  EXPECT_EQ(now.minute, 7);
  EXPECT_EQ(now.second, 59);
  EXPECT_EQ(now.millisecond, 250);
}

TEST_F(VEnvironmentTest, ElapsedTicksAreSixtiethsAndDoNotJumpAfterEightDays) {
  struct Case {
    uint32_t milliseconds;
    uint32_t ticks;
  };
  const Case kCases[] = {
      {0, 0},
      {16, 0},
      {17, 1},
      {1000, 60},
      // 715,827,883 ms (8.3 days) x 6 passes 32 bits.
      {715827882, 42949672},
      {715827883, 42949672},
      {715827900, 42949674},
      {0xFFFFFFFFu, 257698037},
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.milliseconds);
    w32::hooks::SetTickCount(c.milliseconds);
    EXPECT_EQ(environment.ElapsedTicks(), c.ticks);
  }
}

}  // namespace
