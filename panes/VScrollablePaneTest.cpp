/*
 * Checks VScrollablePane directly under a plain test window, which records the messages a scroller
 * would receive. Place sets box and image without side effects, Settle gives a clean magenta
 * window, and the small XY readers let position, origin and image size be compared as pairs. The
 * tests go through keys and packed arguments, position and bar ranges, fitted images, allowed
 * deltas, hits and drops, redraw, and copies. Most expected numbers come from one conversion:
 * content point = window point - box origin + scroll position.
 */
#include "panes/VScrollablePane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VDragTypeList.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneMessage.h"
#include "platform/core/Timeline.h"
#include "platform/win32/Windows.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/StripedContent.h"
#include "testing/panes/TestWindowPane.h"

namespace vscrollable_pane_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::StripedContent;
using Rects = std::vector<w32::RECT>;

constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr uint32_t kBlue = 0x00FF0000;

// The stream operator makes a failed comparison print the pair. In the checks XY{a, b} stands in
// parentheses, as the macros would otherwise split it at the comma.
struct XY {
  int32_t x;
  int32_t y;
  bool operator==(const XY&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const XY& p) {
    return out << "(" << p.x << ", " << p.y << ")";
  }
};

XY ScrollOf(const VPane& pane) {
  XY scroll{};
  pane.GetScrollPosition(&scroll.x, &scroll.y);
  return scroll;
}

XY OriginOf(const VPane& pane) {
  XY origin{};
  pane.GetOrigin(&origin.x, &origin.y);
  return origin;
}

XY ImageOf(const VScrollablePane& pane) {
  XY image{};
  pane.GetImageSize(&image.x, &image.y);
  return image;
}

// Box and image of a scrollable pane, without marking or messages.
void Place(VScrollablePane& pane, int32_t x, int32_t y, int32_t width, int32_t height,
           int32_t imageWidth, int32_t imageHeight) {
  pane.MoveTo(x, y, kRedrawNone);
  // The size goes before the image: a fitted dimension follows a resize, so the image given here
  // has to be set last to stand.
  pane.SetSize(width, height, kRedrawNone);
  // With adjust false, the fit flags stay as they are and the parent hears nothing.
  pane.SetImageSize(imageWidth, imageHeight, false, 0);
}

// Starts from a clean window: every pixel magenta, nothing to update.
void Settle(PaneHarness& h) {
  // Pending marks are drawn first, so that the magenta covers them and they cannot show up in a
  // later check.
  h.Update();
  h.Paint(w32::RECT{0, 0, PaneHarness::kClientWidth, PaneHarness::kClientHeight}, kMagenta);
  w32::ValidateRect(h.Hwnd(), nullptr);
}

// Paints itself blue and remembers the clicks it took.
class BluePane : public VPane {
 public:
  BluePane(VContainerPane* parent, const VRectShape& frame) : VPane(parent, &frame) {}
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    port->SetPaintColorRGB(kBlue);
    port->PaintRect(0, 0, width, height);
  }
  // The point arrives in this pane's own coordinates, so a click on its top-left pixel is stored
  // as (0, 0). Answering true keeps the click from going on to a pane behind.
  bool MouseDown(VEventState& event) override {
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    clicks.push_back({x, y});
    return true;
  }
  std::vector<XY> clicks;
};

// Scrolls by whole columns of 30 pixels, rounding away from 0.
class ColumnContent : public VScrollablePane {
 public:
  using VScrollablePane::VScrollablePane;
  static constexpr int32_t kColumn = 30;
  int32_t AdjustScrollDeltaX(int32_t dx) override {
    // dx 50 gives (50 + 29) / 30 = 2 columns, so 60. The sum has to fit in int32; the largest
    // deltas below go to the plain pane only.
    if (dx > 0) return (dx + kColumn - 1) / kColumn * kColumn;
    // Integer division cuts towards 0, so the size is rounded up as a positive number and the sign
    // put back: -50 becomes -60.
    if (dx < 0) return -((-dx + kColumn - 1) / kColumn * kColumn);
    return 0;
  }
};

// --- Keys -------------------------------------------------------------------

TEST(VScrollablePaneKeys, ScrollKeysSendTheirStepToTheParent) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 0, 0, 400, 300, 800, 600);
  struct Case {
    int16_t keyCode;
    bool handled;
    int32_t code;
    intptr_t argument;
  };
  // At position 0 in a box of 300 rows, a page is 290, which leaves 10 rows of the old view. Home
  // and End carry the whole image height, 600, and not the 300 that can be scrolled, so the
  // receiver has to limit the move.
  const Case kCases[] = {
      {kKeyCodePageDown, true, kMsgScrollV, 290},  {kKeyCodePageUp, true, kMsgScrollV, -290},
      {kKeyCodeRightArrow, true, kMsgScrollH, 20}, {kKeyCodeLeftArrow, true, kMsgScrollH, -20},
      {kKeyCodeDownArrow, true, kMsgScrollV, 20},  {kKeyCodeUpArrow, true, kMsgScrollV, -20},
      {kKeyCodeHome, true, kMsgScrollV, -600},     {kKeyCodeEnd, true, kMsgScrollV, 600},
      {kKeyCodeLetterA, false, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keyCode);
    // The window is shared by the cases; without this the count of one message would include
    // earlier keys.
    h.Window().messages.clear();
    VKeyStroke key(c.keyCode == kKeyCodeLetterA ? u'A' : u'\0', c.keyCode, false, false, false);
    EXPECT_EQ(pane.HandleScrollCommand(key), c.handled);
    if (!c.handled) {
      EXPECT_TRUE(h.Window().messages.empty());
      continue;
    }
    // Fatal on purpose, since the next lines read element 0.
    ASSERT_EQ(h.Window().messages.size(), 1u);
    EXPECT_EQ(h.Window().messages[0].sender, &pane);
    EXPECT_EQ(h.Window().messages[0].code, c.code);
    EXPECT_EQ(h.Window().messages[0].argument, c.argument);
  }

  // A scroll key counts as handled only if there is a parent to send it to.
  VScrollablePane orphan(nullptr);
  VKeyStroke pageDown(u'\0', kKeyCodePageDown, false, false, false);
  EXPECT_FALSE(orphan.HandleScrollCommand(pageDown));
}

// The -987 argument as scrollers and drag trackers exchange it: dx in the
// high half, dy in the low half of 32 bits, whatever the width of intptr_t.
TEST(VScrollablePaneKeys, TheBothAxesArgumentIsPackedIn32Bits) {
  struct Case {
    int32_t dx;
    int32_t dy;
    uint32_t packed;
  };
  // A negative dy must not spill into the upper half: in (5, -7) the low half is 0xFFF9 and the
  // high half stays 0x0005. -20 and 30 become 0xFFEC and 0x001E. The last case takes both ends of
  // the 16-bit range.
  const Case kCases[] = {
      {-20, 30, 0xFFEC001Eu}, {5, -7, 0x0005FFF9u},  {0, -1, 0x0000FFFFu},
      {-1, 0, 0xFFFF0000u},   {-1, -1, 0xFFFFFFFFu}, {-32768, 32767, 0x80007FFFu},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.dx << ", " << c.dy << ")");
    const intptr_t argument = PackScroll(c.dx, c.dy);
    // Going through int32 extends the sign, so where intptr_t has 64 bits the expected argument
    // for 0xFFEC001E is negative as well.
    EXPECT_EQ(argument, static_cast<intptr_t>(static_cast<int32_t>(c.packed)));
    int32_t dx = 0;
    int32_t dy = 0;
    UnpackScroll(argument, &dx, &dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
    // Widened without sign extension on the way, it still reads the same.
    UnpackScroll(static_cast<intptr_t>(c.packed), &dx, &dy);
    EXPECT_EQ(dx, c.dx);
    EXPECT_EQ(dy, c.dy);
  }
}

// --- Position, bar ranges and children ----------------------------------------

TEST(VScrollablePanePosition, ScrollToLimitsToTheImageAndTheBarRangePullsBack) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 30, 40, 400, 300, 800, 600);
  const VRectShape childFrame(10, 10, 20, 20);
  // Declared after its parent, so it is destroyed before it.
  VPane child(&pane, &childFrame);
  EXPECT_EQ(OriginOf(child), (XY{40, 50}));

  // The limit is the image size, 600, and not 600 - 300 = 300, the last position that fills the
  // box. A position can therefore stand past the end until a bar range is asked for.
  pane.ScrollTo(-5, 10000, false, kRedrawLater);
  EXPECT_EQ(ScrollOf(pane), (XY{0, 600}));
  EXPECT_EQ(OriginOf(child), (XY{40, 50 - 600})) << "children follow the position";

  int32_t value = -1;
  int32_t maximum = -1;
  int32_t page = -1;
  // This call writes as well as reads: maximum is 600 - 300 = 300, and the position of 600 is
  // pulled back to it, taking the child along.
  pane.GetVerticalBarRange(&value, &maximum, &page);
  EXPECT_EQ(value, 300);
  EXPECT_EQ(maximum, 300);
  EXPECT_EQ(page, 300);
  EXPECT_EQ(ScrollOf(pane), (XY{0, 300})) << "the range corrects the position";
  EXPECT_EQ(OriginOf(child), (XY{40, 50 - 300}));

  pane.GetHorizontalBarRange(&value, &maximum, &page);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(maximum, 400);
  EXPECT_EQ(page, 400);

  // An image smaller than the box has nothing to scroll.
  pane.SetImageSize(100, 50, false, 0);
  pane.GetVerticalBarRange(&value, &maximum, &page);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(maximum, 0);
  EXPECT_EQ(ScrollOf(pane), (XY{0, 0}));
}

TEST(VScrollablePanePosition, OffsetScrollMarksTheBoxAndScrollContentByMarksNothing) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  const VRectShape childFrame(10, 110, 20, 20);
  VPane child(&pane, &childFrame);
  Settle(h);

  // Works without a port here. The child was at (60, 160) and moves against the scroll by (5,
  // 100), to (55, 60).
  pane.ScrollContentBy(nullptr, 5, 100);
  EXPECT_EQ(ScrollOf(pane), (XY{5, 100}));
  EXPECT_EQ(OriginOf(child), (XY{55, 60}));
  EXPECT_TRUE(h.UpdateRects().empty()) << "the caller moved the pixels";

  // Only 20 rows come into view, yet the whole box is marked, because no pixels are moved that
  // could be kept.
  pane.OffsetScroll(-5, 20);
  EXPECT_EQ(ScrollOf(pane), (XY{0, 120}));
  EXPECT_EQ(OriginOf(child), (XY{60, 40}));
  EXPECT_EQ(h.UpdateRects(), (Rects{{50, 50, 250, 200}}));
}

// --- Image size ---------------------------------------------------------------

TEST(VScrollablePaneImage, AFittedDimensionFollowsThePaneAndChangesAreReported) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 0, 0, 200, 100, 0, 0);
  // Hands back the arguments of this pane's image reports and empties the record, so each check
  // sees just what happened since the one before.
  auto relayouts = [&h, &pane]() {
    std::vector<intptr_t> arguments;
    for (const auto& m : h.Window().messages) {
      if (m.code == kMsgRelayoutScroller && m.sender == &pane) arguments.push_back(m.argument);
    }
    h.Window().messages.clear();
    return arguments;
  };
  h.Window().messages.clear();

  // -1 takes the width from the pane, 200, and sets the fit flag; the change from 0 x 0 is
  // reported once with the argument given.
  pane.SetImageSize(-1, 500, true, 0);
  EXPECT_TRUE(pane.IsFitWidth());
  EXPECT_FALSE(pane.IsFitHeight());
  EXPECT_EQ(ImageOf(pane), (XY{200, 500}));
  EXPECT_EQ(relayouts(), (std::vector<intptr_t>{0}));

  // Resizing changes the fitted width from 200 to 250, and this is reported with argument 0.
  pane.SetSize(250, 100, kRedrawNone);
  EXPECT_EQ(ImageOf(pane), (XY{250, 500}));
  EXPECT_EQ(relayouts(), (std::vector<intptr_t>{0}));

  // The fitted width is 250 already, so the same request changes nothing and sends nothing.
  pane.SetImageSize(-1, 500, true, 0);
  pane.SetSize(250, 120, kRedrawNone);
  EXPECT_EQ(ImageOf(pane), (XY{250, 500})) << "the height is not fitted";
  EXPECT_TRUE(relayouts().empty()) << "nothing changed the image";

  // Without adjust the flags stay and nothing is reported.
  pane.SetImageHeight(700, false, 3);
  EXPECT_EQ(ImageOf(pane), (XY{250, 700}));
  EXPECT_TRUE(pane.IsFitWidth());
  EXPECT_TRUE(relayouts().empty());

  // A real width clears its fit flag while -1 sets the one for the height, which becomes the
  // pane's 120. Both dimensions change, but one report goes out, with the 7 passed on.
  pane.SetImageSize(300, -1, true, 7);
  EXPECT_FALSE(pane.IsFitWidth());
  EXPECT_TRUE(pane.IsFitHeight());
  EXPECT_EQ(ImageOf(pane), (XY{300, 120}));
  EXPECT_EQ(relayouts(), (std::vector<intptr_t>{7}));

  // Under a parent that is no scroller a fit flag is only stored.
  pane.SetFitWidth(true);
  EXPECT_TRUE(pane.IsFitWidth());
  EXPECT_TRUE(relayouts().empty());
}

TEST(VScrollablePaneImage, AFittedWidthIsTakenAgainByTheBarRange) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 0, 0, 200, 100, 0, 0);
  pane.SetImageSize(-1, 500, true, 0);
  // The fit is dropped so that a width of 900 and a position of 600 can be set. Turning it on
  // again only stores the flag under this parent, which leaves the old width in place for the bar
  // range to correct.
  pane.SetFitWidth(false);
  pane.SetImageWidth(900, false, 0);
  pane.ScrollTo(600, 0, false, kRedrawNone);
  pane.SetFitWidth(true);
  h.Window().messages.clear();

  int32_t value = -1;
  int32_t maximum = -1;
  int32_t page = -1;
  // The width has to be fitted before the position is limited: 200 - 200 leaves a maximum of 0.
  // Measured against the old width the maximum would be 900 - 200 = 700, and the position of 600
  // would stand.
  pane.GetHorizontalBarRange(&value, &maximum, &page);
  EXPECT_EQ(ImageOf(pane), (XY{200, 500}));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(maximum, 0);
  EXPECT_EQ(page, 200);
  EXPECT_EQ(ScrollOf(pane), (XY{0, 0}));
  EXPECT_TRUE(h.Window().messages.empty()) << "the range reports nothing";
}

// --- Allowed deltas ----------------------------------------------------------------

TEST(VScrollablePaneDelta, AScrollIsLimitedToTheImageAndTheAdjustedStep) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    bool columns;
    int32_t image;
    int32_t scroll;
    int32_t delta;
    int32_t allowed;
  };
  // The box is 200 long on the tested axis, so an image of 1000 ends at position 800, and from 780
  // a step of 50 may go 20. Near the top of int32 the sum of position and delta passes 2^31 and
  // has to be made in 64 bits. Columns are rounded first and limited afterwards: 50 becomes 60,
  // then 20 at the end, which need not be a whole column.
  const Case kCases[] = {
      {"forward into the end", false, 1000, 780, 50, 20},
      {"forward at the end", false, 1000, 800, 50, 0},
      {"back at the start", false, 1000, 0, -50, 0},
      {"back past the start", false, 1000, 100, -150, -100},
      {"no move", false, 1000, 300, 0, 0},
      {"inside", false, 1000, 300, -70, -70},
      {"an image smaller than the box", false, 150, 0, 50, 0},
      {"near the top of int32", false, kMax, kMax - 300, kMax, 100},
      {"back from the top of int32", false, kMax, kMax - 200, -kMax, -(kMax - 200)},
      {"columns round the step up", true, 1000, 0, 50, 60},
      {"columns stop at the end", true, 1000, 780, 50, 20},
      {"columns back", true, 1000, 300, -50, -60},
      {"columns back at the start", true, 1000, 0, -50, 0},
  };
  PaneHarness h;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const bool vertical : {false, true}) {
      SCOPED_TRACE(vertical ? "vertical" : "horizontal");
      // Only the horizontal axis of ColumnContent rounds.
      if (c.columns && vertical) continue;
      ColumnContent columns(&h.Window());
      VScrollablePane plain(&h.Window());
      // Bound as the base class, so the calls below reach the rounding hook through virtual
      // dispatch.
      VScrollablePane& pane = c.columns ? columns : plain;
      if (vertical) {
        // Width and height swap roles here, which keeps the tested axis at 200 in both directions.
        Place(pane, 0, 0, 100, 200, 100, c.image);
        pane.ScrollTo(0, c.scroll, false, kRedrawNone);
        EXPECT_EQ(pane.ScrollVerticallyBy(c.delta), c.allowed);
      } else {
        Place(pane, 0, 0, 200, 100, c.image, 100);
        pane.ScrollTo(c.scroll, 0, false, kRedrawNone);
        EXPECT_EQ(pane.ScrollHorizontallyBy(c.delta), c.allowed);
      }
      // The call answers how far a scroll may go; moving there is left to the caller.
      EXPECT_EQ(ScrollOf(pane), (vertical ? XY{0, c.scroll} : XY{c.scroll, 0}))
          << "nothing moves";
    }
  }
}

// --- Hits and clicks -----------------------------------------------------------------

TEST(VScrollablePaneHits, PointsInTheBoxReachChildrenAtTheirContentPlace) {
  PaneHarness h;
  // Has the same frame as the pane and is created before it, so a click the pane refuses comes
  // here with equal box coordinates.
  BluePane behind(&h.Window(), VRectShape(50, 50, 200, 150));
  VScrollablePane pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  BluePane child(&pane, VRectShape(10, 110, 20, 20));
  pane.ScrollTo(0, 100, false, kRedrawNone);

  // Box (10, 10) is content (10, 110) at scroll 100, the child's top-left pixel, so the child
  // hears (0, 0).
  EXPECT_TRUE(h.Click(pane, 10, 10));
  EXPECT_EQ(child.clicks, (std::vector<XY>{{0, 0}}));
  EXPECT_TRUE(behind.clicks.empty());

  // Nothing of the pane takes it: the pane behind gets it in its own
  // coordinates, not shifted by the scroll position.
  EXPECT_TRUE(h.Click(pane, 100, 10));
  EXPECT_EQ(behind.clicks, (std::vector<XY>{{100, 10}}));

  struct Case {
    const char* name;
    XY window;
    VPane* found;
  };
  // Window (79, 79) is content (29, 129), the last pixel of a child that covers 10 to 29 and 110
  // to 129. Window (60, 170) is content row 220; with the scroll ignored it would be row 120 and
  // hit the child.
  const Case kCases[] = {
      {"the child", {60, 60}, &child},
      {"the child's last pixel", {79, 79}, &child},
      {"beside the child", {80, 60}, &pane},
      {"where the child would be unscrolled", {60, 170}, &pane},
      {"the box's last row, content row 249", {60, 199}, &pane},
  };
  // A search that honoured clickableOnly would now pass the child over, so finding it shows that
  // the flag is not handed down.
  child.SetAcceptsClicks(false);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const VPoint point(c.window.x, c.window.y);
    EXPECT_EQ(h.Window().FindPaneAt(point), c.found);
    // The children are searched with clickableOnly false, whatever the
    // caller asked.
    EXPECT_EQ(h.Window().FindTarget(point, true), c.found);
  }
}

// Accepts "TEXT" drops of kind 1 within `margin` of its box, remembering
// the point it was asked about.
template <class Pane>
class Dropping : public Pane {
 public:
  // Passes the remaining arguments to the base constructor, so that one template serves a
  // scrollable pane, built from a parent, and a plain pane, built from parent and frame.
  template <class... Args>
  Dropping(int32_t margin, Args&&... args) : Pane(std::forward<Args>(args)...) {
    VUniStr63 text;
    text.SetFromUniCString(u"TEXT");
    spec.AddType(false, true, text);
    spec.SetKinds(1);
    spec.SetMargins(margin, margin, margin, margin);
  }
  // Points at the pane's own member: it lives as long as the pane, and the caller must not delete
  // it.
  VDragTypeList* GetDropSpec() override { return &spec; }
  bool AcceptsDrop(const VDragTypeList* offered, int32_t kind, const VPoint& point) override {
    int32_t x = 0;
    int32_t y = 0;
    point.Get(&x, &y);
    asked = {x, y};
    // The base still decides, so recording the point does not change the answer.
    return Pane::AcceptsDrop(offered, kind, point);
  }
  VDragTypeList spec;
  XY asked{-1, -1};
};

TEST(VScrollablePaneHits, DropsReachChildrenInTheContentAndThePaneAroundItsBox) {
  PaneHarness h;
  Dropping<VScrollablePane> pane(4, &h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  const VRectShape childFrame(10, 110, 20, 20);
  Dropping<VPane> child(0, &pane, &childFrame);
  pane.ScrollTo(0, 100, false, kRedrawNone);
  VDragTypeList offered;
  VUniStr63 text;
  text.SetFromUniCString(u"TEXT");
  offered.AddType(true, false, text);
  struct Case {
    const char* name;
    XY window;
    VPane* found;
    XY asked;
  };
  // Window row 47 is 3 above the box and within the margin of 4; the pane is asked about content
  // row 97. Row 40 is 10 above: content row 90 exists in the image, but the drop zone is measured
  // from the box. The last column is compared only where the pane itself is found.
  const Case kCases[] = {
      {"the child", {60, 60}, &child, {-1, -1}},
      {"the box's last row, content row 249", {100, 199}, &pane, {50, 249}},
      {"inside the top margin", {100, 47}, &pane, {50, 97}},
      {"above the margin, though the content would have it", {100, 40}, nullptr, {-1, -1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so a point remembered from an earlier one cannot satisfy the check.
    pane.asked = {-1, -1};
    EXPECT_EQ(h.Window().FindDropTarget(VPoint(c.window.x, c.window.y), &offered, 1), c.found);
    if (c.found == &pane) {
      EXPECT_EQ(pane.asked, c.asked) << "the pane hears content points";
    }
  }
}

TEST(VScrollablePaneHits, TheMouseAndUncoveredAreasAreInContentCoordinates) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  pane.ScrollTo(30, 100, false, kRedrawNone);
  Settle(h);

  standin::InputState state;
  // Screen position of box point (10, 10); adding the scroll of (30, 100) gives (40, 110).
  state.mouseX = PaneHarness::kScreenX + 50 + 10;
  state.mouseY = PaneHarness::kScreenY + 50 + 10;
  h.input.SetState(state);
  XY mouse{};
  pane.GetMousePosition(&mouse.x, &mouse.y);
  EXPECT_EQ(mouse, (XY{40, 110}));

  VRegionShape uncovered;
  // Moving the pixels down by 10 opens the box's top ten rows, which at this position are content
  // rows 100 to 109, starting at column 30.
  pane.ScrollContent(0, 10, &uncovered);
  EXPECT_EQ(uncovered.GetLeft(), 30);
  EXPECT_EQ(uncovered.GetTop(), 100);
  EXPECT_EQ(uncovered.GetWidth(), 200);
  EXPECT_EQ(uncovered.GetHeight(), 10);
}

// --- Invalidation and drawing ------------------------------------------------------------

TEST(VScrollablePaneRedraw, ContentRectanglesMarkOnlyWhatTheBoxShows) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  pane.ScrollTo(0, 100, false, kRedrawNone);
  struct Case {
    const char* name;
    int32_t x, y, width, height;
    Rects marked;
  };
  // The box shows columns 0 to 199 and rows 100 to 249. Rows 80 to 119 are cut to 100 to 119 and
  // land on window y 50 to 69; columns 180 to 229 are cut at 200 and land on x 230 to 249.
  const Case kCases[] = {
      {"above the band", 0, 0, 50, 40, {}},
      {"below the band", 0, 260, 50, 40, {}},
      {"right of the box", 210, 120, 50, 40, {}},
      {"inside", 10, 120, 20, 20, {{60, 70, 80, 90}}},
      {"across the top edge", 0, 80, 50, 40, {{50, 50, 100, 70}}},
      {"across the bottom and right edges", 180, 230, 50, 40, {{230, 180, 250, 200}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Settle(h);
    pane.InvalidateRect(c.x, c.y, c.width, c.height, kRedrawLater);
    EXPECT_EQ(h.UpdateRects(), c.marked);
  }

  Settle(h);
  // This mode marks only, as kRedrawLater does, so the rectangle is still there to be read.
  pane.Invalidate(kRedrawByRoot);
  EXPECT_EQ(h.UpdateRects(), (Rects{{50, 50, 250, 200}})) << "the box, whatever the scroll";
}

TEST(VScrollablePaneRedraw, DrawingNowShowsTheScrolledImageInsideTheRectangleOnly) {
  PaneHarness h;
  StripedContent pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 400);
  // Content (150, 110) puts it at window (200, 60) to (219, 79), right of the rectangle drawn
  // first below.
  BluePane child(&pane, VRectShape(150, 110, 20, 20));
  pane.ScrollTo(0, 100, false, kRedrawNone);
  Settle(h);
  const int32_t checkouts = h.Window().Checkouts();

  // Content rows 80 to 120 of columns 0 to 100: only rows 100 to 120 show.
  pane.InvalidateRect(0, 80, 100, 40, kRedrawNow);
  EXPECT_TRUE(h.UpdateRects().empty());
  // One port is taken for the whole draw and given back; a port still out would show in PortsOut.
  EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
  EXPECT_EQ(h.Window().PortsOut(), 0);
  const w32::RECT around{40, 40, 210, 80};
  for (int32_t y = 40; y < 80; ++y) {
    // Pairs on either side of the left and right edges, and 205 inside the child, which must stay
    // magenta because the rectangle does not reach it.
    for (const int32_t x : {49, 50, 149, 150, 205}) {
      SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
      const bool inside = x >= 50 && x < 150 && y >= 50 && y < 70;
      ASSERT_EQ(h.Pixel(x, y), inside ? StripedContent::RowColor(y - 50 + 100) : kMagenta)
          << h.Art(around);
    }
  }

  // The whole box, through the update as well as at once.
  for (const bool now : {true, false}) {
    SCOPED_TRACE(now ? "now" : "update");
    Settle(h);
    pane.Invalidate(now ? kRedrawNow : kRedrawLater);
    if (!now) h.Update();
    EXPECT_EQ(h.Pixel(50, 50), StripedContent::RowColor(100));
    EXPECT_EQ(h.Pixel(249, 199), StripedContent::RowColor(249));
    EXPECT_EQ(h.Pixel(200, 60), kBlue) << "the child at content (150, 110)";
    // The pixel diagonally before the child's corner still shows the pane, content row 59 - 50 +
    // 100 = 109.
    EXPECT_EQ(h.Pixel(199, 59), StripedContent::RowColor(109));
    EXPECT_EQ(h.Pixel(250, 100), kMagenta);
    EXPECT_EQ(h.Pixel(100, 49), kMagenta);
    EXPECT_TRUE(h.UpdateRects().empty());
  }

  // A child drawing at once through its own port lands at its scrolled place.
  Settle(h);
  // The child's port has to include the parent's scroll position. Only its 20 x 20 pixels change,
  // and the pane around it stays magenta.
  child.Invalidate(kRedrawNow);
  EXPECT_EQ(h.Pixel(200, 60), kBlue);
  EXPECT_EQ(h.Pixel(219, 79), kBlue);
  EXPECT_EQ(h.Pixel(220, 60), kMagenta);
  EXPECT_EQ(h.Pixel(200, 59), kMagenta);
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

// --- Copies --------------------------------------------------------------------------------

TEST(VScrollablePaneCopies, ACloneKeepsImageFitAndPosition) {
  PaneHarness h;
  VScrollablePane pane(&h.Window());
  Place(pane, 50, 50, 200, 150, 400, 500);
  // The height is now fitted to the pane's 150. A vertical position of 100 is within that image
  // size and stands, since no bar range is asked for that would pull it back to 0.
  pane.SetImageSize(400, -1, true, 0);
  pane.ScrollTo(30, 100, false, kRedrawNone);
  const VRectShape childFrame(10, 110, 20, 20);
  VPane child(&pane, &childFrame);

  auto* clone = dynamic_cast<VScrollablePane*>(pane.Clone(&h.Window(), 0));
  // Clone answers with a plain VPane pointer; a copy of another type would give null here and end
  // the test before it is used.
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(ImageOf(*clone), (XY{400, 150}));
  EXPECT_FALSE(clone->IsFitWidth());
  EXPECT_TRUE(clone->IsFitHeight());
  EXPECT_EQ(ScrollOf(*clone), (XY{30, 100}));
  ASSERT_EQ(clone->CountChildren(), 1);
  // Children are numbered from 1. Both origins are (30, 60), which holds only if the copied child
  // carries the scroll offset exactly once.
  EXPECT_EQ(OriginOf(*clone->GetChild(1)), OriginOf(child));
  // The test disposes of the clone itself, while the window it was put on still exists.
  delete clone;
}

}  // namespace

}  // namespace vscrollable_pane_test
