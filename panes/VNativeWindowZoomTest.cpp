/*
 * Checks zooming and title-bar dragging of a native window with a main window and an environment
 * set up around it. The base fixture builds the session, the main window, its record and the
 * environment in that order, since each reads the one before, and takes them down in reverse. The
 * drag fixture adds a shown window and a scripted input timeline; a drag runs synchronously and
 * consumes the presses, moves and releases queued on it. Expected places are worked out from the
 * main window's client area and the menu bar height.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "panes/VNativeWindow.h"
#include "platform/core/Timeline.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/Time.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

// A main window whose client area lies at (40, 30), 800 x 600, an
// environment that reads it, and the host the windows are made with.
class NativeWindowZoomTest : public ::testing::Test {
 protected:
  NativeWindowZoomTest() {
    session_ = std::make_unique<HostSession>(host_);
    ToolboxRect bounds;
    bounds.left = 40;
    bounds.top = 30;
    // 840 - 40 = 800 wide and 630 - 30 = 600 high; the zoom tests do their sums with these
    // numbers.
    bounds.right = 840;
    bounds.bottom = 630;
    main_ = tbport::NewWindow(bounds, "Main", true, tbport::kDocumentWindow, 0);
    // The record that was set before is saved so that the destructor can put it back. The new one
    // is a member of this fixture and must not stay registered after it.
    previousRecord_ = tbport::GetSystemObject(tbport::kMainWindowRecordCode);
    record_.window = tbport::GetWindowHwnd(main_);
    tbport::SetMainWindowRecord(&record_);
    // The environment finds the main window when it is made.
    environment_ = std::make_unique<VEnvironment>();
    previousEnvironment_ = gEnvironment;
    gEnvironment = environment_.get();
  }
  ~NativeWindowZoomTest() override {
    // The global goes back before the environment it points to is destroyed, and the record before
    // the window it names is disposed of.
    gEnvironment = previousEnvironment_;
    environment_.reset();
    tbport::SetMainWindowRecord(previousRecord_);
    tbport::DisposeWindow(main_);
    session_.reset();
  }

  standin::StandInHost host_;
  std::unique_ptr<HostSession> session_;
  std::unique_ptr<VEnvironment> environment_;
  VEnvironment* previousEnvironment_ = nullptr;
  tbport::ToolboxWindow main_ = 0;
  tbport::MainWindowRecord record_;
  const tbport::MainWindowRecord* previousRecord_ = nullptr;
};

TEST_F(NativeWindowZoomTest, ZoomFillsTheMainWindowBelowTheMenuBarAndTogglesBackExactly) {
  // A local window is destroyed at the end of the test body, while the fixture's session and
  // environment are still up.
  VNativeWindow window(nullptr, VNativeWindow::kPopup, false, false, false);
  window.MoveTo(300, 200, kRedrawNone);
  window.SetSize(120, 60, kRedrawNone);
  window.Show(true);

  window.ToggleZoom();
  EXPECT_TRUE(window.IsZoomed());
  // Read from the environment instead of written as a number, so the sums hold whatever height it
  // reports.
  const int32_t menuBar = environment_->GetMenuBarHeight();
  int32_t x = 0, y = 0, width = 0, height = 0;
  window.GetPosition(&x, &y);
  window.GetSize(&width, &height);
  // No caption: no room for one above.
  EXPECT_EQ(x, 40 + 10);
  // The zoomed window keeps 10 pixels clear on each side: x is 50 and the width 800 - 20 = 780,
  // while the top also starts below the menu bar.
  EXPECT_EQ(y, 30 + menuBar + 10);
  EXPECT_EQ(width, 800 - 20);
  EXPECT_EQ(height, 600 - menuBar - 20);
  EXPECT_TRUE(window.IsShown());
  const ToolboxRect port = tbport::GetPortRect(window.GetMacPort());
  EXPECT_EQ(port.right - port.left, width) << "the porting-layer window took the size";

  // The place and size from before the first toggle must come back to the pixel, so the window has
  // to remember them and not recompute them.
  window.ToggleZoom();
  EXPECT_FALSE(window.IsZoomed());
  window.GetPosition(&x, &y);
  window.GetSize(&width, &height);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 60);
  EXPECT_TRUE(window.IsShown());
}

TEST_F(NativeWindowZoomTest, ACaptionedWindowZoomsBelowRoomForItsCaption) {
  VNativeWindow window(nullptr, VNativeWindow::kDocument, true, true, true);
  window.MoveTo(300, 200, kRedrawNone);
  window.SetSize(120, 60, kRedrawNone);
  window.Show(true);
  window.ToggleZoom();
  const int32_t menuBar = environment_->GetMenuBarHeight();
  int32_t x = 0, y = 0, width = 0, height = 0;
  window.GetPosition(&x, &y);
  window.GetSize(&width, &height);
  EXPECT_EQ(x, 40 + 10);
  // The position names the client area, so 20 more pixels are left above it for the caption. The
  // height gives up the same 20, which keeps the bottom edge at 620, as for a window without a
  // caption.
  EXPECT_EQ(y, 30 + menuBar + 10 + 20);
  EXPECT_EQ(height, 600 - menuBar - 20 - 20);
  window.ToggleZoom();
  window.GetPosition(&x, &y);
  window.GetSize(&width, &height);
  EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{300, 200, 120, 60}));
}

// --- Dragging ---

// A captioned window at (300, 200), 120 x 60, shown without the focus, and
// the input timeline the drag reads.
class NativeWindowDragTest : public NativeWindowZoomTest {
 protected:
  // The base fixture is complete before this window is made, and the window is destroyed before
  // the base tears the session down.
  NativeWindowDragTest() : window_(nullptr, VNativeWindow::kDocument, false, false, true) {
    w32::hooks::SetTickCount(0);
    installed_ = std::make_unique<standin::ScopedTimeline>(input_);
    window_.MoveTo(300, 200, kRedrawNone);
    window_.SetSize(120, 60, kRedrawNone);
    window_.Show(true);
    // Showing the window takes the focus, so it is given up again to let a test see whether the
    // drag brings it back.
    window_.LoseFocus(nullptr);
    EXPECT_TRUE(tbport::hooks::PointInPart(window_.GetMacPort(), tbport::kInDrag, &grip_));
  }
  ~NativeWindowDragTest() override {
    installed_.reset();
    w32::hooks::ResetClock();
  }
  // Compares the pane's position with the real client corner before returning it, so every check
  // of the place also checks that the two agree.
  std::vector<int32_t> Place() {
    int32_t x = 0, y = 0;
    window_.GetPosition(&x, &y);
    w32::POINT origin{0, 0};
    w32::ClientToScreen(window_.GetHwnd(), &origin);
    EXPECT_EQ((std::vector<int32_t>{origin.x, origin.y}), (std::vector<int32_t>{x, y}))
        << "the real window moved with the pane";
    return {x, y};
  }

  VNativeWindow window_;
  standin::Timeline input_;
  std::unique_ptr<standin::ScopedTimeline> installed_;
  ToolboxPoint grip_;
};

TEST_F(NativeWindowDragTest, TheWindowMovesByTheOutlinesOffsetAndTakesTheFocus) {
  struct Case {
    const char* what;
    int32_t dh, dv;
    std::vector<int32_t> place;
  };
  // The window stays where the last case left it: 300 + 30 = 330 and 200 + 20 = 220, then 330 - 50
  // = 280. The last two cases must leave (280, 220) alone.
  const Case kCases[] = {
      {"right and down", 30, 20, {330, 220}},
      {"back left", -50, 0, {280, 220}},
      {"not moved", 0, 0, {280, 220}},
      {"released off the screen", -2000, 0, {280, 220}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The title bar has moved with the window, so the grip point is looked up again for each case.
    ASSERT_TRUE(tbport::hooks::PointInPart(window_.GetMacPort(), tbport::kInDrag, &grip_));
    window_.LoseFocus(nullptr);
    input_.Press(grip_.h, grip_.v).MoveTo(grip_.h + c.dh, grip_.v + c.dv, 3).Release();
    window_.DragWindow();
    EXPECT_EQ(Place(), c.place);
    EXPECT_TRUE(window_.HasFocus());
    // The drag must use up the whole script, or leftover steps would run into the next case.
    EXPECT_EQ(input_.PendingSteps(), 0u);
  }
}

TEST_F(NativeWindowDragTest, ControlKeepsTheFocusWhereItIsAndAnUpButtonDragsNothing) {
  input_.Key(standin::Timeline::kControl, true);
  // Advances past the key step, so Control already counts as held when the drag begins.
  input_.Advance();
  input_.Press(grip_.h, grip_.v).MoveTo(grip_.h + 10, grip_.v + 10).Release();
  window_.DragWindow();
  EXPECT_FALSE(window_.HasFocus()) << "Control held";
  EXPECT_EQ(Place(), (std::vector<int32_t>{310, 210}));
  input_.Key(standin::Timeline::kControl, false);
  input_.Advance();

  // The button went up before the drag began: the focus, and nothing else.
  window_.DragWindow();
  // With no press waiting, the drag call returns without moving anything but still takes the
  // focus, as Control is up again.
  EXPECT_TRUE(window_.HasFocus());
  EXPECT_EQ(Place(), (std::vector<int32_t>{310, 210}));
}

}  // namespace
