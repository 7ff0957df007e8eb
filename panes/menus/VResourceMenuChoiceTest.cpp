/*
 * Follows a choice from the menu item to the owner: ChooseItem changes the value of the item's
 * command and sends a message, which the test window logs in h_.Window().messages. Other tests
 * cover what comes before and after a choice: how template entries become items and sub-menus, how
 * chains of HIER entries end, and which mark an item shows for a value. Templates are put together
 * in memory with MenuImage, or come from the fixtures through Menu.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "foundation/values/VScalarValues.h"
#include "panes/VCommand.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "testing/panes/TemplateFile.h"

namespace vresource_menu_choice_test {

namespace {

using namespace menu_testing;
using pane_testing::TemplateFile;

/// Counts the notifications a command sends its listeners.
class NotificationCounter : public VMenu {
 public:
  // Built with no owner pane and command id 0, as it stands for no real menu. It is a VMenu
  // because a command reports to its listeners through Rebuild.
  explicit NotificationCounter(VCommand* command) : VMenu(static_cast<VPane*>(nullptr), 0),
                                                    command_(command) {
    command_->AddListener(this);
  }
  // Leaves the list so the command does not notify a dead object; the command must therefore
  // outlive the counter.
  ~NotificationCounter() override { command_->RemoveListener(this); }
  void Rebuild(VCommand*) override { ++count; }

  int32_t count = 0;

 private:
  VCommand* command_;
};

using MenuTemplateTest = MenuTest;

// A command's SetValue tells its listeners with the old value, then with
// the new one.
constexpr int32_t kNotificationsPerSet = 2;

TEST_F(MenuTemplateTest, EachEntryBecomesTheItemItsKindNames) {
  // An entry gives text, icon, command, kind, flags and argument. The LINE entry drops its text,
  // icon 5 and command 999, the flag 0x80 makes a toggle, and the NAME entry has no text of its
  // own and shows the command's name. Five entries with one unknown kind leave four items, so Back
  // moves up to position 4.
  const Bytes image = MenuImage("Model", kMenuCommand, 5,
                                {{"ignored", 5, 999, "LINE", 0, 0},
                                 {"Shown", 0, kShown, "TEXT", 0x80, 7},
                                 {"", 0, kNamed, "NAME", 0, 0},
                                 {"Odd", 0, kShown, "ABCD", 0, 0},
                                 {"Back", 0, kShown, "TEXT", 0, -1}});
  TemplateFile file(kMenuTemplateResource, {{300, image}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);

  // The unknown kind is skipped; the 16-bit argument 0xFFFF reads -1.
  EXPECT_EQ(Describe(menu), (std::vector<std::string>{"LINE  0 0", "TEXT Shown 301 7 toggle",
                                                      "NAME Named command 302 0",
                                                      "TEXT Back 301 -1"}));
  VMenuItem* separator = menu.ItemAt(1);
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_FALSE(separator->IsEnabled());
  EXPECT_EQ(separator->GetCommand(), nullptr);
  EXPECT_FALSE(separator->IsOwnerDrawn()) << "a separator takes no icon";
}

TEST_F(MenuTemplateTest, AToggleMakesATextValueOneAndFlipsItWithOneNotificationEach) {
  const Bytes image =
      MenuImage("Model", kMenuCommand, 1, {{"Shown", 0, kShown, "TEXT", 0x80, 7}});
  TemplateFile file(kMenuTemplateResource, {{300, image}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);
  VCommand* shown = Command(kShown);
  VUniStr255 text;
  text.SetFromWinCString("x");
  // Starts from a text so the first choice has to change the kind of the value: the text becomes
  // 1, and later choices flip it to 0 and to 1 again.
  shown->SetTextValue(nullptr, text, 1);
  // Joins after the text is set, so that change is not in the count.
  NotificationCounter counter(shown);

  const int32_t values[] = {1, 0, 1};
  for (size_t k = 0; k < std::size(values); ++k) {
    SCOPED_TRACE(k);
    h_.Window().messages.clear();
    counter.count = 0;
    menu.ChooseItem(1);
    // One set of the value, which tells before and after as every set does.
    ASSERT_NE(shown->GetValue(), nullptr);
    EXPECT_EQ(shown->GetValue()->GetKind(), kLongKind);
    EXPECT_EQ(shown->GetLongValue(), values[k]);
    // Clearing the text in one set and storing the number in another would give 4 here.
    EXPECT_EQ(counter.count, kNotificationsPerSet);
    ASSERT_EQ(h_.Window().messages.size(), 1u);
    EXPECT_EQ(h_.Window().messages[0].code, kShown);
    EXPECT_EQ(h_.Window().messages[0].argument, 7);
  }
}

TEST_F(MenuTemplateTest, ARadioMemberTakesTheChoiceAndSendsItsGroup) {
  const Bytes image = MenuImage("Model", kChoice, 2,
                                {{"First", 0, kFirstChoice, "TEXT", 0, 11},
                                 {"Second", 0, kSecondChoice, "TEXT", 0x80, 12}});
  TemplateFile file(kMenuTemplateResource, {{300, image}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);
  // The group's value is the number of the chosen member. Starting from the first member makes the
  // test see both sides of the change: one member goes to 0, the other to 1.
  Command(kChoice)->SetLongValue(nullptr, kFirstChoice, 1);

  // The chosen item has the toggle flag 0x80, yet its membership of a group decides: it is
  // selected rather than flipped, and the message carries kChoice instead of kSecondChoice.
  menu.ChooseItem(2);
  EXPECT_EQ(Command(kSecondChoice)->GetLongValue(), 1);
  EXPECT_EQ(Command(kFirstChoice)->GetLongValue(), 0);
  EXPECT_EQ(Command(kChoice)->GetLongValue(), kSecondChoice);
  // The group's number, the item's argument: the toggle flag does not count.
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  EXPECT_EQ(h_.Window().messages[0].code, kChoice);
  EXPECT_EQ(h_.Window().messages[0].argument, 12);
}

TEST_F(MenuTemplateTest, AHierItemOpensTheMenuItsTextNamesOnlyWithACommand) {
  // The text of a HIER entry is the id of another template, here 12131. That template names no
  // command, so its menu takes kMore from the entry, and the item shows the template's title. The
  // second entry names the same template but has no known command, so it gets neither sub-menu nor
  // text.
  TemplateFile file(kMenuTemplateResource,
                    {{300, MenuImage("Model", kMenuCommand, 3,
                                     {{"12131", 0, kMore, "HIER", 0, 0},
                                      {"12131", 0, 999, "HIER", 0, 0},
                                      {"Colours", 0, kColour, "HCOL", 0, 0}})},
                     {12131, MenuImage("Deeper list", 0, 1,
                                       {{"Deeper", 0, kDeeper, "TEXT", 0, 0}})}});
  VResourceMenu menu(&h_.Window(), nullptr, 0, file.File(), 300);
  auto* known = static_cast<VHierSubMenuItem*>(menu.ItemAt(1));
  auto* unknown = static_cast<VHierSubMenuItem*>(menu.ItemAt(2));
  ASSERT_NE(known->SubMenu(), nullptr);
  EXPECT_EQ(TitleOf(*known->SubMenu()), "Deeper list");
  EXPECT_EQ(known->SubMenu()->GetCommandId(), kMore);
  EXPECT_EQ(unknown->SubMenu(), nullptr);
  EXPECT_EQ(Describe(menu), (std::vector<std::string>{"HIER Deeper list 45 0", "HIER  0 0",
                                                      "HCOL Colours 47 0"}));
  // Sub-menus read with the menu are searched; those made on first use
  // only once they are made.
  EXPECT_EQ(menu.FindItem(kDeeper), known->SubMenu()->ItemAt(1));
  EXPECT_EQ(menu.FindSubMenu(kColour), nullptr);
  // GetSubMenu makes the colour menu if there is none yet, while SubMenu just reports what exists.
  // FindSubMenu does not make one either, which is why its answer changes after this call.
  VMenu* colours = static_cast<VSubMenuItem*>(menu.ItemAt(3))->GetSubMenu(nullptr);
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(menu.FindSubMenu(kColour), colours);
}

TEST_F(MenuTemplateTest, HierChainsThatComeBackToTheirMenuStop) {
  struct Case {
    int16_t id;
    std::vector<std::string> titles;  // the first three down the chain
  };
  const Case cases[] = {
      {kSelfMenu, {"Self", "Self", "Self"}},
      {kCycleMenu, {"Cycle", "Back", "Cycle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto menu = Menu(c.id);
    std::vector<std::string> titles;
    VMenu* last = menu.get();
    // Stops at a menu without items, which adds no title but is kept in `last`. The templates
    // refer back to themselves, so without a limit in the reader this would not end.
    for (VMenu* at = menu.get(); at != nullptr && at->ItemCount() > 0;) {
      titles.push_back(TitleOf(*at));
      ASSERT_EQ(at->ItemCount(), 1);
      at = static_cast<VHierSubMenuItem*>(at->ItemAt(1))->SubMenu();
      if (at != nullptr) last = at;
    }
    // Guards the range below, which takes three titles from the front.
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.begin() + 3), c.titles);
    // Eight templates deep the chain ends in a menu that reads nothing, and
    // it all goes when the menu goes (ASan).
    EXPECT_EQ(titles.size(), 8u);
    EXPECT_EQ(last->ItemCount(), 0);
    EXPECT_EQ(TitleOf(*last), "");
    // A menu read after a stopped chain reads its own HIERs again.
    EXPECT_NE(static_cast<VHierSubMenuItem*>(Menu(c.id)->ItemAt(1))->SubMenu(), nullptr);
  }
}

TEST_F(MenuTemplateTest, MarkCharComesFromTheGroupOrTheToggleValue) {
  VResourceMenu menu(&h_.Window(), nullptr, kMenuCommand, nullptr, 0);
  VUniStr255 text;
  text.SetFromWinCString("Item");
  auto* plain = new VNamedMenuItem(&menu, kCut, text, nullptr);
  auto* toggle = new VNamedMenuItem(&menu, kBold, text, nullptr);
  // Both items hold the same text, so the toggle flag is what sets them apart in the cases without
  // a group.
  toggle->SetToggle(true);
  struct Case {
    const char* name;
    VNamedMenuItem* item;
    int32_t value;
    bool grouped;
    int32_t group;
    uint8_t mark;
  };
  // A group outranks the item's own value. The grouped toggle has value 1, which alone would give
  // '0', but its group chose kCopy and the call asks for kCut, so there is no mark. Without a
  // group, a value counts for a toggle and is ignored for a plain item.
  const Case cases[] = {
      {"group mixed", plain, 0, true, kMixedGroupChoice, '2'},
      {"group chose the item", plain, 0, true, kCut, '0'},
      {"group chose another", plain, 1, true, kCopy, 0},
      {"grouped toggle follows the group", toggle, 1, true, kCopy, 0},
      {"toggle mixed", toggle, 2, false, 0, '2'},
      {"toggle on", toggle, 1, false, 0, '0'},
      {"toggle off", toggle, 0, false, 0, 0},
      {"plain item with a value", plain, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A null pointer means the item is in no group; a group value of 0 would not say that.
    EXPECT_EQ(c.item->MarkChar(c.value, c.grouped ? &c.group : nullptr, kCut), c.mark) << c.name;
  }
}

}  // namespace

}  // namespace vresource_menu_choice_test
