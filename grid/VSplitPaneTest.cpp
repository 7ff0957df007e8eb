/*
 * Tests how a split pane lays out, splits, drags, copies, scrolls and draws, by comparing boxes,
 * scroll positions, pane pointers and pixels with fixed expected values. Cases usually build a
 * fresh SplitFixture: a 300 x 200 pane with 16 pixel bars, which leaves 284 x 184 for the content,
 * and the expected numbers mostly derive from those sizes. Table tests make a new fixture or
 * harness per row, so no split, view or setting carries over. Setters are usually called with
 * relayout off, and a last SetSize, Layout or relayout argument then places everything at once.
 * Where Unsplit is involved, pointers are read beforehand and afterwards mostly just compared,
 * because one half's content is deleted.
 */
#include "grid/VSplitPane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VSplitterBar.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"
#include "testing/panes/ScrollerFixture.h"
#include "testing/panes/StripedContent.h"

namespace vsplit_pane_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScopedBarMetrics;
using pane_testing::ScopedRecordingLook;
using pane_testing::StripedContent;

constexpr int16_t kWin = kAppearanceWindowsSecond;

// A pane's place and size as one value, so a single EXPECT_EQ checks four numbers. The default,
// all zero, doubles as the "hidden" entry in the tables below, which is why those test the width
// before using a box.
struct Box {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// gtest finds this through the namespace of Box and prints readable numbers when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}

// The position is relative to the parent: with the split pane at (10, 10) in the window, content
// that starts at its corner still reads (0, 0).
Box BoxOf(const VPane* pane) {
  Box box;
  pane->GetPosition(&box.x, &box.y);
  pane->GetSize(&box.width, &box.height);
  return box;
}

int32_t ScrollYOf(const VPane* pane) {
  int32_t x = 0;
  int32_t y = 0;
  pane->GetScrollPosition(&x, &y);
  return y;
}

// A strip of a given thickness: its own height (or width) is what the
// layout reads.
VScrollablePane* Strip(VContainerPane* parent, int32_t width, int32_t height) {
  // The size is set without redraw or layout of the parent. A strip uses a VScrollablePane because
  // the scrolling tests read its own scroll position back.
  auto* strip = new VScrollablePane(parent);
  strip->SetSize(width, height, kRedrawNone);
  return strip;
}

// A pane for the corners and the ends of the bars. The size matters where the layout reads it,
// such as the 30 high lead of the vertical bar; a corner's 1 x 1 is replaced by the layout.
VPane* Plain(VContainerPane* parent, int32_t width, int32_t height) {
  auto* pane = new VPane(parent, nullptr);
  pane->SetSize(width, height, kRedrawNone);
  return pane;
}

// A split pane in the test window (Windows look, bars 16 thick), both boxes
// wanted, with a content of 1000 x 1000.
struct SplitFixture {
  // The last two flags belong to the bars; both split directions are wanted whatever they say, so
  // a box is missing only when its bar is. SetSize comes last so that its layout already finds the
  // scrolled pane and the image size.
  explicit SplitFixture(int32_t width = 300, int32_t height = 200, int32_t x = 10, int32_t y = 10,
                        bool vertical = true, bool horizontal = true)
      : h(kWin) {
    pane = new VSplitPane(&h.Window(), vertical, horizontal, true, true);
    pane->MoveTo(x, y, kRedrawNone);
    content = new VScrollablePane(pane);
    content->SetImageSize(1000, 1000, false, 0);
    pane->SetScrolledPane(content, false);
    pane->SetSize(width, height, kRedrawLater);
  }
  // Runs while h is still alive, since members are destroyed after this body. A port that any step
  // of the test took and did not give back shows up here.
  ~SplitFixture() { EXPECT_EQ(h.Window().PortsOut(), 0); }

  // The order of the members counts: the harness is built first, then the bar metrics, and both
  // are in force before the constructor body creates the pane. Destruction goes the other way,
  // metrics before harness.
  PaneHarness h;
  ScopedBarMetrics metrics{16};
  // Neither pointer is deleted here. The pane is a child of the harness window, and content is a
  // child of the pane until a split moves it into the first half; it dangles once that half is
  // removed.
  VSplitPane* pane = nullptr;
  VScrollablePane* content = nullptr;
};

// --- Layout ----------------------------------------------------------------------

TEST(VSplitPaneLayout, HeadersBarsAndBoxesShareThePane) {
  SplitFixture f;
  VScrollablePane* columnHeader = Strip(f.pane, 10, 20);
  VScrollablePane* rowHeader = Strip(f.pane, 50, 10);
  VPane* corner = Plain(f.pane, 1, 1);
  f.pane->SetColumnHeaderView(columnHeader, false);
  f.pane->SetRowHeaderView(rowHeader, false);
  f.pane->SetTopLeftCornerView(corner, true);

  // Width 300 - 50 (row header) - 16 (bar) = 234, height 200 - 20 (column header) - 16 = 164. The
  // headers keep their thickness and take the content's length along the other axis.
  EXPECT_EQ(BoxOf(f.content), (Box{50, 20, 234, 164}));
  EXPECT_EQ(BoxOf(corner), (Box{0, 0, 50, 20}));
  EXPECT_EQ(BoxOf(columnHeader), (Box{50, 0, 234, 20}));
  EXPECT_EQ(BoxOf(rowHeader), (Box{0, 20, 50, 164}));
  ASSERT_NE(f.pane->GetTopBottomBox(), nullptr);
  ASSERT_NE(f.pane->GetLeftRightBox(), nullptr);
  EXPECT_EQ(BoxOf(f.pane->GetTopBottomBox()), (Box{284, 0, 16, 5}));
  // The box takes the first 5 pixels and the bar runs from there to 185, one pixel past 184 where
  // the horizontal bar starts. The horizontal bar likewise ends at 285, one past 284.
  EXPECT_EQ(BoxOf(f.pane->GetVerticalBar()), (Box{284, 5, 16, 180}));
  EXPECT_EQ(BoxOf(f.pane->GetLeftRightBox()), (Box{0, 184, 5, 16}));
  EXPECT_EQ(BoxOf(f.pane->GetHorizontalBar()), (Box{5, 184, 280, 16}));
}

TEST(VSplitPaneLayout, OnlyAVerticalBarKeepsClearOfTheGrowBox) {
  // 640 x 480 is the window's client area: the pane's corner is its grow box.
  SplitFixture f(300, 200, 340, 280, true, false);
  // 340 + 300 = 640 and 280 + 200 = 480, so the corners coincide. The bar then ends at 5 + 179 =
  // 184, which leaves the bottom 16 pixels free although no horizontal bar is there.
  EXPECT_TRUE(f.pane->IsAtGrowBoxCornerFlag());
  EXPECT_EQ(BoxOf(f.pane->GetVerticalBar()), (Box{284, 5, 16, 179}));
}

TEST(VSplitPaneLayout, ATinyPaneGivesNoChildANegativeSize) {
  SplitFixture f;
  f.pane->SetColumnHeaderView(Strip(f.pane, 10, 20), false);
  f.pane->SetRowHeaderView(Strip(f.pane, 50, 10), false);
  f.pane->SetColumnBandView(Strip(f.pane, 10, 15), false);
  f.pane->SetRowBandView(Strip(f.pane, 15, 10), false);
  f.pane->SetVerticalBarLeadView(Plain(f.pane, 16, 30), false);
  f.pane->SetHorizontalBarLeadView(Plain(f.pane, 40, 16), false);
  // Far less than the strips ask for: the height alone would need 20 + 15 + 16 = 51 pixels and the
  // width 50 + 15 + 16 = 81. Every subtraction in the layout has to stop at 0.
  f.pane->SetSize(20, 20, kRedrawLater);
  // Child indices start at 1, so the last one equals the count.
  for (int32_t index = 1; index <= f.pane->CountChildren(); ++index) {
    const Box box = BoxOf(f.pane->GetChild(index));
    EXPECT_GE(box.width, 0) << index << " " << box;
    EXPECT_GE(box.height, 0) << index << " " << box;
  }
}

TEST(VSplitPaneLayout, AVerticalMaximumOfZeroTurnsThatBarOff) {
  SplitFixture f;
  // An image 100 high fits the 184 visible rows, which leaves nothing to scroll vertically, while
  // 1000 across 284 still does. The bar stays in place and is only inactive.
  f.content->SetImageSize(1000, 100, false, 0);
  f.pane->Layout(kRedrawLater);
  EXPECT_FALSE(f.pane->GetVerticalBar()->IsActive());
  EXPECT_TRUE(f.pane->GetHorizontalBar()->IsActive());
}

TEST(VSplitPaneLayout, AMinimumHalfOfHalfThePaneHidesTheBox) {
  SplitFixture f;
  // The box goes by half the pane, 200 / 2 = 100, so 100 hides it and 99 shows it. Split counts
  // the separator as well and already refuses 98, as RefusalsChangeNothing checks. The -1 leaves
  // the width without a limit.
  f.pane->SetMinimumHalfSizes(-1, 100);
  f.pane->Layout(kRedrawLater);
  EXPECT_FALSE(f.pane->GetTopBottomBox()->IsVisible());
  // With the box hidden the bar starts at 0 and still ends at 185, so it gains exactly the 5
  // pixels of the box.
  EXPECT_EQ(BoxOf(f.pane->GetVerticalBar()), (Box{284, 0, 16, 185}));
  ASSERT_FALSE(f.pane->Split(true, 50));
  f.pane->SetMinimumHalfSizes(-1, 99);
  f.pane->Layout(kRedrawLater);
  EXPECT_TRUE(f.pane->GetTopBottomBox()->IsVisible());
}

TEST(VSplitPaneLayout, CornerModesShowAndSizeTheCorners) {
  // The top-right corner, between a column header 20 high and a row band
  // 30 wide, either of which may be missing.
  struct Case {
    int32_t mode;
    bool header;
    bool band;
    Box expected;  // width 0: hidden
  };
  // For this corner, mode 0 needs the header, 1 the band, 2 the header without the band, 3 the
  // band without the header, 4 either one, 5 both, and 6 hides it even with both. Width comes from
  // the band and height from the header; if one is missing, the other's thickness serves for both,
  // giving 20 x 20 or 30 x 30. The corner ends at 284, so x is 284 - 30 = 254 or 284 - 20 = 264.
  const Case kCases[] = {
      {0, true, true, {254, 0, 30, 20}},  {0, true, false, {264, 0, 20, 20}},
      {0, false, true, {}},               {1, true, true, {254, 0, 30, 20}},
      {1, false, true, {254, 0, 30, 30}}, {1, true, false, {}},
      {2, true, false, {264, 0, 20, 20}}, {2, true, true, {}},
      {3, false, true, {254, 0, 30, 30}}, {3, true, true, {}},
      {4, true, true, {254, 0, 30, 20}},  {4, true, false, {264, 0, 20, 20}},
      {4, false, true, {254, 0, 30, 30}}, {4, false, false, {}},
      {5, true, true, {254, 0, 30, 20}},  {5, true, false, {}},
      {5, false, true, {}},               {6, true, true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " header " << c.header << " band "
                                    << c.band);
    SplitFixture f;
    // A null strip is passed on to the setter as it is and means that the point has no view.
    VScrollablePane* header = c.header ? Strip(f.pane, 10, 20) : nullptr;
    VScrollablePane* band = c.band ? Strip(f.pane, 30, 10) : nullptr;
    VPane* corner = Plain(f.pane, 1, 1);
    f.pane->SetColumnHeaderView(header, false);
    f.pane->SetRowBandView(band, false);
    f.pane->SetTopRightCornerView(corner, false);
    f.pane->SetCornerMode(kCornerTopRight, c.mode);
    // Needed even after SetCornerMode: 5 is the default mode, so the rows with 5 change nothing
    // there and cause no layout, and the views above were set without one.
    f.pane->Layout(kRedrawLater);
    if (c.expected.width == 0) {
      // A hidden view is parked outside the pane with no size, not just left where it was.
      EXPECT_EQ(BoxOf(corner), (Box{-1000, -1000, 0, 0}));
    } else {
      EXPECT_EQ(BoxOf(corner), c.expected);
    }
    // Without the band, the header leaves the corner its room.
    if (header && !band) {
      // In mode 0 the header shrinks to 284 - 20 = 264; in mode 1 the corner is hidden, its width
      // is 0 and the header gets all 284.
      EXPECT_EQ(BoxOf(header).width, 284 - c.expected.width);
    }
  }
}

TEST(VSplitPaneLayout, CornersSitAtTheirEndsOfTheStrips) {
  SplitFixture f;
  f.pane->SetColumnHeaderView(Strip(f.pane, 10, 20), false);
  f.pane->SetRowHeaderView(Strip(f.pane, 50, 10), false);
  f.pane->SetColumnBandView(Strip(f.pane, 10, 15), false);
  f.pane->SetRowBandView(Strip(f.pane, 30, 10), false);
  VPane* topRight = Plain(f.pane, 1, 1);
  VPane* bottomLeft = Plain(f.pane, 1, 1);
  VPane* bottomRight = Plain(f.pane, 1, 1);
  f.pane->SetTopRightCornerView(topRight, false);
  f.pane->SetBottomLeftCornerView(bottomLeft, false);
  // The only setter here that asks for a layout, so all seven views are placed in one pass. The
  // corner modes stay at their default of 5, which shows a corner when both its strips exist.
  f.pane->SetBottomRightCornerView(bottomRight, true);
  EXPECT_EQ(BoxOf(topRight), (Box{254, 0, 30, 20}));
  EXPECT_EQ(BoxOf(bottomLeft), (Box{0, 169, 50, 15}));
  EXPECT_EQ(BoxOf(bottomRight), (Box{254, 169, 30, 15}));
  // The bottom strip starts at 184 - 15 = 169 and the right one at 284 - 30 = 254. Between the
  // strips remain 254 - 50 = 204 pixels across and 169 - 20 = 149 down.
  EXPECT_EQ(BoxOf(f.pane->ColumnBandView()), (Box{50, 169, 204, 15}));
  EXPECT_EQ(BoxOf(f.pane->RowBandView()), (Box{254, 20, 30, 149}));
}

TEST(VSplitPaneLayout, ViewsAtTheBarsGoWithTheirBars) {
  struct Case {
    bool vertical;
    bool horizontal;
    Box verticalLead;  // width 0: hidden
    Box horizontalLead;
    Box barCorner;
    Box horizontalBar;
  };
  // The lead view comes first, then the box, then the bar: 40 + 5 = 45. From there the horizontal
  // bar runs to 285 beside a vertical bar and to 300 without one. The square between the bars
  // needs both; the empty horizontal bar in the second row is never read.
  const Case kCases[] = {
      {true, true, {284, 0, 16, 30}, {0, 184, 40, 16}, {284, 184, 16, 16}, {45, 184, 240, 16}},
      {true, false, {284, 0, 16, 30}, {}, {}, {}},
      {false, true, {}, {0, 184, 40, 16}, {}, {45, 184, 255, 16}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vertical << c.horizontal);
    SplitFixture f(300, 200, 10, 10, c.vertical, c.horizontal);
    VPane* verticalLead = Plain(f.pane, 16, 30);
    VPane* horizontalLead = Plain(f.pane, 40, 16);
    VPane* barCorner = Plain(f.pane, 16, 16);
    f.pane->SetVerticalBarLeadView(verticalLead, false);
    f.pane->SetHorizontalBarLeadView(horizontalLead, false);
    f.pane->SetScrollBarCornerView(barCorner, true);
    const Box hidden{-1000, -1000, 0, 0};
    EXPECT_EQ(BoxOf(verticalLead), c.verticalLead.width ? c.verticalLead : hidden);
    EXPECT_EQ(BoxOf(horizontalLead), c.horizontalLead.width ? c.horizontalLead : hidden);
    EXPECT_EQ(BoxOf(barCorner), c.barCorner.width ? c.barCorner : hidden);
    // A box exists only together with its bar, so without this test the pointer would be null.
    if (c.vertical) {
      EXPECT_EQ(BoxOf(f.pane->GetTopBottomBox()), (Box{284, 30, 16, 5}));
    }
    if (c.horizontal) {
      EXPECT_EQ(BoxOf(f.pane->GetLeftRightBox()), (Box{40, 184, 5, 16}));
      EXPECT_EQ(BoxOf(f.pane->GetHorizontalBar()), c.horizontalBar);
    }
  }
}

TEST(VSplitPaneBars, ASplitPanePassesBarsAndWishesToItsHalves) {
  SplitFixture f;
  ASSERT_TRUE(f.pane->Split(true, 100));
  // Two different removals: hiding the bar also takes its box but leaves the top-bottom wish set,
  // whereas dropping the left-right wish takes the box and leaves the horizontal bar. Both calls
  // go to the split pane, which has neither bars nor boxes of its own.
  f.pane->ShowVerticalBar(false, true);
  f.pane->SetLeftRightSplittable(false, true);
  for (VSplitPane* half : {f.pane->GetFirstHalf(), f.pane->GetSecondHalf()}) {
    EXPECT_EQ(half->GetVerticalBar(), nullptr);
    EXPECT_EQ(half->GetTopBottomBox(), nullptr);
    EXPECT_TRUE(half->IsTopBottomSplittable());
    EXPECT_FALSE(half->IsLeftRightSplittable());
    EXPECT_EQ(half->GetLeftRightBox(), nullptr);
    EXPECT_NE(half->GetHorizontalBar(), nullptr);
  }
}

TEST(VSplitPaneBars, HidingABarDeletesItsBoxAndShowingBringsItBack) {
  SplitFixture f;
  // Taken while the box exists, as the guard later tells a deleted box from one that was merely
  // detached.
  const VPaneGuard box(f.pane->GetLeftRightBox());
  f.pane->ShowHorizontalBar(false, true);
  EXPECT_EQ(f.pane->GetLeftRightBox(), nullptr);
  EXPECT_FALSE(box.IsAlive());
  // The wish outlives the box, and this is what lets ShowHorizontalBar(true) create a new one.
  EXPECT_TRUE(f.pane->IsLeftRightSplittable());
  f.pane->ShowHorizontalBar(true, true);
  ASSERT_NE(f.pane->GetLeftRightBox(), nullptr);
  EXPECT_EQ(BoxOf(f.pane->GetLeftRightBox()), (Box{0, 184, 5, 16}));
}

TEST(VSplitPaneViews, TheFamilySetsDetachesAndShows) {
  SplitFixture f;
  VPane* first = Plain(f.pane, 10, 10);
  const VPaneGuard firstGuard(first);
  f.pane->SetView(kSplitScrollBarCorner, first, true);
  EXPECT_EQ(f.pane->ScrollBarCornerView(), first);
  // The view asked for 10 x 10, but the layout gives it the whole 16 x 16 square between the bars.
  EXPECT_EQ(BoxOf(first), (Box{284, 184, 16, 16}));
  VPane* second = Plain(f.pane, 10, 10);
  // The pane deletes the view it replaces, so a caller who wants to keep the old one must detach
  // it first.
  f.pane->SetScrollBarCornerView(second, false);
  EXPECT_FALSE(firstGuard.IsAlive());
  f.pane->ShowScrollBarCornerView(false, false);
  EXPECT_FALSE(f.pane->IsScrollBarCornerViewShown());
  EXPECT_FALSE(second->IsLayoutVisible());
  // Detaching hands the same pane back undeleted and empties the point; IsViewShown then answers
  // false because there is no view.
  EXPECT_EQ(f.pane->DetachScrollBarCornerView(false), second);
  EXPECT_EQ(f.pane->ScrollBarCornerView(), nullptr);
  EXPECT_FALSE(f.pane->IsScrollBarCornerViewShown());
}

// --- Splitting ---------------------------------------------------------------------

TEST(VSplitPaneSplit, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    int32_t minHalfHeight;
    bool splitFirst;
    bool withoutContent;
    int32_t position;
  };
  // 200 high: (200 - 5) / 2 = 97.
  const Case kCases[] = {
      {"already split", -1, true, false, 50},
      {"no scrolled pane", -1, false, true, 50},
      {"negative position", -1, false, false, -1},
      {"minimum half does not fit twice", 98, false, false, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SplitFixture f;
    f.pane->SetMinimumHalfSizes(-1, c.minHalfHeight);
    if (c.withoutContent) f.pane->SetScrolledPane(nullptr, true);
    if (c.splitFirst) {
      ASSERT_TRUE(f.pane->Split(true, 100));
    }
    // Null for the unsplit rows, so comparing it afterwards also proves that a refused split made
    // no half. The child count would show a separator or a second half left behind.
    VSplitPane* first = f.pane->GetFirstHalf();
    const int32_t children = f.pane->CountChildren();
    EXPECT_FALSE(f.pane->Split(true, c.position));
    EXPECT_EQ(f.pane->GetFirstHalf(), first);
    EXPECT_EQ(f.pane->CountChildren(), children);
    // The content is looked at only where the pane should still hold it: an earlier split has
    // moved it into the first half, and SetScrolledPane(nullptr) has taken it out.
    if (!c.splitFirst && !c.withoutContent) {
      EXPECT_FALSE(f.pane->IsSplit());
      EXPECT_EQ(f.content->GetParent(), f.pane);
    }
  }
}

TEST(VSplitPaneSplit, PositionsKeepTheMinimumHalf) {
  struct Case {
    int32_t minHalfHeight;
    int32_t position;
    int32_t firstHeight;
  };
  // Without a minimum even 0 is accepted and gives an empty first half. With 30, the position is
  // held between 30 and 200 - 5 - 30 = 165, so 180 becomes 165 and leaves the second half exactly
  // 30.
  const Case kCases[] = {
      {-1, 0, 0}, {-1, 120, 120}, {30, 0, 30}, {30, 10, 30}, {30, 180, 165}, {30, 165, 165},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "m " << c.minHalfHeight << " at " << c.position);
    SplitFixture f;
    f.pane->SetMinimumHalfSizes(-1, c.minHalfHeight);
    ASSERT_TRUE(f.pane->Split(true, c.position));
    EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()), (Box{0, 0, 300, c.firstHeight}));
    EXPECT_EQ(BoxOf(f.pane->GetSeparator()), (Box{0, c.firstHeight, 300, 5}));
    EXPECT_EQ(BoxOf(f.pane->GetSecondHalf()),
              (Box{0, c.firstHeight + 5, 300, 200 - c.firstHeight - 5}));
  }
}

TEST(VSplitPaneSplit, TheFirstHalfTakesTheContentAndTheSecondContinuesIt) {
  SplitFixture f;
  VScrollablePane* header = Strip(f.pane, 10, 20);
  f.pane->SetColumnHeaderView(header, false);
  f.pane->SetCornerMode(kCornerTopLeft, 2);
  f.pane->SetMinimumHalfSizes(40, 30);
  f.pane->ScrollBy(0, 70, kRedrawLater);
  ASSERT_EQ(ScrollYOf(f.content), 70);
  ASSERT_TRUE(f.pane->Split(true, 80));

  VSplitPane* first = f.pane->GetFirstHalf();
  VSplitPane* second = f.pane->GetSecondHalf();
  EXPECT_EQ(f.content->GetParent(), first);
  EXPECT_EQ(first->GetScrolledPane(), f.content);
  // The split pane has no scrolled pane of its own now; the answer comes from the first half,
  // which received the original and not a copy.
  EXPECT_EQ(f.pane->GetScrolledPane(), f.content);
  EXPECT_EQ(first->ColumnHeaderView(), header);
  EXPECT_EQ(first->GetCornerMode(kCornerTopLeft), 2);
  EXPECT_NE(first->GetVerticalBar(), nullptr);
  EXPECT_NE(first->GetTopBottomBox(), nullptr);
  EXPECT_EQ(f.pane->GetVerticalBar(), nullptr);
  EXPECT_EQ(f.pane->ColumnHeaderView(), nullptr);
  EXPECT_EQ(first->GetEnclosingPane(), f.pane);
  EXPECT_EQ(second->GetEnclosingPane(), f.pane);
  // A view set on a split pane is ignored.
  VPane* late = Plain(&f.h.Window(), 5, 5);
  // The view was created on the window and not on the pane, so an unchanged parent shows that the
  // call did not adopt it.
  f.pane->SetRowHeaderView(late, false);
  EXPECT_EQ(f.pane->RowHeaderView(), nullptr);
  EXPECT_EQ(late->GetParent(), &f.h.Window());

  ASSERT_NE(second->GetScrolledPane(), nullptr);
  EXPECT_NE(second->GetScrolledPane(), f.content);
  EXPECT_NE(second->ColumnHeaderView(), nullptr);
  // The clone starts scrolled further by the split position, 70 + 80 = 150, and not by the height
  // the first half's content shows, which is smaller by the header and the bar.
  EXPECT_EQ(ScrollYOf(second->GetScrolledPane()), 70 + 80);
  int32_t width = 0;
  int32_t height = 0;
  second->GetMinimumHalfSizeSettings(&width, &height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 30);
}

TEST(VSplitPaneSplit, ResizedHalvesKeepTheirProportions) {
  struct Case {
    bool topBottom;
    int32_t from;
    int32_t to;
    int32_t first;
    int32_t second;
  };
  // At 205 the halves have 100 pixels each around the separator. The first half's share of a
  // change of 100 is 100 * 100 / 205, cut to 48, and the second takes the other 52: growing gives
  // 148 and 152, shrinking 52 and 48.
  const Case kCases[] = {
      {true, 205, 305, 148, 152},
      {false, 205, 305, 148, 152},
      {true, 205, 105, 52, 48},
      // Smaller than the separator: nothing goes below 0.
      {true, 205, 3, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.topBottom << " " << c.from << " -> " << c.to);
    SplitFixture f(c.topBottom ? 300 : c.from, c.topBottom ? c.from : 300);
    ASSERT_TRUE(f.pane->Split(c.topBottom, 100));
    if (c.topBottom) {
      f.pane->SetSize(300, c.to, kRedrawLater);
      EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()), (Box{0, 0, 300, c.first}));
      EXPECT_EQ(BoxOf(f.pane->GetSecondHalf()), (Box{0, c.first + 5, 300, c.second}));
      // The separator keeps its 5 pixels even in a pane 3 high, where both halves are 0.
      EXPECT_EQ(BoxOf(f.pane->GetSeparator()), (Box{0, c.first, 300, 5}));
    } else {
      f.pane->SetSize(c.to, 300, kRedrawLater);
      EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()), (Box{0, 0, c.first, 300}));
      EXPECT_EQ(BoxOf(f.pane->GetSecondHalf()), (Box{c.first + 5, 0, c.second, 300}));
    }
  }
}

TEST(VSplitPaneSplit, MovesStayWithinTheMinimumOrRemoveAHalf) {
  struct Case {
    const char* what;
    int32_t minHalfHeight;
    int32_t delta;
    int32_t firstHeight;  // -1: unsplit
    bool firstKept;       // when unsplit
  };
  // Split at 100 in 200: the second half is 95 high.
  const Case kCases[] = {
      {"a move", -1, 30, 130, false},
      {"first half down to 16", -1, -84, 16, false},
      {"first half below 16", -1, -85, -1, false},
      {"second half down to 16", -1, 79, 179, false},
      {"second half below 16", -1, 80, -1, true},
      {"cut to the minimum above", 40, -70, 40, false},
      {"cut to the minimum below", 40, 70, 155, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SplitFixture f;
    ASSERT_TRUE(f.pane->Split(true, 100));
    f.pane->SetMinimumHalfSizes(-1, c.minHalfHeight);
    // Read before the move because removing a half deletes its content. Afterwards these pointers
    // serve for comparison only and must not be followed.
    const VScrollablePane* firstContent = f.pane->GetFirstHalf()->GetScrolledPane();
    const VScrollablePane* secondContent = f.pane->GetSecondHalf()->GetScrolledPane();
    f.pane->MoveSplitBy(c.delta);
    if (c.firstHeight < 0) {
      EXPECT_FALSE(f.pane->IsSplit());
      EXPECT_EQ(f.pane->GetScrolledPane(), c.firstKept ? firstContent : secondContent);
      // After the unsplit the content fills the pane up to its bars again, 300 - 16 by 200 - 16.
      EXPECT_EQ(BoxOf(f.pane->GetScrolledPane()), (Box{0, 0, 284, 184}));
      continue;
    }
    ASSERT_TRUE(f.pane->IsSplit());
    EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()), (Box{0, 0, 300, c.firstHeight}));
    EXPECT_EQ(BoxOf(f.pane->GetSeparator()), (Box{0, c.firstHeight, 300, 5}));
    EXPECT_EQ(BoxOf(f.pane->GetSecondHalf()),
              (Box{0, c.firstHeight + 5, 300, 195 - c.firstHeight}));
  }
}

// --- Drags and clicks ---------------------------------------------------------------

// Presses the bar at (x, y), drags it by (dx, dy) and lets go: the bar's
// own MouseDown runs the drag.
void DragBar(PaneHarness& h, VSplitterBar* bar, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  VEventState event = h.PressAt(*bar, x, y);
  // The moves and the release have to be set up before MouseDown, which runs the whole drag before
  // it returns. Positions are local to the bar, so (dx, dy) is the distance from the press.
  h.DragTo(*bar, x + dx, y + dy, 2);
  EXPECT_TRUE(bar->MouseDown(event));
}

TEST(VSplitPaneDrags, ABoxDragSplitsOnlyWhenItGoesFarEnough) {
  struct Case {
    bool topBottom;
    int32_t distance;
    bool splits;
  };
  const Case kCases[] = {
      {true, 5, false}, {true, -20, false}, {true, 40, true},
      {false, 5, false}, {false, -20, false}, {false, 40, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.topBottom << " by " << c.distance);
    SplitFixture f;
    // Paints the window first, so that the picture taken below is complete and later differences
    // can come only from the drag.
    f.h.Update();
    const w32::POINT corner = f.h.ScreenPoint(*f.pane, 0, 0);
    const w32::RECT screenBox{corner.x, corner.y, corner.x + 300, corner.y + 200};
    const std::vector<uint32_t> before = f.h.ScreenPixels(screenBox);
    // Fetched before the drag, since a successful split hands the boxes on to the first half. The
    // presses below hit the middle of the box, which is 16 x 5 for top-bottom and 5 x 16 for
    // left-right.
    VSplitterBar* box = c.topBottom ? f.pane->GetTopBottomBox() : f.pane->GetLeftRightBox();
    if (c.topBottom) {
      DragBar(f.h, box, 8, 2, 0, c.distance);
    } else {
      DragBar(f.h, box, 2, 8, c.distance, 0);
    }
    ASSERT_EQ(f.pane->IsSplit(), c.splits);
    if (!c.splits) {
      // The band is gone again.
      EXPECT_TRUE(f.h.ScreenPixels(screenBox) == before);
      continue;
    }
    EXPECT_EQ(f.pane->IsSplitTopBottom(), c.topBottom);
    const Box first = BoxOf(f.pane->GetFirstHalf());
    EXPECT_EQ(c.topBottom ? first.height : first.width, c.distance);
  }
}

TEST(VSplitPaneDrags, ASplitPastThePaneStaysInsideIt) {
  // 20 high: the content is 4 high, so the band's limits cross.
  SplitFixture f(300, 20);
  DragBar(f.h, f.pane->GetTopBottomBox(), 8, 2, 0, 40);
  ASSERT_TRUE(f.pane->IsSplit());
  // The drag asks for 40, but the layout holds the first half at 20 - 5 = 15, so the separator
  // stays inside and the second half starts at 20 with no height.
  EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()), (Box{0, 0, 300, 15}));
  EXPECT_EQ(BoxOf(f.pane->GetSeparator()), (Box{0, 15, 300, 5}));
  EXPECT_EQ(BoxOf(f.pane->GetSecondHalf()), (Box{0, 20, 300, 0}));
}

TEST(VSplitPaneDrags, ASeparatorDraggedTooFarRemovesTheHalfItSqueezes) {
  struct Case {
    const char* what;
    int32_t distance;
    int32_t firstHeight;  // -1: unsplit
    bool firstKept;
  };
  // Split at 100 in 200.
  const Case kCases[] = {
      {"a move", -30, 70, false},
      {"first half below 16", -90, -1, false},
      {"second half below 16", 85, -1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SplitFixture f;
    ASSERT_TRUE(f.pane->Split(true, 100));
    VScrollablePane* firstContent = f.pane->GetFirstHalf()->GetScrolledPane();
    VScrollablePane* secondContent = f.pane->GetSecondHalf()->GetScrolledPane();
    DragBar(f.h, f.pane->GetSeparator(), 20, 2, 0, c.distance);
    if (c.firstHeight >= 0) {
      ASSERT_TRUE(f.pane->IsSplit());
      EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()).height, c.firstHeight);
      continue;
    }
    EXPECT_FALSE(f.pane->IsSplit());
    EXPECT_EQ(f.pane->GetScrolledPane(), c.firstKept ? firstContent : secondContent);
  }
}

TEST(VSplitPaneDrags, ADoubleClickOnTheSeparatorKeepsTheSecondHalfAndTheFocus) {
  SplitFixture f;
  // The focus is put into the content that the double click will remove. The split must keep it
  // there while moving the content into the first half, and the unsplit must then pass it on to
  // the kept content.
  f.content->SetFocusable(true);
  ASSERT_TRUE(f.content->RequestFocus());
  f.pane->ScrollBy(0, 30, kRedrawLater);
  ASSERT_TRUE(f.pane->Split(true, 100));
  VScrollablePane* kept = f.pane->GetSecondHalf()->GetScrolledPane();
  const VPaneGuard removed(f.content);
  ASSERT_TRUE(f.content->HasFocus());
  ASSERT_EQ(f.pane->GetFocusedScrolledPane(), f.content);

  pane_testing::ClickOptions twice;
  twice.count = 2;
  f.h.Click(*f.pane->GetSeparator(), 20, 2, twice);
  EXPECT_FALSE(f.pane->IsSplit());
  EXPECT_FALSE(removed.IsAlive());
  ASSERT_EQ(f.pane->GetScrolledPane(), kept);
  EXPECT_EQ(kept->GetParent(), f.pane);
  EXPECT_EQ(BoxOf(kept), (Box{0, 0, 284, 184}));
  // 30 from the scroll before the split plus 100 for the split position; hoisting the second half
  // does not reset it.
  EXPECT_EQ(ScrollYOf(kept), 130);
  EXPECT_TRUE(kept->HasFocus());
  EXPECT_EQ(f.pane->GetFocus(), kept);
  // The bars, the boxes and the flags came back with the content.
  EXPECT_EQ(BoxOf(f.pane->GetVerticalBar()), (Box{284, 5, 16, 180}));
  EXPECT_NE(f.pane->GetLeftRightBox(), nullptr);
  EXPECT_TRUE(f.pane->IsTopBottomSplittable());
  // The content, two bars and two boxes; both halves and the separator are gone.
  EXPECT_EQ(f.pane->CountChildren(), 5);
}

TEST(VSplitPaneDrags, ASplitHalfSplitsAgainAndUnsplitsIntoItsParent) {
  SplitFixture f;
  ASSERT_TRUE(f.pane->Split(true, 100));
  VSplitPane* second = f.pane->GetSecondHalf();
  // The second half is 300 x 95 and splits left-right at 120, so the tree has three unsplit panes:
  // one above and two side by side below.
  ASSERT_TRUE(second->Split(false, 120));
  std::vector<VSplitPane*> leaves;
  f.pane->CollectLeaves(leaves);
  ASSERT_EQ(leaves.size(), 3U);
  EXPECT_EQ(leaves[0], f.pane->GetFirstHalf());
  EXPECT_EQ(leaves[1], second->GetFirstHalf());
  EXPECT_EQ(leaves[2], second->GetSecondHalf());
  EXPECT_TRUE(leaves[0]->IsAtTopLeft());
  EXPECT_FALSE(leaves[0]->IsAtBottomEdge());
  EXPECT_TRUE(leaves[1]->IsAtBottomLeft());
  EXPECT_TRUE(leaves[2]->IsAtBottomRight());
  // It covers the bottom edge but is split itself, and the edge queries answer true only for
  // unsplit panes.
  EXPECT_FALSE(second->IsAtBottomEdge());
  EXPECT_EQ(leaves[2]->GetTopPane(), f.pane);

  // Removing the first half hoists the split second half.
  VScrollablePane* deepFirst = second->GetFirstHalf()->GetScrolledPane();
  f.pane->Unsplit(true);
  ASSERT_TRUE(f.pane->IsSplit());
  EXPECT_FALSE(f.pane->IsSplitTopBottom());
  EXPECT_EQ(f.pane->GetFirstHalf()->GetEnclosingPane(), f.pane);
  EXPECT_EQ(f.pane->GetScrolledPane(), deepFirst);
  // The pane takes over the split itself, direction included, so its new halves stand side by side
  // over the full 200. The width stayed 300, and the separator therefore stays at 120.
  EXPECT_EQ(BoxOf(f.pane->GetFirstHalf()).height, 200);
  EXPECT_EQ(BoxOf(f.pane->GetSeparator()), (Box{120, 0, 5, 200}));
}

// --- Messages and queries ---------------------------------------------------------

TEST(VSplitPaneMessages, TheFocusedScrolledPaneIsFoundInTheTree) {
  SplitFixture f;
  ASSERT_TRUE(f.pane->Split(true, 100));
  VScrollablePane* first = f.pane->GetFirstHalf()->GetScrolledPane();
  VScrollablePane* second = f.pane->GetSecondHalf()->GetScrolledPane();
  EXPECT_EQ(f.pane->GetFocusedScrolledPane(), nullptr);
  second->SetFocusable(true);
  ASSERT_TRUE(second->RequestFocus());
  EXPECT_EQ(f.pane->GetFocusedScrolledPane(), second);
  // Asked of a half, the question goes to the top of the tree.
  EXPECT_EQ(f.pane->GetFirstHalf()->GetFocusedScrolledPane(), second);
  VPane* answer = nullptr;
  // The argument carries the address of the variable that receives the answer; the return value
  // only says that the message was handled.
  EXPECT_TRUE(f.pane->HandleMessage(&f.h.Window(), kMsgGetFocusedScrolledPane,
                                    reinterpret_cast<intptr_t>(&answer)));
  EXPECT_EQ(answer, second);
  // Unlike the question for the focus, GetScrolledPane takes the first half's pane even while the
  // second has the focus.
  EXPECT_EQ(f.pane->GetScrolledPane(), first);
}

TEST(VSplitPaneMessages, ARelayoutOfAHalfLaysOutTheWholeTree) {
  SplitFixture f;
  ASSERT_TRUE(f.pane->Split(true, 100));
  VScrollablePane* second = f.pane->GetSecondHalf()->GetScrolledPane();
  second->MoveTo(7, 7, kRedrawNone);
  f.content->MoveTo(7, 7, kRedrawNone);
  // Only the first half gets the message, yet the content of the second must return to its place
  // too: the layout starts at the top of the tree. Heights are 100 - 16 = 84 and 95 - 16 = 79.
  EXPECT_TRUE(f.pane->GetFirstHalf()->HandleMessage(f.content, kMsgRelayoutScroller, 0));
  EXPECT_EQ(BoxOf(f.content), (Box{0, 0, 284, 84}));
  EXPECT_EQ(BoxOf(second), (Box{0, 0, 284, 79}));
}

// --- Copies and scrolling -----------------------------------------------------------

// Scrolls its children's pixels, as the grid's panes do.
class ChildScrollPane : public VSplitPane {
 public:
  // Top-bottom splitting is wanted and left-right is not, so a copy that swapped the two flags or
  // set both alike would be noticed.
  ChildScrollPane(VContainerPane* parent) : VSplitPane(parent, true, true, true, false) {
    SetChildScroll(true);
  }
};

TEST(VSplitPaneCopies, CloneCopiesViewsFlagsAndSettingsButNotHalves) {
  PaneHarness h(kWin);
  ScopedBarMetrics metrics(16);
  auto* source = new ChildScrollPane(&h.Window());
  auto* content = new VScrollablePane(source);
  content->SetImageSize(1000, 1000, false, 0);
  source->SetScrolledPane(content, false);
  for (int32_t point = 0; point < kSplitViewCount; ++point) {
    auto* view = Plain(source, 10, 10);
    // The tag differs for each point and travels with the clone, so a view copied to the wrong
    // point fails the check below.
    view->SetTag(100 + point);
    source->SetView(static_cast<VSplitView>(point), view, false);
  }
  source->SetMinimumHalfSizes(30, 40);
  // The four modes differ from each other and from the default of 5, so neither a skipped nor a
  // swapped corner can pass.
  source->SetCornerMode(kCornerTopLeft, 0);
  source->SetCornerMode(kCornerTopRight, 1);
  source->SetCornerMode(kCornerBottomLeft, 2);
  source->SetCornerMode(kCornerBottomRight, 3);
  source->SetSize(300, 200, kRedrawLater);

  auto* copy = static_cast<VSplitPane*>(source->Clone(&h.Window(), 0));
  for (int32_t point = 0; point < kSplitViewCount; ++point) {
    SCOPED_TRACE(point);
    VPane* view = copy->GetView(static_cast<VSplitView>(point));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view, source->GetView(static_cast<VSplitView>(point)));
    EXPECT_EQ(view->GetParent(), copy);
    EXPECT_EQ(view->GetTag(), 100 + point);
  }
  ASSERT_NE(copy->GetScrolledPane(), nullptr);
  EXPECT_NE(copy->GetScrolledPane(), content);
  // ChildScrollPane does not override Clone, so the copy is made by VSplitPane and its constructor
  // never sets this flag; it has to come from the source.
  EXPECT_TRUE(copy->IsChildScroll());
  EXPECT_TRUE(copy->IsTopBottomSplittable());
  EXPECT_FALSE(copy->IsLeftRightSplittable());
  EXPECT_NE(copy->GetTopBottomBox(), nullptr);
  EXPECT_EQ(copy->GetLeftRightBox(), nullptr);
  int32_t width = 0;
  int32_t height = 0;
  copy->GetMinimumHalfSizeSettings(&width, &height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(copy->GetCornerMode(kCornerTopLeft), 0);
  EXPECT_EQ(copy->GetCornerMode(kCornerTopRight), 1);
  EXPECT_EQ(copy->GetCornerMode(kCornerBottomLeft), 2);
  EXPECT_EQ(copy->GetCornerMode(kCornerBottomRight), 3);

  // A split source gives a copy without halves.
  ASSERT_TRUE(source->Split(true, 80));
  auto* unsplit = static_cast<VSplitPane*>(source->Clone(&h.Window(), 0));
  EXPECT_FALSE(unsplit->IsSplit());
  EXPECT_EQ(unsplit->GetFirstHalf(), nullptr);
  EXPECT_EQ(unsplit->GetScrolledPane(), nullptr);
  // The split source keeps no bars of its own: they went to its halves.
  EXPECT_EQ(unsplit->CountChildren(), 0);
  // This test builds its harness itself, without SplitFixture, so the check in that destructor has
  // to be repeated here.
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

TEST(VSplitPaneScrolling, HeadersAndBandsFollowTheContent) {
  struct Case {
    const char* what;
    int32_t redrawMode;
    bool columnHeaderShown;
  };
  const Case kCases[] = {
      {"scrolled at once", kRedrawNow, true},
      {"scrolled later", kRedrawLater, true},
      {"a hidden header only shifts", kRedrawNow, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h(kWin);
    ScopedBarMetrics metrics(16);
    auto* pane = new ChildScrollPane(&h.Window());
    auto* content = new VScrollablePane(pane);
    content->SetImageSize(1000, 1000, false, 0);
    pane->SetScrolledPane(content, false);
    VScrollablePane* columnHeader = Strip(pane, 10, 20);
    VScrollablePane* rowHeader = Strip(pane, 50, 10);
    VScrollablePane* columnBand = Strip(pane, 10, 15);
    VScrollablePane* rowBand = Strip(pane, 30, 10);
    pane->SetColumnHeaderView(columnHeader, false);
    pane->SetRowHeaderView(rowHeader, false);
    pane->SetColumnBandView(columnBand, false);
    pane->SetRowBandView(rowBand, false);
    pane->SetSize(300, 200, kRedrawLater);
    // Show hides just the pane itself, whereas ShowColumnHeaderView would also set its layout
    // visibility. The header must still follow the scrolling, or it would be out of step when
    // shown again.
    if (!c.columnHeaderShown) columnHeader->Show(false);
    h.Update();

    pane->ScrollBy(30, 40, c.redrawMode);
    int32_t x = 0;
    int32_t y = 0;
    content->GetScrollPosition(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // The strips above and below follow only the horizontal part of the scroll, and those at the
    // sides only the vertical part, so they stay aligned with the content.
    for (VScrollablePane* strip : {columnHeader, columnBand}) {
      strip->GetScrollPosition(&x, &y);
      EXPECT_EQ(x, 30);
      EXPECT_EQ(y, 0);
    }
    for (VScrollablePane* strip : {rowHeader, rowBand}) {
      strip->GetScrollPosition(&x, &y);
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 40);
    }
    EXPECT_EQ(h.Window().PortsOut(), 0);
  }
}

// --- Drawing -----------------------------------------------------------------------

std::vector<pane_testing::LookCall> CallsAt(const ScopedRecordingLook& look, const VPane* pane) {
  int32_t x = 0;
  int32_t y = 0;
  pane->GetOrigin(&x, &y);
  std::vector<pane_testing::LookCall> calls;
  for (const pane_testing::LookCall& call : look.Calls()) {
    // Calls are assigned to a pane by the origin they were drawn at. Panes that share an origin
    // cannot be told apart, so ask only for a pane whose top left corner is its own.
    if (call.originX == x && call.originY == y) calls.push_back(call);
  }
  return calls;
}

TEST(VSplitPaneDrawing, TheSeparatorAndTheBoxesDrawTheirElements) {
  struct Case {
    bool topBottom;
    Box body;
    int32_t lineX;  // a pixel of the closing line, pane-local
    int32_t lineY;
  };
  const Case kCases[] = {
      {true, {0, 0, 299, 5}, 299, 2},
      {false, {0, 0, 5, 199}, 2, 199},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.topBottom);
    SplitFixture f;
    ASSERT_TRUE(f.pane->Split(c.topBottom, 100));
    // Installed after the split, and the whole window is invalidated next, so the separator and
    // boxes are drawn again through the recording look.
    ScopedRecordingLook look(f.h.Window());
    f.h.Window().Invalidate(kRedrawLater);
    f.h.Update();
    VSplitterBar* separator = f.pane->GetSeparator();
    const auto calls = CallsAt(look, separator);
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].element, 0);
    EXPECT_EQ(calls[1].element, 16);
    for (const auto& call : calls) {
      // The elements stop one pixel short of the far end, 299 of 300 or 199 of 200. The closing
      // line fills that last pixel; it is no recorded element and is therefore checked on the
      // screen.
      EXPECT_EQ((Box{call.left, call.top, call.width, call.height}), c.body);
    }
    int32_t x = 0;
    int32_t y = 0;
    separator->GetOrigin(&x, &y);
    // The mask drops the top byte, which leaves the three colour bytes for the comparison.
    EXPECT_EQ(f.h.Pixel(x + c.lineX, y + c.lineY), look.Look().GetColor(10) & 0x00FFFFFF);

    VSplitPane* half = f.pane->GetFirstHalf();
    const auto vertical = CallsAt(look, half->GetTopBottomBox());
    ASSERT_EQ(vertical.size(), 1U);
    EXPECT_EQ(vertical[0].element, 24);
    EXPECT_EQ((Box{vertical[0].left, vertical[0].top, vertical[0].width, vertical[0].height}),
              (Box{0, 0, 16, 5}));
    const auto horizontal = CallsAt(look, half->GetLeftRightBox());
    ASSERT_EQ(horizontal.size(), 1U);
    EXPECT_EQ(horizontal[0].element, 25);
    EXPECT_EQ(separator->GetCursorId(), c.topBottom ? 9011 : 9010);
  }
}

TEST(VSplitPaneScrolling, AContentThatMovesItsPixelsDrawsOnlyWhatWasUncovered) {
  PaneHarness h(kWin);
  ScopedBarMetrics metrics(16);
  auto* pane = new ChildScrollPane(&h.Window());
  pane->MoveTo(10, 10, kRedrawNone);
  auto* content = new StripedContent(pane);
  content->SetImageSize(1000, 1000, false, 0);
  pane->SetScrolledPane(content, false);
  pane->SetColumnHeaderView(Strip(pane, 10, 20), false);
  pane->SetSize(300, 200, kRedrawLater);
  h.Update();
  // Forgets the drawing of the first Update, so the count covers only what the scroll causes.
  content->draws = 0;

  pane->ScrollBy(0, 40, kRedrawNow);
  EXPECT_EQ(content->draws, 0);
  ASSERT_EQ(content->uncoveredDraws.size(), 1U);
  const w32::RECT strip = content->uncoveredDraws[0];
  // In image rows: 164 rows are visible, 0 to 163 before the scroll and 40 to 203 after it. Only
  // 164 up to 204 are new, and the rest is moved on the screen.
  EXPECT_EQ(strip.top, 164);
  EXPECT_EQ(strip.bottom, 204);
  // The content box is (10, 30) on the window, 284 x 164: it shows rows 40 on.
  for (const int32_t y : {30, 100, 153, 154, 193}) {
    for (const int32_t x : {10, 293}) {
      EXPECT_EQ(h.Pixel(x, y), StripedContent::RowColor(y - 30 + 40)) << x << ", " << y;
    }
  }
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

}  // namespace

}  // namespace vsplit_pane_test
