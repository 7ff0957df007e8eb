#include "platform/quicktime/QuickTime.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

using hooks::Call;

constexpr int32_t kVersion = 0x04008000;

class QuickTimeStandInTest : public ::testing::Test {
 protected:
  void SetUp() override { hooks::RemoveStandIn(); }
  void TearDown() override { hooks::RemoveStandIn(); }
};

TEST_F(QuickTimeStandInTest, AbsentQuickTimeAnswersEveryCallWithTheMissingStatus) {
  int32_t response = 12345;
  EXPECT_EQ(StartLibrary(0), kQuickTimeMissing);
  EXPECT_EQ(StartMovieToolbox(), kQuickTimeMissing);
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), kQuickTimeMissing);
  EXPECT_EQ(response, 12345) << "a failed query wrote its answer";
  EXPECT_FALSE(hooks::LibraryRunning());
  EXPECT_EQ(hooks::Calls(),
            (std::vector<Call>{Call::kStartLibrary, Call::kStartMovieToolbox, Call::kQueryAttribute}));
}

TEST_F(QuickTimeStandInTest, PresentQuickTimeRunsFromStartToEnd) {
  hooks::InstallStandIn({kVersion, 0, 0});
  int32_t response = 0;
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), kQuickTimeMissing)
      << "answered before the library was started";
  EXPECT_EQ(StartMovieToolbox(), kQuickTimeMissing);

  EXPECT_EQ(StartLibrary(0), 0);
  EXPECT_EQ(hooks::LastLibraryFlags(), 0);
  EXPECT_EQ(StartMovieToolbox(), 0);
  EXPECT_EQ(QueryAttribute(kVersionSelector, &response), 0);
  EXPECT_EQ(response, kVersion);
  EXPECT_EQ(QueryAttribute(0x73797376, &response), kUnknownSelector);
  EXPECT_TRUE(hooks::LibraryRunning());
  EXPECT_TRUE(hooks::MovieToolboxRunning());

  EndMovieToolbox();
  EndLibrary();
  EXPECT_FALSE(hooks::MovieToolboxRunning());
  EXPECT_FALSE(hooks::LibraryRunning());
}

TEST_F(QuickTimeStandInTest, ScriptedStartFailuresLeaveThatPartStopped) {
  struct Case {
    const char* name;
    hooks::StandIn standIn;
    int16_t libraryAnswer;
    int16_t movieToolboxAnswer;
  };
  const Case kCases[] = {
      {"library refuses", {kVersion, -108, 0}, -108, kQuickTimeMissing},
      {"movie toolbox refuses", {kVersion, 0, -2093}, 0, -2093},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    hooks::InstallStandIn(c.standIn);
    EXPECT_EQ(StartLibrary(0), c.libraryAnswer);
    EXPECT_EQ(StartMovieToolbox(), c.movieToolboxAnswer);
    EXPECT_FALSE(hooks::MovieToolboxRunning());
    EXPECT_EQ(hooks::LibraryRunning(), c.libraryAnswer == 0);
  }
}

}  // namespace
}  // namespace qt
