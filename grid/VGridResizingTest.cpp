#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "grid/VResizeTracker.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "platform/core/Timeline.h"
#include "testing/panes/GridFixture.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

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
/// after a resize that closed it. `closeOnScrollStep`, when set, closes
/// the window the first time the grid is asked for a scroll step.
class ResizingGrid : public pane_testing::RecordingGrid {
 public:
  ResizingGrid(VContainerPane* parent, const GridOptions& options, std::vector<Answer>& answers)
      : RecordingGrid(parent, options), answers_(answers) {}

  void ClickInColumnHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    Answer a;
    a.tracked = TrackColumnResize(view, event, a.index, a.size);
    answers_.push_back(a);
  }
  void ClickInRowHeader(VCellsPane* view, int32_t, int32_t, VEventState& event) override {
    Answer a;
    a.tracked = TrackRowResize(view, event, a.index, a.size);
    answers_.push_back(a);
  }
  int16_t FitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn) override {
    calls.push_back("fit row " + std::to_string(row) + " columns " + std::to_string(firstColumn) +
                    ".." + (lastColumn == 2147483647 ? "open" : std::to_string(lastColumn)));
    return fitRowAnswer;
  }
  int32_t ScrollAmountForRows(VCellsPane* pane, int32_t pixels) override {
    if (closeOnScrollStep) {
      closeOnScrollStep();
      return pixels;
    }
    return RecordingGrid::ScrollAmountForRows(pane, pixels);
  }

  int16_t fitRowAnswer = 33;
  std::function<void()> closeOnScrollStep;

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

}  // namespace
