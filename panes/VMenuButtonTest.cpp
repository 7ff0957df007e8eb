/*
 * Checks how a menu button takes its width, opens its menu, passes on the chosen command, outlasts
 * or dies with that command, and draws itself. Each test builds a ButtonWorld and makes a button
 * in it from a template id; the world records pop-ups and commands, and a recording look notes the
 * drawn states. A menu choice has to be set before the press, because the whole press, menu
 * included, is over when Press returns. Table-driven tests build a new world for each row, so that
 * one row's state does not reach the next.
 */
#include "panes/VMenuButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/ButtonTestSupportPrivate.h"
#include "panes/VCommand.h"
#include "panes/VPaneGuard.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VMenu.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VResourceMenu.h"
#include "panes/menus/VSubMenu.h"
#include "platform/win32/Menus.h"
#include "testing/panes/RecordingLook.h"

namespace vmenu_button_test {

namespace {

using button_testing::ButtonWorld;
using pane_testing::LookCall;
using pane_testing::ScopedRecordingLook;
using w32::hooks::MenuChoice;
using w32::hooks::PopupRecord;
using namespace button_testing;

// A null parent puts the button straight into the window, and command 0 keeps the command the
// template names. The port lasts only until this function returns, so it serves the construction
// and nothing later.
VMenuButton* MakeMenuButton(ButtonWorld& w, int16_t templateId, VContainerPane* parent = nullptr,
                            int32_t command = 0) {
  ButtonWorld::Port port(w.h.Window());
  VContainerPane* holder = parent != nullptr ? parent : &w.h.Window();
  return new VMenuButton(holder, port.Get(), ButtonWorld::File(), templateId, command);
}

/// A holder of the given width at (40, 30), as a menu bar would be.
VContainerPane* MakeBar(ButtonWorld& w, int32_t width) {
  const VRectShape frame(40, 30, width, 60);
  return new VContainerPane(&w.h.Window(), &frame);
}

// Keeps the order of the calls, so comparing the result checks how many times the button was drawn
// as well as in which states.
std::vector<int32_t> StatesOf(const std::vector<LookCall>& calls) {
  std::vector<int32_t> states;
  for (const LookCall& call : calls) states.push_back(call.state);
  return states;
}

// --- Placement ---------------------------------------------------------------------------

TEST(VMenuButtonPlacement, ColumnsStretchTheButtonRowsKeepItsNaturalWidth) {
  struct Case {
    const char* name;
    int32_t barWidth;
    int32_t placement;
    int32_t width;  // -1: the natural width
  };
  // A column gives the button the bar's width less 8, so 300 becomes 292. In the narrow bar that
  // would be 22, less than the button needs, so the natural width stays.
  const Case kCases[] = {
      {"Column", 300, kPlacementColumn, 292},
      {"SecondColumn", 300, kPlacementColumnSecond, 292},
      {"ThirdColumn", 300, kPlacementColumnThird, 292},
      {"Row", 300, kPlacementRow, -1},
      {"NarrowColumn", 30, kPlacementColumn, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, kMenuButtonFile, MakeBar(w, c.barWidth));
    const int32_t natural = button->GetNaturalWidth();
    // The NarrowColumn row only means something if the button is naturally wider than its bar of
    // 30.
    ASSERT_GT(natural, 30);
    button->SetPlacement(c.placement);
    int32_t width = 0;
    int32_t height = 0;
    button->GetSize(&width, &height);
    EXPECT_EQ(width, c.width < 0 ? natural : c.width);
  }
}

// --- Pop-ups -------------------------------------------------------------------------------

TEST(VMenuButtonPopUp, TheMenuComesUpBesideOrBelowTheButton) {
  struct Case {
    const char* name;
    int32_t placement;  // kPlacementUnset: none given
    bool beside;
  };
  const Case kCases[] = {
      {"Column", kPlacementColumn, true},
      {"SecondColumn", kPlacementColumnSecond, true},
      {"ThirdColumn", kPlacementColumnThird, true},
      {"Row", kPlacementRow, false},
      {"NoPlacement", kPlacementUnset, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, kMenuButtonFile, MakeBar(w, 300));
    // Without this call the button keeps the placement it was built with, which is what the
    // NoPlacement row tests.
    if (c.placement != kPlacementUnset) button->SetPlacement(c.placement);
    int32_t sx = 0;
    int32_t sy = 0;
    // Position and size are read after the placement is set, since a column changes the width that
    // the expected menu position is worked out from.
    button->GetScreenOrigin(&sx, &sy);
    int32_t width = 0;
    int32_t height = 0;
    button->GetSize(&width, &height);
    w.Press(*button, 3, 3);
    // Stops here if no menu came up, since the next line takes the first record by index.
    ASSERT_EQ(w.h.Popups().size(), 1u);
    const PopupRecord& popup = w.h.Popups()[0];
    // A column's menu starts at the button's top right corner, any other at its bottom left. A
    // column button at (100, 50) that is 292 wide opens its menu at (392, 50); a row button there,
    // 20 high, opens it at (100, 70).
    EXPECT_EQ(popup.x, c.beside ? sx + width : sx);
    EXPECT_EQ(popup.y, c.beside ? sy : sy + height);
    ASSERT_EQ(popup.items.size(), 2u);
    EXPECT_EQ(popup.items[0].text, "Close");
  }
}

TEST(VMenuButtonPopUp, TheButtonIsPressedWhileItsMenuIsUp) {
  ButtonWorld w;
  VMenuButton* button = MakeMenuButton(w, kMenuButtonFile);
  // Installed after the button is made, so only drawing from here on is recorded. Declared after
  // the world, it also goes before the window it was given.
  ScopedRecordingLook look(w.h.Window());
  int32_t during = 0;
  std::vector<int32_t> drawnBefore;
  // The chooser runs while the menu is up, which is the only moment the pressed value can be seen:
  // by the time Press returns it is 0 again.
  w.h.SetMenuChooser([&](const PopupRecord&) {
    during = w.Value(kMenu);
    drawnBefore = StatesOf(look.CallsOf(kElementMenuButton));
    return MenuChoice::Nothing();
  });
  w.Press(*button, 3, 3);
  EXPECT_EQ(during, kStatePushed);
  EXPECT_EQ(drawnBefore, std::vector<int32_t>{kStatePushed}) << "drawn pressed at once";
  EXPECT_EQ(w.Value(kMenu), 0);
  // The full list has just two draws, one pressed and one released, so an extra redraw would fail
  // here.
  EXPECT_EQ(StatesOf(look.CallsOf(kElementMenuButton)),
            (std::vector<int32_t>{kStatePushed, kStateOff}));
  EXPECT_TRUE(w.Commands().empty()) << "nothing chosen, nothing sent";
}

TEST(VMenuButtonPopUp, TheChosenItemReachesTheWindowThroughTheButton) {
  ButtonWorld w;
  VMenuButton* button = MakeMenuButton(w, kMenuButtonFile);
  w.h.ChooseMenuItem(MenuChoice::Text("Other"));
  w.Press(*button, 3, 3);
  ASSERT_EQ(w.Commands(), std::vector<int32_t>{kOtherItem});
  const auto& message = w.h.Window().messages.back();
  // The message names the menu as its sender, not the button that opened it.
  EXPECT_EQ(message.sender, button->GetMenu());
  EXPECT_EQ(message.argument, 5);
  EXPECT_EQ(w.Value(kMenu), 0);
}

TEST(VMenuButtonPopUp, AGreyedOrUnboundButtonOpensNothing) {
  struct Case {
    const char* name;
    int32_t command;  // 0: the template's
    bool disable;
  };
  const Case kCases[] = {
      {"Disabled", 0, true},
      {"Unbound", 999, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, kMenuButtonFile, nullptr, c.command);
    if (c.disable) w.Command(kMenu)->SetEnabled(false, kRedrawNone);
    // A choice is set although no menu is expected: if one did open, it would send a command and
    // the checks below would fail.
    w.h.ChooseMenuItem(MenuChoice::Text("Other"));
    w.Press(*button, 3, 3);
    EXPECT_TRUE(w.h.Popups().empty());
    EXPECT_TRUE(w.Commands().empty());
    // The press must leave no value behind. In the Unbound row this looks at the template's
    // command, which the button was not bound to.
    EXPECT_EQ(w.Command(kMenu)->GetValue(), nullptr);
  }
}

TEST(VMenuButtonPopUp, AButtonWithoutAMenuOnlyShowsThePress) {
  ButtonWorld w;
  VMenuButton* button = MakeMenuButton(w, kMenuButtonNoMenu);
  EXPECT_EQ(button->GetMenu(), nullptr);
  ScopedRecordingLook look(w.h.Window());
  w.Press(*button, 3, 3);
  EXPECT_TRUE(w.h.Popups().empty());
  // The missing menu does not cut the press short: the button is still drawn pressed and then
  // released.
  EXPECT_EQ(StatesOf(look.CallsOf(kElementMenuButton)),
            (std::vector<int32_t>{kStatePushed, kStateOff}));
}

// --- Liveness ------------------------------------------------------------------------------

TEST(VMenuButtonLiveness, AChosenCommandMayTakeTheButtonOrTheWindow) {
  struct Case {
    const char* name;
    bool closeWindow;
  };
  // Both rows destroy the button from inside the command it sent, while its own press is still
  // running, so the press must not use the button once the command returns.
  const Case kCases[] = {
      {"ClosesTheWindow", true},
      {"DeletesTheButton", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, kMenuButtonFile);
    button->EnableHelpTip(true);
    // The guard outlives the button and can be asked about it afterwards, when the raw pointer may
    // no longer be used.
    const VPaneGuard alive(button);
    int32_t tipAtSend = -1;
    w.h.Window().onMessage = [&w, button, &tipAtSend, closeWindow = c.closeWindow](
                                 VStreamable*, int32_t code, intptr_t) {
      if (code != kCloseItem) return false;
      // Read before the button goes, because afterwards there is nothing left to ask. The tip must
      // already be finished when the command is sent.
      tipAtSend = button->GetTipState();
      if (closeWindow) {
        w.h.DropWindow();
      } else {
        delete button;
      }
      return true;
    };
    w.h.ChooseMenuItem(MenuChoice::Text("Close"));
    w.Press(*button, 3, 3);
    EXPECT_FALSE(alive.IsAlive());
    EXPECT_EQ(tipAtSend, kTipDone);
    if (!c.closeWindow) {
      // The value was left pressed: the button that would put it back went.
      EXPECT_EQ(w.Value(kMenu), kStatePushed);
    }
  }
}

// --- Menus and drawing -------------------------------------------------------------------

TEST(VMenuButtonMenus, TheTemplateNamesTheMenuMadeForTheButtonsCommand) {
  enum class Made { kText, kColors, kNone };
  struct Case {
    const char* name;
    int16_t templateId;
    Made made;
  };
  const Case kCases[] = {
      {"Text", kMenuButtonFile, Made::kText},
      {"Colours", kMenuButtonColors, Made::kColors},
      {"UnknownKind", kMenuButtonNoMenu, Made::kNone},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, c.templateId);
    VMenu* menu = button->GetMenu();
    // A menu kind that is not known gives a button with no menu, so the checks below, which use
    // the menu, are skipped for that row.
    if (c.made == Made::kNone) {
      EXPECT_EQ(menu, nullptr);
      continue;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(button->OwnsMenu());
    EXPECT_TRUE(menu->IsMarked());
    EXPECT_EQ(menu->GetOwner(), button);
    EXPECT_EQ(menu->GetCommandId(), kMenu);
    if (c.made == Made::kText) {
      // The template decides the menu's class, and the cast is what tells a text menu from a
      // colour menu.
      EXPECT_NE(dynamic_cast<VResourceMenu*>(menu), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<VColorMenu*>(menu), nullptr);
    }
    // An appearance set on the button must be handed on to the menu it owns.
    button->SetAppearance(kAppearanceWindowsSecond);
    EXPECT_EQ(menu->GetLookIndex(), kAppearanceWindowsSecond);
  }
}

TEST(VMenuButtonMenus, ACopySharesTheMenuWithoutOwningIt) {
  ButtonWorld w;
  VMenuButton* button = MakeMenuButton(w, kMenuButtonFile);
  auto* copy = dynamic_cast<VMenuButton*>(button->Clone(&w.h.Window(), 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetMenu(), button->GetMenu());
  EXPECT_FALSE(copy->OwnsMenu());
  EXPECT_EQ(copy->GetNaturalWidth(), button->GetNaturalWidth());
  EXPECT_EQ(copy->GetKind(), VMenuButton::kTemplateType);
  // Deleting the copy must leave the shared menu alone; the press that follows opens it through
  // the original.
  delete copy;
  // The menu is still the original's.
  w.Press(*button, 3, 3);
  EXPECT_EQ(w.h.Popups().size(), 1u);
}

TEST(VMenuButtonDrawing, TheStateFollowsTheValueAndTheEnabledState) {
  struct Case {
    const char* name;
    int32_t command;
    int32_t value;
    bool enabled;
    bool plain;
    int32_t state;
  };
  // Being disabled or unbound outranks the value, so value 1 on a disabled command draws as
  // disabled. The plain style outranks both and draws as off, even with value 1 and a disabled
  // command.
  const Case kCases[] = {
      {"Off", 0, 0, true, false, kStateOff},
      {"On", 0, 1, true, false, kStateOn},
      {"Disabled", 0, 1, false, false, kStateDisabled},
      {"Unbound", 999, 0, true, false, kStateDisabled},
      {"Plain", 0, 1, false, true, kStateOff},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ButtonWorld w;
    VMenuButton* button = MakeMenuButton(w, kMenuButtonFile, nullptr, c.command);
    // Set without redrawing, like the enabled state below, so that the one draw recorded is the
    // one asked for by Invalidate. In the Unbound row this command is not the button's own.
    w.Command(kMenu)->SetLongValue(nullptr, c.value, kRedrawNone);
    w.Command(kMenu)->SetEnabled(c.enabled, kRedrawNone);
    if (c.plain) button->SetDrawingStyle(kDrawingPlain);
    ScopedRecordingLook look(w.h.Window());
    button->Invalidate(kRedrawNow);
    const std::vector<LookCall> calls = look.CallsOf(kElementMenuButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, c.state);
    EXPECT_EQ(calls[0].title, "File");
  }
}

}  // namespace

}  // namespace vmenu_button_test
