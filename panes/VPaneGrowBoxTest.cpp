/*
 * Checks which panes count as lying at the window's grow box, where a pane's bottom right corner
 * is compared with that of the window. The distance may be up to two pixels, short or beyond, and
 * must hold on both axes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VPane.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_grow_box_test {

namespace {

using pane_testing::PaneHarness;

TEST(VPaneGrowBox, APaneIsAtTheGrowBoxWithinTwoPixelsOfTheWindowsCorner) {
  struct Case {
    const char* name;
    VRectShape holder;  // in the window
    VRectShape frame;   // in the holder
    bool atCorner;
  };
  // The test window's client area is 640 x 480 and can be resized.
  const Case kCases[] = {
      {"Exactly", {0, 0, 640, 480}, {340, 280, 300, 200}, true},
      {"TwoShort", {0, 0, 640, 480}, {338, 278, 300, 200}, true},
      {"TwoBeyond", {0, 0, 640, 480}, {342, 282, 300, 200}, true},
      {"ThreeShortAcross", {0, 0, 640, 480}, {337, 280, 300, 200}, false},
      {"ThreeShortDown", {0, 0, 640, 480}, {340, 277, 300, 200}, false},
      {"InAnotherPane", {40, 80, 600, 400}, {300, 200, 300, 200}, true},
      {"FarAway", {0, 0, 640, 480}, {10, 10, 300, 200}, false},
  };
  // Each case gets its own window, so no pane of an earlier case is around.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h;
    VContainerPane holder(&h.Window(), &c.holder);
    VPane pane(&holder, &c.frame);
    // The corner is judged in the window: in another pane, 40 + 300 + 300 gives 640 and 80 + 200 +
    // 200 gives 480.
    EXPECT_EQ(pane.IsAtGrowBoxCorner(), c.atCorner);
  }
}

TEST(VPaneGrowBox, APaneWithoutAWindowIsNot) {
  const VRectShape frame(0, 0, 300, 200);
  // With a null parent the chain ends here without reaching a window.
  VContainerPane root(nullptr, &frame);
  VPane pane(&root, &frame);
  EXPECT_FALSE(pane.IsAtGrowBoxCorner());
  EXPECT_FALSE(root.IsAtGrowBoxCorner());
}

}  // namespace

}  // namespace vpane_grow_box_test
