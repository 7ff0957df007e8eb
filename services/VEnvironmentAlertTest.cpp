#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "platform/tbport/Resources.h"
#include "services/VEnvironment.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

constexpr int32_t kAlertSelector = -249;
// Items of the package texts: 3 is empty so far, 99 is past the list.
constexpr int16_t kNewerHostItem = 50;
constexpr int16_t kEmptyItem = 3;
constexpr int16_t kMissingItem = 99;
constexpr int16_t kMissingList = 4242;

// The one place these tests reach the host: the bridge as start-up makes
// it, over the stand-in host.
class VEnvironmentAlerts : public ::testing::Test {
 protected:
  standin::StandInHost host_;
  HostSession session_{host_};
  VEnvironment environment_;
  // The plug-in's resource file, which the test environment opened.
  VMacResourceFile plugIn_{tbport::CurResFile()};
};

TEST_F(VEnvironmentAlerts, AStringOfAListIsShownAsAHostAlert) {
  environment_.ShowAlertString(&plugIn_, kStrPackageTexts, kNewerHostItem);
  EXPECT_EQ(host_.Alerts(),
            (std::vector<std::string>{"SheetPack needs a newer version of Norvo."}));
  EXPECT_EQ(host_.LastCall().selector, kAlertSelector);
}

TEST_F(VEnvironmentAlerts, AnEmptyOrMissingStringShowsNothing) {
  struct Case {
    const char* name;
    VResourceFile* file;
    int16_t list;
    int16_t item;
  };
  const Case kCases[] = {
      {"an empty item", &plugIn_, kStrPackageTexts, kEmptyItem},
      {"an item past the list", &plugIn_, kStrPackageTexts, kMissingItem},
      {"a list the file lacks", &plugIn_, kMissingList, 1},
      {"no file", nullptr, kStrPackageTexts, kNewerHostItem},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    environment_.ShowAlertString(c.file, c.list, c.item);
  }
  EXPECT_TRUE(host_.Alerts().empty());
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(VEnvironmentAlerts, ATextIsShownInTheMacCharacterSet) {
  VUniStr255 text;
  text.SetFromUniChars(u"Caf\u00E9 closed", 0, 11);
  environment_.ShowAlert(text);
  EXPECT_EQ(host_.Alerts(), (std::vector<std::string>{"Caf\x8E closed"}));
}

}  // namespace
