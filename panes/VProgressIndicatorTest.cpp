/*
 * Tests the progress indicator's size, the arithmetic of its bar, how often it redraws and what it
 * draws. Redraws are counted as the difference in the window's port checkouts, so a test first
 * lets pending painting finish, then takes a baseline, then acts. The drawing test swaps in a
 * recording look to read the elements drawn, and looks at real pixels for the label.
 */
#include "panes/VProgressIndicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "graphics/looks/VLook.h"
#include "panes/ChoiceTestSupportPrivate.h"
#include "testing/panes/RecordingLook.h"

namespace vprogress_indicator_test {

namespace {

using choice_testing::ChoiceHarness;
using pane_testing::ScopedRecordingLook;

constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 200;
constexpr int32_t kHeight = 20;
constexpr int32_t kFull = VProgressIndicator::kTrackLength;

// Keeps the width the constructor worked out but replaces the height, which would otherwise be the
// parent's. The update at the end comes before any caller takes its checkout baseline, so the
// first painting is not counted.
VProgressIndicator* MakeProgress(ChoiceHarness& h, int32_t maximum, int16_t label = 1) {
  auto* progress = h.Make<VProgressIndicator>(ChoiceHarness::File(),
                                              choice_testing::kProgressLabels, label, maximum);
  progress->MoveTo(kLeft, kTop, kRedrawNone);
  int32_t width = 0;
  int32_t height = 0;
  progress->GetSize(&width, &height);
  progress->SetSize(width, kHeight, kRedrawNone);
  h.Update();
  return progress;
}

TEST(VProgressIndicatorTest, IsAsWideAsItsLabelAndTheTrack) {
  ChoiceHarness h;
  // Made directly and not through MakeProgress, which would replace the height checked at the end.
  auto* progress = h.Make<VProgressIndicator>(ChoiceHarness::File(),
                                              choice_testing::kProgressLabels, 2, 100);
  EXPECT_EQ(choice_testing::Text(progress->GetLabel()), "Saving the sheet");
  const int32_t labelWidth = h.Measured([&](VGraphicsPort& port) {
    // The same font as in the constructor, or the two widths could not be compared.
    port.SetFontByCode(kFontSmall);
    return static_cast<int32_t>(port.TextWidth(progress->GetLabel()));
  });
  int32_t width = 0;
  int32_t height = 0;
  progress->GetSize(&width, &height);
  EXPECT_EQ(width, labelWidth + 160 + 9);
  // The height is the new pane's: its parent's.
  EXPECT_EQ(height, pane_testing::PaneHarness::kClientHeight);
}

TEST(VProgressIndicatorTest, RedrawsOnlyWhenTheBarGrowsByAPixel) {
  ChoiceHarness h;
  VProgressIndicator* progress = MakeProgress(h, 1000);
  const int32_t before = h.Window().Checkouts();
  std::set<int32_t> widths;
  // The loop variable is the plain sum of the steps, while the indicator's count stops at the
  // maximum: after 143 steps the sum is 1001 and the count 1000. Hence the min in the expected
  // width.
  for (int32_t current = 7; progress->GetCurrent() < 1000; current += 7) {
    progress->Advance(7);
    const int32_t expected = std::min(current, 1000) * kFull / 1000;
    ASSERT_EQ(progress->GetFilledWidth(), expected) << current;
    // A set keeps one entry per distinct width, so its size is the number of redraws to expect.
    widths.insert(expected);
  }
  EXPECT_EQ(progress->GetCurrent(), 1000);
  EXPECT_EQ(progress->GetFilledWidth(), kFull);
  // Every immediate redraw takes the window's port once.
  EXPECT_EQ(h.Window().Checkouts() - before, static_cast<int32_t>(widths.size()));
  // An immediate redraw must leave nothing waiting for the next update.
  EXPECT_TRUE(h.UpdateRects().empty());
}

TEST(VProgressIndicatorTest, MaximaThatCannotDivideOrOverflowFillTheBar) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  constexpr int32_t kQuarter = 1 << 29;
  struct Case {
    const char* what;
    int32_t maximum;
    std::vector<int32_t> steps;
    std::vector<int32_t> filled;  // after each step
    int32_t redraws;
  };
  // In the last row 2^29 * 158 / (2^31 - 1) is 39 and twice that count gives 79. The third step
  // saturates at the maximum and fills the bar with 158. The fourth leaves the count there, not
  // above the capped threshold, so there are 3 redraws for 4 steps. In the first row the step of
  // -20 leaves the full bar alone.
  const Case kCases[] = {
      // Nothing to measure against: full at once, and nothing to redraw after.
      {"maximum 0", 0, {5, 5, -20}, {kFull, kFull, kFull}, 1},
      {"a negative maximum", -3, {1, 1}, {kFull, kFull}, 1},
      // 2^29 x 158 and the threshold's products need 64 bits; the sum of
      // the steps passes the largest count and stops there.
      {"the largest maximum", kLargest, {kQuarter, kQuarter, kLargest, kLargest},
       {39, 79, kFull, kFull}, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    VProgressIndicator* progress = MakeProgress(h, c.maximum);
    const int32_t before = h.Window().Checkouts();
    for (size_t k = 0; k < c.steps.size(); ++k) {
      progress->Advance(c.steps[k]);
      EXPECT_EQ(progress->GetFilledWidth(), c.filled[k]) << k;
    }
    EXPECT_EQ(h.Window().Checkouts() - before, c.redraws);
    // Without a positive maximum the count is not held to it, so there is nothing to compare.
    if (c.maximum > 0) {
      EXPECT_EQ(progress->GetCurrent(), c.maximum);
    }
  }
}

TEST(VProgressIndicatorTest, CompleteFillsTheTrackAtOnceWhenShown) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    ChoiceHarness h;
    VProgressIndicator* progress = MakeProgress(h, 1000);
    progress->Show(shown);
    // Paints whatever showing or hiding caused before the baseline is taken.
    h.Update();
    const int32_t before = h.Window().Checkouts();
    progress->SetComplete();
    EXPECT_EQ(progress->GetFilledWidth(), kFull);
    // A hidden bar is filled all the same, but takes no port.
    EXPECT_EQ(h.Window().Checkouts() - before, shown ? 1 : 0);
  }
}

TEST(VProgressIndicatorTest, DrawsTheTrackTheBarAndTheLabel) {
  struct Case {
    const char* what;
    bool plain;
    std::vector<int32_t> elements;
  };
  const Case kCases[] = {
      {"standard", false, {kElementBackground, kElementSunkenFrame, kElementSelectionFill}},
      {"plain", true, {kElementBackground, kElementSunkenFrame}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ChoiceHarness h;
    VProgressIndicator* progress = MakeProgress(h, 1000);
    progress->SetDrawingStyle(c.plain ? kDrawingPlain : kDrawingStandard);
    ScopedRecordingLook look(h.Window());
    // Redraws at once, so the recorder sees one complete drawing with a full bar, and the elements
    // can be checked in their order.
    progress->SetComplete();
    std::vector<int32_t> elements;
    for (const auto& call : look.Calls()) elements.push_back(call.element);
    EXPECT_EQ(elements, c.elements);
    int32_t width = 0;
    int32_t height = 0;
    progress->GetSize(&width, &height);
    const auto frames = look.CallsOf(kElementSunkenFrame);
    ASSERT_EQ(frames.size(), 1U);
    const std::vector<int32_t> frame = {frames[0].left, frames[0].top, frames[0].width,
                                        frames[0].height};
    // Plain drawing frames the whole pane; the standard track is 160 wide and, at height 20, 16
    // high.
    const std::vector<int32_t> expectedFrame =
        c.plain ? std::vector<int32_t>{0, 0, width, height}
                : std::vector<int32_t>{1, 1, 160, kHeight - 4};
    EXPECT_EQ(frame, expectedFrame);
    // Plain drawing has neither bar nor label to look for.
    if (c.plain) continue;
    const auto bars = look.CallsOf(kElementSelectionFill);
    ASSERT_EQ(bars.size(), 1U);
    const std::vector<int32_t> bar = {bars[0].left, bars[0].top, bars[0].width, bars[0].height};
    EXPECT_EQ(bar, (std::vector<int32_t>{1, 2, kFull, kHeight - 6}));
    // The label's ink starts after the track.
    const uint32_t background = h.Pixel(kLeft + width - 1, kTop + 1);
    // The search begins at column 162, past the track's last column 160, so the ink found belongs
    // to the label and not to the frame.
    const std::vector<int32_t> ink =
        h.InkColumns({kLeft + 162, kTop + 2, kLeft + width, kTop + kHeight - 2}, background);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.front(), kLeft + 164);
  }
}

}  // namespace

}  // namespace vprogress_indicator_test
