#include "panes/VPaneDragTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VDragTypeList.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Gdi.h"
#include "services/VCursorManager.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_drag_tracker_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::TestWindowPane;

constexpr int32_t kTextKind = 1;

/// One DrawDropFeedback a pane received, in its own coordinates.
struct Feedback {
  std::string pane;
  int32_t mode = 0;
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Feedback&, const Feedback&) = default;
};

std::ostream& operator<<(std::ostream& out, const Feedback& f) {
  return out << f.pane << " mode " << f.mode << " at (" << f.x << ", " << f.y << ")";
}

VUniStr63 Name(const char16_t* text) {
  VUniStr63 name;
  name.SetFromUniChars(text, 0, static_cast<int32_t>(std::char_traits<char16_t>::length(text)));
  return name;
}

/// A pane that offers "TEXT" (a source) or accepts it (a target). A target
/// frames a 10 x 10 square around the point in its window, in transfer
/// mode 2, and logs every feedback call.
class DropPane : public VPane {
 public:
  DropPane(VContainerPane* parent, const char* name, bool target, std::vector<Feedback>* log)
      : VPane(parent, nullptr), name_(name), log_(log) {
    VUniStr63 text = Name(u"TEXT");
    spec_.AddType(!target, target, text);
    if (target) spec_.SetKinds(kTextKind);
  }

  VDragTypeList* GetDropSpec() override { return &spec_; }
  void DrawDropFeedback(const VDragTypeList* offered, int32_t kind, VRectShape* rect,
                        const VPoint& point, int32_t mode) override {
    EXPECT_NE(offered, nullptr);
    EXPECT_EQ(kind, kTextKind);
    int32_t x = 0;
    int32_t y = 0;
    point.Get(&x, &y);
    log_->push_back({name_, mode, x, y});
    const VPaneGuard self(this);
    if (onFeedback) onFeedback(mode);
    if (!self.IsAlive()) return;
    // Show and move draw at the point; erase and move take the old square
    // off first.
    if (mode != 0) Frame(*rect);
    if (mode == 1) return;
    *rect = VRectShape(x - 5, y - 5, 10, 10);
    Frame(*rect);
  }

  std::function<void(int32_t mode)> onFeedback;

 private:
  void Frame(const VRectShape& rect) {
    VGraphicsPort* port = GetPort();
    if (!port) return;
    port->SetTransferMode(2);
    port->FrameRectShape(rect);
    Flush();
  }

  std::string name_;
  std::vector<Feedback>* log_;
  VDragTypeList spec_;
};

/// The harness with a cursor manager, and a second window whose client area
/// lies at (800, 150), 300 x 200.
class VPaneDragTrackerTest : public ::testing::Test {
 protected:
  VPaneDragTrackerTest()
      : previousCursors_(gCursorManager), cursors_(std::make_unique<VCursorManager>()),
        second_(h_.AddWindow(800, 150, 300, 200)) {
    gCursorManager = cursors_.get();
  }
  ~VPaneDragTrackerTest() override { gCursorManager = previousCursors_; }

  DropPane* Add(VContainerPane& parent, const char* name, bool target, int32_t x, int32_t y,
                int32_t width, int32_t height) {
    auto* pane = new DropPane(&parent, name, target, &log_);
    pane->MoveTo(x, y, kRedrawNone);
    pane->SetSize(width, height, kRedrawNone);
    return pane;
  }

  PaneHarness h_;
  VCursorManager* previousCursors_;
  std::unique_ptr<VCursorManager> cursors_;
  TestWindowPane& second_;
  std::vector<Feedback> log_;
};

TEST_F(VPaneDragTrackerTest, MovingBetweenPanesErasesOnOneAndShowsOnTheOther) {
  DropPane* source = Add(h_.Window(), "S", false, 10, 10, 50, 50);
  DropPane* a = Add(h_.Window(), "A", true, 300, 50, 100, 100);
  DropPane* b = Add(second_, "B", true, 20, 20, 200, 150);
  b->SetCursorId(3);
  // The screen the drag crosses, from the source to B.
  const w32::RECT screen{100, 100, 1100, 350};
  const std::vector<uint32_t> desktop = h_.ScreenPixels(screen);
  const std::vector<uint32_t> first = PaneHarness::WindowPixels(h_.Window());
  const std::vector<uint32_t> second = PaneHarness::WindowPixels(second_);

  VPaneDragTracker tracker(source, h_.PressAt(*source, 5, 5));
  tracker.SetKind(kTextKind);
  EXPECT_EQ(tracker.GetBoundsMode(), kDragBoundsScreen);
  std::vector<uint32_t> framed;
  a->onFeedback = [&](int32_t mode) {
    if (mode == 1) framed = PaneHarness::WindowPixels(h_.Window());
  };
  // A at 50, 50 and inside its square; B at 30, 40 and inside its square.
  h_.input.MoveTo(450, 200).MoveTo(451, 201).MoveTo(850, 210).MoveTo(852, 211).Release();
  tracker.Track();

  const std::vector<Feedback> expected = {
      {"A", 0, 50, 50}, {"A", 2, 51, 51}, {"A", 1, 51, 51},
      {"B", 0, 30, 40}, {"B", 2, 32, 41}, {"B", 1, 32, 41},
  };
  EXPECT_EQ(log_, expected) << h_.input.Trace();
  EXPECT_NE(framed, first) << "A framed its square in its window";
  EXPECT_EQ(tracker.GetTarget(), b);
  EXPECT_EQ(cursors_->GetCursor(), 3) << "the target sets its cursor";
  // Every square was framed twice: nothing is left on the windows or the
  // desktop.
  EXPECT_EQ(PaneHarness::WindowPixels(h_.Window()), first);
  EXPECT_EQ(PaneHarness::WindowPixels(second_), second);
  EXPECT_EQ(h_.ScreenPixels(screen), desktop);
}

TEST_F(VPaneDragTrackerTest, NoFeedbackGoesToMissingTargetsAndTheCursorEndsAsBefore) {
  DropPane* source = Add(h_.Window(), "S", false, 10, 10, 50, 50);
  DropPane* a = Add(h_.Window(), "A", true, 300, 50, 100, 100);
  // A window of the layer without a pane, below the first window.
  const tbport::ToolboxWindow bare =
      tbport::NewWindow(ToolboxRect{600, 100, 700, 200}, "bare", true, tbport::kPlainBox, 0);
  cursors_->SetCursor(2);
  VPaneDragTracker tracker(source, h_.PressAt(*source, 5, 5));
  tracker.SetKind(kTextKind);
  tracker.SetTrackingCursor(1);
  int32_t cursorDuringDrag = -1;
  a->onFeedback = [&](int32_t) { cursorDuringDrag = cursors_->GetCursor(); };
  // The desk twice, A, the bare window, the desk, and the release there.
  h_.input.MoveTo(20, 20).MoveTo(30, 30).MoveTo(450, 200).MoveTo(150, 650).MoveTo(20, 800);
  h_.input.Release();
  tracker.Track();

  const std::vector<Feedback> expected = {{"A", 0, 50, 50}, {"A", 1, 50, 50}};
  EXPECT_EQ(log_, expected) << h_.input.Trace();
  EXPECT_EQ(tracker.GetTarget(), nullptr);
  EXPECT_EQ(cursorDuringDrag, 1);
  EXPECT_EQ(cursors_->GetCursor(), 2);
  VPoint point(0, 0);
  tracker.GetCurrentPoint(&point, kDragSpaceScreen);
  EXPECT_TRUE(point.Equals(VPoint(20, 800)));
  tbport::DisposeWindow(bare);
}

// The erase at the end of the drag closes the source's window. Whether the
// target goes with it or not, the tracker touches neither afterwards.
TEST_F(VPaneDragTrackerTest, ATargetClosingTheSourcesWindowAtTheEndRunsClean) {
  struct Case {
    const char* what;
    bool targetInSourceWindow;
    int32_t cursor;
  };
  const Case kCases[] = {
      {"the target in another window", false, 3},
      {"the target in the source's window", true, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    TestWindowPane& doomed = h_.AddWindow(300, 620, 200, 100);
    DropPane* source = Add(doomed, "S", false, 10, 10, 50, 50);
    DropPane* target = c.targetInSourceWindow ? Add(doomed, "T", true, 100, 10, 80, 80)
                                              : Add(h_.Window(), "T", true, 300, 50, 100, 100);
    target->SetCursorId(3);
    target->onFeedback = [&](int32_t mode) {
      if (mode == 1) h_.CloseAddedWindow(&doomed);
    };
    cursors_->SetCursor(2);
    VPaneDragTracker tracker(source, h_.PressAt(*source, 5, 5));
    tracker.SetKind(kTextKind);
    h_.DragTo(*target, 20, 30);
    tracker.Track();
    const std::vector<Feedback> expected = {{"T", 0, 20, 30}, {"T", 1, 20, 30}};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(tracker.GetSource(), nullptr);
    EXPECT_EQ(tracker.GetTarget() != nullptr, !c.targetInSourceWindow);
    EXPECT_EQ(cursors_->GetCursor(), c.cursor);
    if (!c.targetInSourceWindow) {
      target->onFeedback = nullptr;
      h_.Window().RemoveChild(target);
      delete target;
    }
  }
}

}  // namespace

}  // namespace vpane_drag_tracker_test
