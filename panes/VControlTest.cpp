#include "panes/VControl.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/VPackage.h"
#include "panes/CommandTestSupportPrivate.h"
#include "testing/panes/PaneHarness.h"

namespace {

using command_testing::CommandHost;

constexpr int16_t kCommands = 128;
constexpr int32_t kSave = 5;

class ControlTest : public ::testing::Test {
 public:
  ControlTest() {
    host_->commands.Load(VPackage::GetResourceFile(), kCommands);
    control_ = new VControl(host_, kSave);
    harness_.Update();
  }

  VCommand* Save() { return host_->commands.Get(kSave); }
  VControl& Control() { return *control_; }

 protected:
  pane_testing::PaneHarness harness_;
  CommandHost* host_ = new CommandHost(&harness_.Window());
  VControl* control_ = nullptr;
};

TEST_F(ControlTest, RedrawsWhenItsCommandChangesAndItCanBeSeen) {
  struct Case {
    const char* what;
    bool shown;
    bool hiddenByParent;
    std::function<void(VCommand&)> act;
    bool marked;
  };
  const Case kCases[] = {
      {"disabled", true, false, [](VCommand& c) { c.SetEnabled(false, kRedrawLater); }, true},
      {"a new value", true, false, [](VCommand& c) { c.SetLongValue(nullptr, 1, kRedrawLater); },
       true},
      {"a value with redraw mode 0", true, false,
       [](VCommand& c) { c.SetLongValue(nullptr, 2, kRedrawNone); }, false},
      {"disabled while hidden", false, false,
       [](VCommand& c) { c.SetEnabled(false, kRedrawLater); }, false},
      {"a new value while an ancestor hides it", true, true,
       [](VCommand& c) { c.SetLongValue(nullptr, 3, kRedrawLater); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Save()->SetEnabled(true, kRedrawNone);
    Control().Show(c.shown);
    Control().SetHidden(c.hiddenByParent);
    harness_.Update();
    ASSERT_TRUE(harness_.UpdateRects().empty());

    c.act(*Save());
    EXPECT_EQ(!harness_.UpdateRects().empty(), c.marked);
    EXPECT_TRUE(Control().IsValueChanged() || !c.marked);
    Control().SetValueChanged(false);
  }
}

TEST_F(ControlTest, TheStateFollowsTheCommandOnce) {
  Save()->SetEnabled(false, kRedrawNone);
  EXPECT_FALSE(Control().IsEnabled());
  harness_.Update();
  // The control already holds the state: nothing to redraw.
  Control().SetEnabled(false, kRedrawLater);
  EXPECT_TRUE(harness_.UpdateRects().empty());
  Control().SetEnabled(true, kRedrawLater);
  EXPECT_FALSE(harness_.UpdateRects().empty());
}

}  // namespace
