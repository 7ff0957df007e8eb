/*
 * Checks how a grid draws itself: what default cells, headers and band look like, in what order
 * passes and cells come, which cells a draw visits, and what a scroll by pixels redraws. Some
 * tests read pixels back from the window; others read the list of draw calls that the grid of a
 * DrawingFixture records, with drawDefaults set where the default drawing must run as well.
 * DrawWhole forces a full draw, and tests interested in a later draw clear the call list first.
 * Expected cells are worked out from the grid's geometry or from default cells of 80 by 20.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/port/VOffscreenPort.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"

namespace vgrid_drawing_test {

using namespace pane_testing;

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;

GridOptions Options(int32_t columns, int32_t rows, bool headers = false) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  options.columnHeaders = options.rowHeaders = options.columnBand = headers;
  return options;
}

VCellsPane* CellsView(VGridArea& grid, int32_t paneColumn = 1, int32_t paneRow = 1) {
  VGridPane* pane = grid.PaneAt(paneColumn, paneRow);
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

// The whole window is marked first and Update then draws it, so the calls and pixels can be read
// on return.
void DrawWhole(PaneHarness& h) {
  h.Window().Invalidate(kRedrawLater);
  h.Update();
}

// The calls of the cells region of one pane, as text.
std::vector<std::string> CellRegionTexts(const DrawingGrid& grid, const VGridPane* pane) {
  // Cells, passes and overlays of the strips have other operation names and are left out, as are
  // other panes. The order of the calls is kept.
  std::vector<std::string> texts;
  for (const DrawCall& call : grid.calls) {
    const bool cells = call.operation == "cell" || call.operation == "cell pass" ||
                       call.operation == "cell overlay";
    if (cells && call.pane == pane) texts.push_back(call.Text());
  }
  return texts;
}

// A set hides a cell drawn twice, so a test that cares about that also compares the number of
// calls.
std::set<std::pair<int32_t, int32_t>> DrawnCells(const DrawingGrid& grid) {
  std::set<std::pair<int32_t, int32_t>> cells;
  for (const DrawCall& call : grid.CallsOf("cell")) cells.insert({call.column, call.row});
  return cells;
}

// Cells come sorted by column, then row, so equal sets give equal text and a failed comparison
// prints the cells, such as (1,1)(1,2).
std::string CellsText(const std::set<std::pair<int32_t, int32_t>>& cells) {
  std::string text;
  for (const auto& [column, row] : cells) {
    text += "(" + std::to_string(column) + "," + std::to_string(row) + ")";
  }
  return text;
}

// The cells of the view's content rectangle (x, y, width, height) that
// a drawing of it must reach, from the geometry.
std::set<std::pair<int32_t, int32_t>> CellsMeeting(VGridArea& grid, int32_t x, int32_t y,
                                                   int32_t width, int32_t height) {
  // Each cell is tested on its own against the rectangle, and edges are half-open. With rows 20
  // high, a strip from y 600 with height 10 takes row 31, at 600 to 620, but not row 30, which
  // ends at 600.
  std::set<std::pair<int32_t, int32_t>> cells;
  for (int32_t row = 1; row <= grid.RowCount(); ++row) {
    const int32_t top = grid.RowTop(row, true);
    if (top >= y + height || grid.RowBottom(row, true) <= y) continue;
    for (int32_t column = 1; column <= grid.ColumnCount(); ++column) {
      const int32_t left = grid.ColumnLeft(column, true);
      if (left >= x + width || grid.ColumnRight(column, true) <= x) continue;
      cells.insert({column, row});
    }
  }
  return cells;
}

// --- The default drawing ---------------------------------------------------------------------

TEST(VGridDrawingTest, ADefaultCellIsWhiteWithDottedBottomAndRightEdges) {
  GridFixture f(Options(10, 10));
  DrawWhole(f.h);
  VCellsPane* view = CellsView(*f.grid);
  int32_t ox = 0;
  int32_t oy = 0;
  view->GetOrigin(&ox, &oy);
  VGraphicsPort::Pattern dotted;
  VGraphicsPort::GetStandardPattern(3, dotted);
  const uint32_t ink = f.h.Window().Port().GetLook()->GetColor(10);
  // If the line colour were white, a missing line could not be told from a drawn one.
  ASSERT_NE(ink, kWhite);
  std::string wrong;
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 80; ++x) {
      const int32_t wx = ox + x;
      const int32_t wy = oy + y;
      // The pattern lies on the window's pixels: set bits take the line
      // colour. A one-pixel line leaves its last point out, so the right
      // edge stops short of (79, 0).
      const bool set = (dotted[wy % 8] & (0x80 >> (wx % 8))) != 0;
      const bool onEdge = y == 19 || (x == 79 && y > 0);
      const uint32_t expected = onEdge && set ? ink : kWhite;
      // The list stops growing at about 400 characters, so a wholly wrong cell still gives a
      // readable message.
      if (f.h.Pixel(wx, wy) != expected && wrong.size() < 400) {
        wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  EXPECT_EQ(wrong, "") << f.h.Art({ox, oy, ox + 84, oy + 24});
}

TEST(VGridDrawingTest, HeadersAreTitledAndBandCellsAreNot) {
  DrawingFixture f(Options(40, 1100, true));
  f.drawing->drawDefaults = true;
  VCellsPane* view = CellsView(*f.grid);
  // Column 28 and row 1000 at the view's top-left.
  f.grid->ScrollPanes(f.grid->ColumnLeft(28, true), f.grid->RowTop(1000, true), 1, 1, kRedrawLater);
  ScopedRecordingLook look(f.h.Window());
  DrawWhole(f.h);
  int32_t ox = 0;
  int32_t oy = 0;
  view->GetOrigin(&ox, &oy);

  // Finds the first element 9, the header cell, with this title. If there is none, a default
  // LookCall is returned.
  auto titled = [&](const std::string& title) {
    for (const LookCall& call : look.CallsOf(9)) {
      if (call.hasTitle && call.title == title) return call;
    }
    return LookCall{};
  };
  const LookCall column = titled("AB");
  EXPECT_EQ(column.state, 0);
  // The recorded left is relative to the recorded origin, so the two are added to compare with the
  // view's place in the window.
  EXPECT_EQ(column.originX + column.left, ox) << "column 28's header lies above column 28";
  const LookCall row = titled("1000");
  EXPECT_EQ(row.state, 0);
  EXPECT_EQ(row.originY + row.top, oy) << "row 1000's header lies beside row 1000";

  const std::vector<LookCall> band = look.CallsOf(4);
  ASSERT_FALSE(band.empty());
  for (const LookCall& call : band) {
    EXPECT_FALSE(call.hasTitle) << call.title;
    EXPECT_EQ(call.state, 0);
  }
  // The strips' cells span their views across.
  auto* pane = f.grid->PaneAt(1, 1);
  int32_t width = 0, height = 0;
  pane->ColumnHeaderView()->GetSize(&width, &height);
  for (const DrawCall& call : f.drawing->CallsOf("column header cell")) EXPECT_EQ(call.height, height);
  pane->RowHeaderView()->GetSize(&width, &height);
  for (const DrawCall& call : f.drawing->CallsOf("row header cell")) EXPECT_EQ(call.width, width);
}

// --- Passes and order ------------------------------------------------------------------------

TEST(VGridDrawingTest, EachPassBeginsAndEndsWithCellsOnlyInTheCellPasses) {
  struct Case {
    int16_t passes;
    int16_t firstCellPass;
    int16_t lastCellPass;
    // Per pass: whether its cells are drawn.
    std::vector<bool> cellsIn;
  };
  // cellsIn has one entry per pass, since it is read at pass - 1. With two passes and cells in
  // pass 3, both passes still begin and end but draw no cell. With no passes there is no call
  // whatsoever.
  const std::vector<Case> cases = {
      {1, 1, 1, {true}},
      {3, 2, 2, {false, true, false}},
      {3, 1, 3, {true, true, true}},
      {2, 3, 3, {false, false}},
      {0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.passes) + " passes, cells in " + std::to_string(c.firstCellPass) +
                 " to " + std::to_string(c.lastCellPass));
    DrawingFixture f(Options(2, 2));
    f.grid->SetPassCount(c.passes);
    f.grid->SetCellPasses(c.firstCellPass, c.lastCellPass);
    DrawWhole(f.h);
    int32_t width = 0, height = 0;
    CellsView(*f.grid)->GetSize(&width, &height);
    // A pass is given the whole cells view, not just the 160 by 40 that the four cells take up.
    const std::string box = " at 0,0 " + std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> expected;
    for (int16_t pass = 1; pass <= c.passes; ++pass) {
      const std::string p = " pass " + std::to_string(pass);
      expected.push_back("cell pass" + box + p);
      if (c.cellsIn[pass - 1]) {
        for (const char* cell : {"cell 1,1 at 0,0", "cell 2,1 at 80,0", "cell 1,2 at 0,20",
                                 "cell 2,2 at 80,20"}) {
          expected.push_back(std::string(cell) + " 80x20" + p);
        }
      }
      expected.push_back("cell overlay" + box + p);
    }
    EXPECT_EQ(CellRegionTexts(*f.drawing, f.grid->PaneAt(1, 1)), expected);
  }
}

TEST(VGridDrawingTest, TheCellOrderChoosesRowsOrColumnsFirst) {
  // Order 0 goes through a row before the next one, so 2,1 follows 1,1. Order 1 finishes a column
  // first, so 1,2 does.
  for (const int16_t order : {0, 1}) {
    DrawingFixture f(Options(2, 2));
    f.grid->SetCellOrder(order);
    EXPECT_EQ(f.grid->GetCellOrder(), order);
    DrawWhole(f.h);
    std::vector<std::string> cells;
    for (const DrawCall& call : f.drawing->CallsOf("cell")) {
      cells.push_back(std::to_string(call.column) + "," + std::to_string(call.row));
    }
    const std::vector<std::string> byRow = {"1,1", "2,1", "1,2", "2,2"};
    const std::vector<std::string> byColumn = {"1,1", "1,2", "2,1", "2,2"};
    EXPECT_EQ(cells, order == 0 ? byRow : byColumn) << "order " << order;
  }
}

TEST(VGridDrawingTest, CellsKnowWhetherTheirPaneIsCurrent) {
  DrawingFixture f(Options(10, 40));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 120, false, false));
  // The lower of the two panes is made current, so the flag cannot come out right just by
  // favouring pane 1,1.
  f.grid->SetCurrentPaneAt(1, 2);
  DrawWhole(f.h);
  int32_t current = 0;
  int32_t other = 0;
  for (const DrawCall& call : f.drawing->CallsOf("cell")) {
    EXPECT_EQ(call.currentPane, call.pane == f.grid->PaneAt(1, 2)) << call.Text();
    EXPECT_TRUE(call.zoomed);
    (call.currentPane ? current : other) += 1;
  }
  // Without cells from both panes the check in the loop would prove nothing about one of them.
  EXPECT_GT(current, 0);
  EXPECT_GT(other, 0);
}

TEST(VGridDrawingTest, AViewOfNoRegionDrawsNothing) {
  DrawingFixture f(Options(10, 10));
  DrawWhole(f.h);
  const size_t alone = f.drawing->calls.size();
  // A cells pane placed in a cell is a child of the cells view, not one of
  // the pane's regions.
  auto* view = new VCellsPane(CellsView(*f.grid), f.grid);
  view->MoveTo(80, 20, kRedrawNone);
  view->SetSize(80, 20, kRedrawNone);
  f.grid->RecordView(view, 2, 2);
  ASSERT_EQ(view->Region(), VCellsRegion::kNone);
  f.drawing->calls.clear();
  DrawWhole(f.h);
  EXPECT_EQ(f.drawing->calls.size(), alone);
  for (const DrawCall& call : f.drawing->calls) EXPECT_NE(call.pane, nullptr) << call.Text();
}

// --- Which cells a draw visits -----------------------------------------------------------------

TEST(VGridDrawingTest, RowsPastTheEndFillThePane) {
  struct Case {
    const char* name;
    int32_t rows;
    bool pastEnd;
    int16_t defaultHeight;
    // Rows drawn: -1 for as many as fill the pane.
    int32_t drawnRows;
  };
  const std::vector<Case> cases = {
      {"no rows", 0, false, 20, 0},
      {"no rows, rows past the end", 0, true, 20, -1},
      {"three rows", 3, false, 20, 3},
      {"three rows, rows past the end", 3, true, 20, -1},
      // Nothing to divide by: no rows are added.
      {"default height 0", 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingFixture f(Options(2, c.rows));
    f.grid->SetRowsPastEnd(c.pastEnd);
    // Row 0 stands for the default height, here used by rows that have none of their own.
    f.grid->SetRowHeight(c.defaultHeight, 0, kRedrawNone);
    DrawWhole(f.h);
    int32_t width = 0, height = 0;
    CellsView(*f.grid)->GetSize(&width, &height);
    // Rounded up, so that a partly visible last row counts: a height of 205 gives 224 / 20 = 11,
    // though ten rows cover only 200.
    const int32_t rows = c.drawnRows >= 0 ? c.drawnRows : (height + 19) / 20;
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t row = 1; row <= rows; ++row) {
      for (int32_t column = 1; column <= 2; ++column) expected.insert({column, row});
    }
    EXPECT_EQ(CellsText(DrawnCells(*f.drawing)), CellsText(expected));
    EXPECT_EQ(f.drawing->CallsOf("cell").size(), expected.size()) << "each cell once";
    EXPECT_EQ(f.drawing->CallsOf("cell pass").size(), 1U);
  }
}

TEST(VGridDrawingTest, RowsPastTheEndFarDownAddNone) {
  // The default row is so high that the default height times the last row
  // passes 2^31; the rows before have small heights of their own.
  constexpr int32_t kRows = 70000;
  DrawingFixture f(Options(1, kRows));
  f.grid->SuspendUpdates();
  // 32000 times 70000 is 2,240,000,000, above the 2,147,483,647 that int32_t holds. Each real row
  // is then set to 20, so the rows end at 1,400,000.
  f.grid->SetRowHeight(32000, 0, kRedrawNone);
  for (int32_t row = 1; row <= kRows; ++row) f.grid->SetRowHeight(20, row, kRedrawNone);
  f.grid->ResumeUpdates();
  // The heights were set with updates suspended and no redraw, so the extent is brought up to date
  // before the scroll relies on it.
  f.grid->UpdateRowExtent(kRedrawNone);
  f.grid->SetRowsPastEnd(true);
  VCellsPane* view = CellsView(*f.grid);
  // Row 69998 comes to the top, leaving just three rows, 60 pixels, of real cells in view.
  view->ScrollTo(0, f.grid->RowTop(kRows - 2, true), false, kRedrawNone);
  DrawWhole(f.h);
  std::set<int32_t> rows;
  for (const DrawCall& call : f.drawing->CallsOf("cell")) rows.insert(call.row);
  // The pane reaches past the last row, but the default rows would start
  // far below: none is added.
  EXPECT_EQ(rows, (std::set<int32_t>{kRows - 2, kRows - 1, kRows}));
}

TEST(VGridDrawingTest, APaneScrolledPastTheLastColumnDrawsUpToTheDisplayedCount) {
  struct Case {
    int32_t columns;
    int32_t scrollX;
    int32_t firstDrawn;
  };
  // Columns are 80 wide. At 96, column 1, ending at 80, is out of view and column 2 comes first;
  // at 470 only the last ten pixels of column 6, 400 to 480, are left.
  const std::vector<Case> cases = {
      {3, 0, 1},
      {6, 96, 2},
      {6, 470, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, scrolled to " + std::to_string(c.scrollX));
    DrawingFixture f(Options(c.columns, 2));
    VCellsPane* view = CellsView(*f.grid);
    view->ScrollTo(c.scrollX, 0, false, kRedrawNone);
    int32_t sx = 0, sy = 0;
    view->GetScrollPosition(&sx, &sy);
    // Scrolling this far must not be held back to the last column, or the case would test another
    // position.
    ASSERT_EQ(sx, c.scrollX);
    DrawWhole(f.h);
    std::set<int32_t> columns;
    for (const DrawCall& call : f.drawing->CallsOf("cell")) columns.insert(call.column);
    std::set<int32_t> expected;
    for (int32_t column = c.firstDrawn; column <= c.columns; ++column) expected.insert(column);
    EXPECT_EQ(columns, expected);
  }
}

// --- Scrolling by pixels -----------------------------------------------------------------------

// The window as it is now, after a scroll, is what drawing it whole gives.
void ExpectWholeDrawMatches(PaneHarness& h) {
  // Copied before DrawWhole, which overwrites the pixels the scroll left.
  const std::vector<uint32_t> scrolled = PaneHarness::WindowPixels(h.Window());
  DrawWhole(h);
  const std::vector<uint32_t> whole = PaneHarness::WindowPixels(h.Window());
  ASSERT_EQ(scrolled.size(), whole.size());
  int32_t width = 0, height = 0;
  h.Window().GetSize(&width, &height);
  // Starts inside out, with left and top at the far edges and right and bottom at 0. Each
  // differing pixel widens it; if there is none, right stays at or below left, and that is the
  // check after the loop.
  w32::RECT differ{width, height, 0, 0};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * width + x;
      if (scrolled[at] == whole[at]) continue;
      differ = {std::min<int32_t>(differ.left, x), std::min<int32_t>(differ.top, y),
                std::max<int32_t>(differ.right, x + 1), std::max<int32_t>(differ.bottom, y + 1)};
    }
  }
  EXPECT_TRUE(differ.right <= differ.left)
      << "pixels differ in " << differ.left << "," << differ.top << " - " << differ.right << ","
      << differ.bottom << h.Art(differ);
}

// A plain pane that counts its draws.
class CountingPane : public VPane {
 public:
  using VPane::VPane;
  void DrawContent(VGraphicsPort* port) override {
    ++draws;
    VPane::DrawContent(port);
  }
  int32_t draws = 0;
};

TEST(VGridDrawingTest, ScrollingMovesThePixelsAndDrawsOnlyWhatWasUncovered) {
  struct Case {
    int32_t startY;
    int32_t dx;
    int32_t dy;
  };
  const std::vector<Case> cases = {
      {0, 0, 20},
      {40, 0, -20},
      {0, 80, 0},
      {0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    DrawingFixture f(Options(20, 60));
    f.drawing->drawDefaults = true;
    VCellsPane* view = CellsView(*f.grid);
    int32_t width = 0, height = 0;
    view->GetSize(&width, &height);
    f.grid->ScrollPanes(0, c.startY, 1, 1, kRedrawLater);
    // One view in a cell that the scroll uncovers, one that it only moves.
    auto* uncovered = new CountingPane(view, nullptr);
    if (c.dx > 0) uncovered->MoveTo(width + 10, 100, kRedrawNone);
    // Five pixels below the view's old bottom edge. For a scroll of 20 the strip is 20 high, so
    // the 10 high view, at 5 to 15, lies inside it.
    if (c.dy > 0) uncovered->MoveTo(100, c.startY + height + 5, kRedrawNone);
    if (c.dy < 0) uncovered->MoveTo(100, c.startY - 15, kRedrawNone);
    uncovered->SetSize(10, 10, kRedrawNone);
    auto* moved = new CountingPane(view, nullptr);
    // In view both before and after the scroll, so its pixels are carried along and it must not be
    // drawn again.
    moved->MoveTo(200, c.startY + 100, kRedrawNone);
    moved->SetSize(10, 10, kRedrawNone);
    DrawWhole(f.h);
    f.drawing->calls.clear();
    uncovered->draws = moved->draws = 0;
    const int32_t stamp = view->DrawStamp();

    f.grid->ScrollPanes(c.dx, c.dy, 1, 1, kRedrawNow);

    int32_t sx = 0, sy = 0;
    view->GetScrollPosition(&sx, &sy);
    // Taken from the position reached rather than from the case, so the strip fits the real move.
    const int32_t dx = sx;
    const int32_t dy = sy - c.startY;
    ASSERT_TRUE(dx != 0 || dy != 0);
    EXPECT_EQ(view->DrawStamp(), stamp + 1);
    // The strip the move left bare, in content coordinates.
    const int32_t stripX = dx > 0 ? sx + width - dx : sx;
    // Scrolling down by 20 from 0 uncovers content from height to height + 20 at the bottom: 20 +
    // height - 20 = height. Scrolling up from 40 to 20 uncovers 20 to 40 at the top, so the strip
    // starts at sy.
    const int32_t stripY = dy > 0 ? sy + height - dy : sy;
    const int32_t stripWidth = dx != 0 ? std::abs(dx) : width;
    const int32_t stripHeight = dy != 0 ? std::abs(dy) : height;
    EXPECT_EQ(CellsText(DrawnCells(*f.drawing)),
              CellsText(CellsMeeting(*f.grid, stripX, stripY, stripWidth, stripHeight)));
    for (const DrawCall& call : f.drawing->CallsOf("cell")) EXPECT_TRUE(call.clipped);
    EXPECT_EQ(uncovered->draws, 1);
    EXPECT_EQ(moved->draws, 0);
    EXPECT_EQ(f.h.Window().PortsOut(), 0);

    // What the scroll left on the screen is what a whole draw gives.
    ExpectWholeDrawMatches(f.h);
    // One draw for the scroll and one for the whole draw just made.
    EXPECT_EQ(view->DrawStamp(), stamp + 2);
  }
}

TEST(VGridDrawingTest, TheSplitPaneScrollsItsCellsViewByPixelsToo) {
  DrawingFixture f(Options(10, 60));
  f.drawing->drawDefaults = true;
  VGridPane* pane = f.grid->PaneAt(1, 1);
  VCellsPane* view = CellsView(*f.grid);
  DrawWhole(f.h);
  f.drawing->calls.clear();
  const int32_t stamp = view->DrawStamp();
  VGraphicsPort* port = pane->GetPort();
  ASSERT_NE(port, nullptr);
  // Half a row: the uncovered strip cuts the last row it shows.
  pane->ScrollContentBy(port, 0, 10);
  pane->Flush();
  EXPECT_EQ(view->DrawStamp(), stamp + 1);
  int32_t width = 0, height = 0;
  view->GetSize(&width, &height);
  // The strip is ten pixels, from height to height + 10 in the content, and the expected cells are
  // those that meet it.
  EXPECT_EQ(CellsText(DrawnCells(*f.drawing)),
            CellsText(CellsMeeting(*f.grid, 0, height, width, 10)));
  EXPECT_EQ(f.h.Window().PortsOut(), 0);
  // Straight onto the window: nothing is drawn outside the uncovered part.
  ExpectWholeDrawMatches(f.h);
}

// --- The look of a grid ------------------------------------------------------------------------

TEST(VGridDrawingTest, AGridWithHeadersBandAndTwoPaneRowsInEveryLook) {
  for (int16_t look = 0; look < kAppearanceCount; ++look) {
    SCOPED_TRACE(look);
    GridFixture f(Options(20, 60, true), look);
    ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 120, false, false));
    f.grid->ShowSelection(true);
    f.grid->ShowCurrentCell(true);
    f.grid->Select(VCellRange(2, 2, 3, 4), VGridArea::kSelectReplace, 2, 2, false);
    f.grid->Select(VCellRange(1, 8, VCellRange::kOpenEnd, 8), VGridArea::kSelectAdd, 2, 2, false);
    DrawWhole(f.h);
    f.h.WriteImage("GridDrawing." + std::to_string(look), false);
    // Both pane rows show their cells: the grid line at the bottom of
    // cell (1, 1) holds the line colour somewhere.
    for (int32_t paneRow : {1, 2}) {
      VCellsPane* view = CellsView(*f.grid, 1, paneRow);
      int32_t sx = 0, sy = 0;
      view->GetScrollPosition(&sx, &sy);
      // The panes may be scrolled differently, so the row at the top of this one is looked up
      // rather than assumed to be 1.
      const int32_t row = f.grid->RowAtY(sy, true);
      const w32::RECT cell = CellRectInWindow(*f.grid, *view, 1, row);
      std::set<uint32_t> colours;
      // A dotted line shows both its own colour and the background, two at least. A pane left
      // blank would give a single colour.
      for (int32_t x = cell.left; x < cell.right; ++x) colours.insert(f.h.Pixel(x, cell.bottom - 1));
      EXPECT_GE(colours.size(), 2U) << "pane row " << paneRow << f.h.Art(cell);
    }
  }
}

}  // namespace

}  // namespace vgrid_drawing_test
