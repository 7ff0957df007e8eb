#include "host/VHelpTipState.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/geometry/VPoint.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "host/VHostBridgeTestSupport.h"
#include "testing/HostSession.h"
#include "testing/host/StandInHost.h"

namespace {

TEST(VHelpTipStateTest, TheNextTipShowsAtOnceUntilAClickArmsTheDelay) {
  VHelpTipState state;
  EXPECT_FALSE(state.IsDelayNextTip());
  state.SetDelayNextTip(true);
  EXPECT_TRUE(state.IsDelayNextTip());
  state.SetDelayNextTip(false);
  EXPECT_FALSE(state.IsDelayNextTip());
}

TEST(VHelpTipStateTest, ATipGoesToTheHostWithThePanesRectangleAndWhereItPoints) {
  // The bridge makes the current file the package's: put it back after.
  VResourceFile* const resources = GetPlugInResourceFile();
  standin::StandInHost host;
  // Held by pointer so that the session can be ended before the resource file is put back.
  auto session = std::make_unique<HostSession>(host);
  // At (12, 34) in its window, 50 wide and 20 high.
  host_bridge_test::WindowPane pane(0, 12, 34, 50, 20);
  VUniStr255 text;
  text.SetFromWinCString("Save (Ctrl+S)");
  VHelpTipState state;

  state.ShowTip(text, pane, nullptr);
  const VPoint point(3, 4);
  state.ShowTip(text, pane, &point);

  const auto& tips = host.Interface().HelpTips();
  ASSERT_EQ(tips.size(), 2u);
  for (const auto& tip : tips) {
    EXPECT_EQ(tip.text, "Save (Ctrl+S)");
    // The rectangle is in window coordinates: right is 12 + 50 = 62 and bottom is 34 + 20 = 54.
    EXPECT_EQ(tip.left, 12);
    EXPECT_EQ(tip.top, 34);
    EXPECT_EQ(tip.right, 62);
    EXPECT_EQ(tip.bottom, 54);
  }
  EXPECT_FALSE(tips[0].where);
  EXPECT_TRUE(tips[1].where);
  // The pane-local point is moved by the pane's origin: 12 + 3 = 15 and 34 + 4 = 38.
  EXPECT_EQ(tips[1].h, 15);
  EXPECT_EQ(tips[1].v, 38);
  session.reset();
  SetPlugInResourceFile(resources);
}

}  // namespace
