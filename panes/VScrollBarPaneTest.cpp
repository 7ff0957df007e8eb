/*
 * Checks the scroll bar's geometry, its press tracking and its pixels. Geometry tests build a lone
 * bar with MakeBar and compare its lengths, spans and hit parts with worked numbers. Tracking
 * tests load a script of mouse steps before they click, because the click stays inside the bar's
 * loop until the script releases the button or the bar is deleted; TickScroller logs the scrolls
 * with their ticks. Pixel tests draw an element alone on a bitmap and compare it with the window.
 * Several tests also require that no port is still checked out at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"
#include "platform/core/Timeline.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vscroll_bar_pane_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScopedArrowsTogetherLook;
using pane_testing::ScopedBarMetrics;
using pane_testing::ScrollerFixture;
using pane_testing::ScrollerPlace;

constexpr int16_t kCop = kAppearanceCop;
constexpr int16_t kWin = kAppearanceWindowsSecond;
constexpr int16_t kTogether = ScopedArrowsTogetherLook::kAppearance;

// A vertical bar of its own in the window, 16 wide and `length` long at
// (10, 10), active with the range.
VScrollBarPane* MakeBar(PaneHarness& h, int16_t appearance, int32_t length, int32_t maximum,
                        int32_t page, int32_t value, bool horizontal = false) {
  // The order matters. The look comes before the size, which takes its thickness from it, and the
  // maximum before the value, which would otherwise be clamped to the new bar's maximum of 0.
  // SetSize ignores the 0 given for the side across the bar.
  auto* bar = new VScrollBarPane(&h.Window(), horizontal);
  bar->SetAppearance(appearance);
  bar->MoveTo(10, 10, kRedrawNone);
  if (horizontal) {
    bar->SetSize(length, 0, kRedrawNone);
  } else {
    bar->SetSize(0, length, kRedrawNone);
  }
  bar->SetActive(true, kRedrawNone);
  bar->SetMaximum(maximum, kRedrawNone);
  bar->SetPage(page, kRedrawNone);
  bar->SetValue(value, kRedrawNone);
  return bar;
}

// --- Geometry ---------------------------------------------------------------------

TEST(VScrollBarGeometry, ThumbFollowsThePageInProportionalLooks) {
  // A page and a maximum of 100 mean that half the content shows, so the thumb takes half the
  // track: 170 / 2 = 85, or 162 / 2 = 81 with bars 20 thick. A page of 1 with a maximum of 1000
  // would round down to 0, so the minimum of 16 applies and 170 - 16 = 154 is left for travel.
  struct Case {
    const char* name;
    int16_t look;
    int32_t thickness;
    int32_t maximum;
    int32_t page;
    int32_t thumb;
    int32_t track;
  };
  // A bar 200 long: the thumb travels 200 - 2t + 2 less its own length.
  const Case kCases[] = {
      {"WinHalfVisible", kWin, 16, 100, 100, 85, 85},
      {"WinNoPageTakesTheMinimum", kWin, 16, 100, 0, 16, 154},
      {"WinTinyPageTakesTheMinimum", kWin, 16, 1000, 1, 16, 154},
      {"WinThickerBars", kWin, 20, 100, 100, 81, 81},
      {"CopThumbsAreFixed", kCop, 16, 100, 100, 16, 154},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(c.look);
    const ScopedBarMetrics metrics(c.thickness);
    VScrollBarPane* bar = MakeBar(h, c.look, 200, c.maximum, c.page, 0);
    int32_t width = 0;
    int32_t height = 0;
    bar->GetSize(&width, &height);
    EXPECT_EQ(width, c.thickness) << "the look decides the thickness";
    EXPECT_EQ(height, 200);
    EXPECT_EQ(bar->GetThumbLength(), c.thumb);
    EXPECT_EQ(bar->GetTrackLength(), c.track);
  }
}

// SetAppearance alone has to resize the bar and recompute the thumb: the fixed thumb of the first
// look becomes a proportional one with no further call to SetSize or SetPage.
TEST(VScrollBarGeometry, ALookChangeTakesTheNewLooksThickness) {
  PaneHarness h(kCop);
  const ScopedBarMetrics metrics(20);
  VScrollBarPane* vertical = MakeBar(h, kCop, 200, 100, 100, 0);
  VScrollBarPane* horizontal = MakeBar(h, kCop, 200, 100, 100, 0, true);
  vertical->SetAppearance(kWin);
  horizontal->SetAppearance(kWin);
  int32_t width = 0;
  int32_t height = 0;
  vertical->GetSize(&width, &height);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 200);
  horizontal->GetSize(&width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 20);
  // And its thumb: 200 - 40 + 2 = 162, half of it visible.
  EXPECT_EQ(vertical->GetThumbLength(), 81);
}

// The probes sit on both sides of the limits. With the arrows apart the thumb begins at 77 + 15 =
// 92, so 91 is still page area, while 108, the thumb's end, counts as thumb. With the arrows
// together the back arrow begins at 200 - 32 = 168. In the horizontal case the thumb begins at 15,
// under the arrow's edge, so 16 answers the arrow and 17 the thumb.
TEST(VScrollBarGeometry, HitTestAlongAndAcrossTheBar) {
  struct Probe {
    int32_t x;
    int32_t y;
    int32_t part;
  };
  struct Case {
    const char* name;
    int16_t look;
    bool horizontal;
    int32_t value;
    int32_t thumbStart;
    int32_t thumbEnd;
    std::vector<Probe> probes;
  };
  // L 200, t 16, maximum 100, page 0: the thumb is 16 long and travels 154.
  const Case kCases[] = {
      {"ArrowsApart",
       kCop,
       false,
       50,
       154 * 50 / 100 + 15,
       154 * 50 / 100 + 15 + 16,
       {{8, -1, kBarPartNone},         {8, 0, kBarPartBackArrow},
        {8, 16, kBarPartBackArrow},    {8, 17, kBarPartPageBack},
        {8, 91, kBarPartPageBack},     {8, 92, kBarPartThumb},
        {8, 108, kBarPartThumb},       {8, 109, kBarPartPageForward},
        {8, 183, kBarPartPageForward}, {8, 184, kBarPartForwardArrow},
        {8, 200, kBarPartForwardArrow}, {8, 201, kBarPartNone},
        {16, 50, kBarPartPageBack},    {17, 50, kBarPartNone},
        {-1, 50, kBarPartNone}}},
      {"ArrowsTogether",
       kTogether,
       false,
       50,
       154 * 50 / 100,
       154 * 50 / 100 + 16,
       {{8, 0, kBarPartPageBack},       {8, 16, kBarPartPageBack},
        {8, 76, kBarPartPageBack},      {8, 77, kBarPartThumb},
        {8, 93, kBarPartThumb},         {8, 94, kBarPartPageForward},
        {8, 167, kBarPartPageForward},  {8, 168, kBarPartBackArrow},
        {8, 183, kBarPartBackArrow},    {8, 184, kBarPartForwardArrow},
        {8, 199, kBarPartForwardArrow}, {8, 201, kBarPartNone}}},
      {"HorizontalAtTheStart",
       kCop,
       true,
       0,
       15,
       31,
       {{16, 8, kBarPartBackArrow},
        {17, 8, kBarPartThumb},
        {31, 8, kBarPartThumb},
        {32, 8, kBarPartPageForward},
        {100, 16, kBarPartPageForward},
        {100, 17, kBarPartNone},
        {184, 0, kBarPartForwardArrow}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(kCop);
    const ScopedArrowsTogetherLook together;
    VScrollBarPane* bar = MakeBar(h, c.look, 200, 100, 0, c.value, c.horizontal);
    EXPECT_EQ(bar->IsArrowsTogether(), c.look == kTogether);
    int32_t start = 0;
    int32_t end = 0;
    bar->GetThumbBounds(&start, &end);
    EXPECT_EQ(start, c.thumbStart);
    EXPECT_EQ(end, c.thumbEnd);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(bar->HitTest(p.x, p.y), p.part) << "at (" << p.x << ", " << p.y << ")";
    }
    // The bar goes before the look it measures by.
    delete bar;
  }
}

// Without a range the thumb's offset is 0, so the leftover value of 50 must not move it away from
// 15 to 31.
TEST(VScrollBarGeometry, NoRangeAfterActivationDrawsAndHitsAtTheTrackStart) {
  PaneHarness h(kCop);
  VScrollBarPane* bar = MakeBar(h, kCop, 200, 100, 0, 50);
  for (const int32_t maximum : {0, -5}) {
    SCOPED_TRACE(maximum);
    // Each round goes back to a real range first, so the drop to no range happens both times.
    bar->SetMaximum(100, kRedrawNone);
    bar->SetValue(50, kRedrawNone);
    bar->SetMaximum(maximum, kRedrawNow);
    EXPECT_EQ(bar->GetMaximum(), 0);
    EXPECT_EQ(bar->GetValue(), 50) << "the value is limited when set next";
    int32_t start = 0;
    int32_t end = 0;
    bar->GetThumbBounds(&start, &end);
    EXPECT_EQ(start, 15);
    EXPECT_EQ(end, 31);
    EXPECT_EQ(bar->HitTest(8, 20), kBarPartThumb);
    EXPECT_EQ(bar->HitTest(8, 100), kBarPartPageForward);
    EXPECT_TRUE(bar->HasRoomForThumb());
  }
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// An enabled bar's track begins at 15, a pixel into the arrow. These bounds are the gap between
// the arrows instead, 16 to 200 - 16 = 184, whatever the value.
TEST(VScrollBarGeometry, InactiveAndDisabledBarsSpanTheWholeTrack) {
  PaneHarness h(kCop);
  VScrollBarPane* bar = MakeBar(h, kCop, 200, 100, 0, 50);
  int32_t start = 0;
  int32_t end = 0;
  bar->SetDisabled(true);
  bar->GetThumbBounds(&start, &end);
  EXPECT_EQ(start, 16);
  EXPECT_EQ(end, 184);
  bar->SetDisabled(false);
  bar->SetActive(false, kRedrawLater);
  EXPECT_FALSE(bar->IsVisible());
  bar->GetThumbBounds(&start, &end);
  EXPECT_EQ(start, 16);
  EXPECT_EQ(end, 184);
  // Neither takes a press.
  const int32_t checkouts = h.Window().Checkouts();
  bar->SetActive(true, kRedrawLater);
  bar->SetDisabled(true);
  VEventState event(8, 100, 0, false, false, false, false, false, 1, 0);
  EXPECT_TRUE(bar->MouseDown(event));
  EXPECT_EQ(h.Window().Checkouts(), checkouts);
  EXPECT_EQ(h.input.PendingSteps(), 0u);
}

// --- Tracking ------------------------------------------------------------------------

// Records each scroll with the tick it came at.
class TickScroller : public VScrollerPane {
 public:
  using VScrollerPane::VScrollerPane;
  struct Scroll {
    uint32_t tick;
    int32_t dx;
    int32_t dy;
    friend bool operator==(const Scroll&, const Scroll&) = default;
  };
  // The scroll is logged before the base class handles it, so the tick is the one it arrived at.
  // The hook runs last because it may delete the bar that sent the message.
  void ScrollBy(int32_t dx, int32_t dy, int32_t redrawMode) override {
    scrolls.push_back({gEnvironment->ElapsedTicks(), dx, dy});
    EXPECT_EQ(redrawMode, kRedrawNow);
    VScrollerPane::ScrollBy(dx, dy, redrawMode);
    if (afterScroll) afterScroll();
  }
  std::vector<Scroll> scrolls;
  std::function<void()> afterScroll;
};

// GoogleTest prints the scrolls of a failed comparison with this; otherwise they would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const TickScroller::Scroll& s) {
  return out << "tick " << s.tick << ": (" << s.dx << ", " << s.dy << ")";
}

using Scrolls = std::vector<TickScroller::Scroll>;

// The scroller at (10, 10), 300 x 200 with both bars, image 800 x 600:
// the vertical bar is 185 long, its forward arrow at y 169..185.
class BarTracking : public ::testing::Test {
 protected:
  BarTracking() : f(h.Window(), {10, 10, 300, 200, 800, 600, true, true}) {}

  // Looked up on every call, since a test can delete the bar and show a new one. It must exist
  // when this is called.
  VScrollBarPane& Bar() { return *f.Vertical(); }
  /// A point of the vertical bar on the screen.
  void Screen(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
    Bar().GetScreenOrigin(sx, sy);
    *sx += x;
    *sy += y;
  }
  /// Presses the bar at (x, y) and runs the script after the press.
  void PressAt(int32_t x, int32_t y) {
    int32_t sx = 0;
    int32_t sy = 0;
    Screen(x, y, &sx, &sy);
    // The press goes in front of the steps already queued, so a test writes what follows the press
    // first and calls PressAt last. The whole script is loaded before the click, because MouseDown
    // reads the mouse in its own loop and nothing here runs again until that loop ends. The script
    // is then cleared, so a test can press more than once.
    script_.insert(script_.begin(), [sx, sy](standin::Timeline& t) { t.Press(sx, sy); });
    for (auto& step : script_) step(h.input);
    script_.clear();
    h.Click(Bar(), x, y);
  }
  void Then(std::function<void(standin::Timeline&)> step) { script_.push_back(std::move(step)); }
  /// A step that runs `probe` inside the loop.
  void Probe(std::function<void()> probe) {
    // The probe is a timeline step of its own and takes up one pass of the loop. It is copied into
    // the lambdas because they run after this function has returned.
    Then([probe](standin::Timeline& t) {
      t.Then({"probe", [probe](standin::InputState&) { probe(); }, 1});
    });
  }
  void MoveAlong(int32_t x, int32_t y) {
    int32_t sx = 0;
    int32_t sy = 0;
    // The screen point is worked out now, not when the step runs, so it does not depend on the bar
    // still being there.
    Screen(x, y, &sx, &sy);
    Then([sx, sy](standin::Timeline& t) { t.MoveTo(sx, sy); });
  }
  /// The pixels of a box of the window.
  std::vector<uint32_t> Pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t row = y; row < y + height; ++row) {
      for (int32_t column = x; column < x + width; ++column) pixels.push_back(h.Pixel(column, row));
    }
    return pixels;
  }

  // Declared before the fixture, which is built on its window: members are constructed in the
  // order of their declaration.
  PaneHarness h{kCop};
  ScrollerFixture<TickScroller> f;

 private:
  std::vector<std::function<void(standin::Timeline&)>> script_;
};

// The first pass scrolls at once; later ones wait until 10 ticks after the press. Ticks 10 to 21
// then give 12 more steps, 13 in all, so the value ends at 13 * 20 = 260, short of the maximum of
// 416 where steps would be cut.
TEST_F(BarTracking, AnArrowRepeatsOnEveryPassTenTicksAfterThePress) {
  Then([](standin::Timeline& t) { t.Hold(20).Release(); });
  PressAt(8, 177);
  // One step, and one tick, per pass: the press is taken at tick 1.
  Scrolls expected{{1, 0, 20}};
  for (uint32_t tick = 10; tick <= 21; ++tick) expected.push_back({tick, 0, 20});
  EXPECT_EQ(f.scroller->scrolls, expected) << h.input.Trace();
  EXPECT_EQ(Bar().GetValue(), 20 * static_cast<int32_t>(expected.size()));
  EXPECT_EQ(Bar().GetPressedPart(), kBarPartNone);
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// Three held passes stay inside the repeat delay, so a press scrolls at most once. At 410 a line
// of 20 is cut to 416 - 410 = 6. For the page back case, value 300 puts the thumb at 139 * 300 /
// 416 + 15 = 115, so y 20 lies between the back arrow and the thumb.
TEST_F(BarTracking, PressesSendOnlyWhereTheValueCanMove) {
  struct Case {
    const char* name;
    int32_t startValue;
    int32_t y;
    int32_t dy;  // 0: nothing is sent
  };
  // Page steps are the content's height less 10; the range is 0..416.
  const Case kCases[] = {
      {"BackArrowAtZero", 0, 8, 0},
      {"ForwardArrow", 0, 177, 20},
      {"PageForward", 0, 150, 174},
      {"PageBack", 300, 20, -174},
      {"ForwardArrowAtTheEnd", 416, 177, 0},
      {"LastLineIsLimitedToTheRange", 410, 177, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.content->ScrollTo(0, c.startValue, false, kRedrawLater);
    f.scroller->Layout(kRedrawLater);
    ASSERT_EQ(Bar().GetValue(), c.startValue);
    f.scroller->scrolls.clear();
    // The clock runs on from case to case, so the expected tick is counted from this press.
    const uint32_t pressed = gEnvironment->ElapsedTicks();
    Then([](standin::Timeline& t) { t.Hold(3).Release(); });
    PressAt(8, c.y);
    if (c.dy == 0) {
      EXPECT_TRUE(f.scroller->scrolls.empty());
    } else {
      EXPECT_EQ(f.scroller->scrolls, (Scrolls{{pressed + 1, 0, c.dy}}));
    }
  }
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// At value 5100 the thumb starts at 139 * 5100 / 5816 = 121 and ends at 137, just short of the
// pointer at 140. One page later it spans 126 to 142 and covers the pointer, which would stop the
// press if the arrows were apart. Backwards it moves from 29 to 45 to 24 to 40, over the pointer
// at 28.
TEST(VScrollBarTogether, APagePressGoesOnUnderTheThumbNearTheFarEnd) {
  struct Case {
    const char* name;
    int32_t startValue;
    int32_t along;
    int32_t step;
  };
  // Image 6000 over a content 184 high: the range is 5816, a page 174 and
  // the track 139, so each page moves the thumb 4 pixels. The thumb reaches
  // the pointer after one page; beyond 137 (or before 32) the page goes on.
  const Case kCases[] = {
      {"PageForward", 5100, 140, 174},
      {"PageBack", 1214, 28, -174},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(kCop);
    const ScopedArrowsTogetherLook together;
    ScrollerFixture<TickScroller> f(h.Window(), {10, 10, 300, 200, 800, 6000, true, true});
    f.scroller->SetAppearance(kTogether);
    f.content->ScrollTo(0, c.startValue, false, kRedrawLater);
    f.scroller->Layout(kRedrawLater);
    VScrollBarPane& bar = *f.Vertical();
    ASSERT_TRUE(bar.IsArrowsTogether());
    ASSERT_EQ(bar.HitTest(8, c.along), c.step > 0 ? kBarPartPageForward : kBarPartPageBack);
    int32_t sx = 0;
    int32_t sy = 0;
    bar.GetScreenOrigin(&sx, &sy);
    h.input.Press(sx + 8, sy + c.along).Hold(10).Release();
    h.Click(bar, 8, c.along);
    // Tick 1, then ticks 10 and 11 after the delay: three pages, the
    // thumb under the pointer from the first on.
    ASSERT_EQ(f.scroller->scrolls.size(), 3u) << h.input.Trace();
    for (const TickScroller::Scroll& scroll : f.scroller->scrolls) EXPECT_EQ(scroll.dy, c.step);
    EXPECT_EQ(bar.HitTest(8, c.along), kBarPartThumb);
    // The bar goes before the look it measures by.
    f.scroller->ShowVerticalBar(false, false);
  }
}

TEST_F(BarTracking, LeavingTheArrowDrawsItUnpressedAndStopsWithoutEndingTheLoop) {
  // The forward arrow's inside: the frame and the shared edges left out.
  const int32_t arrowX = 10 + 284 + 2;
  const int32_t arrowY = 10 + 169 + 2;
  // Painted first, so the sample below shows the arrow as it is drawn when nothing is pressed.
  h.Update();
  const std::vector<uint32_t> unpressed = Pixels(arrowX, arrowY, 12, 12);
  std::vector<uint32_t> whilePressed;
  std::vector<uint32_t> whileAway;
  int32_t partWhileAway = -1;
  Then([](standin::Timeline& t) { t.Hold(11); });
  // The samples are taken during the press, so they also show that the bar is redrawn at once and
  // not at the next update.
  Probe([&] { whilePressed = Pixels(arrowX, arrowY, 12, 12); });
  MoveAlong(8, 100);
  Probe([&] {
    whileAway = Pixels(arrowX, arrowY, 12, 12);
    partWhileAway = Bar().GetPressedPart();
  });
  Then([](standin::Timeline& t) { t.Hold(2); });
  // The repeat delay was spent earlier in this press, so the return to the arrow scrolls on its
  // very first pass.
  MoveAlong(8, 177);
  Then([](standin::Timeline& t) { t.Release(); });
  PressAt(8, 177);

  // Passes: 1 press, 2..12 hold, 13 probe, 14 away, 15 probe, 16..17 hold,
  // 18 back on the arrow, 19 release.
  const Scrolls expected{{1, 0, 20}, {10, 0, 20}, {11, 0, 20}, {12, 0, 20}, {13, 0, 20},
                         {18, 0, 20}};
  EXPECT_EQ(f.scroller->scrolls, expected) << h.input.Trace();
  EXPECT_EQ(partWhileAway, kBarPartNone);
  EXPECT_NE(whilePressed, unpressed) << "the pressed arrow looks pressed";
  EXPECT_EQ(whileAway, unpressed) << "and unpressed once the pointer left it";
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// The bar is deleted while its own scroll message is being handled; the press must stop there and
// the scroller must still give back its batch port. Both kinds of tracking are covered: the arrow
// scrolls on its first pass, the thumb once the pointer has moved to 60.
TEST_F(BarTracking, AScrollThatDeletesTheBarEndsThePressAndTheBatch) {
  for (const int32_t y : {177, 23}) {
    SCOPED_TRACE(y == 177 ? "arrow" : "thumb");
    // The first round ends with the bar deleted, and MoveAlong and PressAt need one to work out
    // their points.
    f.scroller->ShowVerticalBar(true, true);
    f.scroller->scrolls.clear();
    f.scroller->afterScroll = [this] { f.scroller->ShowVerticalBar(false, true); };
    MoveAlong(8, 60);
    // The press ends at the first scroll, so some of these steps are left over. They are drained
    // at the end of the round, or the next press would meet them.
    Then([](standin::Timeline& t) { t.Hold(3).Release(); });
    PressAt(8, y);
    f.scroller->afterScroll = nullptr;
    EXPECT_EQ(f.scroller->scrolls.size(), 1u);
    EXPECT_EQ(f.Vertical(), nullptr);
    EXPECT_FALSE(f.scroller->HasBatchPort());
    EXPECT_EQ(h.Window().PortsOut(), 0);
    while (h.input.PendingSteps() > 0) h.input.Advance();
  }
}

// Each value is worked out from the press, so the expected ones are 59, 59, 119 and 89, each
// rounded down once, and not sums of rounded steps.
TEST_F(BarTracking, TheThumbFollowsAlongTheBarWithinReach) {
  // Cop thumbs are 16 long: the track is 185 - 32 + 2 - 16 = 139 and the
  // range 600 - 184 = 416; the thumb starts at 15 for value 0.
  constexpr int32_t kTrack = 139;
  constexpr int32_t kMaximum = 416;
  constexpr int32_t kPress = 23;
  const int32_t startCheckouts = h.Window().Checkouts();
  std::vector<int32_t> checkoutsInPasses;
  std::vector<int32_t> portsOutInPasses;
  std::vector<int32_t> values;
  const auto record = [&] {
    checkoutsInPasses.push_back(h.Window().Checkouts() - startCheckouts);
    portsOutInPasses.push_back(h.Window().PortsOut());
    values.push_back(Bar().GetValue());
  };
  MoveAlong(8, kPress + 20);
  Probe(record);
  // Far off the side of the bar the thumb stays, wherever the pointer goes.
  MoveAlong(8 + 16 + 40, kPress + 60);
  // The pointer is at 64 across, past the thickness of 16 plus the slack of 32, so the pass is
  // ignored and the value stays at 59.
  Probe(record);
  // Back within reach it follows from the press again.
  MoveAlong(8, kPress + 40);
  Probe(record);
  MoveAlong(8, kPress + 30);
  Probe(record);
  Then([](standin::Timeline& t) { t.Release(); });
  PressAt(8, kPress);

  const std::vector<int32_t> expectedValues{20 * kMaximum / kTrack, 20 * kMaximum / kTrack,
                                            40 * kMaximum / kTrack, 30 * kMaximum / kTrack};
  EXPECT_EQ(values, expectedValues) << h.input.Trace();
  int32_t x = 0;
  int32_t y = 0;
  f.content->GetScrollPosition(&x, &y);
  EXPECT_EQ(y, 30 * kMaximum / kTrack);
  // The pressed thumb is drawn with a port of its own, then the scroller
  // keeps one for all passes; the final redraw takes one more.
  EXPECT_EQ(checkoutsInPasses, (std::vector<int32_t>{2, 2, 2, 2}));
  EXPECT_EQ(portsOutInPasses, (std::vector<int32_t>{1, 1, 1, 1}));
  EXPECT_EQ(h.Window().Checkouts() - startCheckouts, 3);
  EXPECT_EQ(h.Window().PortsOut(), 0);
  EXPECT_FALSE(f.scroller->HasBatchPort());
  EXPECT_EQ(Bar().GetPressedPart(), kBarPartNone);
}

// Twenty pixels over a travel of 200 are a tenth of the range, but the product 20 * 2^30 is
// 21474836480 and needs 64 bits on the way to the quotient 107374182.
TEST(VScrollBarThumbDrag, HugeRangesMoveByTheExactProduct) {
  PaneHarness h(kCop);
  // A vertical bar 246 long leaves a 200-pixel track beside the 16-pixel
  // thumb; content 245 high over 2^30 more pixels of image.
  constexpr int32_t kMaximum = 1 << 30;
  ScrollerFixture<TickScroller> f(h.Window(), {10, 10, 300, 261, 800, kMaximum + 245, true, true});
  VScrollBarPane& bar = *f.Vertical();
  ASSERT_EQ(bar.GetTrackLength(), 200);
  ASSERT_EQ(bar.GetMaximum(), kMaximum);
  int32_t sx = 0;
  int32_t sy = 0;
  bar.GetScreenOrigin(&sx, &sy);
  h.input.Press(sx + 8, sy + 20).MoveTo(sx + 8, sy + 40).Release();
  h.Click(bar, 8, 20);
  const int64_t expected = int64_t{20} * kMaximum / 200;
  ASSERT_EQ(f.scroller->scrolls.size(), 1u);
  EXPECT_EQ(f.scroller->scrolls[0].dy, expected);
  EXPECT_EQ(bar.GetValue(), expected);
  int32_t start = 0;
  int32_t end = 0;
  bar.GetThumbBounds(&start, &end);
  // The dropped fraction shows here: the offset comes out just below 20 and is cut to 19, so the
  // thumb starts at 34.
  EXPECT_EQ(start, 200 * expected / kMaximum + 15);
}

// --- Pixels ---------------------------------------------------------------------------------

// The look's own drawing of an element, on a bitmap of the element's size.
class ElementImage {
 public:
  // The bitmap is filled with kPaper first, so pixels the element leaves alone can be told from
  // drawn ones. The port has a block of its own and is gone before a pixel is read.
  ElementImage(int16_t look, int32_t element, int32_t state, int32_t width, int32_t height)
      : width_(width), height_(height) {
    dc_ = w32::CreateCompatibleDC(w32::HDC());
    bitmap_ = w32::CreateCompatibleBitmap(w32::HDC(), width, height);
    w32::SelectObject(dc_, bitmap_);
    const w32::HBRUSH brush = w32::CreateSolidBrush(kPaper);
    const w32::RECT all{0, 0, width, height};
    w32::FillRect(dc_, &all, brush);
    w32::DeleteObject(brush);
    {
      VGraphicsPort port(dc_);
      port.SetLookIndex(look);
      port.DrawElement(element, state, 0, 0, width, height, nullptr);
    }
  }
  ~ElementImage() {
    // GDI does not delete a bitmap while it is selected into a DC, so another one takes its place
    // first.
    w32::SelectObject(dc_, w32::GetStockObject(w32::STANDIN_DEFAULT_BITMAP));
    w32::DeleteObject(bitmap_);
    w32::DeleteDC(dc_);
  }
  // The object owns its DC and bitmap; a copy would delete them a second time.
  ElementImage(const ElementImage&) = delete;
  ElementImage& operator=(const ElementImage&) = delete;

  uint32_t Pixel(int32_t x, int32_t y) const { return w32::GetPixel(dc_, x, y); }

  static constexpr uint32_t kPaper = 0x00123456;

 private:
  int32_t width_;
  int32_t height_;
  w32::HDC dc_{};
  w32::HBITMAP bitmap_{};
};

// Compares the inside of a box of the window (`inset` pixels in from each
// side) with the element drawn at the box's size. The element must draw
// there, or the comparison would show nothing.
void ExpectElementInside(PaneHarness& h, int16_t look, int32_t element, int32_t state, int32_t x,
                         int32_t y, int32_t width, int32_t height, int32_t inset) {
  // Drawn at the full size of the box although only the inside is compared, so that the element's
  // edges fall where they do in the window.
  const ElementImage image(look, element, state, width, height);
  int32_t drawn = 0;
  int32_t mismatches = 0;
  for (int32_t row = inset; row < height - inset; ++row) {
    for (int32_t column = inset; column < width - inset; ++column) {
      const uint32_t wanted = image.Pixel(column, row);
      drawn += wanted != ElementImage::kPaper ? 1 : 0;
      mismatches += h.Pixel(x + column, y + row) != wanted ? 1 : 0;
    }
  }
  EXPECT_GT(drawn, 0) << "element " << element << " draws nothing there";
  EXPECT_EQ(mismatches, 0) << "element " << element << " at (" << x << ", " << y << ")"
                           << h.Art({x, y, x + width, y + height});
}

// The two looks differ in thumb length, so the thumb's box is read from the bar instead of being
// written out. With the fixed thumb of 16, value 200 gives 139 * 200 / 416 = 66, plus 15, so the
// thumb spans 81 to 97.
TEST(VScrollBarPixels, ThumbAndArrowsShowTheLooksElements) {
  for (const int16_t look : {kCop, kWin}) {
    SCOPED_TRACE(look);
    PaneHarness h(look);
    ScrollerFixture<> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
    f.content->ScrollTo(150, 200, false, kRedrawLater);
    f.scroller->Layout(kRedrawLater);
    w32::InvalidateRect(h.Hwnd(), nullptr, 0);
    h.Update();
    h.WriteImage(std::string("VScrollBarPixels.") + (look == kCop ? "Cop" : "Win"), false);

    // Vertical bar at window (294, 10), 16 x 185; horizontal at (10, 194),
    // 285 x 16. The outline may cover each part's outer pixel.
    VScrollBarPane& vertical = *f.Vertical();
    int32_t start = 0;
    int32_t end = 0;
    vertical.GetThumbBounds(&start, &end);
    EXPECT_EQ(start, vertical.GetTrackLength() * 200 / 416 + 15);
    ExpectElementInside(h, look, kElementVerticalThumb, kStateOff, 294, 10 + start, 16,
                        end - start, 1);
    ExpectElementInside(h, look, kElementArrowUp, kStateOff, 294, 10, 16, 16, 1);
    ExpectElementInside(h, look, kElementArrowDown, kStateOff, 294, 10 + 185 - 16, 16, 16, 1);
    VScrollBarPane& horizontal = *f.Horizontal();
    horizontal.GetThumbBounds(&start, &end);
    ExpectElementInside(h, look, kElementHorizontalThumb, kStateOff, 10 + start, 194,
                        end - start, 16, 1);
    ExpectElementInside(h, look, kElementArrowLeft, kStateOff, 10, 194, 16, 16, 1);
    ExpectElementInside(h, look, kElementArrowRight, kStateOff, 10 + 285 - 16, 194, 16, 16, 1);

    // Disabled, the bar shows its empty track where the thumb was.
    vertical.GetThumbBounds(&start, &end);
    // The thumb's bounds have to be read before this call: afterwards GetThumbBounds answers the
    // whole gap between the arrows, 16 to 169.
    vertical.SetDisabled(true);
    h.Update();
    // The disabled bar draws one track element over that gap, 185 - 32 = 153 long and starting at
    // 16, so row r of the bar is row r - 16 of this image.
    const ElementImage track(look, kElementVerticalTrack, kStateDisabled, 16, 185 - 32);
    const ElementImage thumb(look, kElementVerticalThumb, kStateOff, 16, end - start);
    // A match with the track proves little if track and thumb look the same there, so at least one
    // pixel must also differ from the thumb.
    int32_t differsFromThumb = 0;
    for (int32_t row = start + 1; row < end - 1; ++row) {
      for (int32_t column = 1; column < 15; ++column) {
        EXPECT_EQ(h.Pixel(294 + column, 10 + row), track.Pixel(column, row - 16))
            << "at (" << column << ", " << row << ")";
        differsFromThumb += h.Pixel(294 + column, 10 + row) != thumb.Pixel(column, row - start);
      }
    }
    EXPECT_GT(differsFromThumb, 0) << "no thumb is left" << h.Art({294, 10, 310, 195});
    EXPECT_EQ(h.Window().PortsOut(), 0);
  }
}

}  // namespace

}  // namespace vscroll_bar_pane_test
