/*
 * Checks scrolling, resizing and copying of cells panes on real grids in a test window. Most tests
 * run a table of cases, each on a fresh fixture, so no case sees the sizes or scroll position of
 * another. The input goes in through the window, the grid or the pane itself, and the outcome is
 * read back from the grid's sizes, the pane's scroll position and its image size. Expected numbers
 * rest on columns 80 wide and rows 20 high unless a test sets others.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"
#include "testing/panes/GridFixture.h"

namespace {

using pane_testing::GridFixture;
using pane_testing::GridOptions;

// A grid that notes the vertical scroll requests its panes send up.
class ScrollLoggingGrid : public pane_testing::LoggingGrid {
 public:
  using LoggingGrid::LoggingGrid;

  // Notes the amount as the pane sent it, then passes the message on, so that the grid still
  // scrolls.
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code == kMsgScrollV) scrolls.push_back(static_cast<int32_t>(argument));
    return LoggingGrid::HandleMessage(sender, code, argument);
  }

  std::vector<int32_t> scrolls;
};

// A grid of the given size in the harness's window at (10, 10), 400 x 300.
struct CellsFixture {
  // The options must be complete before the grid is made from them. The pane and its cells view
  // are looked up last, once the grid has its size.
  explicit CellsFixture(int32_t columns = 25, int32_t rows = 100) {
    GridOptions options;
    options.columns = columns;
    options.rows = rows;
    grid = new ScrollLoggingGrid(&h.Window(), options);
    grid->MoveTo(10, 10, kRedrawNone);
    grid->SetSize(400, 300, kRedrawNone);
    pane = grid->PaneAt(1, 1);
    cells = dynamic_cast<VCellsPane*>(pane->GetScrolledPane());
  }
  // Runs while the harness still exists, since members are destroyed after this body; each test
  // thus also checks that no port stays out.
  ~CellsFixture() { EXPECT_EQ(h.Window().PortsOut(), 0); }

  // The grid lays its pane out again: the cells view takes the whole grid.
  void Resize(int32_t width, int32_t height) {
    // Only the grid is resized; the asserts make sure that the cells view took exactly this size,
    // on which the expected shares depend. A failed one leaves this function, not the test.
    grid->SetSize(width, height, kRedrawNone);
    ASSERT_EQ(Width(), width);
    ASSERT_EQ(Height(), height);
  }

  int32_t ScrollX() const {
    int32_t x = 0;
    int32_t y = 0;
    cells->GetScrollPosition(&x, &y);
    return x;
  }
  int32_t ScrollY() const {
    int32_t x = 0;
    int32_t y = 0;
    cells->GetScrollPosition(&x, &y);
    return y;
  }
  int32_t Width() const {
    int32_t width = 0;
    int32_t height = 0;
    cells->GetSize(&width, &height);
    return width;
  }
  int32_t Height() const {
    int32_t width = 0;
    int32_t height = 0;
    cells->GetSize(&width, &height);
    return height;
  }
  // The width of the scrollable image, not of the pane: it is what the extent tests compare.
  int32_t ImageWidth() const {
    int32_t width = 0;
    int32_t height = 0;
    cells->GetImageSize(&width, &height);
    return width;
  }

  // The harness and the metrics are set up before the constructor's body runs, so the grid is made
  // under both.
  pane_testing::PaneHarness h{kAppearanceWindowsSecond};
  pane_testing::ScopedBarMetrics metrics{16};
  // These pointers are only borrowed: the fixture deletes none of them.
  ScrollLoggingGrid* grid = nullptr;
  VGridPane* pane = nullptr;
  VCellsPane* cells = nullptr;
};

// A plain wheel event: no flag is set, and only the point and the delta vary.
VEventState WheelAt(int32_t x, int32_t y, int16_t delta) {
  return VEventState(x, y, 0, false, false, false, false, false, 0, delta);
}

// --- The wheel -------------------------------------------------------------------------------

TEST(VCellsPaneTest, TheWheelScrollsBy48PixelsAStep) {
  struct Case {
    int16_t delta;
    bool snapRows;
    int32_t sent;
    int32_t scrollY;  // from 200
  };
  // A delta of 120 is one step: -48 is sent and 200 becomes 152. For -239 the division gives -1,
  // hence 48. For 119 it gives 0, and a message with 0 is still sent. When rows of 20 snap, 48
  // pixels up take three rows, 60 pixels, so 200 becomes 140.
  const Case cases[] = {
      {120, false, -48, 152},
      {240, false, -96, 104},
      {-120, false, 48, 248},
      // Steps are rounded toward zero.
      {119, false, 0, 200},
      {-239, false, 48, 248},
      // A snapping grid turns the 48 pixels into whole rows.
      {120, true, -48, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("delta " + std::to_string(c.delta) + (c.snapRows ? ", snapped" : ""));
    CellsFixture f;
    f.grid->SetSnapRows(c.snapRows);
    // 200 is the top edge of a row, so a snapping grid starts from the same position as the
    // others.
    f.cells->ScrollTo(0, 200, false, kRedrawNone);
    ASSERT_EQ(f.ScrollY(), 200);
    // Through the root, over the cells: window coordinates.
    VEventState event = WheelAt(110, 110, c.delta);
    f.h.Window().HandleMouseWheel(event);
    // Exactly one message per wheel event, with the unsnapped amount even when the grid snaps.
    EXPECT_EQ(f.grid->scrolls, std::vector<int32_t>{c.sent});
    EXPECT_EQ(f.ScrollY(), c.scrollY);
  }
}

// --- Line steps and scroll amounts -------------------------------------------------------------

TEST(VCellsPaneTest, ASnappingGridStepsByTheColumnOrRowAtTheScrollPosition) {
  // Column 2 spans 80 to 130 and row 2 spans 20 to 55. A backward step looks one pixel before the
  // scroll position: from 130 it asks for the column at 129, which is column 2, and answers 50. A
  // grid that doesn't snap answers 20 in both directions.
  struct Case {
    const char* name;
    bool snap;
    bool rows;
    int32_t scroll;
    bool backwards;
    int32_t step;
  };
  // Column 2 is 50 wide and row 2 35 high; the others keep 80 and 20.
  const Case cases[] = {
      {"not snapping", false, false, 80, false, 20},
      {"column 1", true, false, 0, false, 80},
      {"column 2", true, false, 80, false, 50},
      {"inside column 2", true, false, 100, false, 50},
      {"back from column 2's left edge", true, false, 80, true, 80},
      {"back from column 3's left edge", true, false, 130, true, 50},
      {"not snapping rows", false, true, 20, false, 20},
      {"row 2", true, true, 20, false, 35},
      {"back from row 2's top edge", true, true, 20, true, 20},
      {"back from row 3's top edge", true, true, 55, true, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellsFixture f;
    // Sizes are set before snapping is turned on and before the scroll, so the edges the cases
    // name are in place by then.
    f.grid->SetColumnWidth(50, 2, kRedrawNone);
    f.grid->SetRowHeight(35, 2, kRedrawNone);
    f.grid->SetSnapColumns(c.snap);
    f.grid->SetSnapRows(c.snap);
    if (c.rows) {
      f.cells->ScrollTo(0, c.scroll, false, kRedrawNone);
      EXPECT_EQ(f.cells->GetVerticalLineStep(c.backwards), c.step);
    } else {
      f.cells->ScrollTo(c.scroll, 0, false, kRedrawNone);
      EXPECT_EQ(f.cells->GetHorizontalLineStep(c.backwards), c.step);
    }
  }
}

TEST(VCellsPaneTest, ASnappingGridScrollsByWholeColumnsAndRows) {
  struct Case {
    const char* name;
    bool snap;
    bool rows;
    int32_t scroll;
    int32_t delta;
    int32_t adjusted;
  };
  // From 80, the left edge of column 2, one pixel right has to pass the whole column: 80. For 90
  // pixels one column is too short, so two are passed: 160. Leftwards the amount keeps its sign.
  const Case cases[] = {
      {"a pixel right: column 2", true, false, 80, 1, 80},
      {"a pixel left: column 1", true, false, 80, -1, -80},
      {"90 pixels right: columns 2 and 3", true, false, 80, 90, 160},
      {"not snapping", false, false, 80, 1, 1},
      {"a pixel down: row 2", true, true, 20, 1, 20},
      {"a pixel up: row 1", true, true, 20, -1, -20},
      {"not snapping rows", false, true, 20, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellsFixture f;
    f.grid->SetSnapColumns(c.snap);
    f.grid->SetSnapRows(c.snap);
    // Each case starts on a column or row edge, so the answer is a sum of whole sizes with no part
    // of a cell in it.
    if (c.rows) {
      f.cells->ScrollTo(0, c.scroll, false, kRedrawNone);
      EXPECT_EQ(f.cells->AdjustScrollDeltaY(c.delta), c.adjusted);
    } else {
      f.cells->ScrollTo(c.scroll, 0, false, kRedrawNone);
      EXPECT_EQ(f.cells->AdjustScrollDeltaX(c.delta), c.adjusted);
    }
  }
}

// --- The horizontal scroll range -------------------------------------------------------------

TEST(VCellsPaneTest, TheScrollRangeStartsAtTheFirstScrollColumn) {
  // With first scroll column 3 and scroll x 700, the value is 700 - 160 = 540 and the maximum 1838
  // - 500 = 1338. A scroll x of 0 is raised to 160, and 1500 is lowered to 1338, which gives 1338
  // - 160 = 1178. Column 1 leaves the plain range of the scrollable pane: 2000 - 500 = 1500.
  struct Case {
    int32_t firstScrollColumn;
    int32_t scrollX;
    int32_t value;
    int32_t maximum;
    int32_t scrolledTo;
  };
  // 25 columns of 80: an image 2000 wide in a pane 500 wide. From column 3
  // on, L = 160 and the end E = 2000 - 160 - 2.
  const Case cases[] = {
      {3, 0, 0, 1338, 160},
      {3, 700, 540, 1338, 700},
      {3, 1338, 1178, 1338, 1338},
      {3, 1500, 1178, 1338, 1338},
      {2, 0, 0, 1418, 80},
      {1, 0, 0, 1500, 0},
      {1, 1500, 1500, 1500, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first scroll column " + std::to_string(c.firstScrollColumn) + ", scroll x " +
                 std::to_string(c.scrollX));
    CellsFixture f;
    // Sizes the cells view directly: the image keeps its 2000 while the page becomes 500.
    f.cells->SetSize(500, f.Height(), kRedrawNone);
    ASSERT_EQ(f.ImageWidth(), 2000);
    f.cells->SetFirstScrollColumn(c.firstScrollColumn);
    f.cells->ScrollTo(c.scrollX, 0, false, kRedrawNone);
    // No case expects -1, so a result that is never written shows up.
    int32_t value = -1;
    int32_t maximum = -1;
    int32_t page = -1;
    f.cells->GetHorizontalBarRange(&value, &maximum, &page);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(page, 500);
    // Asking for the range also scrolls the pane: a position before the first scroll column ends
    // on that column's left edge.
    EXPECT_EQ(f.ScrollX(), c.scrolledTo);
  }
}

// --- Keeping the total when resized ------------------------------------------------------------

TEST(VCellsPaneTest, AResizedPaneSpreadsTheChangeOverTheColumnsOrRows) {
  // A limit of -1 sets no bound on that side.
  struct Limits {
    int32_t number;
    int16_t minimum;
    int16_t maximum;
  };
  struct Case {
    const char* name;
    std::vector<int16_t> sizes;
    std::vector<Limits> limits;
    int32_t change;
    std::vector<int32_t> want;
  };
  // In the first case column 1 takes 30 * 100 / 300 = 10, column 2 takes 20 * 100 / 300 = 6 and
  // the last the remaining 14. With a minimum of 110, column 1 gives up only 10 of its 20; column
  // 2 then loses 50 * 120 / 360 = 16 and the last 34. In the case of 32000, column 1 takes only
  // 767 of its share, column 2 takes 2233 * 100 / 32200 = 6 and 2227 are left for the last.
  const Case cases[] = {
      {"widened", {100, 100, 100}, {}, 30, {110, 106, 114}},
      {"narrowed below a minimum", {120, 120, 120}, {{1, 110, -1}}, -60, {110, 104, 86}},
      {"widened past a maximum", {100, 100, 100}, {{1, -1, 105}}, 30, {105, 108, 117}},
      // None goes below 0, the last one included.
      {"narrowed past the total", {100, 100, 100}, {}, -400, {0, 0, 0}},
      // Nor past what a size holds.
      {"widened past the largest size", {32000, 100, 100}, {{1, -1, -1}}, 3000, {32767, 106, 2327}},
      {"the last one stops at the largest size", {100, 100, 32000}, {{3, -1, -1}}, 3000,
       {109, 109, 32767}},
      // 89702 x 30000 does not fit 32 bits.
      {"a share past 32 bits", {100, 30000, 100}, {{2, -1, -1}}, 90000, {398, 32767, 32767}},
      // Without a total the first takes nothing, the others an equal part
      // of what is left.
      {"no total", {0, 0, 0}, {}, 30, {0, 15, 15}},
  };
  // Columns and rows share one table, since both must be spread by the same rules.
  for (bool rows : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(rows ? "rows, " : "columns, ") + c.name);
      const auto count = static_cast<int32_t>(c.sizes.size());
      CellsFixture f(count, count);
      VGridArea& g = *f.grid;
      for (int32_t i = 1; i <= count; ++i) {
        const int16_t size = c.sizes[static_cast<size_t>(i - 1)];
        rows ? g.SetRowHeight(size, i, kRedrawNone) : g.SetColumnWidth(size, i, kRedrawNone);
      }
      for (const Limits& l : c.limits) {
        rows ? g.SetRowSizeLimits(l.minimum, l.maximum, l.number)
             : g.SetColumnSizeLimits(l.minimum, l.maximum, l.number);
      }
      // Room to narrow the pane; the sizes stay while the total is not kept.
      f.Resize(1000, 1000);
      // Turned on only now, so that the resize to 1000 is not spread and the next one brings
      // exactly the case's change.
      rows ? g.SetKeepTotalHeight(true) : g.SetKeepTotalWidth(true);
      if (rows) {
        f.Resize(1000, 1000 + c.change);
      } else {
        f.Resize(1000 + c.change, 1000);
      }
      std::vector<int32_t> sizes;
      for (int32_t i = 1; i <= count; ++i) sizes.push_back(rows ? g.RowHeight(i, false) : g.ColumnWidth(i, false));
      EXPECT_EQ(sizes, c.want);
      // The resize turns the flag off while it sets the sizes, so it has to be back on afterwards.
      EXPECT_TRUE(rows ? g.KeepsTotalHeight() : g.KeepsTotalWidth());
      // The extent follows the new sizes.
      int32_t width = 0;
      int32_t height = 0;
      f.cells->GetImageSize(&width, &height);
      // The image must match the sum of the sizes, not the pane: when limits stop the spread, the
      // two changes differ.
      int32_t sum = 0;
      for (int32_t size : c.want) sum += size;
      EXPECT_EQ(rows ? height : width, sum);
    }
  }
}

TEST(VCellsPaneTest, RunsOfDefaultColumnsAndRowsTakeNothingButStayCounted) {
  // Only some numbers are checked in each case, as the largest count is too long to list.
  struct Case {
    const char* name;
    int32_t count;
    int16_t defaultSize;
    int32_t change;
    int32_t number;  // the one with a size of its own, 0 for none
    int16_t size;
    std::vector<std::pair<int32_t, int32_t>> want;  // number, size
  };
  constexpr int32_t kLargest = VGridArea::kStoreCapacity;
  // A share of 1000 x 80 / 109920 is 0. Without a total, the shares of a
  // change of 3 reach a pixel three before the end.
  const Case cases[] = {
      {"a record among defaults", 1000, 80, 1000, 5, 30000, {{4, 80}, {5, 30272}, {6, 80}, {1000, 808}}},
      {"the largest count", kLargest, 80, 30, 0, 0, {{1, 80}, {kLargest - 1, 80}, {kLargest, 110}}},
      {"no total", 5, 0, 3, 0, 0, {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
      {"no total, the largest count", kLargest, 0, 3, 0, 0,
       {{1, 0}, {kLargest - 3, 0}, {kLargest - 2, 1}, {kLargest - 1, 1}, {kLargest, 1}}},
  };
  for (bool rows : {false, true}) {
    // In the first case the total is 999 * 80 + 30000 = 109920. Column 5 takes 1000 * 30000 /
    // 109920 = 272, and the last gets the other 728: 808. Without a total, five sizes and a change
    // of 3 leave the first two at 0; the third takes 3 / 3 = 1, the fourth 2 / 2 = 1 and the last
    // 1.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(rows ? "rows, " : "columns, ") + c.name);
      CellsFixture f(c.count, c.count);
      VGridArea& g = *f.grid;
      // Number 0 sets the default size, which applies to each column without a size of its own.
      g.SetColumnWidth(c.defaultSize, 0, kRedrawNone);
      g.SetRowHeight(c.defaultSize, 0, kRedrawNone);
      if (c.number != 0) {
        rows ? g.SetRowHeight(c.size, c.number, kRedrawNone) : g.SetColumnWidth(c.size, c.number, kRedrawNone);
      }
      // The fixture's 400 x 300 is the starting size, so the single resize below carries the whole
      // change.
      rows ? g.SetKeepTotalHeight(true) : g.SetKeepTotalWidth(true);
      if (rows) {
        f.Resize(400, 300 + c.change);
      } else {
        f.Resize(400 + c.change, 300);
      }
      for (const auto& [number, size] : c.want) {
        EXPECT_EQ(rows ? g.RowHeight(number, false) : g.ColumnWidth(number, false), size) << number;
      }
    }
  }
}

// The strips are resized along with the cells view. If they spread the change as well, the sizes
// would move by more than the 30 pixels the grid grew.
TEST(VCellsPaneTest, OnlyTheCellsViewSpreadsTheChange) {
  GridOptions options;
  options.columns = 3;
  options.rows = 3;
  // Turns on all the strips, so that each kind of region view is there to be resized.
  options.columnHeaders = options.rowHeaders = options.columnBand = true;
  GridFixture f(options);
  VGridArea& g = *f.grid;
  for (int32_t i = 1; i <= 3; ++i) {
    g.SetColumnWidth(100, i, kRedrawNone);
    g.SetRowHeight(100, i, kRedrawNone);
  }
  g.SetKeepTotalWidth(true);
  g.SetKeepTotalHeight(true);
  // The headers and the band follow the cells view's new size.
  g.SetSize(430, 330, kRedrawNone);
  std::vector<int32_t> widths;
  std::vector<int32_t> heights;
  for (int32_t i = 1; i <= 3; ++i) {
    widths.push_back(g.ColumnWidth(i, false));
    heights.push_back(g.RowHeight(i, false));
  }
  // The shares of one change of 30 over three sizes of 100: 10, 6 and 14.
  EXPECT_EQ(widths, (std::vector<int32_t>{110, 106, 114}));
  EXPECT_EQ(heights, (std::vector<int32_t>{110, 106, 114}));
  // A taller header while the cells view keeps its size changes no row.
  g.SetColumnHeaderHeight(30);
  heights.clear();
  for (int32_t i = 1; i <= 3; ++i) heights.push_back(g.RowHeight(i, false));
  EXPECT_EQ(heights, (std::vector<int32_t>{110, 106, 114}));
}

// Neither total is kept here, so the column widths must stay as they are and only the image may
// grow.
TEST(VCellsPaneTest, WithoutKeepingTheTotalOnlyASnappingGridUpdatesItsExtent) {
  struct Case {
    bool snap;
    int32_t width;
    int32_t imageWidth;
  };
  // 25 columns of 80 end at 2000. Snapped, the last scroll position puts
  // a column edge at the left: for a pane 520 wide, column 20 at 1520.
  const Case cases[] = {
      {false, 520, 2000},
      {true, 520, 2040},
      {true, 560, 2000},
  };
  // At 520 the plain last position is 2000 - 520 = 1480, inside column 19. Snapping moves it on to
  // 1520, so the image needs 1520 + 520 = 2040. At 560 it is 1440, already the left edge of column
  // 19, and 2000 is enough.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.snap ? ", snapped" : ""));
    CellsFixture f;
    f.grid->SetSnapColumns(c.snap);
    f.Resize(c.width, 300);
    EXPECT_EQ(f.ImageWidth(), c.imageWidth);
    for (int32_t column = 1; column <= 25; ++column) EXPECT_EQ(f.grid->ColumnWidth(column, false), 80);
  }
}

// --- Copies ----------------------------------------------------------------------------------

TEST(VCellsPaneTest, ACloneCopiesTheViewsInCellsIntoTheirCells) {
  CellsFixture f;
  // Column 0 and row 0 stand for a view that is a child of the pane but recorded for no cell.
  struct Place {
    int32_t column;
    int32_t row;
  };
  // Views in two cells around one that no cell holds.
  const Place places[] = {{2, 2}, {0, 0}, {3, 4}};
  std::vector<VPane*> views;
  for (const Place& p : places) {
    auto* view = new VPane(f.cells, nullptr);
    view->MoveTo(p.column * 80, p.row * 20, kRedrawNone);
    view->SetSize(80, 20, kRedrawNone);
    // Only these views are recorded with the grid; the middle one must come out of the copy as a
    // child without a cell.
    if (p.column != 0) {
      ASSERT_NE(f.grid->RecordView(view, p.column, p.row), nullptr);
    }
    views.push_back(view);
  }
  // Differs from the initial 1, so the check below can tell a copied value from a fresh one.
  f.cells->SetFirstScrollColumn(3);

  VPane* copy = f.cells->Clone(f.pane, 0);
  auto* cells = dynamic_cast<VCellsPane*>(copy);
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->Grid(), f.grid);
  EXPECT_EQ(cells->FirstScrollColumn(), 3);
  // Each view once, and the source keeps its own.
  ASSERT_EQ(cells->CountChildren(), 3);
  // Copying takes the views off the source for a while and adds them back; the count and the order
  // below show that none was lost, doubled or moved.
  ASSERT_EQ(f.cells->CountChildren(), 3);
  for (int32_t i = 1; i <= 3; ++i) {
    const Place& p = places[i - 1];
    SCOPED_TRACE(std::to_string(p.column) + "," + std::to_string(p.row));
    EXPECT_EQ(f.cells->GetChild(i), views[static_cast<size_t>(i - 1)]);
    VPane* clone = cells->GetChild(i);
    EXPECT_NE(clone, views[static_cast<size_t>(i - 1)]);
    int32_t x = 0;
    int32_t y = 0;
    clone->GetPosition(&x, &y);
    EXPECT_EQ(x, p.column * 80);
    EXPECT_EQ(y, p.row * 20);
    // Clone and original must be found in the same cell: recording the clone may not push the
    // original out. For the middle view both answers stay 0, 0.
    for (VPane* view : {clone, views[static_cast<size_t>(i - 1)]}) {
      int32_t column = 0;
      int32_t row = 0;
      f.grid->FindCellOfView(view, &column, &row);
      EXPECT_EQ(column, p.column);
      EXPECT_EQ(row, p.row);
    }
  }
}

}  // namespace
