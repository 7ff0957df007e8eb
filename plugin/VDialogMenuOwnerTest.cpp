/*
 * Checks how menus and dock windows depend on a dialog that may be deleted before them. The
 * fixture defines a form with one object and compares the number of live native menus before and
 * after each test. MenuDialog records the commands it gets, so a test can follow one from the menu
 * owner or from a chosen item to the dialog. The last test deletes a dialog and its dock window in
 * both orders.
 */
#include "plugin/VDialogMenuOwner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VKeyBinding.h"
#include "panes/menus/VMenu.h"
#include "platform/win32/Menus.h"
#include "plugin/VDockWindow.h"
#include "plugin/VHostDialog.h"
#include "testing/host/FormObjectModel.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace {

using pane_testing::PaneHarness;
using standin::FormRunModel;
using w32::hooks::MenuChoice;

// The menu fixtures (testing/fixtures/PanesMenus.r).
constexpr int16_t kMenuCommands = 140;
// The same number as kMenuCommands, but passed as the menu to pop up, not as the command and key
// binding list.
constexpr int16_t kButtonMenu = 140;
constexpr int32_t kCut = 41;

/// A dialog that notes the commands its menus send.
class MenuDialog : public VHostDialog {
 public:
  explicit MenuDialog(const char* form) : VHostDialog(nullptr, form) {}
  // A null sender fails the cast and is recorded as not from a menu. Returning true is what makes
  // SendCommand report success.
  bool OnAreaCommand(VStreamable* sender, int32_t command, intptr_t argument) override {
    commands.push_back({dynamic_cast<VMenu*>(sender) != nullptr, command, argument});
    return true;
  }

  struct Command {
    bool fromMenu;
    int32_t command;
    intptr_t argument;
    // Lets the tests compare whole vectors of commands, which checks their number and order too.
    bool operator==(const Command&) const = default;
  };
  std::vector<Command> commands;
};

class DialogMenuTest : public ::testing::Test {
 protected:
  DialogMenuTest() {
    standin::FormObject anchor = standin::FormObject::Number("anchor");
    // The pop-up cases add 10 to x and 20 to y for this object, so the first number is its top and
    // the second its left.
    anchor.rect = {20, 10, 40, 60};
    h_.Host().Forms().Define("Menus", {anchor});
    menusBefore_ = w32::hooks::LiveMenuCount();
  }
  ~DialogMenuTest() override {
    // Runs after the test body, when the menus made there must be gone.
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_) << "a native menu was left";
  }

  PaneHarness h_;
  size_t menusBefore_ = 0;
};

TEST_F(DialogMenuTest, ADialogOwnerAnswersFromTheDialogWhileItLives) {
  auto* dialog = new MenuDialog("Menus");
  dialog->LoadCommands(GetPlugInResourceFile(), kMenuCommands);
  dialog->LoadKeyBindings(GetPlugInResourceFile(), kMenuCommands);
  VDialogMenuOwner owner(dialog);
  ASSERT_NE(dialog->GetCommand(kCut), nullptr);
  EXPECT_EQ(owner.FindCommand(kCut), dialog->GetCommand(kCut));
  EXPECT_EQ(owner.FindKeyBinding(kCut), dialog->FindKeyBinding(kCut));
  EXPECT_EQ(owner.GetOwnerPort(), nullptr);
  EXPECT_EQ(owner.GetOwnerMacPort(), 0u) << "no window while the form is closed";
  EXPECT_TRUE(owner.SendCommand(nullptr, kCut, 3));
  // One call gives exactly one entry, with the argument 3 unchanged and fromMenu false for the
  // null sender.
  EXPECT_EQ(dialog->commands, (std::vector<MenuDialog::Command>{{false, kCut, 3}}));
  EXPECT_EQ(owner.GetDialog(), dialog);

  // The owner outlives the dialog from here on, so the answers below must come from a token that
  // no longer resolves.
  delete dialog;
  EXPECT_EQ(owner.GetDialog(), nullptr);
  EXPECT_EQ(owner.FindCommand(kCut), nullptr);
  EXPECT_EQ(owner.FindKeyBinding(kCut), nullptr);
  EXPECT_FALSE(owner.SendCommand(nullptr, kCut, 0));
}

TEST_F(DialogMenuTest, PopUpMenuPopsAtTheWindowPlusTheObjectAndSendsTheChoiceToTheDialog) {
  struct Case {
    const char* name;
    const char* object;
    int32_t x;
    int32_t y;
  };
  // Each sum is the frame's corner, the object's corner if one is named, and the offset passed to
  // PopUpMenu: 150 + 10 + 5 = 165 and 120 + 20 + 7 = 147 at the object, 155 and 127 without it.
  const Case cases[] = {
      {"at the object", "anchor", 150 + 10 + 5, 120 + 20 + 7},
      {"at the window", nullptr, 150 + 5, 120 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDialog dialog("Menus");
    dialog.LoadCommands(GetPlugInResourceFile(), kMenuCommands);
    dialog.SetFrame(150, 120, 300, 200);
    // Set before RunModal, because the menu is popped up inside the scripted run and needs its
    // choice by then.
    h_.ChooseMenuItem(MenuChoice::Text("Cut"));
    // The check runs while the form is open, when the dialog has a window to compare with; Accept
    // then ends the run so that RunModal returns.
    h_.Host().FormRuns().Script(
        "Menus", {FormRunModel::Check([&] {
                    dialog.PopUpMenu(GetPlugInResourceFile(), kButtonMenu, 5, 7, c.object, 0);
                    const w32::hooks::PopupRecord* popup = h_.LastPopup();
                    ASSERT_NE(popup, nullptr);
                    EXPECT_EQ(popup->x, c.x);
                    EXPECT_EQ(popup->y, c.y);
                    EXPECT_EQ(popup->window, dialog.GetWindowHandle());
                  }),
                  FormRunModel::Accept()});
    dialog.RunModal(0);
    EXPECT_EQ(dialog.commands, (std::vector<MenuDialog::Command>{{true, kCut, 0}}));
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_) << "the menu is deleted";
  }
}

// --- The dock window of a dialog's area ---

TEST_F(DialogMenuTest, ADialogWindowEntersTheDialogAndLeavesItThroughItsToken) {
  VUniStr255 name;
  name.SetFromCString8("Area1", 1);
  struct Case {
    const char* name;
    bool dialogFirst;
  };
  // Either side may be deleted first, and the one that stays must notice: the window by losing its
  // owner dialog, the dialog by counting no panes.
  for (const Case& c : {Case{"window first", false}, Case{"dialog first", true}}) {
    SCOPED_TRACE(c.name);
    auto* dialog = new MenuDialog("Menus");
    auto* window = new VDockWindow(dialog, name, nullptr);
    EXPECT_EQ(dialog->CountPanes(), 1);
    EXPECT_EQ(window->GetOwnerDialog(), dialog);
    EXPECT_TRUE(window->IsDialogWindow());
    EXPECT_FALSE(window->HasNoOwnerDialog());
    VUniStr255 title;
    window->GetTitle(title);
    EXPECT_EQ(title.Compare(name, true), 0);
    if (c.dialogFirst) {
      delete dialog;
      EXPECT_EQ(window->GetOwnerDialog(), nullptr);
      delete window;  // under AddressSanitizer: touches nothing of the dialog
    } else {
      delete window;
      EXPECT_EQ(dialog->CountPanes(), 0);
      delete dialog;
    }
  }
  // A window made with no dialog at all has to be told apart from one that belongs to a dialog.
  VDockWindow orphan(nullptr, name, nullptr);
  EXPECT_TRUE(orphan.HasNoOwnerDialog());
}

}  // namespace
