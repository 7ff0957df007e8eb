#pragma once

#include <cstdint>
#include <ostream>

#include "panes/VPane.h"

namespace pane_testing {

/// A pane's place in its parent and its size, to compare in one go and to
/// print in a failure message.
struct PaneBox {
  int32_t x, y, w, h;
  friend bool operator==(const PaneBox&, const PaneBox&) = default;
  friend std::ostream& operator<<(std::ostream& out, const PaneBox& box) {
    return out << "(" << box.x << ", " << box.y << ") " << box.w << " x " << box.h;
  }
};

inline PaneBox BoxOf(const VPane* pane) {
  PaneBox box{};
  pane->GetPosition(&box.x, &box.y);
  pane->GetSize(&box.w, &box.h);
  return box;
}

}  // namespace pane_testing
