/*
 * Checks that the menu bar height is the system metric read at each call: 19 first, 25 once
 * changed.
 */
#include <gtest/gtest.h>

#include "platform/win32/SystemMetrics.h"
#include "services/VEnvironment.h"

namespace {

TEST(VEnvironmentMenuBarTest, TheMenuBarHeightIsTheSystemsMenuMetric) {
  VEnvironment environment;
  EXPECT_EQ(environment.GetMenuBarHeight(), 19);
  w32::hooks::SetSystemMetric(w32::SM_CYMENU, 25);
  EXPECT_EQ(environment.GetMenuBarHeight(), 25);
  w32::hooks::ResetSystemMetrics();
}

}  // namespace
