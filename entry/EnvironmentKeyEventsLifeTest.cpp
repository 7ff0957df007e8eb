#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "panes/VKeyStroke.h"
#include "services/VEnvironment.h"
#include "services/VEnvironmentKeyEvents.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace environment_key_events_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
constexpr int32_t kTestProcess = standin::ProcessModel::kTestProcess;

// The selectors of the host's event calls, in the order they came.
std::vector<int32_t> EventCalls(const standin::StandInHost& host) {
  std::vector<int32_t> selectors;
  for (const standin::HostCall& call : host.Calls()) {
    if (call.selector == standin::ProcessModel::kNextEvent ||
        call.selector == standin::ProcessModel::kEventAvailable)
      selectors.push_back(call.selector);
  }
  return selectors;
}

// The environment reaches the host's queue and the panes' key strokes while
// the plug-in runs, and neither before start-up nor after shut-down.
TEST(EnvironmentKeyEventsLife, AKeyEventIsTakenFromTheHostOnlyWhenItsModifiersMayStay) {
  standin::StandInHost host;
  life_test::PrepareToStart(host);
  EXPECT_EQ(GetEnvironmentKeyEvents(), nullptr);
  ASSERT_TRUE(host.Start(kStart));
  ASSERT_NE(GetEnvironmentKeyEvents(), nullptr);

  standin::HostEvent key;
  key.what = 3;  // key down
  key.message = 'a';
  key.modifiers = 0x0100;  // command
  host.Processes().Post(kTestProcess, key);

  host.ClearCalls();
  EXPECT_EQ(gEnvironment->GetKeyEvent(true), nullptr);
  EXPECT_EQ(host.Processes().PendingEvents(kTestProcess), 1u) << "left in the queue";
  EXPECT_EQ(EventCalls(host), std::vector<int32_t>{362});

  host.ClearCalls();
  VKeyStroke* stroke = gEnvironment->GetKeyEvent(false);
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->GetMacChar(), 'a');
  delete stroke;
  EXPECT_EQ(host.Processes().PendingEvents(kTestProcess), 0u) << "taken";
  EXPECT_EQ(EventCalls(host), (std::vector<int32_t>{362, 361}));

  host.Stop(kStop);
  EXPECT_EQ(GetEnvironmentKeyEvents(), nullptr);
}

}  // namespace

}  // namespace environment_key_events_life_test
