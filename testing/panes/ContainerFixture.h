#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grid/VGridPane.h"
#include "grid/VPaneContainer.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"
#include "testing/panes/StripedContent.h"

namespace pane_testing {

/// A container whose panes the test lays out directly: pane columns and
/// rows of the given sizes, each pane showing a striped content. It logs
/// the divider hooks and opens a few settings to the tests.
class GridOfPanes : public VPaneContainer {
 public:
  using VPaneContainer::VPaneContainer;

  VGridPane* MakePane(int32_t column, int32_t row);
  void Arrange(const std::vector<int32_t>& widths, const std::vector<int32_t>& heights);

  /// Logged as "adjust row 1 125"; answers the position moved by adjustBy.
  int32_t AdjustDividerPosition(bool row, int32_t index, int32_t position) override;
  /// Logged as "moved column 1".
  void DividerMoved(bool row, int32_t index) override;

  void SetBlitForTest(bool blit) { blitScroll_ = blit ? 1 : 0; }
  void SetPaneMarginForTest(int32_t margin) { paneMargin_ = static_cast<int16_t>(margin); }

  std::vector<std::string> calls;
  int32_t adjustBy = 0;
  int32_t imageWidth = 1000;
  int32_t imageHeight = 1000;
};

/// Thicknesses of the views a pane gets on request.
struct PaneViewSizes {
  int32_t header = 20;
  int32_t band = 12;
  /// Along its bar, for the two views at the bars' ends.
  int32_t lead = 30;
};

/// A GridOfPanes in the harness's test window at (10, 10), sized to hold
/// the panes with gap 5; bars 16 thick. Checks at its end that no port is
/// still out.
struct ContainerFixture {
  ContainerFixture(const std::vector<int32_t>& widths, const std::vector<int32_t>& heights,
                   int16_t look = kAppearanceWindowsSecond);
  ~ContainerFixture();

  /// Column and row headers (the row header twice as thick), bands, the four
  /// corners and the two bar leads, each painted in a colour of its own; the strips show ticks every 50 image pixels so that
  /// their scrolling shows.
  static void AddViews(VGridPane* pane, const PaneViewSizes& sizes = {});

  std::vector<int32_t> Widths() const;
  std::vector<int32_t> Heights() const;

  PaneHarness h;
  ScopedBarMetrics metrics{16};
  GridOfPanes* container = nullptr;
};

}  // namespace pane_testing
