/*
 * Checks what a grid keeps, moves and destroys when columns or rows are deleted: its cells, row
 * and column items, placed views, selection ranges, current cell and counts. A test builds a fresh
 * GridFixture, mostly of 5 columns by 8 rows, sets up a few items, deletes, and then compares
 * positions and the logged order of item events. Tests with views go through ViewsFixture, whose
 * views write their own address into a set when they are destroyed. A view can thus be asked after
 * by address once the object itself is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "grid/VGridColumn.h"
#include "grid/VGridItem.h"
#include "grid/VGridPane.h"
#include "grid/VGridRow.h"
#include "panes/VPane.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_deletion_test {

namespace {

using pane_testing::GridFixture;
using pane_testing::GridOptions;
using pane_testing::RecordingItem;
using Log = std::vector<std::string>;

GridOptions FiveByEight() {
  GridOptions options;
  options.columns = 5;
  options.rows = 8;
  return options;
}

/// A plain view that notes its own deletion in a set the test owns.
class NotingView : public VPane {
 public:
  // Only a reference to the set is kept, so the set has to outlive the view.
  NotingView(VContainerPane* parent, std::set<const VPane*>& deleted) : VPane(parent, nullptr), deleted_(deleted) {
    SetSize(10, 10, kRedrawNone);
  }
  ~NotingView() override { deleted_.insert(this); }

 private:
  std::set<const VPane*>& deleted_;
};

// Range numbers start at 1; the loop ends at the first number for which GetSelectionRange returns
// false, so an empty selection gives an empty vector.
std::vector<VCellRange> Ranges(VGridArea& grid) {
  std::vector<VCellRange> ranges;
  VCellRange range;
  for (int32_t n = 1; grid.GetSelectionRange(range, n); ++n) ranges.push_back(range);
  return ranges;
}

bool Same(const VCellRange& a, const VCellRange& b) {
  return a.firstColumn == b.firstColumn && a.firstRow == b.firstRow && a.lastColumn == b.lastColumn &&
         a.lastRow == b.lastRow;
}

// Deleting 2 and 3 clears a current cell inside the block to 0,0, both coordinates, even though
// only one of them was deleted. One beyond it loses the block's length: column 5 becomes 5 - 2 =
// 3, row 8 becomes 6. One before it, at 1, stays.
TEST(VGridDeletionTest, TheCurrentCellInTheBlockIsClearedAndOneAfterItMovesDown) {
  struct Case {
    bool columns;
    int32_t column, row;
    int32_t wantColumn, wantRow;
  };
  // Columns (rows) 2 and 3 deleted; 4 is the first after the block.
  const Case cases[] = {
      {true, 3, 4, 0, 0}, {true, 2, 4, 0, 0}, {true, 4, 4, 2, 4}, {true, 5, 4, 3, 4},
      {true, 1, 4, 1, 4}, {false, 4, 3, 0, 0}, {false, 4, 2, 0, 0}, {false, 4, 4, 4, 2},
      {false, 4, 8, 4, 6}, {false, 4, 1, 4, 1},
  };
  for (const Case& c : cases) {
    GridFixture f(FiveByEight());
    f.grid->ShowCurrentCell(true);
    f.grid->SetCurrentCell(c.column, c.row, false, kRedrawNone);
    if (c.columns) {
      f.grid->DeleteColumns(2, 2, false, true);
    } else {
      f.grid->DeleteRows(2, 2, false, true);
    }
    EXPECT_EQ(f.grid->CurrentColumn(), c.wantColumn) << c.columns << " " << c.column << "," << c.row;
    EXPECT_EQ(f.grid->CurrentRow(), c.wantRow) << c.columns << " " << c.column << "," << c.row;
  }
}

TEST(VGridDeletionTest, PositionsAndCountsOutsideTheGridChangeNothing) {
  struct Case {
    const char* name;
    int32_t position, count;
  };
  // With five columns and rows, 6 is the first position past the end. Position 2 holds an item and
  // the current cell, so the counts 0 and -1 would show at once if they deleted or shifted
  // anything.
  const Case cases[] = {{"past the end", 6, 1}, {"position 0", 0, 2}, {"count 0", 2, 0}, {"count -1", 2, -1}};
  for (const Case& c : cases) {
    for (bool columns : {true, false}) {
      GridOptions options;
      options.columns = 5;
      options.rows = 5;
      GridFixture f(options);
      VGridItem* first = f.grid->GetOrCreateCell(1, 1);
      VGridItem* second = f.grid->GetOrCreateCell(2, 2);
      f.grid->SetCurrentCell(2, 2, false, kRedrawNone);
      if (columns) {
        f.grid->DeleteColumns(c.position, c.count, true, true);
      } else {
        f.grid->DeleteRows(c.position, c.count, true, true);
      }
      EXPECT_EQ(f.grid->ColumnCount(), 5) << c.name;
      EXPECT_EQ(f.grid->RowCount(), 5) << c.name;
      EXPECT_EQ(f.grid->GetCell(1, 1), first) << c.name << " " << columns;
      EXPECT_EQ(f.grid->GetCell(2, 2), second) << c.name << " " << columns;
      EXPECT_EQ(f.grid->CurrentColumn(), 2) << c.name;
      EXPECT_EQ(f.grid->CurrentRow(), 2) << c.name;
      EXPECT_TRUE(f.grid->log.empty()) << c.name;
    }
  }
}

TEST(VGridDeletionTest, DeletedRowsDisposeTheirItemsOnceAndTheCellsBelowMoveUp) {
  GridFixture f(FiveByEight());
  Log& log = f.grid->log;
  for (auto [column, row] : {std::pair{2, 2}, {2, 3}, {2, 6}, {4, 3}}) {
    const std::string name = std::to_string(column) + "," + std::to_string(row);
    f.grid->SetCell(column, row, new RecordingItem(log, name), true);
  }
  VGridItem* below = f.grid->GetCell(2, 6);
  log.clear();
  f.grid->DeleteRows(2, 2, false, true);
  // The items go column by column, rows ascending within a column, each one detached, disposed and
  // deleted before the next is touched. An entry holds the item's name and then its cell, which
  // are the same text here.
  EXPECT_EQ(log, (Log{"detached 2,2 2,2", "disposing 2,2 2,2", "delete 2,2", "detached 2,3 2,3",
                      "disposing 2,3 2,3", "delete 2,3", "detached 4,3 4,3", "disposing 4,3 4,3",
                      "delete 4,3"}));
  // Two rows went above it, so the item from row 6 is now in row 6 - 2 = 4.
  EXPECT_EQ(f.grid->GetCell(2, 4), below);
  EXPECT_EQ(f.grid->GetCell(2, 6), nullptr);
  ASSERT_NE(f.grid->GetColumnRecord(4), nullptr);
  EXPECT_EQ(f.grid->GetColumnRecord(4)->CellStore(), nullptr) << "an emptied cell store is deleted";
  EXPECT_EQ(f.grid->RowCount(), 6);
  EXPECT_EQ(f.grid->DisplayedRowCount(), 6);
}

TEST(VGridDeletionTest, DeletedColumnsReleaseTheirItemsAndLaterColumnsMoveDown) {
  GridFixture f(FiveByEight());
  // Column 5 gets a width of its own so that the move can be seen: it ends up as column 5 - 2 = 3,
  // while old column 4, of default width, becomes column 2.
  f.grid->SetColumnWidth(30, 5, 0);
  f.grid->GetOrCreateCell(3, 1);
  f.grid->GetOrCreateColumnItem(3);
  VGridItem* later = f.grid->GetOrCreateCell(4, 2);
  f.grid->log.clear();
  f.grid->DeleteColumns(2, 2, true, true);
  // The cell item of column 3 goes before the column's own item, which is logged with -1 as its
  // row.
  EXPECT_EQ(f.grid->log, (Log{"detached cell 3,1", "disposing cell 3,1", "delete cell", "detached column 3,-1",
                              "disposing column 3,-1", "delete column"}));
  EXPECT_EQ(f.grid->GetCell(2, 2), later);
  EXPECT_EQ(f.grid->ColumnWidth(3, false), 30);
  EXPECT_EQ(f.grid->ColumnWidth(2, false), VGridArea::kDefaultColumnWidth);
  EXPECT_EQ(f.grid->ColumnCount(), 3);
  // A deletion running past the end is cut to it.
  f.grid->DeleteColumns(3, 10, true, true);
  // Three columns were left, so starting at 3 only one of the ten asked for existed, and two
  // remain.
  EXPECT_EQ(f.grid->ColumnCount(), 2);
}

TEST(VGridDeletionTest, RangesThatTouchAfterTheDeletionMerge) {
  GridFixture f(FiveByEight());
  // Columns 1 to 2 and column 4 are selected over the same rows. With column 3 gone, column 4
  // becomes 3 and adjoins column 2, so one range from 1 to 3 is left.
  f.grid->Select(VCellRange(1, 1, 2, 2), VGridArea::kSelectReplace, 1, 1, false);
  f.grid->Select(VCellRange(4, 1, 4, 2), VGridArea::kSelectAdd, 1, 1, false);
  f.grid->DeleteColumn(3, false, true);
  const std::vector<VCellRange> ranges = Ranges(*f.grid);
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_TRUE(Same(ranges[0], VCellRange(1, 1, 3, 2)));

  // A range wholly deleted leaves the selection.
  f.grid->Select(VCellRange(1, 5, 3, 5), VGridArea::kSelectAdd, 1, 1, false);
  f.grid->DeleteRow(5, false, true);
  ASSERT_EQ(Ranges(*f.grid).size(), 1u);
  EXPECT_TRUE(Same(Ranges(*f.grid)[0], VCellRange(1, 1, 3, 2)));
}

TEST(VGridDeletionTest, KeptDisplayedCountsStay) {
  GridFixture f(FiveByEight());
  f.grid->SetKeepDisplayedCounts(true);
  f.grid->DeleteColumns(1, 2, false, true);
  f.grid->DeleteRows(1, 2, false, true);
  EXPECT_EQ(f.grid->ColumnCount(), 3);
  EXPECT_EQ(f.grid->RowCount(), 6);
  EXPECT_EQ(f.grid->DisplayedColumnCount(), 5);
  EXPECT_EQ(f.grid->DisplayedRowCount(), 8);
}

struct ViewsFixture {
  ViewsFixture() : f(FiveByEight()) {
    pane = f.grid->PaneAt(1, 1);
    parent = dynamic_cast<VContainerPane*>(pane->GetScrolledPane());
  }
  VPane* Place(int32_t column, int32_t row) {
    auto* view = new NotingView(parent, deleted);
    f.grid->RecordView(view, column, row);
    return view;
  }
  // Uses the pointer only as a key and does not follow it, so it may be asked about a destroyed
  // view.
  bool Deleted(const VPane* view) const { return deleted.count(view) != 0; }
  // The starting value -9 is no expected answer, so a FindCellOfView that writes nothing cannot
  // pass for the 0,0 of a view the grid no longer knows.
  void ExpectAt(const VPane* view, int32_t column, int32_t row, const char* what) {
    int32_t c = -9;
    int32_t r = -9;
    f.grid->FindCellOfView(view, &c, &r);
    EXPECT_EQ(c, column) << what;
    EXPECT_EQ(r, row) << what;
  }

  // Declared before the fixture so that it is destroyed after it: views still alive when the grid
  // goes down write their address here.
  std::set<const VPane*> deleted;
  GridFixture f;
  VGridPane* pane = nullptr;
  VContainerPane* parent = nullptr;
};

TEST(VGridDeletionTest, DeletingColumnsDeletesTheirViewsOrLeavesThemForgotten) {
  for (bool removeViews : {true, false}) {
    ViewsFixture v;
    VPane* cell = v.Place(2, 3);
    VPane* secondCell = v.Place(2, 3);
    // Column 2 holds nothing but the cell: taking its views out drops the
    // record during the walk.
    VPane* column = v.Place(3, VGridItem::kWholeLine);
    VPane* band = v.Place(3, VGridItem::kBandRow);
    VPane* later = v.Place(4, 5);
    v.f.grid->DeleteColumns(2, 2, removeViews, true);
    for (VPane* view : {cell, secondCell, column, band}) {
      EXPECT_EQ(v.Deleted(view), removeViews) << removeViews;
      // Only a surviving view may be followed through its pointer; with removeViews true it has
      // been destroyed.
      if (!removeViews) {
        EXPECT_EQ(view->GetParent(), v.parent) << "left in its pane";
        v.ExpectAt(view, 0, 0, "forgotten");
      }
    }
    EXPECT_FALSE(v.Deleted(later));
    v.ExpectAt(later, 2, 5, "shifted");
    EXPECT_EQ(v.f.grid->GetColumnRecord(4), nullptr);
  }
}

TEST(VGridDeletionTest, DeletingRowsDeletesTheCellViewsAndKeepsTheRowViewsUnlessRemoved) {
  for (bool removeViews : {true, false}) {
    ViewsFixture v;
    VPane* cell = v.Place(2, 3);
    VPane* rowView = v.Place(VGridItem::kWholeLine, 3);
    VPane* later = v.Place(2, 6);
    VPane* laterRow = v.Place(VGridItem::kWholeLine, 7);
    v.f.grid->DeleteRows(2, 2, removeViews, true);
    EXPECT_TRUE(v.Deleted(cell)) << removeViews;
    // Here the flag decides only about the view of the whole row. The view in cell 2,3 is deleted
    // in both rounds, unlike a cell view in a column deletion.
    EXPECT_EQ(v.Deleted(rowView), removeViews);
    if (!removeViews) {
      EXPECT_EQ(rowView->GetParent(), v.parent);
      EXPECT_EQ(v.f.grid->GetRowItem(3), nullptr);
    }
    v.ExpectAt(later, 2, 4, "shifted");
    EXPECT_EQ(v.f.grid->GetRowItem(5)->HasView(laterRow), true);
    // The row item's view is found through the moved row: a new record of
    // the same view there is no change.
    EXPECT_EQ(v.f.grid->RecordView(laterRow, VGridItem::kWholeLine, 5), v.f.grid->GetRowItem(5));
    EXPECT_EQ(v.f.grid->GetRowItem(7), nullptr);
  }
}

TEST(VGridDeletionTest, TheCountSettersDoNothingAtTheSameCountAndDeleteFromTheEnd) {
  struct Case {
    bool removeViews;
    Log log;
  };
  // The item whose view is taken out is dropped as a default one before
  // the columns go.
  const Case kCases[] = {
      {true, {"detached 4,7 4,7", "disposing 4,7 4,7", "delete 4,7", "delete cell", "detached row -1,8",
              "disposing row -1,8", "delete row"}},
      {false, {"detached 4,7 4,7", "disposing 4,7 4,7", "delete 4,7", "detached cell 5,2",
               "disposing cell 5,2", "delete cell", "detached row -1,8", "disposing row -1,8",
               "delete row"}},
  };
  for (const Case& c : kCases) {
    const bool removeViews = c.removeViews;
    ViewsFixture v;
    VGridArea& grid = *v.f.grid;
    Log& log = v.f.grid->log;
    grid.SetCell(4, 7, new RecordingItem(log, "4,7"), true);
    grid.SetCell(2, 2, new RecordingItem(log, "2,2"), true);
    VPane* cellView = v.Place(5, 2);
    VPane* rowView = v.Place(VGridItem::kWholeLine, 8);
    grid.Select(VCellRange(2, 2, 5, 3), VGridArea::kSelectReplace, 2, 2, false);
    log.clear();
    for (int32_t count : {5, INT32_MIN}) grid.SetColumnCount(count, removeViews);
    for (int32_t count : {8, INT32_MIN}) grid.SetRowCount(count, removeViews);
    EXPECT_TRUE(log.empty()) << removeViews;
    EXPECT_EQ(grid.ColumnCount(), 5);
    EXPECT_EQ(grid.RowCount(), 8);

    grid.SetColumnCount(3, removeViews);
    grid.SetRowCount(6, removeViews);
    EXPECT_EQ(grid.ColumnCount(), 3);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.DisplayedColumnCount(), 3);
    EXPECT_EQ(grid.DisplayedRowCount(), 6);
    // Columns are cut first, so the items at 4,7 and 5,2 go before the item of row 8. The one at
    // 2,2 lies inside 3 by 6 and does not appear.
    EXPECT_EQ(log, c.log) << removeViews;
    EXPECT_NE(grid.GetCell(2, 2), nullptr);
    // The flag reaches the deletion.
    EXPECT_EQ(v.Deleted(cellView), removeViews);
    EXPECT_EQ(v.Deleted(rowView), removeViews);
    ASSERT_EQ(Ranges(grid).size(), 1u);
    // Columns 4 and 5 are gone, so the range from 2 to 5 is cut to 2 to 3; its rows 2 to 3 lie
    // within the six left.
    EXPECT_TRUE(Same(Ranges(grid)[0], VCellRange(2, 2, 3, 3)));
    EXPECT_EQ(grid.CurrentColumn(), 2);
  }
}

// A block that runs to the largest number: only the records are visited,
// from the last to the first, and every row view stays in its pane.
TEST(VGridDeletionTest, DeletingRowsToTheLargestNumberKeepsTheRowViewsOfEveryRecord) {
  constexpr int32_t kLargest = 2147483647;
  ViewsFixture v;
  v.f.grid->SetRowCount(kLargest, false);
  VPane* near = v.Place(VGridItem::kWholeLine, 3);
  VPane* far = v.Place(VGridItem::kWholeLine, kLargest - 1);
  VPane* last = v.Place(VGridItem::kWholeLine, kLargest);
  VPane* kept = v.Place(VGridItem::kWholeLine, 1);
  // Position plus count is 2147483649, more than int32_t holds, so the block has to be cut to the
  // last row without that sum overflowing. Rows 2 to the last go and one row stays.
  v.f.grid->DeleteRows(2, kLargest, false, true);
  EXPECT_EQ(v.f.grid->RowCount(), 1);
  for (VPane* view : {near, far, last}) {
    EXPECT_FALSE(v.Deleted(view));
    EXPECT_EQ(view->GetParent(), v.parent);
    v.ExpectAt(view, 0, 0, "forgotten");
  }
  EXPECT_EQ(v.f.grid->GetRowItem(1)->HasView(kept), true);
  // Searching from row 2 finds nothing, so no record of a deleted row is left behind.
  int32_t row = 2;
  EXPECT_EQ(v.f.grid->RowStore().FindFrom(row), nullptr);
}

}  // namespace

}  // namespace vgrid_deletion_test
