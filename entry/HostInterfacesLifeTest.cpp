#include "entry/NorvoPack.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "host/VPackageIdentity.h"
#include "plugin/DockProcessWindowMaker.h"
#include "services/VEnvironment.h"
#include "services/VEnvironmentHost.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"
#include "windows/VDockProcessWindow.h"

namespace host_interfaces_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;

// The package's resource id: the "NBNX" resource's own.
constexpr int32_t kPackageId = 12250;

// What the floors below the host and the package see of them: nothing before
// start-up and after shut-down, the bridge and the package in between, on
// every start.
TEST(HostInterfacesLife, StartUpInstallsTheBridgeAndThePackageAndShutDownRemovesThem) {
  standin::StandInHost host;
  life_test::PrepareToStart(host);
  EXPECT_EQ(GetEnvironmentHost(), nullptr);
  EXPECT_EQ(GetPackageIdentity(), nullptr);

  for (const char* text : {"First run", "Second run"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(host.Start(kStart));
    ASSERT_NE(GetEnvironmentHost(), nullptr);
    ASSERT_NE(GetPackageIdentity(), nullptr);
    EXPECT_EQ(GetPackageIdentity()->GetResourceID(), kPackageId);
    VUniStr255 alert;
    alert.SetFromWinCString(text);
    gEnvironment->ShowAlert(alert);
    ASSERT_FALSE(host.Alerts().empty());
    EXPECT_EQ(host.Alerts().back(), text) << "the environment's alert reaches the host";

    host.Stop(kStop);
    EXPECT_EQ(GetEnvironmentHost(), nullptr);
    EXPECT_EQ(GetPackageIdentity(), nullptr);
  }
}

// The dock hosts' process windows come from the windows' maker, which only
// a started plug-in has.
TEST(HostInterfacesLife, StartUpInstallsTheDockProcessWindowMakerAndShutDownRemovesIt) {
  standin::StandInHost host;
  life_test::PrepareToStart(host);
  EXPECT_EQ(GetDockProcessWindowMaker(), nullptr);
  ASSERT_TRUE(host.Start(kStart));
  EXPECT_EQ(GetDockProcessWindowMaker(), &MakeDockProcessWindow);
  host.Stop(kStop);
  EXPECT_EQ(GetDockProcessWindowMaker(), nullptr);
}

}  // namespace

}  // namespace host_interfaces_life_test
