/*
 * Checks how a grid area keeps its items in sparse column and row records: who owns an item after
 * a store, which hooks it receives, and when an emptied record goes away. The first group runs on
 * a plain area of ten columns and ten rows, with items that write their hooks and deletion into a
 * shared log. Tests clear that log after setup, act, then compare the exact sequence of lines, so
 * both order and count matter. The second group uses a logging grid, with panes and views where
 * needed, to check refused numbers, neighbour searches, the lookup from a view to its cell, and
 * closing. Coordinates are given column first, then row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/CellRangeIterator.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"
#include "panes/VPane.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_stores_test {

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
  // Builds lines such as "detached a 4,5", column before row. The tests compare these strings
  // whole, so a change of format breaks their expected logs.
  void Note(const char* hook, int32_t column, int32_t row) {
    log_.push_back(std::string(hook) + " " + name_ + " " + std::to_string(column) + "," +
                   std::to_string(row));
  }

  std::string name_;
  // Held by reference and written to even from the destructor, so the log must outlive the item.
  std::vector<std::string>& log_;
};

class VGridStoresTest : public ::testing::Test {
 protected:
  // Ten columns and ten rows make 11 the first number past the end, which the size test relies on.
  VGridStoresTest() {
    grid_.SetColumnCount(10, false);
    grid_.SetRowCount(10, false);
  }
  // Returns a raw pointer that the caller owns until the grid accepts it through SetCell.
  LoggingItem* Item(const char* name) { return new LoggingItem(name, log_); }

  // Must stay declared before grid_. Members are destroyed in reverse order, so the items grid_
  // deletes can still write their last lines here.
  std::vector<std::string> log_;
  VGridArea grid_;
};

using Log = std::vector<std::string>;

TEST_F(VGridStoresTest, StoringTellsTheItemAfterItIsInTheCell) {
  class Looking : public VGridItem {
   public:
    void Attached(VGridArea& area, int32_t column, int32_t row) override {
      // Reads the cell back from inside the hook, so found equals the item only if the slot was
      // filled before Attached was called.
      found = area.GetCell(column, row);
    }
    VGridItem* found = nullptr;
  };
  auto* item = new Looking();
  EXPECT_EQ(grid_.SetCell(2, 3, item, true), nullptr);
  EXPECT_EQ(item->found, item);
  EXPECT_EQ(grid_.GetCell(2, 3), item);
  // The mirrored coordinates must be empty, which catches a swap of column and row.
  EXPECT_EQ(grid_.GetCell(3, 2), nullptr);
}

TEST_F(VGridStoresTest, StoringTheItemAlreadyThereCallsNoHook) {
  LoggingItem* item = Item("a");
  grid_.SetCell(1, 1, item, true);
  log_.clear();
  // Dispose old is true here, yet the item must survive because old and new are the same pointer.
  // The returned pointer still belongs to the grid and must not be deleted by the caller.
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
  // The grid gave this item up, so the test has to delete it. The "delete a" line this writes is
  // wiped by the next clear.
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
  // Emptying the last cell drops the column's cell store at once, while the record itself waits
  // for CompactColumn.
  EXPECT_EQ(grid_.GetColumnRecord(4)->CellStore(), nullptr);
  grid_.CompactColumn(4);
  EXPECT_EQ(grid_.GetColumnRecord(4), nullptr);
}

TEST_F(VGridStoresTest, ACreatedCellIsCompactedAwayWithItsRecord) {
  VGridItem* item = grid_.GetOrCreateCell(6, 2);
  ASSERT_NE(item, nullptr);
  // A second request returns the same item instead of replacing it, so the cell count below stays
  // at 1.
  EXPECT_EQ(grid_.GetOrCreateCell(6, 2), item);
  ASSERT_NE(grid_.GetColumnRecord(6), nullptr);
  EXPECT_EQ(grid_.GetColumnRecord(6)->CellCount(), 1);

  // An item holding a view is not disposable and stays.
  item->AddView(new VPane(nullptr, nullptr));
  grid_.CompactCell(6, 2);
  EXPECT_EQ(grid_.GetCell(6, 2), item);
  // Without its view the item is disposable again, so the same CompactCell call that did nothing
  // above now removes both the item and column record 6.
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
    // The inner scope destroys this area before the log is compared. Items go in as c, a, b but
    // come out by column and then by row: 1,1, then 1,2, then 3,9.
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
  // Cells are created out of order on purpose, so the expected order must come from the walk and
  // not from the order of insertion.
  for (auto [column, row] : {std::pair{2, 1}, {2, 3}, {5, 4}, {5, 5}, {6, 3}, {4, 3}, {2, 4}})
    grid_.GetOrCreateCell(column, row);
  struct Case {
    VCellRange range;
    std::vector<std::pair<int32_t, int32_t>> visited;
  };
  // Ranges are first column, first row, last column, last row, with both ends included. For 2,3 to
  // 5,4, column 2 gives rows 3 and 4, column 3 has no cells, column 4 gives row 3 and column 5
  // gives row 4; 2,1 and 5,5 fall outside the rows. The largest int32 as an end must not overflow,
  // and a reversed range visits nothing.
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
      // The iterator's current column and row must name the cell of the item it has just returned.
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
  // Unzoomed widths ignore the zoom of 1.5; zoomed ones are 80 * 1.5 = 120 and 50 * 1.5 = 75.
  // Column 0 reads the default, column 1 falls back to it for want of a record, and -1 and 11 lie
  // outside the ten columns and give 0.
  for (const Case& c : {Case{0, false, 80}, Case{0, true, 120}, Case{1, false, 80},
                        Case{2, false, 50}, Case{2, true, 75}, Case{11, false, 0},
                        Case{-1, false, 0}})
    EXPECT_EQ(grid_.ColumnWidth(c.column, c.zoomed), c.width) << c.column;
  // 15 * 1.5 is 22.5, and the half pixel is dropped.
  EXPECT_EQ(grid_.RowHeight(3, true), 22);
  EXPECT_EQ(grid_.RowHeight(4, false), 20);
  EXPECT_EQ(grid_.RowHeight(11, false), 0);
  // With rows past the end switched on, row 11 takes the default height of 20 instead of 0.
  grid_.SetRowsPastEnd(true);
  EXPECT_EQ(grid_.RowHeight(11, false), 20);

  // Nothing zoomed is stored, so a zoomed size may pass 16 bits.
  grid_.SetColumnWidth(30000, 5, 0);
  grid_.SetZoom(4.0);
  // 30000 * 4 = 120000 is beyond the 32767 an int16_t can hold, so the zoomed result needs a wider
  // type than the stored width.
  EXPECT_EQ(grid_.ColumnWidth(5, true), 120000);
  EXPECT_EQ(grid_.ColumnWidth(5, false), 30000);

  // Back to the default width removes the record.
  grid_.SetColumnWidth(-1, 2, 0);
  EXPECT_EQ(grid_.GetColumnRecord(2), nullptr);
  // Column 0 sets the default for every column without a width.
  grid_.SetColumnWidth(60, 0, 0);
  EXPECT_EQ(grid_.ColumnWidth(1, false), 60);
}

TEST_F(VGridStoresTest, CountsGrowAndShrinkAndCarryTheDisplayedCounts) {
  // A fresh area is used because the fixture's grid already has its counts set.
  VGridArea grid;
  grid.SetColumnCount(5, false);
  EXPECT_EQ(grid.ColumnCount(), 5);
  EXPECT_EQ(grid.DisplayedColumnCount(), 5);
  grid.SetColumnCount(3, false);
  EXPECT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.DisplayedColumnCount(), 3);
  grid.SetKeepDisplayedCounts(true);
  grid.SetRowCount(7, false);
  EXPECT_EQ(grid.RowCount(), 7);
  // The displayed row count was never set before keeping was switched on, so it stays at 0 while
  // the real count becomes 7.
  EXPECT_EQ(grid.DisplayedRowCount(), 0);
}

}  // namespace

namespace {

using pane_testing::GridFixture;
using pane_testing::LoggingGrid;

TEST(VGridStoresOfAreaTest, ANewAreaIsEmptyAndACreatedCellCompactsAway) {
  LoggingGrid grid(nullptr, {});
  EXPECT_TRUE(grid.ColumnStore().IsEmpty());
  EXPECT_EQ(grid.GetCell(3, 7), nullptr);
  EXPECT_EQ(grid.GetRowRecord(7), nullptr);

  VGridItem* item = grid.GetOrCreateCell(3, 7);
  ASSERT_NE(item, nullptr);
  EXPECT_NE(grid.GetColumnRecord(3), nullptr);
  EXPECT_EQ(grid.GetCell(3, 7), item);
  // Unlike SetCell, GetOrCreateCell puts its new item in place without calling Attached.
  EXPECT_EQ(grid.log, Log{}) << "made, not attached";
  grid.CompactCell(3, 7);
  EXPECT_EQ(grid.GetCell(3, 7), nullptr);
  EXPECT_TRUE(grid.ColumnStore().IsEmpty());
}

// Numbers outside the stores make nothing and lose nothing.
TEST(VGridStoresOfAreaTest, NumbersOutsideTheStoresReachNoStore) {
  struct Case {
    int32_t column;
    int32_t row;
  };
  // Stores are numbered from 1, so zero and negative numbers are refused in either direction. The
  // last case is the smallest int32, written as a subtraction because 2147483648 does not fit an
  // int.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{-1, 4}, Case{4, -1}, Case{0, 0},
                        Case{-2147483647 - 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    LoggingGrid grid(nullptr, {});
    EXPECT_EQ(grid.GetOrCreateCell(c.column, c.row), nullptr);
    VGridItem* item = grid.NewCellItem();
    // Getting the new item back from an empty cell means it was refused, so ownership stays with
    // the caller, who deletes it below.
    EXPECT_EQ(grid.SetCell(c.column, c.row, item, true), item) << "the caller keeps it";
    EXPECT_EQ(grid.GetCell(c.column, c.row), nullptr);
    delete item;
    EXPECT_EQ(grid.log, Log{"delete cell"}) << "no hook";
    EXPECT_TRUE(grid.ColumnStore().IsEmpty());
    EXPECT_EQ(grid.GetRowRecord(c.row), nullptr);
  }
  LoggingGrid grid(nullptr, {});
  for (int32_t number : {0, -1}) {
    EXPECT_EQ(grid.GetOrCreateColumnItem(number), nullptr);
    EXPECT_EQ(grid.GetOrCreateColumnBandItem(number), nullptr);
    EXPECT_EQ(grid.GetOrCreateRowItem(number), nullptr);
    EXPECT_EQ(grid.TakeColumnRecord(number), nullptr);
    auto* column = new VGridColumn(40);
    // False means the record was not taken over, so the test still owns it and must delete it.
    EXPECT_FALSE(grid.PutColumnRecord(column, number));
    delete column;
    auto* row = new VGridRow(12);
    EXPECT_FALSE(grid.PutRowRecord(row, number));
    delete row;
  }
  EXPECT_TRUE(grid.ColumnStore().IsEmpty());
  EXPECT_EQ(grid.log, Log{});
}

TEST(VGridStoresOfAreaTest, AStoreOfLessCapacityRefusesNumbersPastIt) {
  LoggingGrid grid(nullptr, {});
  grid.GetOrCreateCell(2, 200);
  grid.SetRowStoreCapacity(255);
  // The requested 255 becomes 256, and the cell store that column 2 already has follows the new
  // capacity.
  EXPECT_EQ(grid.RowStoreCapacity(), 256);
  EXPECT_EQ(grid.GetColumnRecord(2)->CellStore()->Capacity(), 256);
  EXPECT_EQ(grid.GetOrCreateCell(2, 300), nullptr);
  // 257 is the first number past the capacity.
  EXPECT_EQ(grid.GetOrCreateRowItem(257), nullptr);
  grid.SetColumnStoreCapacity(255);
  EXPECT_EQ(grid.ColumnStoreCapacity(), 256);
  EXPECT_EQ(grid.GetOrCreateColumnItem(300), nullptr);
  // Row 200 and column 2 both lie within the new capacities, so the existing cell is kept.
  EXPECT_NE(grid.GetCell(2, 200), nullptr);
}

TEST(VGridStoresOfAreaTest, NeighboursInARowAreFoundAcrossTheColumns) {
  LoggingGrid grid(nullptr, {});
  VGridItem* at2 = grid.GetOrCreateCell(2, 5);
  VGridItem* at7 = grid.GetOrCreateCell(7, 5);
  grid.GetOrCreateCell(4, 6);            // another row
  grid.GetOrCreateColumnItem(5);         // a record without cells
  struct Case {
    bool next;
    int32_t from;
    VGridItem* item;
    int32_t column;
  };
  // The search excludes its starting column: going back from 7 finds 2, while going back from 8
  // finds 7. The column argument is both input and output; a hit sets it to the column found and a
  // miss leaves it as it was. Starts outside the used columns, such as -5 or 100, are allowed.
  const Case cases[] = {
      {false, 7, at2, 2}, {false, 8, at7, 7},  {false, 2, nullptr, 2}, {false, 100, at7, 7},
      {true, 2, at7, 7},  {true, 0, at2, 2},   {true, 7, nullptr, 7},  {true, -5, at2, 2},
      {true, 2147483647, nullptr, 2147483647},
  };
  for (const Case& c : cases) {
    int32_t column = c.from;
    VGridItem* found = c.next ? grid.NextCellInRow(&column, 5) : grid.PreviousCellInRow(&column, 5);
    EXPECT_EQ(found, c.item) << c.next << " from " << c.from;
    EXPECT_EQ(column, c.column) << c.next << " from " << c.from;
  }
  int32_t row = 0;
  EXPECT_EQ(grid.GetColumnRecord(7)->PreviousCell(5, &row), nullptr);
  EXPECT_EQ(grid.GetColumnRecord(4)->PreviousCell(9, &row), grid.GetCell(4, 6));
  EXPECT_EQ(row, 6);
  // The record's own search also excludes its starting row, but on a miss it sets the row to 0,
  // where the area's search leaves its argument alone.
  EXPECT_EQ(grid.GetColumnRecord(4)->NextCell(6, &row), nullptr);
  EXPECT_EQ(row, 0);
}

TEST(VGridStoresOfAreaTest, ARecordedViewIsFoundInItsCellUntilRemoved) {
  GridFixture f;
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VPane* view = f.NewView(pane);
  // Recording a view creates the cell's item when there is none and returns the item that now
  // holds the view.
  VGridItem* item = f.grid->RecordView(view, 4, 9);
  ASSERT_EQ(item, f.grid->GetCell(4, 9));
  EXPECT_TRUE(item->HasView(view));
  EXPECT_EQ(item->FindViewIn(pane->GetScrolledPane()), view);
  int32_t column = 0;
  int32_t row = 0;
  f.grid->FindCellOfView(view, &column, &row);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(f.grid->GetColumnRecord(4)->FindRowOfView(view), 9);

  // Out of the cell: the item, left disposable, goes with its record.
  f.grid->RemoveView(view);
  // For a view no item holds, the lookup writes 0,0, overwriting the 4,9 from before. Zero can
  // stand for "not found" because no cell has that number.
  f.grid->FindCellOfView(view, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(f.grid->GetCell(4, 9), nullptr);
  EXPECT_TRUE(f.grid->ColumnStore().IsEmpty());
  // An item removed this way is deleted without the detached and disposing hooks.
  EXPECT_EQ(f.grid->log, Log{"delete cell"});
  f.grid->RemoveView(view);  // held by nothing now: nothing happens

  // Recorded again elsewhere, then deleted by its pane: the cells view
  // hands it to the grid as it goes.
  f.grid->RecordView(view, 2, 3);
  // Recording the view in a second cell takes it out of the first, whose item is then left empty
  // and goes away.
  f.grid->RecordView(view, 5, 6);
  EXPECT_EQ(f.grid->GetCell(2, 3), nullptr) << "a view is held by one item";
  delete view;
  EXPECT_EQ(f.grid->GetCell(5, 6), nullptr);
  EXPECT_TRUE(f.grid->ColumnStore().IsEmpty());

  // A cell item replaced behind the grid's back holds none of the grid's
  // views.
  VPane* other = f.NewView(pane);
  VGridItem* old = f.grid->RecordView(other, 2, 2);
  auto* replacement = new pane_testing::RecordingItem(f.grid->log, "replacement");
  f.grid->GetColumnRecord(2)->SetCell(replacement, 2, VGridArea::kStoreCapacity);
  // The swap went through the record and not the area, so the old item is left for the test to
  // delete. The lookup must then report 0,0 and not the cell where the replacement sits.
  delete old;
  f.grid->FindCellOfView(other, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
}

TEST(VGridStoresOfAreaTest, RemovingARowItemsOnlyViewDeletesItAndItsRecord) {
  GridFixture f;
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VPane* kept = f.NewView(pane);
  VPane* view = f.NewView(pane);
  // A column of -1 addresses the row's own item instead of a cell.
  f.grid->RecordView(view, -1, 6);
  f.grid->RecordView(kept, -1, 8);
  // The height gives row 8 a reason to keep its record, which row 6 lacks.
  f.grid->SetRowHeight(30, 8, 0);
  ASSERT_NE(f.grid->GetRowItem(6), nullptr);
  f.grid->RemoveView(view);
  EXPECT_EQ(f.grid->GetRowRecord(6), nullptr);
  EXPECT_EQ(f.grid->log, Log{"delete row"});
  // A record that differs in its height stays when its item goes.
  f.grid->RemoveView(kept);
  ASSERT_NE(f.grid->GetRowRecord(8), nullptr);
  EXPECT_EQ(f.grid->GetRowItem(8), nullptr);

  // An item replaced behind the grid's back: the entry of its view no longer
  // counts, and removing the view leaves the new item alone.
  VPane* stale = f.NewView(pane);
  f.grid->RecordView(stale, -1, 3);
  auto* replacement = new pane_testing::RecordingItem(f.grid->log, "replacement");
  f.grid->GetRowRecord(3)->SetItem(replacement);
  f.grid->RemoveView(stale);
  EXPECT_EQ(f.grid->GetRowItem(3), replacement);
  int32_t column = 0;
  int32_t row = 0;
  f.grid->FindCellOfView(stale, &column, &row);
  EXPECT_EQ(row, 0);
}

TEST(VGridStoresOfAreaTest, AnItemLeavingItsCellTakesItsViewsAlong) {
  GridFixture f;
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VPane* disposed = f.NewView(pane);
  VPane* moved = f.NewView(pane);
  f.grid->RecordView(disposed, 2, 2);
  VGridItem* item = f.grid->RecordView(moved, 3, 3);
  auto* cells = pane->GetScrolledPane();
  // Both views are children of the scrolled pane, so this count shows below whether a view was
  // really deleted or merely forgotten by the grid.
  ASSERT_EQ(cells->CountChildren(), 2);

  // Disposed with the old item: the view is closed, deleted and forgotten.
  f.grid->SetCell(2, 2, nullptr, true);
  EXPECT_EQ(cells->CountChildren(), 1);
  EXPECT_EQ(f.grid->GetCell(2, 2), nullptr);

  // Handed back: no longer found until stored again, then found there.
  EXPECT_EQ(f.grid->SetCell(3, 3, nullptr, false), item);
  int32_t column = 0;
  int32_t row = 0;
  f.grid->FindCellOfView(moved, &column, &row);
  EXPECT_EQ(column, 0);
  f.grid->SetCell(7, 1, item, true);
  f.grid->FindCellOfView(moved, &column, &row);
  EXPECT_EQ(column, 7);
  EXPECT_EQ(row, 1);

  // A record taken out takes its views along, and brings them back where
  // it is put.
  VGridColumn* record = f.grid->TakeColumnRecord(7);
  ASSERT_NE(record, nullptr);
  f.grid->FindCellOfView(moved, &column, &row);
  EXPECT_EQ(column, 0);
  EXPECT_TRUE(f.grid->PutColumnRecord(record, 9));
  f.grid->FindCellOfView(moved, &column, &row);
  EXPECT_EQ(column, 9);
  EXPECT_EQ(row, 1);
  // This was the last view of the last cell in the column, so removing it clears the item and
  // record 9 as well.
  f.grid->RemoveView(moved);
  EXPECT_EQ(f.grid->GetCell(9, 1), nullptr);
  EXPECT_EQ(f.grid->GetColumnRecord(9), nullptr);
  EXPECT_EQ(f.grid->GetColumnRecord(7), nullptr);
}

TEST(VGridStoresOfAreaTest, ClosingReleasesEveryItemOnceAndLeavesTheViewsToThePanes) {
  GridFixture f;
  VGridPane* pane = f.grid->PaneAt(1, 1);
  auto& log = f.grid->log;
  f.grid->GetOrCreateRowItem(4);
  f.grid->GetOrCreateColumnItem(2);
  f.grid->GetOrCreateColumnBandItem(2);
  f.grid->SetCell(2, 5, new pane_testing::RecordingItem(log, "cell"), true);
  f.grid->GetOrCreateCell(2, 1);
  f.grid->GetOrCreateCell(1, 3);
  f.grid->RecordView(f.NewView(pane), 2, 5);
  f.grid->RecordView(f.NewView(pane), -1, 4);
  log.clear();
  f.grid->Close();
  // Cells go first, column by column and by row within each, whatever order they were created in.
  // The band item, the column item and then the row item follow. In their hooks a row of -2 means
  // the band, a row of -1 the column item and a column of -1 the row item. Each one is detached,
  // told it is being disposed, then deleted.
  EXPECT_EQ(log, (Log{"detached cell 1,3", "disposing cell 1,3", "delete cell",
                      "detached cell 2,1", "disposing cell 2,1", "delete cell",
                      "detached cell 2,5", "disposing cell 2,5", "delete cell",
                      "detached band 2,-2", "disposing band 2,-2", "delete band",
                      "detached column 2,-1", "disposing column 2,-1", "delete column",
                      "detached row -1,4", "disposing row -1,4", "delete row"}));
  EXPECT_TRUE(f.grid->IsClosed());
  EXPECT_TRUE(f.grid->ColumnStore().IsEmpty());
  EXPECT_EQ(f.grid->GetRowRecord(4), nullptr);
  // A second close, and the destructor's, find nothing left.
  log.clear();
  f.grid->Close();
  EXPECT_EQ(log, Log{});
}

}  // namespace

}  // namespace vgrid_stores_test
