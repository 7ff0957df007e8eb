#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/CellRangeIterator.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"

namespace {

/// An item that writes each hook it receives, and its deletion, into a log
/// the test owns.
class LoggingItem : public VGridItem {
 public:
  LoggingItem(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~LoggingItem() override { log_.push_back("delete " + name_); }

  void Attached(VGridArea&, int32_t column, int32_t row) override { Note("attached", column, row); }
  void Detached(VGridArea&, int32_t column, int32_t row) override { Note("detached", column, row); }
  void Disposing(VGridArea&, int32_t column, int32_t row) override { Note("disposing", column, row); }

 private:
  void Note(const char* hook, int32_t column, int32_t row) {
    log_.push_back(std::string(hook) + " " + name_ + " " + std::to_string(column) + "," +
                   std::to_string(row));
  }

  std::string name_;
  std::vector<std::string>& log_;
};

class VGridStoresTest : public ::testing::Test {
 protected:
  VGridStoresTest() {
    grid_.SetColumnCount(10);
    grid_.SetRowCount(10);
  }
  LoggingItem* Item(const char* name) { return new LoggingItem(name, log_); }

  std::vector<std::string> log_;
  VGridArea grid_;
};

using Log = std::vector<std::string>;

TEST_F(VGridStoresTest, StoringTellsTheItemAfterItIsInTheCell) {
  class Looking : public VGridItem {
   public:
    void Attached(VGridArea& area, int32_t column, int32_t row) override {
      found = area.GetCell(column, row);
    }
    VGridItem* found = nullptr;
  };
  auto* item = new Looking();
  EXPECT_EQ(grid_.SetCell(2, 3, item, true), nullptr);
  EXPECT_EQ(item->found, item);
  EXPECT_EQ(grid_.GetCell(2, 3), item);
  EXPECT_EQ(grid_.GetCell(3, 2), nullptr);
}

TEST_F(VGridStoresTest, StoringTheItemAlreadyThereCallsNoHook) {
  LoggingItem* item = Item("a");
  grid_.SetCell(1, 1, item, true);
  log_.clear();
  EXPECT_EQ(grid_.SetCell(1, 1, item, true), item);
  EXPECT_EQ(grid_.SetCell(1, 1, item, false), item);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(grid_.GetCell(1, 1), item);
}

TEST_F(VGridStoresTest, ReplacingDisposesTheOldItemOrHandsItBack) {
  LoggingItem* first = Item("a");
  grid_.SetCell(4, 5, first, true);

  // Without dispose old: the old item is told and handed over.
  log_.clear();
  LoggingItem* second = Item("b");
  EXPECT_EQ(grid_.SetCell(4, 5, second, false), first);
  EXPECT_EQ(log_, (Log{"detached a 4,5", "attached b 4,5"}));
  EXPECT_EQ(grid_.GetCell(4, 5), second);
  delete first;

  // With dispose old: detached, disposing, deleted, then the new one.
  log_.clear();
  LoggingItem* third = Item("c");
  EXPECT_EQ(grid_.SetCell(4, 5, third, true), nullptr);
  EXPECT_EQ(log_, (Log{"detached b 4,5", "disposing b 4,5", "delete b", "attached c 4,5"}));

  // Null empties the slot; the record stays until it is compacted.
  log_.clear();
  EXPECT_EQ(grid_.SetCell(4, 5, nullptr, true), nullptr);
  EXPECT_EQ(log_, (Log{"detached c 4,5", "disposing c 4,5", "delete c"}));
  EXPECT_EQ(grid_.GetCell(4, 5), nullptr);
  ASSERT_NE(grid_.GetColumnRecord(4), nullptr);
  EXPECT_EQ(grid_.GetColumnRecord(4)->CellStore(), nullptr);
  grid_.CompactColumn(4);
  EXPECT_EQ(grid_.GetColumnRecord(4), nullptr);
}

TEST_F(VGridStoresTest, ACreatedCellIsCompactedAwayWithItsRecord) {
  VGridItem* item = grid_.GetOrCreateCell(6, 2);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(grid_.GetOrCreateCell(6, 2), item);
  ASSERT_NE(grid_.GetColumnRecord(6), nullptr);
  EXPECT_EQ(grid_.GetColumnRecord(6)->CellCount(), 1);

  // An item holding a view is not disposable and stays.
  int view = 0;
  item->AddView(&view);
  grid_.CompactCell(6, 2);
  EXPECT_EQ(grid_.GetCell(6, 2), item);
  item->ReleaseViews();

  grid_.CompactCell(6, 2);
  EXPECT_EQ(grid_.GetCell(6, 2), nullptr);
  EXPECT_EQ(grid_.GetColumnRecord(6), nullptr);

  // A record that differs in its width survives the compaction of its cell.
  grid_.SetColumnWidth(30, 7, 0);
  grid_.GetOrCreateCell(7, 1);
  grid_.CompactCell(7, 1);
  ASSERT_NE(grid_.GetColumnRecord(7), nullptr);
  EXPECT_EQ(grid_.GetColumnRecord(7)->CellStore(), nullptr);
}

TEST_F(VGridStoresTest, TheDestructorReleasesEveryItemOnceInOrder) {
  {
    VGridArea grid;
    grid.SetCell(3, 9, new LoggingItem("c", log_), true);
    grid.SetCell(1, 2, new LoggingItem("a", log_), true);
    grid.SetCell(1, 1, new LoggingItem("b", log_), true);
    log_.clear();
  }
  EXPECT_EQ(log_, (Log{"detached b 1,1", "disposing b 1,1", "delete b",  //
                       "detached a 1,2", "disposing a 1,2", "delete a",  //
                       "detached c 3,9", "disposing c 3,9", "delete c"}));
}

TEST_F(VGridStoresTest, TheRangeIteratorWalksColumnByColumn) {
  // Column 3 has a record (its width) but no cells.
  grid_.SetColumnWidth(40, 3, 0);
  for (auto [column, row] : {std::pair{2, 1}, {2, 3}, {5, 4}, {5, 5}, {6, 3}, {4, 3}, {2, 4}})
    grid_.GetOrCreateCell(column, row);
  struct Case {
    VCellRange range;
    std::vector<std::pair<int32_t, int32_t>> visited;
  };
  const Case cases[] = {
      {VCellRange(2, 3, 5, 4), {{2, 3}, {2, 4}, {4, 3}, {5, 4}}},
      {VCellRange(3, 1, 3, 9), {}},
      {VCellRange(5, 5, 9, 9), {{5, 5}}},
      {VCellRange(1, 1, 2147483647, 2147483647),
       {{2, 1}, {2, 3}, {2, 4}, {4, 3}, {5, 4}, {5, 5}, {6, 3}}},
      {VCellRange(5, 4, 2, 3), {}},
  };
  for (const Case& c : cases) {
    CellRangeIterator cells(grid_, c.range);
    std::vector<std::pair<int32_t, int32_t>> visited;
    for (VGridItem* item = cells.First(); item; item = cells.Next()) {
      EXPECT_EQ(item, grid_.GetCell(cells.CurrentColumn(), cells.CurrentRow()));
      visited.emplace_back(cells.CurrentColumn(), cells.CurrentRow());
    }
    EXPECT_EQ(visited, c.visited) << c.range.firstColumn << "," << c.range.firstRow;
  }
  // Without a range, the whole sheet.
  CellRangeIterator all(grid_);
  int32_t count = 0;
  for (VGridItem* item = all.First(); item; item = all.Next()) ++count;
  EXPECT_EQ(count, 7);
}

TEST_F(VGridStoresTest, SizesComeFromRecordsOrDefaults) {
  grid_.SetColumnWidth(50, 2, 0);
  grid_.SetRowHeight(15, 3, 0);
  grid_.SetColumnWidth(80, 4, 0);  // the default: no record
  EXPECT_EQ(grid_.GetColumnRecord(4), nullptr);

  struct Case {
    int32_t column;
    bool zoomed;
    int16_t width;
  };
  grid_.SetZoom(1.5);
  for (const Case& c : {Case{0, false, 80}, Case{0, true, 120}, Case{1, false, 80},
                        Case{2, false, 50}, Case{2, true, 75}, Case{11, false, 0},
                        Case{-1, false, 0}})
    EXPECT_EQ(grid_.ColumnWidth(c.column, c.zoomed), c.width) << c.column;
  EXPECT_EQ(grid_.RowHeight(3, true), 22);
  EXPECT_EQ(grid_.RowHeight(4, false), 20);
  EXPECT_EQ(grid_.RowHeight(11, false), 0);
  grid_.SetRowsPastEnd(true);
  EXPECT_EQ(grid_.RowHeight(11, false), 20);

  // Nothing zoomed is stored, so a zoomed size may pass 16 bits.
  grid_.SetColumnWidth(30000, 5, 0);
  grid_.SetZoom(4.0);
  EXPECT_EQ(grid_.ColumnWidth(5, true), 120000);
  EXPECT_EQ(grid_.ColumnWidth(5, false), 30000);

  // Back to the default width removes the record.
  grid_.SetColumnWidth(-1, 2, 0);
  EXPECT_EQ(grid_.GetColumnRecord(2), nullptr);
  // Column 0 sets the default for every column without a width.
  grid_.SetColumnWidth(60, 0, 0);
  EXPECT_EQ(grid_.ColumnWidth(1, false), 60);
}

TEST_F(VGridStoresTest, CountsOnlyGrowAndCarryTheDisplayedCounts) {
  VGridArea grid;
  grid.SetColumnCount(5);
  grid.SetColumnCount(3);
  EXPECT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.DisplayedColumnCount(), 5);
  grid.SetKeepDisplayedCounts(true);
  grid.SetRowCount(7);
  EXPECT_EQ(grid.RowCount(), 7);
  EXPECT_EQ(grid.DisplayedRowCount(), 0);
}

}  // namespace
