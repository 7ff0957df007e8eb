/*
 * Checks the scroller in a test window: where content and bars land, which messages it answers,
 * how it holds and returns the window's port, and what a scroll leaves on the screen. A harness
 * supplies the window and its counters, a fixture builds a scroller with content and bars in it,
 * and small subclasses record calls or paint known patterns. Layout tests compare boxes with
 * worked-out numbers. Tests of redrawing first paint magenta marks, then read single pixels to
 * tell a fresh drawing from copied pixels, and read the update region to see what is still to be
 * painted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/port/VGraphicsModule.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Windows.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/ScrollerFixture.h"

namespace vscroller_pane_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::ScrollerFixture;
using pane_testing::ScrollerPlace;
using Rects = std::vector<w32::RECT>;

constexpr int16_t kCop = kAppearanceCop;
constexpr int16_t kWin = kAppearanceWindowsSecond;
// BandContent paints only black and white, so magenta inside the content can come only from
// SettleWithMarks.
constexpr uint32_t kMagenta = 0x00FF00FF;
constexpr uint32_t kBlack = 0x00000000;
constexpr uint32_t kWhite = 0x00FFFFFF;
// The scroller keeps this and the next value in an unnamed namespace, so they are repeated here
// and must follow it.
constexpr int32_t kSolidPattern = 6;
constexpr int32_t kBackgroundColorCode = 18;

struct Box {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.x << ", " << box.y << ") " << box.width << " x " << box.height;
}

Box BoxOf(const VPane& pane) {
  Box box;
  pane.GetPosition(&box.x, &box.y);
  pane.GetSize(&box.width, &box.height);
  return box;
}

// --- Layout --------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int16_t look;
  // Goes into the fixture's place as barThickness; 16 and 20 show that the layout follows the
  // bars' size instead of a fixed number.
  int32_t thickness;
  ScrollerPlace place;
  // In the scroller's coordinates, as the bar boxes are: the content is at (0, 0) wherever the
  // scroller stands.
  Box content;
  bool growBoxRoom;
  Box vertical;       // width 0: no bar
  // Expected of both IsActive and IsVisible. An image 150 high in content 184 high has no vertical
  // range, so that bar is hidden, yet it still gets its box and the content does not widen.
  bool verticalShown;
  Box horizontal;     // width 0: no bar
  bool horizontalShown;
};

// 640 x 480 is the test window's client area: a 300 x 200 scroller at
// (340, 280) has its corner at the window's grow box.
const LayoutCase kLayoutCases[] = {
    {"CopBothBarsAwayFromTheGrowBox", kCop, 16, {10, 10, 300, 200, 800, 600, true, true},
     {0, 0, 284, 184}, false, {284, 0, 16, 185}, true, {0, 184, 285, 16}, true},
    {"WinBothBarsAwayFromTheGrowBox", kWin, 16, {10, 10, 300, 200, 800, 600, true, true},
     {0, 0, 284, 184}, false, {284, 0, 16, 185}, true, {0, 184, 285, 16}, true},
    {"WinTakesItsThicknessFromTheSystem", kWin, 20, {10, 10, 300, 200, 800, 600, true, true},
     {0, 0, 280, 180}, false, {280, 0, 20, 181}, true, {0, 180, 281, 20}, true},
    {"CopOnlyVerticalAtTheGrowBox", kCop, 16, {340, 280, 300, 200, 800, 600, true, false},
     {0, 0, 284, 200}, true, {284, 0, 16, 184}, true, {}, false},
    {"WinOnlyVerticalAtTheGrowBox", kWin, 16, {340, 280, 300, 200, 800, 600, true, false},
     {0, 0, 284, 200}, true, {284, 0, 16, 184}, true, {}, false},
    {"CopBothAtTheGrowBoxMeetWithoutCorner", kCop, 16, {340, 280, 300, 200, 800, 600, true, true},
     {0, 0, 284, 184}, true, {284, 0, 16, 185}, true, {0, 184, 285, 16}, true},
    {"WinBothAtTheGrowBoxMeetWithoutCorner", kWin, 16, {340, 280, 300, 200, 800, 600, true, true},
     {0, 0, 284, 184}, true, {284, 0, 16, 185}, true, {0, 184, 285, 16}, true},
    {"CopNoVerticalRangeHidesThatBar", kCop, 16, {10, 10, 300, 200, 800, 150, true, true},
     {0, 0, 284, 184}, false, {284, 0, 16, 185}, false, {0, 184, 285, 16}, true},
    {"WinNoVerticalRangeHidesThatBar", kWin, 16, {10, 10, 300, 200, 800, 150, true, true},
     {0, 0, 284, 184}, false, {284, 0, 16, 185}, false, {0, 184, 285, 16}, true},
};

// In the case with thickness 20, the content is 300 - 20 = 280 wide and 200 - 20 = 180 high, and
// each bar runs one further, to 281 and 181. At the grow box a lone vertical bar stops at 200 - 16
// = 184, while two equally thick bars keep 185 and 285.
TEST(VScrollerLayout, ContentAndBarsShareTheBoxByTheLooksThickness) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(c.look);
    ScrollerPlace place = c.place;
    place.barThickness = c.thickness;
    ScrollerFixture<> f(h.Window(), place);
    EXPECT_EQ(BoxOf(*f.content), c.content);
    EXPECT_EQ(f.scroller->IsGrowBoxRoom(), c.growBoxRoom);
    // Presence is asserted first, because the blocks below skip a missing bar and would hide its
    // absence.
    ASSERT_EQ(f.Vertical() != nullptr, c.vertical.width != 0);
    ASSERT_EQ(f.Horizontal() != nullptr, c.horizontal.width != 0);
    if (VScrollBarPane* bar = f.Vertical()) {
      EXPECT_EQ(BoxOf(*bar), c.vertical);
      EXPECT_EQ(bar->IsActive(), c.verticalShown);
      EXPECT_EQ(bar->IsVisible(), c.verticalShown);
    }
    if (VScrollBarPane* bar = f.Horizontal()) {
      EXPECT_EQ(BoxOf(*bar), c.horizontal);
      EXPECT_EQ(bar->IsActive(), c.horizontalShown);
      EXPECT_EQ(bar->IsVisible(), c.horizontalShown);
    }
  }
}

TEST(VScrollerLayout, BarsTakeTheirRangesFromTheContent) {
  PaneHarness h(kCop);
  ScrollerFixture<> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
  // The x of 100 lies within 800 - 284 = 516 and stays; the y of 10000 ends at 600 - 184 = 416.
  f.content->ScrollTo(100, 10000, false, kRedrawLater);
  f.scroller->Layout(kRedrawLater);
  // The vertical position past the end is pulled back to the last page.
  EXPECT_EQ(f.Vertical()->GetMaximum(), 600 - 184);
  EXPECT_EQ(f.Vertical()->GetPage(), 184);
  EXPECT_EQ(f.Vertical()->GetValue(), 600 - 184);
  EXPECT_EQ(f.Horizontal()->GetMaximum(), 800 - 284);
  EXPECT_EQ(f.Horizontal()->GetPage(), 284);
  EXPECT_EQ(f.Horizontal()->GetValue(), 100);

  // A new size lays the scroller out again.
  f.scroller->SetSize(400, 300, kRedrawLater);
  EXPECT_EQ(BoxOf(*f.content), (Box{0, 0, 384, 284}));
  // The larger page shortens the range: 300 - 16 = 284 visible rows leave 600 - 284 = 316.
  EXPECT_EQ(f.Vertical()->GetMaximum(), 600 - 284);
  EXPECT_EQ(BoxOf(*f.Horizontal()), (Box{0, 284, 385, 16}));
}

TEST(VScrollerLayout, BarsComeAndGoWithTheirRoom) {
  PaneHarness h(kCop);
  ScrollerFixture<> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
  // Without the bottom bar the content grows to the full 200 rows, and the vertical bar loses its
  // extra unit: 200, not 201.
  f.scroller->ShowHorizontalBar(false, true);
  EXPECT_EQ(f.Horizontal(), nullptr);
  EXPECT_EQ(BoxOf(*f.content), (Box{0, 0, 284, 200}));
  EXPECT_EQ(BoxOf(*f.Vertical()), (Box{284, 0, 16, 200}));
  f.scroller->ShowHorizontalBar(true, true);
  ASSERT_NE(f.Horizontal(), nullptr);
  EXPECT_EQ(BoxOf(*f.Horizontal()), (Box{0, 184, 285, 16}));
  EXPECT_TRUE(f.Horizontal()->IsVisible());

  // A content that goes by another path is forgotten, not laid out.
  delete f.content;
  EXPECT_EQ(f.scroller->GetScrolledPane(), nullptr);
  // Must return at the check for missing content instead of using the deleted pane.
  f.scroller->Layout(kRedrawLater);
}

TEST(VScrollerLayout, ANewContentReplacesAndDeletesTheOld) {
  PaneHarness h(kCop);
  ScrollerFixture<> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
  auto* other = new VScrollablePane(&h.Window());
  other->SetImageSize(100, 1000, false, 0);
  // Read now, because f.content points to a deleted pane after the call; the token can still be
  // looked up.
  const uint32_t oldToken = f.content->GetPaneToken();
  f.scroller->SetScrolledPane(other, true);
  EXPECT_EQ(standin::Tokens().Resolve(oldToken, standin::TokenKind::kPane), nullptr);
  EXPECT_EQ(f.scroller->GetScrolledPane(), other);
  EXPECT_EQ(other->GetParent(), f.scroller);
  EXPECT_EQ(f.Vertical()->GetMaximum(), 1000 - 184);
  // An image 100 wide fits into 284, so the horizontal maximum is 0 and LayoutBar switches the bar
  // off.
  EXPECT_FALSE(f.Horizontal()->IsActive());
}

// --- Background -------------------------------------------------------------------

// Sits between the window and the scroller and keeps the grow-box requests.
class GrowBoxWatcher : public VContainerPane {
 public:
  using VContainerPane::VContainerPane;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code == kMsgDrawGrowBox) ports.push_back(argument);
    return VContainerPane::HandleMessage(sender, code, argument);
  }
  std::vector<intptr_t> ports;
};

TEST(VScrollerDrawing, TheCornerShowsTheBackgroundAndTheWindowIsAskedForItsGrowBox) {
  struct Case {
    const char* name;
    ScrollerPlace place;
    bool asked;
  };
  const Case kCases[] = {
      {"AtTheGrowBox", {340, 280, 300, 200, 800, 600, true, true}, true},
      {"AwayFromIt", {10, 10, 300, 200, 800, 600, true, true}, false},
      {"AtItWithoutBars", {340, 280, 300, 200, 800, 600, false, false}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(kCop);
    // The scroller sends the request to its direct parent, so the watcher has to be that parent.
    auto* watcher = new GrowBoxWatcher(&h.Window());
    ScrollerFixture<> f(*watcher, c.place);
    w32::InvalidateRect(h.Hwnd(), nullptr, 0);
    h.Update();
    EXPECT_EQ(!watcher->ports.empty(), c.asked);
    for (const intptr_t port : watcher->ports) EXPECT_NE(port, 0);
    if (f.Vertical() && f.Horizontal()) {
      // Below the vertical bar and right of the horizontal one.
      const uint32_t background = ::GetLook(kCop)->GetColor(kBackgroundColorCode) & 0xFFFFFF;
      // The point (292, 192) lies inside the corner square from (285, 185) to (300, 200), which
      // neither bar reaches.
      EXPECT_EQ(h.Pixel(c.place.x + 292, c.place.y + 192), background);
    }
  }
}

// --- Messages ----------------------------------------------------------------------

// Records what the messages make of their arguments.
class RecordingScroller : public VScrollerPane {
 public:
  using VScrollerPane::VScrollerPane;
  struct Scroll {
    int32_t dx;
    int32_t dy;
    int32_t mode;
    friend bool operator==(const Scroll&, const Scroll&) = default;
  };
  void ScrollBy(int32_t dx, int32_t dy, int32_t redrawMode) override {
    scrolls.push_back({dx, dy, redrawMode});
    VScrollerPane::ScrollBy(dx, dy, redrawMode);
  }
  // The constructor's own Layout calls are not recorded: while the base class is being built,
  // virtual calls stay with its version.
  void Layout(int32_t redrawMode) override {
    layouts.push_back(redrawMode);
    VScrollerPane::Layout(redrawMode);
  }
  std::vector<Scroll> scrolls;
  std::vector<int32_t> layouts;
};

std::ostream& operator<<(std::ostream& out, const RecordingScroller::Scroll& s) {
  return out << "(" << s.dx << ", " << s.dy << ", mode " << s.mode << ")";
}

TEST(VScrollerMessages, ScrollMessagesReachScrollByUnchanged) {
  struct Case {
    const char* name;
    int32_t code;
    // For kMsgScrollBoth, dx sits in the upper 16 bits and dy in the lower, both signed. The pair
    // (-20, 30) is 0xFFEC001E; (5, -7) is 0x0005FFF9, where the negative dy must not turn dx into
    // 4.
    intptr_t argument;
    RecordingScroller::Scroll expected;
  };
  // The packed arguments written out in 32 bits, as senders build them.
  const Case kCases[] = {
      {"Horizontal", kMsgScrollH, -35, {-35, 0, kRedrawNow}},
      {"Vertical", kMsgScrollV, 42, {0, 42, kRedrawNow}},
      {"PackedNegativeDx", kMsgScrollBoth,
       static_cast<int32_t>((uint32_t{0xFFFFFFECu} << 16) | 30u), {-20, 30, kRedrawNow}},
      {"PackedNegativeDy", kMsgScrollBoth,
       static_cast<int32_t>((uint32_t{5} << 16) | uint32_t{0xFFF9u}), {5, -7, kRedrawNow}},
      {"PackedByTheHelper", kMsgScrollBoth, PackScroll(-20, 30), {-20, 30, kRedrawNow}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h(kCop);
    ScrollerFixture<RecordingScroller> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
    // Starting at (100, 100) leaves room on all sides, so each case moves by its full amount, for
    // example -35 to x 65.
    f.content->ScrollTo(100, 100, false, kRedrawLater);
    // ScrollBy adds to the value a bar already holds, so the bars must read 100 before the
    // message.
    f.scroller->Layout(kRedrawLater);
    // Handed to the content and answered by its parent, the scroller, so the route upward is
    // tested too.
    EXPECT_TRUE(f.content->HandleMessage(f.content, c.code, c.argument));
    ASSERT_EQ(f.scroller->scrolls.size(), 1u);
    EXPECT_EQ(f.scroller->scrolls[0], c.expected);
    int32_t x = 0;
    int32_t y = 0;
    f.content->GetScrollPosition(&x, &y);
    EXPECT_EQ(x, 100 + c.expected.dx);
    EXPECT_EQ(y, 100 + c.expected.dy);
    EXPECT_EQ(f.Horizontal()->GetValue(), x);
    EXPECT_EQ(f.Vertical()->GetValue(), y);
    EXPECT_TRUE(h.Window().messages.empty()) << "the scroller answers them itself";
  }
}

TEST(VScrollerMessages, RelayoutRunsLayoutWithTheArgumentAndOthersGoUp) {
  PaneHarness h(kCop);
  ScrollerFixture<RecordingScroller> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
  f.scroller->layouts.clear();
  EXPECT_TRUE(f.content->HandleMessage(f.content, kMsgRelayoutScroller, kRedrawNone));
  EXPECT_TRUE(f.content->HandleMessage(f.content, kMsgRelayoutScroller, kRedrawNow));
  EXPECT_EQ(f.scroller->layouts, (std::vector<int32_t>{kRedrawNone, kRedrawNow}));

  f.content->HandleMessage(f.content, 1234, 5);
  ASSERT_EQ(h.Window().messages.size(), 1u);
  EXPECT_EQ(h.Window().messages[0].code, 1234);
  EXPECT_EQ(h.Window().messages[0].sender, f.content);
  EXPECT_EQ(h.Window().messages[0].argument, 5);
}

TEST(VScrollerMessages, WithoutAParentEveryMessageIsRefused) {
  PaneHarness h(kCop);
  // A null parent makes HandleMessage refuse before it looks at the code, even for codes it would
  // otherwise handle.
  RecordingScroller scroller(nullptr, true, true);
  auto* content = new VScrollablePane(&scroller);
  content->SetImageSize(800, 600, false, 0);
  // No relayout, and the list is cleared next, so an empty list proves that no message ran Layout.
  scroller.SetScrolledPane(content, false);
  scroller.layouts.clear();
  const int32_t kCodes[] = {kMsgScrollH,          kMsgScrollV,        kMsgScrollBoth,
                            kMsgRelayoutScroller, kMsgBeginBatchDraw, kMsgEndBatchDraw,
                            kMsgDrawGrowBox,      7};
  for (const int32_t code : kCodes) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(scroller.HandleMessage(content, code, 10));
  }
  EXPECT_TRUE(scroller.scrolls.empty());
  EXPECT_TRUE(scroller.layouts.empty());
  EXPECT_FALSE(scroller.HasBatchPort());
  scroller.Close();
}

TEST(VScrollerBatch, EveryEndOfABatchGivesThePortBack) {
  enum class End { kMessage, kClose, kDelete };
  const std::pair<const char*, End> kEnds[] = {
      {"Message", End::kMessage}, {"Close", End::kClose}, {"Delete", End::kDelete}};
  for (const auto& [name, end] : kEnds) {
    SCOPED_TRACE(name);
    PaneHarness h(kCop);
    ScrollerFixture<> f(h.Window(), {10, 10, 300, 200, 800, 600, true, true});
    // Building the fixture may already have used ports, so later counts are taken relative to this
    // one.
    const int32_t checkouts = h.Window().Checkouts();
    EXPECT_TRUE(f.scroller->HandleMessage(f.scroller, kMsgBeginBatchDraw, 0));
    EXPECT_TRUE(f.scroller->HasBatchPort());
    EXPECT_EQ(h.Window().PortsOut(), 1);
    // A second begin keeps the one port; a flush meanwhile keeps it too.
    f.scroller->HandleMessage(f.scroller, kMsgBeginBatchDraw, 0);
    f.scroller->Flush();
    EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
    EXPECT_EQ(h.Window().PortsOut(), 1);
    // The content's parent is the scroller, whose GetPort hands out the batch port while one is
    // kept.
    EXPECT_EQ(f.content->GetParent()->GetPort(), f.scroller->GetPort()) << "one port for all";
    switch (end) {
      case End::kMessage:
        EXPECT_TRUE(f.scroller->HandleMessage(f.scroller, kMsgEndBatchDraw, 0));
        EXPECT_FALSE(f.scroller->HasBatchPort());
        break;
      case End::kClose:
        f.scroller->Close();
        EXPECT_EQ(f.scroller->GetScrolledPane(), nullptr);
        EXPECT_EQ(f.Vertical(), nullptr);
        // Close leaves the object itself alive; its destructor then finds no batch port and gives
        // nothing back a second time.
        delete f.scroller;
        break;
      case End::kDelete:
        delete f.scroller;
        break;
    }
    EXPECT_EQ(h.Window().PortsOut(), 0);
    EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
  }
}

// --- Scrolling and its redraws -----------------------------------------------------------

constexpr int32_t kBandTop = 100;
constexpr int32_t kBandHeight = 10;

// White with a black band across the image at y 100..110.
class BandContent : public VScrollablePane {
 public:
  using VScrollablePane::VScrollablePane;
  // Drawn in image coordinates, so the band's place in the window shows the scroll position: kTop
  // + 100 at first, kTop + 50 after scrolling down by 50.
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetImageSize(&width, &height);
    port->SetPaintPatternIndex(kSolidPattern);
    port->SetPaintColorRGB(kWhite);
    port->PaintRect(0, 0, width, height);
    port->SetPaintColorRGB(kBlack);
    port->PaintRect(0, kBandTop, width, kBandHeight);
  }
};

// Moves its own pixels when the scroller lets it, and says so by clearing
// its mark; it leaves the uncovered part as it was.
class SelfScrollingContent : public BandContent {
 public:
  using BandContent::BandContent;
  // ScrollNowByChildren calls this between marking the children and drawing those still marked, so
  // clearing the mark here is what keeps the content from being drawn again.
  void ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) override {
    BandContent::ScrollContentBy(port, dx, dy);
    if (!scrollsItself) return;
    VRegionShape uncovered;
    // Pixels move against the scroll: a dy of 50 shifts them up by 50.
    ScrollContent(-dx, -dy, &uncovered);
    SetRedrawMark(false);
  }
  // When false, the mark stays set and the scroller draws the content itself.
  bool scrollsItself = true;
};

class ChildScrollingScroller : public VScrollerPane {
 public:
  // SetChildScroll is protected, so a subclass has to turn the mode on.
  ChildScrollingScroller(VContainerPane* parent, bool vertical, bool horizontal)
      : VScrollerPane(parent, vertical, horizontal) {
    SetChildScroll(true);
  }
};

// The scroller at (10, 10): its content fills (10, 10) to (294, 194) of the
// window, the vertical bar x 294..310, the horizontal bar y 194..210.
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 10;
constexpr int32_t kProbeX = kLeft + 50;

// Draws the whole tree, then paints the content's lower rows and the bars
// magenta: what a redraw paints over and what a pixel copy moves.
void SettleWithMarks(PaneHarness& h) {
  w32::InvalidateRect(h.Hwnd(), nullptr, 0);
  h.Update();
  // The content's last 34 rows, 150 to 184. Copied up by 50 they land on 100 to 134, where a probe
  // at row 120 finds them.
  h.Paint(w32::RECT{kLeft, kTop + 150, kLeft + 284, kTop + 184}, kMagenta);
  h.Paint(w32::RECT{kLeft + 284, kTop, kLeft + 300, kTop + 200}, kMagenta);
  h.Paint(w32::RECT{kLeft, kTop + 184, kLeft + 300, kTop + 200}, kMagenta);
  // Empties the update region, so what UpdateRects returns later was added by the scroll under
  // test.
  w32::ValidateRect(h.Hwnd(), nullptr);
}

TEST(VScrollerScrollBy, DrawingAtOnceRedrawsTheWholeScrollerInOneBuffer) {
  PaneHarness h(kCop);
  ScrollerFixture<VScrollerPane, BandContent> f(h.Window(), {kLeft, kTop, 300, 200, 800, 600});
  SettleWithMarks(h);
  EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop), kBlack) << h.Art({kLeft, kTop, 80, 200});
  const int32_t checkouts = h.Window().Checkouts();

  // The position is offset first and the whole scroller then drawn straight to the port, which
  // does not validate the window; that is why the content's rectangle is still pending at the end,
  // without the bars.
  f.scroller->ScrollBy(0, 50, kRedrawNow);

  EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
  EXPECT_EQ(h.Window().PortsOut(), 0);
  EXPECT_EQ(f.Vertical()->GetValue(), 50);
  EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop - 50), kBlack);
  EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop), kWhite);
  EXPECT_EQ(h.Pixel(kProbeX, kTop + 160), kWhite) << "the content is drawn anew";
  EXPECT_NE(h.Pixel(kLeft + 290, kTop + 100), kMagenta) << "so is the vertical bar";
  // The content stays marked from its offset.
  EXPECT_EQ(h.UpdateRects(), (Rects{{kLeft, kTop, kLeft + 284, kTop + 184}}));
}

TEST(VScrollerScrollBy, ChildScrollRedrawsOnlyTheChildrenStillMarked) {
  // With its own scrolling on, the content's magenta rows survive, moved up; with it off, the
  // content is drawn anew and they turn white. The bars are redrawn both times.
  for (const bool scrollsItself : {true, false}) {
    SCOPED_TRACE(scrollsItself ? "content moves its own pixels"
                               : "content leaves it to the scroller");
    PaneHarness h(kCop);
    ScrollerFixture<ChildScrollingScroller, SelfScrollingContent> f(
        h.Window(), {kLeft, kTop, 300, 200, 800, 600});
    f.content->scrollsItself = scrollsItself;
    SettleWithMarks(h);
    const int32_t checkouts = h.Window().Checkouts();

    f.scroller->ScrollBy(0, 50, kRedrawNow);

    EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
    EXPECT_EQ(h.Window().PortsOut(), 0);
    int32_t x = 0;
    int32_t y = 0;
    f.content->GetScrollPosition(&x, &y);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop - 50), kBlack) << h.Art({kLeft, kTop, 80, 200});
    // Moved magenta rows show the content was not drawn again; a redraw
    // would have painted them white.
    EXPECT_EQ(h.Pixel(kProbeX, kTop + 120), scrollsItself ? kMagenta : kWhite);
    EXPECT_NE(h.Pixel(kLeft + 290, kTop + 100), kMagenta) << "the bars were still marked";
    EXPECT_NE(h.Pixel(kLeft + 100, kTop + 190), kMagenta);
    // Child indices start at 1. Marks are cleared either by the content itself or by the scroller
    // after drawing a child.
    for (int32_t index = 1; index <= f.scroller->CountChildren(); ++index) {
      EXPECT_FALSE(f.scroller->GetChild(index)->GetRedrawMark());
    }
    // OffsetScroll is not used on this path when a port is at hand, so nothing is left pending in
    // the window, unlike after a whole redraw.
    EXPECT_TRUE(h.UpdateRects().empty());
  }
}

TEST(VScrollerScrollBy, OtherModesOnlyMark) {
  for (const int32_t mode : {kRedrawLater, kRedrawByRoot}) {
    SCOPED_TRACE(mode);
    PaneHarness h(kCop);
    ScrollerFixture<VScrollerPane, BandContent> f(h.Window(), {kLeft, kTop, 300, 200, 800, 600});
    SettleWithMarks(h);
    const int32_t checkouts = h.Window().Checkouts();

    // ScrollBy sets the bar values, marks the content through OffsetScroll and returns before any
    // port is taken.
    f.scroller->ScrollBy(30, 50, mode);

    EXPECT_EQ(h.Window().Checkouts(), checkouts);
    EXPECT_EQ(f.Vertical()->GetValue(), 50);
    EXPECT_EQ(f.Horizontal()->GetValue(), 30);
    EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop), kBlack) << "nothing is drawn yet";
    EXPECT_EQ(h.UpdateRects(), (Rects{{kLeft, kTop, kLeft + 284, kTop + 184}}));
    h.Update();
    EXPECT_EQ(h.Pixel(kProbeX, kTop + kBandTop - 50), kBlack);
  }
}

TEST(VScrollerScrollBy, ScrollsOnlyAsFarAsTheContentAllows) {
  PaneHarness h(kCop);
  ScrollerFixture<> f(h.Window(), {kLeft, kTop, 300, 200, 800, 600});
  // At (0, 0) a dx of -40 allows 0, and a dy of 10000 allows 416. The bars advance by the allowed
  // distances, so they agree with the content.
  f.scroller->ScrollBy(-40, 10000, kRedrawLater);
  int32_t x = 0;
  int32_t y = 0;
  f.content->GetScrollPosition(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 600 - 184);
  EXPECT_EQ(f.Horizontal()->GetValue(), 0);
  EXPECT_EQ(f.Vertical()->GetValue(), 600 - 184);
}

}  // namespace

}  // namespace vscroller_pane_test
