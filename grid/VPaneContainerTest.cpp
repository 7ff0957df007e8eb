/*
 * Builds containers of grid panes in a test window, drives them with direct calls, messages and
 * simulated mouse drags, and compares sizes, scroll positions, pixels and object lifetimes with
 * fixed numbers. A fixture takes the pane column widths and the pane row heights; the dividers
 * between them are 5 thick, so columns of 100 and 195 make a container 300 wide. Places are given
 * as column, then row, counted from 1, and divider n lies just after pane column or pane row n.
 * The looping tests that need a container build a new one for each case, so no state carries over.
 * FourPanes and OnePaneWithViews extend the fixture with bars and views for the scrolling,
 * removing and splitting tests.
 */
#include "grid/VPaneContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "grid/VGridPane.h"
#include "grid/VPaneDividers.h"
#include "grid/VSplitterBar.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VEventState.h"
#include "testing/panes/ContainerFixture.h"

namespace {

using pane_testing::ContainerFixture;
using pane_testing::PaneHarness;
using pane_testing::StripedContent;

int32_t WidthOf(const VPane* pane) {
  int32_t width = 0;
  int32_t height = 0;
  pane->GetSize(&width, &height);
  return width;
}

// --- Relayout ------------------------------------------------------------------------------------

TEST(VPaneContainerRelayout, SharesTheNewSizeAmongTheUnfrozenPanes) {
  // One table serves both directions: with rows set, the sizes become pane row heights in a single
  // column 300 wide, otherwise they are column widths in a single row 200 high. Expected sizes are
  // read along the same axis.
  struct Case {
    const char* name;
    bool rows;                    // the sizes are pane rows, else columns
    std::vector<int32_t> sizes;
    // Counted from 1 like the panes, so {2} in a two-row case freezes the last row and {1, 2}
    // freezes both.
    std::vector<int32_t> frozen;  // indexes
    std::vector<int32_t> resizes; // the container's size along the axis, in turn
    std::vector<int32_t> expected;
    int32_t divider;              // divider 1 afterwards
  };
  // The gaps come off first and the rest is shared by old size. Going from 300 to 400 leaves 395;
  // 100 of 295 gives 133.9 and 195 gives 261.1, expected as 134 and 261. With column 1 of {100,
  // 100, 95} frozen at 405, 405 - 10 - 100 = 295 is left, 151.3 and 143.7, expected as 152 and
  // 143: the odd unit goes to the earlier pane. When both panes are frozen the divider stays, so
  // the last pane still takes the growth, from 195 to 295.
  const std::vector<Case> cases = {
      {"columns in proportion", false, {100, 195}, {}, {400}, {134, 261}, 134},
      {"rows in proportion", true, {100, 195}, {}, {400}, {134, 261}, 134},
      {"a frozen column keeps its width", false, {100, 195}, {1}, {400}, {100, 295}, 100},
      {"a frozen row keeps its height", true, {100, 195}, {2}, {400}, {200, 195}, 200},
      {"a frozen column is left out of the shares", false, {100, 100, 95}, {1}, {405},
       {100, 152, 143}, 100},
      {"all frozen: the dividers stay", false, {100, 195}, {1, 2}, {400}, {100, 295}, 100},
      {"squeezed to the gaps, then grown", false, {100, 195}, {}, {5, 405}, {200, 200}, 200},
      {"rows squeezed to the gaps, then grown", true, {100, 195}, {}, {5, 405}, {200, 200}, 200},
      {"three columns squeezed, then grown", false, {50, 50, 50}, {}, {10, 311}, {101, 100, 100},
       101},
      {"shrunk below the gaps, sizes stay at 0", false, {100, 195}, {}, {3}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContainerFixture f(c.rows ? std::vector<int32_t>{300} : c.sizes,
                       c.rows ? c.sizes : std::vector<int32_t>{200});
    for (int32_t index : c.frozen) {
      if (c.rows) {
        f.container->FreezeRow(index, true);
      } else {
        f.container->FreezeColumn(index, true);
      }
    }
    // The order matters, because a squeeze wipes out the proportions. At size 5 the gap uses
    // everything and both panes are 0, so growing to 405 shares 400 equally, 200 and 200, instead
    // of 100 to 195. Three columns squeezed to their two gaps and grown to 311 share 301 as 101,
    // 100 and 100. At size 3 not even the gap fits, and the widths must stop at 0 instead of
    // turning negative.
    for (int32_t size : c.resizes) {
      int32_t width = 0;
      int32_t height = 0;
      // The size across the axis is read back and passed on unchanged, so a resize touches one
      // direction at a time.
      f.container->GetSize(&width, &height);
      f.container->SetSize(c.rows ? width : size, c.rows ? size : height, kRedrawLater);
    }
    EXPECT_EQ(c.rows ? f.Heights() : f.Widths(), c.expected);
    // Divider 1 starts where pane 1 ends, so its position must equal the first expected size, even
    // when that is 0.
    EXPECT_EQ(c.rows ? f.container->Dividers()->RowDividerAt(1)
                     : f.container->Dividers()->ColumnDividerAt(1),
              c.divider);
  }
}

// With one pane there is no divider to derive sizes from, so the pane must take the whole
// container. The pane that holds the dividers spans the container too and has to be resized along
// with it, although it has nothing to show.
TEST(VPaneContainerRelayout, OnePaneFollowsTheContainer) {
  ContainerFixture f({300}, {200});
  f.container->SetSize(420, 250, kRedrawLater);
  VGridPane* pane = f.container->PaneAt(1, 1);
  int32_t width = 0;
  int32_t height = 0;
  pane->GetSize(&width, &height);
  EXPECT_EQ(width, 420);
  EXPECT_EQ(height, 250);
  EXPECT_EQ(f.container->Dividers()->ColumnDividerCount(), 0);
  EXPECT_EQ(f.container->Dividers()->RowDividerCount(), 0);
  int32_t dw = 0;
  int32_t dh = 0;
  f.container->Dividers()->GetSize(&dw, &dh);
  EXPECT_EQ(dw, 420);
  EXPECT_EQ(dh, 250);
}

TEST(VPaneContainerRelayout, PanesSitBetweenTheDividers) {
  ContainerFixture f({100, 195}, {80, 115});
  // The height was already 80 + 5 + 115 = 200, so the row sizes must come through unchanged while
  // the columns become 134 and 261. Column 2 then starts at 134 + 5 = 139 and row 2 at 80 + 5 =
  // 85.
  f.container->SetSize(400, 200, kRedrawLater);
  struct Place {
    int32_t column, row, x, y, width, height;
  };
  for (const Place& p : std::vector<Place>{{1, 1, 0, 0, 134, 80},
                                           {2, 1, 139, 0, 261, 80},
                                           {1, 2, 0, 85, 134, 115},
                                           {2, 2, 139, 85, 261, 115}}) {
    SCOPED_TRACE(testing::Message() << "pane (" << p.column << ", " << p.row << ")");
    VGridPane* pane = f.container->PaneAt(p.column, p.row);
    ASSERT_NE(pane, nullptr);
    int32_t x = 0, y = 0, width = 0, height = 0;
    pane->GetPosition(&x, &y);
    pane->GetSize(&width, &height);
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
    EXPECT_EQ(width, p.width);
    EXPECT_EQ(height, p.height);
  }
}

// --- Pane sizes ----------------------------------------------------------------------------------

TEST(VPaneContainerSizes, SetPaneColumnWidthMovesTheDivider) {
  struct Case {
    const char* name;
    std::vector<int32_t> widths;
    int32_t index;
    int32_t size;
    std::vector<int32_t> expected;
  };
  // A width is set by moving a divider, so with a single column there is none to move and the call
  // has no effect. The last column has no divider after it and moves the one before: 45 for column
  // 3 turns column 2 from 100 into 150. Column 1 may grow until its divider lands on divider 2, at
  // 100 + 5 + 100 = 205, which leaves column 2 at 0. One more, 206, would cross divider 2, and the
  // call is refused instead of being cut back to 205.
  const std::vector<Case> cases = {
      {"one pane column: nothing", {300}, 1, 120, {300}},
      {"a first column", {100, 195}, 1, 150, {150, 145}},
      {"the last takes from the one before", {100, 100, 95}, 3, 45, {100, 150, 45}},
      {"up to both neighbours and the gap", {100, 100, 95}, 1, 205, {205, 0, 95}},
      {"beyond both neighbours and the gap: refused", {100, 100, 95}, 1, 206, {100, 100, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContainerFixture f(c.widths, {200});
    f.container->SetPaneColumnWidth(c.index, c.size);
    EXPECT_EQ(f.Widths(), c.expected);
  }
}

TEST(VPaneContainerSizes, SetPaneRowHeightMovesTheRowDivider) {
  ContainerFixture f({300}, {100, 95});
  // Row 2 is the last, so the divider above it moves: 200 - 45 - 5 = 150.
  f.container->SetPaneRowHeight(2, 45);
  EXPECT_EQ(f.Heights(), (std::vector<int32_t>{150, 45}));
  EXPECT_EQ(f.container->Dividers()->RowDividerAt(1), 150);
}

TEST(VPaneContainerSizes, ANewGapPlacesThePanesAgain) {
  ContainerFixture f({100, 195}, {200});
  // The divider keeps its position at 100 and the wider gap is taken from the pane after it:
  // column 2 starts at 100 + 9 = 109 and keeps 300 - 109 = 191 of its 195.
  f.container->SetDividerGap(9);
  EXPECT_EQ(f.container->DividerGap(), 9);
  int32_t x = 0;
  int32_t y = 0;
  f.container->PaneAt(2, 1)->GetPosition(&x, &y);
  EXPECT_EQ(x, 109);
  EXPECT_EQ(WidthOf(f.container->PaneAt(2, 1)), 191);
}

// --- Panes, bars and margins ---------------------------------------------------------------------

TEST(VPaneContainerPanes, CurrentPaneAndMembership) {
  ContainerFixture f({100, 195}, {95, 100});
  EXPECT_EQ(f.container->CurrentPane(), f.container->PaneAt(1, 1));
  // Making another pane current has to move the column, the row and the pane's own flag together;
  // they are checked separately because a caller may read any of them.
  f.container->SetCurrentPaneAt(2, 2);
  EXPECT_EQ(f.container->CurrentPaneColumn(), 2);
  EXPECT_EQ(f.container->CurrentPaneRow(), 2);
  EXPECT_TRUE(f.container->PaneAt(2, 2)->IsCurrent());
  EXPECT_FALSE(f.container->PaneAt(1, 2)->IsCurrent());
  EXPECT_EQ(f.container->PaneAt(3, 1), nullptr);
  // The dividers live in a child pane of the container as well, so being a child is not enough to
  // count as one of its grid panes.
  EXPECT_FALSE(f.container->IsPane(f.container->Dividers()));

  // A pane that goes leaves the list.
  VGridPane* gone = f.container->PaneAt(2, 1);
  // Closed before it is deleted. Afterwards its place must read as null, so code that walks the
  // places has to expect gaps.
  gone->Close();
  delete gone;
  EXPECT_EQ(f.container->PaneAt(2, 1), nullptr);
  EXPECT_FALSE(f.container->IsPane(gone));
}

TEST(VPaneContainerPanes, BarsBelongToTheLastRowAndColumn) {
  ContainerFixture f({100, 195}, {95, 100});
  f.container->ShowHorizontalScrollBars(true, true);
  f.container->ShowVerticalScrollBars(true, true);
  // Asking for bars on the container gives horizontal bars to the bottom pane row and vertical
  // bars to the rightmost pane column. Pane (1, 1) is in neither, pane (2, 2) is in both.
  EXPECT_EQ(f.container->PaneAt(1, 1)->GetHorizontalBar(), nullptr);
  EXPECT_NE(f.container->PaneAt(1, 2)->GetHorizontalBar(), nullptr);
  EXPECT_NE(f.container->PaneAt(2, 2)->GetHorizontalBar(), nullptr);
  EXPECT_EQ(f.container->PaneAt(1, 1)->GetVerticalBar(), nullptr);
  EXPECT_NE(f.container->PaneAt(2, 1)->GetVerticalBar(), nullptr);
  EXPECT_TRUE(f.container->HasHorizontalScrollBar());
  EXPECT_TRUE(f.container->HasVerticalScrollBar());

  // A bar adds its thickness of 16 to the margin on its side. Pane (1, 1) has no bar and keeps 16
  // all round; pane (2, 2) has both, so right and bottom become 16 + 16 = 32.
  f.container->SetPaneMarginForTest(16);
  int32_t l = 0, t = 0, r = 0, b = 0;
  f.container->GetPaneMargins(1, 1, &l, &t, &r, &b);
  EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{16, 16, 16, 16}));
  f.container->GetPaneMargins(2, 2, &l, &t, &r, &b);
  EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{16, 16, 32, 32}));

  // With the horizontal bars gone the bottom margin must fall back to 16, so the bar's share has
  // to follow the bars and not stay as it was first worked out.
  f.container->ShowHorizontalScrollBars(false, true);
  EXPECT_FALSE(f.container->HasHorizontalScrollBar());
  f.container->GetPaneMargins(2, 2, &l, &t, &r, &b);
  EXPECT_EQ(b, 16);
}

// --- Frozen panes --------------------------------------------------------------------------------

TEST(VGridPaneFrozen, FreezingDisablesTheBarAndTurnsTheBoxOff) {
  // Freezing a column concerns the horizontal bar and the left-right box, freezing a row the
  // vertical bar and the top-bottom box. The same steps run for both directions.
  struct Case {
    const char* name;
    bool horizontal;
  };
  for (const Case& c : std::vector<Case>{{"horizontally", true}, {"vertically", false}}) {
    SCOPED_TRACE(c.name);
    ContainerFixture f({300}, {200});
    VGridPane* pane = f.container->PaneAt(1, 1);
    pane->ShowHorizontalBar(true, false);
    pane->ShowVerticalBar(true, false);
    pane->SetLeftRightSplittable(true, false);
    pane->SetTopBottomSplittable(true, true);
    // Bar and box are looked up again at each use, because a pointer fetched before would go
    // stale: freezing takes the box away, unfreezing brings one back, and the bar is hidden and
    // shown in between.
    auto bar = [&] { return c.horizontal ? pane->GetHorizontalBar() : pane->GetVerticalBar(); };
    auto box = [&] { return c.horizontal ? pane->GetLeftRightBox() : pane->GetTopBottomBox(); };
    auto freeze = [&](bool frozen) {
      if (c.horizontal) {
        f.container->FreezeColumn(1, frozen);
      } else {
        f.container->FreezeRow(1, frozen);
      }
    };
    // The box has to be there first, or its absence after freezing would prove nothing.
    ASSERT_NE(box(), nullptr);

    freeze(true);
    EXPECT_TRUE(c.horizontal ? f.container->IsColumnFrozen(1) : f.container->IsRowFrozen(1));
    EXPECT_TRUE(bar()->IsDisabled());
    EXPECT_EQ(box(), nullptr);
    // The other direction is untouched.
    EXPECT_FALSE((c.horizontal ? pane->GetVerticalBar() : pane->GetHorizontalBar())->IsDisabled());

    // A bar shown again while frozen stays disabled.
    if (c.horizontal) {
      // Hiding and showing must take the frozen state into account, otherwise a bar shown again
      // would let a frozen pane scroll.
      pane->ShowHorizontalBar(false, true);
      pane->ShowHorizontalBar(true, true);
    } else {
      pane->ShowVerticalBar(false, true);
      pane->ShowVerticalBar(true, true);
    }
    EXPECT_TRUE(bar()->IsDisabled());

    // The box returns without another call to make the pane splittable, so the pane has to
    // remember that wish while it is frozen.
    freeze(false);
    EXPECT_FALSE(bar()->IsDisabled());
    EXPECT_NE(box(), nullptr);
  }
}

TEST(VGridPaneFrozen, UnfreezingLeavesAnUnwantedBoxOff) {
  ContainerFixture f({300}, {200});
  VGridPane* pane = f.container->PaneAt(1, 1);
  pane->ShowHorizontalBar(true, true);
  // The counterpart of the test above: no box was asked for here, so unfreezing must restore the
  // earlier wish and not simply switch a box on.
  pane->SetHorizontalFrozen(true);
  pane->SetHorizontalFrozen(false);
  EXPECT_FALSE(pane->IsLeftRightSplittable());
  EXPECT_EQ(pane->GetLeftRightBox(), nullptr);
}

TEST(VGridPaneClone, JoinsTheContainersPanesWithColumnRowAndFlags) {
  ContainerFixture f({100, 195}, {200});
  VGridPane* source = f.container->PaneAt(2, 1);
  // One flag is set in each direction and the others are left alone, so a copy that mixes up the
  // two directions, or sets everything, is noticed.
  source->SetLeftRightSplittable(true, false);
  source->SetVerticalFrozen(true);
  auto* copy = static_cast<VGridPane*>(source->Clone(f.container, 0));
  // The copy takes the same column and row as its source, so two panes share place (2, 1) until
  // one is moved. It also needs scrolled content of its own kind to be usable as a pane.
  EXPECT_TRUE(f.container->IsPane(copy));
  EXPECT_EQ(copy->PaneColumn(), 2);
  EXPECT_EQ(copy->PaneRow(), 1);
  EXPECT_TRUE(copy->IsVerticalFrozen());
  EXPECT_FALSE(copy->IsHorizontalFrozen());
  EXPECT_TRUE(copy->IsLeftRightSplittable());
  EXPECT_NE(copy->GetScrolledPane(), nullptr);
}

// --- Scrolling -----------------------------------------------------------------------------------

StripedContent* ContentOf(VGridPane* pane) {
  // The cast is unchecked and holds because the fixture fills its panes with StripedContent. A
  // pane with other content must not be passed in.
  return static_cast<StripedContent*>(pane->GetScrolledPane());
}

using XY = std::pair<int32_t, int32_t>;

// Reads the position from the scrolled content itself, so the tests can compare it with the value
// of the bar and find the two out of step.
XY ScrollOf(VGridPane* pane) {
  int32_t x = 0;
  int32_t y = 0;
  pane->GetScrolledPane()->GetScrollPosition(&x, &y);
  return {x, y};
}

// 2 x 2 panes, pane columns 100 and 195, pane rows 95 and 100, with the bars
// of the last pane row and column.
struct FourPanes : ContainerFixture {
  explicit FourPanes(bool blit) : ContainerFixture({100, 195}, {95, 100}) {
    container->SetBlitForTest(blit);
    container->ShowHorizontalScrollBars(true, true);
    container->ShowVerticalScrollBars(true, true);
    // Pending drawing is done first and the counters are cleared after it, so that later counts
    // cover the tested step alone.
    h.Update();
    for (VGridPane* pane : All()) ContentOf(pane)->draws = 0;
  }
  std::vector<VGridPane*> All() const {
    return {container->PaneAt(1, 1), container->PaneAt(2, 1), container->PaneAt(1, 2),
            container->PaneAt(2, 2)};
  }
};

// The panes of one column must scroll sideways together, or their contents would no longer line
// up. Here column 1 goes to 30 in both rows while column 2 stays at 0. Both ways of scrolling,
// copying pixels and redrawing, have to give the same positions.
TEST(VPaneContainerScrolling, AHorizontalScrollMovesOnlyThePaneColumn) {
  for (const bool blit : {false, true}) {
    SCOPED_TRACE(blit ? "blit" : "redraw");
    FourPanes f(blit);
    VGridPane* from = f.container->PaneAt(1, 2);
    // The sender is the bar itself, the path a user's scrolling takes. The bar of the moved column
    // must end at 30, and no drawing port may remain checked out.
    EXPECT_TRUE(from->HandleMessage(from->GetHorizontalBar(), kMsgScrollH, 30));
    EXPECT_EQ(ScrollOf(f.container->PaneAt(1, 1)), XY(30, 0));
    EXPECT_EQ(ScrollOf(f.container->PaneAt(1, 2)), XY(30, 0));
    EXPECT_EQ(ScrollOf(f.container->PaneAt(2, 1)), XY(0, 0));
    EXPECT_EQ(ScrollOf(f.container->PaneAt(2, 2)), XY(0, 0));
    EXPECT_EQ(f.container->PaneAt(1, 2)->GetHorizontalBar()->GetValue(), 30);
    EXPECT_EQ(f.container->PaneAt(2, 2)->GetHorizontalBar()->GetValue(), 0);
    EXPECT_EQ(f.container->PaneAt(2, 1)->GetVerticalBar()->GetValue(), 0);
    EXPECT_EQ(f.h.Window().PortsOut(), 0);
  }
}

TEST(VPaneContainerScrolling, BothDeltasMoveTheColumnAndTheRow) {
  FourPanes f(true);
  VGridPane* from = f.container->PaneAt(2, 2);
  // The two deltas go to different groups: 20 sideways to pane column 2 and 10 down to pane row 2.
  // Pane (2, 1) gets the first, pane (1, 2) the second, and pane (2, 2), which is in both, gets
  // (20, 10). Pane (1, 1) is in neither and stays.
  from->HandleMessage(from, kMsgScrollBoth, PackScroll(20, 10));
  EXPECT_EQ(ScrollOf(f.container->PaneAt(1, 1)), XY(0, 0));
  EXPECT_EQ(ScrollOf(f.container->PaneAt(2, 1)), XY(20, 0));
  EXPECT_EQ(ScrollOf(f.container->PaneAt(1, 2)), XY(0, 10));
  EXPECT_EQ(ScrollOf(f.container->PaneAt(2, 2)), XY(20, 10));
  EXPECT_EQ(f.container->PaneAt(2, 2)->GetHorizontalBar()->GetValue(), 20);
  EXPECT_EQ(f.container->PaneAt(2, 2)->GetVerticalBar()->GetValue(), 10);
  EXPECT_EQ(f.container->PaneAt(2, 1)->GetVerticalBar()->GetValue(), 0);
}

TEST(VPaneContainerScrolling, BlitScrollingDrawsOnlyWhatWasUncovered) {
  // Without blitting each content in the moved row is drawn once as a whole. With blitting the
  // pixels that remain visible are copied and one uncovered strip is drawn instead.
  struct Case {
    bool blit;
    int32_t wholeDraws;      // of each content in the scrolled pane row
    size_t uncoveredStrips;  // likewise
  };
  for (const Case& c : std::vector<Case>{{false, 1, 0}, {true, 0, 1}}) {
    SCOPED_TRACE(c.blit ? "blit" : "redraw");
    FourPanes f(c.blit);
    VGridPane* from = f.container->PaneAt(1, 1);
    from->HandleMessage(from, kMsgScrollV, 40);
    for (VGridPane* pane : f.All()) {
      SCOPED_TRACE(testing::Message() << "pane (" << pane->PaneColumn() << ", "
                                      << pane->PaneRow() << ")");
      const bool moved = pane->PaneRow() == 1;
      EXPECT_EQ(ContentOf(pane)->draws, moved ? c.wholeDraws : 0);
      EXPECT_EQ(ContentOf(pane)->uncoveredDraws.size(), moved ? c.uncoveredStrips : 0U);
    }
    if (c.blit) {
      // Asserted before the element is read, because indexing an empty vector is undefined.
      ASSERT_EQ(ContentOf(from)->uncoveredDraws.size(), 1U);
      // The strip is in content coordinates. Pane row 1 is 95 high and showed rows 0 to 94; after
      // scrolling by 40 it shows 40 to 134, so the rows from 95 up to 135 are new.
      const w32::RECT strip = ContentOf(from)->uncoveredDraws[0];
      EXPECT_EQ(strip.top, 95);
      EXPECT_EQ(strip.bottom, 135);
    }
    // Pane (1, 1) sits at (10, 10) on the window and now shows rows 40 on;
    // pane (1, 2) below it has not moved.
    for (const int32_t y : {0, 30, 54, 55, 94}) {
      EXPECT_EQ(f.h.Pixel(10, 10 + y), StripedContent::RowColor(y + 40)) << y;
      EXPECT_EQ(f.h.Pixel(109, 10 + y), StripedContent::RowColor(y + 40)) << y;
    }
    // Pane (1, 2) starts at 10 + 95 + 5 = 110, so its top row still has the colour of content row
    // 0.
    EXPECT_EQ(f.h.Pixel(10, 110), StripedContent::RowColor(0));
    EXPECT_EQ(f.container->PaneAt(2, 1)->GetVerticalBar()->GetValue(), 40);
    EXPECT_EQ(f.h.Window().PortsOut(), 0);
  }
}

TEST(VPaneContainerScrolling, AHeldPortServesEveryScrollUntilGivenBack) {
  struct Case {
    const char* name;
    bool closeBetween;
  };
  for (const Case& c : std::vector<Case>{{"-971", false}, {"Close", true}}) {
    SCOPED_TRACE(c.name);
    FourPanes f(true);
    VGridPane* from = f.container->PaneAt(1, 1);
    // Taken as a difference, because the drawing done while the fixture was set up may already
    // have checked out ports.
    const int32_t before = f.h.Window().Checkouts();
    // Between the begin and end messages one port stays out and both scrolls draw through it, so
    // the count of checkouts rises by 1 and not by one per scroll.
    from->HandleMessage(from, kMsgBeginBatchDraw, 0);
    EXPECT_EQ(f.h.Window().PortsOut(), 1);
    from->HandleMessage(from, kMsgScrollV, 10);
    from->HandleMessage(from, kMsgScrollH, 10);
    EXPECT_EQ(f.h.Window().Checkouts() - before, 1);
    EXPECT_EQ(ScrollOf(from), XY(10, 10));
    if (c.closeBetween) {
      // Closing in the middle of a batch must give the held port back, since no end message will
      // follow. The count is read before the container is deleted.
      f.container->Close();
      EXPECT_EQ(f.h.Window().PortsOut(), 0);
      delete f.container;
      // Cleared because the container is already deleted; nothing may reach it through the fixture
      // from here on.
      f.container = nullptr;
    } else {
      from->HandleMessage(from, kMsgEndBatchDraw, 0);
      EXPECT_EQ(f.h.Window().PortsOut(), 0);
    }
  }
}

TEST(VPaneContainerMessages, FindsTheFocusedScrolledPane) {
  FourPanes f(false);
  // Starts out as a pointer that is not null, so the null read afterwards shows that the handler
  // really wrote an answer. The message counts as handled even when no pane has the focus.
  VPane* answer = f.container;
  EXPECT_TRUE(f.container->HandleMessage(f.container, kMsgGetFocusedScrolledPane,
                                         reinterpret_cast<intptr_t>(&answer)));
  EXPECT_EQ(answer, nullptr);
  VScrollablePane* focused = f.container->PaneAt(2, 1)->GetScrolledPane();
  focused->TakeFocus();
  ASSERT_TRUE(focused->HasFocus());
  EXPECT_TRUE(f.container->HandleMessage(f.container, kMsgGetFocusedScrolledPane,
                                         reinterpret_cast<intptr_t>(&answer)));
  EXPECT_EQ(answer, focused);
}

TEST(VPaneContainerMessages, PackingRoundTrips) {
  // Two signed values share one argument. A negative value in one half must not spill into the
  // other, as with 100 and -3, and the last pair takes the extremes of a signed 16-bit number.
  // Divider messages depend on this, since they send negative positions for rows.
  for (const auto& [position, distance] :
       std::vector<std::pair<int32_t, int32_t>>{{100, -3}, {-200, 5}, {32767, -32768}}) {
    int32_t a = 0;
    int32_t b = 0;
    UnpackScroll(PackScroll(position, distance), &a, &b);
    EXPECT_EQ(a, position);
    EXPECT_EQ(b, distance);
  }
}

// --- Removing ------------------------------------------------------------------------------------

TEST(VPaneContainerRemoving, TheLastRowLeavesItsBarAndScrollPositionToTheRowAbove) {
  FourPanes f(false);
  // Scrolls pane row 2 down by 50 while row 1 stays at 0, so the position found after the removal
  // tells which row it came from.
  f.container->ScrollPanes(0, 50, 1, 2, kRedrawNone);
  f.container->SetCurrentPaneAt(2, 2);
  // Index 2 is the last row and has no divider after it, so divider 1 goes. The remaining row must
  // take over the horizontal bar and the position 50 in both columns, the current pane moves from
  // (2, 2) to (2, 1), and the height becomes the full 200.
  f.container->RemoveRowOrColumn(true, 2);
  EXPECT_EQ(f.container->PaneRows(), 1);
  EXPECT_EQ(f.container->Dividers()->RowDividerCount(), 0);
  EXPECT_EQ(f.container->PaneAt(1, 2), nullptr);
  VGridPane* kept = f.container->PaneAt(1, 1);
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept->GetHorizontalBar(), nullptr);
  EXPECT_TRUE(f.container->HasHorizontalScrollBar());
  EXPECT_EQ(ScrollOf(kept), XY(0, 50));
  EXPECT_EQ(ScrollOf(f.container->PaneAt(2, 1)), XY(0, 50));
  EXPECT_EQ(f.container->CurrentPane(), f.container->PaneAt(2, 1));
  int32_t width = 0;
  int32_t height = 0;
  kept->GetSize(&width, &height);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(f.h.Window().PortsOut(), 0);
}

TEST(VPaneContainerRemoving, ARemovalAtIndexOneMovesTheHeaderViewsToTheStayingPane) {
  struct Case {
    const char* name;
    bool row;
    VSplitView moving;   // moves to the staying pane
    VSplitView staying;  // goes with the removed pane
  };
  // The header side of a removed pane is handed to the pane before it, while the band side is
  // destroyed with it. The corner cases check that a corner goes by the side it lies on in the
  // direction of the removal: top or left moves, bottom or right goes.
  const std::vector<Case> cases = {
      {"row", true, kSplitColumnHeader, kSplitColumnBand},
      {"row, top-right corner", true, kSplitTopRightCorner, kSplitBottomRightCorner},
      {"column", false, kSplitRowHeader, kSplitRowBand},
      {"column, bottom-left corner", false, kSplitBottomLeftCorner, kSplitBottomRightCorner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FourPanes f(false);
    // Removing at index 1 takes out the pane after divider 1, that is row 2 or column 2, and not
    // pane 1 itself.
    VGridPane* removed = c.row ? f.container->PaneAt(1, 2) : f.container->PaneAt(2, 1);
    VGridPane* staying = f.container->PaneAt(1, 1);
    auto* moving = new VScrollablePane(removed);
    moving->SetSize(20, 20, kRedrawNone);
    auto* going = new VScrollablePane(removed);
    going->SetSize(20, 20, kRedrawNone);
    removed->SetView(c.moving, moving, false);
    removed->SetView(c.staying, going, true);
    // The guard tells whether the view still exists without touching it, which the plain pointer
    // could not do once the view is deleted.
    const VPaneGuard goingGuard(going);

    f.container->RemoveRowOrColumn(c.row, 1);
    EXPECT_FALSE(f.container->IsPane(removed));
    EXPECT_EQ(staying->GetView(c.moving), moving);
    // The parent has to change together with the view slot: a view still owned by the removed pane
    // would be deleted with it and leave the staying pane with a dangling pointer.
    EXPECT_EQ(moving->GetParent(), staying);
    EXPECT_EQ(staying->GetView(c.staying), nullptr);
    EXPECT_FALSE(goingGuard.IsAlive());
  }
}

TEST(VPaneContainerRemoving, ADoubleClickedDividerRemovesThePaneAfterIt) {
  struct Case {
    const char* name;
    intptr_t argument;
    int32_t columns, rows;
  };
  // The sign of the argument chooses the direction: -95 means the row divider at 95, 100 the
  // column divider at 100.
  for (const Case& c : std::vector<Case>{{"row divider", -95, 2, 1}, {"column divider", 100, 1, 2}}) {
    SCOPED_TRACE(c.name);
    FourPanes f(false);
    VGridPane* kept = f.container->PaneAt(1, 1);
    f.container->SetCurrentPane(kept);
    EXPECT_TRUE(f.container->HandleMessage(f.container->Dividers(), kMsgRemoveAtDivider,
                                           c.argument));
    EXPECT_EQ(f.container->PaneColumns(), c.columns);
    EXPECT_EQ(f.container->PaneRows(), c.rows);
    EXPECT_EQ(f.container->PaneAt(1, 1), kept);
    EXPECT_EQ(f.container->CurrentPane(), kept);
    // The remaining panes must be numbered without a hole, so the last place holds a pane that
    // reports that same column, and the places just beyond are empty.
    EXPECT_EQ(f.container->PaneAt(c.columns, c.rows)->PaneColumn(), c.columns);
    EXPECT_EQ(f.container->PaneAt(c.columns + 1, 1), nullptr);
    EXPECT_EQ(f.container->PaneAt(1, c.rows + 1), nullptr);
  }
}

TEST(VPaneContainerRemoving, ADraggedDividerMovesOrRemovesThePaneAfterIt) {
  struct Case {
    const char* name;
    int32_t position;  // negative for a row divider
    int32_t distance;
    int32_t adjustBy;
    int32_t divider;   // divider 1 of that direction afterwards, 0 when removed
    std::vector<std::string> calls;
  };
  // Pane rows 95 and 100 (bottom bar 16), pane columns 100 and 195 (right
  // bar 16), margin 16: row divider 1 may go from 16 to 200 - 5 - 16 - 16.
  const std::vector<Case> cases = {
      {"row down", -95, 30, 0, 125, {"adjust row 1 125", "moved row 1"}},
      {"column left", 100, -20, 0, 80, {"adjust column 1 80", "moved column 1"}},
      {"row to its far limit", -95, 68, 0, 163, {"adjust row 1 163", "moved row 1"}},
      {"row to its near limit", -95, -79, 0, 16, {"adjust row 1 16", "moved row 1"}},
      {"row past its far limit", -95, 69, 0, 0, {"adjust row 1 164", "moved row 1"}},
      {"row past its near limit", -95, -80, 0, 0, {"adjust row 1 15", "moved row 1"}},
      {"adjusted as asked", -95, 30, 7, 132, {"adjust row 1 125", "moved row 1"}},
      {"adjusted back: nothing", -95, 30, -30, 95, {"adjust row 1 125"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FourPanes f(false);
    f.container->SetPaneMarginForTest(16);
    f.container->adjustBy = c.adjustBy;
    const bool row = c.position < 0;
    EXPECT_TRUE(f.container->HandleMessage(f.container->Dividers(), kMsgMoveDivider,
                                           PackScroll(c.position, c.distance)));
    EXPECT_EQ(f.container->calls, c.calls);
    VPaneDividers* dividers = f.container->Dividers();
    // A divider that has been removed reads as position 0, which is why 0 in the table stands for
    // removal; the pane count then confirms it.
    EXPECT_EQ(row ? dividers->RowDividerAt(1) : dividers->ColumnDividerAt(1), c.divider);
    EXPECT_EQ(row ? f.container->PaneRows() : f.container->PaneColumns(), c.divider ? 2 : 1);
  }
}

// --- Splitting -----------------------------------------------------------------------------------

TEST(VPaneContainerSplitting, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    bool row;
    int32_t position;
    bool adjust;
    int32_t adjustBy;
    int32_t minHalf;  // of the reference pane, -1 for none
    std::vector<std::string> calls;
  };
  // Pane (1, 1) is 100 wide and 95 high.
  const std::vector<Case> cases = {
      {"row at 0", true, 0, false, 0, -1, {}},
      {"row below 0", true, -4, false, 0, -1, {}},
      {"row past the pane", true, 96, false, 0, -1, {}},
      {"column past the pane", false, 101, false, 0, -1, {}},
      {"adjusted to 0", true, 30, true, -30, -1, {"adjust row 1 30"}},
      {"halves below the minimum", true, 40, false, 0, 46, {}},
      {"column halves below the minimum", false, 40, false, 0, 48, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FourPanes f(false);
    f.container->adjustBy = c.adjustBy;
    f.container->PaneAt(1, 1)->SetMinimumHalfSizes(c.minHalf, c.minHalf);
    EXPECT_FALSE(f.container->SplitRowOrColumn(c.row, 1, c.position, c.adjust, false));
    EXPECT_EQ(f.container->calls, c.calls);
    // A refusal must come before anything is built. The child count of 5, four panes and the one
    // holding the dividers, would show a pane left behind by a split given up halfway.
    EXPECT_EQ(f.container->PaneRows(), 2);
    EXPECT_EQ(f.container->PaneColumns(), 2);
    EXPECT_EQ(f.container->Dividers()->RowDividerCount(), 1);
    EXPECT_EQ(f.container->Dividers()->ColumnDividerCount(), 1);
    EXPECT_EQ(f.container->CountChildren(), 5);
    EXPECT_EQ(f.Widths(), (std::vector<int32_t>{100, 195}));
    EXPECT_EQ(f.Heights(), (std::vector<int32_t>{95, 100}));
  }
}

TEST(VPaneContainerSplitting, TheNewPanesComeBeforeTheOldOnesAndTheCurrentPaneFollows) {
  struct Case {
    const char* name;
    bool row;
    int32_t index;
    int32_t position;
    bool locked;
    std::vector<int32_t> widths, heights;
    std::pair<int32_t, int32_t> current;  // the current pane (2, 2) afterwards
    XY oldScroll;                         // of the old pane (2, 2) afterwards
  };
  // The new pane gets the position as its size and the old one what is left after the gap: 100 -
  // 50 - 5 = 45. The old pane's content scrolls on by position plus gap, 50 + 5 = 55, so it stays
  // still on the screen. Splitting row 1 or column 1 renumbers pane (2, 2) but leaves its scroll
  // at (0, 0). A position equal to the full width of 195 is still accepted; the old pane shrinks
  // to 0 and scrolls to 195 + 5 = 200.
  const std::vector<Case> cases = {
      {"row 2 at 50", true, 2, 50, false, {100, 195}, {95, 50, 45}, {2, 3}, {0, 55}},
      {"row 1 at 40, locked", true, 1, 40, true, {100, 195}, {40, 50, 100}, {2, 3}, {0, 0}},
      {"column 1 at 30", false, 1, 30, false, {30, 65, 195}, {95, 100}, {3, 2}, {0, 0}},
      {"column 2 at 95, all of it", false, 2, 195, false, {100, 195, 0}, {95, 100}, {3, 2},
       {200, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FourPanes f(false);
    // Pane (2, 2) is made current so that the renumbering shows: the current pane stays the same
    // object, and its column or row rises to 3.
    f.container->SetCurrentPaneAt(2, 2);
    VGridPane* old = f.container->PaneAt(2, 2);
    VScrollablePane* oldContent = old->GetScrolledPane();
    EXPECT_TRUE(f.container->SplitRowOrColumn(c.row, c.index, c.position, false, c.locked));
    EXPECT_EQ(f.Widths(), c.widths);
    EXPECT_EQ(f.Heights(), c.heights);
    EXPECT_EQ(f.container->CurrentPaneColumn(), c.current.first);
    EXPECT_EQ(f.container->CurrentPaneRow(), c.current.second);
    // A split across two columns or rows adds two panes, so the five children become 7.
    EXPECT_EQ(f.container->CountChildren(), 7);
    // Every place holds one pane, joined to the list.
    for (int32_t column = 1; column <= f.container->PaneColumns(); ++column) {
      for (int32_t row = 1; row <= f.container->PaneRows(); ++row) {
        VGridPane* pane = f.container->PaneAt(column, row);
        ASSERT_NE(pane, nullptr) << column << ", " << row;
        EXPECT_TRUE(f.container->IsPane(pane));
        EXPECT_NE(dynamic_cast<StripedContent*>(pane->GetScrolledPane()), nullptr);
      }
    }
    // The old pane is the one after the split, its content its own.
    const bool moved = c.index <= 2;
    VGridPane* now = c.row ? f.container->PaneAt(2, moved ? 3 : 2)
                           : f.container->PaneAt(moved ? 3 : 2, 2);
    EXPECT_EQ(now, old);
    EXPECT_EQ(old->GetScrolledPane(), oldContent);
    EXPECT_EQ(ScrollOf(old), c.oldScroll);
    VPaneDividers* dividers = f.container->Dividers();
    // The new divider takes the index that was split, so the lock must be found there and not on
    // the divider pushed one further.
    EXPECT_EQ(c.row ? dividers->IsRowLocked(c.index) : dividers->IsColumnLocked(c.index),
              c.locked);
    EXPECT_EQ(c.row ? dividers->RowDividerCount() : dividers->ColumnDividerCount(), 2);
  }
}

// A single pane of 300 x 200 with every view, both bars and both boxes,
// its content scrolled to (100, 100).
struct OnePaneWithViews : ContainerFixture {
  OnePaneWithViews() : ContainerFixture({300}, {200}) {
    pane = container->PaneAt(1, 1);
    // The bars first: a lead view without its bar is put away at size 0.
    container->ShowHorizontalScrollBars(true, false);
    container->ShowVerticalScrollBars(true, false);
    AddViews(pane);
    pane->SetTopBottomSplittable(true, false);
    pane->SetLeftRightSplittable(true, true);
    container->ScrollPanes(100, 100, 1, 1, kRedrawNone);
    h.Update();
  }
  VGridPane* pane = nullptr;
};

// Presses the box, drags it by the distance along its axis and lets go: the
// box's own MouseDown runs the drag.
void DragBox(PaneHarness& h, VSplitterBar* box, int32_t distance) {
  // A horizontal box is dragged down and a vertical one sideways; the other coordinate stays at 2,
  // where the press was.
  const bool topBottom = box->IsHorizontal();
  VEventState event = h.PressAt(*box, 2, 2);
  // The drag has to be prepared before MouseDown, because that call runs the whole drag and
  // returns after the release. A drag set up later would come too late.
  h.DragTo(*box, topBottom ? 2 : 2 + distance, topBottom ? 2 + distance : 2, 2);
  box->MouseDown(event);
}

TEST(VPaneContainerSplitting, ABoxDragSplitsThePaneAndSharesItsViews) {
  struct Case {
    const char* name;
    bool row;
    std::vector<VSplitView> toNew;  // the same view objects, moved
    std::vector<VSplitView> kept;   // stay with the old pane, the new one has none
    std::vector<VSplitView> copied; // both have one
    XY oldScroll;                   // position + gap less the header's thickness
  };
  // The new pane lies above or left of the old one, so it gets the views along the leading edge,
  // and the old pane keeps those along the trailing edge. Views that run along the whole split
  // side are needed by both panes and are copied. The old pane loses its header, so its content
  // starts that much higher: for rows 100 + 65 - 20 = 145, for columns 100 + 65 - 40 = 125.
  const std::vector<Case> cases = {
      {"row",
       true,
       {kSplitTopLeftCorner, kSplitColumnHeader, kSplitTopRightCorner, kSplitVerticalBarLead},
       {kSplitBottomLeftCorner, kSplitColumnBand, kSplitBottomRightCorner,
        kSplitHorizontalBarLead},
       {kSplitRowHeader, kSplitRowBand},
       {100, 100 + 60 + 5 - 20}},
      {"column",
       false,
       {kSplitTopLeftCorner, kSplitRowHeader, kSplitBottomLeftCorner, kSplitHorizontalBarLead},
       {kSplitTopRightCorner, kSplitRowBand, kSplitBottomRightCorner, kSplitVerticalBarLead},
       {kSplitColumnHeader, kSplitColumnBand},
       {100 + 60 + 5 - 40, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnePaneWithViews f;
    VGridPane* old = f.pane;
    // The pointers are collected before the drag, since the slots change during the split and the
    // test has to recognise the same objects afterwards.
    std::vector<VPane*> moving;
    for (VSplitView point : c.toNew) moving.push_back(old->GetView(point));
    std::vector<VPane*> staying;
    for (VSplitView point : c.kept) staying.push_back(old->GetView(point));
    VSplitterBar* box = c.row ? old->GetTopBottomBox() : old->GetLeftRightBox();
    ASSERT_NE(box, nullptr);

    DragBox(f.h, box, 60);
    ASSERT_EQ(c.row ? f.container->PaneRows() : f.container->PaneColumns(), 2);
    VGridPane* added = f.container->PaneAt(1, 1);
    // The new pane has taken place (1, 1); the old one must be the same object, now second, and
    // still current.
    ASSERT_NE(added, old);
    EXPECT_EQ(c.row ? f.container->PaneAt(1, 2) : f.container->PaneAt(2, 1), old);
    // The drag distance of 60 becomes the size of the new pane, and the old one keeps 200 - 60 - 5
    // = 135 or 300 - 60 - 5 = 235.
    EXPECT_EQ(c.row ? f.Heights() : f.Widths(), (std::vector<int32_t>{60, c.row ? 135 : 235}));
    EXPECT_EQ(c.row ? f.container->CurrentPaneRow() : f.container->CurrentPaneColumn(), 2);
    for (size_t i = 0; i < c.toNew.size(); ++i) {
      SCOPED_TRACE(c.toNew[i]);
      EXPECT_EQ(added->GetView(c.toNew[i]), moving[i]);
      EXPECT_EQ(moving[i]->GetParent(), added);
      EXPECT_EQ(old->GetView(c.toNew[i]), nullptr);
    }
    for (size_t i = 0; i < c.kept.size(); ++i) {
      SCOPED_TRACE(c.kept[i]);
      EXPECT_EQ(old->GetView(c.kept[i]), staying[i]);
      EXPECT_EQ(added->GetView(c.kept[i]), nullptr);
    }
    for (VSplitView point : c.copied) {
      SCOPED_TRACE(point);
      ASSERT_NE(added->GetView(point), nullptr);
      // A copy has to be a separate object, because a view has one parent and cannot sit in both
      // panes.
      EXPECT_NE(added->GetView(point), old->GetView(point));
    }
    // The new pane goes on the old pane's bars but the one across.
    EXPECT_EQ(added->GetHorizontalBar() != nullptr, !c.row);
    EXPECT_EQ(added->GetVerticalBar() != nullptr, c.row);
    ASSERT_NE(old->GetHorizontalBar(), nullptr);
    ASSERT_NE(old->GetVerticalBar(), nullptr);
    EXPECT_EQ(ScrollOf(added), XY(100, 100));
    EXPECT_EQ(ScrollOf(old), c.oldScroll);
    VScrollBarPane* bar = c.row ? old->GetVerticalBar() : old->GetHorizontalBar();
    EXPECT_EQ(bar->GetValue(), c.row ? c.oldScroll.second : c.oldScroll.first);
  }
}

TEST(VPaneContainerSplitting, ABoxDragWithinTheMarginsDoesNotSplit) {
  struct Case {
    const char* name;
    bool row;
    int32_t distance;
    bool splits;
  };
  // Margins 10, and the bar's 16 at the far end: a row split must land
  // between 10 and 200 - 26.
  const std::vector<Case> cases = {
      {"inside the leading margin", true, 10, false}, {"just past it", true, 11, true},
      {"backwards", true, -20, false},                {"into the trailing margin", true, 174, false},
      {"just short of it", true, 173, true},          {"column, leading", false, 10, false},
      {"column, past it", false, 11, true},           {"column, trailing", false, 274, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnePaneWithViews f;
    f.container->SetPaneMarginForTest(10);
    DragBox(f.h, c.row ? f.pane->GetTopBottomBox() : f.pane->GetLeftRightBox(), c.distance);
    EXPECT_EQ(f.container->PaneRows() * f.container->PaneColumns(), c.splits ? 2 : 1);
  }
}

TEST(VPaneContainerSplitting, TheFocusStaysWhereItWas) {
  FourPanes f(false);
  VScrollablePane* focused = f.container->PaneAt(2, 2)->GetScrolledPane();
  focused->TakeFocus();
  ASSERT_TRUE(focused->HasFocus());
  // The first split turns pane (2, 2) into pane (2, 3), the second gives it a new column as well.
  // The content keeps the focus through both, although panes are created and renumbered around it.
  EXPECT_TRUE(f.container->SplitRowOrColumn(true, 2, 40, false, false));
  EXPECT_TRUE(focused->HasFocus());
  EXPECT_TRUE(f.container->SplitRowOrColumn(false, 2, 40, false, false));
  EXPECT_TRUE(focused->HasFocus());
}

TEST(VPaneContainerRemoving, AFocusThatWentWithTheRemovedPaneIsNotAskedBack) {
  for (const bool focusGoes : {true, false}) {
    SCOPED_TRACE(focusGoes ? "focus in the removed pane" : "focus in a staying pane");
    FourPanes f(false);
    VScrollablePane* focused =
        f.container->PaneAt(focusGoes ? 2 : 1, 1)->GetScrolledPane();
    const VPaneGuard guard(focused);
    focused->TakeFocus();
    f.container->RemoveRowOrColumn(false, 1);
    // Removing at index 1 deletes column 2, so a focused content there must be gone. Restoring the
    // focus afterwards has to notice that, or it would call into a deleted pane.
    EXPECT_EQ(guard.IsAlive(), !focusGoes);
    // The pointer is used again only when the focus was in column 1, because in the other case it
    // points to a deleted object.
    if (!focusGoes) {
      EXPECT_TRUE(focused->HasFocus());
    }
  }
}

// --- Drawing -------------------------------------------------------------------------------------

uint32_t PixelIn(const PaneHarness& h, const VPane* pane, int32_t x, int32_t y) {
  int32_t ox = 0;
  int32_t oy = 0;
  // Adds the pane's origin to turn a point inside the pane into a point on the window, which is
  // what the harness reads.
  pane->GetOrigin(&ox, &oy);
  return h.Pixel(ox + x, oy + y);
}

TEST(VPaneContainerDrawing, TwoByTwoPanesInEveryLook) {
  for (int16_t look = 0; look < kAppearanceCount; ++look) {
    SCOPED_TRACE(look);
    ContainerFixture f({400}, {300}, look);
    VGridPane* pane = f.container->PaneAt(1, 1);
    f.container->ShowHorizontalScrollBars(true, false);
    f.container->ShowVerticalScrollBars(true, false);
    ContainerFixture::AddViews(pane);
    pane->SetTopBottomSplittable(true, false);
    pane->SetLeftRightSplittable(true, true);
    // The row is split first, so the column split then runs through both rows and yields four
    // panes.
    ASSERT_TRUE(f.container->SplitRowOrColumn(true, 1, 120, false, false));
    ASSERT_TRUE(f.container->SplitRowOrColumn(false, 1, 160, false, false));
    f.h.Update();
    f.h.WriteImage("PaneContainer." + std::to_string(look), false);
    // Each pane shows its own corner of the stripes: the lower panes go on
    // where the upper ones end.
    const uint32_t upper = PixelIn(f.h, f.container->PaneAt(2, 1)->GetScrolledPane(), 5, 5);
    const uint32_t lower = PixelIn(f.h, f.container->PaneAt(2, 2)->GetScrolledPane(), 5, 5);
    EXPECT_EQ(upper, StripedContent::RowColor(5));
    // Split at 120, the lower content starts at 120 + 5 - 20 = 105, the header's 20 being taken
    // off as it stays with the upper pane. The point 5 further down must therefore have the colour
    // of row 110.
    EXPECT_EQ(lower, StripedContent::RowColor(120 + 5 - 20 + 5));
    // The lower right pane must still have its top-bottom box after both splits, so it can be
    // split again.
    EXPECT_EQ(f.container->PaneAt(2, 2)->GetTopBottomBox() != nullptr, true);
  }
}

}  // namespace
