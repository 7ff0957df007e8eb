/*
 * Checks that zooming a native window fills the main window's client area under the menu bar, less
 * a gap of 10 on each side, and that a second zoom restores the old place and size. The fixture
 * sets up a host session, a main window, the record naming it and an environment, in that order.
 * Record and environment replace the global ones until teardown.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/tbport/Windows.h"
#include "platform/win32/Windows.h"
#include "services/VEnvironment.h"
#include "services/VNativeWindow.h"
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
    bounds.right = 840;
    bounds.bottom = 630;
    main_ = tbport::NewWindow(bounds, "Main", true, tbport::kDocumentWindow, 0);
    // Kept so that the destructor can put it back: record_ is part of the fixture and must not
    // stay registered once the fixture is gone.
    previousRecord_ = tbport::GetSystemObject(tbport::kMainWindowRecordCode);
    record_.window = tbport::GetWindowHwnd(main_);
    tbport::SetMainWindowRecord(&record_);
    // The environment finds the main window when it is made.
    environment_ = std::make_unique<VEnvironment>();
    previousEnvironment_ = gEnvironment;
    gEnvironment = environment_.get();
  }
  // Undoes the setup backwards: the global stops pointing at the environment before that is
  // destroyed, and the record naming the main window is replaced before the window is disposed of.
  ~NativeWindowZoomTest() override {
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
  VNativeWindow window(nullptr, VNativeWindow::kPopup, false, false, false);
  window.MoveTo(300, 200, kRedrawNone);
  window.SetSize(120, 60, kRedrawNone);
  window.Show(true);

  window.ToggleZoom();
  EXPECT_TRUE(window.IsZoomed());
  const int32_t menuBar = environment_->GetMenuBarHeight();
  int32_t x = 0, y = 0, width = 0, height = 0;
  window.GetPosition(&x, &y);
  window.GetSize(&width, &height);
  // No caption: no room for one above.
  EXPECT_EQ(x, 40 + 10);
  EXPECT_EQ(y, 30 + menuBar + 10);
  // The gap of 10 counts twice in a size, so the width is 780; the height loses the menu bar as
  // well.
  EXPECT_EQ(width, 800 - 20);
  EXPECT_EQ(height, 600 - menuBar - 20);
  EXPECT_TRUE(window.IsShown());
  const ToolboxRect port = tbport::GetPortRect(window.GetMacPort());
  EXPECT_EQ(port.right - port.left, width) << "the porting-layer window took the size";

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

}  // namespace
