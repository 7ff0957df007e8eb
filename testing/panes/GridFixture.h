#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/VGridArea.h"
#include "grid/VGridItem.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

class VCellsPane;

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

/// A LoggingGrid of the given options in the harness's test window at
/// (10, 10), 400 x 300; bars 16 thick. The window deletes the grid.
struct GridFixture {
  explicit GridFixture(const GridOptions& options = {}, int16_t look = kAppearanceWindowsSecond);
  ~GridFixture();

  /// A plain pane made a child of the pane's cells view, for recording.
  VPane* NewView(VGridPane* pane) const;

  PaneHarness h;
  ScopedBarMetrics metrics{16};
  LoggingGrid* grid = nullptr;
};

}  // namespace pane_testing
