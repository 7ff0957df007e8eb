// What foundation asks of the floors above it: each start-up installs it,
// each shut-down removes it, so that strings, values, streams and the swap
// procedure never reach an object of an earlier run.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "foundation/memory/VBlockHeap.h"
#include "foundation/resources/VResourceSwapper.h"
#include "foundation/streams/PictureValueMaker.h"
#include "foundation/strings/VHostTextServices.h"
#include "foundation/strings/VLocale.h"
#include "host/VHostBridge.h"
#include "plugin/VPackage.h"
#include "services/VEnvironment.h"
#include "services/pictures/NewPictureData.h"
#include "testing/LifeHost.h"
#include "testing/host/StandInHost.h"

namespace foundation_services_life_test {

namespace {

constexpr int32_t kStart = -1;
constexpr int32_t kStop = -2;
// The first host version the plug-in runs under is 0x673.
constexpr uint32_t kTooOldHost = 0x672;

struct Service {
  const char* name;
  // Something is installed.
  std::function<bool()> installed;
  // What is installed is the running plug-in's own object.
  std::function<bool()> running;
  // A refused start leaves it installed until the stop: its object was made
  // before the refusal.
  bool keptByRefusal;
};

const Service kServices[] = {
    {"host text services", [] { return GetHostTextServices() != nullptr; },
     [] { return gHostBridge && GetHostTextServices() == gHostBridge; }, true},
    {"locale", [] { return GetLocale() != nullptr; },
     [] { return gEnvironment && GetLocale() == gEnvironment; }, true},
    {"resource swapper", [] { return GetResourceSwapper() != nullptr; },
     [] { return VPackage::GetPackage() && GetResourceSwapper() == VPackage::GetPackage(); },
     false},
    {"picture value maker", [] { return GetPictureValueMaker() != nullptr; },
     [] { return GetPictureValueMaker() == &MakePictureValue; }, true},
};

class FoundationServicesLife : public ::testing::Test {
 protected:
  void SetUp() override {
    life_test::PrepareToStart(host_);
  }
  void TearDown() override {
    if (host_.Slot() || gBlockHeap) host_.Stop(kStop);
  }

  static void ExpectNoneInstalled(const char* when) {
    for (const Service& service : kServices)
      EXPECT_FALSE(service.installed()) << service.name << " " << when;
  }

  standin::StandInHost host_;
};

TEST_F(FoundationServicesLife, EachStartInstallsThemAndEachStopRemovesThem) {
  ExpectNoneInstalled("before the first start");
  for (const char* run : {"first run", "second run"}) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(host_.Start(kStart));
    for (const Service& service : kServices)
      EXPECT_TRUE(service.running()) << service.name;
    host_.Stop(kStop);
    ExpectNoneInstalled("after the stop");
  }
}

// A refused host gets no package, so nothing swaps for it; the stop that
// follows removes what the refused start made.
TEST_F(FoundationServicesLife, ARefusedStartInstallsNoSwapperAndItsStopRemovesTheRest) {
  host_.SetHostVersion(kTooOldHost);
  ASSERT_FALSE(host_.Start(kStart));
  for (const Service& service : kServices) {
    EXPECT_EQ(service.installed(), service.keptByRefusal) << service.name;
    if (service.keptByRefusal) {
      EXPECT_TRUE(service.running()) << service.name;
    }
  }
  host_.Stop(kStop);
  ExpectNoneInstalled("after the stop");
}

}  // namespace

}  // namespace foundation_services_life_test
