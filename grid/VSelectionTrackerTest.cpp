#include "grid/VSelectionTracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "platform/core/Timeline.h"
#include "services/VEnvironment.h"
#include "testing/panes/GridFixture.h"

using namespace pane_testing;

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;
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
  void ClickInColumnBand(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    TrackSelection(view, event);
  }
  void ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t mode) override {
    scrollTicks.push_back(gEnvironment->ElapsedTicks());
    RecordingGrid::ScrollPanes(dx, dy, column, row, mode);
  }
  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override {
    RecordingGrid::Select(range, mode, column, row, redraw);
    if (closeAtSelect == 0 || --closeAtSelect > 0) return;
    *closed = true;
    harness->DropWindow();
  }

  std::vector<uint32_t> scrollTicks;
  // The Select (from 1) that closes the window; 0 never.
  int32_t closeAtSelect = 0;
  PaneHarness* harness = nullptr;
  bool* closed = nullptr;
};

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
  return h.ScreenPoint(view, x - sx, y - sy);
}

struct Cell {
  int32_t column;
  int32_t row;
};

/// A press in the region's view on the cell, with the button held while
/// `script` queues what follows; the release comes after it. Runs the
/// click through the window, as a mouse-down would come.
void Drag(PaneHarness& h, VGridArea& grid, Region region, Cell at, ClickOptions options,
          const std::vector<Cell>& moves) {
  VCellsPane* view = ViewOf(grid, region);
  ASSERT_NE(view, nullptr);
  int32_t x = 0;
  int32_t y = 0;
  Middle(region, at.column, at.row, &x, &y);
  const w32::POINT press = OnScreen(h, *view, x, y);
  standin::InputState state = h.input.State();
  state.mouseX = press.x;
  state.mouseY = press.y;
  state.leftButton = true;
  h.input.SetState(state);
  for (const Cell& to : moves) {
    Middle(region, to.column, to.row, &x, &y);
    const w32::POINT where = OnScreen(h, *view, x, y);
    h.input.MoveTo(where.x, where.y);
  }
  h.input.Release();
  int32_t sx = 0;
  int32_t sy = 0;
  view->GetScrollPosition(&sx, &sy);
  Middle(region, at.column, at.row, &x, &y);
  h.Click(*view, x - sx, y - sy, options);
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
      EXPECT_FALSE(f.grid->GetSelectionRange(got, 2));
      if (c.byMode[mode] == '-') {
        EXPECT_TRUE(f.tracking->calls.empty());
      }
    }
  }
}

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
    const char* lastCall;  // of the recording grid; null: not checked
  };
  const ClickOptions plain;
  const ClickOptions shift{true, false};
  const ClickOptions command{false, true};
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
  };
  TrackingFixture f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    f.grid->Select(VCellRange(1, 1, kOpen, kOpen), VGridArea::kSelectRemove, 0, 0, false);
    f.grid->SetSelectionMode(c.mode);
    for (const VCellRange& range : c.before) f.grid->Select(range, VGridArea::kSelectAdd, 0, 0, false);
    f.grid->MoveCurrentCellTo(c.current.column, c.current.row);
    f.tracking->calls.clear();
    Drag(f.h, *f.grid, c.region, c.press, c.options, c.moves);
    EXPECT_EQ(Picture(*f.grid, 6, 8), c.picture) << f.h.input.Trace();
    EXPECT_EQ(Current(*f.grid), c.current_after);
    if (c.lastCall != nullptr) {
      // SelectRanges selects range by range: those calls are its own.
      const std::string ranges = "select ranges";
      const bool byRanges = std::string(c.lastCall).rfind(ranges, 0) == 0;
      const std::vector<std::string> made = f.tracking->CallsStartingWith(byRanges ? ranges : "select ");
      ASSERT_FALSE(made.empty());
      EXPECT_EQ(made.back(), c.lastCall);
    }
    if (c.mode == 0) {
      EXPECT_TRUE(f.tracking->calls.empty());
    }
  }
}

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
    EXPECT_TRUE(f.tracking->calls.empty());
    // No tracking loop ran: the moves and the release are still queued.
    EXPECT_EQ(f.h.input.PendingSteps(), 3u);
  }
}

