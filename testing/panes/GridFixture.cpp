/*
 * Test grids, items and fixtures that write down what a grid area asks of them, as text lines or
 * small structs a test can compare. Where a recording override also calls the base class, it
 * records first, so entries for nested calls follow the call that caused them. Items write into
 * the log of the grid that made them, which ties their lifetime to it. The fixtures build a grid
 * inside the harness's window and size it before the test body runs. PixelMask and
 * CellRectInWindow work in window pixels, so a cell's visible rectangle can be added straight to a
 * mask.
 */
#include "testing/panes/GridFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/collections/PointerList.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"

namespace pane_testing {

// Holds the log by reference, so the log must outlive the item: even the destructor writes to it.
RecordingItem::RecordingItem(std::vector<std::string>& log, std::string name)
    : log_(log), name_(std::move(name)) {}

// Logged from the destructor, so the entry appears whoever deletes the item, and no hook entry of
// the same item can follow it.
RecordingItem::~RecordingItem() { log_.push_back("delete " + name_); }

void RecordingItem::Attached(VGridArea&, int32_t column, int32_t row) {
  Note("attached", column, row);
}

void RecordingItem::Detached(VGridArea&, int32_t column, int32_t row) {
  Note("detached", column, row);
}

void RecordingItem::Disposing(VGridArea&, int32_t column, int32_t row) {
  Note("disposing", column, row);
}

void RecordingItem::Note(const char* hook, int32_t column, int32_t row) {
  log_.push_back(std::string(hook) + " " + name_ + " " + std::to_string(column) + "," +
                 std::to_string(row));
}

// The base takes the bar and split flags before the counts, while GridOptions lists the counts
// first. bool and int32_t convert into each other silently, so swapped arguments would still
// compile.
LoggingGrid::LoggingGrid(VContainerPane* parent, const GridOptions& o)
    : VGridArea(parent, o.verticalBar, o.horizontalBar, o.topBottomSplittable,
                o.leftRightSplittable, o.columns, o.rows, o.rowHeaders, o.columnHeaders,
                o.columnBand) {}

// Members are destroyed before the VGridArea destructor runs, so an item deleted there would push
// into a dead vector. In a derived grid the derived part is already gone here, and virtual calls
// made during Close reach the LoggingGrid versions.
LoggingGrid::~LoggingGrid() { Close(); }

// The four factories tie their items to this grid's log, so item hooks and set-up entries stand in
// one list in the order they happened.
VGridItem* LoggingGrid::NewCellItem() { return new RecordingItem(log, "cell"); }

VGridItem* LoggingGrid::NewColumnItem() { return new RecordingItem(log, "column"); }

VGridItem* LoggingGrid::NewColumnBandItem() { return new RecordingItem(log, "band"); }

VGridItem* LoggingGrid::NewRowItem() { return new RecordingItem(log, "row"); }

// The count is read during the call, so the entry shows whether the columns were in place by then.
// The three set-up hooks share setUpViews: its nth view belongs to the nth "set up" entry, not to
// the nth log line, since item entries lie in between.
void LoggingGrid::SetUpColumnHeaderView(VCellsPane* view) {
  log.push_back("set up column header " + std::to_string(ColumnCount()));
  setUpViews.push_back(view);
}

void LoggingGrid::SetUpRowHeaderView(VCellsPane* view) {
  log.push_back("set up row header " + std::to_string(RowCount()));
  setUpViews.push_back(view);
}

void LoggingGrid::SetUpColumnBandView(VCellsPane* view) {
  log.push_back("set up column band " + std::to_string(ColumnCount()));
  setUpViews.push_back(view);
}

// --- Drawing --------------------------------------------------------------------------------

std::string DrawCall::Text() const {
  std::string text = operation;
  // The pair is left out only when both numbers are 0. A header cell has just one of them, so
  // column 3 reads "column header cell 3,0" and row 5 reads "row header cell 0,5". The pane and
  // the current, zoomed and clipped flags are not in the text; compare the fields for those.
  if (column != 0 || row != 0) text += " " + std::to_string(column) + "," + std::to_string(row);
  text += " at " + std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) +
          "x" + std::to_string(height) + " pass " + std::to_string(pass);
  return text;
}

void DrawingGrid::Note(const char* operation, VRegionShape* update, VGridPane* pane,
                       int32_t column, int32_t row, int32_t left, int32_t top, int32_t width,
                       int32_t height, bool current, int16_t pass, bool zoomed) {
  DrawCall call;
  call.operation = operation;
  call.pane = pane;
  call.column = column;
  call.row = row;
  call.left = left;
  call.top = top;
  call.width = width;
  call.height = height;
  call.pass = pass;
  call.currentPane = current;
  call.zoomed = zoomed;
  // Only the presence of the region is kept, so a record never points at a region after the call.
  // The pane, by contrast, is a raw pointer and is good only while that pane exists.
  call.clipped = update != nullptr;
  calls.push_back(call);
}

// The pass, overlay and cell overrides below share this pattern: record, then draw only with
// drawDefaults. With it off the base version does not run, so neither its drawing nor the hooks it
// would call in turn show up. The 0,0 passed to Note means "no cell".
void DrawingGrid::DrawCellAreaPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                   int32_t left, int32_t top, int32_t width, int32_t height,
                                   int16_t pass, bool zoomed) {
  Note("cell pass", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawCellAreaPass(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawColumnHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                       int32_t left, int32_t top, int32_t width, int32_t height,
                                       int16_t pass, bool zoomed) {
  Note("column header pass", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnHeaderPass(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawColumnBandPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                     int32_t left, int32_t top, int32_t width, int32_t height,
                                     int16_t pass, bool zoomed) {
  Note("column band pass", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnBandPass(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawRowHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t left, int32_t top, int32_t width, int32_t height,
                                    int16_t pass, bool zoomed) {
  Note("row header pass", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawRowHeaderPass(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                      int32_t left, int32_t top, int32_t width, int32_t height,
                                      int16_t pass, bool zoomed) {
  Note("cell overlay", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawCellAreaOverlay(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawColumnHeaderOverlay(VGraphicsPort* port, VRegionShape* update,
                                          VGridPane* pane, int32_t left, int32_t top,
                                          int32_t width, int32_t height, int16_t pass,
                                          bool zoomed) {
  Note("column header overlay", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnHeaderOverlay(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawColumnBandOverlay(VGraphicsPort* port, VRegionShape* update,
                                        VGridPane* pane, int32_t left, int32_t top, int32_t width,
                                        int32_t height, int16_t pass, bool zoomed) {
  Note("column band overlay", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnBandOverlay(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawRowHeaderOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                       int32_t left, int32_t top, int32_t width, int32_t height,
                                       int16_t pass, bool zoomed) {
  Note("row header overlay", update, pane, 0, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawRowHeaderOverlay(port, update, pane, left, top, width, height, pass, zoomed);
  }
}

void DrawingGrid::DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                           int32_t column, int32_t row, int32_t left, int32_t top, int32_t width,
                           int32_t height, bool currentPane, int16_t pass, bool zoomed) {
  Note("cell", update, pane, column, row, left, top, width, height, currentPane, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawCell(port, update, pane, column, row, left, top, width, height, currentPane,
                        pass, zoomed);
  }
}

void DrawingGrid::DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape* update,
                                       VGridPane* pane, int32_t column, int32_t left, int32_t top,
                                       int32_t width, int32_t height, int16_t pass, bool zoomed) {
  Note("column header cell", update, pane, column, 0, left, top, width, height, false, pass,
       zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnHeaderCell(port, update, pane, column, left, top, width, height, pass,
                                    zoomed);
  }
}

void DrawingGrid::DrawColumnBandCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                     int32_t column, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int16_t pass, bool zoomed) {
  Note("column band cell", update, pane, column, 0, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawColumnBandCell(port, update, pane, column, left, top, width, height, pass,
                                  zoomed);
  }
}

void DrawingGrid::DrawRowHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                                    int32_t row, int32_t left, int32_t top, int32_t width,
                                    int32_t height, int16_t pass, bool zoomed) {
  Note("row header cell", update, pane, 0, row, left, top, width, height, false, pass, zoomed);
  if (drawDefaults) {
    VGridArea::DrawRowHeaderCell(port, update, pane, row, left, top, width, height, pass, zoomed);
  }
}

// Compares the whole name, so "cell" does not pick up "cell pass" or "cell overlay". The results
// are copies and stay as they are when more drawing is recorded.
std::vector<DrawCall> DrawingGrid::CallsOf(const std::string& operation) const {
  std::vector<DrawCall> found;
  for (const DrawCall& call : calls) {
    if (call.operation == operation) found.push_back(call);
  }
  return found;
}

std::vector<std::string> DrawingGrid::Texts() const {
  std::vector<std::string> texts;
  for (const DrawCall& call : calls) texts.push_back(call.Text());
  return texts;
}

// The cast comes before the multiplication, so the product is computed in size_t and not in
// int32_t. Neither size may be negative, as it would turn into a huge count.
PixelMask::PixelMask(int32_t width, int32_t height)
    : width_(width), height_(height), bits_(static_cast<size_t>(width) * height, false) {}

// The loops are clamped to the mask, so a rectangle may stick out or lie wholly outside. In a 10 x
// 10 mask, left -2, top 3, right 4, bottom 5 sets x 0 to 3 on rows 3 and 4, which is 8 pixels. An
// empty or reversed rectangle sets nothing.
void PixelMask::Add(const w32::RECT& rect) {
  for (int32_t y = std::max<int32_t>(rect.top, 0); y < std::min<int32_t>(rect.bottom, height_); ++y) {
    for (int32_t x = std::max<int32_t>(rect.left, 0); x < std::min<int32_t>(rect.right, width_); ++x) {
      // Pixels are stored row by row: with width 10, pixel (3, 2) is bit 23.
      bits_[static_cast<size_t>(y) * width_ + x] = true;
    }
  }
}

bool PixelMask::Has(int32_t x, int32_t y) const {
  // The x test matters as much as the y test: x equal to the width would otherwise read the first
  // pixel of the next row.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return bits_[static_cast<size_t>(y) * width_ + x];
}

// Counts distinct pixels, so overlaps count once: two 2 x 2 rectangles sharing one pixel give 7.
int32_t PixelMask::Count() const {
  return static_cast<int32_t>(std::count(bits_.begin(), bits_.end(), true));
}

w32::RECT CellRectInWindow(VGridArea& grid, const VCellsPane& view, int32_t column, int32_t row) {
  int32_t ox = 0, oy = 0, sx = 0, sy = 0, width = 0, height = 0;
  view.GetOrigin(&ox, &oy);
  view.GetScrollPosition(&sx, &sy);
  view.GetSize(&width, &height);
  VRectShape rect;
  grid.GetCellRect(column, row, rect, true);
  // Content coordinates become window coordinates by adding the view's origin and taking off its
  // scroll position. With origin 50, scroll 30 and a cell at 80, the cell starts at 100; if it is
  // 40 wide and the view 60 wide, the cut below ends it at 110 instead of 140.
  const int32_t left = ox + rect.GetLeft() - sx;
  const int32_t top = oy + rect.GetTop() - sy;
  w32::RECT cut{std::max(left, ox), std::max(top, oy),
                std::min(left + rect.GetWidth(), ox + width),
                std::min(top + rect.GetHeight(), oy + height)};
  // A cell outside the view leaves a zero or negative extent after the cut. It becomes all zeros,
  // so callers never see a reversed rectangle, and adding it to a PixelMask sets nothing.
  if (cut.right <= cut.left || cut.bottom <= cut.top) return {0, 0, 0, 0};
  return cut;
}

// --- The fixtures ----------------------------------------------------------------------------

namespace {

std::string EndText(int32_t value) {
  return value == VCellRange::kOpenEnd ? std::string("open") : std::to_string(value);
}

// Column comes before row in both corners, and only the last corner can read "open": column 2 from
// row 1 down gives "2,1,2,open".
std::string RangeText(const VCellRange& r) {
  return std::to_string(r.firstColumn) + "," + std::to_string(r.firstRow) + "," +
         EndText(r.lastColumn) + "," + EndText(r.lastRow);
}

std::string ModeAndCell(int16_t mode, int32_t column, int32_t row) {
  return " mode " + std::to_string(mode) + " at " + std::to_string(column) + "," +
         std::to_string(row);
}

}  // namespace

// redraw is passed on but not logged, so calls that differ only in it leave the same text.
void RecordingGrid::Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
                           bool redraw) {
  calls.push_back("select " + RangeText(range) + ModeAndCell(mode, column, row));
  LoggingGrid::Select(range, mode, column, row, redraw);
}

void RecordingGrid::SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                                 bool redraw) {
  std::string text = "select ranges";
  // The list is numbered from 1, so the loop includes Count() itself. An empty list logs just the
  // mode and cell.
  for (int32_t i = 1; i <= ranges.Count(); ++i) {
    text += ' ';
    // The list gives out untyped pointers, so the cast is unchecked: each entry must be a non-null
    // VCellRange.
    text += RangeText(*static_cast<const VCellRange*>(ranges.GetAt(i)));
  }
  calls.push_back(text + ModeAndCell(mode, column, row));
  LoggingGrid::SelectRanges(ranges, mode, column, row, redraw);
}

void RecordingGrid::SetCurrentCellRaw(int32_t column, int32_t row) {
  calls.push_back("current " + std::to_string(column) + "," + std::to_string(row));
  LoggingGrid::SetCurrentCellRaw(column, row);
}

int16_t RecordingGrid::FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) {
  calls.push_back("fit column " + std::to_string(column) + " rows " + std::to_string(firstRow) +
                  ".." + EndText(lastRow));
  // The call is logged either way. Any value but -1, including 0, is returned as the answer, so -1
  // itself cannot be given as a canned result.
  if (fitAnswer != -1) return fitAnswer;
  return LoggingGrid::FitColumnWidth(column, firstRow, lastRow);
}

// Unlike the selection overrides, the four intercepts do not call the base version; the result
// comes from interceptAnswer alone.
bool RecordingGrid::InterceptCellsClick(VPane* view, VEventState& event) {
  return Intercept("cells", view, event);
}

bool RecordingGrid::InterceptColumnHeaderClick(VPane* view, VEventState& event) {
  return Intercept("column header", view, event);
}

bool RecordingGrid::InterceptRowHeaderClick(VPane* view, VEventState& event) {
  return Intercept("row header", view, event);
}

bool RecordingGrid::InterceptColumnBandClick(VPane* view, VEventState& event) {
  return Intercept("column band", view, event);
}

bool RecordingGrid::Intercept(const char* region, VPane* view, const VEventState& event) {
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  calls.push_back(std::string("intercept ") + region + " " + std::to_string(x) + "," +
                  std::to_string(y));
  // Both records are made before the answer runs, because members may no longer exist afterwards.
  // The stored view is a raw pointer and may dangle once the answer has closed the window.
  interceptViews.push_back(view);
  // A copy: the answer may close the window, and the grid with it.
  const InterceptAnswer answer = interceptAnswer;
  // Only the local copy is used here, and no member may be touched after the call. The test for an
  // empty function is needed, as calling one throws.
  return answer ? answer(region, view) : false;
}

std::vector<std::string> RecordingGrid::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. "select" also finds the "select ranges" entries, and an empty prefix finds all calls.
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  }
  return out;
}

// The grid is made in the body, after the members are initialised, so the bar metrics are already
// in force when its constructor runs. An empty maker gives a plain LoggingGrid.
GridFixture::GridFixture(const GridOptions& options, int16_t look, const GridMaker& make) : h(look) {
  grid = make ? make(&h.Window(), options) : new LoggingGrid(&h.Window(), options);
  grid->MoveTo(10, 10, kRedrawNone);
  grid->SetSize(400, 300, kRedrawNone);
}

// Runs before the members are destroyed, so the window can still be asked. A port that a test took
// and did not give back fails here, without stopping the teardown.
GridFixture::~GridFixture() { EXPECT_EQ(h.Window().PortsOut(), 0); }

VPane* GridFixture::NewView(VGridPane* pane) const {
  auto* view = new VPane(pane->GetScrolledPane(), nullptr);
  view->SetSize(10, 10, kRedrawNone);
  return view;
}

}  // namespace pane_testing

namespace pane_testing {

// The base constructor calls the maker before this struct's own members are initialised. Setting
// drawing inside the lambda would therefore be undone by its nullptr initialiser, so it is set in
// the body.
DrawingFixture::DrawingFixture(const GridOptions& options, int16_t look)
    : GridFixture(options, look, [](VContainerPane* parent, const GridOptions& o) -> LoggingGrid* {
        return new DrawingGrid(parent, o);
      }) {
  // The unchecked downcast holds because the lambda above makes nothing but a DrawingGrid.
  drawing = static_cast<DrawingGrid*>(grid);
}

}  // namespace pane_testing
