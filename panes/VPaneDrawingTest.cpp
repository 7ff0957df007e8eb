#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VPane.h"
#include "platform/win32/Regions.h"

namespace {

class Scroller : public VPane {
 public:
  Scroller(VPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
  bool IsScrollingPane() const override { return true; }
  void ScrollTo(int32_t h, int32_t v) {
    scrollH_ = h;
    scrollV_ = v;
  }
};

TEST(VPaneDrawing, PlainPaneDoesNotScrollAndHasNoPort) {
  const VRectShape frame(5, 6, 70, 80);
  const VPane pane(nullptr, &frame);
  EXPECT_FALSE(pane.IsScrollingPane());
  int32_t h = -1;
  int32_t v = -1;
  pane.GetScrollPosition(&h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(pane.GetMacPort(), 0u);
}

TEST(VPaneDrawing, ScrollingPaneReportsItsPosition) {
  Scroller pane(nullptr, VRectShape(0, 0, 10, 10));
  pane.ScrollTo(-3, 40);
  const VPane& asPane = pane;
  EXPECT_TRUE(asPane.IsScrollingPane());
  int32_t h = 0;
  int32_t v = 0;
  asPane.GetScrollPosition(&h, &v);
  EXPECT_EQ(h, -3);
  EXPECT_EQ(v, 40);
}

TEST(VPaneDrawing, VisibleRegionIsTheFrameInWindowCoordinates) {
  const VRectShape outer(100, 50, 300, 200);
  VPane parent(nullptr, &outer);
  const VRectShape inner(10, 20, 30, 40);
  const VPane child(&parent, &inner);
  VRegionShape region(1, 1, 500, 500);
  child.GetVisibleRegion(&region);
  w32::RECT box{};
  EXPECT_EQ(w32::GetRgnBox(region.GetHandle(false), &box), w32::SIMPLEREGION);
  EXPECT_EQ(box, (w32::RECT{110, 70, 140, 110}));
  EXPECT_EQ(region.GetLeft(), 110);
  EXPECT_EQ(region.GetHeight(), 40);
}

}  // namespace
