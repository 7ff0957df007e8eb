/*
 * Drives selection drags through a test window with scripted mouse input and checks them by
 * selection pictures, recorded grid calls, window pixels and scroll ticks. The script comes first:
 * PressOn puts the button down, MoveOn and Release queue steps, and ClickOn then sends the
 * mouse-down, whose handling plays the drag before it returns. TrackingGrid hands region clicks to
 * the tracker, notes when scrolls happen and can drop the window in the middle of a drag. Frame
 * builds the pixel mask an inverted frame should leave, which one test also uses on DrawRangeFrame
 * without a drag.
 */
#include "grid/VSelectionTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "platform/core/Timeline.h"
#include "services/VEnvironment.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/WindowPixels.h"

namespace vselection_tracker_test {

using namespace pane_testing;

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;
// The frame cases further down write content edges as plain numbers that fit columns of 80 and
// rows of 20: columns 2 to 3 lie between 80 and 240, rows 2 to 3 between 20 and 60.
constexpr int32_t kWidth = VGridArea::kDefaultColumnWidth;
constexpr int32_t kHeight = VGridArea::kDefaultRowHeight;

/// A recording grid whose region clicks start drag selection, as the
/// sheet's do; it notes the tick of every scroll and can close the test
/// window from its Select.
class TrackingGrid : public RecordingGrid {
 public:
  TrackingGrid(VContainerPane* parent, const GridOptions& options) : RecordingGrid(parent, options) {}

  void ClickInCell(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    TrackSelection(view, event);
  }
  void ClickInColumnHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    TrackSelection(view, event);
  }
  void ClickInRowHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    TrackSelection(view, event);
  }
  // The band passes its clicks on as well, so when a band case sees no change, TrackSelection has
  // declined it; the click did arrive.
  void ClickInColumnBand(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    TrackSelection(view, event);
  }
  void ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode) override {
    // Scrolls that a test makes itself are noted too, so a test that reads these ticks must not
    // scroll as part of its set-up.
    scrollTicks.push_back(gEnvironment->ElapsedTicks());
    RecordingGrid::ScrollPanes(dx, dy, column, row, mode);
  }
  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override {
    RecordingGrid::Select(range, mode, column, row, redraw);
    // Counts down to the chosen call: with 2, the first Select leaves 1 and returns, the second
    // reaches 0 and goes on to close. From then on the 0 stops it from closing again.
    if (closeAtSelect == 0 || --closeAtSelect > 0) return;
    *closed = true;
    // The grid goes with its window, so *closed is set before this call and no member is read
    // after it.
    harness->DropWindow();
  }

  std::vector<uint32_t> scrollTicks;
  // The Select (from 1) that closes the window; 0 never.
  int32_t closeAtSelect = 0;
  // This and closed must be set before closeAtSelect is made positive: Select uses both without a
  // test.
  PaneHarness* harness = nullptr;
  bool* closed = nullptr;
};

// Both headers and the band are switched on, so that each Region has a view to click in.
GridOptions Options(int32_t columns, int32_t rows) {
  GridOptions options;
  options.columns = columns;
  options.rows = rows;
  options.rowHeaders = true;
  options.columnHeaders = true;
  options.columnBand = true;
  return options;
}

enum Region { kCells, kColumnHeader, kRowHeader, kBand };

// The callers use the result without a null test, so the grid must be built with the region they
// ask for.
VCellsPane* ViewOf(VGridArea& grid, Region region) {
  VGridPane* pane = grid.PaneAt(1, 1);
  switch (region) {
    case kCells: return dynamic_cast<VCellsPane*>(pane->GetScrolledPane());
    case kColumnHeader: return dynamic_cast<VCellsPane*>(pane->ColumnHeaderView());
    case kRowHeader: return dynamic_cast<VCellsPane*>(pane->RowHeaderView());
    case kBand: return dynamic_cast<VCellsPane*>(pane->ColumnBandView());
  }
  return nullptr;
}

/// The middle of a cell in the view's content: a header takes the cell's
/// column (row) only.
void Middle(Region region, int32_t column, int32_t row, int32_t* x, int32_t* y) {
  *x = region == kRowHeader ? 25 : column * kWidth - kWidth / 2;
  *y = region == kColumnHeader || region == kBand ? 10 : row * kHeight - kHeight / 2;
}

/// A point of a view's content on the screen.
w32::POINT OnScreen(PaneHarness& h, VCellsPane& view, int32_t x, int32_t y) {
  int32_t sx = 0;
  int32_t sy = 0;
  view.GetScrollPosition(&sx, &sy);
  // ScreenPoint takes a point of the view itself, so the scroll comes off the content point first.
  // In a view scrolled down by 40, the middle of row 4, at 70 in the content, is at 30.
  return h.ScreenPoint(view, x - sx, y - sy);
}

struct Cell {
  int32_t column;
  int32_t row;
};

/// The mouse on the middle of the cell in the region's view, the button
/// down: what a press leaves before its click is handled.
void PressOn(PaneHarness& h, VGridArea& grid, Region region, Cell at) {
  VCellsPane* view = ViewOf(grid, region);
  int32_t x = 0;
  int32_t y = 0;
  Middle(region, at.column, at.row, &x, &y);
  const w32::POINT press = OnScreen(h, *view, x, y);
  // Starts from the present state, so the fields not named here keep their values. SetState acts
  // at once and queues no step, unlike MoveTo and Release.
  standin::InputState state = h.input.State();
  state.mouseX = press.x;
  state.mouseY = press.y;
  state.leftButton = true;
  h.input.SetState(state);
}

/// The press's click through the window, as a mouse-down comes: the
/// region's click starts the tracker, which runs the queued script.
void ClickOn(PaneHarness& h, VGridArea& grid, Region region, Cell at, ClickOptions options) {
  VCellsPane* view = ViewOf(grid, region);
  int32_t x = 0;
  int32_t y = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  view->GetScrollPosition(&sx, &sy);
  Middle(region, at.column, at.row, &x, &y);
  h.Click(*view, x - sx, y - sy, options);
}

/// The mouse to the middle of the cell in the region's view: one step.
void MoveOn(PaneHarness& h, VGridArea& grid, Region region, Cell to) {
  VCellsPane* view = ViewOf(grid, region);
  int32_t x = 0;
  int32_t y = 0;
  Middle(region, to.column, to.row, &x, &y);
  // The screen point is worked out now, with the present scroll, not when the step is played. If
  // the drag scrolls before then, another cell lies at that point.
  const w32::POINT where = OnScreen(h, *view, x, y);
  h.input.MoveTo(where.x, where.y);
}

/// A press on the cell, the moves, the release.
void Drag(PaneHarness& h, VGridArea& grid, Region region, Cell at, ClickOptions options,
          const std::vector<Cell>& moves) {
  // The whole script must be queued before the click, because a drag that starts runs inside
  // ClickOn until the release. With no moves this is a single click.
  PressOn(h, grid, region, at);
  for (const Cell& to : moves) MoveOn(h, grid, region, to);
  h.input.Release();
  ClickOn(h, grid, region, at, options);
}

/// The selection over the first columns and rows, a row per line: X
/// selected, . not.
std::string Picture(VGridArea& grid, int32_t columns, int32_t rows) {
  std::string text;
  for (int32_t row = 1; row <= rows; ++row) {
    for (int32_t column = 1; column <= columns; ++column) {
      text += grid.IsCellSelected(column, row) ? 'X' : '.';
    }
    text += '\n';
  }
  return text;
}

std::string Current(VGridArea& grid) {
  return std::to_string(grid.CurrentColumn()) + "," + std::to_string(grid.CurrentRow());
}

/// A frame around the content edges as the cells view shows it in the
/// window: `outside` pixels beyond them, `inside` within.
WindowMask Frame(VCellsPane& view, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 int32_t outside, int32_t inside) {
  int32_t ox = 0;
  int32_t oy = 0;
  int32_t sx = 0;
  int32_t sy = 0;
  int32_t width = 0;
  int32_t height = 0;
  view.GetOrigin(&ox, &oy);
  view.GetScrollPosition(&sx, &sy);
  view.GetSize(&width, &height);
  // In the window, cut to the view.
  auto x = [&](int64_t at) {
    // Content to window: less the scroll, plus the view's origin. An edge beyond the view is moved
    // to its border before the cast, so even one at 100000 gives a usable position.
    return static_cast<int32_t>(std::clamp<int64_t>(at - sx + ox, ox, int64_t{ox} + width));
  };
  auto y = [&](int64_t at) {
    return static_cast<int32_t>(std::clamp<int64_t>(at - sy + oy, oy, int64_t{oy} + height));
  };
  WindowMask frame;
  // Flipping the outer and then the inner rectangle cancels the pixels that lie in both and leaves
  // the ring between them. Where the view cuts a side off, both edges land on the same border and
  // that side has no pixels.
  frame.FlipEdges(x(left - outside), y(top - outside), x(right + outside), y(bottom + outside));
  frame.FlipEdges(x(left + inside), y(top + inside), x(right - inside), y(bottom - inside));
  return frame;
}

// The grid's calls less the intercepts a click passes through.
std::vector<std::string> ChangeCalls(const RecordingGrid& grid) {
  std::vector<std::string> out;
  for (const std::string& call : grid.calls) {
    // rfind from position 0 can match at the start alone, so a call that holds the word further on
    // is kept.
    if (call.rfind("intercept ", 0) != 0) out.push_back(call);
  }
  return out;
}

// GridFixture gets its grid from the function passed here, which makes a TrackingGrid; the
// static_cast below relies on that. grid and tracking point to the same object.
struct TrackingFixture : GridFixture {
  explicit TrackingFixture(const GridOptions& options = Options(10, 200))
      : GridFixture(options, kAppearanceWindowsSecond,
                    [](VContainerPane* parent, const GridOptions& o) -> LoggingGrid* {
                      return new TrackingGrid(parent, o);
                    }),
        tracking(static_cast<TrackingGrid*>(grid)) {
    // Room for six columns and fifteen rows.
    grid->SetSize(600, 400, kRedrawNone);
  }

  TrackingGrid* tracking;
};

}  // namespace

// Makes the same single click on cell (3, 4) in each region under each mode. The string is indexed
// by the mode: in the column header's "----CCC-CCC", mode 7 gives nothing because AppliedMode
// drops the single cell there, and modes 8 to 10 give C because they become column modes.
TEST(VSelectionTrackerTest, APlainClickSelectsWhatTheModeGivesInItsRegion) {
  // Per selection mode 0 ... 10: - nothing, R row 4, C column 3, X cell (3, 4).
  struct Case {
    Region region;
    const char* byMode;
  };
  const Case kCases[] = {
      {kCells, "-RRRCCCXXXX"},
      {kColumnHeader, "----CCC-CCC"},
      {kRowHeader, "-RRR----RRR"},
      {kBand, "-----------"},
  };
  for (const Case& c : kCases) {
    TrackingFixture f;
    for (int16_t mode = 0; mode <= 10; ++mode) {
      SCOPED_TRACE(testing::Message() << "region " << c.region << " mode " << mode);
      // One fixture serves all the modes of a region, so the selection of the mode before is taken
      // off here. The calls are cleared after that, or the removal would count as a change made by
      // the click.
      f.grid->Select(VCellRange(1, 1, kOpen, kOpen), VGridArea::kSelectRemove, 0, 0, false);
      f.tracking->calls.clear();
      f.grid->SetSelectionMode(mode);
      Drag(f.h, *f.grid, c.region, {3, 4}, {}, {});
      VCellRange want;
      switch (c.byMode[mode]) {
        case 'R': want = VCellRange(1, 4, kOpen, 4); break;
        case 'C': want = VCellRange(3, 1, 3, kOpen); break;
        case 'X': want = VCellRange(3, 4, 3, 4); break;
        default: break;
      }
      VCellRange got;
      const bool selected = f.grid->GetSelectionRange(got, 1);
      EXPECT_EQ(selected, c.byMode[mode] != '-');
      if (selected) {
        EXPECT_TRUE(got == want);
      }
      // No second range: the click left its one range and did not add to older ones.
      EXPECT_FALSE(f.grid->GetSelectionRange(got, 2));
      if (c.byMode[mode] == '-') {
        EXPECT_TRUE(ChangeCalls(*f.tracking).empty());
      }
    }
  }
}

// Each case sets up a selection and a current cell, plays one drag and compares the picture, the
// current cell and, where given, the last recorded call. The picture shows what the whole drag led
// to; the last call shows the arguments of its final step.
TEST(VSelectionTrackerTest, DragsSelectByModeShiftAndCommand) {
  struct Case {
    const char* name;
    int16_t mode;
    Region region;
    std::vector<VCellRange> before;
    Cell current;
    Cell press;
    ClickOptions options;
    std::vector<Cell> moves;
    const char* picture;  // 6 columns, 8 rows
    const char* current_after;
    // In these texts "mode 0" is a replacing call and "mode 2" a removing one. "at -1,-1" is the
    // automatic current cell, passed by a drag step or by anything that removes; a replacing click
    // names a cell instead.
    const char* lastCall;  // of the recording grid; null: not checked
    int32_t scrollRows = 0;  // the pane scrolled down by this many rows first
    bool commandKeepsRows = false;  // clickDeselectsRow off
  };
  const ClickOptions plain;
  // Shift comes first, then Command.
  const ClickOptions shift{true, false};
  const ClickOptions command{false, true};
  // A header ignores the cell's other coordinate: the row header press at {4, 4} lands in column
  // 1, so the current cell becomes 1,4. In the removing row case, rows 2 to 7 are saved at the
  // click and the drag from 3 to 5 cuts them into row 2 and rows 6 to 7, which is the last call's
  // list.
  const Case kCases[] = {
      {"mode 0 changes nothing",
       0, kCells, {VCellRange(2, 2, 2, 2)}, {2, 2}, {3, 3}, plain, {{4, 5}, {5, 6}},
       "......\n"
       ".X....\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "2,2", nullptr},
      {"mode 8: a drag selects the block",
       8, kCells, {}, {0, 0}, {2, 2}, plain, {{3, 3}, {4, 5}},
       "......\n"
       ".XXX..\n"
       ".XXX..\n"
       ".XXX..\n"
       ".XXX..\n"
       "......\n"
       "......\n"
       "......\n",
       "2,2", "select 2,2,4,5 mode 0 at -1,-1"},
      {"mode 8: Shift extends from the current cell",
       8, kCells, {VCellRange(2, 2, 4, 5)}, {2, 2}, {5, 6}, shift, {},
       "......\n"
       ".XXXX.\n"
       ".XXXX.\n"
       ".XXXX.\n"
       ".XXXX.\n"
       ".XXXX.\n"
       "......\n"
       "......\n",
       "2,2", "select 2,2,5,6 mode 0 at 2,2"},
      {"mode 7: a drag keeps the cell alone",
       7, kCells, {}, {0, 0}, {2, 2}, plain, {{4, 5}},
       "......\n"
       ".X....\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "2,2", nullptr},
      {"row header, mode 3: Command from a selected row removes the rows",
       3, kRowHeader, {VCellRange(1, 2, kOpen, 7)}, {1, 2}, {3, 3}, command, {{1, 4}, {1, 5}},
       "......\n"
       "XXXXXX\n"
       "......\n"
       "......\n"
       "......\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "......\n",
       "1,2", "select ranges 1,2,open,2 1,6,open,7 mode 0 at -1,-1"},
      {"row header, mode 3: Command from an unselected row adds them",
       3, kRowHeader, {VCellRange(1, 2, kOpen, 2)}, {1, 2}, {4, 4}, command, {{1, 5}, {1, 6}},
       "......\n"
       "XXXXXX\n"
       "......\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "......\n"
       "......\n",
       "1,4", "select ranges 1,2,open,2 1,4,open,6 mode 0 at 1,4"},
      {"row header: a row drag coming back leaves its row",
       2, kRowHeader, {}, {0, 0}, {1, 4}, plain, {{1, 5}, {1, 7}, {1, 5}, {1, 4}},
       "......\n"
       "......\n"
       "......\n"
       "XXXXXX\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "1,4", "select 1,4,open,4 mode 0 at -1,-1"},
      {"column header, grid mode 9: Command on a selected column removes",
       9, kColumnHeader, {VCellRange(2, 1, 5, kOpen)}, {2, 1}, {3, 1}, command, {{4, 1}},
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".X..X.\n",
       "2,1", nullptr},
      {"column header, grid mode 9: Command on an unselected column adds",
       9, kColumnHeader, {VCellRange(2, 1, 2, kOpen)}, {2, 1}, {4, 1}, command, {{5, 1}},
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n"
       ".X.XX.\n",
       "4,1", nullptr},
      {"cells, mode 9: a Command drag from a selected cell adds",
       9, kCells, {VCellRange(2, 2, 4, 4)}, {2, 2}, {3, 3}, command, {{5, 5}},
       "......\n"
       ".XXX..\n"
       ".XXXX.\n"
       ".XXXX.\n"
       "..XXX.\n"
       "......\n"
       "......\n"
       "......\n",
       "3,3", nullptr},
      {"cells, mode 10: a Command drag from a selected cell removes",
       10, kCells, {VCellRange(2, 2, 5, 5)}, {2, 2}, {3, 3}, command, {{4, 4}},
       "......\n"
       ".XXXX.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".XXXX.\n"
       "......\n"
       "......\n"
       "......\n",
       "2,2", nullptr},
      {"cells, mode 10: a removing drag coming back gives the cells back",
       10, kCells, {VCellRange(2, 2, 5, 5)}, {2, 2}, {3, 3}, command, {{5, 5}, {4, 4}},
       "......\n"
       ".XXXX.\n"
       ".X..X.\n"
       ".X..X.\n"
       ".XXXX.\n"
       "......\n"
       "......\n"
       "......\n",
       "2,2", nullptr},
      {"cells, mode 10: a Command drag from an unselected cell adds",
       10, kCells, {VCellRange(2, 2, 2, 2)}, {2, 2}, {4, 4}, command, {{5, 5}},
       "......\n"
       ".X....\n"
       "......\n"
       "...XX.\n"
       "...XX.\n"
       "......\n"
       "......\n"
       "......\n",
       "4,4", nullptr},
      {"cells, mode 10: Shift and Command together select the cell alone",
       10, kCells, {VCellRange(2, 2, 5, 5)}, {2, 2}, {3, 3}, {true, true}, {},
       "......\n"
       "......\n"
       "..X...\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "3,3", nullptr},
      {"mode 1: Command on a selected row deselects it",
       1, kRowHeader, {VCellRange(1, 2, kOpen, 3)}, {1, 2}, {1, 3}, command, {},
       "......\n"
       "XXXXXX\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "1,2", "select 1,3,open,3 mode 2 at -1,-1"},
      {"mode 1: Command selects the row alone when clicks keep rows",
       1, kRowHeader, {VCellRange(1, 2, kOpen, 3)}, {1, 2}, {1, 3}, command, {},
       "......\n"
       "......\n"
       "XXXXXX\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n"
       "......\n",
       "1,3", "select 1,3,open,3 mode 0 at 1,3", 0, true},
      {"mode 2: a click in a selected row moves only the current cell",
       2, kCells, {VCellRange(1, 2, kOpen, 5)}, {1, 2}, {3, 4}, plain, {},
       "......\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "XXXXXX\n"
       "......\n"
       "......\n"
       "......\n",
       "3,4", nullptr},
      {"mode 8 in a scrolled pane",
       8, kCells, {}, {0, 0}, {2, 4}, plain, {{3, 5}},
       "......\n"
       "......\n"
       "......\n"
       ".XX...\n"
       ".XX...\n"
       "......\n"
       "......\n"
       "......\n",
       "2,4", "select 2,4,3,5 mode 0 at -1,-1", 2},
  };
  // One fixture serves all the cases, so each pass below must set the selection, mode, current
  // cell, deselect switch and scroll. Anything left out would come from the case before.
  TrackingFixture f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.grid->Select(VCellRange(1, 1, kOpen, kOpen), VGridArea::kSelectRemove, 0, 0, false);
    f.grid->SetSelectionMode(c.mode);
    for (const VCellRange& range : c.before) f.grid->Select(range, VGridArea::kSelectAdd, 0, 0, false);
    // Comes after the ranges, which are added with the cell 0, 0, so that the drag starts from the
    // current cell the case names.
    f.grid->MoveCurrentCellTo(c.current.column, c.current.row);
    f.grid->SetClickDeselectsRow(!c.commandKeepsRows);
    f.grid->ScrollPanes(0, c.scrollRows * kHeight, 1, 1, kRedrawNone);
    // Cleared once the set-up is done, so that the calls compared below come from the drag and not
    // from the preparation.
    f.tracking->calls.clear();
    Drag(f.h, *f.grid, c.region, c.press, c.options, c.moves);
    // Undone by the same amount, which brings the next case back to the top as long as the drag
    // itself did not scroll.
    f.grid->ScrollPanes(0, -c.scrollRows * kHeight, 1, 1, kRedrawNone);
    EXPECT_EQ(Picture(*f.grid, 6, 8), c.picture) << f.h.input.Trace();
    EXPECT_EQ(Current(*f.grid), c.current_after);
    if (c.lastCall != nullptr) {
      // SelectRanges selects range by range: those calls are its own.
      const std::string ranges = "select ranges";
      const bool byRanges = std::string(c.lastCall).rfind(ranges, 0) == 0;
      const std::vector<std::string> made = f.tracking->CallsStartingWith(byRanges ? ranges : "select ");
      ASSERT_FALSE(made.empty());
      // The click and each new cell on the way may have made a call of their own before, so the
      // last one alone is compared.
      EXPECT_EQ(made.back(), c.lastCall);
    }
    if (c.mode == 0) {
      // Mode 0 must make no call at all. The picture alone would not show that, since a Select
      // that gave the same cells again would look the same.
      EXPECT_TRUE(ChangeCalls(*f.tracking).empty());
    }
  }
}

// Mode 8 selects a block when dragged in ordinary cells, so a silent grid here comes from the
// missing rows or columns or from the band. The mouse points are worked out from the default sizes
// and so exist even where the grid has no cell.
TEST(VSelectionTrackerTest, NothingTracksWithoutRowsOrColumnsOrInTheBand) {
  struct Case {
    const char* name;
    int32_t columns;
    int32_t rows;
    Region region;
  };
  const Case kCases[] = {
      {"no rows", 10, 0, kCells},
      {"no columns", 0, 10, kCells},
      {"the band", 10, 10, kBand},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackingFixture f(Options(c.columns, c.rows));
    f.grid->SetSelectionMode(8);
    Drag(f.h, *f.grid, c.region, {1, 1}, {}, {{2, 2}, {3, 3}});
    EXPECT_TRUE(ChangeCalls(*f.tracking).empty());
    // No tracking loop ran: the moves and the release are still queued.
    EXPECT_EQ(f.h.input.PendingSteps(), 3u);
  }
}


// Reads the window once during the drag and once after it. The selection is the same both times,
// so the pixels that differ are the frame, and with the frame switched off none may differ.
TEST(VSelectionTrackerTest, ARemovingDragFramesTheCellsItRemovesOnlyWhenAsked) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "frame shown" : "frame not shown");
    TrackingFixture f;
    f.grid->ShowSelection(true);
    f.grid->SetSelectionMode(10);
    f.grid->SetDragFrameShown(shown);
    // Each pair is a first number and a count: 2, 4 covers 2 to 5, as the picture below shows with
    // 3 and 4 taken out.
    f.grid->SelectBlock(2, 4, 2, 4, VGridArea::kSelectReplace, 2, 2, false);
    f.h.Update();
    VCellsPane& view = *ViewOf(*f.grid, kCells);
    std::vector<uint8_t> during;
    PressOn(f.h, *f.grid, kCells, {3, 3});
    MoveOn(f.h, *f.grid, kCells, {4, 4});
    // Queued between the move and the release, so it runs inside ClickOn while the tracker still
    // shows its frame. It captures locals by reference, and they are still alive then.
    f.h.input.Then({"look",
                    [&](standin::InputState&) {
                      during = WindowBytes(f.h);
                      if (shown) f.h.WriteImage("SelectionTracker.removal-frame", false);
                    },
                    1});
    f.h.input.Release();
    ClickOn(f.h, *f.grid, kCells, {3, 3}, {false, true});
    // Empty bytes would mean that the look never ran, and the pixel comparison below would have
    // nothing to compare with.
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(Picture(*f.grid, 6, 6),
              "......\n"
              ".XXXX.\n"
              ".X..X.\n"
              ".X..X.\n"
              ".XXXX.\n"
              "......\n");
    // The drag's last look and the screen after it differ by the frame
    // alone: 1 pixel either side of the removed block's edge.
    const WindowMask changed = ChangedSince(f.h, during);
    // The removed columns 3 and 4 lie between 2 * kWidth and 4 * kWidth, the rows likewise between
    // 2 * kHeight and 4 * kHeight. The tracker's thickness of 2 puts one pixel on each side of
    // these edges.
    const WindowMask want = shown ? Frame(view, 2 * kWidth, 2 * kHeight, 4 * kWidth, 4 * kHeight, 1, 1)
                                  : WindowMask();
    EXPECT_EQ(changed.Count(), want.Count());
    EXPECT_TRUE(changed.bits == want.bits);
  }
}

// Draws the frame directly, with no tracker, and compares the changed pixels with a mask built
// from edges written by hand. The second drawing must restore the window exactly, because the
// tracker takes its frame off by drawing it again.
TEST(VSelectionTrackerTest, DrawRangeFrameInvertsAFrameStraddlingTheEdgeAndTakesItOffAgain) {
  struct Case {
    const char* name;
    int32_t columns;
    int32_t rows;
    VCellRange range;
    int32_t thickness;
    int32_t scrollX, scrollY;
    // Content edges of the frame, pixels outside and inside them.
    int64_t left, top, right, bottom;
    // The odd pixel goes outside: thickness 3 is 2 outside and 1 inside, thickness 2 is 1 and 1.
    int32_t outside, inside;
  };
  const Case kCases[] = {
      {"thickness 3", 10, 30, VCellRange(2, 2, 3, 3), 3, 0, 0, 80, 20, 240, 60, 2, 1},
      {"thickness 2", 10, 30, VCellRange(2, 2, 3, 3), 2, 0, 0, 80, 20, 240, 60, 1, 1},
      {"scrolled", 10, 30, VCellRange(2, 2, 3, 3), 3, 30, 10, 80, 20, 240, 60, 2, 1},
      // Every column shows: the open end is one past the last one's edge.
      {"open columns", 3, 30, VCellRange(2, 2, kOpen, 3), 3, 0, 0, 80, 20, 241, 60, 2, 1},
      {"open rows", 10, 5, VCellRange(2, 2, 3, kOpen), 3, 0, 0, 80, 20, 240, 101, 2, 1},
      // The visible last column is cut by the view: no right side shows.
      {"open columns past the view", 10, 30, VCellRange(2, 2, kOpen, 3), 3, 0, 0, 80, 20, 100000, 60, 2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GridFixture f(Options(c.columns, c.rows));
    // The edges in the case stay content positions, and Frame takes the scroll off. Scrolled by 30
    // and 10, the left edge at 80 shows at 50 in the view and the top edge at 20 shows at 10.
    if (c.scrollX != 0 || c.scrollY != 0) f.grid->ScrollPanes(c.scrollX, c.scrollY, 1, 1, kRedrawNone);
    VCellsPane& view = *ViewOf(*f.grid, kCells);
    const std::vector<uint8_t> before = WindowBytes(f.h);
    f.grid->DrawRangeFrame(c.range, c.thickness, true);
    const WindowMask changed = ChangedSince(f.h, before);
    const WindowMask want = Frame(view, c.left, c.top, c.right, c.bottom, c.outside, c.inside);
    // If the view cut the whole frame away, both masks would be empty and equal; this keeps such a
    // case from passing.
    EXPECT_GT(want.Count(), 0);
    EXPECT_EQ(changed.Count(), want.Count());
    EXPECT_TRUE(changed.bits == want.bits);
    f.grid->DrawRangeFrame(c.range, c.thickness, true);
    EXPECT_TRUE(WindowBytes(f.h) == before) << "drawn twice";
  }
}

// Holds the mouse beyond the view and reads the length of the wait from the distance between the
// recorded scroll ticks.
TEST(VSelectionTrackerTest, HeldPastTheEdgeTheDragScrollsSlowlyCloseToIt) {
  struct Case {
    const char* name;
    // Beyond the cells view's right and bottom edges, in pixels; 0 inside.
    int32_t right;
    int32_t below;
    uint32_t hold;  // ticks held there before the release
  };
  const Case kCases[] = {
      {"just below: a line at a time", 0, 10, 25},
      {"just below and right: a line each way", 10, 10, 20},
      {"far below: a page at a time, no wait", 0, 100, 4},
      {"released during the wait", 0, 10, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TrackingFixture f;
    f.grid->SetSelectionMode(8);
    VCellsPane& view = *ViewOf(*f.grid, kCells);
    int32_t ox = 0;
    int32_t oy = 0;
    int32_t width = 0;
    int32_t height = 0;
    view.GetScreenOrigin(&ox, &oy);
    view.GetSize(&width, &height);
    PressOn(f.h, *f.grid, kCells, {2, 2});
    // With right at 0 the mouse stays 100 pixels in from the view's left edge, so it is past the
    // bottom alone.
    f.h.input.MoveTo(c.right > 0 ? ox + width + c.right : ox + 100,
                     oy + height + c.below);
    f.h.input.Hold(c.hold).Release();
    ClickOn(f.h, *f.grid, kCells, {2, 2}, {});
    const uint32_t end = gEnvironment->ElapsedTicks();
    const std::vector<uint32_t>& ticks = f.tracking->scrollTicks;
    ASSERT_FALSE(ticks.empty()) << f.h.input.Trace();
    // The steps the pane scrolls by, read as the tracker's base reads them.
    const int64_t dx = c.right > 0 ? view.GetHorizontalLineStep(false) : 0;
    // At 10 pixels below the view the drag scrolls by a line, at 100 by a page. The tracker's wait
    // depends on this step, not on the mouse's own distance.
    const int64_t dy = c.below > 32 ? view.GetVerticalPageStep(false) : view.GetVerticalLineStep(false);
    // The same rule as in the tracker's AutoScroll: a step of 20 down and none across gives a wait
    // of 8 ticks, and a step of 50 or more either way gives none.
    const uint32_t wait = dx < 50 && dy < 50 ? static_cast<uint32_t>((100 - dx - dy) / 10) : 0;
    if (c.hold < wait) {
      // The release ends the wait: the drag stops at once.
      ASSERT_EQ(ticks.size(), 1u);
      // A wait that did not watch the button would last its full length, and the end would then
      // come at least that many ticks after the scroll.
      EXPECT_LT(end - ticks.front(), wait);
      continue;
    }
    // Three scrolls give two distances, so the loop below checks a repeated rhythm and not a
    // single wait.
    ASSERT_GE(ticks.size(), 3u);
    // Each reading of the button takes a tick on the timeline: the wait's,
    // then the tracker loop's own one.
    for (size_t i = 1; i < ticks.size(); ++i) {
      EXPECT_EQ(ticks[i] - ticks[i - 1], wait + 1) << "scroll " << i;
    }
  }
}

// The window goes away inside a Select that the tracker itself made, so control comes back into a
// tracker whose area no longer exists. Its tests after each call must then end the drag without
// touching the grid again.
TEST(VSelectionTrackerTest, ASelectThatClosesTheWindowEndsTheDragCleanly) {
  struct Case {
    const char* name;
    int16_t mode;
    ClickOptions options;
    int32_t closeAtSelect;
  };
  // 1 is the click's own Select, made while the tracker is still being constructed; 2 falls in the
  // first drag step. In the removing case that second call comes from within SelectRanges, which
  // selects range by range, with the frame already taken off for the step.
  const Case kCases[] = {
      {"at the click", 8, {}, 1},
      {"in the drag", 8, {}, 2},
      {"in a removing drag with its frame", 10, {false, true}, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h;
    ScopedBarMetrics metrics{16};
    auto* grid = new TrackingGrid(&h.Window(), Options(10, 200));
    grid->SetSize(600, 400, kRedrawNone);
    grid->ShowSelection(true);
    grid->ShowCurrentCell(true);
    grid->SetSelectionMode(c.mode);
    grid->SelectBlock(1, 5, 1, 5, VGridArea::kSelectReplace, 1, 1, false);
    bool closed = false;
    grid->harness = &h;
    grid->closed = &closed;
    // Set after the SelectBlock above, so that the set-up cannot use up the count.
    grid->closeAtSelect = c.closeAtSelect;
    PressOn(h, *grid, kCells, {2, 2});
    MoveOn(h, *grid, kCells, {3, 3});
    MoveOn(h, *grid, kCells, {4, 4});
    // Below the pane: a scroll would come next.
    h.input.MoveTo(300, 470).Hold(5).Release();
    // The grid is destroyed during this call, so the checks after it read the harness and the
    // local closed and leave the grid pointer alone.
    ClickOn(h, *grid, kCells, {2, 2}, c.options);
    EXPECT_TRUE(closed);
    // The drag ended with the window, before the release.
    EXPECT_GT(h.input.PendingSteps(), 0u);
  }
}

}  // namespace vselection_tracker_test
