/*
 * Checks what the environment takes from the platform: locale fields and names, boolean texts, the
 * system kind, the main window record, COM, the clock and the screen rectangles. A test usually
 * scripts the platform through the hooks, calls Start to build the global environment on that
 * state, and compares the answers. The order matters, because some values are taken at
 * construction, while others are read when asked. TearDown deletes the global environment and
 * undoes the scripted state for the next test.
 */
#include "services/VEnvironment.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "SheetPackResourceIds.h"
#include "foundation/geometry/VShape.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Memory.h"
#include "platform/tbport/Resources.h"
#include "platform/tbport/System.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Com.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Locale.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"
#include "platform/win32/Version.h"
#include "platform/win32/Windows.h"

namespace venvironment_test {

namespace {

constexpr uint32_t kStringListType = 0x53545223;  // 'STR#'

// Positions in a VString count from 1 up to and including the length. Taking the base class lets
// the tests compare wide and Mac strings alike.
std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position) {
    text.push_back(string.GetCharAt(position));
  }
  return text;
}

// A shape's rectangle, to compare as a whole.
std::tuple<int32_t, int32_t, int32_t, int32_t> Edges(const VShape& shape) {
  return {shape.GetLeft(), shape.GetTop(), shape.GetWidth(), shape.GetHeight()};
}

// The shared test environment does not make the environment: start-up will,
// after the host bridge. Each test makes its own once the platform is set.
class VEnvironmentTest : public ::testing::Test {
 protected:
  // The global environment goes before the resets. The throwaway one must come last: built any
  // earlier, it would decide the system kind from the version the test had scripted, and that kind
  // would carry over into the next test.
  void TearDown() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    w32::hooks::ResetLocales();
    w32::hooks::ResetClock();
    w32::hooks::ResetVersion();
    tbport::hooks::ResetSystem();
    tbport::SetMainWindowRecord(nullptr);
    // The system kind is module-wide: decided again on the reset Windows.
    delete new VEnvironment();
  }

  // Replaces the global environment, so the new one is built on whatever the hooks hold now. A
  // reference returned by an earlier call is dead afterwards.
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
  // A setting a case does not name keeps its United States value, as the German case keeps the
  // colon for the time. The suffixes get one leading blank unless they have one or are empty, and
  // are cut at 8 characters with the blank: "afternoon" becomes a blank and "afterno". An empty
  // suffix is accepted as empty, whereas an empty separator falls back to the default.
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
    // Without this a case would inherit the settings of the one before it.
    w32::hooks::ResetLocales();
    for (const auto& [type, text] : c.settings) {
      // Removing the entry makes the query itself fail, which is a different path from a setting
      // that is there but empty.
      if (text == "<none>") {
        w32::hooks::RemoveLocaleInfo(type);
      } else {
        w32::hooks::SetLocaleInfo(type, text);
      }
    }
    // Built only after the settings are in place, so that it sees this case's locale.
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

  // The same call fills a Mac string, through the base class.
  VMacStr15 mac;
  environment.GetBooleanText(mac, true);
  EXPECT_EQ(Text(mac), u"True");
}

TEST_F(VEnvironmentTest, DayAndMonthNamesAreTheLocalesFullOrAbbreviatedNames) {
  struct Case {
    const char* what;
    void (*get)(int32_t, bool, VString&);
    int32_t number;
    bool abbreviated;
    const char16_t* expected;
  };
  // These wrappers give both getters one signature for the table; they capture nothing, so they
  // convert to plain function pointers. The getters are static, and this test never builds an
  // environment for them.
  const auto day = [](int32_t number, bool abbreviated, VString& name) {
    VEnvironment::GetDayName(number, abbreviated, name);
  };
  const auto month = [](int32_t number, bool abbreviated, VString& name) {
    VEnvironment::GetMonthName(static_cast<int16_t>(number), abbreviated, name);
  };
  // Days run from 0 for Sunday to 6 for Saturday, but the locale's list starts at Monday, so day 0
  // has to come from its seventh entry. Months run from 1 to 12. A number outside its range gives
  // an empty name.
  const Case kCases[] = {
      {"Sunday is the locale's seventh day", day, 0, false, u"Sunday"},
      {"Monday", day, 1, false, u"Monday"},
      {"Monday abbreviated", day, 1, true, u"Mon"},
      {"Sunday abbreviated", day, 0, true, u"Sun"},
      {"Saturday", day, 6, false, u"Saturday"},
      {"a day past Saturday", day, 7, false, u""},
      {"a day past Saturday, abbreviated", day, 7, true, u""},
      {"a negative day", day, -1, true, u""},
      {"January", month, 1, false, u"January"},
      {"February abbreviated", month, 2, true, u"Feb"},
      {"December", month, 12, false, u"December"},
      {"December abbreviated", month, 12, true, u"Dec"},
      {"month 0", month, 0, true, u""},
      {"month 13", month, 13, false, u""},
      {"month 13 abbreviated", month, 13, true, u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VUniStr31 name;
    // Filled beforehand, so that a getter which returned without touching the name would fail the
    // cases that expect an empty one.
    name.SetFromCString8("stale", 1);
    c.get(c.number, c.abbreviated, name);
    EXPECT_EQ(Text(name), c.expected);
  }

  // Asked each time, in the Windows set; a name the locale lacks is empty.
  w32::hooks::SetLocaleInfo(w32::LOCALE_SMONTHNAME1 + 2, "M\xE4rz");
  // The third day name in the locale's list is Wednesday, the same day as number 3 here, since
  // only Sunday is moved.
  w32::hooks::RemoveLocaleInfo(w32::LOCALE_SDAYNAME1 + 2);
  VUniStr31 name;
  VEnvironment::GetMonthName(3, false, name);
  EXPECT_EQ(Text(name), u"M\u00E4rz");
  VEnvironment::GetDayName(3, false, name);
  EXPECT_EQ(Text(name), u"");

  // No environment is rebuilt in between: the new locale shows at the very next call.
  w32::hooks::UseLocaleSettings(w32::kGermanGermany);
  VEnvironment::GetMonthName(3, true, name);
  EXPECT_EQ(Text(name), u"M\u00E4r");
  VEnvironment::GetDayName(0, false, name);
  EXPECT_EQ(Text(name), u"Sonntag");
}

TEST_F(VEnvironmentTest, FirstDayOfWeekCountsFromSunday) {
  struct Case {
    const char* what;
    const char* setting;  // null: the German settings as they are
    int32_t expected;
  };
  // The setting counts from Monday as 0, the answer from Sunday as 0, so the answer is (setting +
  // 1) modulo 7: "5" gives 6 and "6" gives 0. Anything but a digit from 0 to 6 gives Sunday; "7"
  // is rejected rather than wrapped, which would have given 1.
  const Case kCases[] = {
      {"United States", "6", 0},
      {"Monday", "0", 1},
      {"Tuesday", "1", 2},
      {"Saturday", "5", 6},
      {"German settings", nullptr, 1},
      {"empty", "", 0},
      {"past Sunday", "7", 0},
      {"a letter", "x", 0},
      {"below the digits", "/", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    w32::hooks::ResetLocales();
    // A null setting means the whole German locale; an empty string is a case of its own.
    if (c.setting) {
      w32::hooks::SetLocaleInfo(w32::LOCALE_IFIRSTDAYOFWEEK, c.setting);
    } else {
      w32::hooks::UseLocaleSettings(w32::kGermanGermany);
    }
    EXPECT_EQ(Start().GetFirstDayOfWeek(), c.expected);
  }
  w32::hooks::ResetLocales();
  EXPECT_EQ(Start().GetFirstDayOfWeek(), 0) << "the United States settings as they come";
  w32::hooks::RemoveLocaleInfo(w32::LOCALE_IFIRSTDAYOFWEEK);
  EXPECT_EQ(Start().GetFirstDayOfWeek(), 0) << "a failed query";
}

// Changes the first letter of the false text in the loaded list, and puts it
// back when done.
class BooleanListPatch {
 public:
  // Patches the loaded resource in place, so whoever reads the list afterwards gets the changed
  // letter. Bytes 0 and 1 are the count, byte 2 is the length of item 1, and byte 3 is its first
  // letter.
  explicit BooleanListPatch(uint8_t letter) {
    list_ = tbport::GetResource(kStringListType, kStrBooleanTexts);
    auto* data = static_cast<uint8_t*>(tbport::HLock(list_));
    // A 16-bit count, then item 1: its length byte and its letters.
    original_ = data[3];
    data[3] = letter;
    tbport::HUnlock(list_);
  }
  // Locks the handle again for a fresh address, as the pointer from the constructor was only held
  // while that lock lasted. Without the restore, later tests would read the patched text.
  ~BooleanListPatch() {
    auto* data = static_cast<uint8_t*>(tbport::HLock(list_));
    data[3] = original_;
    tbport::HUnlock(list_);
  }
  // A copy would restore the letter a second time, perhaps over a later patch.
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

  // From here the list says "Nalse", so a "False" from the first environment can only come from
  // what it kept.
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
  // The error hits the first read only: the second call succeeds with nothing reset in between. A
  // failed read must therefore leave the text empty without being remembered as done.
  tbport::hooks::InjectResError(tbport::resNotFound);
  environment.GetBooleanText(text, true);
  EXPECT_EQ(Text(text), u"");

  environment.GetBooleanText(text, true);
  EXPECT_EQ(Text(text), u"True");
}

TEST_F(VEnvironmentTest, SystemKindComesFromTheWindowsVersion) {
  struct Case {
    const char* name;
    bool verifyPresent;
    w32::DWORD platform;
    w32::DWORD major;
    w32::DWORD minor;
    int32_t kind;  // 0: left to the porting layer
  };
  // With the verify call present, XP or later is kind 7 at once, which is how Vista and Windows 10
  // get there; 2000 fails that test and falls through to the version query. Without it, the
  // version has to match a known pair, so 5.2 and 6.0 have no kind and the porting layer is asked.
  const Case kCases[] = {
      {"XP, verified", true, w32::VER_PLATFORM_WIN32_NT, 5, 1, 7},
      {"Vista is later than XP", true, w32::VER_PLATFORM_WIN32_NT, 6, 0, 7},
      {"Windows 10", true, w32::VER_PLATFORM_WIN32_NT, 10, 0, 7},
      {"2000 fails the test, then is read", true, w32::VER_PLATFORM_WIN32_NT, 5, 0, 6},
      {"XP read", false, w32::VER_PLATFORM_WIN32_NT, 5, 1, 7},
      {"2000", false, w32::VER_PLATFORM_WIN32_NT, 5, 0, 6},
      {"NT 4", false, w32::VER_PLATFORM_WIN32_NT, 4, 0, 4},
      {"NT 3.51", false, w32::VER_PLATFORM_WIN32_NT, 3, 51, 2},
      {"Win32s", false, w32::VER_PLATFORM_WIN32s, 3, 1, 1},
      {"Windows 95 platform at 3", false, w32::VER_PLATFORM_WIN32_WINDOWS, 3, 95, 3},
      {"Windows 98", false, w32::VER_PLATFORM_WIN32_WINDOWS, 4, 10, 5},
      {"Server 2003 is no kind", false, w32::VER_PLATFORM_WIN32_NT, 5, 2, 0},
      {"Vista unverified is no kind", false, w32::VER_PLATFORM_WIN32_NT, 6, 0, 0},
      {"a 95 platform at 5 is no kind", false, w32::VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0},
      {"an unknown platform", false, 3, 5, 1, 0},
  };
  // Beyond every kind, so that an answer of the layer shows.
  constexpr int32_t kLayerAnswer = 4096;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    w32::hooks::SetVerifyVersionInfoPresent(c.verifyPresent);
    w32::hooks::SetWindowsVersion(c.platform, c.major, c.minor);
    // Set before each Start, so the layer's answer is ready whenever the version gives no kind.
    tbport::hooks::SetSystemVersion(kLayerAnswer);
    Start();
    EXPECT_EQ(VEnvironment::GetSystemKind(), c.kind == 0 ? kLayerAnswer : c.kind);
  }
}

TEST_F(VEnvironmentTest, AFailedVersionQueryLeavesTheKindToThePortingLayer) {
  w32::hooks::SetVerifyVersionInfoPresent(false);
  w32::hooks::FailGetVersionEx(true);
  // 0 stands for unknown, so this leaves neither source with an answer.
  tbport::hooks::SetSystemVersion(0);
  Start();
  EXPECT_EQ(VEnvironment::GetSystemKind(), 0);

  // Asked again while unknown, then kept.
  tbport::hooks::SetSystemVersion(6);
  EXPECT_EQ(VEnvironment::GetSystemKind(), 6);
  tbport::hooks::SetSystemVersion(5);
  EXPECT_EQ(VEnvironment::GetSystemKind(), 6);
}

TEST_F(VEnvironmentTest, EachEnvironmentDecidesTheKindAfresh) {
  // Starts on the version query and later switches to the verify call, so the second environment
  // has to go through the whole decision again.
  w32::hooks::SetVerifyVersionInfoPresent(false);
  w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 4, 0);
  Start();
  EXPECT_EQ(VEnvironment::GetSystemKind(), 4);
  w32::hooks::SetVerifyVersionInfoPresent(true);
  w32::hooks::SetWindowsVersion(w32::VER_PLATFORM_WIN32_NT, 5, 1);
  EXPECT_EQ(VEnvironment::GetSystemKind(), 4) << "kept until the next environment";
  Start();
  EXPECT_EQ(VEnvironment::GetSystemKind(), 7);
}

TEST_F(VEnvironmentTest, ConstructionSetsClicksColoursAndTheMainWindowRecord) {
  VEnvironment& environment = Start();
  int32_t h = 0;
  int32_t v = 0;
  environment.GetLastClickPosition(h, v);
  EXPECT_EQ(h, -32000);
  EXPECT_EQ(v, -32000);

  const uint32_t kColours[] = {
      w32::RGB(0, 0, 0),       w32::RGB(255, 255, 255), w32::RGB(255, 0, 0),
      w32::RGB(0, 255, 0),     w32::RGB(0, 0, 255),     w32::RGB(255, 255, 0),
      w32::RGB(0, 255, 255),   w32::RGB(255, 0, 255),   w32::RGB(136, 136, 136),
      w32::RGB(136, 0, 0),     w32::RGB(0, 136, 0),     w32::RGB(0, 0, 136),
      w32::RGB(136, 136, 0),   w32::RGB(0, 136, 136),   w32::RGB(136, 0, 136),
      w32::RGB(204, 204, 204),
  };
  // The loop below indexes this table by the environment's count, so the two sizes must agree.
  static_assert(std::size(kColours) == VEnvironment::kCustomColorCount);
  for (int32_t i = 0; i < VEnvironment::kCustomColorCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(environment.GetCustomColors()[i], kColours[i]);
  }
  EXPECT_EQ(environment.GetApplicationInstance(), 0u) << "no record: no instance";

  // The record is taken when the environment is built, not when asked.
  const tbport::MainWindowRecord record{0x5150, 0};
  tbport::SetMainWindowRecord(&record);
  EXPECT_EQ(environment.GetApplicationInstance(), 0u);
  // Start deletes the environment that the local reference names, so the reference must not be
  // used after this line.
  EXPECT_EQ(Start().GetApplicationInstance(), 0x5150u);
}

TEST_F(VEnvironmentTest, ComIsStartedByEachEnvironmentAndEndedByItsDeletion) {
  // Counted from a baseline, as other environments may have COM started already. The two are made
  // with plain new because Start would delete the global one and disturb the count.
  const int32_t started = w32::hooks::ComStartCount();
  auto* first = new VEnvironment();
  EXPECT_EQ(w32::hooks::ComStartCount(), started + 1);
  auto* second = new VEnvironment();
  EXPECT_EQ(w32::hooks::ComStartCount(), started + 2);
  // Deleted in the order they were made: the starts and ends need to match in number, not to nest.
  delete first;
  delete second;
  EXPECT_EQ(w32::hooks::ComStartCount(), started);
  EXPECT_EQ(w32::hooks::UnmatchedComEndCount(), 0);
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
  // Passed on unshifted: SYSTEMTIME counts the week from Sunday as 0, so Wednesday is 3.
  EXPECT_EQ(now.dayOfWeek, 3);
  EXPECT_EQ(now.hour, 13);
  EXPECT_EQ(now.minute, 7);
  EXPECT_EQ(now.second, 59);
  EXPECT_EQ(now.millisecond, 250);
}

TEST_F(VEnvironmentTest, ElapsedTicksAreSixtiethsAndWrapWithTheirProductAfterEightDays) {
  struct Case {
    uint32_t milliseconds;
    uint32_t ticks;
  };
  // The ticks are milliseconds x 6, kept to 32 bits, then divided by 100 and rounded down: 16
  // gives 96 and so 0, 17 gives 102 and so 1. At 715,827,900 the product wraps to 104, which is 1
  // tick. A caller that subtracts two readings has to allow for this wrap.
  const Case kCases[] = {
      {0, 0},
      {16, 0},
      {17, 1},
      {1000, 60},
      // 715,827,883 ms (8.3 days) x 6 passes 32 bits: the ticks start again.
      {715827882, 42949672},
      {715827883, 0},
      {715827900, 1},
      {0xFFFFFFFFu, 42949672},
  };
  VEnvironment& environment = Start();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.milliseconds);
    w32::hooks::SetTickCount(c.milliseconds);
    EXPECT_EQ(environment.ElapsedTicks(), c.ticks);
  }
}

TEST_F(VEnvironmentTest, ScreenAndMainWindowRectanglesOnTheScreen) {
  struct Case {
    int32_t width;
    int32_t height;
  };
  // The rectangle is one less than the screen each way, so a screen of 1 x 1 gives a shape of no
  // size, and the call still returns true.
  for (const Case& c : {Case{1024, 768}, Case{1, 1}}) {
    SCOPED_TRACE(c.width);
    w32::hooks::SetSystemMetric(w32::SM_CXSCREEN, c.width);
    w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, c.height);
    // Filled with other values, so that a shape left untouched shows.
    VShape screen(5, 5, 5, 5);
    EXPECT_TRUE(Start().GetScreenRect(screen));
    EXPECT_EQ(Edges(screen), Edges(VShape(0, 0, c.width - 1, c.height - 1)));
  }
  // TearDown does not reset the metrics, so this test has to.
  w32::hooks::ResetSystemMetrics();

  // The main window's client area, inside its caption and sizing frame.
  const w32::HWND main = w32::CreateWindowExA(0, "Main", "Norvo", w32::WS_OVERLAPPEDWINDOW, 30, 40,
                                              408, 327, 0, 0, 0, nullptr);
  const tbport::MainWindowRecord record{0, main};
  tbport::SetMainWindowRecord(&record);
  VShape area;
  Start().GetMainWindowRect(area);
  // Left 30 + 4 = 34 and top 40 + 4 + 19 = 63; the width is 408 less two frames of 4, the height
  // 327 less the same and the caption of 19.
  EXPECT_EQ(Edges(area), Edges(VShape(34, 63, 400, 300)));

  // Without a main window the area is empty.
  const tbport::MainWindowRecord none{0, 0};
  tbport::SetMainWindowRecord(&none);
  Start().GetMainWindowRect(area);
  EXPECT_TRUE(area.IsEmpty());
  EXPECT_EQ(Edges(area), Edges(VShape(0, 0, 0, 0)));
  w32::DestroyWindow(main);
}

}  // namespace

}  // namespace venvironment_test
