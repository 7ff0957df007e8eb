/*
 * Checks the geometry of panes: frames in the parent, origins in the window, and places on the
 * screen and in the top window. Small value types gather the out-parameters of the getters, so
 * that a table row can be compared in one step. The later tests add scrolling, the edges of the
 * hit boxes and the mouse position, which use the same coordinates in the other direction.
 */
#include "panes/VContainerPane.h"
#include "panes/VPane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "graphics/shapes/VRectShape.h"
#include "platform/win32/SystemMetrics.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

namespace vpane_test {

namespace {

// Comparable and printable, so a failed EXPECT_EQ shows the four numbers.
struct Frame {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  bool operator==(const Frame&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << "(" << f.x << ", " << f.y << ", " << f.width << ", " << f.height << ")";
  }
};

struct XY {
  int32_t x;
  int32_t y;
  bool operator==(const XY&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const XY& p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

Frame FrameOf(const VPane& pane) {
  Frame frame{};
  pane.GetPosition(&frame.x, &frame.y);
  pane.GetSize(&frame.width, &frame.height);
  return frame;
}

XY OriginOf(const VPane& pane) {
  XY origin{};
  pane.GetOrigin(&origin.x, &origin.y);
  return origin;
}

TEST(VPaneTest, FrameAndOriginFollowTheParentChain) {
  const VRectShape rootFrame(5, 6, 400, 300);
  VContainerPane root(nullptr, &rootFrame);
  const VRectShape childFrame(10, 20, 100, 50);
  VContainerPane child(&root, &childFrame);
  const VRectShape grandchildFrame(-3, 4, 7, 8);
  VPane grandchild(&child, &grandchildFrame);
  // Without a frame the pane takes its parent's size, here 100 by 50, and lies at the parent's
  // origin.
  VPane filling(&child, nullptr);
  VPane bare(nullptr, nullptr);

  struct Case {
    const char* name;
    const VPane& pane;
    Frame frame;
    XY origin;
  };
  // Positions add up along the chain. The child lies at 5 + 10 = 15 and 6 + 20 = 26, the
  // grandchild at 15 - 3 = 12 and 26 + 4 = 30. A negative position is not cut off at the parent's
  // edge.
  const Case kCases[] = {
      // A root sits in its window at (0, 0) plus its own position.
      {"root", root, {5, 6, 400, 300}, {5, 6}},
      {"child", child, {10, 20, 100, 50}, {15, 26}},
      {"grandchild", grandchild, {-3, 4, 7, 8}, {12, 30}},
      {"without a frame: the parent's size at its origin", filling, {0, 0, 100, 50}, {15, 26}},
      {"without parent and frame", bare, {0, 0, 0, 0}, {0, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FrameOf(c.pane), c.frame);
    EXPECT_EQ(OriginOf(c.pane), c.origin);
  }
}

TEST(VPaneTest, RectanglesAreMadeAndAssignedFromTheFrame) {
  // The root is moved away from zero on purpose: a rectangle made from the window origin would
  // start at (110, 120) and not at (10, 20).
  const VRectShape rootFrame(100, 100, 400, 300);
  VContainerPane root(nullptr, &rootFrame);
  const VRectShape frame(10, 20, 30, 40);
  VPane pane(&root, &frame);

  // The frame is the position in the parent, not the window origin.
  EXPECT_TRUE(VRectShape(pane).Equals(frame));

  // Assigning reaches a derived rectangle through its SetOrigin and SetSize.
  class Spy : public VRectShape {
   public:
    void SetOrigin(int32_t x, int32_t y) override {
      // Noted and then passed on to the base, so the rectangle really changes and the comparison
      // at the end can hold.
      calls.push_back("origin " + std::to_string(x) + "," + std::to_string(y));
      VRectShape::SetOrigin(x, y);
    }
    void SetSize(int32_t width, int32_t height) override {
      calls.push_back("size " + std::to_string(width) + "," + std::to_string(height));
      VRectShape::SetSize(width, height);
    }
    std::vector<std::string> calls;
  };
  Spy spy;
  spy.AssignFromPane(pane);
  // One call of each, the origin first. Writing the fields directly would leave the list empty.
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"origin 10,20", "size 30,40"}));
  EXPECT_TRUE(spy.Equals(frame));
}

// A frame with a negative size is taken as it is, as any rectangle keeps it.
TEST(VPaneTest, TheFrameIsTakenAsTheRectangleHoldsIt) {
  // The right edge 40 lies left of the left edge 50, so the width is 40 - 50 = -10, while the
  // height is 70 - 60 = 10.
  VRectShape frame = VRectShape::FromEdges(50, 60, 40, 70);
  VPane pane(nullptr, &frame);
  EXPECT_EQ(FrameOf(pane), (Frame{50, 60, -10, 10}));
  EXPECT_TRUE(VRectShape(pane).Equals(frame));
}

// A container that scrolls its content, placing its children again.
class ScrolledContainer : public VContainerPane {
 public:
  ScrolledContainer(VContainerPane* parent, const VRectShape& frame)
      : VContainerPane(parent, &frame) {}
  bool IsScrollingPane() const override { return true; }
  void ScrollTo(int32_t h, int32_t v) {
    scrollH_ = h;
    scrollV_ = v;
    // Must come after the new offsets are stored, as it places the children from them. Without it
    // their origins would still be those from before the scroll.
    UpdateOrigin(false);
  }
};

TEST(VPaneTest, GeometryFollowsTheCoordinateRules) {
  // The title bar height enters the top-window origins below. The setting is shared by the whole
  // process, so the test resets it at its end.
  w32::hooks::SetSystemMetric(w32::SM_CYCAPTION, 19);
  // A window whose client area lies at (100, 50) on the screen.
  pane_testing::TestWindowPane window(ToolboxRect{50, 100, 450, 500}, 2);
  const VRectShape parentFrame(7, 9, 300, 200);
  VContainerPane parent(&window, &parentFrame);
  VPane filling(&parent, nullptr);
  const VRectShape atTenTwenty(10, 20, 30, 40);
  VPane placed(&window, &atTenTwenty);
  ScrolledContainer scroller(&window, VRectShape(50, 60, 100, 100));
  const VRectShape atTen(10, 10, 5, 5);
  VPane scrolledChild(&scroller, &atTen);
  scroller.ScrollTo(40, 100);

  EXPECT_EQ(FrameOf(filling), (Frame{0, 0, 300, 200}));
  EXPECT_EQ(OriginOf(filling), (XY{7, 9}));
  // The child's x is 50 + 10 - 40 = 20 and its y is 60 + 10 - 100 = -30, so it has moved out above
  // the window's top edge.
  EXPECT_EQ(OriginOf(scrolledChild), (XY{50 - 30, 60 - 90}));

  struct Origins {
    const char* name;
    const VPane& pane;
    XY screen;
    XY topWindow;
  };
  // On the screen the window's (100, 50) is added, which takes (10, 20) to (110, 70). In the top
  // window only the title bar's 19 is added to y, giving 20 + 19 = 39.
  const Origins kOrigins[] = {
      {"pane at window (10, 20)", placed, {110, 70}, {10, 39}},
      {"the window itself", window, {100, 50}, {0, 19}},
  };
  for (const auto& c : kOrigins) {
    SCOPED_TRACE(c.name);
    XY screen{};
    c.pane.GetScreenOrigin(&screen.x, &screen.y);
    EXPECT_EQ(screen, c.screen);
    XY top{};
    c.pane.GetTopWindowOrigin(&top.x, &top.y);
    EXPECT_EQ(top, c.topWindow);
  }
  w32::hooks::ResetSystemMetrics();
}

TEST(VPaneTest, BoxesAreHalfOpen) {
  VContainerPane parent(nullptr, nullptr);
  const VRectShape frame(10, 20, 30, 40);
  VPane pane(&parent, &frame);
  struct Case {
    XY point;
    bool local;
    bool inParent;
  };
  // The pane covers 0 to 29 by 0 to 39 in its own coordinates and 10 to 39 by 20 to 59 in the
  // parent's. The first point on each axis belongs to it and the one at the full width or height
  // does not: (39, 59) is inside for the parent, (40, 20) and (10, 60) are out.
  const Case kCases[] = {
      {{0, 0}, true, false},   {{29, 39}, true, true},   {{30, 0}, false, false},
      {{0, 40}, false, false}, {{-1, 0}, false, false},  {{10, 20}, true, true},
      {{39, 59}, false, true}, {{40, 20}, false, false}, {{10, 60}, false, false},
  };
  for (const auto& c : kCases) {
    // The cases have no names, so the point itself labels a failure.
    SCOPED_TRACE(::testing::Message() << c.point);
    const VPoint point(c.point.x, c.point.y);
    EXPECT_EQ(pane.ContainsLocalPoint(point), c.local);
    EXPECT_EQ(pane.ContainsPoint(point), c.inParent);
  }
}

TEST(VPaneTest, TheMouseIsReadInPaneCoordinates) {
  pane_testing::PaneHarness h;
  const VRectShape frame(10, 20, 30, 40);
  VPane pane(&h.Window(), &frame);
  standin::InputState state;
  state.mouseX = pane_testing::PaneHarness::kScreenX + 10 + 5;
  // Lies 7 above the pane's top edge. The result must be -7, as the position is converted but not
  // limited to the pane.
  state.mouseY = pane_testing::PaneHarness::kScreenY + 20 - 7;
  h.input.SetState(state);
  XY mouse{};
  pane.GetMousePosition(&mouse.x, &mouse.y);
  EXPECT_EQ(mouse, (XY{5, -7}));
}

}  // namespace

}  // namespace vpane_test
