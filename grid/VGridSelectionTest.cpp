/*
 * Checks how a VGridArea keeps its selected ranges and its current cell through adding, removing,
 * replacing, inserting and scrolling, and which window pixels these operations change. State
 * checks turn the ranges into text and compare strings. Pixel checks paint the window white, run
 * an operation and compare the changed pixels with a mask built by flipping the expected cells and
 * frames. Two flips of a pixel cancel, so a mask is the sum of the single inversions in whatever
 * order they are added. Ranges read first column, first row, last column, last row, counted from 1
 * with both ends included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/arrays/VLongArray.h"
#include "foundation/collections/PointerList.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/WindowPixels.h"

namespace vgrid_selection_test {

using namespace pane_testing;

namespace {

// As the end of a range this means "to the last column or row", whatever the size of the grid. It
// shows up as 2147483647 in the expected texts below.
constexpr int32_t kOpen = VCellRange::kOpenEnd;

GridOptions Options(int32_t columns, int32_t rows) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// Ranges are numbered from 1, and the first number that GetSelectionRange refuses ends the loop.
// The order is the grid's own, which several tests compare as it stands.
std::vector<VCellRange> Selection(VGridArea& grid) {
  std::vector<VCellRange> ranges;
  VCellRange range;
  for (int32_t n = 1; grid.GetSelectionRange(range, n); ++n) ranges.push_back(range);
  return ranges;
}

// Sorts by first column, then first row, then the ends, so that a test can ignore the order in
// which removal leaves its pieces. It works on a copy; the caller's list keeps its order.
std::vector<VCellRange> Sorted(std::vector<VCellRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const VCellRange& a, const VCellRange& b) {
    return std::tie(a.firstColumn, a.firstRow, a.lastColumn, a.lastRow) <
           std::tie(b.firstColumn, b.firstRow, b.lastColumn, b.lastRow);
  });
  return ranges;
}

// Two single cells give "(1,1,1,1)(5,5,5,5)", and no ranges give the empty string, which the tests
// use to expect an empty selection.
std::string Text(const std::vector<VCellRange>& ranges) {
  std::string text;
  for (const VCellRange& r : ranges) {
    text += "(" + std::to_string(r.firstColumn) + "," + std::to_string(r.firstRow) + "," +
            std::to_string(r.lastColumn) + "," + std::to_string(r.lastRow) + ")";
  }
  return text;
}

// Gives null when the grid has no pane at that position. FlipCell uses the result without a check,
// so its callers must name a pane that exists.
VScrollablePane* CellsView(VGridArea& grid, int32_t column, int32_t row) {
  VGridPane* pane = grid.PaneAt(column, row);
  return pane ? pane->GetScrolledPane() : nullptr;
}


using Mask = WindowMask;

// The cell's zoomed rectangle in the window through the cells view of pane
// (paneColumn, paneRow), cut to the view; with frame only the 2-pixel band
// just inside it.
void FlipCell(Mask& mask, VGridArea& grid, int32_t column, int32_t row, bool frame = false, int32_t paneColumn = 1,
              int32_t paneRow = 1) {
  VScrollablePane* view = CellsView(grid, paneColumn, paneRow);
  int32_t ox = 0, oy = 0, sx = 0, sy = 0, width = 0, height = 0;
  view->GetOrigin(&ox, &oy);
  view->GetScrollPosition(&sx, &sy);
  view->GetSize(&width, &height);
  VRectShape rect;
  grid.GetCellRect(column, row, rect, true);
  // Cell rectangles are in the coordinates of the scrolled content, so the scroll position is
  // taken off and the view's origin added. Scrolled by 30, column 1 starts 30 pixels to the left
  // of the view.
  const int32_t left = ox + rect.GetLeft() - sx;
  const int32_t top = oy + rect.GetTop() - sy;
  auto flip = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    // Each rectangle is cut to the view by itself, because the grid may not draw outside the cells
    // view.
    mask.FlipEdges(std::max(l, ox), std::max(t, oy), std::min(r, ox + width), std::min(b, oy + height));
  };
  const int32_t right = left + rect.GetWidth();
  const int32_t bottom = top + rect.GetHeight();
  flip(left, top, right, bottom);
  // The second flip undoes the first in the interior and leaves the band. Where the view cuts the
  // cell, both rectangles end at the same edge, so no band appears along the cut.
  if (frame) flip(left + 2, top + 2, right - 2, bottom - 2);
}

void FlipFrame(Mask& mask, VGridArea& grid, int32_t column, int32_t row, int32_t paneColumn = 1,
               int32_t paneRow = 1) {
  FlipCell(mask, grid, column, row, true, paneColumn, paneRow);
}

}  // namespace

// The kind depends on the shape of the ranges together: one line, several adjoining lines in one
// range, or separate ranges, told apart for rows, columns and blocks.
TEST(VGridSelectionTest, SelectionKindNamesTheShape) {
  struct Case {
    const char* name;
    std::vector<VCellRange> ranges;
    int16_t kind;
  };
  // A range counts as columns when it runs from row 1 to an open last row, and as rows when it
  // runs from column 1 to an open last column. The whole sheet fits both and has its own kind, 10.
  const std::vector<Case> cases = {
      {"nothing", {}, 0},
      {"column 3", {{3, 1, 3, kOpen}}, 4},
      {"columns 3 to 5", {{3, 1, 5, kOpen}}, 5},
      {"columns 3 and 7", {{3, 1, 3, kOpen}, {7, 1, 7, kOpen}}, 6},
      {"whole sheet", {{1, 1, kOpen, kOpen}}, 10},
      {"one cell", {{2, 2, 2, 2}}, 7},
      {"block", {{2, 2, 3, 4}}, 8},
      {"cell and column", {{2, 2, 2, 2}, {5, 1, 5, kOpen}}, 9},
      {"row 4", {{1, 4, kOpen, 4}}, 1},
      {"rows 4 to 6", {{1, 4, kOpen, 6}}, 2},
      {"rows 4 and 8", {{1, 4, kOpen, 4}, {1, 8, kOpen, 8}}, 3},
  };
  for (const Case& c : cases) {
    // A new grid for each case, because the ranges are added one by one and must start from an
    // empty selection.
    GridFixture f(Options(10, 10));
    for (const VCellRange& range : c.ranges) f.grid->Select(range, VGridArea::kSelectAdd, 0, 0, false);
    EXPECT_EQ(f.grid->SelectionKind(), c.kind) << c.name;
  }
}

// Removing cuts a range into the pieces around the hole. Pieces are joined only when the result is
// again a rectangle.
TEST(VGridSelectionTest, RemovingMergesOnlyPiecesThatLineUp) {
  struct Case {
    std::vector<VCellRange> selected;
    VCellRange removed;
    std::vector<VCellRange> left;
  };
  // Taking (2,2) out of a 3 by 3 block leaves columns 1 and 3 at full height and the single cells
  // above and below the hole. Those cells are shorter than their neighbours, so nothing can be
  // joined and four ranges remain. The expected lists are written in the order that Sorted
  // produces.
  const std::vector<Case> cases = {
      {{{1, 1, 3, 3}}, {2, 2, 2, 2}, {{1, 1, 1, 3}, {2, 1, 2, 1}, {2, 3, 2, 3}, {3, 1, 3, 3}}},
      {{{1, 1, 3, kOpen}}, {2, 1, 2, kOpen}, {{1, 1, 1, kOpen}, {3, 1, 3, kOpen}}},
      // What is left of the second range lines up with the first.
      {{{1, 1, 2, 1}, {3, 1, 3, 2}}, {3, 2, 3, 2}, {{1, 1, 3, 1}}},
  };
  // The resulting ranges must be the same whether or not the operation also draws.
  for (bool redraw : {false, true}) {
    for (const Case& c : cases) {
      GridFixture f(Options(10, 10));
      f.grid->ShowSelection(true);
      for (const VCellRange& range : c.selected) f.grid->Select(range, VGridArea::kSelectAdd, 1, 1, redraw);
      f.grid->Select(c.removed, VGridArea::kSelectRemove, -1, -1, redraw);
      EXPECT_EQ(Text(Sorted(Selection(*f.grid))), Text(c.left)) << Text({c.removed}) << " redraw " << redraw;
    }
  }
}

// A count of zero makes an empty range. Adding or removing it leaves (1,1) selected, but replacing
// still drops the old selection first and so ends with nothing.
TEST(VGridSelectionTest, EmptyRangesAddNothingButReplacingClears) {
  struct Case {
    const char* name;
    std::function<void(VGridArea&, int16_t)> select;
  };
  const std::vector<Case> cases = {
      {"rows", [](VGridArea& g, int16_t mode) { g.SelectRows(5, 0, mode, -1, -1, true); }},
      {"columns", [](VGridArea& g, int16_t mode) { g.SelectColumns(5, 0, mode, -1, -1, true); }},
      {"block", [](VGridArea& g, int16_t mode) { g.SelectBlock(2, 0, 2, 3, mode, -1, -1, false); }},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(10, 10));
    f.grid->ShowSelection(true);
    f.grid->SelectCell(1, 1, VGridArea::kSelectReplace, 1, 1, false);
    c.select(*f.grid, VGridArea::kSelectAdd);
    EXPECT_EQ(Text(Selection(*f.grid)), "(1,1,1,1)") << c.name;
    c.select(*f.grid, VGridArea::kSelectRemove);
    EXPECT_EQ(Text(Selection(*f.grid)), "(1,1,1,1)") << c.name;
    c.select(*f.grid, VGridArea::kSelectReplace);
    EXPECT_EQ(Text(Selection(*f.grid)), "") << c.name;
  }
}

TEST(VGridSelectionTest, RangeEndsPastTheLastNumberBecomeOpen) {
  GridFixture f(Options(10, 10));
  // Row 3 plus 2147483647 rows would end beyond the largest int32_t, so the end must become open
  // rather than wrap to a negative number.
  f.grid->SelectRows(3, 2147483647, VGridArea::kSelectReplace, 0, 0, false);
  // This end would overflow too, but the range starts far past column 10 and so adds nothing.
  f.grid->SelectColumns(2147483000, 5000, VGridArea::kSelectAdd, 0, 0, false);
  EXPECT_EQ(Text(Selection(*f.grid)), "(1,3,2147483647,2147483647)");
}

TEST(VGridSelectionTest, SelectAllAndClearSelection) {
  {
    GridFixture f(Options(5, 5));
    f.grid->SelectCell(2, 2, VGridArea::kSelectReplace, 2, 2, true);
    // With -1, -1 the grid picks the current cell itself. Replacing picks afresh: the frame goes
    // to (1,1) although (2,2) is still inside the new selection.
    f.grid->SelectAll(-1, -1, true);
    EXPECT_EQ(Text(Selection(*f.grid)), "(1,1,2147483647,2147483647)");
    EXPECT_TRUE(f.grid->IsCurrentCell(1, 1));
    f.grid->ClearSelection(-1, -1, true);
    EXPECT_EQ(Text(Selection(*f.grid)), "");
    // Position (0,0) stands for no current cell, which is what the automatic choice gives when
    // nothing is selected.
    EXPECT_TRUE(f.grid->IsCurrentCell(0, 0));
  }
  {
    // Without columns there is no cell to select, so selecting all must not leave an open range
    // behind.
    GridFixture f(Options(0, 5));
    f.grid->SelectAll(-1, -1, false);
    EXPECT_EQ(Text(Selection(*f.grid)), "");
  }
}

TEST(VGridSelectionTest, ClampingCutsEndsAndDropsRangesPastTheGrid) {
  GridFixture f(Options(5, 6));
  // Columns 2 to 11 are cut to 2 to 5, while rows 3 and 4 fit into the six rows and stay.
  f.grid->SelectBlock(2, 10, 3, 2, VGridArea::kSelectReplace, 0, 0, false);
  // Starts at column 6 of a grid with five, so the whole range is dropped instead of being cut to
  // an empty one.
  f.grid->SelectBlock(6, 1, 1, 1, VGridArea::kSelectAdd, 0, 0, false);
  // An open end survives the clamping: it is not turned into row 6.
  f.grid->SelectBlock(1, 1, 5, kOpen, VGridArea::kSelectAdd, 0, 0, false);
  EXPECT_EQ(Text(Selection(*f.grid)), "(2,3,5,4)(1,5,1,2147483647)");
}

TEST(VGridSelectionTest, InsertionMovesSelectionAndCurrentCellOnlyWithAdjust) {
  for (bool adjust : {true, false}) {
    GridFixture f(Options(10, 10));
    f.grid->SelectBlock(3, 2, 1, 1, VGridArea::kSelectReplace, 0, 0, false);
    f.grid->MoveCurrentCellTo(2, 1);
    // Three columns go in before column 2. With adjust, the selected columns 3 and 4 become 6 and
    // 7 and the current column 2 becomes 5; without it, both keep their numbers and so cover other
    // cells.
    f.grid->InsertColumns(2, 3, adjust);
    EXPECT_EQ(Text(Selection(*f.grid)), adjust ? "(6,1,7,1)" : "(3,1,4,1)");
    EXPECT_EQ(f.grid->CurrentColumn(), adjust ? 5 : 2);
  }
}

TEST(VGridSelectionTest, Queries) {
  GridFixture f(Options(10, 20));
  f.grid->SelectBlock(4, 2, 4, 2, VGridArea::kSelectReplace, 0, 0, false);  // A (4,4,5,5)
  f.grid->SelectBlock(2, 1, 3, 1, VGridArea::kSelectAdd, 0, 0, false);      // B (2,3,2,3)
  f.grid->SelectColumns(8, 1, VGridArea::kSelectAdd, 0, 0, false);          // C (8,1,8,open)

  VLongArray c1, r1, c2, r2;
  // The arrays count from 1 and list the newest range first, so C is at 1, B at 2 and A at 3.
  // GetSelectionRange goes the other way, from the oldest to the newest.
  f.grid->GetSelectionArrays(c1, r1, c2, r2);
  ASSERT_EQ(c1.Count(), 3);
  EXPECT_EQ(c1.GetLong(1), 8);
  EXPECT_EQ(r2.GetLong(1), kOpen);
  EXPECT_EQ(c1.GetLong(3), 4);
  EXPECT_EQ(r1.GetLong(2), 3);

  // The bounds are taken over all ranges: B gives the first column, C the first row and the last
  // column. The open end of C is answered as the grid's real last row, 20.
  EXPECT_EQ(f.grid->SelectionFirstColumn(), 2);
  EXPECT_EQ(f.grid->SelectionFirstRow(), 1);
  EXPECT_EQ(f.grid->SelectionLastColumn(), 8);
  EXPECT_EQ(f.grid->SelectionLastRow(), 20);

  // The automatic current cell: the smallest first column plus first row;
  // B (2 + 3) and C (8 + 1) ... B wins, and on a tie the first range.
  f.grid->MoveCurrentCellTo(-1, -1);
  EXPECT_TRUE(f.grid->IsCurrentCell(2, 3));
  f.grid->SelectCell(3, 2, VGridArea::kSelectAdd, -1, -1, false);  // (3,2): 5 as well, later
  EXPECT_TRUE(f.grid->IsCurrentCell(2, 3));
  f.grid->MoveCurrentCellTo(9, 9);
  // Cell (9,9) lies outside the selection, so the automatic choice is worked out again from the
  // ranges and comes back to B.
  f.grid->MoveCurrentCellTo(-1, -1);
  EXPECT_TRUE(f.grid->IsCurrentCell(2, 3));

  VCellRange range;
  EXPECT_TRUE(f.grid->GetCurrentSelectionRange(range));
  EXPECT_EQ(range, VCellRange(2, 3, 2, 3));
  // No range holds (9,9), so there is no current range to answer.
  f.grid->MoveCurrentCellTo(9, 9);
  EXPECT_FALSE(f.grid->GetCurrentSelectionRange(range));
  // Numbers start at 1 and four ranges exist by now, so 0 and 5 are the nearest numbers on either
  // side of the valid ones.
  EXPECT_FALSE(f.grid->GetSelectionRange(range, 0));
  EXPECT_FALSE(f.grid->GetSelectionRange(range, 5));

  EXPECT_TRUE(f.grid->IsRangeSelected(VCellRange(4, 4, 5, 5)));
  // Column 6 is not selected, and one missing column is enough for a no.
  EXPECT_FALSE(f.grid->IsRangeSelected(VCellRange(4, 4, 6, 5)));
  EXPECT_TRUE(f.grid->IsColumnSelected(8));
  // Only columns 2 and 8 are selected in row 3, which does not make it a selected row.
  EXPECT_FALSE(f.grid->IsRowSelected(3));
  EXPECT_FALSE(f.grid->IsSingleCellSelected());
}

TEST(VGridSelectionTest, WholeAndOpenSelections) {
  GridFixture f(Options(10, 20));
  // With nothing selected the shape questions answer no and the last row is 0.
  EXPECT_FALSE(f.grid->SelectionIsWholeColumns());
  EXPECT_FALSE(f.grid->SelectionReachesLastRow());
  EXPECT_EQ(f.grid->SelectionLastRow(), 0);
  // Rows 5 to the end reach the last row, but since they do not begin at row 1 the columns are not
  // whole.
  f.grid->SelectBlock(2, 2, 5, kOpen, VGridArea::kSelectReplace, 0, 0, false);
  EXPECT_TRUE(f.grid->SelectionReachesLastRow());
  EXPECT_FALSE(f.grid->SelectionIsWholeColumns());
  EXPECT_EQ(f.grid->SelectionLastRow(), 20);
  f.grid->SelectRows(3, 2, VGridArea::kSelectReplace, 0, 0, false);
  EXPECT_TRUE(f.grid->SelectionIsWholeRows());
  EXPECT_TRUE(f.grid->SelectionReachesLastColumn());
  EXPECT_EQ(f.grid->SelectionLastColumn(), 10);
}

// An open end is accepted where 11, one past the last column, is not. Starts below 1 or past the
// grid and ends before their start are refused.
TEST(VGridSelectionTest, IsRangeInGrid) {
  struct Case {
    VCellRange range;
    bool in;
  };
  GridFixture f(Options(10, 20));
  for (const Case& c : {Case{{1, 1, 10, 20}, true}, Case{{1, 1, kOpen, kOpen}, true}, Case{{0, 1, 1, 1}, false},
                        Case{{11, 1, 11, 1}, false}, Case{{3, 1, 2, 1}, false}, Case{{1, 1, 11, 1}, false},
                        Case{{1, 21, 1, 21}, false}, Case{{1, 1, 1, 0}, false}, Case{{4, 5, 4, kOpen}, true}}) {
    EXPECT_EQ(f.grid->IsRangeInGrid(c.range), c.in) << Text({c.range});
  }
}

TEST(VGridSelectionTest, SetCurrentCellReplacesOrMovesOnlyTheFrame) {
  GridFixture f(Options(10, 10));
  f.grid->SelectBlock(1, 3, 1, 3, VGridArea::kSelectReplace, 1, 1, false);
  // Creates an empty cell at (1,1) so that the test can see it disappear when the current cell
  // moves away.
  f.grid->GetOrCreateCell(1, 1);
  ASSERT_NE(f.grid->GetCell(1, 1), nullptr);
  // Cell (2,2) is inside the selection, so the ranges stay and only the current cell moves.
  f.grid->SetCurrentCell(2, 2, false, kRedrawNone);
  EXPECT_EQ(Text(Selection(*f.grid)), "(1,1,3,3)");
  EXPECT_TRUE(f.grid->IsCurrentCell(2, 2));
  EXPECT_EQ(f.grid->GetCell(1, 1), nullptr);  // compacted when left
  // Cell (5,6) is outside, so it becomes the whole selection.
  f.grid->SetCurrentCell(5, 6, false, kRedrawLater);
  EXPECT_EQ(Text(Selection(*f.grid)), "(5,6,5,6)");
  EXPECT_TRUE(f.grid->IsCurrentCell(5, 6));
}

// Redrawing works by inverting pixels, so only what changes state may be touched; a cell that
// stays selected must not be inverted again.
TEST(VGridSelectionTest, SelectingInsideASelectionInvertsTheChangedCellsAndFrames) {
  GridFixture f(Options(10, 10));
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);

  // With the frame moving from (1, 1) to (2, 2), and with it staying at
  // (1, 1): (1, 1) is deselected under its frame.
  for (int32_t current : {2, 1}) {
    f.grid->SelectBlock(1, 3, 1, 3, VGridArea::kSelectReplace, 1, 1, true);
    const std::vector<uint8_t> before = PaintWindowWhite(f.h);
    f.grid->SelectCell(2, 2, VGridArea::kSelectReplace, current, current, true);
    Mask want;
    for (int32_t column = 1; column <= 3; ++column) {
      for (int32_t row = 1; row <= 3; ++row) {
        // Cell (2,2) is selected before and after, so its highlight must not change.
        if (column != 2 || row != 2) FlipCell(want, *f.grid, column, row);
      }
    }
    // When the frame moves, its band at (1,1) is inverted once with the cell and once as the
    // frame, and so ends unchanged. When it stays, the whole of (1,1) inverts, band included.
    if (current == 2) {
      FlipFrame(want, *f.grid, 1, 1);
      FlipFrame(want, *f.grid, 2, 2);
    }
    const Mask got = ChangedSince(f.h, before);
    EXPECT_EQ(got.Count(), want.Count()) << current;
    EXPECT_TRUE(got.bits == want.bits) << current;
  }

  f.grid->SelectBlock(1, 3, 1, 3, VGridArea::kSelectReplace, 2, 2, true);
  // Adding what is selected, the current cell staying: no pixel.
  std::vector<uint8_t> before = PaintWindowWhite(f.h);
  f.grid->SelectCell(2, 2, VGridArea::kSelectAdd, 2, 2, true);
  // The block covers columns 1 and 2 and rows 2 and 3, all selected already. When adding, -1, -1
  // keeps a current cell that is still selected, so the frame remains at (2,2).
  f.grid->SelectBlock(1, 2, 2, 2, VGridArea::kSelectAdd, -1, -1, true);
  EXPECT_EQ(ChangedSince(f.h, before).Count(), 0);
  // Moving the frame within the selection: the two frames only.
  before = PaintWindowWhite(f.h);
  f.grid->SetCurrentCell(3, 3, false, kRedrawLater);
  Mask frames;
  FlipFrame(frames, *f.grid, 2, 2);
  FlipFrame(frames, *f.grid, 3, 3);
  // Two empty masks would also be equal, so this makes sure the comparison below has pixels to
  // compare.
  EXPECT_GT(frames.Count(), 0);
  EXPECT_TRUE(ChangedSince(f.h, before).bits == frames.bits);
}

TEST(VGridSelectionTest, TheHighlightChangesInEveryPaneAndTheFrameInTheCurrentOne) {
  GridFixture f(Options(10, 100));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 150, false, false));
  ASSERT_EQ(f.grid->PaneRows(), 2);
  f.grid->SetCurrentPaneAt(1, 2);
  // Both panes are scrolled back to the top so that cells (1,1) and (2,3) are visible in each.
  // ScrollPanes takes distances, hence the negated position.
  for (int32_t paneRow : {1, 2}) {
    int32_t sx = 0, sy = 0;
    CellsView(*f.grid, 1, paneRow)->GetScrollPosition(&sx, &sy);
    f.grid->ScrollPanes(0, -sy, 1, paneRow, kRedrawNone);
  }
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);
  f.grid->SelectCell(1, 1, VGridArea::kSelectReplace, 1, 1, true);

  const std::vector<uint8_t> before = PaintWindowWhite(f.h);
  f.grid->SelectCell(2, 3, VGridArea::kSelectAdd, 2, 3, true);
  Mask want;
  // The highlight belongs to the grid and appears in both panes, while the frame leaves (1,1) and
  // reaches (2,3) in pane (1,2) alone.
  for (int32_t paneRow : {1, 2}) FlipCell(want, *f.grid, 2, 3, false, 1, paneRow);
  FlipFrame(want, *f.grid, 1, 1, 1, 2);
  FlipFrame(want, *f.grid, 2, 3, 1, 2);
  EXPECT_TRUE(ChangedSince(f.h, before).bits == want.bits);
}

TEST(VGridSelectionTest, RedrawsStayInsideTheCellsView) {
  GridFixture f(Options(10, 100));
  // With cells of 80 by 20, cell (1,1) now reaches from -30 to 50 across and from -10 to 10 down,
  // measured from the view's corner. Its frame loses the left and top sides.
  f.grid->ScrollPanes(30, 10, 1, 1, kRedrawNone);
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);
  f.grid->SelectBlock(1, 2, 1, 2, VGridArea::kSelectReplace, 2, 2, true);
  // Cells (1, 1) and (1, 2) stick out above and to the left of the view.
  std::vector<uint8_t> before = PaintWindowWhite(f.h);
  f.grid->SetCurrentCell(1, 1, false, kRedrawNow);
  Mask want;
  FlipFrame(want, *f.grid, 2, 2);
  FlipFrame(want, *f.grid, 1, 1);
  EXPECT_TRUE(ChangedSince(f.h, before).bits == want.bits);
  before = PaintWindowWhite(f.h);
  // The current cell stays at (1,1), so only the visible part of the removed cell inverts and no
  // frame is expected.
  f.grid->SelectCell(1, 2, VGridArea::kSelectRemove, 1, 1, true);
  Mask cell;
  FlipCell(cell, *f.grid, 1, 2);
  EXPECT_TRUE(ChangedSince(f.h, before).bits == cell.bits);
}

TEST(VGridSelectionTest, NothingIsDrawnWhileTheSelectionOrTheAreaIsHidden) {
  for (bool areaHidden : {false, true}) {
    GridFixture f(Options(10, 10));
    // One flag drives both cases: the selection is hidden while the area is shown, or the other
    // way round. Either is enough to stop the drawing.
    f.grid->ShowSelection(areaHidden);
    f.grid->ShowCurrentCell(true);
    f.grid->SelectBlock(1, 3, 1, 3, VGridArea::kSelectReplace, 1, 1, true);
    if (areaHidden) f.grid->Show(false);
    const std::vector<uint8_t> before = PaintWindowWhite(f.h);
    // These calls all ask for a redraw. The selection and the current cell must still change, as
    // the check for (7,7) shows, while no pixel does.
    f.grid->SelectCell(2, 2, VGridArea::kSelectReplace, 2, 2, true);
    f.grid->SelectCell(5, 5, VGridArea::kSelectAdd, 5, 5, true);
    f.grid->SetCurrentCell(2, 2, false, kRedrawNow);
    PointerList ranges;
    ranges.Append(new VCellRange(7, 7, 8, 8));
    f.grid->SelectRanges(ranges, VGridArea::kSelectReplace, 7, 7, true);
    EXPECT_TRUE(f.grid->IsCurrentCell(7, 7));
    EXPECT_EQ(ChangedSince(f.h, before).Count(), 0) << areaHidden;
    EXPECT_EQ(f.h.Window().PortsOut(), 0);
  }
}

TEST(VGridSelectionTest, ShowingTheCurrentCellAndSelectionAgainKeepsThem) {
  GridFixture f(Options(10, 10));
  f.grid->ShowSelection(true);
  f.grid->ShowCurrentCell(true);
  f.grid->SelectBlock(2, 2, 2, 2, VGridArea::kSelectReplace, 3, 3, true);
  // Each step inverts the frame once: hidden, then shown again.
  Mask frame;
  FlipFrame(frame, *f.grid, 3, 3);
  std::vector<uint8_t> start = PaintWindowWhite(f.h);
  for (bool shown : {false, true}) {
    // Takes the pixels as they are instead of painting white again. That would wipe out the first
    // inversion, and the check against start needs the two to cancel.
    const std::vector<uint8_t> before = WindowBytes(f.h);
    f.grid->ShowCurrentCell(shown);
    EXPECT_EQ(f.grid->IsCurrentCellShown(), shown);
    EXPECT_TRUE(f.grid->IsCurrentCell(3, 3)) << shown;
    EXPECT_TRUE(ChangedSince(f.h, before).bits == frame.bits) << shown;
  }
  EXPECT_EQ(ChangedSince(f.h, start).Count(), 0);
  EXPECT_EQ(Text(Selection(*f.grid)), "(2,2,3,3)");

  // Hiding and showing each invert the selection with its frame, and leave
  // the pixels as they were.
  Mask block = frame;
  for (int32_t column : {2, 3}) {
    for (int32_t row : {2, 3}) FlipCell(block, *f.grid, column, row);
  }
  start = PaintWindowWhite(f.h);
  for (bool shown : {false, true}) {
    const std::vector<uint8_t> before = WindowBytes(f.h);
    f.grid->ShowSelection(shown);
    EXPECT_TRUE(ChangedSince(f.h, before).bits == block.bits) << shown;
  }
  EXPECT_EQ(ChangedSince(f.h, start).Count(), 0);
  EXPECT_EQ(Text(Selection(*f.grid)), "(2,2,3,3)");
}

TEST(VGridSelectionTest, ScrollToCurrentCell) {
  struct Case {
    const char* name;
    int32_t paneWidth;
    int32_t startX, startY;
    int32_t column, row;
    int16_t placement;
    bool force;
    int32_t wantX, wantY;
  };
  // Cells 80 x 20.
  const std::vector<Case> cases = {
      {"visible", 200, 0, 0, 2, 2, 0, false, 0, 0},
      {"visible, forced, minimal", 200, 0, 0, 2, 2, 0, true, 0, 0},
      {"visible, forced, top-left", 200, 0, 0, 2, 2, 1, true, 80, 20},
      {"left of the view", 200, 400, 0, 3, 1, 0, false, 160, 0},
      {"right of the view", 200, 0, 0, 4, 1, 0, false, 120, 0},
      {"below the view", 200, 0, 0, 1, 8, 0, false, 0, 60},
      {"top-left", 200, 0, 0, 5, 9, 1, false, 320, 160},
      {"centred", 200, 0, 0, 6, 10, 2, false, 400 - 60, 180 - 40},
      {"centred, narrow pane", 45, 0, 0, 6, 10, 2, false, 400 + 18, 180 - 40},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(50, 100));
    f.grid->SetSize(c.paneWidth, 100, kRedrawNone);
    VScrollablePane* view = CellsView(*f.grid, 1, 1);
    int32_t width = 0, height = 0;
    view->GetSize(&width, &height);
    // The expected positions are worked out from the view's size, so the case is stopped if the
    // view does not get the full width and height.
    ASSERT_EQ(width, c.paneWidth) << c.name;
    ASSERT_EQ(height, 100) << c.name;
    f.grid->ScrollPanes(c.startX, c.startY, 1, 1, kRedrawNone);
    f.grid->MoveCurrentCellTo(c.column, c.row);
    const bool scrolled = f.grid->ScrollToCurrentCell(c.placement, c.force, kRedrawNone);
    int32_t sx = 0, sy = 0;
    view->GetScrollPosition(&sx, &sy);
    EXPECT_EQ(sx, c.wantX) << c.name;
    EXPECT_EQ(sy, c.wantY) << c.name;
    // The answer must say whether the position really changed, not whether scrolling was asked
    // for: the forced minimal case answers false.
    EXPECT_EQ(scrolled, sx != c.startX || sy != c.startY) << c.name;
  }
}

TEST(VGridSelectionTest, ScrollingFollowsInTheSharedPaneRowAndColumn) {
  GridFixture f(Options(50, 100));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(true, 1, 120, false, false));
  ASSERT_TRUE(f.grid->SplitRowOrColumn(false, 1, 150, false, false));
  // Scrolling starts from the current pane, so the test fixes it to the upper left of the four.
  f.grid->SetCurrentPaneAt(1, 1);
  f.grid->SelectCell(20, 40, VGridArea::kSelectReplace, 20, 40, false);
  ASSERT_TRUE(f.grid->ScrollToCurrentCell(1, false, kRedrawNone));
  int32_t sx = 0, sy = 0;
  CellsView(*f.grid, 1, 1)->GetScrollPosition(&sx, &sy);
  // Top-left placement puts the left edge of column 20 and the top edge of row 40 at the view's
  // corner, after 19 columns and 39 rows.
  EXPECT_EQ(sx, 19 * 80);
  EXPECT_EQ(sy, 39 * 20);
  int32_t x = 0, y = 0;
  CellsView(*f.grid, 1, 2)->GetScrollPosition(&x, &y);
  EXPECT_EQ(x, sx);  // same pane column
  CellsView(*f.grid, 2, 1)->GetScrollPosition(&x, &y);
  EXPECT_EQ(y, sy);  // same pane row
}

TEST(VGridSelectionTest, SetCurrentCellWithScrollAnswersTheScroll) {
  GridFixture f(Options(50, 100));
  EXPECT_TRUE(f.grid->SetCurrentCell(30, 2, true, kRedrawNone));
  // The cell is in view after the first call, so the same call has nothing left to scroll.
  EXPECT_FALSE(f.grid->SetCurrentCell(30, 2, true, kRedrawNone));
  // Scrolling is not asked for here, so the answer is false although the current cell changes.
  EXPECT_FALSE(f.grid->SetCurrentCell(31, 2, false, kRedrawNone));
  int32_t sx = 0, sy = 0;
  CellsView(*f.grid, 1, 1)->GetScrollPosition(&sx, &sy);
  EXPECT_GT(sx, 0);
}


// Moving the current cell calls an override that can close everything in the middle of an
// operation. The cases reach it by different ways, with and without scrolling, redrawing and a
// change of the ranges.
TEST(VGridSelectionTest, AClosingCurrentCellOverrideStopsTheOperation) {
  struct Case {
    const char* name;
    std::function<void(VGridArea&)> run;
  };
  const std::vector<Case> cases = {
      {"set current cell with scroll", [](VGridArea& g) { g.SetCurrentCell(30, 40, true, kRedrawNow); }},
      {"set current cell in the selection",
       [](VGridArea& g) { g.SetCurrentCell(2, 2, true, kRedrawLater); }},
      {"replace", [](VGridArea& g) { g.SelectCell(4, 4, VGridArea::kSelectReplace, 4, 4, true); }},
      {"add", [](VGridArea& g) { g.SelectCell(4, 4, VGridArea::kSelectAdd, 4, 4, true); }},
      {"remove", [](VGridArea& g) { g.SelectCell(1, 1, VGridArea::kSelectRemove, -1, -1, false); }},
  };
  for (const Case& c : cases) {
    PaneHarness h;
    ScopedBarMetrics metrics{16};
    GridOptions options = Options(50, 100);
    // Lives outside the grid, so it can still be read after the run; nothing is read through the
    // grid pointer from then on.
    bool closed = false;
    auto* grid = new ClosingGrid(&h.Window(), options, h, closed);
    grid->SetSize(400, 300, kRedrawNone);
    grid->ShowSelection(true);
    grid->ShowCurrentCell(true);
    grid->SelectBlock(1, 3, 1, 3, VGridArea::kSelectReplace, 1, 1, false);
    // Armed only after the setup, because selecting the first block moves the current cell too and
    // would close too early.
    grid->armed = true;
    c.run(*grid);
    EXPECT_TRUE(closed) << c.name;
  }
}

TEST(VGridSelectionTest, SelectRangesTakesTheListInOrderAndRedrawsTheDifference) {
  GridFixture f(Options(10, 10));
  f.grid->ShowSelection(true);
  f.grid->SelectCell(5, 5, VGridArea::kSelectReplace, 5, 5, false);
  const std::vector<uint8_t> before = PaintWindowWhite(f.h);
  PointerList ranges;
  ranges.Append(new VCellRange(1, 1, 2, 1));
  ranges.Append(new VCellRange(1, 3, 1, 3));
  // The automatic current cell is (1,1), with the sum 2 against 4 for (1,3).
  f.grid->SelectRanges(ranges, VGridArea::kSelectReplace, -1, -1, true);
  EXPECT_EQ(Text(Selection(*f.grid)), "(1,1,2,1)(1,3,1,3)");
  EXPECT_TRUE(f.grid->IsCurrentCell(1, 1));
  Mask changed;
  // Three cells become selected and (5,5) is deselected, so each inverts once. The current cell is
  // never shown in this test, so no frame is part of the mask.
  for (auto [column, row] : {std::pair{1, 1}, {2, 1}, {1, 3}, {5, 5}}) FlipCell(changed, *f.grid, column, row);
  EXPECT_TRUE(ChangedSince(f.h, before).bits == changed.bits);
  // The same list is used again, so the first call must have left its ranges as they were.
  f.grid->SelectRanges(ranges, VGridArea::kSelectRemove, -1, -1, false);
  EXPECT_EQ(Text(Selection(*f.grid)), "");
  EXPECT_TRUE(f.grid->IsCurrentCell(0, 0));
}

}  // namespace vgrid_selection_test
