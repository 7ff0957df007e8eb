#include <gtest/gtest.h>

#include "platform/tbport/Devices.h"

namespace tbport {
namespace {

class TbportDevicesTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetDevices(); }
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

}  // namespace
}  // namespace tbport
