#pragma once

#include <algorithm>
#include <cstdint>

// The line a divider or resize drag moves: the mouse's moves are summed,
// and the line follows the sum between two limits.

/// The sum after a move, saturated at the 32-bit ends.
inline int32_t AddTrackedMove(int32_t tracked, int32_t delta) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tracked} + delta, INT32_MIN, INT32_MAX));
}

/// Where the line goes for the sum after a move of delta: between the
/// limits, at the lower one when they cross (squeezed panes, a minimum
/// above the maximum). A line held at a limit stays there while the move
/// goes further out, so it comes back only when the sum is inside again.
inline int32_t HeldLinePosition(int32_t current, int32_t tracked, int32_t delta, int32_t minimum,
                                int32_t maximum) {
  if (current == minimum && delta < 0) return current;
  if (current == maximum && delta >= 1) return current;
  return minimum > maximum ? minimum : std::clamp(tracked, minimum, maximum);
}
