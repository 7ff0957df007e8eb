/*
 * Drives a drag tracker through scripted mouse and keyboard input and checks what it calls, which
 * points it reports, what it paints and how it scrolls. Each test presses on a pane, builds a
 * RecordingTracker from that press, lines up moves and a release on the harness's input, and only
 * then calls Track, which returns once the drag is over. The recording subclass logs the callbacks
 * in order, and its hook lets a test look at the screen in mid-drag. The auto-scroll fixture
 * extends the basic one with a scroller that logs scroll messages before passing them on.
 */
#include "panes/VDragTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"
#include "platform/core/Timeline.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vdrag_tracker_test {

namespace {

using pane_testing::PaneHarness;

/// One call the tracker made to its subclass.
struct Call {
  std::string what;
  // Both distances stay 0 for calls that carry none, so an expected {"begin"} equals a logged one
  // field by field.
  int32_t dx = 0;
  int32_t dy = 0;
  friend bool operator==(const Call&, const Call&) = default;
};

// Sits in the namespace of Call so that GoogleTest finds it by argument-dependent lookup and
// prints readable entries such as move(5, -3) when two call lists differ.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << call.what << "(" << call.dx << ", " << call.dy << ")";
}

std::string Text(const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return std::to_string(x) + ", " + std::to_string(y);
}

/// Logs every call; its feedback paints a rectangle in source coordinates.
class RecordingTracker : public VDragTracker {
 public:
  using VDragTracker::VDragTracker;

  void BeginTracking(VGraphicsPort*) override { calls.push_back({"begin"}); }
  void TrackMove(VGraphicsPort*, VPane*, VPane*, int32_t dx, int32_t dy) override {
    calls.push_back({"move", dx, dy});
    // The hook runs between the first show and the last erase, so it sees the desktop with the
    // feedback still on it.
    if (onMove) onMove();
  }
  void EndTracking(VGraphicsPort*, VPane*) override { calls.push_back({"end"}); }
  void DrawFeedback(VGraphicsPort* port, bool erase) override {
    calls.push_back({erase ? "erase" : "show"});
    // Show and erase paint the same rectangle and the flag is only logged, so the second paint has
    // to undo the first for the screen to end up as it was.
    port->PaintRectShape(feedback);
  }

  std::vector<Call> calls;
  VRectShape feedback{0, 0, 0, 0};
  std::function<void()> onMove;
};

// The source sits at (50, 40) of the window, 100 x 80: on the screen its
// box is (150, 140) to (250, 220).
class VDragTrackerTest : public ::testing::Test {
 protected:
  VDragTrackerTest() : source_(new VPane(&h_.Window(), nullptr)) {
    source_->MoveTo(50, 40, kRedrawNone);
    source_->SetSize(100, 80, kRedrawNone);
  }

  // Declared before source_, whose initializer needs the harness's window to exist already.
  PaneHarness h_;
  VPane* source_;
};

TEST_F(VDragTrackerTest, CallSequencesFollowMovesAndWatchedModifiers) {
  struct Case {
    const char* what;
    bool watchShift;
    std::function<void(standin::Timeline&)> script;
    std::vector<Call> expected;
  };
  const std::vector<Call> still = {{"begin"}, {"show"}, {"erase"}, {"end"}};
  // Passes with a still mouse and unchanged keys give no move. A change of a watched modifier
  // gives one of distance (0, 0). The press at (10, 10) is screen point (160, 150), so a mouse at
  // (165, 147) has moved by 5 and -3.
  const Case kCases[] = {
      {"press and release", false, [](standin::Timeline& t) { t.Hold(3).Release(); }, still},
      {"Shift, watched", true,
       [](standin::Timeline& t) { t.Key(standin::Timeline::kShift, true).Hold(2).Release(); },
       {{"begin"}, {"show"}, {"move", 0, 0}, {"erase"}, {"end"}}},
      {"Shift, not watched", false,
       [](standin::Timeline& t) { t.Key(standin::Timeline::kShift, true).Hold(2).Release(); },
       still},
      {"a move", false, [](standin::Timeline& t) { t.MoveTo(165, 147).Hold(2).Release(); },
       {{"begin"}, {"show"}, {"move", 5, -3}, {"erase"}, {"end"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    standin::InputState idle;
    // The harness serves all cases, so a Shift key left down or a moved mouse from the case before
    // has to be reset before the next press.
    h_.input.SetState(idle);
    RecordingTracker tracker(source_, h_.PressAt(*source_, 10, 10));
    tracker.SetWatchedModifiers(false, false, c.watchShift);
    c.script(h_.input);
    tracker.Track();
    EXPECT_EQ(tracker.calls, c.expected) << h_.input.Trace();
    EXPECT_FALSE(tracker.IsTracking());
  }
}

TEST_F(VDragTrackerTest, StartAndCurrentPointsInEachSpace) {
  auto* other = new VPane(&h_.Window(), nullptr);
  other->MoveTo(300, 200, kRedrawNone);
  other->SetSize(50, 50, kRedrawNone);
  // The window's client area is at (100, 100) below a 19-pixel caption.
  struct Case {
    const char* where;
    int32_t screenX;
    int32_t screenY;
    VPane* target;
    VPoint current[4];  // spaces 0 to 3
  };
  // Screen (407, 309) less the client origin (100, 100) is (307, 209), less the pane's (300, 200)
  // is (7, 9), and plus the caption is (307, 228). With no target, spaces 0 to 2 share one answer
  // that includes the caption: 60 - 100 + 19 = -21.
  const Case kCases[] = {
      {"over the other pane", 407, 309, other,
       {VPoint(7, 9), VPoint(307, 209), VPoint(307, 228), VPoint(407, 309)}},
      {"over no window", 50, 60, nullptr,
       {VPoint(-50, -21), VPoint(-50, -21), VPoint(-50, -21), VPoint(50, 60)}},
  };
  // The start point stays relative to the source, whatever the target is: (10, 20) in the pane is
  // (60, 60) in the client area, since the pane sits at (50, 40).
  const VPoint kStart[] = {VPoint(10, 20), VPoint(60, 60), VPoint(60, 79), VPoint(160, 160)};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.where);
    RecordingTracker tracker(source_, h_.PressAt(*source_, 10, 20));
    h_.input.MoveTo(c.screenX, c.screenY).Release();
    tracker.Track();
    EXPECT_EQ(tracker.GetTarget(), c.target);
    // The space constants are consecutive and start at 0, so they also index the two tables of
    // expected points.
    for (int32_t space = kDragSpaceLocal; space <= kDragSpaceScreen; ++space) {
      SCOPED_TRACE(space);
      VPoint point(0, 0);
      tracker.GetCurrentPoint(&point, space);
      EXPECT_EQ(Text(point), Text(c.current[space]));
      tracker.GetStartPoint(&point, space);
      EXPECT_EQ(Text(point), Text(kStart[space]));
    }
    int32_t dx = 0;
    int32_t dy = 0;
    tracker.GetTotalDelta(&dx, &dy);
    EXPECT_EQ(dx, c.screenX - 160);
    EXPECT_EQ(dy, c.screenY - 160);
  }
}

/// Answers one pane wherever the mouse is over a window, and counts its
/// deletion.
class FixedFinder : public VDragTargetFinder {
 public:
  FixedFinder(VPane* pane, int32_t* deleted) : pane_(pane), deleted_(deleted) {}
  ~FixedFinder() override { ++*deleted_; }
  VPane* FindPaneAt(ToolboxPort, const VPoint&) override { return pane_; }

 private:
  VPane* pane_;
  // Points at a counter owned by the test, which must outlive the finder because the destructor
  // writes to it.
  int32_t* deleted_;
};

TEST_F(VDragTrackerTest, TheTrackerOwnsItsFinderAndAsksTheLastOneSet) {
  int32_t deleted = 0;
  {
    RecordingTracker tracker(source_, h_.PressAt(*source_, 10, 10));
    tracker.SetTargetFinder(new FixedFinder(nullptr, &deleted));
    tracker.SetTargetFinder(new FixedFinder(source_, &deleted));
    EXPECT_EQ(deleted, 1) << "the replaced finder";
    // Far from the source, over its window.
    h_.input.MoveTo(600, 500).Release();
    tracker.Track();
    EXPECT_EQ(tracker.GetTarget(), source_);
    VPoint point(0, 0);
    tracker.GetCurrentPoint(&point, kDragSpaceLocal);
    // Screen (600, 500) is (500, 400) in the window, and the source's origin (50, 40) comes off
    // that. The point is local to the target even though it lies far outside the pane's box.
    EXPECT_EQ(Text(point), "450, 360");
  }
  EXPECT_EQ(deleted, 2) << "the tracker's own";
}

// Feedback is drawn on the desktop in source coordinates, clipped to the
// bounds, and gone again when the drag ends.
TEST_F(VDragTrackerTest, FeedbackLandsOnTheDesktopInsideTheBoundsAndErasesItself) {
  struct Case {
    int32_t boundsMode;
    bool outsideTheSourceShows;
  };
  const Case kCases[] = {
      {kDragBoundsSourcePane, false},
      {kDragBoundsSourceWindow, true},
      {kDragBoundsScreen, true},
  };
  // The feedback reaches 10 pixels above and left of the source's box.
  const w32::RECT area{130, 120, 200, 180};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.boundsMode);
    const std::vector<uint32_t> before = h_.ScreenPixels(area);
    RecordingTracker tracker(source_, h_.PressAt(*source_, 10, 10));
    tracker.SetBoundsMode(c.boundsMode);
    // Position and size, not two corners: with the source at (150, 140) on the screen it covers x
    // from 140 to 179 and y from 130 to 159.
    tracker.feedback = VRectShape(-10, -10, 40, 30);
    std::vector<uint32_t> during;
    tracker.onMove = [&] { during = h_.ScreenPixels(area); };
    // One pixel away from the press at (160, 150) is enough to cause the TrackMove in which the
    // hook takes its picture.
    h_.input.MoveTo(161, 151).Release();
    tracker.Track();
    // Had TrackMove not run, the picture would be empty and the indexing below would read past its
    // end, so this must stop the test.
    ASSERT_EQ(during.size(), before.size());
    auto changed = [&](int32_t x, int32_t y) {
      // Pixels are in rows of 70 starting at (130, 120), so (150, 140) is at 20 * 70 + 20 = 1420.
      const size_t at = static_cast<size_t>((y - area.top) * (area.right - area.left) +
                                            (x - area.left));
      return during[at] != before[at];
    };
    EXPECT_TRUE(changed(150, 140)) << "the source's top-left";
    EXPECT_TRUE(changed(179, 159)) << "the feedback's last pixel";
    EXPECT_FALSE(changed(180, 150)) << "right of the feedback";
    EXPECT_FALSE(changed(150, 160)) << "below the feedback";
    EXPECT_EQ(changed(145, 135), c.outsideTheSourceShows) << "above and left of the source";
    EXPECT_EQ(h_.ScreenPixels(area), before);
  }
}

/// A scroller that logs the -987 messages it answers.
class LoggingScroller : public VScrollerPane {
 public:
  using VScrollerPane::VScrollerPane;

  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code == kMsgScrollBoth) {
      // Logged before the base class acts, so the entry holds the distance asked for, even where
      // the content can move only part of it.
      Call call{"scroll"};
      UnpackScroll(argument, &call.dx, &call.dy);
      scrolls.push_back(call);
      senders.push_back(sender);
    }
    return VScrollerPane::HandleMessage(sender, code, argument);
  }

  std::vector<Call> scrolls;
  std::vector<VStreamable*> senders;
};

// A scroller at (0, 100) of the window with both bars, its content 200 x
// 200 (the screen box (100, 200) to (300, 400)) and image 1000 x 1000:
// page steps are 190, line steps 20.
class AutoScrollTest : public VDragTrackerTest {
 protected:
  AutoScrollTest()
      : fixture_(h_.Window(), pane_testing::ScrollerPlace{0, 100, 216, 216, 1000, 1000}),
        pane_(fixture_.content) {}

  // Must come before pane_, which is initialized from its content.
  pane_testing::ScrollerFixture<LoggingScroller> fixture_;
  VScrollablePane* pane_;
};

TEST_F(AutoScrollTest, OutsideTheBoxEveryPassScrollsByPagesOrLinesUntilTheEnd) {
  struct Case {
    const char* what;
    int32_t startX;
    int32_t startY;
    int32_t mouseX;
    int32_t mouseY;
    bool lockVertical;
    std::vector<Call> scrolls;
    int32_t endX;
    int32_t endY;
  };
  const Call left{"scroll", -190, 0};
  const Call lineLeft{"scroll", -20, 0};
  const Call down{"scroll", 0, 190};
  const Call lineUp{"scroll", 0, -20};
  // Forty pixels outside scrolls by pages and ten by lines. Three pages take 400 to 210, 20 and 0,
  // and the two passes left send nothing. Below, five pages stop at 800, the image's 1000 less the
  // 200 in view, yet the fifth still asks for 190.
  const Case kCases[] = {
      {"40 left: pages until 0", 400, 0, 60, 300, false, {left, left, left}, 0, 0},
      {"10 left: lines", 400, 0, 90, 300, false, {lineLeft, lineLeft, lineLeft, lineLeft, lineLeft},
       300, 0},
      {"below", 0, 0, 200, 450, false, {down, down, down, down, down}, 0, 800},
      {"below, locked", 0, 0, 200, 450, true, {}, 0, 0},
      {"10 above: negative lines", 0, 100, 200, 190, false, {lineUp, lineUp, lineUp, lineUp, lineUp},
       0, 0},
      {"right at the end", 800, 0, 340, 300, false, {}, 800, 0},
      {"inside", 400, 0, 200, 300, false, {}, 400, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture_.scroller->scrolls.clear();
    fixture_.scroller->senders.clear();
    // The scroller is shared by the cases, so each sets its own start position instead of going on
    // from where the last one ended.
    pane_->ScrollTo(c.startX, c.startY, true, kRedrawNone);
    RecordingTracker tracker(pane_, h_.PressAt(*pane_, 100, 100));
    tracker.SetAutoScrollPane(pane_, false, c.lockVertical);
    // Five passes with the mouse at the spot, then the release.
    h_.input.MoveTo(c.mouseX, c.mouseY).Hold(4).Release();
    tracker.Track();
    EXPECT_EQ(fixture_.scroller->scrolls, c.scrolls);
    int32_t x = 0;
    int32_t y = 0;
    pane_->GetScrollPosition(&x, &y);
    EXPECT_EQ(x, c.endX);
    EXPECT_EQ(y, c.endY);
    // The feedback is taken off around every scroll and put back after.
    size_t shows = 0;
    size_t erases = 0;
    for (const Call& call : tracker.calls) {
      shows += call.what == "show";
      erases += call.what == "erase";
    }
    // One show opens the drag and one follows each scroll; one erase precedes each scroll and one
    // closes the drag. Three scrolls therefore make four of both.
    EXPECT_EQ(shows, c.scrolls.size() + 1);
    EXPECT_EQ(erases, c.scrolls.size() + 1);
    for (const VStreamable* sender : fixture_.scroller->senders) EXPECT_EQ(sender, &tracker);
    EXPECT_EQ(fixture_.Horizontal()->GetValue(), c.endX) << "the bar follows";
    EXPECT_EQ(fixture_.Vertical()->GetValue(), c.endY) << "the bar follows";
  }
}

}  // namespace

}  // namespace vdrag_tracker_test
