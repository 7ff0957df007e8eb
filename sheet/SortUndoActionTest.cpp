#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "grid/VCellRange.h"
#include "platform/win32/GlobalMemory.h"
#include "sheet/SheetArea.h"
#include "sheet/SortTestSupport.h"
#include "sheet/SortUndoAction.h"

namespace sort_undo_action_test {

namespace {

using namespace sort_test;
using Values = std::vector<std::string>;

/// Every allocation of global memory fails while it lives.
class NoMemory {
 public:
  NoMemory() { w32::hooks::FailAllocations(1, -1); }
  ~NoMemory() { w32::hooks::FailAllocations(0); }
  NoMemory(const NoMemory&) = delete;
  NoMemory& operator=(const NoMemory&) = delete;
};

class SortUndoActionTest : public SortTest {
 protected:
  /// Column A holds falling keys and B and C texts, so an ascending sort
  /// by A turns the rows round.
  void FillRows(int32_t rows) {
    for (int32_t row = 1; row <= rows; ++row) {
      Put(1, row, rows - row);
      PutText(2, row, u"b" + std::u16string(1, static_cast<char16_t>(u'a' + row % 26)));
      Put(3, row, row * 100);
    }
  }
};

// With room for one step, the snapshots of every sorted run come back as
// one step, and Redo sorts again.
TEST_F(SortUndoActionTest, AtTheLimitOfOneOneUndoRestoresATwoKeySortWhole) {
  Undo().SetLimit(1);
  const double first[] = {2, 1, 2, 1, 3, 2};
  const double second[] = {8, 5, 7, 6, 1, 9};
  for (int32_t row = 1; row <= 6; ++row) {
    Put(1, row, first[row - 1]);
    Put(2, row, second[row - 1]);
    PutText(3, row, std::u16string(1, static_cast<char16_t>(u'a' + row)));
  }
  const std::vector<std::string> before = Block(Area(), 1, 1, 3, 6);
  SortRows(VCellRange(1, 1, 3, 6), {1, 2}, {kUp, kUp});
  const std::vector<std::string> sorted = Block(Area(), 1, 1, 3, 6);
  EXPECT_EQ(ColumnValues(Area(), 2, 1, 6), (Values{"5", "6", "7", "8", "9", "1"}));
  ASSERT_EQ(Undo().UndoCount(), 1);

  Undo().Undo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 6), before);
  Undo().Redo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 6), sorted);
  Undo().Undo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 6), before);
}

// The replay restores every cell of the range, whatever its size, its
// locks and what is hidden in it; nothing is asked and nothing refused.
TEST_F(SortUndoActionTest, UndoRestoresEveryCellOfTheSortedRange) {
  enum class Setting { kLarge, kLocked, kHidden };
  struct Case {
    const char* what;
    int32_t rows;
    Setting setting;
  };
  const Case kCases[] = {
      {"300 cells, with a no ready for the question", 100, Setting::kLarge},
      {"a locked cell", 10, Setting::kLocked},
      {"a hidden row, a hidden column and a hidden cell", 10, Setting::kHidden},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Area().SetRowCount(100, false);
    FillRows(c.rows);
    switch (c.setting) {
      case Setting::kLarge:
        host_.Interface().QueueConfirmation(false);
        break;
      case Setting::kLocked: {
        CellAttributes locked;
        locked.locked = 1;
        GiveAttributes(2, 4, locked);
        break;
      }
      case Setting::kHidden: {
        Area().SetDisplayedSize(10, 100);
        Area().SetRowVisible(3, false, 0);
        Area().SetColumnVisible(2, false, 0);
        CellAttributes hidden;
        hidden.hidden = 1;
        GiveAttributes(3, 7, hidden);
        break;
      }
    }
    const std::vector<std::string> before = Block(Area(), 1, 1, 3, c.rows);
    SortRows(VCellRange(1, 1, 3, c.rows), {1}, {kUp});
    ASSERT_EQ(Shown(Area(), 1, 1), "0");
    Undo().Undo(Area());
    EXPECT_EQ(Block(Area(), 1, 1, 3, c.rows), before);
    EXPECT_TRUE(host_.Interface().Confirmations().empty());
    EXPECT_TRUE(host_.Alerts().empty());
    Undo().Redo(Area());
    EXPECT_EQ(Shown(Area(), 1, 1), "0");
    Undo().Undo(Area());
    EXPECT_EQ(Block(Area(), 1, 1, 3, c.rows), before);
    EXPECT_EQ(Undo().GetReplayDepth(), 0);
    EXPECT_EQ(Undo().GetGroupDepth(), 0);
  }
}

// Without memory for the snapshot the action keeps nothing, and its
// replay leaves the cells as they are.
TEST_F(SortUndoActionTest, ASnapshotThatCouldNotBeWrittenReplaysNothing) {
  FillRows(5);
  const VCellRange range(1, 1, 3, 5);
  std::unique_ptr<SortUndoAction> made;
  {
    const NoMemory noMemory;
    made = std::make_unique<SortUndoAction>(Area(), range);
  }
  SortUndoAction& failed = *made;
  EXPECT_FALSE(failed.HasSnapshot());

  SortRows(range, {1}, {kUp});
  const std::vector<std::string> sorted = Block(Area(), 1, 1, 3, 5);
  failed.Undo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 5), sorted);
  failed.Redo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 5), sorted);

  SortUndoAction written(Area(), range);
  EXPECT_TRUE(written.HasSnapshot());
  EXPECT_EQ(written.GetRange(), range);
  EXPECT_EQ(written.GetKind(), SortUndoAction::kKind);
}

// The action alone: its undo puts back what it saw and its redo what was
// there when it undid, the same exchange each time.
TEST_F(SortUndoActionTest, UndoAndRedoExchangeTheSnapshotWithThePresentCells) {
  FillRows(4);
  const VCellRange range(1, 1, 3, 4);
  const std::vector<std::string> before = Block(Area(), 1, 1, 3, 4);
  SortUndoAction action(Area(), range);
  SortRows(range, {1}, {kUp});
  const std::vector<std::string> after = Block(Area(), 1, 1, 3, 4);
  ASSERT_NE(after, before);
  {
    UndoManager::ReplayScope replay(Undo());
    action.Undo(Area());
    EXPECT_EQ(Block(Area(), 1, 1, 3, 4), before);
    action.Redo(Area());
    EXPECT_EQ(Block(Area(), 1, 1, 3, 4), after);
  }
  EXPECT_TRUE(action.HasSnapshot());
}

// A replay whose paste fails keeps the snapshot, so a later replay still
// brings the state before the sort back.
TEST_F(SortUndoActionTest, APasteThatFailsKeepsTheSnapshot) {
  FillRows(6);
  const VCellRange range(1, 1, 3, 6);
  const std::vector<std::string> before = Block(Area(), 1, 1, 3, 6);
  SortUndoAction action(Area(), range);
  SortRows(range, {1}, {kUp});
  UndoManager::ReplayScope replay(Undo());
  {
    const NoMemory noMemory;
    action.Undo(Area());
  }
  EXPECT_TRUE(action.HasSnapshot());
  action.Undo(Area());
  EXPECT_EQ(Block(Area(), 1, 1, 3, 6), before);
}

}  // namespace

}  // namespace sort_undo_action_test
