#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "panes/VKeyStroke.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/SheetSession.h"
#include "testing/host/BlockView.h"
#include "testing/host/StandInHost.h"
#include "testing/host/TableModel.h"

// The host's current record follows the current cell through the linked
// rows: a move and the start of an edit make the row's record current.

namespace sheet_area_linked_record_test {

namespace {

using standin::TableModel;

constexpr int32_t kWindowId = SheetArea::kTaloWindowId + 1;
constexpr int16_t kTable = 3;
constexpr int32_t kFirstLinkedRow = 2;
constexpr int32_t kLinkedRows = 6;
// Arrows move the current cell in this selection mode.
constexpr int16_t kCellMode = 9;
constexpr int32_t kGoto = TableModel::kGotoSelected;

/// An area of 6 columns and 12 rows in a document window beside a host
/// table of 12 records, whose selection lists 6 of them out of their
/// order, so that a record found by its number rather than its place in
/// the selection shows.
class SheetAreaLinkedRecordTest : public ::testing::Test {
 protected:
  SheetAreaLinkedRecordTest() {
    TableModel& tables = host_.Tables();
    tables.AddTable(kTable, "Orders");
    for (int32_t i = 0; i < 12; ++i) tables.AddRecord(kTable);
    tables.SetSelection(kTable, {9, 7, 5, 11, 3, 1});
    tables.SetCurrentRecord(kTable, 0);
    Area().SetSelectionMode(kCellMode);
    host_.ClearCalls();
  }

  SheetArea& Area() { return session_.GetArea(); }

  /// A link from the first linked row to the table, its rows counted.
  void Link(int16_t table) {
    auto* link = new TableLink(kFirstLinkedRow);
    link->SetTable(table);
    link->SetRowCount(kLinkedRows);
    Area().SetTableLink(link);
    host_.ClearCalls();
  }
  /// The record at the 1-based place of the selection.
  int32_t Selected(int32_t place) { return host_.Tables().Selection(kTable)[static_cast<size_t>(place - 1)]; }
  size_t GotoCalls() {
    const auto& calls = host_.Calls();
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                             [](const auto& call) { return call.selector == kGoto; }));
  }
  int32_t MoveDownFrom(int32_t row) {
    Area().SetCurrentCell(3, row, false, kRedrawNone);
    host_.ClearCalls();
    VKeyStroke down(0, kKeyCodeDownArrow, false, false, false);
    Area().KeyDown(down);
    return Area().CurrentRow();
  }

  standin::StandInHost host_;
  SheetSession session_{host_, 6, 12, InDocumentWindow(kWindowId)};
};

// Row r of the link is place r - 2 + 1 of the selection; rows outside the
// link's rows name no record.
TEST_F(SheetAreaLinkedRecordTest, AMoveMakesTheLinkedRowsRecordCurrent) {
  struct Case {
    const char* name;
    bool linked;
    int16_t table;
    int32_t from;
    size_t gotoCalls;
    int32_t place;  // of the record made current; 0 for none
  };
  const Case kCases[] = {
      {"row 5 of a link from row 2", true, kTable, 4, 1, 4},
      {"the link's first row", true, kTable, 1, 1, 1},
      {"the link's last row", true, kTable, 6, 1, 6},
      {"the row after the link's rows", true, kTable, 7, 0, 0},
      {"a link without a host table", true, 0, 4, 0, 0},
      {"no link", false, 0, 4, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Area().SetTableLink(nullptr);
    if (c.linked) Link(c.table);
    host_.Tables().SetCurrentRecord(kTable, 0);

    ASSERT_EQ(MoveDownFrom(c.from), c.from + 1);
    EXPECT_EQ(GotoCalls(), c.gotoCalls);
    EXPECT_EQ(host_.Tables().CurrentRecord(kTable), c.place == 0 ? 0 : Selected(c.place));
  }
}

TEST_F(SheetAreaLinkedRecordTest, TheEditedRowsRecordIsCurrentBeforeTheEditorOpens) {
  Link(kTable);
  Area().SetCurrentCell(3, 6, false, kRedrawNone);
  bool editorOpenAtTheCall = true;
  host_.Override(kGoto, [this, &editorOpenAtTheCall](standin::BlockView block) {
    editorOpenAtTheCall = Area().GetActiveEditor() != nullptr;
    host_.Tables().Answer(kGoto, block);
  });

  Area().StartCellEditor(true);
  host_.Override(kGoto, nullptr);

  EXPECT_EQ(GotoCalls(), 1u);
  EXPECT_FALSE(editorOpenAtTheCall);
  EXPECT_EQ(host_.Tables().CurrentRecord(kTable), Selected(5));
  EXPECT_NE(Area().GetActiveEditor(), nullptr);
  Area().EndEditing(true);
}

TEST_F(SheetAreaLinkedRecordTest, AnEditWithoutAHostTableLeavesTheHostAlone) {
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "a link to table 0" : "no link");
    Area().SetTableLink(nullptr);
    if (linked) Link(0);
    Area().SetCurrentCell(3, 6, false, kRedrawNone);
    host_.ClearCalls();

    Area().StartCellEditor(true);
    EXPECT_EQ(GotoCalls(), 0u);
    EXPECT_NE(Area().GetActiveEditor(), nullptr);
    Area().EndEditing(true);
  }
}

}  // namespace

}  // namespace sheet_area_linked_record_test
