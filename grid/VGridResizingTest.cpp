#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "grid/VResizeTracker.h"
#include "panes/VEventState.h"
#include "platform/core/Timeline.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vgrid_resizing_test {

namespace {

using pane_testing::GridOptions;
using pane_testing::PaneHarness;
using Calls = std::vector<std::string>;

/// What a resize operation answered.
struct Answer {
  bool tracked = false;
  int32_t index = 0;
  int16_t size = 0;
  friend bool operator==(const Answer&, const Answer&) = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  return out << (a.tracked ? "true" : "false") << " (" << a.index << ", " << a.size << ")";
}

/// A recording grid whose header clicks resize, as the sheet's do. The
/// answers go to a list the test keeps, and nothing of the grid is touched
/// after a resize that closed it. `closeOnScrollStep`, when set, is called
/// whenever the grid is asked for a scroll step.
class ResizingGrid : public pane_testing::RecordingGrid {
 public:
  ResizingGrid(VContainerPane* parent, const GridOptions& options, std::vector<Answer>& answers)
      : RecordingGrid(parent, options), answers_(answers) {}

  void ClickInColumnHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    std::vector<Answer>& answers = answers_;
    Answer a;
    a.tracked = TrackColumnResize(view, event, a.index, a.size);
    answers.push_back(a);
  }
  void ClickInRowHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    std::vector<Answer>& answers = answers_;
    Answer a;
    a.tracked = TrackRowResize(view, event, a.index, a.size);
    answers.push_back(a);
  }
  int16_t FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) override {
    calls.push_back("fit row " + std::to_string(row) + " columns " + std::to_string(firstColumn) +
                    ".." + (lastColumn == 2147483647 ? "open" : std::to_string(lastColumn)));
    return fitRowAnswer;
  }
  int32_t ScrollAmountForColumns(VCellsPane* pane, int32_t pixels) override {
    if (closeOnScrollStep) {
      (*closeOnScrollStep)();
      return pixels;
    }
    return RecordingGrid::ScrollAmountForColumns(pane, pixels);
  }
  int32_t ScrollAmountForRows(VCellsPane* pane, int32_t pixels) override {
    if (closeOnScrollStep) {
      (*closeOnScrollStep)();
      return pixels;
    }
    return RecordingGrid::ScrollAmountForRows(pane, pixels);
  }

  int16_t fitRowAnswer = 33;
  // Kept by the test: the call deletes the grid.
  const std::function<void()>* closeOnScrollStep = nullptr;

 private:
  std::vector<Answer>& answers_;
};

// 20 columns of 80 and 30 rows of 20 with both headers, at (10, 10) of the
// window, 620 x 460: the column header starts at x 50 of the area, the row
// header at y 20.
struct ResizeFixture {
  ResizeFixture() {
    GridOptions options;
    options.columns = 20;
    options.rows = 30;
    options.columnHeaders = options.rowHeaders = true;
    grid = new ResizingGrid(&h.Window(), options, answers);
    grid->MoveTo(10, 10, kRedrawNone);
    grid->SetSize(620, 460, kRedrawNone);
    pane = grid->PaneAt(1, 1);
  }
  ~ResizeFixture() {
    if (!closed) {
      EXPECT_EQ(h.Window().PortsOut(), 0);
    }
  }

  VCellsPane* ColumnHeader() const { return dynamic_cast<VCellsPane*>(pane->ColumnHeaderView()); }
  VCellsPane* RowHeader() const { return dynamic_cast<VCellsPane*>(pane->RowHeaderView()); }
  VCellsPane* Cells() const { return dynamic_cast<VCellsPane*>(pane->GetScrolledPane()); }
  VCellsPane* Header(bool rows) const { return rows ? RowHeader() : ColumnHeader(); }

  /// Presses at `at` along the axis of the header (10 across it), queues
  /// the moves along the axis and the release, and clicks there with the
  /// count: the header view hands the click to the grid.
  void Drag(bool rows, int32_t at, const std::vector<int32_t>& moves, int16_t clicks = 1) {
    VCellsPane* view = Header(rows);
    const int32_t x = rows ? 10 : at;
    const int32_t y = rows ? at : 10;
    h.PressAt(*view, x, y);
    w32::POINT mouse = h.ScreenPoint(*view, x, y);
    for (const int32_t move : moves) {
      (rows ? mouse.y : mouse.x) += move;
      h.input.MoveTo(mouse.x, mouse.y);
    }
    h.input.Release();
    VEventState event(x, y, 0, false, false, false, false, false, clicks, 0);
    view->HandleClick(event);
  }

  PaneHarness h{kAppearanceWindowsSecond};
  pane_testing::ScopedBarMetrics metrics{16};
  std::vector<Answer> answers;
  ResizingGrid* grid = nullptr;
  VGridPane* pane = nullptr;
  bool closed = false;
};

// --- What a drag or a double click answers -----------------------------------------------------

TEST(VGridResizingTest, ADragOrADoubleClickOnAHeaderAnswersTheNewSize) {
  struct Case {
    const char* name;
    bool rows;
    std::function<void(ResizeFixture&)> setUp;
    int32_t at;  // along the axis, in the header view
    int16_t clicks;
    std::vector<int32_t> moves;
    Answer answer;
    Calls fits;
  };
  const auto none = [](ResizeFixture&) {};
  const Case kCases[] = {
      // Columns: column 3 spans 160 ... 240.
      {"+20 at zoom 1", false, none, 239, 1, {20}, {true, 3, 100}, {}},
      {"back and forth adds up", false, none, 239, 1, {50, -70, 5}, {true, 3, 65}, {}},
      {"a minimum of 50 holds a drag of -60", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(50, -1, 3); }, 239, 1, {-60},
       {true, 3, 50}, {}},
      {"a maximum of 90 holds a drag of +20", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(-1, 90, 3); }, 239, 1, {20},
       {true, 3, 90}, {}},
      {"zoom 2.0, width 100, -40", false,
       [](ResizeFixture& f) {
         f.grid->SetZoom(2.0);
         f.grid->SetColumnWidth(100, 3, kRedrawNone);
       },
       519, 1, {-40}, {true, 3, 80}, {}},
      {"zoom 0.5: the zoomed result is unzoomed", false,
       [](ResizeFixture& f) { f.grid->SetZoom(0.5); }, 119, 1, {15}, {true, 3, 110}, {}},
      {"2 px right of the 3|4 border resizes column 3", false, none, 242, 1, {20},
       {true, 3, 100}, {}},
      // A press takes the border up to 3 px on either side, not 4.
      {"3 px left of the 3|4 border", false, none, 237, 1, {20}, {true, 3, 100}, {}},
      {"3 px right of the 3|4 border", false, none, 243, 1, {20}, {true, 3, 100}, {}},
      {"4 px left of the 3|4 border", false, none, 236, 1, {20}, {false, 3, 0}, {}},
      {"4 px right of the 3|4 border", false, none, 244, 1, {20}, {false, 4, 0}, {}},
      {"a scrolled header", false,
       [](ResizeFixture& f) { f.ColumnHeader()->ScrollTo(80, 0, false, kRedrawNone); }, 159, 1,
       {20}, {true, 3, 100}, {}},
      {"column 1's left edge is no border", false, none, 1, 1, {20}, {false, 1, 0}, {}},
      {"inside a column nothing is dragged", false, none, 200, 1, {20}, {false, 3, 0}, {}},
      {"columns not resizable", false,
       [](ResizeFixture& f) { f.grid->SetColumnsResizable(false); }, 239, 1, {20},
       {false, 0, 0}, {}},
      {"a double click on the border: the default", false, none, 239, 2, {}, {true, 3, -1},
       {}},
      {"a double click inside fits", false,
       [](ResizeFixture& f) { f.grid->fitAnswer = 123; }, 200, 2, {}, {true, 3, 123},
       {"fit column 3 rows 1..open"}},
      {"a double click inside without fitting", false,
       [](ResizeFixture& f) { f.grid->SetDoubleClickFitsColumn(false); }, 200, 2, {},
       {false, 3, 0}, {}},
      {"area limits -1, far left", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(-1, -1, 0); }, 239, 1, {-300},
       {true, 3, 0}, {}},
      {"area limits -1, +20", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(-1, -1, 0); }, 239, 1, {20},
       {true, 3, 100}, {}},
      {"area limits -1 at zoom 2, +60", false,
       [](ResizeFixture& f) {
         f.grid->SetColumnSizeLimits(-1, -1, 0);
         f.grid->SetZoom(2.0);
       },
       479, 1, {60}, {true, 3, 110}, {}},
      {"a minimum of -5, far left: no negative width", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(-5, -1, 3); }, 239, 1, {-300},
       {true, 3, 0}, {}},
      {"a minimum above the maximum, +60", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(120, 60, 3); }, 239, 1, {60},
       {true, 3, 120}, {}},
      {"a minimum above the maximum, -20", false,
       [](ResizeFixture& f) { f.grid->SetColumnSizeLimits(120, 60, 3); }, 239, 1, {-20},
       {true, 3, 120}, {}},
      // Rows: row 3 spans 40 ... 60.
      {"rows: +20", true, none, 59, 1, {20}, {true, 3, 40}, {}},
      {"rows: a minimum of 15 holds -10", true,
       [](ResizeFixture& f) { f.grid->SetRowSizeLimits(15, -1, 3); }, 59, 1, {-10},
       {true, 3, 15}, {}},
      {"rows: zoom 2.0, height 30, -20", true,
       [](ResizeFixture& f) {
         f.grid->SetZoom(2.0);
         f.grid->SetRowHeight(30, 3, kRedrawNone);
       },
       139, 1, {-20}, {true, 3, 20}, {}},
      {"rows: 2 px below the 3|4 border resizes row 3", true, none, 62, 1, {20},
       {true, 3, 40}, {}},
      {"rows: 3 px above the 3|4 border", true, none, 57, 1, {20}, {true, 3, 40}, {}},
      {"rows: 3 px below the 3|4 border", true, none, 63, 1, {20}, {true, 3, 40}, {}},
      {"rows: 4 px above the 3|4 border", true, none, 56, 1, {20}, {false, 3, 0}, {}},
      {"rows: 4 px below the 3|4 border", true, none, 64, 1, {20}, {false, 4, 0}, {}},
      {"rows: a scrolled header", true,
       [](ResizeFixture& f) { f.RowHeader()->ScrollTo(0, 20, false, kRedrawNone); }, 39, 1,
       {20}, {true, 3, 40}, {}},
      {"rows: not resizable", true, [](ResizeFixture& f) { f.grid->SetRowsResizable(false); },
       59, 1, {20}, {false, 0, 0}, {}},
      {"rows: a double click on the border", true, none, 59, 2, {}, {true, 3, -1}, {}},
      {"rows: a double click inside fits", true, none, 50, 2, {}, {true, 3, 33},
       {"fit row 3 columns 1..open"}},
      {"rows: a double click inside without fitting", true,
       [](ResizeFixture& f) { f.grid->SetDoubleClickFitsRow(false); }, 50, 2, {},
       {false, 3, 0}, {}},
      {"rows: area limits -1, far up", true,
       [](ResizeFixture& f) { f.grid->SetRowSizeLimits(-1, -1, 0); }, 59, 1, {-300},
       {true, 3, 0}, {}},
      {"rows: a minimum above the maximum", true,
       [](ResizeFixture& f) { f.grid->SetRowSizeLimits(40, 10, 3); }, 59, 1, {50},
       {true, 3, 40}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResizeFixture f;
    c.setUp(f);
    f.Drag(c.rows, c.at, c.moves, c.clicks);
    EXPECT_EQ(f.answers, std::vector<Answer>{c.answer}) << f.h.input.Trace();
    EXPECT_EQ(f.grid->CallsStartingWith("fit"), c.fits);
  }
}

// --- The line ---------------------------------------------------------------------------------

/// Where the line shows across a strip two pixels thick: the first and the
/// last position along the axis that differ from the screen before, and
/// how many pixels differ.
struct Band {
  int32_t first = -1;
  int32_t last = -1;
  int32_t changed = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

std::ostream& operator<<(std::ostream& out, const Band& band) {
  return out << "[" << band.first << ", " << band.last << "] " << band.changed << " changed";
}

TEST(VGridResizingTest, TheLineStaysAtALimitUntilTheMouseComesBackPastIt) {
  struct Case {
    const char* name;
    bool rows;
    std::function<void(VGridArea&)> setUp;
    int32_t at;
    std::vector<int32_t> moves;
    std::vector<int32_t> positions;  // of the line in the area, after each move
    Answer answer;
  };
  const Case kCases[] = {
      // The border of column 3 lies at x 290 of the area; width 50 puts it at 260.
      {"columns, a minimum of 50", false,
       [](VGridArea& g) { g.SetColumnSizeLimits(50, -1, 3); }, 239, {-60, -10, 20, 30},
       {259, 259, 259, 269}, {true, 3, 60}},
      {"columns, a maximum of 100", false,
       [](VGridArea& g) { g.SetColumnSizeLimits(-1, 100, 3); }, 239, {30, 10, -15, -10},
       {309, 309, 309, 304}, {true, 3, 95}},
      // -1 on the area limits nothing: width 0 at most, never -1.
      {"columns, area limits -1", false, [](VGridArea& g) { g.SetColumnSizeLimits(-1, -1, 0); },
       239, {-50, -100}, {239, 209}, {true, 3, 0}},
      // The border of row 3 lies at y 80 of the area; height 15 puts it at 75.
      {"rows, a minimum of 15", true, [](VGridArea& g) { g.SetRowSizeLimits(15, -1, 3); }, 59,
       {-10, -5, 8, 6}, {74, 74, 74, 78}, {true, 3, 19}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResizeFixture f;
    c.setUp(*f.grid);
    // A strip across the cells, clear of the headers.
    const w32::POINT origin = f.h.ScreenPoint(*f.grid, 0, 0);
    const w32::RECT strip = c.rows ? w32::RECT{origin.x + 300, origin.y, origin.x + 302,
                                               origin.y + 460}
                                   : w32::RECT{origin.x, origin.y + 200, origin.x + 620,
                                               origin.y + 202};
    const std::vector<uint32_t> before = f.h.ScreenPixels(strip);
    const auto bandNow = [&] {
      const std::vector<uint32_t> now = f.h.ScreenPixels(strip);
      Band band;
      const int32_t length = c.rows ? 460 : 620;
      for (int32_t at = 0; at < length; ++at) {
        for (int32_t across = 0; across < 2; ++across) {
          const size_t index = c.rows ? static_cast<size_t>(at * 2 + across)
                                      : static_cast<size_t>(across * length + at);
          if (now[index] == before[index]) continue;
          if (band.first < 0) band.first = at;
          band.last = at;
          ++band.changed;
        }
      }
      return band;
    };
    std::vector<Band> bands;
    VCellsPane* view = f.Header(c.rows);
    const int32_t x = c.rows ? 10 : c.at;
    const int32_t y = c.rows ? c.at : 10;
    f.h.PressAt(*view, x, y);
    w32::POINT mouse = f.h.ScreenPoint(*view, x, y);
    for (const int32_t move : c.moves) {
      (c.rows ? mouse.y : mouse.x) += move;
      f.h.input.MoveTo(mouse.x, mouse.y);
      f.h.input.Then({"probe", [&](standin::InputState&) { bands.push_back(bandNow()); }, 1});
    }
    f.h.input.Release();
    VEventState event(x, y, 0, false, false, false, false, false, 1, 0);
    view->HandleClick(event);
    EXPECT_EQ(f.answers, std::vector<Answer>{c.answer}) << f.h.input.Trace();
    std::vector<Band> expected;
    for (const int32_t at : c.positions) expected.push_back({at - 1, at + 1, 3});
    EXPECT_EQ(bands, expected) << "a dotted line 3 pixels wide at the position";
    EXPECT_EQ(f.h.ScreenPixels(strip), before) << "the screen after the drag";
  }
}

// --- Auto-scrolling ---------------------------------------------------------------------------

// Held 10 pixels past the cells, the drag scrolls a line at every pass: a
// snapping grid by the row (column) at the scroll position, the others by
// 20 pixels; further out a page, cut at the end. The limits move with the
// content as far as it really scrolled, and the size answered counts that
// distance.
TEST(VGridResizingTest, AutoScrollingMovesTheLimitsByTheDistanceScrolled) {
  struct Case {
    const char* name;
    bool rows;
    bool snap;
    int32_t beyond;                // how far past the cells the mouse is held
    std::vector<int32_t> scrolls;  // after each pass
  };
  // Rows 20, 27, 20, 27, ...; columns 80, 95, 80, 95, ...
  const Case kCases[] = {
      {"rows, snapping", true, true, 10, {20, 47, 67}},
      {"rows", true, false, 10, {20, 40, 60}},
      {"columns, snapping", false, true, 10, {80, 175, 255}},
      {"columns", false, false, 10, {20, 40, 60}},
      // 705 pixels of rows in a view of 440: a page of 430 goes 265.
      {"rows, a page to the end", true, false, 40, {265, 265}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const bool throughHeader : {false, true}) {
      SCOPED_TRACE(throughHeader ? "through the header" : "the tracker");
      ResizeFixture f;
      f.grid->SuspendUpdates();
      for (int32_t i = 2; i <= 30; i += 2) {
        f.grid->SetRowHeight(27, i, kRedrawNone);
        if (i <= 20) f.grid->SetColumnWidth(95, i, kRedrawNone);
      }
      f.grid->ResumeUpdates();
      f.grid->UpdateColumnExtent(kRedrawNone);
      f.grid->UpdateRowExtent(kRedrawNone);
      if (c.rows) {
        f.grid->SetSnapRows(c.snap);
      } else {
        f.grid->SetSnapColumns(c.snap);
      }
      VCellsPane* cells = f.Cells();
      const auto scroll = [&] {
        int32_t x = 0;
        int32_t y = 0;
        cells->GetScrollPosition(&x, &y);
        return c.rows ? y : x;
      };
      // The border of row 3 (column 3) in the area, and where the mouse
      // is held past the cells.
      const int32_t d = c.rows ? 20 + 67 - 1 : 50 + 255 - 1;
      const int32_t past = (c.rows ? 460 : 620) + c.beyond;
      const int32_t size = c.rows ? 20 : 80;
      const w32::POINT to = c.rows ? f.h.ScreenPoint(*f.grid, 10, past)
                                   : f.h.ScreenPoint(*f.grid, past, 10);
      if (throughHeader) {
        VCellsPane* header = f.Header(c.rows);
        const int32_t at = c.rows ? d - 20 : d - 50;
        f.h.PressAt(*header, c.rows ? 10 : at, c.rows ? at : 10);
        f.h.input.MoveTo(to.x, to.y).Hold(static_cast<uint32_t>(c.scrolls.size() - 1)).Release();
        VEventState event(c.rows ? 10 : at, c.rows ? at : 10, 0, false, false, false, false,
                          false, 1, 0);
        header->HandleClick(event);
        const Answer expected{true, 3,
                              static_cast<int16_t>(size + (past - d) + c.scrolls.back())};
        EXPECT_EQ(f.answers, std::vector<Answer>{expected}) << f.h.input.Trace();
        continue;
      }
      const VEventState event =
          c.rows ? f.h.PressAt(*f.grid, 10, d) : f.h.PressAt(*f.grid, d, 10);
      VResizeTracker tracker(f.grid, f.pane, event, size, 0, 200, c.rows);
      const int32_t minimum = tracker.GetMinPosition();
      const int32_t maximum = tracker.GetMaxPosition();
      ASSERT_EQ(minimum, d - size);
      ASSERT_EQ(maximum, d - size + 200);
      std::vector<int32_t> scrolls;
      std::vector<int32_t> minima;
      std::vector<int32_t> maxima;
      f.h.input.MoveTo(to.x, to.y);
      for (size_t i = 0; i < c.scrolls.size(); ++i) {
        f.h.input.Then({"probe",
                        [&](standin::InputState&) {
                          scrolls.push_back(scroll());
                          minima.push_back(tracker.GetMinPosition());
                          maxima.push_back(tracker.GetMaxPosition());
                        },
                        1});
      }
      f.h.input.Release();
      tracker.Track();
      EXPECT_EQ(scrolls, c.scrolls) << f.h.input.Trace();
      std::vector<int32_t> expectedMinima;
      std::vector<int32_t> expectedMaxima;
      for (const int32_t at : c.scrolls) {
        expectedMinima.push_back(minimum - at);
        expectedMaxima.push_back(maximum - at);
      }
      EXPECT_EQ(minima, expectedMinima);
      EXPECT_EQ(maxima, expectedMaxima);
    }
  }
}

// Asked for its scroll step during an auto-scroll, a derived grid closes
// the window: the drag goes on to the release without touching the area
// or its views, and answers nothing.
TEST(VGridResizingTest, ADragWhoseAreaClosesWhileScrollingEndsClean) {
  for (const bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "rows" : "columns");
    ResizeFixture f;
    f.grid->SetSnapRows(true);
    f.grid->SetSnapColumns(true);
    const std::function<void()> close = [&f] {
      f.closed = true;
      f.h.DropWindow();
    };
    f.grid->closeOnScrollStep = &close;
    VCellsPane* header = f.Header(rows);
    const int32_t at = rows ? 59 : 239;
    const w32::POINT to = rows ? f.h.ScreenPoint(*f.grid, 10, 470)
                               : f.h.ScreenPoint(*f.grid, 630, 10);
    f.h.PressAt(*header, rows ? 10 : at, rows ? at : 10);
    f.h.input.MoveTo(to.x, to.y).Hold(3).Release();
    VEventState event(rows ? 10 : at, rows ? at : 10, 0, false, false, false, false, false, 1, 0);
    header->HandleClick(event);
    EXPECT_TRUE(f.closed);
    const Answer none{false, 3, 0};
    EXPECT_EQ(f.answers, std::vector<Answer>{none}) << f.h.input.Trace();
  }
}

}  // namespace

}  // namespace vgrid_resizing_test
