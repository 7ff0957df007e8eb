// The help tips of controls, on the timeline's clock, with the stand-in
// host's log of -305.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "host/VHelpTipState.h"
#include "panes/VCommand.h"
#include "panes/VControl.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "services/VEnvironment.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace vcontrol_tips_test {

namespace {

using pane_testing::PaneHarness;

// 'XCOM' and 'XKEY' 160 of the fixtures: "Save" 7 on Ctrl+S, a nameless 8
// on Ctrl+N, "Open" 9 without a shortcut.
constexpr int16_t kControlCommands = 160;
constexpr int32_t kSaveCommand = 7;
constexpr int32_t kNamelessCommand = 8;
constexpr int32_t kOpenCommand = 9;
constexpr int32_t kUnknownCommand = 99;

constexpr uint32_t kDelay = 30;
constexpr uint32_t kShownTicks = 10 * kDelay;

class ControlTipsTest : public ::testing::Test {
 public:
  ControlTipsTest() {
    // The host first: it starts its clock at 0.
    h.Host();
    h.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands, kControlCommands);
  }

  /// A control of the command at (x, y), 40 x 20.
  VControl* Make(int32_t command, int32_t x = 20, int32_t y = 30) {
    auto* control = new VControl(&h.Window(), command);
    control->MoveTo(x, y, kRedrawNone);
    control->SetSize(kWidth, kHeight, kRedrawNone);
    return control;
  }

  /// The mouse to the control's local point, with no step taken.
  void PutMouse(const VControl& control, int32_t x, int32_t y) {
    const w32::POINT where = h.ScreenPoint(control, x, y);
    standin::InputState state = h.input.State();
    state.mouseX = where.x;
    state.mouseY = where.y;
    h.input.SetState(state);
  }

  VEventState EventAt(int32_t x, int32_t y) {
    return VEventState(x, y, Now(), false, false, false, false, false, 1, 0);
  }

  void Enter(VControl& control, int32_t x = 5, int32_t y = 5) {
    PutMouse(control, x, y);
    VEventState event = EventAt(x, y);
    control.MouseOver(event, true);
  }

  void MoveWithin(VControl& control, int32_t x, int32_t y) {
    PutMouse(control, x, y);
    VEventState event = EventAt(x, y);
    control.MouseOver(event, false);
  }

  void Leave(VControl& control) {
    VEventState event = EventAt(-1, -1);
    control.MouseLeave(event);
  }

  /// Idles one tick at a time until the tick; answers the tick at which
  /// the tips shown grew, or 0 when they did not. At most one pass per tick
  /// asked for: a clock that does not move cannot hold the loop.
  uint32_t IdleUntil(uint32_t tick) {
    const size_t before = h.HelpTips().size();
    for (uint32_t passes = tick - std::min(tick, Now()); passes > 0 && Now() < tick; --passes) {
      h.Idle(1);
      if (h.HelpTips().size() != before) return Now();
    }
    return 0;
  }

  uint32_t Now() { return gEnvironment->ElapsedTicks(); }
  bool DelayFlag() { return h.TipState().IsDelayNextTip(); }

 protected:
  static constexpr int32_t kWidth = 40;
  static constexpr int32_t kHeight = 20;
  PaneHarness h;
};

TEST_F(ControlTipsTest, ATipShowsOnceTheMouseRestsAndEndsAfterTenDelays) {
  VControl* save = Make(kSaveCommand);
  VControl* open = Make(kOpenCommand, 70, 30);
  h.TipState().SetDelayNextTip(true);
  ASSERT_EQ(Now(), 0u);

  Enter(*save);
  EXPECT_EQ(save->GetTipState(), kTipWaiting);
  EXPECT_EQ(IdleUntil(20), 0u) << "not rested yet";
  MoveWithin(*save, 8, 6);
  EXPECT_EQ(IdleUntil(100), 50u) << "the wait starts again at the move";
  ASSERT_EQ(h.HelpTips().size(), 1u);
  const standin::InterfaceModel::HelpTip& tip = h.HelpTips()[0];
  EXPECT_EQ(tip.text, "Save (Ctrl+S)");
  EXPECT_EQ(tip.left, 20);
  EXPECT_EQ(tip.top, 30);
  EXPECT_EQ(tip.right, 20 + kWidth);
  EXPECT_EQ(tip.bottom, 30 + kHeight);
  EXPECT_FALSE(tip.where);
  EXPECT_EQ(save->GetTipState(), kTipShown);

  // A move does not re-time a shown tip: it ends 300 ticks after the rest
  // began (tick 20), at the first idle past tick 320.
  MoveWithin(*save, 9, 6);
  IdleUntil(20 + kShownTicks);
  EXPECT_EQ(save->GetTipState(), kTipShown);
  EXPECT_TRUE(DelayFlag());
  h.Idle(1);
  EXPECT_EQ(save->GetTipState(), kTipDone);
  EXPECT_FALSE(DelayFlag());
  MoveWithin(*save, 10, 6);
  EXPECT_EQ(IdleUntil(600), 0u) << "no tip while the mouse stays";

  // The neighbour shows its tip at once; a click arms the delay again.
  Leave(*save);
  Enter(*open);
  h.Idle(1);
  ASSERT_EQ(h.HelpTips().size(), 2u);
  EXPECT_EQ(h.HelpTips()[1].text, "Open");
  h.Click(h.Window(), 300, 300);
  EXPECT_TRUE(DelayFlag());
}

TEST_F(ControlTipsTest, TheEdgePixelsCountAsInsideAnOpenTip) {
  struct Case {
    const char* what;
    int32_t x;
    int32_t y;
    bool keeps;
  };
  const Case kCases[] = {
      {"the bottom-right pixel past the box", kWidth, kHeight, true},
      {"the top-left corner", 0, 0, true},
      {"one right of the right edge", kWidth + 1, 0, false},
      {"one below the bottom edge", 0, kHeight + 1, false},
      {"one left", -1, 5, false},
      {"one above", 5, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VControl* save = Make(kSaveCommand);
    h.TipState().SetDelayNextTip(false);
    Enter(*save);
    h.Idle(1);
    ASSERT_EQ(save->GetTipState(), kTipShown);
    h.TipState().SetDelayNextTip(true);

    PutMouse(*save, c.x, c.y);
    h.Idle(1);
    EXPECT_EQ(save->GetTipState(), c.keeps ? kTipShown : kTipIdle);
    EXPECT_EQ(DelayFlag(), c.keeps) << "an ended tip lets the next one show at once";
    delete save;
  }
}

TEST_F(ControlTipsTest, SomeControlsShowNoTip) {
  struct Case {
    const char* what;
    int32_t command;
    bool tipsOff;
    bool windowAllows;
    bool buttonDown;
  };
  const Case kCases[] = {
      {"tips off", kSaveCommand, true, true, false},
      {"a command without a name, whatever its shortcut", kNamelessCommand, false, true, false},
      {"unbound", kUnknownCommand, false, true, false},
      {"the window says no", kSaveCommand, false, false, false},
      {"the button is down", kSaveCommand, false, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VControl* control = Make(c.command);
    control->EnableHelpTip(!c.tipsOff);
    h.Window().allowHelpTips = c.windowAllows;
    h.TipState().SetDelayNextTip(false);
    Enter(*control);
    for (int32_t i = 0; i < 100; ++i) {
      h.input.AdvanceClock(1);
      h.Window().IdleTree(c.buttonDown);
    }
    EXPECT_TRUE(h.HelpTips().empty());
    EXPECT_EQ(control->GetTipState(), c.tipsOff ? kTipOff : kTipWaiting);
    delete control;
  }
  h.Window().allowHelpTips = true;
}

TEST_F(ControlTipsTest, TheTipAsksTheChainBeforeShowing) {
  VControl* save = Make(kSaveCommand);
  int32_t asked = 0;
  h.Window().onMessage = [&asked, save](VStreamable* sender, int32_t code, intptr_t argument) {
    if (code != kMsgMayShowTip) return false;
    ++asked;
    EXPECT_EQ(sender, save);
    EXPECT_EQ(argument, 0);
    return false;
  };
  h.TipState().SetDelayNextTip(false);
  Enter(*save);
  h.Idle(1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(h.HelpTips().size(), 1u) << "the window's own answer allows it";
  h.Window().onMessage = nullptr;
}

TEST_F(ControlTipsTest, LeavingOrClickingEndsTheTip) {
  struct Case {
    const char* what;
    bool click;
    int32_t state;
    bool flag;
  };
  const Case kCases[] = {
      // Leaving a shown tip lets the next control show at once.
      {"leaving", false, kTipIdle, false},
      // A click ends it until the mouse comes back; the event loop arms
      // the delay.
      {"a click", true, kTipDone, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VControl* save = Make(kSaveCommand);
    h.TipState().SetDelayNextTip(false);
    Enter(*save);
    h.Idle(1);
    ASSERT_EQ(save->GetTipState(), kTipShown);
    h.TipState().SetDelayNextTip(true);
    if (c.click) {
      h.Click(*save, 5, 5);
    } else {
      h.TipState().SetDelayNextTip(true);
      Leave(*save);
    }
    EXPECT_EQ(save->GetTipState(), c.state);
    EXPECT_EQ(DelayFlag(), c.flag);
    const size_t shown = h.HelpTips().size();
    h.Idle(100);
    EXPECT_EQ(h.HelpTips().size(), shown);
    delete save;
  }
}

TEST(ControlTipsLivenessTest, AHandlerMayDeleteTheControlOrCloseTheWindowWhenAskedAboutItsTip) {
  for (const bool closeWindow : {false, true}) {
    SCOPED_TRACE(closeWindow ? "closing the window" : "deleting the control");
    PaneHarness h;
    h.Host();
    h.Window().LoadCommands(GetPlugInResourceFile(), kControlCommands, kControlCommands);
    auto* save = new VControl(&h.Window(), kSaveCommand);
    save->SetSize(40, 20, kRedrawNone);
    const VPaneGuard alive(save);
    h.Window().onMessage = [&h, closeWindow](VStreamable* sender, int32_t code, intptr_t) {
      if (code != kMsgMayShowTip) return false;
      // The handler's storage goes with the window: nothing is read after.
      if (closeWindow) {
        h.DropWindow();
      } else {
        delete sender;
      }
      return true;
    };
    h.TipState().SetDelayNextTip(false);
    VEventState event(5, 5, 0, false, false, false, false, false, 1, 0);
    save->MouseOver(event, true);
    h.Idle(1);
    EXPECT_FALSE(alive.IsAlive());
    EXPECT_TRUE(h.HelpTips().empty());
    if (!closeWindow) h.Window().onMessage = nullptr;
  }
}

}  // namespace

}  // namespace vcontrol_tips_test
