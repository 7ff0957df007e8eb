/*
 * Checks that undo and redo of a selection change swap the selected ranges and the current cell.
 * Install sets a state, Describe turns the area's or the action's state into one string, and the
 * tests compare these strings after each replay. SelectingArea adds a log of the SelectRanges
 * calls, from which the first test reads mode, current cell and redraw. The second test runs the
 * action through the area's UndoManager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "grid/VCellRange.h"
#include "sheet/SelectionUndoAction.h"
#include "sheet/SheetArea.h"
#include "sheet/UndoManager.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"

namespace selection_undo_action_test {

namespace {

/// An area that keeps how the selection was last replaced as a whole.
class SelectingArea : public SheetArea {
 public:
  using SheetArea::SheetArea;

  // Logs the call and then passes it on, so the area's real selection still changes and Describe
  // can compare it.
  void SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                    bool redraw) override {
    calls.push_back({mode, column, row, redraw});
    SheetArea::SelectRanges(ranges, mode, column, row, redraw);
  }

  struct Call {
    int16_t mode;
    int32_t column;
    int32_t row;
    bool redraw;
  };
  std::vector<Call> calls;
};

// Column and row 0 with no ranges stand for nothing selected and no current cell.
struct Selection {
  std::vector<VCellRange> ranges;
  int32_t column;
  int32_t row;
};

std::string Describe(PointerList& ranges, int32_t column, int32_t row) {
  std::ostringstream out;
  // Positions in a PointerList start at 1. Each range is written column first: columns 2 to 4 with
  // rows 3 to 5 give "2,3-4,5; ".
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    const auto* range = static_cast<VCellRange*>(ranges.GetAt(i));
    out << range->firstColumn << "," << range->firstRow << "-" << range->lastColumn << ","
        << range->lastRow << "; ";
  }
  out << "current " << column << "," << row;
  return out.str();
}

std::string Describe(SheetArea& area) {
  PointerList ranges;
  area.CopySelection(ranges);
  std::string text = Describe(ranges, area.CurrentColumn(), area.CurrentRow());
  ranges.RemoveAll(false);
  return text;
}

void Install(SheetArea& area, const Selection& selection) {
  PointerList ranges;
  for (const VCellRange& range : selection.ranges) ranges.Append(new VCellRange(range));
  // The qualified name skips an override, so a SelectingArea does not log this call.
  area.SheetArea::SelectRanges(ranges, VGridArea::kSelectReplace, selection.column,
                               selection.row, false);
  ranges.RemoveAll(false);
}

}  // namespace

// Change, Undo, Redo: the area comes back to the selection before, then to
// the one after; the action then holds the one before again, and every
// replay replaced the selection with its stored current cell, drawn.
TEST(SelectionUndoActionTest, UndoAndRedoExchangeTheSelectionAndTheCurrentCell) {
  struct Case {
    const char* name;
    Selection before;
    Selection after;
  };
  const Case kCases[] = {
      {"one range for another", {{VCellRange(2, 2, 3, 4)}, 3, 3}, {{VCellRange(5, 5, 5, 5)}, 5, 5}},
      {"two ranges, the current cell in the second",
       {{VCellRange(1, 1, 2, 2), VCellRange(6, 6, 7, 8)}, 7, 8},
       {{VCellRange(4, 1, 4, 9)}, 4, 1}},
      {"a whole column and a row with open ends",
       {{VCellRange(3, 1, 3, VCellRange::kOpenEnd), VCellRange(1, 9, VCellRange::kOpenEnd, 9)},
        3, 9},
       {{VCellRange(2, 2, 2, 2)}, 2, 2}},
      {"nothing selected and no current cell", {{}, 0, 0}, {{VCellRange(1, 1, 3, 3)}, 1, 1}},
      {"to nothing selected", {{VCellRange(1, 1, 3, 3)}, 2, 2}, {{}, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    standin::StandInHost host;
    SheetSessionOf<SelectingArea> session(host, 10, 10);
    SelectingArea& area = session.GetArea();
    Install(area, c.before);
    const std::string before = Describe(area);
    SelectionUndoAction action(area, SelectionUndoAction::kSelectionKind);
    Install(area, c.after);
    const std::string after = Describe(area);
    // Equal texts would let a replay that does nothing pass.
    ASSERT_NE(before, after);
    // Leaves just the calls of the Undo and Redo below in the log.
    area.calls.clear();

    // After Undo the action holds the selection it replaced, so the area shows "before" and the
    // action "after"; Redo turns both round.
    action.Undo(area);
    EXPECT_EQ(Describe(area), before);
    EXPECT_EQ(Describe(action.GetRanges(), action.GetCurrentColumn(), action.GetCurrentRow()),
              after);
    action.Redo(area);
    EXPECT_EQ(Describe(area), after);
    EXPECT_EQ(Describe(action.GetRanges(), action.GetCurrentColumn(), action.GetCurrentRow()),
              before);

    ASSERT_EQ(area.calls.size(), 2u);
    // Undo's call comes first and must carry the current cell of before; Redo's comes second, with
    // that of after.
    const Selection* replayed[] = {&c.before, &c.after};
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(area.calls[i].mode, VGridArea::kSelectReplace);
      EXPECT_EQ(area.calls[i].column, replayed[i]->column);
      EXPECT_EQ(area.calls[i].row, replayed[i]->row);
      EXPECT_TRUE(area.calls[i].redraw);
    }
  }
}

// Recorded with the area's undo list, the action is one step named by the
// kind its recorder gave, and the list's Undo and Redo replay it.
TEST(SelectionUndoActionTest, TheRecorderNamesTheStepAndTheListReplaysIt) {
  standin::StandInHost host;
  SheetSession session(host, 10, 10);
  SheetArea& area = session.GetArea();
  UndoManager& undo = area.GetUndoManager();
  for (int32_t kind : {SelectionUndoAction::kSelectionKind, SelectionUndoAction::kInsertKind}) {
    SCOPED_TRACE(kind);
    Install(area, {{VCellRange(2, 3, 4, 5)}, 4, 5});
    // Made while 2,3-4,5 is selected, since the constructor copies the selection at that moment;
    // the later Install is the change to undo. The test does not delete the action after handing
    // it to AddAction.
    auto* action = new SelectionUndoAction(area, kind);
    EXPECT_EQ(action->GetKind(), kind);
    undo.AddAction(area, action);
    Install(area, {{VCellRange(7, 7, 7, 7)}, 7, 7});

    undo.Undo(area);
    EXPECT_EQ(Describe(area), "2,3-4,5; current 4,5");
    undo.Redo(area);
    EXPECT_EQ(Describe(area), "7,7-7,7; current 7,7");
  }
}

}  // namespace selection_undo_action_test
