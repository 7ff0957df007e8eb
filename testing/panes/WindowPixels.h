#pragma once

#include <cstdint>
#include <vector>

#include "testing/panes/PaneHarness.h"

namespace pane_testing {

/// The harness window's pixels as a mask; rectangles are flipped in, so
/// that what is inverted twice drops out again, as on the screen.
struct WindowMask {
  static constexpr int32_t kWidth = PaneHarness::kClientWidth;
  static constexpr int32_t kHeight = PaneHarness::kClientHeight;
  std::vector<uint8_t> bits = std::vector<uint8_t>(kWidth * kHeight, 0);

  /// Right and bottom outside; cut to the window.
  void FlipEdges(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Flip(int32_t left, int32_t top, int32_t width, int32_t height) {
    FlipEdges(left, top, left + width, top + height);
  }
  /// A 2-pixel band just inside the rectangle.
  void FlipFrame(int32_t left, int32_t top, int32_t width, int32_t height) {
    Flip(left, top, width, height);
    if (width > 4 && height > 4) Flip(left + 2, top + 2, width - 4, height - 4);
  }
  int32_t Count() const;
};

/// The window's pixels, four bytes each, row by row: read whole and
/// compared bytewise, which keeps pixel tests quick under the sanitizers.
std::vector<uint8_t> WindowBytes(PaneHarness& h);
/// Paints the window white and answers its pixels: pixel tests look only
/// at what an operation changes, whatever the panes drew before.
std::vector<uint8_t> PaintWindowWhite(PaneHarness& h);
/// The pixels that differ from the ones taken before.
WindowMask ChangedSince(PaneHarness& h, const std::vector<uint8_t>& before);

}  // namespace pane_testing
