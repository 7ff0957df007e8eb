#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/Timeline.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"

namespace {

using standin::InputState;
using standin::Timeline;

// The mouse, keys and clicks as the environment reads them from a timeline
// on a clock fixed at 0. Each test makes its own environment and leaves none.
class VEnvironmentInputTest : public ::testing::Test {
 protected:
  VEnvironmentInputTest() : installed_(timeline_) { w32::hooks::SetTickCount(0); }
  ~VEnvironmentInputTest() override {
    delete gEnvironment;
    gEnvironment = nullptr;
    tbport::hooks::ResetEvents();
    w32::hooks::ResetClock();
  }

  static VEnvironment& Start() {
    delete gEnvironment;
    gEnvironment = new VEnvironment();
    return *gEnvironment;
  }

  Timeline timeline_;
  standin::ScopedTimeline installed_;
};

TEST_F(VEnvironmentInputTest, ElapsedTicksReadBackEveryTickFromZeroToOneHundredThousand) {
  VEnvironment& environment = Start();
  for (uint32_t tick = 0; tick <= 100000; ++tick) {
    if (environment.ElapsedTicks() != tick) {
      ADD_FAILURE() << "tick " << tick << " reads back as " << environment.ElapsedTicks();
      return;
    }
    timeline_.AdvanceClock(1);
  }
}

TEST_F(VEnvironmentInputTest, MouseAndModifiersComeFromTheLiveState) {
  VEnvironment& environment = Start();
  struct Case {
    const char* what;
    InputState state;
    bool shift;
    bool control;
    bool alt;
  };
  InputState shift;
  shift.shift = true;
  shift.mouseX = -20;
  shift.mouseY = 700;
  InputState controlAlt;
  controlAlt.control = controlAlt.alt = true;
  controlAlt.mouseX = 300;
  controlAlt.mouseY = 200;
  InputState locks;  // locks are not modifiers
  locks.capsLock = locks.numLock = true;
  const Case kCases[] = {
      {"idle", InputState(), false, false, false},
      {"shift", shift, true, false, false},
      {"control and alt", controlAlt, false, true, true},
      {"locks", locks, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    timeline_.SetState(c.state);
    int32_t h = 1;
    int32_t v = 1;
    environment.GetMousePosition(h, v);
    EXPECT_EQ(h, c.state.mouseX);
    EXPECT_EQ(v, c.state.mouseY);
    EXPECT_EQ(environment.IsShiftDown(), c.shift);
    EXPECT_EQ(environment.IsControlDown(), c.control);
    EXPECT_EQ(environment.IsAltDown(), c.alt);
  }
  EXPECT_EQ(timeline_.Trace(), "") << "none of these is an advance point";
  EXPECT_EQ(environment.ElapsedTicks(), 0u);
}

TEST_F(VEnvironmentInputTest, EitherButtonCountsAndEachAskTakesOneStep) {
  VEnvironment& environment = Start();
  timeline_.Press(5, 5).Key(Timeline::kRightButton, true).Release().Key(Timeline::kRightButton,
                                                                        false);
  const bool kDown[] = {true, true, true, false, false};
  for (bool down : kDown) EXPECT_EQ(environment.IsMouseButtonDown(), down);
  EXPECT_EQ(timeline_.PendingSteps(), 0u);
  EXPECT_EQ(environment.ElapsedTicks(), 5u) << "one tick per ask, the last from an empty script";
}

TEST_F(VEnvironmentInputTest, TheDoubleClickIntervalIsThePortingLayers) {
  VEnvironment& environment = Start();
  EXPECT_EQ(environment.GetDoubleClickInterval(), 30u);
  tbport::hooks::SetDoubleClickTime(45);
  EXPECT_EQ(environment.GetDoubleClickInterval(), 45u);
}

TEST_F(VEnvironmentInputTest, ClicksCountWhileCloseInPlaceAndTime) {
  struct Click {
    const char* what;
    bool up;
    int32_t h;
    int32_t v;
    uint32_t when;
    int32_t count;
  };
  const Click kClicks[] = {
      {"first", false, 50, 50, 0, 1},
      {"second", false, 50, 50, 10, 2},
      {"a button-up answers 0 and resets nothing", true, 400, 400, 15, 0},
      {"third", false, 50, 50, 20, 3},
      {"three pixels off restarts", false, 53, 50, 30, 1},
      {"30 ticks later is too late", false, 53, 50, 60, 1},
      {"two pixels off both ways continues", false, 51, 52, 89, 2},
      {"three pixels down restarts", false, 51, 55, 90, 1},
      {"the clock wrapping between clicks", false, 51, 55, 0xFFFFFFF0u, 1},
      {"", false, 51, 55, 5, 2},
  };
  VEnvironment& environment = Start();
  for (const Click& c : kClicks) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(environment.CountClicks(c.up, c.h, c.v, c.when), c.count);
  }
  int32_t h = 0;
  int32_t v = 0;
  environment.GetLastClickPosition(h, v);
  EXPECT_EQ(h, 51);
  EXPECT_EQ(v, 55);
}

}  // namespace
