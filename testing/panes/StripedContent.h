#pragma once

#include <cstdint>
#include <vector>

#include "panes/VScrollablePane.h"
#include "platform/win32/Windows.h"

namespace pane_testing {

/// A content whose image row y is painted in RowColor(y) across its width.
/// Scrolled by a scroller that lets its children scroll, it moves its own
/// pixels, paints only the uncovered rows straight onto the window and
/// clears its mark, as a pane that scrolls itself does. It logs its draws.
class StripedContent : public VScrollablePane {
 public:
  using VScrollablePane::VScrollablePane;

  /// 0x00BBGGRR, a different colour for each row below 65536.
  static uint32_t RowColor(int32_t row) {
    return 0x01u | (static_cast<uint32_t>(row % 256) << 8) |
           (static_cast<uint32_t>(row / 256) << 16);
  }

  /// Another striped content, at the same scroll position.
  VPane* Clone(VContainerPane* newParent, intptr_t argument) override;
  void DrawContent(VGraphicsPort* port) override;
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override;

  /// Whole draws.
  int32_t draws = 0;
  /// The uncovered parts painted after a scroll, content coordinates.
  std::vector<w32::RECT> uncoveredDraws;
};

}  // namespace pane_testing
