#pragma once

// A pane as a port sees it, for the tests of the ports. Included by tests
// only.

#include <cstdint>

#include "graphics/port/VPortPane.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"

namespace port_test {

/// A pane without a parent: it sits at its frame's corner, which is also
/// its origin in the window, has the frame's size and shows all of itself.
/// It scrolls only once told to.
class TestPortPane : public VPortPane {
 public:
  explicit TestPortPane(const VRectShape& frame, ToolboxPort port = 0)
      : x_(frame.GetLeft()),
        y_(frame.GetTop()),
        width_(frame.GetWidth()),
        height_(frame.GetHeight()),
        port_(port) {}

  /// Scrolls the content by (h, v); from now on the pane is a scrolling one.
  void ScrollTo(int32_t h, int32_t v) {
    scrolling_ = true;
    scrollH_ = h;
    scrollV_ = v;
  }

  ToolboxPort GetMacPort() const override { return port_; }
  void GetOrigin(int32_t* x, int32_t* y) const override { GetPosition(x, y); }
  void GetSize(int32_t* width, int32_t* height) const override {
    *width = width_;
    *height = height_;
  }
  void GetPosition(int32_t* x, int32_t* y) const override {
    *x = x_;
    *y = y_;
  }
  bool IsScrollingPane() const override { return scrolling_; }
  void GetScrollPosition(int32_t* h, int32_t* v) const override {
    *h = scrollH_;
    *v = scrollV_;
  }
  void GetVisibleRegion(VRegionShape* region) const override {
    region->SetRectLTWH(x_, y_, width_, height_);
  }

 private:
  int32_t x_;
  int32_t y_;
  int32_t width_;
  int32_t height_;
  ToolboxPort port_;
  bool scrolling_ = false;
  int32_t scrollH_ = 0;
  int32_t scrollV_ = 0;
};

}  // namespace port_test
