/*
 * Checks the tip delay in ticks and the two lock key queries against a scripted keyboard. The
 * timeline holds the input state and the environment reads it when asked, so one environment
 * serves every case.
 */
#include <gtest/gtest.h>

#include "platform/core/Timeline.h"
#include "platform/win32/Time.h"
#include "services/VEnvironment.h"

namespace venvironment_locks_test {

namespace {

using standin::InputState;
using standin::Timeline;

TEST(VEnvironmentLocksTest, TheTipDelayIsHalfASecond) {
  VEnvironment environment;
  EXPECT_EQ(environment.GetHelpTipDelay(), 30u);
}

TEST(VEnvironmentLocksTest, TheLockKeysFollowTheirToggles) {
  Timeline timeline;
  standin::ScopedTimeline installed(timeline);
  VEnvironment environment;
  struct Case {
    bool caps;
    bool num;
  };
  // All four combinations, so that one key read in place of the other shows.
  const Case kCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "caps " << c.caps << ", num " << c.num);
    InputState state;
    state.capsLock = c.caps;
    state.numLock = c.num;
    // A held modifier sets the key state's high bit, never the toggle.
    state.shift = true;
    timeline.SetState(state);
    EXPECT_EQ(environment.IsCapsLockOn(), c.caps);
    EXPECT_EQ(environment.IsNumLockOn(), c.num);
  }

  // A scripted toggle counts once its step is taken.
  timeline.SetState(InputState{});
  // Key only scripts the press: the toggle reads off until Advance takes the step.
  timeline.Key(Timeline::kNumLock, true);
  EXPECT_FALSE(environment.IsNumLockOn());
  timeline.Advance();
  EXPECT_TRUE(environment.IsNumLockOn());
  EXPECT_FALSE(environment.IsCapsLockOn());
  w32::hooks::ResetClock();
}

}  // namespace

}  // namespace venvironment_locks_test
