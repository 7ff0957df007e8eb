/*
 * Drives the panes of a grid with mouse events and checks which region operation is reached, with
 * which cell and point, and which cursor comes back. A fixture builds a window with a logging
 * grid, and the tests pick the pane for a region, scroll it if needed and send it an event in the
 * pane's own coordinates. The grid's overrides write a line to a log and remember the pane, so a
 * test compares both afterwards. Further tests cover views placed inside cells and operations that
 * close the window while they run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "foundation/geometry/VPoint.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vgrid_mouse_test {

namespace {

using pane_testing::GridOptions;
using pane_testing::LoggingGrid;
using pane_testing::PaneHarness;
using Log = std::vector<std::string>;

// Joins any pair of numbers with a comma; it serves for points and scroll positions as well as for
// cells.
std::string Cell(int32_t column, int32_t row) {
  return std::to_string(column) + "," + std::to_string(row);
}

// Events are passed here too, since an event is itself a point; the text shows the coordinates it
// holds at the time of the call.
std::string PointText(const VPoint& point) {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return Cell(x, y);
}

// Only the position varies between the tests; the remaining event arguments stay the same
// throughout.
VEventState MouseAt(int32_t x, int32_t y) {
  return VEventState(x, y, 0, false, false, false, false, false, 1, 0);
}

// A grid that logs its per-region mouse operations: "click cell 2,3 at
// 85,45", "moved cells 85,45 over 2,3". After logging it runs `then`, which
// may close the window.
class MouseGrid : public LoggingGrid {
 public:
  using LoggingGrid::LoggingGrid;

  void ClickInCell(VCellsPane* v, int32_t c, int32_t r, VEventState& e) override {
    Click("cell", v, c, r, e);
  }
  void ClickInColumnHeader(VCellsPane* v, int32_t c, int32_t r, VEventState& e) override {
    Click("column header", v, c, r, e);
  }
  void ClickInRowHeader(VCellsPane* v, int32_t c, int32_t r, VEventState& e) override {
    Click("row header", v, c, r, e);
  }
  void ClickInColumnBand(VCellsPane* v, int32_t c, int32_t r, VEventState& e) override {
    Click("column band", v, c, r, e);
  }
  void MouseMovedInCells(VCellsPane* v, VEventState& e) override { Moved("cells", v, e); }
  void MouseMovedInColumnHeader(VCellsPane* v, VEventState& e) override {
    Moved("column header", v, e);
  }
  void MouseMovedInRowHeader(VCellsPane* v, VEventState& e) override {
    Moved("row header", v, e);
  }
  void MouseMovedInColumnBand(VCellsPane* v, VEventState& e) override {
    Moved("column band", v, e);
  }

  // The panes the operations were called with, in call order, kept beside the log to show that the
  // grid was handed the very pane that got the event.
  std::vector<VCellsPane*> views;
  // Kept by the test: the hook may delete the grid.
  const std::function<void()>* then = nullptr;

 private:
  // The cell is logged as the pane passed it in, unlike in Moved, which works it out from the
  // point.
  void Click(const char* region, VCellsPane* view, int32_t c, int32_t r, const VPoint& point) {
    log.push_back(std::string("click ") + region + " " + Cell(c, r) + " at " + PointText(point));
    views.push_back(view);
    // This has to stay the last statement: the function may delete the grid, and with it the log
    // and the list of panes.
    if (then && *then) (*then)();
  }
  void Moved(const char* region, VCellsPane* view, const VPoint& point) {
    int32_t x = 0;
    int32_t y = 0;
    point.Get(&x, &y);
    int32_t c = 0;
    int32_t r = 0;
    // The move operations are given no cell, so it is looked up from the point. A header point
    // gets an ordinary cell too: 85,5 is in column 2 and, as 5 is less than the row height of 20,
    // in row 1.
    CellAtPoint(x, y, c, r, true);
    log.push_back(std::string("moved ") + region + " " + PointText(point) + " over " + Cell(c, r));
    views.push_back(view);
    if (then && *then) (*then)();
  }
};

// 20 columns of 80 and 30 rows of 20, with both headers and the band.
struct MouseFixture {
  // The content is 1600 by 600 and the grid 400 by 300, so there is room to scroll both ways. The
  // harness and the bar metrics are members with initialisers and are therefore in place before
  // this body creates the grid.
  explicit MouseFixture(int32_t columns = 20, int32_t rows = 30) {
    GridOptions options;
    options.columns = columns;
    options.rows = rows;
    options.columnHeaders = options.rowHeaders = options.columnBand = true;
    grid = new MouseGrid(&h.Window(), options);
    grid->MoveTo(10, 10, kRedrawNone);
    grid->SetSize(400, 300, kRedrawNone);
    pane = grid->PaneAt(1, 1);
  }

  // Gives null for no region, and also when the pane found is not a cells pane, as the cast then
  // fails.
  VCellsPane* View(VCellsRegion region) const {
    switch (region) {
      case VCellsRegion::kCells: return dynamic_cast<VCellsPane*>(pane->GetScrolledPane());
      case VCellsRegion::kColumnHeader: return dynamic_cast<VCellsPane*>(pane->ColumnHeaderView());
      case VCellsRegion::kRowHeader: return dynamic_cast<VCellsPane*>(pane->RowHeaderView());
      case VCellsRegion::kColumnBand: return dynamic_cast<VCellsPane*>(pane->ColumnBandView());
      case VCellsRegion::kNone: break;
    }
    return nullptr;
  }

  // A cells pane placed as a view in cell (2, 2): it shows no region.
  VCellsPane* ViewInCell() {
    auto* view = new VCellsPane(View(VCellsRegion::kCells), grid);
    // Cell (2, 2) starts one column and one row in, at 80,20, and the view covers it exactly.
    view->MoveTo(80, 20, kRedrawNone);
    view->SetSize(80, 20, kRedrawNone);
    // Recording lists the view with the cell's item; being a child of the cells pane alone would
    // not do that.
    grid->RecordView(view, 2, 2);
    return view;
  }

  // Declared before the pointers it serves: the grid is created inside the harness's window and
  // goes with it, so the fixture deletes nothing itself.
  PaneHarness h{kAppearanceWindowsSecond};
  pane_testing::ScopedBarMetrics metrics{16};
  MouseGrid* grid = nullptr;
  VGridPane* pane = nullptr;
};

TEST(VGridMouseTest, EachViewKnowsItsRegion) {
  MouseFixture f;
  for (VCellsRegion region : {VCellsRegion::kCells, VCellsRegion::kColumnHeader,
                              VCellsRegion::kRowHeader, VCellsRegion::kColumnBand}) {
    ASSERT_NE(f.View(region), nullptr);
    EXPECT_EQ(f.View(region)->Region(), region);
  }
  // The same class of pane gives no region here, because it is a view in a cell and not one of the
  // grid pane's own views.
  EXPECT_EQ(f.ViewInCell()->Region(), VCellsRegion::kNone);
}

// --- Cursors ---------------------------------------------------------------------------------

TEST(VGridMouseTest, TheHeadersShowTheResizeCursorsOverMovableBorders) {
  // Ties the area's cursor numbers to the resource identifiers, so that a change to one side alone
  // is noticed.
  EXPECT_EQ(VGridArea::kColumnResizeCursor, kCursorResizeColumn);
  EXPECT_EQ(VGridArea::kRowResizeCursor, kCursorResizeRow);
  struct Case {
    const char* name;
    VCellsRegion region;
    int32_t x;
    int32_t y;
    std::function<void(VGridArea&)> setUp;
    int32_t cursor;
  };
  // Changes nothing: the case runs on the grid as the fixture built it.
  const auto none = [](VGridArea&) {};
  // Each direction keeps its own total.
  const auto keepWidth = [](VGridArea& g) { g.SetKeepTotalWidth(true); };
  const auto keepHeight = [](VGridArea& g) { g.SetKeepTotalHeight(true); };
  const auto zoom2 = [](VGridArea& g) { g.SetZoom(2.0); };
  // Columns are 80 wide and rows 20 high, so the 3|4 borders lie at 240 and 60. A point up to 3
  // pixels from a border counts as on it. Column 20 spans 1520 to 1600: 1598 is near its right
  // border, which is fixed when the total width is kept, while 1522 is near its left border, which
  // still moves. Zoom 2 doubles the sizes, so 242 falls inside column 2, between 160 and 320.
  const Case cases[] = {
      {"2 px right of the 3|4 border", VCellsRegion::kColumnHeader, 242, 5, none, 9008},
      {"3 px right of the 3|4 border", VCellsRegion::kColumnHeader, 243, 5, none, 9008},
      {"4 px right of the 3|4 border", VCellsRegion::kColumnHeader, 244, 5, none, 0},
      {"3 px left of the 3|4 border", VCellsRegion::kColumnHeader, 237, 5, none, 9008},
      {"4 px left of the 3|4 border", VCellsRegion::kColumnHeader, 236, 5, none, 0},
      {"inside column 3", VCellsRegion::kColumnHeader, 200, 5, none, 0},
      {"column 1's left edge", VCellsRegion::kColumnHeader, 0, 5, none, 0},
      {"columns not resizable", VCellsRegion::kColumnHeader, 242, 5,
       [](VGridArea& g) { g.SetColumnsResizable(false); }, 0},
      {"the last column's right border, total kept", VCellsRegion::kColumnHeader, 1598, 5,
       keepWidth, 0},
      {"the last column's right border, height kept", VCellsRegion::kColumnHeader, 1598, 5,
       keepHeight, 9008},
      {"the last column's right border", VCellsRegion::kColumnHeader, 1598, 5, none, 9008},
      {"the last column's left border, total kept", VCellsRegion::kColumnHeader, 1522, 5,
       keepWidth, 9008},
      {"past the last column", VCellsRegion::kColumnHeader, 1602, 5, none, 0},
      {"zoomed: the 3|4 border lies at 480", VCellsRegion::kColumnHeader, 482, 5, zoom2, 9008},
      {"zoomed: 242 lies inside column 2", VCellsRegion::kColumnHeader, 242, 5, zoom2, 0},
      {"2 px below the 3|4 row border", VCellsRegion::kRowHeader, 5, 62, none, 9009},
      {"4 px below the 3|4 row border", VCellsRegion::kRowHeader, 5, 64, none, 0},
      {"3 px above the 3|4 row border", VCellsRegion::kRowHeader, 5, 57, none, 9009},
      {"row 1's top edge", VCellsRegion::kRowHeader, 5, 0, none, 0},
      {"rows not resizable", VCellsRegion::kRowHeader, 5, 62,
       [](VGridArea& g) { g.SetRowsResizable(false); }, 0},
      {"the last row's bottom border, total kept", VCellsRegion::kRowHeader, 5, 598, keepHeight,
       0},
      {"the last row's bottom border, width kept", VCellsRegion::kRowHeader, 5, 598, keepWidth,
       9009},
      {"the last row's bottom border", VCellsRegion::kRowHeader, 5, 598, none, 9009},
      {"zoomed: the 3|4 row border lies at 120", VCellsRegion::kRowHeader, 5, 122, zoom2, 9009},
      {"zoomed: 62 lies inside row 2", VCellsRegion::kRowHeader, 5, 62, zoom2, 0},
      {"the cells at a column border", VCellsRegion::kCells, 242, 62, none, 0},
      {"the band at a column border", VCellsRegion::kColumnBand, 242, 5, none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so a changed zoom or resize setting does not carry over into the
    // next one.
    MouseFixture f;
    c.setUp(*f.grid);
    VEventState event = MouseAt(c.x, c.y);
    // Asked through the pane and not the area, so the routing by region is covered as well. The
    // pane is unscrolled, so the point given is also the content point, even for 1598, far outside
    // the visible width.
    EXPECT_EQ(f.View(c.region)->GetCursorAt(event), c.cursor);
  }
}

TEST(VGridMouseTest, AViewOfNoRegionHasNoCursorAndHearsNoMove) {
  MouseFixture f;
  VCellsPane* view = f.ViewInCell();
  VEventState event = MouseAt(2, 2);
  EXPECT_EQ(view->GetCursorAt(event), 0);
  // The pane does ask for moves, so the empty log below comes from the routing, which has no
  // operation for a pane of no region.
  EXPECT_TRUE(view->WantsMouseMoved());
  view->DispatchMouseMoved(event);
  EXPECT_EQ(f.grid->log, Log{});
}

// --- Mouse moves -----------------------------------------------------------------------------

TEST(VGridMouseTest, MouseMovesReachTheRegionWithTheContentPoint) {
  struct Case {
    VCellsRegion region;
    int32_t scrollX;
    int32_t scrollY;
    int32_t x;
    int32_t y;
    const char* logged;
  };
  // The expected point is the scroll position plus the event's point: 160,100 and 5,5 give
  // 165,105. With columns of 80 and rows of 20 that is column 3, from 160 to 240, and row 6, from
  // 100 to 120. The headers and the band are scrolled only along the direction they follow.
  const Case cases[] = {
      {VCellsRegion::kCells, 0, 0, 85, 45, "moved cells 85,45 over 2,3"},
      {VCellsRegion::kCells, 160, 100, 5, 5, "moved cells 165,105 over 3,6"},
      {VCellsRegion::kColumnHeader, 0, 0, 85, 5, "moved column header 85,5 over 2,1"},
      {VCellsRegion::kColumnHeader, 240, 0, 5, 5, "moved column header 245,5 over 4,1"},
      {VCellsRegion::kRowHeader, 0, 40, 5, 5, "moved row header 5,45 over 1,3"},
      {VCellsRegion::kColumnBand, 80, 0, 5, 5, "moved column band 85,5 over 2,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logged));
    MouseFixture f;
    VCellsPane* view = f.View(c.region);
    view->ScrollTo(c.scrollX, c.scrollY, false, kRedrawNone);
    int32_t sx = 0;
    int32_t sy = 0;
    view->GetScrollPosition(&sx, &sy);
    // Checks that the scroll was taken as asked; a position cut short would make the logged point
    // wrong for a reason that has nothing to do with routing.
    ASSERT_EQ(Cell(sx, sy), Cell(c.scrollX, c.scrollY));
    ASSERT_TRUE(view->WantsMouseMoved());
    VEventState event = MouseAt(c.x, c.y);
    view->DispatchMouseMoved(event);
    // Comparing the whole log also shows that exactly one operation ran.
    EXPECT_EQ(f.grid->log, Log{c.logged});
    EXPECT_EQ(f.grid->views, std::vector<VCellsPane*>{view});
  }
}

// --- Clicks ----------------------------------------------------------------------------------

// A view that answers every click and notes it.
class ClickedView : public VPane {
 public:
  // The log is the caller's, so a test may share the grid's log and see in one place who got the
  // click.
  ClickedView(VContainerPane* parent, Log& log) : VPane(parent, nullptr), log_(log) {}
  bool HandleClick(VEventState& event) override {
    // The point is logged as the view receives it, relative to the view's own corner.
    log_.push_back("view clicked at " + PointText(event));
    return true;
  }

 private:
  Log& log_;
};

TEST(VGridMouseTest, AClickGoesToTheRegionWithTheCellUnderIt) {
  struct Case {
    VCellsRegion region;
    int32_t scrollX;
    int32_t scrollY;
    int32_t x;
    int32_t y;
    const char* logged;
  };
  // As for moves, the operation gets the content point, and here the cell as well. In the third
  // case 5 plus a scroll of 80 is 85, which lies in column 2.
  const Case cases[] = {
      {VCellsRegion::kCells, 0, 0, 85, 45, "click cell 2,3 at 85,45"},
      {VCellsRegion::kCells, 160, 100, 5, 5, "click cell 3,6 at 165,105"},
      {VCellsRegion::kColumnHeader, 80, 0, 5, 5, "click column header 2,1 at 85,5"},
      // The row header reports the column under the point too.
      {VCellsRegion::kRowHeader, 0, 40, 5, 5, "click row header 1,3 at 5,45"},
      {VCellsRegion::kColumnBand, 0, 0, 165, 5, "click column band 3,1 at 165,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logged));
    MouseFixture f;
    VCellsPane* view = f.View(c.region);
    view->ScrollTo(c.scrollX, c.scrollY, false, kRedrawNone);
    VEventState event = MouseAt(c.x, c.y);
    // True means the click was handled, although these operations do nothing beyond logging.
    EXPECT_TRUE(view->HandleClick(event));
    EXPECT_EQ(f.grid->log, Log{c.logged});
    EXPECT_EQ(f.grid->views, std::vector<VCellsPane*>{view});
  }
}

TEST(VGridMouseTest, AClickOnAViewInACellReachesTheViewOnly) {
  struct Case {
    const char* name;
    bool shown;
    bool acceptsClicks;
    const char* logged;
  };
  // The click at 45,15 with the content scrolled by 40,10 falls on content point 85,25, in cell
  // 2,2. The view starts at 80,20, so it sees 5,5. When the view is hidden or refuses clicks, the
  // cell under it gets the click instead.
  const Case cases[] = {
      {"a shown view takes the click", true, true, "view clicked at 5,5"},
      {"a hidden view is passed over", false, true, "click cell 2,2 at 85,25"},
      {"a view refusing clicks is passed over", true, false, "click cell 2,2 at 85,25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseFixture f;
    VCellsPane* cells = f.View(VCellsRegion::kCells);
    // Uses the grid's own log, so the single expected line also rules out that both the view and
    // the cell were told.
    auto* view = new ClickedView(cells, f.grid->log);
    view->MoveTo(80, 20, kRedrawNone);
    view->SetSize(80, 20, kRedrawNone);
    f.grid->RecordView(view, 2, 2);
    view->Show(c.shown);
    view->SetAcceptsClicks(c.acceptsClicks);
    // Scrolled, the view's place is found in content coordinates.
    cells->ScrollTo(40, 10, false, kRedrawNone);
    VEventState event = MouseAt(45, 15);
    EXPECT_TRUE(cells->HandleClick(event));
    EXPECT_EQ(f.grid->log, Log{c.logged});
  }
}

TEST(VGridMouseTest, TheLastAddedOfOverlappingViewsTakesTheClick) {
  MouseFixture f;
  VCellsPane* cells = f.View(VCellsRegion::kCells);
  Log first;
  Log last;
  // The loop order is what matters: both views get the same place and size, and the one for the
  // second log is added later. They are not recorded in the grid, so the pane finds them as its
  // children.
  for (Log* log : {&first, &last}) {
    auto* view = new ClickedView(cells, *log);
    view->MoveTo(80, 20, kRedrawNone);
    view->SetSize(80, 20, kRedrawNone);
  }
  // The point 85,25 is 5,5 inside both views, so only their order decides between them.
  VEventState event = MouseAt(85, 25);
  EXPECT_TRUE(cells->HandleClick(event));
  EXPECT_EQ(first, Log{});
  EXPECT_EQ(last, Log{"view clicked at 5,5"});
}

// A region operation may close the window and with it the area and its
// panes: the pane touches nothing after it.
TEST(VGridMouseTest, AnOperationThatClosesTheWindowRunsClean) {
  for (bool click : {true, false}) {
    SCOPED_TRACE(click ? "click" : "mouse moved");
    MouseFixture f;
    // Kept in a local so that the function object outlives the grid that calls it; stored in the
    // grid, it would be destroyed while running.
    const std::function<void()> close = [&f] { f.h.DropWindow(); };
    f.grid->then = &close;
    // Fetched before the event, as the grid and its panes are gone once the operation has dropped
    // the window. Nothing below reads them again.
    VCellsPane* cells = f.View(VCellsRegion::kCells);
    VEventState event = MouseAt(85, 45);
    if (click) {
      // The result still has to be true although the pane was deleted during the call.
      EXPECT_TRUE(cells->HandleClick(event));
    } else {
      cells->DispatchMouseMoved(event);
    }
  }
}

}  // namespace

}  // namespace vgrid_mouse_test
