#include <gtest/gtest.h>

#include <cstdint>

#include "document/DocumentWindow.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace {

/// An area that counts the times it is drawn.
class CountingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;
  void Draw(VGraphicsPort* port) override {
    ++draws;
    SheetArea::Draw(port);
  }
  int32_t draws = 0;
};

// A routine drawing into a frozen area reaches nothing of the host's
// window; the first idle after it draws the area, once.
TEST(DocumentWindowIdleTest, AFrozenAreaIsDrawnAtTheFirstIdleAfterTheRoutine) {
  pane_testing::PaneHarness harness;
  standin::StandInHost host;
  SheetSessionOf<CountingArea> session(harness, host, 5, 5);
  DocumentWindow& window = *session.GetWindow();
  CountingArea& area = session.GetArea();
  harness.Update();
  harness.Idle(1);
  ASSERT_TRUE(harness.UpdateRects().empty());
  ASSERT_FALSE(area.IsChanged());

  window.runningRoutines = 1;
  area.SetDeferRedraw(true);
  area.InvalidateRect(0, 0, 50, 20, kRedrawLater);
  harness.Idle(1);
  EXPECT_TRUE(harness.UpdateRects().empty()) << "nothing reached the window";
  EXPECT_TRUE(area.IsChanged()) << "kept for after the routine";

  window.runningRoutines = 0;
  area.SetDeferRedraw(false);
  area.draws = 0;
  harness.Idle(1);
  EXPECT_EQ(area.draws, 1);
  EXPECT_FALSE(area.IsChanged());
  harness.Idle(1);
  EXPECT_EQ(area.draws, 1) << "once";
}

// A burst of requests refreshes once, six ticks after the last of them.
TEST(DocumentWindowIdleTest, ABurstOfRefreshRequestsComesDueAfterTheLast) {
  pane_testing::PaneHarness harness;
  standin::StandInHost host;
  SheetSession session(harness, host, 5, 5);
  DocumentWindow& window = *session.GetWindow();
  harness.Idle(100 - gEnvironment->ElapsedTicks());
  for (int32_t tick = 100; tick <= 104; ++tick) {
    ASSERT_EQ(gEnvironment->ElapsedTicks(), static_cast<uint32_t>(tick));
    window.UpdateCommandStates(false);
    harness.Idle(1);
  }
  for (uint32_t tick = 105; tick <= 109; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_TRUE(window.IsRefreshScheduled());
    harness.Idle(1);
  }
  EXPECT_EQ(gEnvironment->ElapsedTicks(), 110u);
  EXPECT_FALSE(window.IsRefreshScheduled()) << "due at 110";
}

TEST(DocumentWindowIdleTest, AClickRefreshesAtOnce) {
  pane_testing::PaneHarness harness;
  standin::StandInHost host;
  SheetSession session(harness, host, 5, 5);
  DocumentWindow& window = *session.GetWindow();
  // Beside the area: the window's own click, not a cell's.
  session.GetArea().SetSize(100, 100, kRedrawNone);
  window.UpdateCommandStates(false);
  ASSERT_TRUE(window.IsRefreshScheduled());
  harness.Click(window, 300, 300);
  EXPECT_FALSE(window.IsRefreshScheduled());
}

}  // namespace
