#include "sheet/StructureUndoActions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cells/CellRect.h"
#include "foundation/values/VValue.h"
#include "panes/VPane.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/SheetAreaStructureTestSupport.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace structure_undo_actions_test {

namespace {

using namespace structure_test;

constexpr int32_t kOtherWindowId = SheetArea::kTaloWindowId + 1;

/// An area of another window kind, 12 x 20, whose entries leave the row
/// heights alone.
class StructureUndoActionsTest : public ::testing::Test {
 protected:
  StructureUndoActionsTest() { Area().SetDoubleClickFitsRow(false); }
  SheetArea& Area() { return session_.GetArea(); }

  // Declared before the session, which is built with it, so the host is constructed first and
  // destroyed last.
  standin::StandInHost host_;
  SheetSession session_{host_, 12, 20, kOtherWindowId};
};

TEST_F(StructureUndoActionsTest, AnInsertionIsTakenBackAndMadeAgain) {
  struct Case {
    const char* name;
    std::function<UndoAction*(SheetArea&)> insert;  // inserts and answers the action
  };
  const Case kCases[] = {
      {"columns",
       [](SheetArea& area) -> UndoAction* {
         // The edit comes first and the action is made afterwards, since the action does not
         // insert anything when constructed.
         area.InsertColumns(2, 3, true);
         return new InsertColumnsUndoAction(2, 3);
       }},
      {"rows",
       [](SheetArea& area) -> UndoAction* {
         area.InsertRows(2, 3, true);
         return new InsertRowsUndoAction(2, 3);
       }},
  };
  SheetArea& area = Area();
  // The formula refers to the cell typed next, whose 5 makes it show 6. Three lines inserted at 2
  // push that cell to 5, so Undo has to bring back both the cell and the reference.
  Type(area, 1, 1, "=B2+1");
  Type(area, 2, 2, "5");
  GiveOwn(area, 2, 2, Sized(10));
  Name(area, 2, 2, "five");
  area.GetRangeAttributes().Apply(CellAttributes(), CellRect(3, 3, 4, 4), Sized(11));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string before = Describe(area);
    std::unique_ptr<UndoAction> action(c.insert(area));
    const std::string after = Describe(area);
    // If the insertion changed nothing, the comparisons below would hold without testing anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(action->GetKind(), 2);

    action->Undo(area);
    EXPECT_EQ(Describe(area), before);
    EXPECT_EQ(Shown(area, 1, 1), "6");
    action->Redo(area);
    EXPECT_EQ(Describe(area), after);
    // Both cases share one area, so the insertion is taken back once more before the next case
    // describes it.
    action->Undo(area);
  }
}

TEST_F(StructureUndoActionsTest, AColumnRecordIsTakenAndGivenBackWhole) {
  SheetArea& area = Area();
  area.SetColumnWidth(120, 3, kRedrawNone);
  area.SetColumnVisible(3, false, kRedrawNone);
  area.SetColumnTitle(3, NewText("Cee"), true, true);
  static_cast<ColumnInfo*>(area.GetColumnItem(3))->SetDocumentMark(1);
  const std::string before = Describe(area);

  // The constructor takes the title out of the column, so from here on the area differs from the
  // description in before.
  ColumnInfoUndoAction action(area, 3);
  EXPECT_EQ(action.GetKind(), 0);
  EXPECT_EQ(action.GetWidth(), 120) << "the stored width, though hidden";
  EXPECT_FALSE(action.IsVisible());
  EXPECT_EQ(action.GetDocumentMark(), 1);
  EXPECT_EQ(action.GetTitleFlag(), 1);
  ASSERT_NE(action.GetTitle(), nullptr);
  EXPECT_EQ(static_cast<ColumnInfo*>(area.GetColumnItem(3))->Title(), nullptr)
      << "the title moved into the action";

  // What a deletion and re-insertion leave: a plain column.
  area.SetColumnTitle(3, nullptr, false, false);
  static_cast<ColumnInfo*>(area.GetColumnItem(3))->SetDocumentMark(0);
  area.SetColumnTitle(3, nullptr, false, false);
  area.SetColumnVisible(3, true, kRedrawNone);
  area.SetColumnWidth(-1, 3, kRedrawNone);
  // The record has to be gone entirely, or leftovers of it could make the Undo below look
  // complete.
  ASSERT_EQ(area.GetColumnRecord(3), nullptr);

  action.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(action.GetTitle(), nullptr) << "the area owns the title now";
  area.SetColumnVisible(3, true, kRedrawNone);
  EXPECT_EQ(area.ColumnWidth(3, false), 120);
  // Hidden again, because Redo captures the present state and the last comparison expects a hidden
  // column.
  area.SetColumnVisible(3, false, kRedrawNone);

  action.Redo(area);
  ASSERT_NE(action.GetTitle(), nullptr) << "taken again";
  EXPECT_EQ(static_cast<ColumnInfo*>(area.GetColumnItem(3))->Title(), nullptr);
  // A second Undo shows that the capture made by Redo is as complete as the one made by the
  // constructor.
  action.Undo(area);
  EXPECT_EQ(Describe(area), before);
}

TEST_F(StructureUndoActionsTest, ARowRecordIsTakenAndGivenBackWhole) {
  SheetArea& area = Area();
  area.SetRowHeight(33, 4, kRedrawNone);
  area.SetRowVisible(4, false, kRedrawNone);
  area.SetRowTitle(4, NewText("four"), true);
  static_cast<LineInfo*>(area.GetRowItem(4))->SetDocumentMark(1);
  const std::string before = Describe(area);

  // The row is hidden at this point, and the action still has to report the stored 33.
  RowInfoUndoAction action(area, 4);
  EXPECT_EQ(action.GetHeight(), 33);
  EXPECT_FALSE(action.IsVisible());
  EXPECT_EQ(action.GetDocumentMark(), 1);
  ASSERT_NE(action.GetTitle(), nullptr);
  EXPECT_EQ(static_cast<LineInfo*>(area.GetRowItem(4))->Title(), nullptr);

  static_cast<LineInfo*>(area.GetRowItem(4))->SetDocumentMark(0);
  area.SetRowTitle(4, nullptr, false);
  area.SetRowVisible(4, true, kRedrawNone);
  area.SetRowHeight(-1, 4, kRedrawNone);
  // As with the column, Undo has to start from a row without any record.
  ASSERT_EQ(area.GetRowRecord(4), nullptr);

  action.Undo(area);
  EXPECT_EQ(Describe(area), before);
  EXPECT_EQ(action.GetTitle(), nullptr);
}

// Capturing a line without a record yields the defaults, and undoing that must not create a record
// as a side effect.
TEST_F(StructureUndoActionsTest, ALineWithoutRecordComesBackAsNothing) {
  SheetArea& area = Area();
  ColumnInfoUndoAction column(area, 5);
  RowInfoUndoAction row(area, 5);
  EXPECT_EQ(column.GetWidth(), -1);
  EXPECT_TRUE(column.IsVisible());
  EXPECT_EQ(row.GetHeight(), -1);
  EXPECT_TRUE(row.IsVisible());

  // Undo passes the default size, visible and a null title; with mark and flag 0 it does not reach
  // the calls that create an item.
  column.Undo(area);
  row.Undo(area);
  EXPECT_EQ(area.GetColumnRecord(5), nullptr);
  EXPECT_EQ(area.GetRowRecord(5), nullptr);
}

}  // namespace

}  // namespace structure_undo_actions_test
