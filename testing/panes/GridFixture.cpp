#include "testing/panes/GridFixture.h"

#include <gtest/gtest.h>

#include "grid/VCellsPane.h"
#include "grid/VGridPane.h"

namespace pane_testing {

RecordingItem::RecordingItem(std::vector<std::string>& log, std::string name)
    : log_(log), name_(std::move(name)) {}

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

LoggingGrid::LoggingGrid(VContainerPane* parent, const GridOptions& o)
    : VGridArea(parent, o.verticalBar, o.horizontalBar, o.topBottomSplittable,
                o.leftRightSplittable, o.columns, o.rows, o.rowHeaders, o.columnHeaders,
                o.columnBand) {}

LoggingGrid::~LoggingGrid() { Close(); }

VGridItem* LoggingGrid::NewCellItem() { return new RecordingItem(log, "cell"); }

VGridItem* LoggingGrid::NewColumnItem() { return new RecordingItem(log, "column"); }

VGridItem* LoggingGrid::NewColumnBandItem() { return new RecordingItem(log, "band"); }

VGridItem* LoggingGrid::NewRowItem() { return new RecordingItem(log, "row"); }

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

GridFixture::GridFixture(const GridOptions& options, int16_t look) : h(look) {
  grid = new LoggingGrid(&h.Window(), options);
  grid->MoveTo(10, 10, kRedrawNone);
  grid->SetSize(400, 300, kRedrawNone);
}

GridFixture::~GridFixture() { EXPECT_EQ(h.Window().PortsOut(), 0); }

VPane* GridFixture::NewView(VGridPane* pane) const {
  auto* view = new VPane(pane->GetScrolledPane(), nullptr);
  view->SetSize(10, 10, kRedrawNone);
  return view;
}

}  // namespace pane_testing
