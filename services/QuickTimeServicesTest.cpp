#include "services/QuickTimeServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/strings/VUniStr.h"
#include "platform/quicktime/QuickTime.h"
#include "platform/tbport/QuickTimeSupport.h"
#include "platform/win32/Process.h"
#include "platform/win32/Version.h"
#include "services/QuickTimeServicesPrivate.h"

namespace {

using qt::hooks::Call;

// A nonzero version, because 0 is how the services say that there is no QuickTime.
constexpr int32_t kQuickTime6 = 0x06008000;

class QuickTimeServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::ResetProcess();
    w32::hooks::ResetVersion();
  }

  void TearDown() override {
    QuickTimeTeardown();
    EXPECT_FALSE(qt::hooks::LibraryRunning()) << "QuickTime was left running";
    qt::hooks::RemoveStandIn();
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::ResetProcess();
    w32::hooks::ResetVersion();
  }
};

TEST_F(QuickTimeServicesTest, WithoutQuickTimeTheVersionIsZeroAndTheLayerIsTold) {
  QuickTimeInit();
  EXPECT_EQ(QuickTimeVersion(), 0);
  EXPECT_EQ(tbport::hooks::NotedQuickTimeVersions(), std::vector<int32_t>{0});

  // With the version at 0 the tear-down returns before the calls that end the toolbox and the
  // library.
  QuickTimeTeardown();
  const std::vector<Call> calls = qt::hooks::Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Call::kEndLibrary), 0)
      << "left a QuickTime that never started";
}

TEST_F(QuickTimeServicesTest, PresentQuickTimeIsKeptUntilTheTeardownStopsIt) {
  qt::hooks::InstallStandIn({kQuickTime6, 0, 0});
  QuickTimeInit();
  EXPECT_EQ(QuickTimeVersion(), kQuickTime6);
  EXPECT_EQ(qt::hooks::LastLibraryFlags(), 0);
  EXPECT_TRUE(qt::hooks::MovieToolboxRunning());
  EXPECT_TRUE(tbport::hooks::NotedQuickTimeVersions().empty()) << "the layer was told of no QuickTime";

  QuickTimeTeardown();
  // The whole list is compared, so the order counts too: the toolbox, started last, ends first.
  EXPECT_EQ(qt::hooks::Calls(),
            (std::vector<Call>{Call::kStartLibrary, Call::kStartMovieToolbox, Call::kQueryAttribute,
                               Call::kEndMovieToolbox, Call::kEndLibrary}));
  EXPECT_EQ(QuickTimeVersion(), 0);
}

// A QuickTime that does not come up whole is stopped again at once: the
// tear-down only leaves one whose version was kept.
TEST_F(QuickTimeServicesTest, AQuickTimeThatFailsToStartIsNotUsed) {
  struct Case {
    const char* name;
    // The version to report, then the results of starting the library and the movie toolbox; a
    // nonzero result is a refusal.
    qt::hooks::StandIn standIn;
    std::vector<Call> calls;
  };
  const Case kCases[] = {
      {"library refuses", {kQuickTime6, -108, 0}, {Call::kStartLibrary}},
      {"movie toolbox refuses",
       {kQuickTime6, 0, -108},
       {Call::kStartLibrary, Call::kStartMovieToolbox, Call::kEndLibrary}},
      {"version 0",
       {0, 0, 0},
       {Call::kStartLibrary, Call::kStartMovieToolbox, Call::kQueryAttribute,
        Call::kEndMovieToolbox, Call::kEndLibrary}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qt::hooks::InstallStandIn(c.standIn);
    // Forgets the versions noted in the case before, so that exactly one 0 is expected each time.
    tbport::hooks::ResetQuickTimeSupport();
    QuickTimeInit();
    EXPECT_EQ(QuickTimeVersion(), 0);
    EXPECT_FALSE(qt::hooks::LibraryRunning());
    EXPECT_FALSE(qt::hooks::MovieToolboxRunning());
    EXPECT_EQ(tbport::hooks::NotedQuickTimeVersions(), std::vector<int32_t>{0});
    // Nothing was kept, so this must add no call: a second kEndLibrary would make the list below
    // differ.
    QuickTimeTeardown();
    EXPECT_EQ(qt::hooks::Calls(), c.calls);
  }
}

TEST_F(QuickTimeServicesTest, TheSwitchCountsFromTheSecondCharacterToTheFirstQuote) {
  struct Case {
    const char* name;
    const char* commandLine;
    bool found;
  };
  // The search starts at index 1. In a quoted program path that is just past the opening quote, so
  // the next quote found is the closing one: a switch inside the path counts and one behind it
  // does not. For "-s" alone only "s" is left, one character short of the switch, while "x-s"
  // leaves exactly "-s".
  const Case kCases[] = {
      {"after a plain program path", "C:\\Norvo\\Norvo.exe -s", true},
      {"before a quoted document", "C:\\Norvo\\Norvo.exe -s \"D:\\Data\\Base.4db\"", true},
      {"after a quoted document", "C:\\Norvo\\Norvo.exe \"D:\\Data\\Base.4db\" -s", false},
      {"after a quoted program path", "\"C:\\Program Files\\Norvo\\Norvo.exe\" -s", false},
      {"inside a quoted program path", "\"C:\\-s\\Norvo.exe\"", true},
      {"at the first character only", "-s", false},
      {"from the second character", "x-s", true},
      {"only a dash", "C:\\Norvo.exe -", false},
      {"the upper-case switch", "C:\\Norvo.exe -S", false},
      {"an empty command line", "", false},
      {"no command line", nullptr, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasQuickTimeOffSwitch(c.commandLine), c.found);
  }
}

TEST_F(QuickTimeServicesTest, OnlyWindowsXpWithTheSwitchKeepsQuickTimeOff) {
  constexpr const char* kSwitched = "C:\\Norvo\\Norvo.exe -s";
  constexpr const char* kPlain = "C:\\Norvo\\Norvo.exe";
  constexpr w32::DWORD kNt = w32::VER_PLATFORM_WIN32_NT;
  struct Case {
    const char* name;
    w32::DWORD platform;
    w32::DWORD major;
    w32::DWORD minor;
    bool versionFails;
    const char* commandLine;
    bool started;
  };
  // Only NT 5.1 together with a visible switch stops the start. In the last case the numbers would
  // match XP, but the version call fails, which counts as not XP, so QuickTime starts.
  const Case kCases[] = {
      {"XP with the switch", kNt, 5, 1, false, kSwitched, false},
      {"XP without it", kNt, 5, 1, false, kPlain, true},
      {"XP with the switch behind a quoted path", kNt, 5, 1, false,
       "\"C:\\Program Files\\Norvo\\Norvo.exe\" -s", true},
      {"Windows 2000 with the switch", kNt, 5, 0, false, kSwitched, true},
      {"a later Windows with the switch", kNt, 6, 1, false, kSwitched, true},
      {"Windows 98 with the switch", w32::VER_PLATFORM_WIN32_WINDOWS, 4, 10, false, kSwitched,
       true},
      {"an unreadable version with the switch", kNt, 5, 1, true, kSwitched, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    qt::hooks::InstallStandIn({kQuickTime6, 0, 0});
    tbport::hooks::ResetQuickTimeSupport();
    w32::hooks::SetWindowsVersion(c.platform, c.major, c.minor);
    w32::hooks::FailGetVersionEx(c.versionFails);
    w32::hooks::SetCommandLine(c.commandLine);
    QuickTimeInit();
    EXPECT_EQ(QuickTimeVersion(), c.started ? kQuickTime6 : 0);
    EXPECT_EQ(qt::hooks::Calls().empty(), !c.started);
    EXPECT_EQ(tbport::hooks::NotedQuickTimeVersions().empty(), c.started);
    QuickTimeTeardown();
  }
}

TEST_F(QuickTimeServicesTest, TeardownDeletesTheProgressTexts) {
  // Measured before any text is set, so that the last check also catches a first copy that was
  // replaced but not deleted.
  const int32_t usedBefore = gBlockHeap->GetUsedBytes();
  VUniStr255 first;
  first.SetFromUniCString(u"Converting");
  VUniStr255 third;
  third.SetFromUniCString(u"Writing the file");
  SetProgressText1(first);
  SetProgressText1(third);  // replaces the first copy
  SetProgressText3(third);
  ASSERT_NE(ProgressText(1), nullptr);
  EXPECT_NE(ProgressText(1), &third) << "the text was kept, not copied";
  EXPECT_EQ(ProgressText(1)->Compare(third, true), 0);
  EXPECT_EQ(ProgressText(2), nullptr);
  EXPECT_NE(ProgressText(3), nullptr);

  QuickTimeTeardown();
  for (int32_t number = 1; number <= 4; ++number) EXPECT_EQ(ProgressText(number), nullptr);
  EXPECT_EQ(gBlockHeap->GetUsedBytes(), usedBefore) << "a progress text leaked";
}

}  // namespace
