/*
 * Exercises a grid area through its counts, its sparse column and row records, its cells, and the
 * header and band views of its panes. Each test builds its own grid: a bare VGridArea where
 * counts, records or zoom are enough, or a GridFixture where split panes, child views or the hook
 * log are needed. The fixture's grid appends a line to its log for each header or band set-up, so
 * comparing the whole log checks how often the hooks ran and in which order. Positions and pane
 * coordinates count from 1.
 */
#include "grid/VGridArea.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/VCellsPane.h"
#include "grid/VGridColumn.h"
#include "grid/VGridPane.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_area_test {

namespace {

using pane_testing::GridFixture;
using pane_testing::GridOptions;
using Log = std::vector<std::string>;

TEST(VGridAreaTest, ZoomStartsUnzoomed) {
  VGridArea grid;
  EXPECT_EQ(grid.GetZoom(), 1.0);
  // The values are compared exactly, so SetZoom has to store what it is given, without rounding or
  // clamping anywhere from 0.01 to 10.
  for (double zoom : {0.75, 10.0, 0.01}) {
    grid.SetZoom(zoom);
    EXPECT_EQ(grid.GetZoom(), zoom);
  }
}

// --- Construction ----------------------------------------------------------------------------

TEST(VGridAreaTest, TheConstructorBuildsTheFirstPaneWithWhatWasAskedFor) {
  // Row headers and the column band are not requested here, which is why their views are expected
  // to be null further down while the column header view exists.
  GridOptions options;
  options.verticalBar = options.horizontalBar = true;
  options.topBottomSplittable = options.leftRightSplittable = true;
  options.columns = 3;
  options.rows = 4;
  options.columnHeaders = true;
  GridFixture f(options);
  EXPECT_EQ(f.grid->PaneColumns(), 1);
  EXPECT_EQ(f.grid->PaneRows(), 1);
  VGridPane* pane = f.grid->PaneAt(1, 1);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(f.grid->CurrentPane(), pane);
  auto* cells = dynamic_cast<VCellsPane*>(pane->GetScrolledPane());
  // The cast result is dereferenced next, so a wrong pane type has to end the test here; EXPECT
  // would carry on into a null pointer.
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->Grid(), f.grid);
  EXPECT_EQ(cells->FirstScrollColumn(), 1);
  EXPECT_EQ(cells->DrawStamp(), 0);
  EXPECT_NE(pane->GetVerticalBar(), nullptr);
  EXPECT_NE(pane->GetHorizontalBar(), nullptr);
  EXPECT_NE(pane->GetTopBottomBox(), nullptr);
  EXPECT_NE(pane->GetLeftRightBox(), nullptr);
  EXPECT_EQ(f.grid->ColumnCount(), 3);
  EXPECT_EQ(f.grid->RowCount(), 4);
  EXPECT_EQ(f.grid->DisplayedColumnCount(), 3);
  EXPECT_EQ(f.grid->DisplayedRowCount(), 4);
  EXPECT_NE(dynamic_cast<VCellsPane*>(pane->ColumnHeaderView()), nullptr);
  EXPECT_TRUE(f.grid->ColumnHeadersVisible());
  EXPECT_EQ(pane->RowHeaderView(), nullptr);
  EXPECT_EQ(pane->ColumnBandView(), nullptr);
  EXPECT_FALSE(f.grid->RowHeadersVisible());
  EXPECT_FALSE(f.grid->ColumnBandVisible());
  EXPECT_TRUE(f.grid->BlitsScroll());
  EXPECT_TRUE(f.grid->IsDragFrameShown());
  EXPECT_FALSE(f.grid->RowsPastEnd());
  EXPECT_EQ(f.grid->PaneMargin(), 16);
  // The constructor runs the grid's own set-up hooks, not the logging ones.
  EXPECT_EQ(f.grid->log, Log{});
}

// With no options there are no bars or headers, yet the first pane and its cells pane must still
// exist, so code may rely on PaneAt(1, 1) even in an empty grid.
TEST(VGridAreaTest, AnAreaWithoutParentHasItsPaneAndNothingElse) {
  VGridArea grid;
  EXPECT_EQ(grid.ColumnCount(), 0);
  EXPECT_EQ(grid.RowCount(), 0);
  ASSERT_NE(grid.PaneAt(1, 1), nullptr);
  EXPECT_NE(dynamic_cast<VCellsPane*>(grid.PaneAt(1, 1)->GetScrolledPane()), nullptr);
  EXPECT_EQ(grid.PaneAt(1, 1)->GetVerticalBar(), nullptr);
  EXPECT_FALSE(grid.ColumnHeadersVisible());
}

// --- Insertion -------------------------------------------------------------------------------

TEST(VGridAreaTest, InsertedColumnsMoveTheRecordsAfterThem) {
  VGridArea grid;
  grid.SetColumnCount(5, false);
  grid.SetColumnWidth(30, 4, 0);
  // Three columns go in before column 2, so the record of column 4 moves to 4 + 3 = 7. Column 4 is
  // now one of the new columns and has no record, which also shows that GetColumnRecord doesn't
  // create one on lookup.
  grid.InsertColumns(2, 3, true);
  EXPECT_EQ(grid.ColumnCount(), 8);
  EXPECT_EQ(grid.DisplayedColumnCount(), 8);
  EXPECT_EQ(grid.GetColumnRecord(4), nullptr);
  ASSERT_NE(grid.GetColumnRecord(7), nullptr);
  EXPECT_EQ(grid.GetColumnRecord(7)->width, 30);
}

// Columns and rows share one table because both must treat positions alike. Positions or counts
// below 1 change nothing, and a position past the end is pulled back to one after the last.
TEST(VGridAreaTest, InsertionOutsideTheCountsIsIgnoredOrAppends) {
  struct Case {
    const char* what;
    int32_t position;
    int32_t count;
    int32_t columns;
    int32_t recordAt;  // where column 5's record ends up
  };
  // Every case starts from 5 columns with a record on the fifth. Position 100 acts as 6, giving 5
  // + 2 = 7 columns and leaving the record at 5; position 5 inserts before it and pushes it to 6.
  const Case cases[] = {
      {"position 0", 0, 2, 5, 5},
      {"count 0", 2, 0, 5, 5},
      {"count -1", 2, -1, 5, 5},
      {"position 100 appends at 6", 100, 2, 7, 5},
      {"position 6 appends", 6, 1, 6, 5},
      {"position 5 moves it", 5, 1, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VGridArea grid;
    grid.SetColumnCount(5, false);
    grid.SetRowCount(5, false);
    grid.SetColumnWidth(30, 5, 0);
    grid.SetRowHeight(12, 5, 0);
    grid.InsertColumns(c.position, c.count, true);
    grid.InsertRows(c.position, c.count, true);
    EXPECT_EQ(grid.ColumnCount(), c.columns);
    EXPECT_EQ(grid.RowCount(), c.columns);
    ASSERT_NE(grid.GetColumnRecord(c.recordAt), nullptr);
    EXPECT_EQ(grid.GetColumnRecord(c.recordAt)->width, 30);
    EXPECT_NE(grid.GetRowRecord(c.recordAt), nullptr);
  }
}

// Once the displayed counts are kept, they are independent of the real ones: they don't grow with
// 5 + 2 columns or 5 + 3 rows, and 5 displayed columns may even exceed the 3 that remain.
TEST(VGridAreaTest, KeptDisplayedCountsStayThroughInsertionAndShrinking) {
  VGridArea grid;
  grid.SetColumnCount(5, false);
  grid.SetRowCount(5, false);
  grid.SetKeepDisplayedCounts(true);
  grid.InsertColumns(1, 2, true);
  grid.AppendRows(3, true);
  EXPECT_EQ(grid.ColumnCount(), 7);
  EXPECT_EQ(grid.RowCount(), 8);
  EXPECT_EQ(grid.DisplayedColumnCount(), 5);
  EXPECT_EQ(grid.DisplayedRowCount(), 5);
  // A smaller count deletes from the end; the displayed counts stay.
  grid.SetColumnCount(3, false);
  grid.SetRowCount(6, false);
  EXPECT_EQ(grid.ColumnCount(), 3);
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.DisplayedColumnCount(), 5);
  EXPECT_EQ(grid.DisplayedRowCount(), 5);
}

TEST(VGridAreaTest, InsertedRowsMoveTheCellsOfEveryColumn) {
  GridFixture f;
  f.grid->SetColumnCount(4, false);
  f.grid->SetRowCount(9, false);
  VGridItem* a = f.grid->GetOrCreateCell(1, 2);
  VGridItem* b = f.grid->GetOrCreateCell(1, 5);
  VGridItem* c = f.grid->GetOrCreateCell(3, 2);
  VGridItem* d = f.grid->GetOrCreateCell(3, 5);
  // Row 2 lies before the insertion point and stays, while row 5 becomes 5 + 2 = 7. Comparing
  // pointers proves that the same item objects moved, so pointers held by callers stay usable.
  f.grid->InsertRows(3, 2, true);
  EXPECT_EQ(f.grid->RowCount(), 11);
  EXPECT_EQ(f.grid->GetCell(1, 2), a);
  EXPECT_EQ(f.grid->GetCell(1, 5), nullptr);
  EXPECT_EQ(f.grid->GetCell(1, 7), b);
  EXPECT_EQ(f.grid->GetCell(3, 2), c);
  EXPECT_EQ(f.grid->GetCell(3, 7), d);
  // Moving calls no hook.
  EXPECT_EQ(f.grid->log, Log{});
}

TEST(VGridAreaTest, RecordedViewsFollowInsertedRowsAndColumns) {
  GridFixture f;
  f.grid->SetColumnCount(6, false);
  f.grid->SetRowCount(12, false);
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VPane* cellView = f.NewView(pane);
  VPane* rowView = f.NewView(pane);
  VPane* columnView = f.NewView(pane);
  // A -1 for the column files the view under the row's own item, and a -1 for the row files it
  // under the column's item; two real numbers file it under a cell.
  ASSERT_NE(f.grid->RecordView(cellView, 4, 9), nullptr);
  ASSERT_NE(f.grid->RecordView(rowView, -1, 9), nullptr);
  ASSERT_NE(f.grid->RecordView(columnView, 4, -1), nullptr);
  f.grid->InsertRows(1, 2, true);
  int32_t column = 0;
  int32_t row = 0;
  f.grid->FindCellOfView(cellView, &column, &row);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(row, 11);
  EXPECT_TRUE(f.grid->GetRowItem(11)->HasView(rowView));
  // Only the column changes this time, 4 to 5, so the row has to stay at the 11 reached by the
  // earlier insertion.
  f.grid->InsertColumns(2, 1, true);
  f.grid->FindCellOfView(cellView, &column, &row);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 11);
  EXPECT_TRUE(f.grid->GetColumnItem(5)->HasView(columnView));
  // The entries moved with their items: removing finds them there.
  f.grid->RemoveView(rowView);
  f.grid->RemoveView(columnView);
  // A row record or column item disappears with its last view. The cell at 5, 11 keeps its single
  // view, so removing the other two must not touch it.
  EXPECT_EQ(f.grid->GetRowRecord(11), nullptr);
  EXPECT_EQ(f.grid->GetColumnItem(5), nullptr);
  EXPECT_EQ(f.grid->GetCell(5, 11)->ViewCount(), 1);
}

TEST(VGridAreaTest, HeaderViewsAreSetUpPerNewColumnAndPane) {
  GridOptions options;
  options.columns = 2;
  options.columnHeaders = true;
  options.columnBand = true;
  GridFixture f(options);
  ASSERT_TRUE(f.grid->SplitRowOrColumn(false, 1, 150, false, false));
  ASSERT_EQ(f.grid->PaneColumns(), 2);
  // Drops whatever construction and the split logged, so that the comparisons below see insertions
  // only.
  f.grid->log.clear();
  f.grid->InsertColumns(2, 2, true);
  EXPECT_EQ(f.grid->log, Log{}) << "only when the area asks for it";

  f.grid->hasColumnHeaderViews = true;
  // The hooks get the numbers at the end, 5 and 6, although the insertion is at position 1 of 4
  // columns. For each new column the two pane columns are visited in turn, header before band,
  // which makes 2 x 2 x 2 = 8 entries.
  f.grid->InsertColumns(1, 2, true);
  EXPECT_EQ(f.grid->log, (Log{"set up column header 5", "set up column band 5",
                              "set up column header 5", "set up column band 5",
                              "set up column header 6", "set up column band 6",
                              "set up column header 6", "set up column band 6"}));
  EXPECT_EQ(f.grid->ColumnCount(), 6);

  f.grid->log.clear();
  f.grid->hasColumnHeaderViews = false;
  f.grid->hasRowHeaderViews = true;
  // The row flag alone isn't enough: no pane has a row header view, so there is nothing to pass to
  // the hook.
  f.grid->InsertRows(1, 1, true);
  EXPECT_EQ(f.grid->log, Log{}) << "no row header views to set up";
}

// --- Header and band views -------------------------------------------------------------------

TEST(VGridAreaTest, HeaderViewsAreMadeOnceAndOnlyHiddenAfterwards) {
  GridFixture f;
  // The zoom is set before any header exists, so the sizes checked below show that it is applied
  // when a view is made.
  f.grid->SetZoom(1.5);
  // Hiding headers that were never shown must not create views for them.
  f.grid->ShowColumnHeaders(false, false);
  EXPECT_EQ(f.grid->PaneAt(1, 1)->ColumnHeaderView(), nullptr);
  ASSERT_TRUE(f.grid->SplitRowOrColumn(false, 1, 150, false, false));

  f.grid->ShowColumnHeaders(true, false);
  std::vector<VPane*> made;
  for (int32_t c = 1; c <= 2; ++c) {
    VGridPane* pane = f.grid->PaneAt(c, 1);
    auto* view = dynamic_cast<VCellsPane*>(pane->ColumnHeaderView());
    ASSERT_NE(view, nullptr) << c;
    EXPECT_EQ(view->Grid(), f.grid);
    EXPECT_TRUE(pane->IsColumnHeaderViewShown());
    int32_t width = 0;
    int32_t height = 0;
    view->GetSize(&width, &height);
    EXPECT_EQ(height, 30) << "the zoomed header height";
    made.push_back(view);
  }
  // One entry per pane column, with 0 in the place where an insertion logs a column number.
  EXPECT_EQ(f.grid->log, (Log{"set up column header 0", "set up column header 0"}));
  EXPECT_TRUE(f.grid->ColumnHeadersVisible());

  f.grid->log.clear();
  f.grid->ShowColumnHeaders(false, false);
  EXPECT_FALSE(f.grid->ColumnHeadersVisible());
  f.grid->ShowColumnHeaders(true, false);
  // Showing headers that are already visible, with either second argument, must reuse the views;
  // the pointer checks and the empty log below confirm it.
  f.grid->ShowColumnHeaders(true, true);
  EXPECT_TRUE(f.grid->ColumnHeadersVisible());
  EXPECT_EQ(f.grid->PaneAt(1, 1)->ColumnHeaderView(), made[0]);
  EXPECT_EQ(f.grid->PaneAt(2, 1)->ColumnHeaderView(), made[1]);
  EXPECT_EQ(f.grid->log, Log{});

  f.grid->ShowRowHeaders(true, false);
  auto* rowHeader = f.grid->PaneAt(1, 1)->RowHeaderView();
  ASSERT_NE(rowHeader, nullptr);
  EXPECT_EQ(f.grid->PaneAt(2, 1)->RowHeaderView(), nullptr) << "first pane column only";
  int32_t width = 0;
  int32_t height = 0;
  rowHeader->GetSize(&width, &height);
  EXPECT_EQ(width, 75);
  EXPECT_TRUE(f.grid->RowHeadersVisible());
}

TEST(VGridAreaTest, BandViewsLiveInTheLastPaneRowUnzoomed) {
  GridFixture f;
  f.grid->SetZoom(1.5);
  // Passing true adds a pane row, where false in the tests above adds a pane column.
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 120, false, false));
  ASSERT_EQ(f.grid->PaneRows(), 2);
  f.grid->ShowColumnBand(true);
  EXPECT_EQ(f.grid->PaneAt(1, 1)->ColumnBandView(), nullptr);
  VPane* band = f.grid->PaneAt(1, 2)->ColumnBandView();
  ASSERT_NE(dynamic_cast<VCellsPane*>(band), nullptr);
  int32_t width = 0;
  int32_t height = 0;
  band->GetSize(&width, &height);
  // The height stays 20 at zoom 1.5, unlike the column header, whose height does follow the zoom.
  EXPECT_EQ(height, 20);
  EXPECT_TRUE(f.grid->ColumnBandVisible());
  EXPECT_EQ(f.grid->log, Log{"set up column band 0"});
  f.grid->ShowColumnBand(false);
  EXPECT_FALSE(f.grid->ColumnBandVisible());
  // Hiding leaves the view in its pane, so a non-null ColumnBandView doesn't mean the band is
  // visible; ColumnBandVisible has to be asked.
  EXPECT_EQ(f.grid->PaneAt(1, 2)->ColumnBandView(), band);
}

}  // namespace

}  // namespace vgrid_area_test
