/*
 * Checks when the progress shows, advances and hides by comparing a log of the bar's calls with
 * the expected strings. Start builds the progress on the fixture's bar with a delay of 30 ticks,
 * and the harness moves time on through Idle. The last test brings its own bars, since it deletes
 * them.
 */
#include "panes/VDelayedProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "panes/VStatusBar.h"
#include "testing/panes/PaneHarness.h"

namespace vdelayed_progress_test {

namespace {

constexpr uint32_t kDelay = 30;
constexpr int16_t kTextList = 9000;
constexpr int16_t kTextIndex = 3;
constexpr int32_t kTotal = 500;

/// A status bar that logs the progress calls.
class RecordingStatusBar : public VStatusBar {
 public:
  explicit RecordingStatusBar(VContainerPane* parent) : VStatusBar(parent) {}

  void ShowProgress(VResourceFile* file, int16_t listId, int16_t index, int32_t total) override {
    // The suffix appears only for a foreign file, so an exact match of the log also proves which
    // file was passed.
    calls.push_back("show " + std::to_string(listId) + "," + std::to_string(index) + " of " +
                    std::to_string(total) + (file == GetPlugInResourceFile() ? "" : " elsewhere"));
  }
  void AdvanceProgress(int32_t delta) override { calls.push_back("advance " + std::to_string(delta)); }
  void HideProgress() override { calls.push_back("hide"); }

  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class DelayedProgressTest : public ::testing::Test {
 protected:
  std::unique_ptr<VDelayedProgress> Start() {
    return std::make_unique<VDelayedProgress>(bar_, GetPlugInResourceFile(), kTextList,
                                              kTextIndex, kTotal, kDelay);
  }

  pane_testing::PaneHarness harness_;
  RecordingStatusBar* bar_ = new RecordingStatusBar(&harness_.Window());  // the window owns it
};

TEST_F(DelayedProgressTest, ShowsOnlyOnceTheDelayHasPassed) {
  auto progress = Start();
  // Ticks 0, 10 and 20: summed, not shown.
  for (int32_t step = 0; step < 3; ++step) {
    if (step > 0) harness_.Idle(10);
    EXPECT_TRUE(progress->Step(5));
  }
  EXPECT_EQ(bar_->calls, Calls{});
  EXPECT_FALSE(progress->IsShown());

  harness_.Idle(11);  // tick 31
  EXPECT_TRUE(progress->Step(5));
  // Three held steps of 5 plus this one make 20, in a single advance after the show.
  EXPECT_EQ(bar_->calls, (Calls{"show 9000,3 of 500", "advance 20"}));
  EXPECT_TRUE(progress->Step(7));
  EXPECT_EQ(bar_->calls.back(), "advance 7");

  progress.reset();
  EXPECT_EQ(bar_->calls.back(), "hide");
}

TEST_F(DelayedProgressTest, HidesNothingItNeverShowed) {
  auto progress = Start();
  progress->Step(5);
  progress.reset();
  EXPECT_EQ(bar_->calls, Calls{});
}

TEST_F(DelayedProgressTest, WithoutAVisibleBarEveryStepAnswersFalse) {
  // The bar must be hidden before Start, since visibility is read only in the constructor.
  bar_->Show(false);
  auto progress = Start();
  // The second pass lies beyond the delay of 30, so the answer is tested both before and after the
  // due tick.
  for (uint32_t ticks : {0u, 40u}) {
    harness_.Idle(ticks);
    EXPECT_FALSE(progress->Step(5));
  }
  // Showing the bar now changes nothing: the progress took no token when it was built.
  bar_->Show(true);
  EXPECT_FALSE(progress->Step(5));
  progress.reset();
  EXPECT_EQ(bar_->calls, Calls{});
}

TEST_F(DelayedProgressTest, ABarDeletedMeanwhileStopsTheSteps) {
  for (bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst ? "after showing" : "before showing");
    auto* bar = new RecordingStatusBar(&harness_.Window());
    VDelayedProgress progress(bar, GetPlugInResourceFile(), kTextList, kTextIndex, kTotal,
                              kDelay);
    if (shownFirst) {
      // Exactly 30 ticks are enough, as a difference of 0 already counts as due.
      harness_.Idle(kDelay);
      EXPECT_TRUE(progress.Step(1));
    }
    delete bar;
    EXPECT_FALSE(progress.Step(1));
    // Its destructor must not reach the bar either (ASan).
  }
}

}  // namespace

}  // namespace vdelayed_progress_test
