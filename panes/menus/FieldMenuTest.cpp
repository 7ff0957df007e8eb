#include "panes/menus/FieldMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "panes/menus/MenuTestSupportPrivate.h"
#include "panes/menus/VMenuItem.h"
#include "panes/menus/VResourceMenu.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"

namespace field_menu_test {

namespace {

using namespace menu_testing;
using standin::HostKind;
using standin::TableModel;

// The kinds the formula bar leaves out, each plus one: dates, booleans,
// short integers and kind 31.
constexpr uint8_t kNoDates[] = {5, 7, 9, 32, 0};

class FieldMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    TableModel& tables = h_.Host().Tables();
    tables.AddField(1, 1, HostKind::kString, "Name");
    tables.AddField(1, 2, HostKind::kFieldPicture, "Photo");
    // An allowed kind but hidden from menus, so field 3 is missing among the items while field 4
    // keeps its own number.
    tables.AddField(1, 3, HostKind::kString, "Secret", TableModel::kHiddenFromMenus);
    tables.AddField(1, 4, HostKind::kText, "Notes");
    tables.AddTable(1, "Customers");
    tables.AddField(2, 1, HostKind::kString, "Code");
    tables.AddTable(2, "Hidden", false);
    tables.AddField(3, 1, HostKind::kDate, "Born");
    tables.AddField(3, 2, HostKind::kBoolean, "Alive");
    tables.AddTable(3, "Dates");
    // Three fields counted, the second not there (its calls fail), the
    // fourth past the count.
    tables.AddField(4, 1, HostKind::kReal, "Total");
    tables.AddField(4, 3, HostKind::kLong, "Count");
    tables.AddField(4, 4, HostKind::kLong, "Past the count");
    tables.AddTable(4, "Orders");
    // One field counted, and it is not there.
    tables.AddField(5, 2, HostKind::kString, "Beyond");
    tables.AddTable(5, "Broken");
  }

  std::unique_ptr<VResourceMenu> Build(const uint8_t* excluded) {
    VUniStr255 title;
    title.SetFromWinCString("Fields");
    // The caller owns the returned menu, so the unique_ptr frees it at the end of the test; a null
    // result passes through unchanged.
    return std::unique_ptr<VResourceMenu>(BuildFieldMenu(&h_.Window(), title, kCut, excluded, 0));
  }
};

TEST_F(FieldMenuTest, EachListedTableWithAnOfferedFieldIsASubMenuOfItsFields) {
  auto menu = Build(kNoDates);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(TitleOf(*menu), "Fields");
  // Hidden is not listed, Dates has excluded kinds alone, and the one counted field of Broken
  // fails, which leaves two of five tables.
  EXPECT_EQ(Describe(*menu), (std::vector<std::string>{"HIER Customers 41 0", "HIER Orders 41 0"}));
  const auto argument = [](int32_t table, int32_t field) { return (table << 16) | field; };
  struct Case {
    int32_t position;
    std::vector<std::string> items;
  };
  // Positions count sub-menus, not tables: position 2 is table 4. Its arguments are 262145 and
  // 262147, with nothing for the missing field 2.
  const Case cases[] = {
      {1,
       {"TEXT Name 41 " + std::to_string(argument(1, 1)),
        "TEXT Photo 41 " + std::to_string(argument(1, 2)),
        "TEXT Notes 41 " + std::to_string(argument(1, 4))}},
      {2,
       {"TEXT Total 41 " + std::to_string(argument(4, 1)),
        "TEXT Count 41 " + std::to_string(argument(4, 3))}},
  };
  for (const Case& c : cases) {
    VMenu* sub = static_cast<VHierSubMenuItem*>(menu->ItemAt(c.position))->SubMenu();
    ASSERT_NE(sub, nullptr) << c.position;
    EXPECT_EQ(Describe(*sub), c.items) << c.position;
  }
  // A field chosen sends the command with its table and field.
  VMenu* orders = static_cast<VHierSubMenuItem*>(menu->ItemAt(2))->SubMenu();
  orders->ChooseItem(1);
  ASSERT_EQ(h_.Window().messages.size(), 1u);
  EXPECT_EQ(h_.Window().messages[0].code, kCut);
  EXPECT_EQ(h_.Window().messages[0].argument, argument(4, 1));
}

TEST_F(FieldMenuTest, WithEveryKindLeftOutThereIsNoMenu) {
  std::vector<uint8_t> every;
  // Kinds 0 to 31 are stored as 1 to 32, so no entry is mistaken for the closing 0 that is added
  // after the loop.
  for (int32_t kind = 0; kind <= 31; ++kind) every.push_back(static_cast<uint8_t>(kind + 1));
  every.push_back(0);
  EXPECT_EQ(Build(every.data()), nullptr);
  // The list ends at its first 0: what follows it is not read.
  const uint8_t cut[] = {1, 0, 2, 3, 10, 0};
  // Kind 0 is the one left out here. The entries 2, 3 and 10 stand behind the first 0, so kinds 1,
  // 2 and 9 stay allowed.
  auto menu = Build(cut);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ItemCount(), 3) << "Customers, Dates and Orders";
}

}  // namespace

}  // namespace field_menu_test
