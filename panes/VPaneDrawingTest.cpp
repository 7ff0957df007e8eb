/*
 * Checks what panes draw, mark for update, scroll and hide by reading back pixels, update
 * rectangles and regions. The first tests use panes without a window. The later ones add panes to
 * a PaneHarness window and then call Settle, which leaves it magenta with nothing pending: a pixel
 * that is still magenta was not drawn since, and an update rectangle comes from the calls after
 * it. Small pane classes count calls or paint known colours, so a test can tell which pane drew
 * and where its pixels went.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VContainerPane.h"
#include "panes/VPane.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_drawing_test {

namespace {

// Sets the inherited scroll position directly, without moving pixels or asking for a redraw, so
// the test sees only how the base class reports it.
class Scroller : public VPane {
 public:
  Scroller(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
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
  // Starts at -1 so that the zeros expected below prove both values were written.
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
  VContainerPane parent(nullptr, &outer);
  const VRectShape inner(10, 20, 30, 40);
  const VPane child(&parent, &inner);
  // Starts with another shape, which the call must replace rather than add to.
  VRegionShape region(1, 1, 500, 500);
  child.GetVisibleRegion(&region);
  w32::RECT box{};
  EXPECT_EQ(w32::GetRgnBox(region.GetHandle(false), &box), w32::SIMPLEREGION);
  // Left is 100 + 10 and top is 50 + 20; adding the size 30 x 40 gives right 140 and bottom 110.
  EXPECT_EQ(box, (w32::RECT{110, 70, 140, 110}));
  EXPECT_EQ(region.GetLeft(), 110);
  EXPECT_EQ(region.GetHeight(), 40);
}

}  // namespace

namespace {

using pane_testing::PaneHarness;
using Rects = std::vector<w32::RECT>;

// Red and blue are equal here, so the value reads the same in either byte order.
constexpr uint32_t kMagenta = 0x00FF00FF;

// The drawing tests expect code 10 on the edge of a plain pane and code 0 inside it.
uint32_t LookColor(int32_t code) { return ::GetLook(2)->GetColor(code); }

// The region b is const, so the handle is taken from a copy. EqualRgn returns zero for different
// shapes.
bool SameRegion(VRegionShape& a, const VRegionShape& b) {
  VRegionShape copy(b);
  return w32::EqualRgn(a.GetHandle(false), copy.GetHandle(false)) != 0;
}

// Starts a test from a clean window: every pixel magenta, nothing to update.
void Settle(PaneHarness& h) {
  // Pending updates are drawn first, so they cannot paint over the magenta later. Validating with
  // a null rectangle then clears the update region of the whole client area.
  h.Update();
  h.Paint(w32::RECT{0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kMagenta);
  w32::ValidateRect(h.Hwnd(), nullptr);
}

TEST(VPaneRedraw, ModesMarkDrawOrLetTheRootDecide) {
  PaneHarness h;
  const VRectShape frame(100, 100, 50, 40);
  VPane pane(&h.Window(), &frame);
  Settle(h);

  pane.MoveTo(120, 110, kRedrawNone);
  EXPECT_TRUE(h.UpdateRects().empty()) << "mode 0 marks nothing";

  pane.MoveTo(200, 150, kRedrawLater);
  // The pane is 50 x 40, so the old place runs from 120, 110 to 170, 150 and the new one from 200,
  // 150 to 250, 190.
  EXPECT_EQ(h.UpdateRects(), (Rects{{120, 110, 170, 150}, {200, 150, 250, 190}}))
      << "mode 1 marks the old and the new place";
  Settle(h);

  pane.SetSize(50, 40, kRedrawLater);
  EXPECT_TRUE(h.UpdateRects().empty()) << "an unchanged size marks nothing";

  const VRectShape innerFrame(5, 6, 20, 10);
  VContainerPane holder(&h.Window(), &frame);
  VPane inner(&holder, &innerFrame);
  Settle(h);
  inner.Invalidate(kRedrawByRoot);
  // The holder lies at 100, 100 and the inner pane at 5, 6 in it, so only its own 20 x 10 box is
  // marked, not the holder's.
  EXPECT_EQ(h.UpdateRects(), (Rects{{105, 106, 125, 116}})) << "the root marks the asking pane";
}

TEST(VPaneRedraw, DrawingNowPaintsTheBoxAndLeavesNothingToUpdate) {
  PaneHarness h;
  const VRectShape frame(20, 30, 40, 20);
  VPane pane(&h.Window(), &frame);
  Settle(h);
  // Earlier painting may have taken ports already, so the test compares against this count instead
  // of a fixed number.
  const int32_t checkouts = h.Window().Checkouts();

  pane.Invalidate(kRedrawNow);
  EXPECT_TRUE(h.UpdateRects().empty());
  EXPECT_EQ(h.Window().Checkouts(), checkouts + 1) << "one port for one draw";
  EXPECT_EQ(h.Window().PortsOut(), 0);
  const w32::RECT around{16, 26, 64, 54};
  EXPECT_EQ(h.Pixel(20, 30), LookColor(10)) << h.Art(around);
  // The last pixel of the box: 20 + 40 - 1 across and 30 + 20 - 1 down. Column 60, checked below,
  // is the first one outside.
  EXPECT_EQ(h.Pixel(59, 49), LookColor(10)) << h.Art(around);
  EXPECT_EQ(h.Pixel(30, 40), LookColor(0)) << h.Art(around);
  EXPECT_EQ(h.Pixel(60, 40), kMagenta) << "nothing outside the box" << h.Art(around);
}

TEST(VPaneRedraw, ACoveredPaneNeitherDrawsNorMarks) {
  PaneHarness h;
  const VRectShape behindFrame(20, 20, 30, 30);
  VPane behind(&h.Window(), &behindFrame);
  const VRectShape frontFrame(10, 10, 100, 100);
  // Added after the other pane, so it lies in front, and its box from 10 to 110 covers the one
  // from 20 to 50 completely.
  VPane front(&h.Window(), &frontFrame);
  Settle(h);
  const int32_t checkouts = h.Window().Checkouts();

  behind.Invalidate(kRedrawNow);
  EXPECT_TRUE(h.UpdateRects().empty());
  // An unchanged count shows that not even a port was taken for the covered pane.
  EXPECT_EQ(h.Window().Checkouts(), checkouts);
  EXPECT_EQ(h.Pixel(30, 30), kMagenta);

  // Once the front pane is hidden the same call draws.
  front.Show(false);
  // Drops whatever hiding the front pane marked, so the pixel below comes from the direct draw and
  // not from an update.
  w32::ValidateRect(h.Hwnd(), nullptr);
  behind.Invalidate(kRedrawNow);
  EXPECT_EQ(h.Pixel(30, 30), LookColor(0));
}

// Paints nothing of its own: what shows is its parent.
class ClearPane : public VPane {
 public:
  ClearPane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {
    SetTransparent(true);
  }
  void DrawContent(VGraphicsPort*) override { ++draws; }
  int32_t draws = 0;
};

TEST(VPaneRedraw, ATransparentPaneHasItsParentRepaintUnderIt) {
  PaneHarness h;
  const VRectShape parentFrame(50, 50, 200, 100);
  VContainerPane parent(&h.Window(), &parentFrame);
  ClearPane clear(&parent, VRectShape(20, 20, 40, 30));
  Settle(h);
  // Settle may already have drawn the pane, so the count starts again here.
  clear.draws = 0;

  clear.Invalidate(kRedrawNow);
  const w32::RECT around{60, 60, 120, 110};
  EXPECT_TRUE(h.UpdateRects().empty());
  EXPECT_EQ(clear.draws, 1) << "the parent's pass drew the pane again";
  EXPECT_EQ(h.Pixel(70, 70), LookColor(0)) << h.Art(around);
  // The pane starts at 50 + 20 = 70 both ways and is 40 x 30, so 109, 99 is its last pixel.
  EXPECT_EQ(h.Pixel(109, 99), LookColor(0)) << h.Art(around);
  // One point just outside each side of the pane, and the parent's own corner: the parent's
  // repaint must stay within the pane's box.
  for (const auto& [x, y] : {std::pair{69, 70}, {110, 70}, {70, 69}, {70, 100}, {50, 50}}) {
    EXPECT_EQ(h.Pixel(x, y), kMagenta) << "(" << x << ", " << y << ")" << h.Art(around);
  }
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// Draws one colour per row, so a move shows where each row went.
class StripedPane : public VPane {
 public:
  StripedPane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
  // Puts the row number times 3 in the green byte: row 10 gives 30. Rows up to 85 fit in the byte,
  // so the 50 rows used here all differ.
  static uint32_t RowColor(int32_t row) { return static_cast<uint32_t>(row * 3) << 8; }
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    for (int32_t row = 0; row < height; ++row) {
      port->SetPaintColorRGB(RowColor(row));
      port->PaintRect(0, row, width, 1);
    }
  }
};

TEST(VPaneScroll, ScrollContentMovesTheBoxPixelsOnly) {
  PaneHarness h;
  const VRectShape frame(20, 30, 60, 50);
  StripedPane pane(&h.Window(), frame);
  Settle(h);
  pane.Invalidate(kRedrawNow);
  const w32::HDC dc = tbport::GetPortDC(h.Window().GetMacPort());
  VRegionShape clipBefore;
  // GetClipRgn returns 1 when the context has a clip region and 0 when it has none; only with 1 is
  // there a shape to compare later.
  const int32_t hadClip = w32::GetClipRgn(dc, clipBefore.GetHandle(false));
  // Counted after clipBefore has its handle. The regions made during the scroll live in the inner
  // block, so they are gone before the second count.
  const size_t objects = w32::hooks::LiveObjectCount();
  auto column = [&h](int32_t x) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 120; ++y) pixels.push_back(h.Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> inside = column(40);
  // The pane spans columns 20 to 79, so column 80 is the first one to its right.
  const std::vector<uint32_t> outside = column(80);

  std::vector<uint32_t> moved;
  {
    VRegionShape uncovered;
    pane.ScrollContent(0, 10, &uncovered);
    moved = column(40);
    for (int32_t y = 0; y < 120; ++y) {
      SCOPED_TRACE(y);
      // The box covers rows 30 to 79. Ten pixels down, row 30 lands on 40 and row 69 on 79, while
      // rows 70 to 79 are lost. Rows 30 to 39 keep their old pixels and are only reported as
      // uncovered.
      const bool landed = y >= 40 && y < 80;
      EXPECT_EQ(moved[y], landed ? inside[y - 10] : inside[y]);
    }
    EXPECT_EQ(column(80), outside);
    // The uncovered region is in the pane's coordinates: the full width of 60 and the top 10 rows.
    EXPECT_TRUE(SameRegion(uncovered, VRegionShape(0, 0, 60, 10)));
    VRegionShape clipAfter;
    // The scroll must leave the context's clipping as it found it, or later drawing in this window
    // would be cut.
    EXPECT_EQ(w32::GetClipRgn(dc, clipAfter.GetHandle(false)), hadClip);
    if (hadClip == 1) {
      EXPECT_TRUE(SameRegion(clipAfter, clipBefore));
    }
  }
  EXPECT_EQ(w32::hooks::LiveObjectCount(), objects) << "a GDI object is left over";

  VRegionShape whole;
  // The pane is 50 high, so no row would land inside it and the whole box is reported as
  // uncovered.
  pane.ScrollContent(0, 50, &whole);
  EXPECT_EQ(column(40), moved) << "a scroll by the height moves nothing";
  EXPECT_TRUE(SameRegion(whole, VRegionShape(0, 0, 60, 50)));
}

// Counts what reaches it and paints itself blue.
class CountingPane : public VPane {
 public:
  // A Windows colour value keeps blue in its third byte, so this is pure blue.
  static constexpr uint32_t kBlue = 0x00FF0000;
  CountingPane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
  void Idle(bool) override { ++idles; }
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    port->SetPaintColorRGB(kBlue);
    port->PaintRect(0, 0, width, height);
  }
  int32_t idles = 0;
};

TEST(VPaneVisibility, AHiddenAncestorHidesItsSubtree) {
  PaneHarness h;
  const VRectShape parentFrame(100, 100, 200, 200);
  VContainerPane parent(&h.Window(), &parentFrame);
  CountingPane child(&parent, VRectShape(10, 10, 50, 50));
  Settle(h);
  // In window coordinates; the child covers 110 to 159 both ways.
  const VPoint inChild(120, 120);

  parent.Show(false);
  // IsShown answers for the pane's own flag, while IsVisible also depends on its ancestors.
  EXPECT_TRUE(child.IsShown());
  EXPECT_FALSE(child.IsVisible());
  child.Invalidate(kRedrawNow);
  EXPECT_EQ(h.Pixel(120, 120), kMagenta) << "not drawn: the pixels stay";
  EXPECT_FALSE(h.UpdateRects().empty()) << "the parent marked its box when it hid";
  h.Update();
  EXPECT_EQ(h.Pixel(120, 120), LookColor(0)) << "the window shows through";
  // Neither search enters the hidden subtree, so the point falls through to the window pane.
  EXPECT_EQ(h.Window().FindPaneAt(inChild), &h.Window());
  EXPECT_EQ(h.Window().FindTarget(inChild, true), &h.Window());
  h.Idle(1);
  EXPECT_EQ(child.idles, 0);

  parent.Show(true);
  h.Update();
  EXPECT_TRUE(child.IsVisible());
  EXPECT_EQ(h.Pixel(120, 120), CountingPane::kBlue);
  EXPECT_EQ(h.Window().FindPaneAt(inChild), &child);
  EXPECT_EQ(h.Window().FindTarget(inChild, true), &child);
  h.Idle(1);
  EXPECT_EQ(child.idles, 1);

  // A pane hidden by itself stays hidden when its parent shows again.
  child.Show(false);
  parent.Show(false);
  parent.Show(true);
  EXPECT_FALSE(child.IsShown());
  EXPECT_FALSE(child.IsVisible());
}

}  // namespace

}  // namespace vpane_drawing_test
