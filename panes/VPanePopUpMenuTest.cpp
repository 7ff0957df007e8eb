/*
 * Runs PopUpMenuAt against recorded native menus. A test scripts the user's choice, pops up a
 * fixture menu from a pane, then reads the recorded popup and the messages that the menu sent to
 * the window. The fixture remembers the number of native menus and the window procedure
 * beforehand, so that the tests can show that both are as before once the call returns. Further
 * cases let the chosen command delete the pane or the window, ask for a menu that does not exist
 * and pop up from a scrolled pane.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VCommand.h"
#include "panes/VContainerPane.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollablePane.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/VMenu.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageQueue.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_pop_up_menu_test {

namespace {

using pane_testing::PaneHarness;
using w32::hooks::MenuChoice;

// The menu fixtures (testing/fixtures/PanesMenus.r).
constexpr int16_t kMenuCommands = 140;
constexpr int16_t kButtonMenu = 140;
constexpr int16_t kListMenu = 142;
constexpr int32_t kCut = 41;
constexpr int32_t kDeeper = 46;
constexpr int32_t kLineWidth = 50;

// Where the pane sits in the window, and where in it the menu pops up.
constexpr int32_t kPaneX = 30;
constexpr int32_t kPaneY = 40;
constexpr int32_t kMenuX = 5;
constexpr int32_t kMenuY = 7;

/// What reached the window, read while the sender still lived.
struct Received {
  std::string menuTitle;
  int32_t code = 0;
  intptr_t argument = 0;
};

// Converts the title into a local buffer and returns a string of its own, so the result stays
// valid after the menu is gone.
std::string TitleOf(VMenu& menu) {
  VUniStr255 title;
  menu.GetTitle(title);
  char buffer[64] = {};
  title.GetCString8(buffer, sizeof buffer, kWindowsCharset);
  return buffer;
}

// Command ids count from 1, hence the loop from 1 up to and including Count(). An entry of 0 is a
// free id.
bool TableIsFree() {
  for (int32_t id = 1; id <= gMenuCommandTable->Count(); ++id) {
    if (gMenuCommandTable->GetLong(id) != 0) return false;
  }
  return true;
}

/// A pane of the test window with the menu fixtures' commands; the window
/// notes every message that comes from a menu.
class PopUpMenuAtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both values are taken before the first popup, as the state to which later checks compare.
    menusBefore_ = w32::hooks::LiveMenuCount();
    procedureBefore_ = w32::GetWindowLongPtrA(h_.Hwnd(), w32::GWLP_WNDPROC);
    h_.Window().LoadCommands(GetPlugInResourceFile(), kMenuCommands, kMenuCommands);
    const VRectShape frame(kPaneX, kPaneY, 200, 100);
    pane_ = new VContainerPane(&h_.Window(), &frame);
    h_.Window().onMessage = [this](VStreamable* sender, int32_t code, intptr_t argument) {
      // The window also receives messages from panes, such as a detach, so the cast picks out
      // those sent by a menu. The title must be copied here, because the menu is destroyed when
      // PopUpMenuAt returns.
      if (auto* menu = dynamic_cast<VMenu*>(sender)) received_.push_back({TitleOf(*menu), code, argument});
      return true;
    };
  }
  void TearDown() override {
    // The handler writes to received_, which is declared after h_ and so destroyed before it. Left
    // in place, it could be called while the window goes and write to a dead vector. With no
    // window there is no handler to remove.
    if (h_.Hwnd() != 0) h_.Window().onMessage = nullptr;
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_) << "a native menu was left";
    EXPECT_TRUE(TableIsFree());
    EXPECT_EQ(w32::hooks::QueuedMessageCount(), 0u);
  }

  void PopUp(int16_t menuId, bool markCurrent = false) {
    pane_->PopUpMenuAt(GetPlugInResourceFile(), menuId, kMenuX, kMenuY, markCurrent);
  }

  PaneHarness h_;
  VContainerPane* pane_ = nullptr;
  std::vector<Received> received_;
  size_t menusBefore_ = 0;
  w32::LONG_PTR procedureBefore_ = 0;
};

TEST_F(PopUpMenuAtTest, TheChosenItemReachesTheOwnerAndTheMenuIsGoneAfterwards) {
  struct Case {
    const char* name;
    MenuChoice choice;
    bool disableCut;
    std::vector<std::string> titles;
    int32_t code;
    intptr_t argument;
  };
  // The title tells which menu sent the command: Deeper arrives from the sub-menu More with code
  // 46 and argument 7. In the last two cases nothing is sent, so the titles are empty and code and
  // argument are not compared.
  const Case cases[] = {
      {"an item of the menu", MenuChoice::Text("Cut"), false, {"Edit"}, kCut, 0},
      {"an item of its sub-menu", MenuChoice::Text("Deeper"), false, {"More"}, kDeeper, 7},
      {"nothing", MenuChoice::Nothing(), false, {}, 0, 0},
      {"a disabled item", MenuChoice::Text("Cut"), true, {}, 0, 0},
  };
  for (const Case& c : cases) {
    received_.clear();
    // The command belongs to the window and keeps its state from round to round, so it is set each
    // time and not just for the disabled item.
    h_.Window().FindCommand(kCut)->SetEnabled(!c.disableCut, 0);
    // The choice has to be set up before the popup, because PopUp returns only when the menu is
    // finished.
    h_.ChooseMenuItem(c.choice);
    PopUp(kButtonMenu);

    const w32::hooks::PopupRecord* popup = h_.LastPopup();
    ASSERT_NE(popup, nullptr) << c.name;
    // The window's place on the screen, the pane's place in the window and the point in the pane
    // add up. The menu opens 30 + 5 = 35 to the right of the window's corner and 40 + 7 = 47 below
    // it.
    EXPECT_EQ(popup->x, PaneHarness::kScreenX + kPaneX + kMenuX) << c.name;
    EXPECT_EQ(popup->y, PaneHarness::kScreenY + kPaneY + kMenuY) << c.name;
    ASSERT_EQ(popup->items.size(), 6u) << c.name;
    EXPECT_EQ(popup->items[0].grayed, c.disableCut) << c.name;
    std::vector<std::string> titles;
    for (const Received& r : received_) titles.push_back(r.menuTitle);
    EXPECT_EQ(titles, c.titles) << c.name;
    if (!received_.empty()) {
      EXPECT_EQ(received_.back().code, c.code) << c.name;
      EXPECT_EQ(received_.back().argument, c.argument) << c.name;
    }
    // The popup's window had its procedure back, and nothing of the menu
    // is left: no native menu, no command id.
    EXPECT_EQ(w32::GetWindowLongPtrA(h_.Hwnd(), w32::GWLP_WNDPROC), procedureBefore_) << c.name;
    // The procedure recorded during the popup differs from the one before. Together with the line
    // above, this shows that it was exchanged and put back, not merely left alone.
    EXPECT_NE(reinterpret_cast<w32::LONG_PTR>(popup->procedure), procedureBefore_) << c.name;
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_) << c.name;
    EXPECT_TRUE(TableIsFree()) << c.name;
  }
  EXPECT_EQ(h_.Popups().size(), std::size(cases));
}

TEST_F(PopUpMenuAtTest, MarkCurrentChecksTheItemOfTheCommandsValue) {
  // With the value 3 the item at index 3, counted from zero, gets the check mark. Without marking,
  // the same value checks no item.
  h_.Window().FindCommand(kLineWidth)->SetLongValue(nullptr, 3, 0);
  for (bool mark : {true, false}) {
    PopUp(kListMenu, mark);
    const w32::hooks::PopupRecord* popup = h_.LastPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items.size(), 6u);
    for (size_t i = 0; i < popup->items.size(); ++i)
      EXPECT_EQ(popup->items[i].checked, mark && i == 3) << "mark " << mark << " item " << i;
  }
  EXPECT_TRUE(received_.empty());
}

// A harness of its own per case: the window may go.
TEST(PopUpMenuAtLivenessTest, AChosenCommandThatClosesTheWindowOrDeletesThePaneRunsClean) {
  enum class Deletes { kWindow, kPane };
  for (Deletes deletes : {Deletes::kWindow, Deletes::kPane}) {
    PaneHarness h;
    const size_t menusBefore = w32::hooks::LiveMenuCount();
    h.Window().LoadCommands(GetPlugInResourceFile(), kMenuCommands, kMenuCommands);
    auto* pane = new VContainerPane(&h.Window(), nullptr);
    // The guard can still be asked after the pane is deleted, which the plain pointer does not
    // allow.
    const VPaneGuard paneGuard(pane);
    int32_t sent = 0;
    h.Window().onMessage = [&h, &sent, pane, deletes](VStreamable*, int32_t code, intptr_t) {
      // Deleting the pane sends kMsgDetach through this same handler. Letting other codes pass
      // keeps that message from starting a second deletion.
      if (code != kCut) return false;
      ++sent;
      // The handler's own storage may go with the window: nothing of it is
      // read after.
      if (deletes == Deletes::kPane) {
        delete pane;
      } else {
        h.DropWindow();
      }
      return true;
    };
    h.ChooseMenuItem(MenuChoice::Text("Cut"));
    // Both rounds delete the pane during this call, so the pointer must not be used after it.
    pane->PopUpMenuAt(GetPlugInResourceFile(), kButtonMenu, 0, 0, true);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(paneGuard.IsAlive());
    EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore);
    EXPECT_TRUE(TableIsFree());
    // After DropWindow there is no window left to ask. Otherwise the handler goes now, since it
    // refers to sent, which is destroyed before the harness.
    if (deletes == Deletes::kPane) h.Window().onMessage = nullptr;
  }
}

TEST_F(PopUpMenuAtTest, AMissingMenuPopsUpEmptyAndReturnsThePort) {
  // Picks the first position of a menu that turns out to have no items, so no command may follow.
  h_.ChooseMenuItem(MenuChoice::Position(0));
  PopUp(999);
  ASSERT_EQ(h_.Popups().size(), 1u);
  EXPECT_TRUE(h_.LastPopup()->items.empty());
  // The port that PopUpMenuAt fetched for the menu must be given back even when the menu is empty.
  EXPECT_EQ(h_.Window().PortsOut(), 0);
  EXPECT_TRUE(received_.empty());
}

TEST_F(PopUpMenuAtTest, AScrolledPaneTakesContentCoordinates) {
  auto* scrolled = new VScrollablePane(pane_);
  scrolled->SetSize(100, 50, 0);
  scrolled->SetImageSize(400, 300, false, 0);
  // Scrolling by (30, 20) moves the content point (50, 40) to (20, 20) in the visible pane. Adding
  // the outer pane's (30, 40) puts the menu 50 to the right of the window's corner and 60 below
  // it.
  scrolled->ScrollTo(30, 20, false, 0);
  h_.ChooseMenuItem(MenuChoice::Nothing());
  scrolled->PopUpMenuAt(GetPlugInResourceFile(), kButtonMenu, 50, 40, false);
  const w32::hooks::PopupRecord* popup = h_.LastPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->x, PaneHarness::kScreenX + kPaneX + 50 - 30);
  EXPECT_EQ(popup->y, PaneHarness::kScreenY + kPaneY + 40 - 20);
}

}  // namespace

}  // namespace vpane_pop_up_menu_test
