/*
 * Checks how a VDockHost places bars along its edges, frames the content pane with what is left,
 * builds itself from an 'XDOK' template, draws its own parts and keeps a process window. The usual
 * path is a PaneHarness, then a DockFixture with its host, then bars from SizedBar handed to
 * PlaceBar, and last a comparison of boxes, margins and lists with numbers worked out by hand. The
 * last argument of PlaceBar decides whether the layout runs at once or waits for a later call.
 * Each row of a case table gets a harness and host of its own, so rows share nothing. The process
 * window tests do share state, the installed maker and the counters of HeldLoop, and ScopedMaker
 * sets both up.
 */
#include "plugin/VDockHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/streams/ByteOrder.h"
#include "graphics/looks/VLook.h"
#include "graphics/shapes/VRectShape.h"
#include "host/VProcessRequest.h"
#include "panes/VNativeWindow.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VPushButton.h"
#include "panes/VStatusBar.h"
#include "plugin/DockProcessWindowMaker.h"
#include "plugin/VDockMenuBar.h"
#include "plugin/VToolbar.h"
#include "plugin/VWindowEventLoop.h"
#include "testing/panes/DockFixture.h"
#include "testing/panes/PaneBox.h"
#include "testing/panes/PaneHarness.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Blit.h"
#include "platform/win32/Gdi.h"
#include "testing/ReferenceImage.h"
#include "testing/panes/RecordingLook.h"

namespace dock_host_test {

namespace {

using pane_testing::DockFixture;
using pane_testing::PaneHarness;
using pane_testing::TestDockHost;
namespace dock = pane_testing::dock;
using Bytes = std::vector<uint8_t>;

// Many expected boxes are written as plain numbers that follow from this size, such as 370 = 400 -
// 30 and 276 = 300 - 24, so a change here means working those out again.
constexpr int32_t kHostWidth = 400;
constexpr int32_t kHostHeight = 300;
constexpr int32_t kNone = VDockHost::kNoPosition;
constexpr uint32_t kDockType = VDockHost::kTemplateType;
constexpr uint32_t kBarType = VToolbar::kTemplateType;

using Box = pane_testing::PaneBox;
using pane_testing::BoxOf;

/// A bar without a grip that docks at exactly width x height: one plain
/// item 4 pixels smaller each way.
VToolbar* SizedBar(VDockHost& host, int32_t width, int32_t height) {
  auto* bar = new VToolbar(&host);
  // The bar adds 4 pixels each way around its item: asked for 100 x 24, it gets an item of 96 x 20
  // and docks at 100 x 24.
  const VRectShape box(0, 0, width - 4, height - 4);
  new VPane(bar, &box);
  return bar;
}

/// An 'XDOK' image in this machine's order.
Bytes DockImage(std::vector<int16_t> words) {
  // Two bytes go in for each word, so the length is always even. A template cut in the middle of a
  // word has to be written as raw Bytes instead.
  Bytes data(words.size() * 2);
  for (size_t k = 0; k < words.size(); ++k) StoreNative<int16_t>(data.data() + 2 * k, words[k]);
  return data;
}

/// The children of the host, in order, as names: the bars by their first
/// letters in the order they were made, "C" for the content pane, "S" for
/// the status bar.
std::string ChildOrder(const VDockHost& host, const std::vector<const VPane*>& named,
                       const std::string& names) {
  std::string order;
  // Children count from 1, not 0. A child that is not in the named list shows up as '?', so an
  // unexpected pane breaks the comparison instead of going unnoticed. The names string needs a
  // letter for every entry of the list, as both are read with the same index.
  for (int32_t i = 1; i <= host.CountChildren(); ++i) {
    const VPane* child = host.GetChild(i);
    char mark = '?';
    for (size_t k = 0; k < named.size(); ++k) {
      if (named[k] == child) mark = names[k];
    }
    order.push_back(mark);
  }
  return order;
}

// --- Layout rules ------------------------------------------------------------------

struct Placing {
  // The edge and the docked size of a bar, then the place asked for in host coordinates. That
  // place is what PlaceBar is given; a layout may move the bar away from it.
  int32_t edge;
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
};

// Each row gives the bars in placing order and checks only where the last one ends, so the earlier
// bars are there to push it. A row without a top margin leaves that margin unchecked.
TEST(DockHostLayoutTest, BarsPushAlongWrapAndStayReachable) {
  struct Case {
    const char* what;
    int32_t hostWidth;
    bool resizable;
    bool statusBar;  // a visible one, 26 high
    std::vector<Placing> bars;
    Box last;  // where the last bar ends
    std::optional<int32_t> topMargin;
  };
  const Placing kA{kEdgeTop, 100, 24, 0, 0};
  // Bar A covers x 0 to 100. A bar at 90 overlaps it by 10 and is pushed to 101, one pixel past
  // its end; a bar at 50 overlaps by 50 and drops to the next row at y 24, which makes the top
  // margin 48. A bar may start no farther right than 30 pixels before the side, so 395 becomes
  // 370, and in a host 25 wide the limit stops at 0. A size box takes 17 pixels: 400 - 17 - 60 =
  // 323. Above a status bar the corner is clear, and 350 stays.
  const Case kCases[] = {
      {"overlapping by less than 16", kHostWidth, false, false,
       {kA, {kEdgeTop, 80, 24, 90, 0}}, {101, 0, 80, 24}, 24},
      {"lying mostly on the earlier bar", kHostWidth, false, false,
       {kA, {kEdgeTop, 80, 24, 50, 0}}, {50, 24, 80, 24}, 48},
      {"touching", kHostWidth, false, false, {kA, {kEdgeTop, 80, 24, 100, 0}}, {101, 0, 80, 24},
       24},
      {"past the right side", kHostWidth, false, false, {{kEdgeTop, 80, 24, 395, 0}},
       {370, 0, 80, 24}, 24},
      {"in a host narrower than 30", 25, false, false, {{kEdgeTop, 80, 24, 395, 0}},
       {0, 0, 80, 24}, 24},
      {"at the bottom of a window with a size box", kHostWidth, true, false,
       {{kEdgeBottom, 60, 24, 350, 0}}, {323, 276, 60, 24}, std::nullopt},
      {"the same above a status bar", kHostWidth, true, true, {{kEdgeBottom, 60, 24, 350, 0}},
       {350, 300 - 26 - 24, 60, 24}, std::nullopt},
      {"at the bottom without a size box", kHostWidth, false, false,
       {{kEdgeBottom, 60, 24, 395, 0}}, {370, 276, 60, 24}, std::nullopt},
      {"a second column at the left", kHostWidth, false, false,
       {{kEdgeLeft, 24, 100, 0, 0}, {kEdgeLeft, 24, 80, 0, 50}}, {24, 50, 24, 80}, std::nullopt},
      {"pushed down the left column", kHostWidth, false, false,
       {{kEdgeLeft, 24, 100, 0, 0}, {kEdgeLeft, 24, 80, 0, 90}}, {0, 101, 24, 80},
       std::nullopt},
      {"below the top bars at the right", kHostWidth, false, false,
       {kA, {kEdgeRight, 24, 80, 0, 5}}, {376, 24, 24, 80}, 24},
      {"above the bottom at the right, pulled up", kHostWidth, false, false,
       {{kEdgeRight, 24, 80, 0, 290}}, {376, 270, 24, 80}, std::nullopt},
      {"clear of the size box at the right", kHostWidth, true, false,
       {{kEdgeRight, 24, 80, 0, 250}}, {376, 300 - 17 - 80, 24, 80}, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h;
    // One of these two holds the host of the row: a window made directly for the rows with a size
    // box, the fixture for the others. The host pointer only looks into whichever was made.
    std::unique_ptr<VNativeWindow> window;
    std::unique_ptr<DockFixture> fixture;
    VDockHost* host = nullptr;
    if (c.resizable) {
      window = std::make_unique<VNativeWindow>(nullptr, VNativeWindow::kDocument, true, false,
                                               false);
      host = new TestDockHost(window.get());
      window->SetSize(c.hostWidth, kHostHeight, kRedrawNone);
    } else {
      fixture = std::make_unique<DockFixture>(h, c.hostWidth, kHostHeight);
      host = &fixture->Host();
    }
    // The expected places hang on the width, so a host that did not take the size of its window
    // stops the test here rather than failing in every box.
    ASSERT_EQ(BoxOf(host).w, c.hostWidth);
    if (c.statusBar) host->SetStatusBar(new VStatusBar(host, nullptr, nullptr, 1));
    VToolbar* last = nullptr;
    for (const Placing& p : c.bars) {
      last = SizedBar(*host, p.width, p.height);
      // With false the bars wait at the places asked for, and the one Layout after the loop
      // settles them together. A layout after each bar would push them one by one.
      host->PlaceBar(last, p.edge, p.x, p.y, false);
    }
    host->Layout();
    EXPECT_EQ(BoxOf(last), c.last);
    if (c.topMargin) {
      EXPECT_EQ(host->GetTopMargin(), *c.topMargin);
    }
    fixture.reset();
    window.reset();
  }
}

TEST(DockHostLayoutTest, MarginsFrameTheContentPaneAndTheChildrenFollowTheEdges) {
  // Puts a bar on every edge, one floating bar and a status bar around a content pane and checks
  // the whole frame at once.
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  auto* content = new VPane(&host, nullptr);
  host.SetContentPane(content);
  EXPECT_EQ(BoxOf(content), (Box{0, 0, kHostWidth, kHostHeight})) << "no bars: the whole host";

  // The placing order is mixed on purpose for the check of child order below: floating, bottom,
  // top, right, left.
  VToolbar* floating = SizedBar(host, 50, 30);
  host.PlaceBar(floating, kEdgeFloating, 10, 10, false);
  VToolbar* bottom = SizedBar(host, 60, 24);
  host.PlaceBar(bottom, kEdgeBottom, 0, 0, false);
  VToolbar* top = SizedBar(host, 100, 24);
  host.PlaceBar(top, kEdgeTop, 0, 0, false);
  VToolbar* right = SizedBar(host, 30, 60);
  host.PlaceBar(right, kEdgeRight, 0, 0, false);
  VToolbar* left = SizedBar(host, 26, 60);
  host.PlaceBar(left, kEdgeLeft, 0, 0, false);
  auto* status = new VStatusBar(&host, nullptr, nullptr, 1);
  // Five placings have left a layout waiting. Setting the status bar runs it, so the boxes below
  // are final without a call to Layout.
  host.SetStatusBar(status);
  EXPECT_TRUE(host.IsLayoutDeferred() == false) << "the status bar lays the host out";

  // From the bottom up, the status bar stands at 300 - 26 = 274 and the bottom bar at 274 - 24 =
  // 250, which gives a bottom margin of 50. The side bars start at y 24, under the top bar. The
  // content gets 400 - 26 - 30 = 344 by 300 - 24 - 50 = 226.
  EXPECT_EQ(BoxOf(status), (Box{0, 274, kHostWidth, 26}));
  EXPECT_EQ(BoxOf(top), (Box{0, 0, 100, 24}));
  EXPECT_EQ(BoxOf(bottom), (Box{0, 250, 60, 24}));
  EXPECT_EQ(BoxOf(left), (Box{0, 24, 26, 60}));
  EXPECT_EQ(BoxOf(right), (Box{370, 24, 30, 60}));
  EXPECT_EQ(host.GetTopMargin(), 24);
  EXPECT_EQ(host.GetBottomMargin(), 50);
  EXPECT_EQ(host.GetLeftMargin(), 26);
  EXPECT_EQ(host.GetRightMargin(), 30);
  EXPECT_EQ(host.GetStatusBarHeight(), 26);
  EXPECT_EQ(BoxOf(content), (Box{26, 24, 400 - 26 - 30, 300 - 24 - 50}));
  // Despite its name this is a count: the floating bar, the four docked ones and the status bar.
  // The content pane is not in it.
  EXPECT_EQ(host.HasBars(), 6);
  // The children follow a fixed order of edges and not the order of placing: content first, then
  // floating, left, right, top and bottom bars, and the status bar last.
  EXPECT_EQ(ChildOrder(host, {content, floating, left, right, top, bottom, status}, "CFLRTBS"),
            "CFLRTBS");

  // A hidden bar keeps its place in the list and is left out of the rows;
  // the bars keep the places they have.
  top->Show(false);
  host.Layout();
  EXPECT_EQ(host.GetTopMargin(), 0);
  EXPECT_EQ(BoxOf(left).y, 24);
  EXPECT_EQ(ChildOrder(host, {content, floating, left, right, top, bottom, status}, "CFLRTBS"),
            "CFLRTBS");
}

TEST(DockHostLayoutTest, AHiddenHostLaysOutOnceShown) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  host.Show(false);
  VToolbar* bar = SizedBar(host, 80, 24);
  // The last argument asks for a layout at once, but a hidden host only notes that one is due.
  // Showing the host then runs it, and 395 becomes 400 - 30 = 370.
  host.PlaceBar(bar, kEdgeTop, 395, 0, true);
  EXPECT_EQ(BoxOf(bar).x, 395) << "nothing moves while the host is hidden";
  EXPECT_TRUE(host.IsLayoutPendingWhileHidden());
  host.Show(true);
  EXPECT_EQ(BoxOf(bar).x, 370);
  EXPECT_FALSE(host.IsLayoutPendingWhileHidden());

  // A layout left for later runs on the next idle.
  VToolbar* second = SizedBar(host, 80, 24);
  host.PlaceBar(second, kEdgeTop, 395, 0, false);
  EXPECT_TRUE(host.IsLayoutDeferred());
  EXPECT_EQ(BoxOf(second).x, 395);
  // The idle pass runs the waiting layout. The second bar asked for x 395, deep inside the first
  // one, which covers 370 to 450, so it wraps to a new row at y 24 and is pulled back to 370.
  host.IdleTree(false);
  EXPECT_FALSE(host.IsLayoutDeferred());
  EXPECT_EQ(BoxOf(second), (Box{370, 24, 80, 24})) << "a row under the first";
}

// --- Placing, removing and finding -------------------------------------------------

TEST(DockHostPlacingTest, ABarGoesBeforeTheFirstLyingFartherFromItsEdge) {
  struct Case {
    const char* what;
    int32_t edge;
    Placing first;   // already in the list, in this order
    Placing second;
    int32_t x, y;    // the new bar's place
    size_t index;    // where it goes
  };
  // Two worked rows: at the right the new bar ends at 360 + 24 = 384, the listed ones at 400 and
  // 364; 364 is the first that falls short, so the new bar goes to index 1. At the bottom it ends
  // at 260 + 24 = 284 against 300 and 264, again index 1. An equal distance does not count as
  // farther, so the new bar goes behind its equals.
  const Case kCases[] = {
      // Left: farther is a greater x; the bar at y 80 stands in a second
      // column.
      {"left, between", kEdgeLeft, {kEdgeLeft, 24, 40, 0, 10}, {kEdgeLeft, 24, 40, 30, 80}, 0, 50,
       1},
      {"left, an equal place goes after", kEdgeLeft, {kEdgeLeft, 24, 40, 0, 10},
       {kEdgeLeft, 24, 40, 0, 80}, 0, 50, 2},
      {"top, between", kEdgeTop, {kEdgeTop, 80, 24, 0, 0}, {kEdgeTop, 80, 24, 0, 30}, 200, 10,
       1},
      {"top, first", kEdgeTop, {kEdgeTop, 80, 24, 0, 5}, {kEdgeTop, 80, 24, 0, 30}, 0, 0, 0},
      // Right: farther is a right side short of the new bar's.
      {"right, between", kEdgeRight, {kEdgeRight, 24, 40, 376, 0}, {kEdgeRight, 24, 40, 340, 0},
       360, 50, 1},
      // Bottom: farther is a bottom short of the new bar's.
      {"bottom, between", kEdgeBottom, {kEdgeBottom, 80, 24, 0, 276},
       {kEdgeBottom, 80, 24, 0, 240}, 0, 260, 1},
      {"no place: last", kEdgeTop, {kEdgeTop, 80, 24, 0, 5}, {kEdgeTop, 80, 24, 0, 30}, kNone,
       kNone, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h;
    DockFixture f(h, kHostWidth, kHostHeight);
    TestDockHost& host = f.Host();
    // No layout runs between the placings, so the bars still stand exactly where the row put them
    // when the new bar is compared with them.
    for (const Placing& p : {c.first, c.second}) {
      host.PlaceBar(SizedBar(host, p.width, p.height), p.edge, p.x, p.y, false);
    }
    VToolbar* bar = SizedBar(host, 24, 24);
    host.PlaceBar(bar, c.edge, c.x, c.y, false);
    const std::vector<VToolbar*>& list = host.BarsAt(c.edge);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[c.index], bar);
    EXPECT_EQ(bar->GetEdge(), c.edge);
    // A bar without a place keeps the position it was made with, and nothing has moved it since,
    // as the layout is still waiting.
    if (c.x == kNone) {
      EXPECT_EQ(BoxOf(bar), (Box{0, 0, 24, 24})) << "at (0, 0)";
    }
    EXPECT_TRUE(host.IsLayoutDeferred());
  }
}

TEST(DockHostPlacingTest, AFloatingBarWaitsHiddenInItsOwnList) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  VToolbar* bar = SizedBar(host, 60, 24);
  // The floating list is one of the five that HasBars counts, so the bar is known to the host
  // although it is not shown.
  host.PlaceBar(bar, kEdgeFloating, 20, 30, true);
  EXPECT_EQ(host.BarsAt(kEdgeFloating), std::vector<VToolbar*>{bar});
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(bar->GetEdge(), kEdgeFloating);
  EXPECT_EQ(host.HasBars(), 1);

  // An edge outside the five places nothing.
  VToolbar* stray = SizedBar(host, 60, 24);
  host.PlaceBar(stray, 9, 0, 0, true);
  EXPECT_EQ(host.HasBars(), 1);
}

TEST(DockHostPlacingTest, RemovingABarTwiceOnlyInvalidatesTheSecondTime) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  VToolbar* a = SizedBar(host, 100, 24);
  host.PlaceBar(a, kEdgeTop, 0, 0, false);
  VToolbar* b = SizedBar(host, 80, 24);
  // Laid out at once: the overlap with the first bar is 10 pixels, so 90 becomes 101.
  host.PlaceBar(b, kEdgeTop, 90, 0, true);
  EXPECT_EQ(BoxOf(b).x, 101);

  // Out of reach by hand: only a layout brings it back.
  b->MoveTo(395, 0, kRedrawNone);
  host.RemoveBar(a, true);
  EXPECT_EQ(host.BarsAt(kEdgeTop), std::vector<VToolbar*>{b});
  EXPECT_EQ(BoxOf(b).x, 370) << "laid out without a";
  // The bar is put out of reach again as a probe, since a layout would bring it back to 370. The
  // update that follows empties the list of invalid areas, so whatever is found there afterwards
  // comes from the second removal.
  b->MoveTo(395, 0, kRedrawNone);
  h.Update();
  host.RemoveBar(a, true);
  EXPECT_EQ(host.BarsAt(kEdgeTop), std::vector<VToolbar*>{b});
  EXPECT_EQ(BoxOf(b).x, 395) << "a bar in no list lays nothing out";
  EXPECT_FALSE(host.IsLayoutDeferred());
  EXPECT_FALSE(h.UpdateRects().empty()) << "the bar is invalidated";
  // A null bar is accepted. There is no result to compare; the call only has to return.
  host.RemoveBar(nullptr, true);
}

// Several bars share the tag 5 so that the search order shows. The top bar gets the tag -32767,
// which is 0x8001 in sixteen bits.
TEST(DockHostPlacingTest, FindBarTakesTheIdAsSixteenBitsInListOrder) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  struct Placed {
    int32_t edge;
    int32_t id;
    VToolbar* bar;
  };
  std::vector<Placed> placed = {{kEdgeFloating, 5, nullptr}, {kEdgeRight, 5, nullptr},
                                {kEdgeLeft, 5, nullptr},     {kEdgeBottom, 5, nullptr},
                                {kEdgeTop, -32767, nullptr}, {kEdgeFloating, 6, nullptr}};
  for (Placed& p : placed) {
    p.bar = SizedBar(host, 40, 24);
    p.bar->SetTag(p.id);
    host.PlaceBar(p.bar, p.edge, kNone, kNone, false);
  }
  // 0xFFFF8001 and 0x8001 have the same low 16 bits, which read as a signed number give 32769 -
  // 65536 = -32767. In the same way 0x10005 comes down to 5.
  EXPECT_EQ(host.FindBar(static_cast<int32_t>(0xFFFF8001u)), placed[4].bar);
  EXPECT_EQ(host.FindBar(0x8001), placed[4].bar) << "the low 16 bits, sign-extended";
  EXPECT_EQ(host.FindBar(5), placed[3].bar) << "bottom before left, right and floating";
  EXPECT_EQ(host.FindBar(0x10005), placed[3].bar);
  EXPECT_EQ(host.FindBar(6), placed[5].bar);
  EXPECT_EQ(host.FindBar(7), nullptr);

  // Only the bottom bar is hidden. The others with tag 5 are left alone, yet the answer for 5 is
  // false, because the lookup stops at the first match. A tag that no bar has also counts as not
  // visible.
  placed[3].bar->SetLayoutVisible(false);
  EXPECT_FALSE(host.IsBarVisible(5));
  EXPECT_TRUE(host.IsBarVisible(6));
  EXPECT_FALSE(host.IsBarVisible(7));
}

// Deletes panes directly instead of going through RemoveBar or SetStatusBar. The host has to drop
// its own pointers as they go, or the Layout at the end would walk over deleted bars.
TEST(DockHostPlacingTest, AHostForgetsABarDeletedByAnotherHand) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  f.Build(dock::kMainDock);
  ASSERT_NE(host.GetStatusBar(), nullptr);
  ASSERT_NE(host.GetMenuBar(), nullptr);
  const int32_t bars = host.HasBars();
  delete host.BarsAt(kEdgeLeft).front();
  delete host.GetStatusBar();
  delete host.GetMenuBar();
  // The menu bar is also listed among the top bars but counts once, so three deletions take three
  // off the count.
  EXPECT_EQ(host.HasBars(), bars - 3);
  EXPECT_EQ(host.GetStatusBar(), nullptr);
  EXPECT_EQ(host.GetMenuBar(), nullptr);
  host.Layout();
  EXPECT_EQ(host.GetLeftMargin(), 0);
}

// --- Building from an 'XDOK' ---------------------------------------------------------

TEST(DockHostBuildTest, TheMainDockMakesItsMenuBarStatusBarAndToolbars) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  // The content pane is there before the build, so the layout that ends the build also sizes it
  // and its box can be checked against the margins.
  auto* content = new VPane(&host, nullptr);
  host.SetContentPane(content);
  f.Build(dock::kMainDock);
  EXPECT_EQ(host.GetTag(), dock::kMainDock);
  VDockMenuBar* menuBar = host.GetMenuBar();
  ASSERT_NE(menuBar, nullptr);
  ASSERT_NE(host.GetStatusBar(), nullptr);
  EXPECT_EQ(host.BarsAt(kEdgeTop).size(), 2u) << "the menu bar and the standard bar";
  EXPECT_EQ(host.BarsAt(kEdgeTop).front(), menuBar);
  EXPECT_EQ(host.BarsAt(kEdgeLeft).size(), 1u);
  // Two bars at the top, one at the left and the status bar.
  EXPECT_EQ(host.HasBars(), 4);
  EXPECT_EQ(host.FindBar(dock::kStandardBar)->GetTag(), dock::kStandardBar);
  EXPECT_FALSE(host.IsLayoutDeferred());
  // The menu bar is the whole first row; the standard bar the second.
  EXPECT_EQ(BoxOf(menuBar).w, kHostWidth);
  const Box standard = BoxOf(host.FindBar(dock::kStandardBar));
  EXPECT_EQ(standard.y, BoxOf(menuBar).h);
  EXPECT_EQ(host.GetTopMargin(), standard.y + standard.h);
  const Box content0 = BoxOf(content);
  EXPECT_EQ(content0.y, host.GetTopMargin());
  EXPECT_EQ(content0.x, host.GetLeftMargin());
  EXPECT_EQ(content0.y + content0.h, kHostHeight - BoxOf(host.GetStatusBar()).h);
}

// Feeds the host damaged templates. Reading stops where the data ends, whatever the count says,
// and a bar whose own template is missing or cut is left out while the others are still made.
TEST(DockHostBuildTest, DockTemplatesAreReadAsFarAsTheyHold) {
  struct Case {
    const char* what;
    std::optional<Bytes> dock;  // none: no 'XDOK' at all
    int32_t bars;
    bool laidOut;
  };
  // The third word is the count and the bar ids follow it. A count of 40 with two ids present
  // makes two bars, and a negative count makes none. Five bytes end inside the count word, which
  // reads as no bars. Only a dock with no template at all skips the layout.
  const Case kCases[] = {
      {"no 'XDOK'", std::nullopt, 0, false},
      {"empty", DockImage({0, 0, 0}), 0, true},
      {"a count of 40 in 10 bytes", DockImage({0, 0, 40, dock::kTwoButtons, dock::kTwoFixedButtons}),
       2, true},
      {"a negative count", DockImage({0, 0, -3, dock::kTwoButtons}), 0, true},
      {"cut inside its count", Bytes{0, 0, 0, 0, 5}, 0, true},
      {"a missing and a cut template", DockImage({0, 0, 3, dock::kTwoButtons, 1234, 688}), 1,
       true},
      {"a missing menu bar", DockImage({1234, 0, 0}), 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h;
    DockFixture f(h, kHostWidth, kHostHeight);
    TestDockHost& host = f.Host();
    f.Put(kBarType, 688, {2, 0x80, 0, 0});  // cut inside its head
    constexpr int16_t kMade = 699;
    if (c.dock) f.Put(kDockType, kMade, *c.dock);
    auto* content = new VPane(&host, nullptr);
    host.SetContentPane(content);
    // An odd place and size, so the box tells later whether a layout ran: the content either fills
    // the host or still stands at (5, 6).
    content->MoveTo(5, 6, kRedrawNone);
    content->SetSize(10, 10, kRedrawNone);
    const int32_t children = host.CountChildren();
    f.Build(kMade);
    EXPECT_EQ(host.HasBars(), c.bars);
    // A bar that was created but never placed would be an extra child here although the count of
    // bars looks right.
    EXPECT_EQ(host.CountChildren(), children + c.bars) << "no bar is left unplaced";
    EXPECT_EQ(host.GetMenuBar(), nullptr);
    // With bars made, the content box depends on their sizes, so it is checked only for the rows
    // without any.
    if (c.laidOut && c.bars == 0) {
      EXPECT_EQ(BoxOf(content), (Box{0, 0, kHostWidth, kHostHeight}));
    } else if (!c.laidOut) {
      EXPECT_EQ(BoxOf(content), (Box{5, 6, 10, 10})) << "nothing laid out";
    }
  }
}

TEST(DockHostBuildTest, ReplacingTheContentOrTheStatusBarDeletesTheOldOne) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  auto* first = new VPane(&host, nullptr);
  host.SetContentPane(first);
  // The guard can be asked after the pane is gone, which the plain pointer cannot.
  const VPaneGuard firstGuard(first);
  auto* second = new VPane(&host, nullptr);
  host.SetContentPane(second);
  EXPECT_FALSE(firstGuard.IsAlive());
  EXPECT_EQ(host.GetContentPane(), second);

  auto* status = new VStatusBar(&host, nullptr, nullptr, 1);
  host.SetStatusBar(status);
  const VPaneGuard statusGuard(status);
  EXPECT_EQ(BoxOf(second).h, kHostHeight - 26);
  auto* taller = new VStatusBar(&host, nullptr, nullptr, 2);
  // Taller than the usual 26 before the host gets it, so the content height shows that the new bar
  // was measured: 300 - 40 = 260.
  taller->SetSize(kHostWidth, 40, kRedrawNone);
  host.SetStatusBar(taller);
  EXPECT_FALSE(statusGuard.IsAlive());
  EXPECT_EQ(host.GetStatusBar(), taller);
  EXPECT_EQ(BoxOf(second).h, kHostHeight - 40) << "laid out again";
  host.SetContentPane(nullptr);
  EXPECT_EQ(host.GetContentPane(), nullptr);
}

// --- Drawing and draw mode -----------------------------------------------------------

TEST(DockHostDrawingTest, TheFrameTheWellAndTheLineAboveTheBottomBars) {
  struct Case {
    const char* what;
    std::vector<int32_t> edges;  // bars placed, 80 x 24 each
    bool statusBar;
    std::vector<int32_t> elements;
  };
  // The edit field is the frame around the content area and appears once a bar or status bar takes
  // some of the host. The separator needs a bottom bar; a status bar alone does not bring it.
  const Case kCases[] = {
      {"no bars", {}, false, {kElementBackground, kElementSunkenFrame}},
      {"a top bar", {kEdgeTop}, false,
       {kElementBackground, kElementSunkenFrame, kElementEditField}},
      {"a status bar", {}, true, {kElementBackground, kElementSunkenFrame, kElementEditField}},
      {"a bottom bar", {kEdgeBottom}, false,
       {kElementBackground, kElementSunkenFrame, kElementEditField, kElementSeparator}},
      {"a bottom bar and a status bar", {kEdgeBottom}, true,
       {kElementBackground, kElementSunkenFrame, kElementEditField, kElementSeparator}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h;
    DockFixture f(h, kHostWidth, kHostHeight);
    TestDockHost& host = f.Host();
    for (const int32_t edge : c.edges) host.PlaceBar(SizedBar(host, 80, 24), edge, 0, 0, false);
    if (c.statusBar) host.SetStatusBar(new VStatusBar(&host, nullptr, nullptr, 1));
    host.Layout();
    // Installed after the layout, so the calls it holds come from DrawContent alone.
    pane_testing::ScopedRecordingLook look(h.Window());
    VGraphicsPort* port = host.GetPort();
    ASSERT_NE(port, nullptr);
    host.DrawContent(port);
    std::vector<int32_t> elements;
    for (const pane_testing::LookCall& call : look.Calls()) elements.push_back(call.element);
    EXPECT_EQ(elements, c.elements);
    for (const pane_testing::LookCall& call : look.Calls()) {
      // Boxes are kept as left, top, width and height. With one top bar the edit field is (0, 24,
      // 400, 276).
      const Box box{call.left, call.top, call.width, call.height};
      if (call.element == kElementEditField) {
        EXPECT_EQ(box, (Box{host.GetLeftMargin(), host.GetTopMargin(),
                            kHostWidth - host.GetLeftMargin() - host.GetRightMargin(),
                            kHostHeight - host.GetTopMargin() - host.GetBottomMargin()}));
      } else if (call.element == kElementSeparator) {
        // The line runs 2 pixels past the host on both sides, hence x -2 and width 404. Its y is
        // 300 without a status bar and 274 with one.
        EXPECT_EQ(box, (Box{-2, kHostHeight - host.GetStatusBarHeight(), kHostWidth + 4, 0}));
      } else {
        EXPECT_EQ(box, (Box{0, 0, kHostWidth, kHostHeight}));
      }
    }
    look.Clear();
    host.SetBarsDrawMode(1);
    host.DrawContent(port);
    EXPECT_TRUE(look.Calls().empty()) << "nothing of its own while the mode is not 0";
    host.Flush();
  }
}

TEST(DockHostDrawingTest, TheDrawModeGoesToEveryBarButTheContent) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  f.Build(dock::kMainDock);
  // A button rather than a plain pane, because a control has a drawing style that would show if
  // the mode had reached it.
  auto* content = new VPushButton(&host, 601);
  host.SetContentPane(content);
  host.SetBarsDrawMode(2);
  EXPECT_EQ(host.GetDrawMode(), 2);
  EXPECT_EQ(host.GetStatusBar()->GetDrawMode(), 2);
  // The cast holds only while each item in the right group is a control; a plain pane there would
  // make it undefined.
  for (const VPane* item : host.GetStatusBar()->GetRightGroup()) {
    EXPECT_EQ(static_cast<const VControl*>(item)->GetDrawingStyle(), kDrawingNothing);
  }
  for (int32_t edge : {kEdgeTop, kEdgeLeft}) {
    for (const VToolbar* bar : host.BarsAt(edge)) {
      EXPECT_EQ(bar->GetSuspended(), 2);
      // Children count from 1, so this is the second child, and every bar of the main dock at
      // these edges has to have one that is a control.
      EXPECT_EQ(static_cast<const VControl*>(bar->GetChild(2))->GetDrawingStyle(),
                kDrawingNothing);
    }
  }
  EXPECT_EQ(content->GetDrawingStyle(), kDrawingStandard);
  host.SetBarsDrawMode(0);
  EXPECT_EQ(host.FindBar(dock::kStandardBar)->GetSuspended(), 0);
}

// --- The process window --------------------------------------------------------------

/// A process window that runs no process: it holds what is posted to it.
class HeldLoop : public VProcessWindow {
 public:
  explicit HeldLoop(VDockHost* host) : VProcessWindow(host, nullptr, 0, true) { ++made; }
  ~HeldLoop() override { ++deleted; }
  // Only counts the call, so nothing is launched and posted requests stay in the window until it
  // closes.
  void Start() override { ++started; }
  static VProcessWindow* Make(VDockHost* host) { return new HeldLoop(host); }
  // The counters are static because the host deletes the window, and the tests read them after
  // that.
  static inline int32_t made = 0;
  static inline int32_t started = 0;
  static inline int32_t deleted = 0;
};

/// Installs a maker for the test's life and puts the one there was back.
class ScopedMaker {
 public:
  // The maker in place is read before the new one replaces it, and the counters start from zero.
  // Two of these have to end in reverse order of their making, which scopes see to, or the wrong
  // maker would be put back.
  explicit ScopedMaker(DockProcessWindowMaker maker) : previous_(GetDockProcessWindowMaker()) {
    SetDockProcessWindowMaker(maker);
    HeldLoop::made = HeldLoop::started = HeldLoop::deleted = 0;
  }
  ~ScopedMaker() { SetDockProcessWindowMaker(previous_); }
  ScopedMaker(const ScopedMaker&) = delete;
  ScopedMaker& operator=(const ScopedMaker&) = delete;

 private:
  DockProcessWindowMaker previous_;
};

TEST(DockHostProcessWindowTest, TheMakerMakesOneWindowAndNoneWithoutAMaker) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  {
    // This one ends with its block, before the next is made. Without a maker the host returns null
    // and keeps no window.
    const ScopedMaker none(nullptr);
    EXPECT_EQ(host.EnsureProcessWindow(), nullptr);
    EXPECT_EQ(host.GetProcessWindow(), nullptr);
  }
  const ScopedMaker maker(&HeldLoop::Make);
  VProcessWindow* window = host.EnsureProcessWindow();
  ASSERT_NE(window, nullptr);
  // A second request gives the same window back without making or starting another, as the counts
  // of 1 show.
  EXPECT_EQ(host.EnsureProcessWindow(), window);
  EXPECT_EQ(host.GetProcessWindow(), window);
  EXPECT_EQ(HeldLoop::made, 1);
  EXPECT_EQ(HeldLoop::started, 1);
  // Without windows of its own the idle pass closes it.
  host.Idle(false);
  EXPECT_EQ(host.GetProcessWindow(), nullptr);
  EXPECT_EQ(HeldLoop::deleted, 1);
  // Closing does not stop the host from making a window again: the next request goes to the maker
  // once more.
  host.EnsureProcessWindow();
  EXPECT_EQ(HeldLoop::made, 2) << "the next one is a new one";
}

TEST(DockHostProcessWindowTest, ClosingHandsTheHeldRequestsToTheParentButTheCloseBox) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  TestDockHost& host = f.Host();
  const ScopedMaker maker(&HeldLoop::Make);
  VProcessWindow* window = host.EnsureProcessWindow();
  ASSERT_NE(window, nullptr);
  // Requests name their sender by token, not by pointer. This pane is alive when they are handed
  // over, so its token leads back to it.
  auto* sender = new VPane(&host, nullptr);
  const auto token = static_cast<int32_t>(sender->GetPaneToken());
  window->PostRequest(new VProcessRequest(token, 601, 7, false));
  window->PostRequest(new VProcessRequest(token, kMsgCloseRequest, 0, false));
  // Token 0 stands for no sender and arrives as a null pointer.
  window->PostRequest(new VProcessRequest(0, 602, 8, false));
  // Drops what was logged during the setup, so the two messages found below come from the closing.
  h.Window().messages.clear();
  host.CloseProcessWindow();
  EXPECT_EQ(host.GetProcessWindow(), nullptr);
  EXPECT_EQ(HeldLoop::deleted, 1);
  std::vector<int32_t> codes;
  for (const pane_testing::LoggedMessage& m : h.Window().messages) codes.push_back(m.code);
  // Held requests arrive in the order they were posted, with the close request between them left
  // out.
  EXPECT_EQ(codes, (std::vector<int32_t>{601, 602}));
  ASSERT_EQ(h.Window().messages.size(), 2u);
  EXPECT_EQ(h.Window().messages[0].sender, sender);
  EXPECT_EQ(h.Window().messages[0].argument, 7);
  EXPECT_EQ(h.Window().messages[1].sender, nullptr);
  // A second close finds no window and does nothing, so the deletion count stays at 1.
  host.CloseProcessWindow();
  EXPECT_EQ(HeldLoop::deleted, 1) << "once";
}

TEST(DockHostProcessWindowTest, MessageThirtyThreeIsTheHostsOwn) {
  PaneHarness h;
  DockFixture f(h, kHostWidth, kHostHeight);
  // The host handles this command itself and passes nothing on, while an ordinary code such as 601
  // goes up and is logged once by the harness.
  EXPECT_TRUE(f.Host().HandleMessage(nullptr, kCommandToolbarsDialog, 0));
  EXPECT_TRUE(h.MessagesOf(kCommandToolbarsDialog).empty());
  f.Host().HandleMessage(nullptr, 601, 0);
  EXPECT_EQ(h.MessagesOf(601).size(), 1u);
}

// --- The reviewed image ---------------------------------------------------------------

TEST(DockHostImageTest, BarsOnEveryEdgeAroundTheContentMatchTheReviewedImage) {
  PaneHarness h;  // the Windows look
  DockFixture f(h, kHostWidth, kHostHeight);
  f.Build(dock::kEveryEdgeDock);
  ASSERT_EQ(f.Host().HasBars(), 6);
  // Paints everything that is waiting first; the copy below takes the pixels as they stand in the
  // window.
  h.Update();
  // The host's part of the window, copied into a bitmap of its own.
  const w32::HDC window = tbport::GetPortDC(h.Window().GetMacPort());
  const w32::HDC copy = w32::CreateCompatibleDC(w32::HDC());
  const w32::HBITMAP bitmap = w32::CreateCompatibleBitmap(w32::HDC(), kHostWidth, kHostHeight);
  // Keeps the bitmap the context came with. It goes back in before the clean-up, because GDI does
  // not delete a bitmap that is still selected into a context.
  const w32::HGDIOBJ old = w32::SelectObject(copy, bitmap);
  w32::BitBlt(copy, 0, 0, kHostWidth, kHostHeight, window, 0, 0, w32::SRCCOPY);
  EXPECT_TRUE(testimages::MatchesReference(copy, "dock-every-edge"));
  w32::SelectObject(copy, old);
  w32::DeleteDC(copy);
  w32::DeleteObject(bitmap);
}

}  // namespace

}  // namespace dock_host_test
