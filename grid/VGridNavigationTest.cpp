/*
 * Checks where the current cell goes, and what stays selected, when Tab, Return and their shifted
 * forms are pressed. Table entries describe a grid and a key sequence; each runs in a grid of its
 * own, set up by Arrange, driven by Press and compared as text through Current and Text. Two
 * further tests cover scrolling the new cell into view, and a move during which the current-cell
 * override closes the grid.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "testing/panes/GridFixture.h"

namespace vgrid_navigation_test {

using namespace pane_testing;

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;

GridOptions Options(int32_t columns, int32_t rows) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// Ranges are numbered from 1, and GetSelectionRange returning false past the last one ends the
// loop. The result keeps list order, as in (2,2,3,3)(5,5,5,6), and an empty selection gives an
// empty string.
std::string Text(VGridArea& grid) {
  std::string text;
  VCellRange r;
  for (int32_t n = 1; grid.GetSelectionRange(r, n); ++n) {
    text += "(" + std::to_string(r.firstColumn) + "," + std::to_string(r.firstRow) + "," +
            std::to_string(r.lastColumn) + "," + std::to_string(r.lastRow) + ")";
  }
  return text;
}

std::string Current(VGridArea& grid) {
  return "(" + std::to_string(grid.CurrentColumn()) + "," + std::to_string(grid.CurrentRow()) + ")";
}

// Tab, Shift-Tab, Return and Shift-Return.
enum Key { kTab, kShiftTab, kReturn, kShiftReturn };

// The first argument of the move picks the direction: true steps along the row, false down the
// column. Scrolling and redrawing default to off, so the key table sees the cell logic alone.
void Press(VGridArea& grid, Key key, bool skipHidden, bool scroll = false, int16_t redraw = kRedrawNone) {
  switch (key) {
    case kTab: grid.MoveToNextCell(true, scroll, skipHidden, redraw); break;
    case kShiftTab: grid.MoveToPreviousCell(true, scroll, skipHidden, redraw); break;
    case kReturn: grid.MoveToNextCell(false, scroll, skipHidden, redraw); break;
    case kShiftReturn: grid.MoveToPreviousCell(false, scroll, skipHidden, redraw); break;
  }
}

// Sets up the selection in list order, then the current cell as it is
// (0, 0 for none).
void Arrange(VGridArea& grid, const std::vector<VCellRange>& selected, int32_t column, int32_t row) {
  // Adding, not replacing, keeps the earlier ranges, so the list follows the vector: {b, a} must
  // later read (5,5,5,6)(2,2,3,3).
  for (const VCellRange& range : selected) grid.Select(range, VGridArea::kSelectAdd, 0, 0, false);
  grid.MoveCurrentCellTo(column, row);
}

}  // namespace

// A single selected cell travels with the current cell, so the first case ends with (5,2,5,2)
// selected. A larger selection stays as it was while the current cell walks inside it. With
// nothing selected, the mode decides what the first key selects: the cases expect one cell in
// modes 8 and 9, a whole row in 2 and 3, a whole column in 5 and 6, and nothing in 0 and 11.
TEST(VGridNavigationTest, KeysMoveTheCurrentCellThroughTheSelection) {
  struct Step {
    Key key;
    const char* want;  // the current cell after the key
  };
  struct Case {
    const char* name;
    int16_t mode;
    std::vector<VCellRange> selected;
    int32_t column, row;  // current cell
    std::vector<int32_t> hiddenColumns;
    std::vector<int32_t> hiddenRows;
    bool skipHidden;
    std::vector<Step> steps;
    const char* wantSelection;
  };
  // The walk through these two depends on the key: Tab visits (2,2), (3,2), (2,3), (3,3), while
  // Return visits (2,2), (2,3), (3,2), (3,3). Both then go on to (5,5) and (5,6) of b, and from
  // there back to (2,2).
  const VCellRange a(2, 2, 3, 3);
  const VCellRange b(5, 5, 5, 6);
  // A grid of 5 x 8 displayed cells.
  const std::vector<Case> cases = {
      {"tab along the row, then to the next row", 9, {{3, 2, 3, 2}}, 3, 2, {}, {}, true,
       {{kTab, "(4,2)"}, {kTab, "(5,2)"}, {kTab, "(1,3)"}, {kShiftTab, "(5,2)"}},
       "(5,2,5,2)"},
      {"tab from the last cell wraps to the first", 9, {{5, 8, 5, 8}}, 5, 8, {}, {}, true,
       {{kTab, "(1,1)"}, {kShiftTab, "(5,8)"}}, "(5,8,5,8)"},
      {"return down the column, then to the next column", 9, {{2, 8, 2, 8}}, 2, 8, {}, {}, true,
       {{kReturn, "(3,1)"}, {kShiftReturn, "(2,8)"}}, "(2,8,2,8)"},
      {"return from the last cell wraps to the first", 9, {{5, 8, 5, 8}}, 5, 8, {}, {}, true,
       {{kReturn, "(1,1)"}, {kShiftReturn, "(5,8)"}}, "(5,8,5,8)"},
      {"hidden column skipped", 9, {{3, 2, 3, 2}}, 3, 2, {4}, {}, true,
       {{kTab, "(5,2)"}, {kShiftTab, "(3,2)"}}, "(3,2,3,2)"},
      {"hidden column not skipped", 9, {{3, 2, 3, 2}}, 3, 2, {4}, {}, false,
       {{kTab, "(4,2)"}, {kShiftTab, "(3,2)"}}, "(3,2,3,2)"},
      {"hidden row skipped", 9, {{2, 2, 2, 2}}, 2, 2, {}, {3}, true,
       {{kReturn, "(2,4)"}, {kShiftReturn, "(2,2)"}}, "(2,2,2,2)"},
      // The walk past hidden columns ends at the displayed count and at 0.
      {"hidden columns up to the end", 9, {{3, 2, 3, 2}}, 3, 2, {4, 5}, {}, true,
       {{kTab, "(1,3)"}, {kShiftTab, "(3,2)"}}, "(3,2,3,2)"},
      {"hidden columns from the start", 9, {{3, 2, 3, 2}}, 3, 2, {1, 2}, {}, true,
       {{kShiftTab, "(5,1)"}, {kTab, "(3,2)"}}, "(3,2,3,2)"},
      {"hidden rows up to the end", 9, {{2, 6, 2, 6}}, 2, 6, {}, {7, 8}, true,
       {{kReturn, "(3,1)"}, {kShiftReturn, "(2,6)"}}, "(2,6,2,6)"},
      {"tab to the next range and back", 9, {a, b}, 3, 3, {}, {}, true,
       {{kTab, "(5,5)"}, {kShiftTab, "(3,3)"}}, "(2,2,3,3)(5,5,5,6)"},
      {"tab wraps inside a range", 9, {a, b}, 3, 2, {}, {}, true,
       {{kTab, "(2,3)"}, {kShiftTab, "(3,2)"}}, "(2,2,3,3)(5,5,5,6)"},
      {"tab from the last range to the first", 9, {a, b}, 5, 6, {}, {}, true,
       {{kTab, "(2,2)"}, {kShiftTab, "(5,6)"}}, "(2,2,3,3)(5,5,5,6)"},
      {"return through a range and on", 9, {a, b}, 2, 3, {}, {}, true,
       {{kReturn, "(3,2)"}, {kReturn, "(3,3)"}, {kReturn, "(5,5)"}, {kReturn, "(5,6)"},
        {kReturn, "(2,2)"}, {kShiftReturn, "(5,6)"}, {kShiftReturn, "(5,5)"}, {kShiftReturn, "(3,3)"}},
       "(2,2,3,3)(5,5,5,6)"},
      // An open range ends at the displayed cells.
      {"open column backwards", 4, {{2, 1, 2, kOpen}}, 2, 1, {}, {}, true,
       {{kShiftReturn, "(2,8)"}, {kReturn, "(2,1)"}}, "(2,1,2,2147483647)"},
      {"open row backwards", 1, {{1, 3, kOpen, 3}}, 1, 3, {}, {}, true,
       {{kShiftTab, "(5,3)"}, {kTab, "(1,3)"}}, "(1,3,2147483647,3)"},
      {"a selection without a current cell chooses one", 9, {b, a}, 0, 0, {}, {}, true,
       {{kTab, "(2,2)"}}, "(5,5,5,6)(2,2,3,3)"},
      {"nothing selected, cells, tab", 9, {}, 0, 0, {}, {}, true, {{kTab, "(1,1)"}}, "(1,1,1,1)"},
      {"nothing selected, cells, shift-tab", 9, {}, 0, 0, {}, {}, true, {{kShiftTab, "(5,8)"}},
       "(5,8,5,8)"},
      {"nothing selected, cells, hidden first and last", 8, {}, 0, 0, {1, 5}, {1, 8}, true,
       {{kTab, "(2,2)"}}, "(2,2,2,2)"},
      {"nothing selected, cells, hidden last, shift-return", 8, {}, 0, 0, {1, 5}, {1, 8}, true,
       {{kShiftReturn, "(4,7)"}}, "(4,7,4,7)"},
      {"nothing selected, rows", 3, {}, 0, 0, {}, {}, true, {{kTab, "(1,1)"}},
       "(1,1,2147483647,1)"},
      {"nothing selected, rows, backwards", 2, {}, 0, 0, {}, {8}, true, {{kShiftTab, "(1,7)"}},
       "(1,7,2147483647,7)"},
      {"nothing selected, columns", 6, {}, 0, 0, {}, {}, true, {{kReturn, "(1,1)"}},
       "(1,1,1,2147483647)"},
      {"nothing selected, columns, backwards", 5, {}, 0, 0, {5}, {}, true, {{kShiftReturn, "(4,1)"}},
       "(4,1,4,2147483647)"},
      {"nothing selected, every column hidden", 7, {}, 0, 0, {1, 2, 3, 4, 5}, {}, true,
       {{kTab, "(0,0)"}, {kShiftTab, "(0,0)"}}, ""},
      {"nothing selected, mode 0", 0, {}, 0, 0, {}, {}, true, {{kTab, "(0,0)"}, {kShiftTab, "(0,0)"}}, ""},
      {"nothing selected, mode 11", 11, {}, 0, 0, {}, {}, true, {{kReturn, "(0,0)"}}, ""},
  };
  for (const Case& c : cases) {
    GridFixture f(Options(5, 8));
    VGridArea& grid = *f.grid;
    // The wrap points in the table, column 5 and row 8, hold only for these counts, so a mismatch
    // stops the test instead of failing case after case.
    ASSERT_EQ(grid.DisplayedColumnCount(), 5);
    ASSERT_EQ(grid.DisplayedRowCount(), 8);
    grid.SetSelectionMode(c.mode);
    for (int32_t column : c.hiddenColumns) grid.SetColumnVisible(column, false, kRedrawNone);
    for (int32_t row : c.hiddenRows) grid.SetRowVisible(row, false, kRedrawNone);
    Arrange(grid, c.selected, c.column, c.row);
    // The grid is not reset between keys: each one starts where the one before ended, so a key
    // followed by its shifted form also checks that the move reverses.
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Press(grid, c.steps[i].key, c.skipHidden);
      EXPECT_EQ(Current(grid), c.steps[i].want) << c.name << ", key " << i + 1;
    }
    EXPECT_EQ(Text(grid), c.wantSelection) << c.name;
  }
}

TEST(VGridNavigationTest, WithTheScrollFlagTheNewCellComesIntoView) {
  for (const bool scroll : {false, true}) {
    GridFixture f(Options(5, 8));
    VGridArea& grid = *f.grid;
    // Small enough that the target starts out of view: with columns 80 wide and rows 20 high, cell
    // (4,8) spans 240 to 320 across and 140 to 160 down, beyond 200 by 100.
    grid.SetSize(200, 100, kRedrawNone);
    grid.SetSelectionMode(9);
    grid.SelectCell(3, 2, VGridArea::kSelectReplace, 3, 2, false);
    Press(grid, kTab, true, scroll);  // (4, 2): right of the view
    Press(grid, kReturn, true, scroll);  // (4, 3)
    for (int i = 0; i < 5; ++i) Press(grid, kReturn, true, scroll);  // (4, 8): below it
    ASSERT_EQ(Current(grid), "(4,8)");
    VScrollablePane* view = grid.PaneAt(1, 1)->GetScrolledPane();
    int32_t sx = 0, sy = 0, width = 0, height = 0;
    view->GetScrollPosition(&sx, &sy);
    view->GetSize(&width, &height);
    VRectShape rect;
    grid.GetCellRect(4, 8, rect, true);
    // Both sides are in content coordinates. The whole cell must lie inside the view, so one that
    // is cut off at an edge counts as not shown.
    const bool shows = rect.GetLeft() >= sx && rect.GetRight() <= sx + width && rect.GetTop() >= sy &&
                       rect.GetBottom() <= sy + height;
    EXPECT_EQ(shows, scroll) << "scroll " << scroll;
    // Being out of view is not enough without the flag: the view must not have scrolled at all.
    if (!scroll) {
      EXPECT_EQ(sx, 0);
      EXPECT_EQ(sy, 0);
    }
  }
}


// The cases start the move from nothing selected, a single cell, several ranges, and a range
// without a current cell. With two ranges the key crosses between them: Return from (3,3) heads
// for (5,5), Shift-Tab from (5,5) for (3,3).
TEST(VGridNavigationTest, AClosingCurrentCellOverrideEndsTheMove) {
  struct Case {
    const char* name;
    std::vector<VCellRange> selected;
    int32_t column, row;
    Key key;
  };
  const std::vector<Case> cases = {
      {"nothing selected, tab", {}, 0, 0, kTab},
      {"nothing selected, shift-tab", {}, 0, 0, kShiftTab},
      {"one cell, tab", {{3, 2, 3, 2}}, 3, 2, kTab},
      {"one cell, shift-return", {{3, 2, 3, 2}}, 3, 2, kShiftReturn},
      {"ranges, return", {{2, 2, 3, 3}, {5, 5, 5, 6}}, 3, 3, kReturn},
      {"ranges, shift-tab", {{2, 2, 3, 3}, {5, 5, 5, 6}}, 5, 5, kShiftTab},
      {"no current cell, tab", {{2, 2, 3, 3}}, 0, 0, kTab},
      {"no current cell, shift-tab", {{2, 2, 3, 3}}, 0, 0, kShiftTab},
  };
  for (const int16_t redraw : {kRedrawNone, kRedrawNow}) {
    for (const Case& c : cases) {
      PaneHarness h;
      ScopedBarMetrics metrics{16};
      bool closed = false;
      auto* grid = new ClosingGrid(&h.Window(), Options(50, 100), h, closed);
      grid->SetSize(200, 100, kRedrawNone);
      grid->ShowSelection(true);
      grid->ShowCurrentCell(true);
      grid->SetSelectionMode(9);
      Arrange(*grid, c.selected, c.column, c.row);
      // Arrange itself moves the current cell, so the override is armed only afterwards; armed
      // earlier, it could close the grid during setup.
      grid->armed = true;
      Press(*grid, c.key, true, true, redraw);
      // Only the flag is read here, since the grid may be gone once the key has been handled.
      EXPECT_TRUE(closed) << c.name << ", redraw " << redraw;
    }
  }
}

}  // namespace vgrid_navigation_test
