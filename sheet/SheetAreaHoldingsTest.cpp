/*
 * Checks what a sheet area owns: its undo manager, settings, input filters and table link. Steps
 * and links count their own destruction in variables that outlive the area, so the tests can prove
 * that each is freed once. A second area stands beside the first wherever shared state would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/strings/VUniStr.h"
#include "sheet/AreaSettings.h"
#include "sheet/IdNameTable.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "sheet/UndoAction.h"
#include "sheet/UndoManager.h"

namespace {

/// What a test step did, and whether it was deleted.
struct StepLog {
  std::vector<std::string> replays;
  int32_t deleted = 0;
};

class LoggedStep : public UndoAction {
 public:
  // The log is held by reference, so it must be declared before the area that owns the step; the
  // destructor still writes to it.
  explicit LoggedStep(StepLog& log) : UndoAction(4), log_(log) {}
  ~LoggedStep() override { ++log_.deleted; }
  void Undo(SheetArea&) override { log_.replays.push_back("undo"); }
  void Redo(SheetArea&) override { log_.replays.push_back("redo"); }

 private:
  StepLog& log_;
};

TEST(SheetAreaHoldingsTest, TheAreaRecordsAndTakesBackItsOwnSteps) {
  StepLog log;
  SheetArea other;
  {
    SheetArea area;
    UndoManager& undo = area.GetUndoManager();
    EXPECT_EQ(undo.GetLimit(), 32);
    EXPECT_TRUE(undo.IsRecording());

    // The area takes ownership here, so the test must not delete the step.
    undo.AddAction(area, new LoggedStep(log));
    EXPECT_EQ(area.GetUndoManager().UndoCount(), 1);
    EXPECT_EQ(other.GetUndoManager().UndoCount(), 0);

    area.GetUndoManager().Undo(area);
    area.GetUndoManager().Redo(area);
    EXPECT_EQ(log.replays, (std::vector<std::string>{"undo", "redo"}));
    // Undo and redo only move the step between states; neither frees it.
    EXPECT_EQ(log.deleted, 0);
  }
  // The recorded step goes with its area, once.
  EXPECT_EQ(log.deleted, 1);
}

TEST(SheetAreaHoldingsTest, EachAreaHasItsOwnSettingsAndInputFilters) {
  SheetArea first;
  SheetArea second;
  VUniStr255 mask;
  mask.SetFromUniCString(u"###");
  EXPECT_EQ(first.GetIdNames().AddByName(mask), 1);
  EXPECT_EQ(first.GetIdNames().Count(), 1);
  EXPECT_EQ(second.GetIdNames().Count(), 0);
  // The first area has already given out id 1, so a shared counter would show 2 here.
  EXPECT_EQ(second.GetIdNames().GetNextId(), 1);

  first.GetSettings().GetText(1).SetFromUniCString(u"###");
  EXPECT_EQ(first.GetSettings().GetText(1).GetLength(), 3);
  EXPECT_EQ(second.GetSettings().GetText(1).GetLength(), 0);
}

/// A link that counts its deletions.
class CountedLink : public TableLink {
 public:
  CountedLink(int32_t firstRow, int32_t& deleted) : TableLink(firstRow), deleted_(deleted) {}
  ~CountedLink() override { ++deleted_; }

 private:
  int32_t& deleted_;
};

TEST(SheetAreaHoldingsTest, ANewTableLinkReplacesAndDeletesTheOldOne) {
  int32_t firstDeleted = 0;
  int32_t secondDeleted = 0;
  {
    SheetArea area;
    area.SetTableLink(new CountedLink(3, firstDeleted));
    auto* second = new CountedLink(5, secondDeleted);
    area.SetTableLink(second);
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 0);
    EXPECT_EQ(area.GetTableLink(), second);
    // Setting the held pointer again must not delete it, or the area would keep a dangling link.
    area.SetTableLink(second);
    EXPECT_EQ(secondDeleted, 0) << "the link held already stays";
    int32_t firstRow = 0;
    int32_t rowCount = -1;
    EXPECT_TRUE(area.GetTableRows(firstRow, rowCount));
    // Row 5 comes from the second link; the replaced one would give 3.
    EXPECT_EQ(firstRow, 5);
  }
  // Still 1 after the area is gone: the replaced link is not freed again.
  EXPECT_EQ(firstDeleted, 1);
  EXPECT_EQ(secondDeleted, 1);
}

}  // namespace
