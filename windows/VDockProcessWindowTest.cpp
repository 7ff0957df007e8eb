#include "windows/VDockProcessWindow.h"

#include <gtest/gtest.h>

#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"
#include "plugin/DockProcessWindowMaker.h"
#include "plugin/VDockHost.h"

namespace {

using pane_testing::PaneHarness;

TEST(VDockProcessWindowTest, ADockHostsProcessWindowIsLocalNamedAfterItAndOfKindTwo) {
  PaneHarness harness;
  standin::ProcessModel& processes = harness.Host().Processes();
  VDockHost dock(nullptr);
  dock.SetTitleCString("Palette");
  VDockProcessWindow loop(&dock);
  EXPECT_EQ(loop.GetHostWindowKind(), VWindowEventLoop::kDockHostWindow);
  EXPECT_TRUE(loop.IsLocal());
  EXPECT_EQ(loop.GetStackSize(), VProcessWindow::kDefaultStackSize);
  loop.Start();
  // The process name is the dock's title with a dollar sign in front, so the title must be set
  // before the window is built.
  EXPECT_EQ(processes.Name(loop.GetProcess()), "$Palette");
  loop.RequestClose();
  processes.EndAll();
}

/// The maker there was goes back at the end.
class KeptMaker {
 public:
  // The maker is global to the program, so it is read here and put back by the destructor, even
  // when an ASSERT leaves the test early.
  KeptMaker() : previous_(GetDockProcessWindowMaker()) {}
  ~KeptMaker() { SetDockProcessWindowMaker(previous_); }
  KeptMaker(const KeptMaker&) = delete;
  KeptMaker& operator=(const KeptMaker&) = delete;

 private:
  DockProcessWindowMaker previous_;
};

TEST(VDockProcessWindowTest, ADockHostMakesItsProcessWindowThroughTheInstalledMaker) {
  PaneHarness harness;
  standin::ProcessModel& processes = harness.Host().Processes();
  const KeptMaker kept;
  {
    VDockHost dock(nullptr);
    dock.SetTitleCString("Palette");
    SetDockProcessWindowMaker(nullptr);
    // Without a maker there is no window, and the failed call must not stop a later one from
    // succeeding.
    EXPECT_EQ(dock.EnsureProcessWindow(), nullptr);

    SetDockProcessWindowMaker(&MakeDockProcessWindow);
    VProcessWindow* window = dock.EnsureProcessWindow();
    ASSERT_NE(dynamic_cast<VDockProcessWindow*>(window), nullptr);
    EXPECT_EQ(dock.EnsureProcessWindow(), window) << "one window";
    EXPECT_NE(window->GetProcess(), 0) << "started";
    EXPECT_EQ(processes.Name(window->GetProcess()), "$Palette");
    dock.CloseProcessWindow();
    EXPECT_EQ(dock.GetProcessWindow(), nullptr);
  }
  processes.EndAll();
}

}  // namespace
