/*
 * Scrolls a content pane inside a real VScrollerPane and checks pixels, update rectangles and GDI
 * calls afterwards. Scene builds scroller and content in a harness window, and RowsContent paints
 * each image row in its own colour, so a pixel read back tells the scroll position it was drawn
 * at. When the scroller lets its child scroll and draws at once, ScrollBy reaches the content's
 * ScrollContentBy, where the ownPixels variant repairs the window itself. The second test goes the
 * other way, from the content's ScrollTo and fit flags to the scroller's bars.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

namespace vscrollable_pane_scroller_test {

namespace {

using pane_testing::PaneHarness;
using Rects = std::vector<w32::RECT>;

constexpr uint32_t kMagenta = 0x00FF00FF;

// The scroller's box in the window; the content is its top-left 284 x 184.
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 20;
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 200;
constexpr int32_t kBar = 16;
constexpr int32_t kContentWidth = kWidth - kBar;
constexpr int32_t kContentHeight = kHeight - kBar;
// Window pixels 20 to 303 across and 20 to 203 down, as the right and bottom of a RECT lie outside
// it.
constexpr w32::RECT kContentBox{kLeft, kTop, kLeft + kContentWidth, kTop + kContentHeight};

// Each image row in a colour of its own: a pixel tells which row landed on
// it.
uint32_t RowColor(int32_t row) {
  // Row 300 gives 300 % 256 = 44 and 300 / 256 = 1, so 0x00012C01. The low byte stays 1, which
  // keeps row 0 from being plain black and each row distinct from kMagenta, whose low byte is
  // 0xFF.
  return 0x01u | (static_cast<uint32_t>(row % 256) << 8) | (static_cast<uint32_t>(row / 256) << 16);
}

// Paints its image rows; with ownPixels it scrolls its own pixels, paints
// the uncovered rows straight onto the window and clears its mark, as a
// pane that scrolls itself does.
class RowsContent : public VScrollablePane {
 public:
  RowsContent(VContainerPane* parent, PaneHarness& h, bool ownPixels)
      : VScrollablePane(parent), h_(h), ownPixels_(ownPixels) {}
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    int32_t sx = 0;
    int32_t sy = 0;
    GetScrollPosition(&sx, &sy);
    // The port draws in content coordinates, so the visible band starts at sy; at scroll 30 it is
    // rows 30 to 213.
    for (int32_t row = sy; row < sy + height; ++row) {
      port->SetPaintColorRGB(RowColor(row));
      port->PaintRect(sx, row, width, 1);
    }
    ++draws;
  }
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override {
    // The base goes first: it moves the scroll position, and the uncovered area and the rows below
    // are worked out from the new one.
    VScrollablePane::ScrollContentBy(port, dx, dy);
    if (!ownPixels_) return;
    VRegionShape uncovered;
    // Pixels move against the position: scrolling down by 30 shifts them up by 30 and uncovers
    // content rows 184 to 213 at the bottom.
    ScrollContent(-dx, -dy, &uncovered);
    int32_t ox = 0;
    int32_t oy = 0;
    GetOrigin(&ox, &oy);
    int32_t sx = 0;
    int32_t sy = 0;
    GetScrollPosition(&sx, &sy);
    // The uncovered rows (content coordinates) go straight onto the window,
    // past the clip the scroller's buffered draw hides it with.
    const w32::HDC dc = tbport::GetPortDC(GetMacPort());
    // GetClipRgn copies into an existing region and answers 1 only if the DC has a clip, so a
    // region is made first and the answer is kept for the restore.
    const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
    const bool hadClip = w32::GetClipRgn(dc, saved) == 1;
    w32::SelectClipRgn(dc, w32::HRGN());
    for (int32_t row = uncovered.GetTop(); row < uncovered.GetTop() + uncovered.GetHeight();
         ++row) {
      // From content back to window: with oy 20 and sy 30, row 184 lands on y 174.
      const int32_t y = oy + row - sy;
      h_.Paint(w32::RECT{ox, y, ox + uncovered.GetWidth(), y + 1}, RowColor(row));
    }
    w32::SelectClipRgn(dc, hadClip ? saved : w32::HRGN());
    w32::DeleteObject(saved);
    // With the mark left on, the scroller draws the content again, as the last case of the table
    // below shows.
    SetRedrawMark(false);
  }
  int32_t draws = 0;

 private:
  PaneHarness& h_;
  bool ownPixels_;
};

class ChildScroller : public VScrollerPane {
 public:
  ChildScroller(VContainerPane* parent, bool childScroll) : VScrollerPane(parent, true, true) {
    SetChildScroll(childScroll);
  }
};

struct Scene {
  Scene(PaneHarness& h, bool childScroll, bool ownPixels)
      : scroller(&h.Window(), childScroll), content(new RowsContent(&scroller, h, ownPixels)) {
    scroller.MoveTo(kLeft, kTop, kRedrawNone);
    scroller.SetScrolledPane(content, false);
    content->SetImageSize(1000, 1000, false, 0);
    scroller.SetSize(kWidth, kHeight, kRedrawNone);
    // Layout comes last, once box and image size are both set: 1000 rows in a content box of 184
    // leave 816 to scroll.
    scroller.Layout(kRedrawNone);
  }
  // Declared before content, which is constructed with the scroller's address; members are
  // initialized in this order.
  ChildScroller scroller;
  RowsContent* content;  // the scroller's child
};

// The content's pixels show the image from scroll y on, every column.
void ExpectRowsFrom(PaneHarness& h, int32_t scrollY) {
  for (int32_t y = kContentBox.top; y < kContentBox.bottom; ++y) {
    // Rows are painted over the full width, so the first and last columns stand for those between.
    // A failed ASSERT leaves only this helper, not the calling test.
    for (const int32_t x : {kContentBox.left, kContentBox.right - 1}) {
      ASSERT_EQ(h.Pixel(x, y), RowColor(y - kTop + scrollY))
          << "(" << x << ", " << y << ")" << h.Art(w32::RECT{x - 2, y - 2, x + 3, y + 3});
    }
  }
}

TEST(VScrollablePaneScrolling, ScrollByRedrawsAsTheModeAndTheScrollerAsk) {
  // The vertical bar's box, painted over before each scroll.
  constexpr w32::RECT kBarBox{kLeft + kContentWidth, kTop, kLeft + kWidth, kTop + kContentHeight};
  struct Case {
    const char* name;
    int32_t mode;
    bool childScroll;
    bool ownPixels;
    // The scroller draws at once, through one buffered draw.
    bool drawsNow;
    bool contentDrawn;
    size_t scrollDCs;
    Rects marked;
  };
  // The last two cases differ only in ownPixels: a content that clears its mark is skipped by the
  // draw, one that keeps it is drawn once. Without child scrolling the content is drawn too, but
  // its box stays marked.
  const Case kCases[] = {
      {"later: only marks", kRedrawLater, false, false, false, false, 0, {kContentBox}},
      {"by the root: only marks", kRedrawByRoot, true, true, false, false, 0, {kContentBox}},
      {"now, whole: the content stays marked", kRedrawNow, false, false, true, true, 0,
       {kContentBox}},
      {"now, a child that scrolls itself is not drawn", kRedrawNow, true, true, true, false, 1,
       {}},
      {"now, a child still marked is drawn", kRedrawNow, true, false, true, true, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h;
    Scene scene(h, c.childScroll, c.ownPixels);
    h.Window().Invalidate(kRedrawLater);
    h.Update();
    ExpectRowsFrom(h, 0);
    h.Paint(kBarBox, kMagenta);
    // The update above has already drawn, so the checks compare against these counts.
    const int32_t draws = scene.content->draws;
    const int32_t checkouts = h.Window().Checkouts();

    // Starts after the setup, so that only the calls of this one scroll are counted.
    w32::hooks::GdiCallCapture capture;
    scene.scroller.ScrollBy(0, 30, c.mode);

    int32_t sx = -1;
    int32_t sy = -1;
    scene.content->GetScrollPosition(&sx, &sy);
    EXPECT_EQ(sy, 30);
    EXPECT_EQ(scene.scroller.GetVerticalBar()->GetValue(), 30);
    EXPECT_EQ(capture.Count("ScrollDC"), c.scrollDCs);
    // The buffer of a buffered draw; the looks' glyphs make no bitmap.
    EXPECT_EQ(capture.Count("CreateCompatibleBitmap"), c.drawsNow ? 1u : 0u);
    EXPECT_EQ(h.UpdateRects(), c.marked);
    EXPECT_EQ(h.Window().PortsOut(), 0);
    EXPECT_EQ(h.Window().Checkouts(), checkouts + (c.drawsNow ? 1 : 0));
    EXPECT_EQ(scene.content->draws, draws + (c.contentDrawn ? 1 : 0));
    // The point (312, 76): half a bar width in, 40 pixels below the bar's top 16.
    const uint32_t bar = h.Pixel(kBarBox.left + kBar / 2, kBarBox.top + kBar + 40);
    if (c.drawsNow) {
      EXPECT_NE(bar, kMagenta) << "the bar is drawn again";
    } else {
      EXPECT_EQ(bar, kMagenta);
      EXPECT_EQ(h.Pixel(kLeft, kTop), RowColor(0)) << "nothing drawn yet";
      h.Update();
    }
    ExpectRowsFrom(h, 30);
  }
}

TEST(VScrollablePaneScrolling, APositionOrFitChangeLaysOutOnlyAScroller) {
  PaneHarness h;
  Scene scene(h, false, false);
  VScrollBarPane* vertical = scene.scroller.GetVerticalBar();
  VScrollBarPane* horizontal = scene.scroller.GetHorizontalBar();
  ASSERT_TRUE(vertical->IsActive());
  ASSERT_TRUE(horizontal->IsActive());

  scene.content->ScrollTo(0, 300, false, kRedrawNone);
  EXPECT_EQ(vertical->GetValue(), 0) << "not asked to tell the scroller";
  // The position is 300 already, so the layout follows from the flag and not from a move.
  scene.content->ScrollTo(0, 300, true, kRedrawNone);
  EXPECT_EQ(vertical->GetValue(), 300);
  EXPECT_EQ(vertical->GetMaximum(), 1000 - kContentHeight);

  // The image takes the box's 284 pixels, which makes the horizontal range 284 - 284 = 0.
  scene.content->SetFitWidth(true);
  EXPECT_FALSE(horizontal->IsActive()) << "a fitted image leaves nothing to scroll";
  int32_t width = 0;
  int32_t height = 0;
  scene.content->GetImageSize(&width, &height);
  EXPECT_EQ(width, kContentWidth);
  scene.content->SetFitHeight(true);
  EXPECT_FALSE(vertical->IsActive());
}

}  // namespace

}  // namespace vscrollable_pane_scroller_test
