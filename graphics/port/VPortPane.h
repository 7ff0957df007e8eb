#pragma once

#include <cstdint>

#include "host/VPanePlace.h"

class VRegionShape;

/// What a graphics port needs of the pane it draws for: its place in the
/// window and in its parent, how far its content is scrolled, and the part
/// of it that shows. Every pane answers it; the ports sit a floor below the
/// panes.
class VPortPane : public VPanePlace {
 public:
  /// The pane's top-left corner in its parent's content coordinates.
  virtual void GetPosition(int32_t* x, int32_t* y) const = 0;
  /// True for a pane that scrolls its content.
  virtual bool IsScrollingPane() const = 0;
  /// How far the content is scrolled; (0, 0) for a pane that does not scroll.
  virtual void GetScrollPosition(int32_t* h, int32_t* v) const = 0;
  /// The part of the pane that can be seen, in window coordinates.
  virtual void GetVisibleRegion(VRegionShape* region) const = 0;
};
