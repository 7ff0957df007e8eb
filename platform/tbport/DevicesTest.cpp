/*
 * Tests the device list, the current device and the screen attributes through the public functions
 * and the test hooks. The device state and the system metrics outlive a test, so the fixture puts
 * both back afterwards. Numbers keep rising across tests, so the tests compare devices with each
 * other and never expect a fixed number.
 */
#include <gtest/gtest.h>

#include "platform/tbport/Devices.h"

#include <vector>

#include "platform/win32/SystemMetrics.h"

namespace tbport {
namespace {

class TbportDevicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    hooks::ResetDevices();
    w32::hooks::ResetSystemMetrics();
  }
};

TEST_F(TbportDevicesTest, TheMainDeviceIsCurrentUntilAnotherIsMadeCurrent) {
  const ToolboxDevice main = GetMainDevice();
  EXPECT_NE(main, 0u);
  EXPECT_EQ(GetGDevice(), main);

  const ToolboxDevice offscreen = hooks::NewDevice();
  EXPECT_NE(offscreen, main);
  SetGDevice(offscreen);
  EXPECT_EQ(GetGDevice(), offscreen);
  SetGDevice(main);
  EXPECT_EQ(GetGDevice(), main);
}

TEST_F(TbportDevicesTest, UnknownDevicesChangeNothing) {
  const ToolboxDevice offscreen = hooks::NewDevice();
  SetGDevice(offscreen);
  // Neither was issued: 0 means none, and the other lies 100 above the newest number.
  for (const ToolboxDevice unknown : {ToolboxDevice{0}, offscreen + 100}) {
    SCOPED_TRACE(unknown);
    SetGDevice(unknown);
    EXPECT_EQ(GetGDevice(), offscreen);
  }

  hooks::ResetDevices();
  EXPECT_EQ(GetGDevice(), GetMainDevice());
  SetGDevice(offscreen);  // forgotten devices stay unknown
  EXPECT_EQ(GetGDevice(), GetMainDevice());
  EXPECT_NE(hooks::NewDevice(), offscreen) << "numbers are not reused";
}

TEST_F(TbportDevicesTest, TheListHoldsTheScreensFirstAndOnlyScreensAreActive) {
  w32::hooks::SetSystemMetric(w32::SM_CXSCREEN, 1024);
  w32::hooks::SetSystemMetric(w32::SM_CYSCREEN, 768);
  const ToolboxDevice offscreen = hooks::NewDevice();
  // The rectangle is top, left, bottom, right: a 1024 by 768 screen directly right of the main
  // one. It is made after the offscreen device, yet must be listed before it.
  const ToolboxDevice second = hooks::AddScreen({0, 1024, 768, 2048});

  std::vector<ToolboxDevice> list;
  // The 0 after the last device ends the walk.
  for (ToolboxDevice d = GetDeviceList(); d != 0; d = GetNextDevice(d)) list.push_back(d);
  EXPECT_EQ(list, (std::vector<ToolboxDevice>{GetMainDevice(), second, offscreen}));

  EXPECT_TRUE(TestDeviceAttribute(GetMainDevice(), kScreenActiveAttribute));
  EXPECT_TRUE(TestDeviceAttribute(GetMainDevice(), kMainScreenAttribute));
  EXPECT_TRUE(TestDeviceAttribute(second, kScreenActiveAttribute));
  EXPECT_FALSE(TestDeviceAttribute(second, kMainScreenAttribute));
  EXPECT_FALSE(TestDeviceAttribute(offscreen, kScreenActiveAttribute));
  // The width of 1024 ends up in the last field, right, and the height of 768 in bottom.
  EXPECT_EQ(GetDeviceBounds(GetMainDevice()), (ToolboxRect{0, 0, 768, 1024}));
  EXPECT_EQ(GetDeviceBounds(second), (ToolboxRect{0, 1024, 768, 2048}));
  EXPECT_EQ(GetDeviceBounds(offscreen), ToolboxRect{});
  EXPECT_EQ(GetNextDevice(12345), 0u) << "an unknown device";

  // Switched off, a screen keeps its place and bounds but is not active.
  hooks::SetScreenActive(second, false);
  EXPECT_FALSE(TestDeviceAttribute(second, kScreenActiveAttribute));
  EXPECT_EQ(GetDeviceBounds(second), (ToolboxRect{0, 1024, 768, 2048}));
  EXPECT_EQ(GetNextDevice(GetMainDevice()), second);
  // Neither device is a further screen, so both calls must change nothing.
  hooks::SetScreenActive(GetMainDevice(), false);
  hooks::SetScreenActive(offscreen, true);
  EXPECT_TRUE(TestDeviceAttribute(GetMainDevice(), kScreenActiveAttribute))
      << "only further screens";
  EXPECT_FALSE(TestDeviceAttribute(offscreen, kScreenActiveAttribute)) << "no screen";
  hooks::SetScreenActive(second, true);
  EXPECT_TRUE(TestDeviceAttribute(second, kScreenActiveAttribute));

  DisposeGDevice(second);
  // A screen disposed of is in no set, so it must not count as active although it is not switched
  // off.
  EXPECT_FALSE(TestDeviceAttribute(second, kScreenActiveAttribute));
  hooks::ResetDevices();
  // The offscreen device is gone as well, which leaves the main device last in the list.
  EXPECT_EQ(GetNextDevice(GetMainDevice()), 0u);
}

}  // namespace
}  // namespace tbport
