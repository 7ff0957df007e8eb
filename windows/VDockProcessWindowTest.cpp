#include "windows/VDockProcessWindow.h"

#include <gtest/gtest.h>

#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"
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
  EXPECT_EQ(processes.Name(loop.GetProcess()), "$Palette");
  loop.RequestClose();
  processes.EndAll();
}

}  // namespace
