/*
 * Takes a VResourceMenu through its life: reading it from a template, building the native menu,
 * following its commands, popping up, choosing and releasing. The usual order is Menu or a
 * constructor, Build, checks on the native items, then ReleaseNative, which gives back the ids;
 * PopUp does the build and the release itself. Native menus, the command table and the window's
 * commands are shared between menus, so several tests end by checking that nothing is left. The
 * test window logs the messages a choice sends.
 */
#include "panes/menus/VResourceMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VColorIcon.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "panes/VContainerPane.h"
#include "panes/menus/MenuModule.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/PopupMenuWindowProc.h"
#include "panes/menus/VColorMenu.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VMenuOwner.h"
#include "panes/menus/VPatternMenu.h"
#include "panes/menus/VSubMenu.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Menus.h"
#include "platform/win32/SystemMetrics.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TemplateFile.h"

namespace vresource_menu_test {

namespace {

using namespace menu_testing;
using pane_testing::PaneHarness;
using w32::hooks::MenuChoice;
using pane_testing::TemplateFile;
using ResourceMenuTest = MenuTest;

// --- Reading ---

TEST_F(ResourceMenuTest, ReadsEntriesFromABigEndianImageWithinTheResource) {
  std::string longTitle(40, 'T');
  // Six entries of which four become items. ODDK is an unknown kind and Late is cut off below; the
  // HIER with command 999 still becomes an item, so it lands at position 4. The flags 0x81 show
  // that 0x80 makes a toggle with another bit set too, and -2 that the argument has a sign.
  Bytes image = MenuImage("", kMenuCommand, 6,
                          {{"Cut", 0, kCut, "TEXT", 0x80, -2},
                           {"dropped", 7, kCopy, "LINE", 0x80, 3},
                           {"", 0, kBold, "NAME", 0x81, 300},
                           {"Odd", 0, kCut, "ODDK", 0, 4},
                           {"141", 0, 999, "HIER", 0, 5},
                           {"Late", 0, kCut, "TEXT", 0, 6}});
  // The title's length byte claims 40 characters of its 32-byte field.
  image[0] = 40;
  // Byte 0 is the length, so 31 characters are what a field of 32 bytes can hold. The claimed 40
  // must be cut to that, or the title would run into the data behind it.
  for (int i = 1; i < 32; ++i) image[static_cast<size_t>(i)] = 'T';
  // The count in the head still says 6, so the reader has to stop by the size of the data.
  image.resize(image.size() - 20);  // the last entry is cut short
  TemplateFile file(kMenuTemplateResource, {{200, image}});
  ASSERT_NE(file.File(), nullptr);

  // The command id 0 leaves the menu without a command, so the one in the template is taken.
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 200);
  EXPECT_EQ(TitleOf(menu), std::string(31, 'T'));
  EXPECT_EQ(menu.GetCommandId(), kMenuCommand);
  // The unknown kind is skipped; a HIER whose command is unknown has no
  // sub-menu and no text; the entry past the data is not read.
  EXPECT_EQ(Describe(menu), (std::vector<std::string>{"TEXT Cut 41 -2 toggle", "LINE  0 3",
                                                      "NAME Bold 44 300 toggle", "HIER  0 5"}));
  auto* hier = static_cast<VHierSubMenuItem*>(menu.ItemAt(4));
  EXPECT_EQ(hier->SubMenu(), nullptr);
  // Positions run from 1 to 4 here; the one past the end and 0 both answer null.
  EXPECT_EQ(menu.ItemAt(5), nullptr);
  EXPECT_EQ(menu.ItemAt(0), nullptr);
}

TEST_F(ResourceMenuTest, ATemplateShorterThanItsHeadOrACountBeyondTheDataReadsNoMore) {
  struct Case {
    const char* name;
    Bytes image;
    std::string title;
    int32_t command;
    int32_t items;
  };
  Bytes head = MenuImage("Head", kCopy, 2, {});
  Bytes cut = head;
  cut.pop_back();
  Bytes oneAndAHalf = MenuImage("Half", kCopy, 2,
                                {{"One", 0, kCut, "TEXT", 0, 0}, {"Two", 0, kCut, "TEXT", 0, 0}});
  oneAndAHalf.resize(oneAndAHalf.size() - 1);
  // A complete head counts even when entries are missing, so title and command are kept. One byte
  // less and nothing is taken from it. Entries are read as long as a whole one is left: of one and
  // a half, one becomes an item. A negative count reads none, although an entry is there.
  const Case cases[] = {
      {"head only, count 2", head, "Head", kCopy, 0},
      {"one byte short of the head", cut, "", 0, 0},
      {"empty", {}, "", 0, 0},
      {"a count of two, one and a half held", oneAndAHalf, "Half", kCopy, 1},
      {"a negative count", MenuImage("Less", kCopy, -1, {{"One", 0, kCut, "TEXT", 0, 0}}), "Less",
       kCopy, 0},
  };
  for (const Case& c : cases) {
    TemplateFile file(kMenuTemplateResource, {{201, c.image}});
    VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 201);
    EXPECT_EQ(TitleOf(menu), c.title) << c.name;
    EXPECT_EQ(menu.GetCommandId(), c.command) << c.name;
    EXPECT_EQ(menu.ItemCount(), c.items) << c.name;
  }
}

TEST_F(ResourceMenuTest, ReadsTheFixtureMenus) {
  struct Case {
    int16_t id;
    std::string title;
    int32_t command;
    std::vector<std::string> items;
  };
  // The strings give kind, text, command and argument, then the toggle flag. A template that is
  // too short and a missing one look alike afterwards: no title, command 0, no items.
  const Case cases[] = {
      {kButtonMenu,
       "Edit",
       kMenuCommand,
       {"TEXT Cut 41 0", "TEXT Copy 42 0", "LINE  0 0", "NAME Paste special 43 0",
        "TEXT Bold 44 0 toggle", "HIER More 45 0"}},
      {kEveryKindMenu,
       "Kinds",
       kMenuCommand,
       {"TEXT Plain 41 1", "TEXT Art 42 2", "LINE  0 3", "NAME Bold 44 4 toggle",
        "HCOL Colours 47 5", "HPAT Fills 48 6", "FONT All 49 7", "FNTT Scaled 49 8",
        "HIER More 45 9"}},
      {kShortEntriesMenu, "Short", 0, {"TEXT One 41 0", "TEXT Two 42 0"}},
      {kTooShortMenu, "", 0, {}},
      {999, "", 0, {}},  // missing
  };
  for (const Case& c : cases) {
    auto menu = Menu(c.id);
    EXPECT_EQ(TitleOf(*menu), c.title) << c.id;
    EXPECT_EQ(menu->GetCommandId(), c.command) << c.id;
    EXPECT_EQ(Describe(*menu), c.items) << c.id;
  }

  // The sub-menu of a HIER entry is read with the menu, as the parent's.
  auto menu = Menu(kButtonMenu);
  auto* hier = static_cast<VHierSubMenuItem*>(menu->ItemAt(6));
  ASSERT_NE(hier->SubMenu(), nullptr);
  EXPECT_EQ(Describe(*hier->SubMenu()), (std::vector<std::string>{"TEXT Deeper 46 7"}));
  EXPECT_EQ(hier->SubMenu()->GetMenuOwner()->GetParentMenu(), menu.get());
  EXPECT_EQ(hier->SubMenu()->GetOwner(), &h_.Window());
  // A constructor's command wins over the template's.
  EXPECT_EQ(Menu(kButtonMenu, kCopy)->GetCommandId(), kCopy);
  // The icon of an entry makes its item owner-drawn.
  auto kinds = Menu(kEveryKindMenu);
  EXPECT_FALSE(kinds->ItemAt(1)->IsOwnerDrawn());
  EXPECT_TRUE(kinds->ItemAt(2)->IsOwnerDrawn());
  // Sub-menus that are made on first use are not there yet.
  EXPECT_EQ(kinds->FindSubMenu(47), nullptr);
  // HIER sub-menus are read with their parent, so this one is there before any Build, unlike the
  // colour menu above.
  ASSERT_NE(kinds->FindSubMenu(45), nullptr);
  EXPECT_EQ(kinds->FindItem(kDeeper), kinds->FindSubMenu(45)->ItemAt(1));
  EXPECT_EQ(kinds->FindItem(kCopy), kinds->ItemAt(2));
  // The search goes through the sub-menus as well before it gives up, and a miss is null.
  EXPECT_EQ(kinds->FindItem(777), nullptr);
}

TEST_F(ResourceMenuTest, AMenuThatNamesItselfAsSubMenuEndsAtADepth) {
  TemplateFile file(kMenuTemplateResource,
                    {{202, MenuImage("Self", kMenuCommand, 1, {{"202", 0, 45, "HIER", 0, 0}})}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 202);
  // Counts the menus down the chain, including the last one, which has no items. The bounds ask
  // that at least one sub-menu was read and that the chain ends; the exact limit is left open.
  int32_t depth = 0;
  for (VMenu* at = &menu; at != nullptr; ++depth) {
    auto* item = at->ItemCount() > 0 ? static_cast<VHierSubMenuItem*>(at->ItemAt(1)) : nullptr;
    at = item != nullptr ? item->SubMenu() : nullptr;
  }
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, 20);
}

// --- Building ---

TEST_F(ResourceMenuTest, BuildGivesEveryItemItsTextStateAndAUniqueCommandId) {
  auto menu = Menu(kButtonMenu);
  menu->Build(nullptr, true, 0);
  const w32::HMENU native = menu->GetNativeMenu();
  ASSERT_NE(native, 0u);
  ASSERT_EQ(w32::GetMenuItemCount(native), 6);
  auto* hier = static_cast<VHierSubMenuItem*>(menu->ItemAt(6));
  // Building the parent builds the HIER sub-menu too, since the native item needs the handle of a
  // menu that exists.
  const w32::HMENU sub = hier->SubMenu()->GetNativeMenu();
  ASSERT_NE(sub, 0u);

  struct Expected {
    std::string text;
    bool separator;
  };
  // The tab splits a native menu text into the name and the key column. Copy has a key and so has
  // the tab; the others end with their name.
  const Expected expected[] = {{"Cut", false},           {"Copy\tCtrl+C", false},
                               {"", true},               {"Paste special", false},
                               {"Bold", false},          {"More", false}};
  // The five items that are no separators and the one in the sub-menu make six ids. An id given
  // twice would leave the set smaller.
  std::set<w32::UINT> ids;
  for (int32_t position = 0; position < 6; ++position) {
    const Native item = NativeAt(native, position);
    const Expected& want = expected[position];
    EXPECT_EQ(item.text, want.text) << position;
    EXPECT_EQ((item.type & w32::MFT_SEPARATOR) != 0, want.separator) << position;
    EXPECT_EQ(item.state, 0u) << position;
    if (want.separator) continue;
    MenuCommandId* record = MenuCommandTable::Lookup(static_cast<int32_t>(item.id));
    ASSERT_NE(record, nullptr) << position;
    EXPECT_EQ(record->GetMenu(), menu.get());
    EXPECT_EQ(record->GetPosition(), position + 1);
    ids.insert(item.id);
  }
  // Position 5 is the sixth item, the HIER; its native item must open the menu that was built for
  // it.
  EXPECT_EQ(NativeAt(native, 5).subMenu, sub);
  const Native deeper = NativeAt(sub, 0);
  EXPECT_EQ(deeper.text, "Deeper");
  EXPECT_EQ(MenuCommandTable::Lookup(static_cast<int32_t>(deeper.id))->GetMenu(),
            hier->SubMenu());
  ids.insert(deeper.id);
  EXPECT_EQ(ids.size(), 6u);

  // Releasing the parent also releases the sub-menu, whose ids are in the same table.
  menu->ReleaseNative(1);
  EXPECT_EQ(menu->GetNativeMenu(), 0u);
  EXPECT_EQ(hier->SubMenu()->GetNativeMenu(), 0u);
  EXPECT_TRUE(TableIsFree());
}

TEST_F(ResourceMenuTest, IdsOfAReleasedMenuGoToTheNextMenuBuilt) {
  // The template names no command, so the menu is given one.
  auto first = Menu(kShortEntriesMenu, kMenuCommand);
  auto second = Menu(kShortEntriesMenu, kMenuCommand);
  first->Build(nullptr, true, 0);
  second->Build(nullptr, true, 0);
  const w32::UINT a1 = NativeAt(first->GetNativeMenu(), 0).id;
  const w32::UINT a2 = NativeAt(first->GetNativeMenu(), 1).id;
  const w32::UINT b1 = NativeAt(second->GetNativeMenu(), 0).id;
  const w32::UINT b2 = NativeAt(second->GetNativeMenu(), 1).id;
  // Sets leave the order open: this test asks for four distinct ids and for the released pair to
  // be used again, not for particular numbers.
  EXPECT_EQ(std::set<w32::UINT>({a1, a2, b1, b2}).size(), 4u);
  first->ReleaseNative(1);
  EXPECT_EQ(MenuCommandTable::Lookup(static_cast<int32_t>(a1)), nullptr);
  auto third = Menu(kShortEntriesMenu, kMenuCommand);
  third->Build(nullptr, true, 0);
  EXPECT_EQ(std::set<w32::UINT>({NativeAt(third->GetNativeMenu(), 0).id,
                                 NativeAt(third->GetNativeMenu(), 1).id}),
            std::set<w32::UINT>({a1, a2}));
  // There is no ReleaseNative for this menu, so its two ids come back through the destructor
  // alone.
  second.reset();  // deleting releases too
  third->ReleaseNative(1);
  EXPECT_TRUE(TableIsFree());
}

TEST_F(ResourceMenuTest, StatesAndMarksFollowTheCommandsWhileBuilt) {
  auto menu = Menu(kButtonMenu);
  menu->Build(nullptr, true, 0);
  const w32::HMENU native = menu->GetNativeMenu();
  constexpr w32::UINT kGrayed = w32::MFS_GRAYED | w32::MFS_DISABLED;
  struct Step {
    const char* name;
    int32_t command;
    bool enabled;
    int32_t value;  // -1: leave it
    int32_t position;
    w32::UINT state;
    bool mixedBitmap;
  };
  // The steps build on one another, as the commands keep their state. In the last one Cut itself
  // is enabled again, so the gray comes from the menu's own command. A mixed toggle counts as
  // checked and differs from a plain one by its bitmap.
  const Step steps[] = {
      {"disabled", kCut, false, -1, 0, kGrayed, false},
      {"enabled again", kCut, true, -1, 0, 0, false},
      {"toggle on", kBold, true, 1, 4, w32::MFS_CHECKED, false},
      {"toggle mixed", kBold, true, 2, 4, w32::MFS_CHECKED, true},
      {"toggle off", kBold, true, 0, 4, 0, false},
      {"the menu's own command disabled", kMenuCommand, false, -1, 0, kGrayed, false},
  };
  for (const Step& step : steps) {
    VCommand* command = Command(step.command);
    command->SetEnabled(step.enabled, 1);
    if (step.value >= 0) command->SetLongValue(nullptr, step.value, 1);
    const Native item = NativeAt(native, step.position);
    EXPECT_EQ(item.state, step.state) << step.name;
    // The second operand keeps two null handles from passing as a match.
    EXPECT_EQ(item.checked == gMixedMarkBitmap && item.checked, step.mixedBitmap) << step.name;
    EXPECT_TRUE(gMixedMarkBitmap) << step.name;
  }
  menu->ReleaseNative(1);
}

TEST_F(ResourceMenuTest, AMenuWithoutACommandShowsEveryItemDisabled) {
  auto menu = Menu(kShortEntriesMenu);  // the template names no command
  // The items' commands 41 and 42 exist, so it is the missing command of the menu itself that
  // grays them.
  ASSERT_EQ(menu->GetCommand(), nullptr);
  menu->Build(nullptr, true, 0);
  for (int32_t position = 0; position < 2; ++position)
    EXPECT_EQ(NativeAt(menu->GetNativeMenu(), position).state, w32::MFS_GRAYED) << position;
  menu->ReleaseNative(1);
}

TEST_F(ResourceMenuTest, RadioGroupMembersAreCheckedByTheGroupsChoice) {
  auto menu = Menu(kSidesMenu);
  VCommand* group = Command(kSides);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->IsGroup());
  struct Case {
    int32_t choice;
    bool left;
    bool right;
    bool mixed;
  };
  // The value of the group is the number of the chosen member, and a mixed choice marks both
  // members with the mixed bitmap.
  const Case cases[] = {{kLeft, true, false, false},
                        {kRight, false, true, false},
                        {kMixedGroupChoice, true, true, true}};
  for (const Case& c : cases) {
    // Set before Build, since a popup does not follow the group; that is why the menu is built
    // anew for each choice.
    group->SetLongValue(nullptr, c.choice, 1);
    menu->Build(nullptr, true, 0);
    const Native left = NativeAt(menu->GetNativeMenu(), 0);
    const Native right = NativeAt(menu->GetNativeMenu(), 1);
    EXPECT_EQ((left.state & w32::MFS_CHECKED) != 0, c.left) << c.choice;
    EXPECT_EQ((right.state & w32::MFS_CHECKED) != 0, c.right) << c.choice;
    EXPECT_EQ(left.checked == gMixedMarkBitmap, c.mixed) << c.choice;
    menu->ReleaseNative(1);
  }
}

TEST_F(ResourceMenuTest, AMarkedMenuChecksTheItemOfItsCommandsValue) {
  struct Case {
    const char* name;
    bool marked;
    int32_t value;  // -1: no value
    std::vector<bool> checked;
  };
  // The value is matched with the arguments of the items, not their positions: the fourth item has
  // the argument 3. Value 0 marks the first item, while a command without a value marks none, so
  // the two must be kept apart.
  const Case cases[] = {
      {"marked, value 3", true, 3, {false, false, false, true, false, false}},
      {"marked, value 0: the default", true, 0, {true, false, false, false, false, false}},
      {"not marked", false, 3, {false, false, false, false, false, false}},
      {"marked, no value", true, -1, {false, false, false, false, false, false}},
      {"marked, a value no item has", true, 99, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    VCommand* command = Command(kLineWidth);
    // The command outlives the menus of the loop and keeps its value, so each case has to set or
    // clear it.
    if (c.value < 0) {
      command->ClearValue(nullptr, 1);
    } else {
      command->SetLongValue(nullptr, c.value, 1);
    }
    // The mark follows the menu's own command, hence kLineWidth here. The menu goes at the end of
    // the pass, and its destructor releases the native menu.
    auto menu = Menu(kListMenu, kLineWidth);
    menu->SetMarked(c.marked);
    menu->Build(nullptr, true, 0);
    for (int32_t position = 0; position < 6; ++position) {
      EXPECT_EQ((NativeAt(menu->GetNativeMenu(), position).state & w32::MFS_CHECKED) != 0,
                c.checked[static_cast<size_t>(position)])
          << c.name << " at " << position;
    }
  }
}

TEST_F(ResourceMenuTest, ManyItemsAreBalancedOverColumns) {
  // A column stays one pixel short of the screen's height.
  const int32_t perColumn =
      (w32::GetSystemMetrics(w32::SM_CYSCREEN) - 1) / w32::GetSystemMetrics(w32::SM_CYMENU);
  ASSERT_GT(perColumn, 2);
  // One item more than two full columns can hold. With 30 a column that is 61 items, and (61 + 2)
  // / 3 = 21 a column, so the breaks come at positions 21 and 42 and the last column has 19.
  const int32_t count = 2 * perColumn + 1;  // three columns
  const int32_t balanced = (count + 2) / 3;
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  for (int32_t i = 0; i < count; ++i) {
    VUniStr255 text;
    text.SetFromWinCString(std::to_string(i).c_str());
    // The first item of a further column starts it whatever its kind.
    if (i == balanced) {
      new VSeparatorMenuItem(&menu);
      continue;
    }
    new VNamedMenuItem(&menu, kCut, text, nullptr);
  }
  menu.Build(nullptr, true, 0);
  for (int32_t position = 0; position < count; ++position) {
    // Position 0 is a multiple too, but the first column begins without a break.
    const bool breaks = position > 0 && position % balanced == 0;
    EXPECT_EQ((NativeAt(menu.GetNativeMenu(), position).type & w32::MFT_MENUBARBREAK) != 0, breaks)
        << position;
  }
  menu.ReleaseNative(1);
}

TEST_F(ResourceMenuTest, OnlyAMenuBuiltForABarListensToItsCommands) {
  auto menu = Menu(kButtonMenu);
  // Positions in the list start at 1, and 0 means not found. The lambda reads `menu` when it is
  // called, so it is of no use after the reset below; the last check counts the listeners instead.
  auto listens = [&](int32_t id) { return Command(id)->GetListenerList().IndexOf(menu.get()) > 0; };
  menu->Build(nullptr, true, 0);
  EXPECT_FALSE(listens(kMenuCommand));
  EXPECT_FALSE(listens(kCut));
  menu->ReleaseNative(1);
  // With popup false the menu stays up between choices, so it joins the listeners of its own
  // command and of its items' commands.
  menu->Build(nullptr, false, 0);
  EXPECT_TRUE(listens(kMenuCommand));
  EXPECT_TRUE(listens(kCut));
  // A change of a command it listens to refreshes the native items.
  Command(kCopy)->SetEnabled(false, 1);
  EXPECT_EQ(NativeAt(menu->GetNativeMenu(), 1).state, w32::MFS_GRAYED);
  menu->ReleaseNative(1);
  // The release ends the watch on the items' commands, but the menu stays with its own command
  // until it is destroyed.
  EXPECT_FALSE(listens(kCut));
  EXPECT_TRUE(listens(kMenuCommand));  // until the menu goes
  menu.reset();
  EXPECT_EQ(Command(kMenuCommand)->GetListenerList().Count(), 0);
}

TEST_F(ResourceMenuTest, CommandsDeletedUnderABuiltMenuAreForgotten) {
  auto menu = Menu(kButtonMenu);
  // Built as for a bar, so the menu is on the listener lists of the commands about to be deleted.
  menu->Build(nullptr, false, 0);
  // Reloading the window's commands deletes every command the menu shows.
  h_.Window().LoadCommands(Fixtures(), 300, 300);
  // The menu and its items hold plain pointers to commands they do not own. Each has to be cleared
  // when its command goes; otherwise the choice and the destructor below would use freed memory.
  EXPECT_EQ(menu->GetCommand(), nullptr);
  for (int32_t i = 1; i <= menu->ItemCount(); ++i) EXPECT_EQ(menu->ItemAt(i)->GetCommand(), nullptr);
  menu->ChooseItem(1);  // nothing to send
  EXPECT_TRUE(h_.Window().messages.empty());
  menu.reset();  // and nothing to leave: ASan
}

// --- Choosing ---

TEST_F(ResourceMenuTest, ChoosingAnItemSendsItsCommandAndArgumentToTheOwner) {
  struct Case {
    const char* name;
    int16_t menu;
    int32_t index;
    bool sent;
    int32_t code;
    intptr_t argument;
  };
  // Positions count from 1. Items of the list menu share the command kLineWidth and differ by
  // argument, so the argument tells the owner which one was chosen: item 4 sends 3, item 6 sends
  // 150. A separator, a position past the end and 0 send nothing.
  const Case cases[] = {
      {"text item", kButtonMenu, 1, true, kCut, 0},
      {"name item", kButtonMenu, 4, true, 43, 0},
      {"list value", kListMenu, 4, true, kLineWidth, 3},
      {"argument of no value", kListMenu, 6, true, kLineWidth, 150},
      {"separator", kButtonMenu, 3, false, 0, 0},
      {"no such position", kButtonMenu, 9, false, 0, 0},
      {"position 0", kButtonMenu, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    h_.Window().messages.clear();
    auto menu = Menu(c.menu);
    menu->ChooseItem(c.index);
    // Has to stop the test on a miss, because back() needs a message.
    ASSERT_EQ(h_.Window().messages.size(), c.sent ? 1u : 0u) << c.name;
    if (!c.sent) continue;
    const pane_testing::LoggedMessage& message = h_.Window().messages.back();
    EXPECT_EQ(message.sender, menu.get()) << c.name;
    EXPECT_EQ(message.code, c.code) << c.name;
    EXPECT_EQ(message.argument, c.argument) << c.name;
  }
}

TEST_F(ResourceMenuTest, ChoosingAToggleFlipsItsValueAndARadioMemberSendsItsGroup) {
  auto menu = Menu(kButtonMenu);
  VCommand* bold = Command(kBold);
  VUniStr255 text;
  text.SetFromWinCString("word");
  // A text is neither on nor off; the first choice replaces it with the number 1.
  bold->SetTextValue(nullptr, text, 1);
  const int32_t expected[] = {1, 0, 1};  // a text becomes 1, then it flips
  for (int32_t value : expected) {
    menu->ChooseItem(5);
    ASSERT_NE(bold->GetValue(), nullptr);
    EXPECT_EQ(bold->GetValue()->GetKind(), kLongKind);
    EXPECT_EQ(bold->GetLongValue(), value);
    EXPECT_EQ(h_.Window().messages.back().code, kBold);
  }

  h_.Window().messages.clear();
  auto sides = Menu(kSidesMenu);
  // Left is chosen first, so choosing item 2 has to clear one member and set the other. The owner
  // hears once, from the group, with the item's argument 2.
  Command(kSides)->SetLongValue(nullptr, kLeft, 1);
  sides->ChooseItem(2);
  EXPECT_EQ(Command(kSides)->GetLongValue(), kRight);
  EXPECT_EQ(Command(kRight)->GetLongValue(), 1);
  EXPECT_EQ(Command(kLeft)->GetLongValue(), 0);
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  EXPECT_EQ(h_.Window().messages.back().code, kSides);
  EXPECT_EQ(h_.Window().messages.back().argument, 2);
}

TEST_F(ResourceMenuTest, GridMenusStoreTheCellAsTheCommandsValue) {
  VGridMenu grid(&h_.Window(), kLineWidth);
  // The cell goes into the command's value and not into the message, whose argument stays 0. The
  // owner has to read the value to learn which cell was chosen.
  grid.ChooseItem(17);
  EXPECT_EQ(Command(kLineWidth)->GetLongValue(), 17);
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  EXPECT_EQ(h_.Window().messages.back().sender, &grid);
  EXPECT_EQ(h_.Window().messages.back().code, kLineWidth);
  EXPECT_EQ(h_.Window().messages.back().argument, 0);
  // Without a command there is nowhere to store the cell, and the choice is dropped without a
  // message: the count stays at 1.
  VPatternMenu none(&h_.Window(), nullptr, 777);  // no command: nothing
  none.ChooseItem(3);
  EXPECT_EQ(h_.Window().messages.size(), 1u);
}

// --- Popping up ---

TEST_F(ResourceMenuTest, PopUpTracksAtThePointRunsTheChoiceAndReleasesEverything) {
  auto menu = Menu(kButtonMenu);
  // Kept to show that PopUp puts back the window procedure it found.
  const w32::WNDPROC before = reinterpret_cast<w32::WNDPROC>(
      w32::GetWindowLongPtrA(h_.Hwnd(), w32::GWLP_WNDPROC));
  // The choice is arranged first, because PopUp returns after the tracking is over and the command
  // has run.
  h_.ChooseMenuItem(MenuChoice::Text("Deeper"));
  menu->PopUp(300, 200, false);
  const w32::hooks::PopupRecord* popup = h_.LastPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->x, 300);
  EXPECT_EQ(popup->y, 200);
  EXPECT_EQ(popup->window, h_.Hwnd());
  EXPECT_EQ(popup->procedure, &PopupMenuWindowProc);
  EXPECT_EQ(w32::GetWindowLongPtrA(h_.Hwnd(), w32::GWLP_WNDPROC),
            reinterpret_cast<w32::LONG_PTR>(before));
  EXPECT_EQ(GetSavedMenuWindowProc(), nullptr);
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  auto* hier = static_cast<VHierSubMenuItem*>(menu->ItemAt(6));
  // The item lies in the sub-menu, so that menu is the sender, not the one popped up.
  EXPECT_EQ(h_.Window().messages.back().sender, hier->SubMenu());
  EXPECT_EQ(h_.Window().messages.back().code, kDeeper);
  EXPECT_EQ(h_.Window().messages.back().argument, 7);
  EXPECT_EQ(menu->GetNativeMenu(), 0u);
  EXPECT_EQ(w32::hooks::LiveMenuCount(), menusBefore_);
  EXPECT_TRUE(TableIsFree());

  // Aligned right, the menu ends at x.
  h_.ChooseMenuItem(MenuChoice::Nothing());
  menu->PopUp(300, 200, true);
  // 13 is the fixed part of the total width, so more than that shows the texts were measured. The
  // width stays known after the native menu is released.
  EXPECT_GT(menu->TotalWidth(), 13);
  // Right alignment is done by moving the left edge: a menu 120 wide would start at 180.
  EXPECT_EQ(h_.LastPopup()->x, 300 - menu->TotalWidth());
  EXPECT_EQ(h_.Window().messages.size(), 1u);
}

// A grid's one item carries no id, and an environment without families
// gives an empty font menu: choosing by position chooses nothing.
TEST_F(ResourceMenuTest, GridMenusAndAnEmptyFontMenuPopUpAtThePointWithNothingToChooseByPosition) {
  struct Case {
    const char* name;
    std::unique_ptr<VMenu> menu;
    size_t items;
  };
  // The commands have ids but a grid offers a single native item for the whole grid, and the font
  // menu none, so the expected counts are 1 and 0.
  Case cases[] = {
      {"colours", std::make_unique<VColorMenu>(&h_.Window(), nullptr, kLineWidth), 1},
      {"patterns", std::make_unique<VPatternMenu>(&h_.Window(), nullptr, kLineWidth), 1},
      {"fonts", std::make_unique<VSubMenu>(&h_.Window(), nullptr, kLineWidth, true), 0},
  };
  h_.ChooseMenuItem(MenuChoice::Position(0));
  for (Case& c : cases) {
    c.menu->SetMarked(true);
    EXPECT_TRUE(c.menu->IsMarked());
    c.menu->PopUp(40, 50, false);
    const w32::hooks::PopupRecord* popup = h_.LastPopup();
    ASSERT_NE(popup, nullptr) << c.name;
    EXPECT_EQ(popup->x, 40) << c.name;
    EXPECT_EQ(popup->y, 50) << c.name;
    EXPECT_EQ(popup->items.size(), c.items) << c.name;
    // 0 stands for no choice; the owner therefore gets no message from any of the three.
    EXPECT_EQ(popup->chosen, 0u) << c.name;
    EXPECT_EQ(c.menu->GetNativeMenu(), 0u) << c.name;
  }
  EXPECT_TRUE(h_.Window().messages.empty());
  EXPECT_EQ(h_.Popups().size(), 3u);
}

TEST_F(ResourceMenuTest, AChosenCommandThatDeletesTheMenuRunsClean) {
  // A bare pointer, since the handler deletes the menu while PopUp is still running.
  auto* menu = new VResourceMenu(&h_.Window(), nullptr, 0, Fixtures(), kButtonMenu);
  // Runs from inside ChooseItem, inside PopUp. From here on neither may touch a member of the
  // menu, and the native menu and ids must still be released.
  h_.Window().onMessage = [&menu](VStreamable*, int32_t, intptr_t) {
    delete menu;
    menu = nullptr;
    return true;
  };
  h_.ChooseMenuItem(MenuChoice::Text("Cut"));
  menu->PopUp(10, 10, false);
  EXPECT_EQ(menu, nullptr);
  EXPECT_TRUE(TableIsFree());
  // The handler refers to a local variable of this test, so it must not stay on the window after
  // the end.
  h_.Window().onMessage = nullptr;
}

TEST_F(ResourceMenuTest, TheStandInProcedurePassesTheLoopsMessagesOnAndEndsTheClick) {
  // Static because a window procedure is a plain function pointer and the lambda can capture
  // nothing. It keeps its contents between runs, hence the clear.
  static std::vector<w32::UINT> seen;
  seen.clear();
  const auto recording = [](w32::HWND, w32::UINT message, w32::WPARAM, w32::LPARAM) {
    seen.push_back(message);
    return w32::LRESULT{0};
  };
  // The plus turns the lambda into the function pointer that the cast needs. The recorder answers
  // 0 and does not call the original procedure.
  const w32::LONG_PTR original = w32::SetWindowLongPtrA(
      h_.Hwnd(), w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(+recording));
  // The release of the button goes to the active window, so this window must be the active one to
  // record it.
  w32::SetForegroundWindow(h_.Hwnd());
  auto menu = Menu(kButtonMenu);
  menu->PopUp(0, 0, false);
  // The loop's release of the button reaches the active window as well.
  EXPECT_EQ(seen, (std::vector<w32::UINT>{w32::WM_ENTERMENULOOP, w32::WM_INITMENU,
                                           w32::WM_INITMENUPOPUP, w32::WM_LBUTTONUP,
                                           w32::WM_EXITMENULOOP}));
  seen.clear();
  // With the hooks suspended the loop's messages still arrive, but the click is not ended with
  // WM_LBUTTONUP. The flag is global and is reset right after the call.
  gMenuHooksSuspended = true;
  menu->PopUp(0, 0, false);
  gMenuHooksSuspended = false;
  EXPECT_EQ(seen, (std::vector<w32::UINT>{w32::WM_ENTERMENULOOP, w32::WM_INITMENU,
                                           w32::WM_INITMENUPOPUP, w32::WM_EXITMENULOOP}));
  // The harness goes on using the window, so it gets its own procedure back.
  w32::SetWindowLongPtrA(h_.Hwnd(), w32::GWLP_WNDPROC, original);
}

TEST_F(ResourceMenuTest, AMenuWhoseOwnerPaneIsGoneAnswersNothing) {
  auto* pane = new VContainerPane(&h_.Window(), nullptr);
  // The menu belongs to the test and not to the pane, so it lives on after the pane is deleted.
  auto menu = std::make_unique<VResourceMenu>(pane, nullptr, 0, Fixtures(), kButtonMenu);
  EXPECT_EQ(menu->GetOwner(), pane);
  ASSERT_NE(menu->GetCommand(), nullptr);
  delete pane;
  h_.Window().messages.clear();  // its leaving
  // The owner must turn to null by itself; what the menu asks of its owner then answers null or 0
  // instead of reaching into the deleted pane.
  EXPECT_EQ(menu->GetOwner(), nullptr);
  EXPECT_EQ(menu->FindCommand(kCut), nullptr);
  EXPECT_EQ(menu->GetOwnerPort(), nullptr);
  EXPECT_EQ(menu->GetOwnerHwnd(), 0u);
  menu->ChooseItem(1);
  EXPECT_TRUE(h_.Window().messages.empty());
}

TEST_F(ResourceMenuTest, MeasuringTakesTheWidestTextAndKeyColumns) {
  VGraphicsPort* port = h_.Window().GetPort();
  ASSERT_NE(port, nullptr);
  auto menu = Menu(kButtonMenu);
  int32_t width = 0;
  // The height goes both ways: the room there is on entry, the height used on return. 10000 is
  // more than six items need, so the full height comes back.
  int32_t height = 10000;
  menu->MeasureMenu(port, &width, &height);
  // The expected widths are measured on the same port, so it has to have the menu's font.
  port->SetFontByCode(0);
  auto widthOf = [port](const char* text) {
    VUniStr255 string;
    string.SetFromWinCString(text);
    return static_cast<int32_t>(port->TextWidth(string));
  };
  const int32_t mark = w32::GetSystemMetrics(w32::SM_CXMENUCHECK);
  const int32_t text = widthOf("Paste special");
  EXPECT_EQ(menu->GetMarkWidth(), mark);
  EXPECT_EQ(menu->GetTextWidth(), text);
  EXPECT_EQ(menu->GetKeyNameWidth(), widthOf("C"));
  // The name is taken off the width of the whole key text, so the two key columns add up to
  // exactly "Ctrl+C".
  EXPECT_EQ(menu->GetKeyModifierWidth(), widthOf("Ctrl+C") - widthOf("C"));
  // The measured width leaves out the key columns; TotalWidth adds them and the fixed 13.
  EXPECT_EQ(width, mark + text);
  EXPECT_EQ(menu->TotalWidth(), mark + text + widthOf("Ctrl+C") + 13);
  // Five rows and a separator of half a row.
  const int32_t row = menu->GetRowHeight();
  // The half is a whole-number division: rows of 25 give 125 + 12 = 137.
  EXPECT_EQ(height, 5 * row + row / 2);

  // Little room: the height is what fits, plus a row for the arrow.
  height = 2 * row + 1;
  menu->MeasureMenu(port, &width, &height);
  // The odd pixel is dropped, as the list is made of whole rows: with rows of 25, room for 51
  // gives 50.
  EXPECT_EQ(height, 2 * row);
  h_.Window().Flush();
}

TEST_F(ResourceMenuTest, AnItemWithAnIconIsOwnerDrawnAndCarriesItself) {
  VGraphicsPort* port = h_.Window().GetPort();
  ASSERT_NE(port, nullptr);
  // Icons are made while the template is read and need a port, so this menu is constructed
  // directly with one.
  auto menu = std::make_unique<VResourceMenu>(&h_.Window(), port, 0, Fixtures(), kEveryKindMenu);
  menu->Build(port, true, 0);
  h_.Window().Flush();
  const Native art = NativeAt(menu->GetNativeMenu(), 1);
  EXPECT_TRUE(art.type & w32::MFT_OWNERDRAW);
  EXPECT_EQ(art.text, "");
  // Asks for the item data alone. Drawing starts from a native item, and this value is the way
  // back from it to the menu's own item.
  w32::MENUITEMINFOA data;
  data.fMask = w32::MIIM_DATA;
  ASSERT_TRUE(w32::GetMenuItemInfoA(menu->GetNativeMenu(), 1, 1, &data));
  // The value is read as a VMenuEntry pointer, the type it is handled as on the native side, and
  // the comparison converts the item to match.
  EXPECT_EQ(reinterpret_cast<VMenuEntry*>(data.dwItemData), menu->ItemAt(2));
  EXPECT_TRUE(menu->ItemAt(2)->IsEnabled());
  // Measured with the build: the icon and a gap come before the text.
  auto* item = static_cast<VNamedMenuItem*>(menu->ItemAt(2));
  ASSERT_NE(item->GetIcon(), nullptr);
  // 4 is the gap after the icon: with an icon 32 wide the text column is at least 36.
  EXPECT_GE(menu->GetTextWidth(), item->GetIcon()->GetWidth() + 4);
  menu->ReleaseNative(1);
}

TEST_F(ResourceMenuTest, SubMenusOfEveryKindAreMadeOnTheFirstBuildAndReleasedWithTheMenu) {
  auto menu = Menu(kEveryKindMenu);
  // Counted after the template is read, so the six native menus below come from Build alone.
  const size_t before = w32::hooks::LiveMenuCount();
  menu->Build(nullptr, true, 0);
  // The menu, the colour, pattern and two font menus, and the HIER menu.
  EXPECT_EQ(w32::hooks::LiveMenuCount(), before + 6);
  struct Case {
    int32_t command;
    const char* kind;
  };
  // The two font entries share command 49, and FindSubMenu would give the first one for both, so
  // they are reached by position further down.
  const Case cases[] = {{47, "colour"}, {48, "pattern"}, {45, "hier"}};
  for (const Case& c : cases) {
    VMenu* sub = menu->FindSubMenu(c.command);
    ASSERT_NE(sub, nullptr) << c.kind;
    EXPECT_EQ(sub->GetCommandId(), c.command) << c.kind;
    EXPECT_EQ(sub->GetMenuOwner()->GetParentMenu(), menu.get()) << c.kind;
    EXPECT_NE(sub->GetNativeMenu(), 0u) << c.kind;
  }
  EXPECT_TRUE(menu->FindSubMenu(47)->IsGridMenu());
  auto* all = static_cast<VFontSubMenuItem*>(menu->ItemAt(7));
  auto* scalable = static_cast<VFontSubMenuItem*>(menu->ItemAt(8));
  // Checks the type before the casts below rely on it. FONT lists all fonts, FNTT does not.
  ASSERT_NE(dynamic_cast<VSubMenu*>(all->SubMenu()), nullptr);
  EXPECT_TRUE(static_cast<VSubMenu*>(all->SubMenu())->IsAllFonts());
  EXPECT_FALSE(static_cast<VSubMenu*>(scalable->SubMenu())->IsAllFonts());
  // Each native item opens its sub-menu's native menu.
  EXPECT_EQ(NativeAt(menu->GetNativeMenu(), 4).subMenu, menu->FindSubMenu(47)->GetNativeMenu());

  // Takes the native menus of the sub-menus along, while the sub-menu objects stay with their
  // items.
  menu->ReleaseNative(1);
  EXPECT_EQ(w32::hooks::LiveMenuCount(), before);
  EXPECT_TRUE(TableIsFree());
  // The sub-menus stay for the next build.
  EXPECT_NE(menu->FindSubMenu(47), nullptr);
}

}  // namespace

}  // namespace vresource_menu_test
