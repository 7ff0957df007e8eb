#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid/VGridArea.h"
#include "grid/VGridItem.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

class VCellsPane;
class VGraphicsPort;
class VRegionShape;

namespace pane_testing {

/// An item that writes each hook it receives, and its deletion, into a log:
/// "attached c 3,7", "detached c 3,7", "disposing c 3,7", "delete c". The
/// name tells the items apart; a grid's factories name theirs by kind
/// ("cell", "column", "band", "row").
class RecordingItem : public VGridItem {
 public:
  RecordingItem(std::vector<std::string>& log, std::string name);
  ~RecordingItem() override;

  void Attached(VGridArea& area, int32_t column, int32_t row) override;
  void Detached(VGridArea& area, int32_t column, int32_t row) override;
  void Disposing(VGridArea& area, int32_t column, int32_t row) override;

  const std::string& Name() const { return name_; }

 private:
  void Note(const char* hook, int32_t column, int32_t row);

  std::vector<std::string>& log_;
  std::string name_;
};

/// What a grid is built with: the constructor's arguments.
struct GridOptions {
  int32_t columns = 0;
  int32_t rows = 0;
  bool verticalBar = false;
  bool horizontalBar = false;
  bool topBottomSplittable = false;
  bool leftRightSplittable = false;
  bool rowHeaders = false;
  bool columnHeaders = false;
  bool columnBand = false;
};

/// A grid area whose factories make recording items, and which logs its
/// set-up hooks with the column (row) count at the call: "set up column
/// header 4". Its Has…Views answer the flags.
class LoggingGrid : public VGridArea {
 public:
  LoggingGrid(VContainerPane* parent, const GridOptions& options);
  /// Closes first: the items log into the grid's own log.
  ~LoggingGrid() override;

  VGridItem* NewCellItem() override;
  VGridItem* NewColumnItem() override;
  VGridItem* NewColumnBandItem() override;
  VGridItem* NewRowItem() override;
  bool HasColumnHeaderViews() override { return hasColumnHeaderViews; }
  bool HasRowHeaderViews() override { return hasRowHeaderViews; }
  bool HasColumnBandViews() override { return hasColumnBandViews; }
  void SetUpColumnHeaderView(VCellsPane* view) override;
  void SetUpRowHeaderView(VCellsPane* view) override;
  void SetUpColumnBandView(VCellsPane* view) override;

  int32_t PaneMargin() const { return paneMargin_; }
  bool BlitsScroll() const { return blitScroll_ != 0; }

  std::vector<std::string> log;
  /// The views the set-up hooks were called with, in order.
  std::vector<VCellsPane*> setUpViews;
  bool hasColumnHeaderViews = false;
  bool hasRowHeaderViews = false;
  bool hasColumnBandViews = false;
};

/// A LoggingGrid that writes the selection and fitting calls it receives
/// into `calls`, then does what the grid does:
///   "select 2,2,4,5 mode 0 at 2,2" (an open end reads "open"),
///   "select ranges 2,2,3,3 5,5,5,6 mode 1 at -1,-1",
///   "current 3,2" (SetCurrentCellRaw),
///   "fit column 3 rows 1..open".
/// `fitAnswer`, when not -1, answers FitColumnWidth without fitting.
/// The intercepts are logged too, with the content point they were given:
///   "intercept cells 85,45" (also "column header", "row header",
///   "column band"),
/// with the view in `interceptViews`; `interceptAnswer` says what they
/// answer (false when empty).
class RecordingGrid : public LoggingGrid {
 public:
  using LoggingGrid::LoggingGrid;

  /// Gets the region's name as logged and the view; may close the window.
  using InterceptAnswer = std::function<bool(const std::string& region, VPane* view)>;

  void Select(const VCellRange& range, int16_t mode, int32_t column, int32_t row,
              bool redraw) override;
  void SelectRanges(PointerList& ranges, int16_t mode, int32_t column, int32_t row,
                    bool redraw) override;
  void SetCurrentCellRaw(int32_t column, int32_t row) override;
  int16_t FitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow) override;
  bool InterceptCellsClick(VPane* view, VEventState& event) override;
  bool InterceptColumnHeaderClick(VPane* view, VEventState& event) override;
  bool InterceptRowHeaderClick(VPane* view, VEventState& event) override;
  bool InterceptColumnBandClick(VPane* view, VEventState& event) override;

  /// The calls whose text starts with the prefix, in order.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  std::vector<std::string> calls;
  int16_t fitAnswer = -1;
  std::vector<VPane*> interceptViews;
  InterceptAnswer interceptAnswer;

 private:
  bool Intercept(const char* region, VPane* view, const VEventState& event);
};

/// One per-region drawing operation as a DrawingGrid received it. Column
/// and row are 0 where the operation takes none; current only for cells.
struct DrawCall {
  /// "cell pass", "cell", "cell overlay", "column header pass", "column
  /// header cell", "column header overlay", and likewise "column band"
  /// and "row header".
  std::string operation;
  VGridPane* pane = nullptr;
  int32_t column = 0;
  int32_t row = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int16_t pass = 0;
  bool currentPane = false;
  bool zoomed = false;
  /// An update region came with the call.
  bool clipped = false;

  /// "cell 2,3 at 80,40 80x20 pass 1": the operation, the cell (when it
  /// has one), the rectangle and the pass.
  std::string Text() const;
};

/// A LoggingGrid that records every per-region drawing operation with its
/// arguments and pass, then, with drawDefaults, draws what the grid's own
/// operation draws.
class DrawingGrid : public LoggingGrid {
 public:
  using LoggingGrid::LoggingGrid;

  void DrawCellAreaPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t left,
                        int32_t top, int32_t width, int32_t height, int16_t pass,
                        bool zoomed) override;
  void DrawColumnHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                            int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                            bool zoomed) override;
  void DrawColumnBandPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                          int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                          bool zoomed) override;
  void DrawRowHeaderPass(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t left,
                         int32_t top, int32_t width, int32_t height, int16_t pass,
                         bool zoomed) override;
  void DrawCellAreaOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                           int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                           bool zoomed) override;
  void DrawColumnHeaderOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                               int32_t left, int32_t top, int32_t width, int32_t height,
                               int16_t pass, bool zoomed) override;
  void DrawColumnBandOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                             int32_t left, int32_t top, int32_t width, int32_t height,
                             int16_t pass, bool zoomed) override;
  void DrawRowHeaderOverlay(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                            int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                            bool zoomed) override;
  void DrawCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t column,
                int32_t row, int32_t left, int32_t top, int32_t width, int32_t height,
                bool currentPane, int16_t pass, bool zoomed) override;
  void DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                            int32_t column, int32_t left, int32_t top, int32_t width,
                            int32_t height, int16_t pass, bool zoomed) override;
  void DrawColumnBandCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane,
                          int32_t column, int32_t left, int32_t top, int32_t width, int32_t height,
                          int16_t pass, bool zoomed) override;
  void DrawRowHeaderCell(VGraphicsPort* port, VRegionShape* update, VGridPane* pane, int32_t row,
                         int32_t left, int32_t top, int32_t width, int32_t height, int16_t pass,
                         bool zoomed) override;

  /// The calls of one operation, in order.
  std::vector<DrawCall> CallsOf(const std::string& operation) const;
  /// Every call's Text, in order.
  std::vector<std::string> Texts() const;

  std::vector<DrawCall> calls;
  bool drawDefaults = false;

 private:
  void Note(const char* operation, VRegionShape* update, VGridPane* pane, int32_t column,
            int32_t row, int32_t left, int32_t top, int32_t width, int32_t height, bool current,
            int16_t pass, bool zoomed);
};

/// Makes the fixture's grid on the window.
using GridMaker = std::function<LoggingGrid*(VContainerPane* parent, const GridOptions& options)>;

/// A LoggingGrid of the given options in the harness's test window at
/// (10, 10), 400 x 300; bars 16 thick. The window deletes the grid.
struct GridFixture {
  explicit GridFixture(const GridOptions& options = {}, int16_t look = kAppearanceWindowsSecond,
                       const GridMaker& make = nullptr);
  ~GridFixture();

  /// A plain pane made a child of the pane's cells view, for recording.
  VPane* NewView(VGridPane* pane) const;

  PaneHarness h;
  ScopedBarMetrics metrics{16};
  LoggingGrid* grid = nullptr;
};

/// A GridFixture whose grid is a DrawingGrid.
struct DrawingFixture : GridFixture {
  explicit DrawingFixture(const GridOptions& options = {},
                          int16_t look = kAppearanceWindowsSecond);

  DrawingGrid* drawing = nullptr;
};

/// Window pixels picked out by rectangles: where a drawing may change
/// pixels, or must.
class PixelMask {
 public:
  PixelMask(int32_t width, int32_t height);

  /// Window coordinates, right and bottom outside; cut to the mask.
  void Add(const w32::RECT& rect);
  bool Has(int32_t x, int32_t y) const;
  int32_t Count() const;

 private:
  int32_t width_;
  int32_t height_;
  std::vector<bool> bits_;
};

/// The cell's zoomed rectangle (GetCellRect) in window coordinates, as
/// the cells view shows it: moved by its origin and scroll position and
/// cut to the view. Empty when the view does not show it.
w32::RECT CellRectInWindow(VGridArea& grid, const VCellsPane& view, int32_t column, int32_t row);

/// Closes the test window (and with it the grid) on the first change of
/// the current cell once armed.
class ClosingGrid : public LoggingGrid {
 public:
  ClosingGrid(VContainerPane* parent, const GridOptions& options, PaneHarness& h, bool& closed)
      : LoggingGrid(parent, options), h_(h), closed_(closed) {}
  void SetCurrentCellRaw(int32_t column, int32_t row) override {
    VGridArea::SetCurrentCellRaw(column, row);
    if (armed) {
      armed = false;
      closed_ = true;
      h_.DropWindow();
    }
  }
  bool armed = false;

 private:
  PaneHarness& h_;
  bool& closed_;
};

}  // namespace pane_testing
