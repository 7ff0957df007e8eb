/*
 * Builds a container of split panes with visible content for the pane tests, and records how the
 * container's divider hooks are called. The fixture works out the container's size from the wanted
 * column widths and row heights, then has the container make its panes, set its dividers and place
 * everything. AddViews can then dress a pane with headers, bands, corners and bar leads in ten
 * different colours, so a drawn picture shows which view is where. Widths and Heights read the
 * resulting layout back for comparison with what was asked.
 */
#include "testing/panes/ContainerFixture.h"

#include <gtest/gtest.h>

#include "graphics/port/VGraphicsPort.h"
#include "grid/VPaneDividers.h"
#include "grid/VSplitPane.h"
#include "panes/VScrollablePane.h"

namespace pane_testing {

namespace {

// A header or band: a fill with a tick every 50 image pixels along it.
class TickedStrip : public VScrollablePane {
 public:
  TickedStrip(VContainerPane* parent, bool alongX, uint32_t color)
      : VScrollablePane(parent), alongX_(alongX), color_(color) {}

  // The direction and colour that this class adds go through the constructor; CopyFrom then
  // handles the rest. A new field here has to be passed on as well.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override {
    auto* copy = new TickedStrip(newParent, alongX_, color_);
    copy->CopyFrom(newParent, this, argument);
    return copy;
  }

  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    int32_t sx = 0;
    int32_t sy = 0;
    GetScrollPosition(&sx, &sy);
    port->SetPaintColorRGB(color_);
    // Drawing is in image coordinates, so the visible part begins at the scroll position and not
    // at 0.
    port->PaintRect(sx, sy, width, height);
    port->SetPaintColorRGB(0x00404040);
    const int32_t from = alongX_ ? sx : sy;
    const int32_t length = alongX_ ? width : height;
    // Starts at the multiple of 50 at or before the visible part, so ticks stay fixed to the image
    // while it scrolls. Scrolled to 130 with a length of 200, they fall at 100, 150, 200, 250 and
    // 300.
    for (int32_t at = from - from % 50; at < from + length; at += 50) {
      if (alongX_) {
        port->PaintRect(at, sy, 1, height);
      } else {
        port->PaintRect(sx, at, width, 1);
      }
    }
  }

 private:
  bool alongX_;
  uint32_t color_;
};

// A corner: one colour.
class FilledPane : public VPane {
 public:
  FilledPane(VContainerPane* parent, uint32_t color) : VPane(parent, nullptr), color_(color) {}

  VPane* Clone(VContainerPane* newParent, intptr_t argument) override {
    auto* copy = new FilledPane(newParent, color_);
    copy->CopyFrom(newParent, this, argument);
    return copy;
  }

  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    port->SetPaintColorRGB(color_);
    port->PaintRect(0, 0, width, height);
  }

 private:
  uint32_t color_;
};

}  // namespace

// Makes the pane with its striped content but does not add it to the grid; Arrange does that.
// Columns and rows count from 1.
VGridPane* GridOfPanes::MakePane(int32_t column, int32_t row) {
  auto* pane = new VGridPane(this);
  auto* content = new StripedContent(pane);
  content->SetImageSize(imageWidth, imageHeight, false, 0);
  pane->SetScrolledPane(content, false);
  pane->SetPaneColumn(column);
  pane->SetPaneRow(row);
  return pane;
}

// Each list needs at least one entry. The last width and height are not read here: they count
// through the container's size, which has to be set beforehand.
void GridOfPanes::Arrange(const std::vector<int32_t>& widths, const std::vector<int32_t>& heights) {
  const auto columns = static_cast<int32_t>(widths.size());
  const auto rows = static_cast<int32_t>(heights.size());
  // The first pane goes in by a call of its own, so the loops skip column 1 of row 1. Two by two
  // panes are added as (1,1), (2,1), (1,2), (2,2).
  AddFirstPane(MakePane(1, 1), false);
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= columns; ++c) {
      if (c > 1 || r > 1) JoinPanes(MakePane(c, r));
    }
  }
  paneColumns_ = static_cast<int16_t>(columns);
  paneRows_ = static_cast<int16_t>(rows);
  // A divider stands where its column ends, and the next column starts one gap further on. Widths
  // of 100, 80 and 60 with a gap of 5 give dividers at 100 and 185.
  int32_t at = 0;
  for (int32_t c = 1; c < columns; ++c) {
    at += widths[c - 1];
    dividers_->AddColumnDivider(at, false);
    at += dividerGap_;
  }
  at = 0;
  for (int32_t r = 1; r < rows; ++r) {
    at += heights[r - 1];
    dividers_->AddRowDivider(at, false);
    at += dividerGap_;
  }
  // Comes last, when the panes, the counts and the dividers are all there.
  PlacePanes();
}

// Notes the call, for example "adjust row 2 140", and answers the position shifted by adjustBy. A
// test can set adjustBy to see whether the container uses the answer.
int32_t GridOfPanes::AdjustDividerPosition(bool row, int32_t index, int32_t position) {
  calls.push_back((testing::Message() << "adjust " << (row ? "row " : "column ") << index << " "
                                      << position)
                      .GetString());
  return position + adjustBy;
}

// Goes into the same list as the adjustments, so a test can check the order of the two.
void GridOfPanes::DividerMoved(bool row, int32_t index) {
  calls.push_back(
      (testing::Message() << "moved " << (row ? "row " : "column ") << index).GetString());
}

ContainerFixture::ContainerFixture(const std::vector<int32_t>& widths,
                                   const std::vector<int32_t>& heights, int16_t look)
    : h(look) {
  container = new GridOfPanes(&h.Window());
  container->MoveTo(10, 10, kRedrawNone);
  int32_t width = 0;
  for (int32_t w : widths) width += w;
  int32_t height = 0;
  for (int32_t v : heights) height += v;
  // Adds 5 for each gap between columns: 100 and 80 make 185. Arrange steps by dividerGap_, so the
  // last column gets its wanted width only while the two agree.
  width += (static_cast<int32_t>(widths.size()) - 1) * 5;
  height += (static_cast<int32_t>(heights.size()) - 1) * 5;
  // The qualified name calls the base class's version directly, without virtual dispatch. The size
  // is set before Arrange adds any pane.
  container->VContainerPane::SetSize(width, height, kRedrawNone);
  container->Arrange(widths, heights);
}

// Fails the test if a drawing port taken from the window was not given back.
ContainerFixture::~ContainerFixture() { EXPECT_EQ(h.Window().PortsOut(), 0); }

void ContainerFixture::AddViews(VGridPane* pane, const PaneViewSizes& sizes) {
  auto strip = [&](bool alongX, uint32_t color, int32_t thickness) {
    auto* view = new TickedStrip(pane, alongX, color);
    // The caller chooses the thickness; the length along the strip is a fixed 10. With a header of
    // 20 the column header is 10 by 20, and the row header, given twice that, 40 by 10.
    view->SetSize(alongX ? 10 : thickness, alongX ? thickness : 10, kRedrawNone);
    return view;
  };
  // Corners are 1 by 1 unless told otherwise. The bar leads use the sizes: the vertical bar's has
  // its length as height, the horizontal bar's as width.
  auto corner = [&](uint32_t color, int32_t width = 1, int32_t height = 1) {
    auto* view = new FilledPane(pane, color);
    view->SetSize(width, height, kRedrawNone);
    return view;
  };
  pane->SetView(kSplitColumnHeader, strip(true, 0x00E0C0A0, sizes.header), false);
  pane->SetView(kSplitRowHeader, strip(false, 0x00A0C0E0, sizes.header * 2), false);
  pane->SetView(kSplitColumnBand, strip(true, 0x00C0E0A0, sizes.band), false);
  pane->SetView(kSplitRowBand, strip(false, 0x00A0E0C0, sizes.band), false);
  pane->SetView(kSplitTopLeftCorner, corner(0x000000C0), false);
  pane->SetView(kSplitTopRightCorner, corner(0x0000C000), false);
  pane->SetView(kSplitBottomLeftCorner, corner(0x00C00000), false);
  pane->SetView(kSplitBottomRightCorner, corner(0x00C000C0), false);
  pane->SetView(kSplitVerticalBarLead, corner(0x0000C0C0, 1, sizes.lead), false);
  pane->SetView(kSplitHorizontalBarLead, corner(0x00C0C000, sizes.lead, 1), true);
}

std::vector<int32_t> ContainerFixture::Widths() const {
  std::vector<int32_t> out;
  // Pane columns count from 1, so the first entry of the result is column 1.
  for (int32_t c = 1; c <= container->PaneColumns(); ++c) {
    out.push_back(container->PaneColumnWidth(c));
  }
  return out;
}

std::vector<int32_t> ContainerFixture::Heights() const {
  std::vector<int32_t> out;
  for (int32_t r = 1; r <= container->PaneRows(); ++r) out.push_back(container->PaneRowHeight(r));
  return out;
}

}  // namespace pane_testing
