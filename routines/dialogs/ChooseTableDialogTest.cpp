#include "routines/dialogs/ChooseTableDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/SheetArea.h"
#include "testing/HostSession.h"
#include "testing/host/FormRunModel.h"
#include "testing/host/StandInHost.h"

namespace choose_table_dialog_test {

namespace {

using standin::FormRunModel;

// Tables 1 to 4; table 2 is not in use.
constexpr int16_t kCustomers = 1;
constexpr int16_t kOld = 2;
constexpr int16_t kOrders = 3;
constexpr int16_t kItems = 4;

/// What the open form showed the user before any step.
struct Shown {
  std::string form;
  std::vector<std::string> list;
  // Starts at -1, which no case expects, so a step that did not run cannot pass for an empty
  // selection.
  int32_t selected = -1;
  bool okEnabled = false;
};

class ChooseTableDialogTest : public ::testing::Test {
 protected:
  ChooseTableDialogTest() {
    host_.Forms().DefineChooseTableForms();
    host_.Tables().AddTable(kCustomers, "Customers");
    // The false marks the table as not in use, which makes list positions and table numbers differ
    // from here on.
    host_.Tables().AddTable(kOld, "Old", false);
    host_.Tables().AddTable(kOrders, "Orders");
    host_.Tables().AddTable(kItems, "Items");
  }

  // The step keeps a reference to the Shown and fills it only when the script reaches it, so the
  // Shown must outlive RunModal.
  FormRunModel::Step Note(Shown& shown) {
    return FormRunModel::Check([this, &shown] {
      for (const auto& [reference, instance] : host_.FormRuns().Instances()) {
        shown.form = instance.name;
        standin::FormInstance& open = host_.Forms().Instance(reference);
        shown.list = open.Object("ListTables").texts;
        shown.selected = open.Object("ListTables").value;
        shown.okEnabled = open.Object("bOK").enabled;
      }
    });
  }

  // Declared before the session, which is built on it and must be destroyed first.
  standin::StandInHost host_;
  HostSession session_{host_};
  SheetArea area_;
};

TEST_F(ChooseTableDialogTest, ListsTheTablesInUseAndStartsOnTheGivenOne) {
  struct Case {
    const char* name;
    int16_t start;
    int32_t selected;
    bool okEnabled;
  };
  // Orders is table 3 but is expected at position 2, since Old has no row. Old itself and the
  // unknown table 9 both end at position 0 with "bOK" disabled.
  const Case kCases[] = {
      {"a table in use", kOrders, 2, true},
      {"the first table", kCustomers, 1, true},
      {"no table", 0, 0, false},
      {"a table not in use", kOld, 0, false},
      {"a table the host does not have", 9, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Shown shown;
    host_.FormRuns().Script("TaloChooseTable", {Note(shown), FormRunModel::Cancel("bCancel")});
    ChooseTableDialog dialog(area_, c.start, true);
    EXPECT_FALSE(dialog.RunModal(0));
    EXPECT_EQ(shown.form, "TaloChooseTable");
    EXPECT_EQ(shown.list, (std::vector<std::string>{"Customers", "Orders", "Items"}));
    EXPECT_EQ(shown.selected, c.selected);
    EXPECT_EQ(shown.okEnabled, c.okEnabled);
    EXPECT_TRUE(host_.FormRuns().Instances().empty()) << "the form is closed";
  }
}

TEST_F(ChooseTableDialogTest, TheChosenTableIsFoundAgainFromItsName) {
  struct Case {
    const char* name;
    int16_t start;
    std::vector<FormRunModel::Step> steps;
    int16_t chosen;
  };
  std::vector<Case> cases;
  // With no step in between, "bOK" reads back the row AfterOpen selected: position 2, the name
  // Orders, table 3.
  cases.push_back({"accepted as it started", kOrders, {FormRunModel::Report("bOK")}, kOrders});
  // Position 3 of the list is table 4: table 2 is not listed.
  cases.push_back({"another name picked",
                   kCustomers,
                   {FormRunModel::SetValue("ListTables", 3), FormRunModel::Report("ListTables"),
                    FormRunModel::Report("bOK")},
                   kItems});
  // The report reaches the dialog although "bOK" is disabled, so this covers the answer 0 for
  // position 0; the run still counts as accepted.
  cases.push_back({"accepted with nothing selected", 0, {FormRunModel::Report("bOK")}, 0});
  cases.push_back({"the selection taken away",
                   kOrders,
                   {FormRunModel::SetValue("ListTables", 0), FormRunModel::Report("ListTables"),
                    FormRunModel::Report("bOK")},
                   0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.FormRuns().Script("LumoChooseTable", c.steps);
    ChooseTableDialog dialog(area_, c.start, false);
    EXPECT_TRUE(dialog.RunModal(0));
    EXPECT_EQ(dialog.GetTable(), c.chosen);
  }
}

TEST_F(ChooseTableDialogTest, ThePickedNameEnablesOkOnlyWhileOneIsSelected) {
  Shown first, picked, cleared;
  auto okEnabled = [this](bool& out) {
    return FormRunModel::Check([this, &out] {
      for (const auto& [reference, instance] : host_.FormRuns().Instances())
        out = host_.Forms().Instance(reference).Object("bOK").enabled;
    });
  };
  // Both flags start opposite to the expected value, so a check that did not run makes the test
  // fail.
  bool afterPick = false;
  bool afterClear = true;
  // Setting the value changes only the selection; the report that follows is what makes the dialog
  // update the button.
  host_.FormRuns().Script(
      "TaloChooseTable",
      {Note(first), FormRunModel::SetValue("ListTables", 1), FormRunModel::Report("ListTables"),
       okEnabled(afterPick), FormRunModel::SetValue("ListTables", 0),
       FormRunModel::Report("ListTables"), okEnabled(afterClear),
       FormRunModel::Cancel("bCancel")});
  ChooseTableDialog dialog(area_, 0, true);
  EXPECT_FALSE(dialog.RunModal(0));
  EXPECT_FALSE(first.okEnabled);
  EXPECT_TRUE(afterPick);
  EXPECT_FALSE(afterClear);
}

TEST_F(ChooseTableDialogTest, TheHostsShownNumbersNameTheTablesTheUserSees) {
  // Stored 3 is shown as 4 and stored 4 as 3: the list, in shown order,
  // reads Items before Orders.
  host_.Tables().MapTable(kCustomers, kCustomers);
  host_.Tables().MapTable(kOld, kOld);
  // The first argument is the stored number and the second the shown one; the swap of 3 and 4
  // needs both calls.
  host_.Tables().MapTable(kOrders, kItems);
  host_.Tables().MapTable(kItems, kOrders);
  host_.Tables().SetNumberingActive(true);
  Shown shown;
  host_.FormRuns().Script("TaloChooseTable",
                          {Note(shown), FormRunModel::SetValue("ListTables", 2),
                           FormRunModel::Report("ListTables"), FormRunModel::Report("bOK")});
  // Stored 3 maps to shown 4, whose name Orders is in row 3 because shown number 2 has no row.
  // Picking row 2 gives Items, which parses as shown 3 and maps back to stored 4.
  ChooseTableDialog dialog(area_, kOrders, true);
  EXPECT_TRUE(dialog.RunModal(0));
  EXPECT_EQ(shown.list, (std::vector<std::string>{"Customers", "Items", "Orders"}));
  EXPECT_EQ(shown.selected, 3) << "stored table 3, Orders, is the third name";
  EXPECT_EQ(dialog.GetTable(), kItems) << "Items, shown as 3, is stored as 4";
}

}  // namespace

}  // namespace choose_table_dialog_test
