/*
 * Drives a cell grid in a test window and checks its layout, selection, scrolling, keys and
 * messages. TestGrid paints a cell in one flat ink and notes the DrawCell call, so a test can
 * compare both the calls and the pixels left in the window. Grid puts it over a list of numbered
 * elements, with the window as parent, and the window logs the messages that arrive. Its 100
 * pixels hold three columns of 30 and leave 10 over, so 7 elements stand as 1 2 3, 4 5 6 and 7.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VCellGridList.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollerPane.h"
#include "platform/tbport/Events.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

namespace vcell_grid_list_test {

namespace {

using pane_testing::ClickOptions;
using pane_testing::LoggedMessage;
using pane_testing::PaneHarness;

// Two different codes let MessagesOf tell a selection from an activation. Neither may be 0, which
// the grid takes as send nothing.
constexpr int32_t kSelect = 501;
constexpr int32_t kActivate = 502;
constexpr uint32_t kCellInk = 0x00308030;
constexpr uint32_t kSelectedInk = 0x00C02020;

// Where the grid sits in the window.
constexpr int32_t kLeft = 20;
// A pixel in the window is this corner plus the place in the grid: the middle of element 5, (45,
// 30), is read at (65, 60).
constexpr int32_t kTop = 30;

// Paints each cell whole, in one colour when selected and another when not,
// and notes what it was asked to draw.
class TestGrid : public VCellGridList {
 public:
  struct Drawn {
    int32_t element;
    bool selected;
    bool redrawOnly;
  };

  using VCellGridList::VCellGridList;

  void DrawCell(VGraphicsPort* port, void* element, bool selected, bool redrawOnly) override {
    // The value is copied, so the note stays readable after the list is gone. A null element is
    // noted as 0, which no element of Items holds.
    drawn.push_back(Drawn{element ? *static_cast<int32_t*>(element) : 0, selected, redrawOnly});
    int16_t width = 0;
    int16_t height = 0;
    // Asked for at each call, so the paint still fits after SetCellSize.
    GetCellSize(&width, &height);
    port->SetPaintColorRGB(selected ? kSelectedInk : kCellInk);
    // Filling the whole cell is what a redrawOnly call needs, since nothing erases the old picture
    // before it.
    port->PaintRect(0, 0, width, height);
  }

  std::vector<Drawn> drawn;
};

// Elements whose values are their positions, 1 to n.
struct Items {
  // The count may be 16 at most, the size of the array. The list keeps addresses inside the array,
  // so an Items must stay where it was built.
  explicit Items(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      values[static_cast<size_t>(i)] = i + 1;
      list.Append(&values[static_cast<size_t>(i)]);
    }
  }
  std::array<int32_t, 16> values{};
  PointerList list;
};

// A grid of 30 x 20 cells, 100 wide, straight in the test window, so the
// window hears every message it sends.
struct Grid {
  Grid(PaneHarness& h, int32_t count, int32_t height = 60, int16_t cellHeight = 20)
      : items(count),
        grid(new TestGrid(&h.Window(), 30, cellHeight, &items.list, kSelect, kActivate)) {
    grid->MoveTo(kLeft, kTop, kRedrawNone);
    grid->SetSize(100, height, kRedrawNone);
    // Drops what construction and sizing may have sent, so a test counts only what follows.
    h.Window().messages.clear();
  }
  // Declared before grid and so built first: the grid's constructor already reads the list.
  Items items;
  TestGrid* grid;  // the window's child
};

int32_t ImageHeight(const VScrollablePane& pane) {
  int32_t width = 0;
  int32_t height = 0;
  pane.GetImageSize(&width, &height);
  return height;
}

// 7 elements in 3 columns need (7 + 2) / 3 = 3 rows, and 3 rows of 20 make an image 60 high.
TEST(VCellGridList, LaysElementsOutInRowsOfWholeCells) {
  PaneHarness h;
  Grid g(h, 7);
  int32_t rows = 0;
  int32_t columns = 0;
  g.grid->GetGridSize(&rows, &columns);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(ImageHeight(*g.grid), 60);

  // Row 2, column 2 (both from 1) holds element 5.
  EXPECT_TRUE(h.Click(*g.grid, 35, 25));
  EXPECT_EQ(g.grid->GetSelected(), 5);
  EXPECT_EQ(*static_cast<int32_t*>(g.grid->GetSelectedItem()), 5);
  const std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].sender, g.grid);
  EXPECT_EQ(selects[0].argument, 5);

  // Drawn whole: element 5's cell in the selected ink, its neighbours not,
  // and nothing past element 7.
  h.Window().Invalidate(kRedrawLater);
  h.Update();
  // The points are cell middles: (45, 30) is element 5, (15, 30) element 4, (15, 50) element 7,
  // and (45, 50) the empty place after it. (95, 10) lies in the 10 pixels left over on the right.
  EXPECT_EQ(h.Pixel(kLeft + 45, kTop + 30), kSelectedInk) << h.Art({kLeft, kTop, kLeft + 100, kTop + 60});
  EXPECT_EQ(h.Pixel(kLeft + 15, kTop + 30), kCellInk);
  EXPECT_EQ(h.Pixel(kLeft + 15, kTop + 50), kCellInk) << "element 7";
  EXPECT_NE(h.Pixel(kLeft + 45, kTop + 50), kCellInk) << "no element 8";
  EXPECT_NE(h.Pixel(kLeft + 95, kTop + 10), kCellInk) << "beside the third column";
}

TEST(VCellGridList, AClickBesideTheCellsClearsOnlyWhenSelectingOnReset) {
  struct Case {
    bool selectOnReset;
    int32_t x;
    int32_t y;
    int32_t selectedAfter;
    size_t messages;
  };
  const Case kCases[] = {
      {true, 95, 5, 0, 1},    // right of the third column
      {true, 35, 45, 0, 1},   // below element 7, where element 8 would be
      {false, 95, 5, 4, 0},
      {false, 35, 45, 4, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") reset " << c.selectOnReset);
    PaneHarness h;
    Grid g(h, 7);
    g.grid->SetSelectOnReset(c.selectOnReset);
    // A direct Select sends no select message, so the one counted below can only come from the
    // click.
    g.grid->Select(4, false);
    EXPECT_TRUE(h.Click(*g.grid, c.x, c.y));
    EXPECT_EQ(g.grid->GetSelected(), c.selectedAfter);
    const std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
    ASSERT_EQ(selects.size(), c.messages);
    if (!selects.empty()) {
      // Clearing is reported like any other move, with 0 as the index.
      EXPECT_EQ(selects[0].argument, 0);
    }
  }
}

// With cells of 1 by 1 the 100 pixels hold 100 columns, so 7 elements fit in one row and the image
// is 1 high. A click at x = 3 is then column 3, element 4.
TEST(VCellGridList, CellSizesBelowOneCountAsOne) {
  PaneHarness h;
  Grid g(h, 7);
  g.grid->SetCellSize(0, -5);
  int16_t width = 0;
  int16_t height = 0;
  g.grid->GetCellSize(&width, &height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  int32_t rows = 0;
  int32_t columns = 0;
  g.grid->GetGridSize(&rows, &columns);
  EXPECT_EQ(columns, 100);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(ImageHeight(*g.grid), 1);
  EXPECT_TRUE(h.Click(*g.grid, 3, 0));
  EXPECT_EQ(g.grid->GetSelected(), 4);
  // No pixel is compared here; the redraw of the tiny cells just has to run through.
  h.Window().Invalidate(kRedrawLater);
  h.Update();

  // A grid made with sizes of 0 lays out as well.
  TestGrid zero(&h.Window(), 0, 0, &g.items.list, 0, 0);
  // Zero is a local declared after the harness, so it is destroyed before the window that is its
  // parent.
  zero.SetSize(50, 10, kRedrawNone);
  zero.GetCellSize(&width, &height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  // A height of 10 with cells 1 high is 10 whole cells.
  EXPECT_EQ(zero.GetVerticalPageStep(false), 10);
}

// Covers both outcomes of a key: a move with one message, or a key with nowhere to go that leaves
// the selection and sends nothing. Down from 6 would be 6 + 3 = 9, past the last element, 7.
TEST(VCellGridList, KeysMoveTheSelectionWithOneMessagePerMove) {
  struct Case {
    int32_t from;
    int16_t key;
    uint16_t modifiers;
    int32_t to;
  };
  const Case kCases[] = {
      {6, kKeyCodeDownArrow, 0, 6},   // no element 9
      {2, kKeyCodeUpArrow, 0, 2},     // already in the first row
      {2, kKeyCodeDownArrow, 0, 5},
      {5, kKeyCodeUpArrow, 0, 2},
      {2, kKeyCodePageDown, 0, 7},
      {6, kKeyCodePageUp, 0, 1},
      {4, kKeyCodeLeftArrow, 0, 3},
      {1, kKeyCodeLeftArrow, 0, 1},
      {4, kKeyCodeRightArrow, 0, 5},
      {7, kKeyCodeRightArrow, 0, 7},
      {7, kKeyCodePageDown, 0, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " on " << c.from);
    PaneHarness h;
    Grid g(h, 7);
    ASSERT_TRUE(g.grid->RequestFocus());
    g.grid->Select(c.from, false);
    h.Window().messages.clear();
    // Handled even when nothing moves, so the key does not travel on to someone else.
    EXPECT_EQ(h.Key(c.key, c.modifiers), kKeyHandled);
    EXPECT_EQ(g.grid->GetSelected(), c.to);
    const std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
    ASSERT_EQ(selects.size(), c.from == c.to ? 0u : 1u);
    if (!selects.empty()) {
      EXPECT_EQ(selects[0].argument, c.to);
    }
  }
}

// KeyDown is called directly, so the return value is seen without the window's own Tab walk acting
// on it. 3 to 4, back to 3 and on to 2 are three moves and three messages.
TEST(VCellGridList, TabWalksTheElementsAndShiftTabWalksBack) {
  PaneHarness h;
  Grid g(h, 7);
  g.grid->Select(3, false);
  VKeyStroke tab(0, kKeyCodeTab, false, false, false);
  VKeyStroke shiftTab(0, kKeyCodeTab, false, false, true);
  EXPECT_EQ(g.grid->KeyDown(tab), kKeyHandled);
  EXPECT_EQ(g.grid->GetSelected(), 4);
  EXPECT_EQ(g.grid->KeyDown(shiftTab), kKeyHandled);
  EXPECT_EQ(g.grid->KeyDown(shiftTab), kKeyHandled);
  EXPECT_EQ(g.grid->GetSelected(), 2);
  EXPECT_EQ(h.MessagesOf(kSelect).size(), 3u);
  // Past either end the window's Tab walk takes the key.
  g.grid->Select(7, false);
  EXPECT_EQ(g.grid->KeyDown(tab), kKeyNotHandled);
  g.grid->Select(1, false);
  // Refusing the key must also leave the selection alone: 1 - 1 = 0 would otherwise read as no
  // selection.
  EXPECT_EQ(g.grid->KeyDown(shiftTab), kKeyNotHandled);
  EXPECT_EQ(g.grid->GetSelected(), 1);
}

TEST(VCellGridList, ReturnAndDoubleClickActivateTheSelection) {
  PaneHarness h;
  Grid g(h, 7);
  ASSERT_TRUE(g.grid->RequestFocus());
  g.grid->Select(5, false);
  EXPECT_EQ(h.Key(kKeyCodeReturn), kKeyHandled);
  ClickOptions twice;
  twice.count = 2;
  // The point lies over element 1 while 5 is selected; the activation still carries 5, because a
  // double click does not look at the cell under it.
  EXPECT_TRUE(h.Click(*g.grid, 5, 5, twice));
  const std::vector<LoggedMessage> activations = h.MessagesOf(kActivate);
  ASSERT_EQ(activations.size(), 2u);
  for (const LoggedMessage& m : activations) {
    EXPECT_EQ(m.sender, g.grid);
    EXPECT_EQ(m.argument, 5);
  }
  EXPECT_EQ(g.grid->GetSelected(), 5) << "the double click only activates";

  // Without an activate message Return is not the list's.
  TestGrid quiet(&h.Window(), 30, 20, &g.items.list, kSelect, 0);
  VKeyStroke enter(0, kKeyCodeEnter, false, false, false);
  // Nothing is selected in this grid either, but the missing message code is checked first and
  // decides the answer.
  EXPECT_EQ(quiet.KeyDown(enter), kKeyNotHandled);
}

TEST(VCellGridList, SelectingBelowTheViewAsksToScrollByTheDifference) {
  PaneHarness h;
  Grid g(h, 12, 40);
  // Element 10 is in row 4, from 60 to 80. The window only logs the request and scrolls nothing,
  // so the view stays at 0 for the calls below.
  g.grid->Select(10, true);
  std::vector<LoggedMessage> scrolls = h.MessagesOf(kMsgScrollV);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(scrolls[0].sender, g.grid);
  EXPECT_EQ(scrolls[0].argument, 40) << "row 4 ends at 80, the view at 40";
  h.Window().messages.clear();
  g.grid->Select(2, true);
  EXPECT_TRUE(h.MessagesOf(kMsgScrollV).empty()) << "row 1 is in view";
  // Element 11 is in row 4 as well, so with scroll set this would ask for 40 again.
  g.grid->Select(11, false);
  EXPECT_TRUE(h.MessagesOf(kMsgScrollV).empty()) << "asked not to scroll";
}

// Three columns of 20-pixel rows: element 7 is row 3 (40 to 60), element 4
// row 2 (20 to 40).
TEST(VCellGridList, ACellCutOffAtTheViewsBottomComesIntoView) {
  struct Case {
    const char* what;
    int32_t viewHeight;
    int32_t index;
    int32_t scroll;  // 0: no scroll asked
  };
  // Element 7 ends at 60, so the step is 60 less the view's height: 10, 1 and 20. Element 4 ends
  // at 40, and touching the view's bottom counts as in view.
  const Case kCases[] = {
      {"cut off by 10", 50, 7, 10},
      {"cut off by 1", 59, 7, 1},
      {"wholly below", 40, 7, 20},
      {"ending on the view's bottom", 40, 4, 0},
      {"inside the view", 50, 4, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PaneHarness h;
    Grid g(h, 12, c.viewHeight);
    g.grid->Select(c.index, true);
    const std::vector<LoggedMessage> scrolls = h.MessagesOf(kMsgScrollV);
    if (c.scroll == 0) {
      EXPECT_TRUE(scrolls.empty());
      continue;
    }
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].argument, c.scroll);
  }
}

// Here the scroll message reaches a real scroller, the grid's parent, so the position itself can
// be checked and not just the request.
TEST(VCellGridList, InAScrollerTheSelectedCellComesIntoView) {
  PaneHarness h;
  Items items(12);
  auto* scroller = new VScrollerPane(&h.Window(), false, false);
  scroller->MoveTo(kLeft, kTop, kRedrawNone);
  auto* grid = new TestGrid(scroller, 30, 20, &items.list, kSelect, 0);
  scroller->SetScrolledPane(grid, false);
  // A view of 40 shows two of the four rows that 12 elements fill.
  scroller->SetSize(100, 40, kRedrawNone);
  h.Window().Invalidate(kRedrawLater);
  h.Update();
  ASSERT_TRUE(grid->RequestFocus());
  h.Key(kKeyCodePageDown);
  int32_t sx = 0;
  int32_t sy = 0;
  grid->GetScrollPosition(&sx, &sy);
  // Row 4 ends at 80, and 80 - 40 = 40.
  EXPECT_EQ(sy, 40);
  EXPECT_EQ(grid->GetSelected(), 12);
  h.Update();
  // Element 12 is the third cell of the last row, now the view's bottom.
  EXPECT_EQ(h.Pixel(kLeft + 75, kTop + 30), kSelectedInk) << h.Art({kLeft, kTop, kLeft + 100, kTop + 40});
  // Element 10 shares the row with 12 and must have kept the plain ink.
  EXPECT_EQ(h.Pixel(kLeft + 15, kTop + 30), kCellInk);
  // Back up: the first row's top meets the view's top.
  h.Key(kKeyCodePageUp);
  grid->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, 0);
  // Whatever ports the selection changes took from the window have been given back.
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

TEST(VCellGridList, ASelectionChangeRedrawsTheTwoCellsOnThePanesPort) {
  PaneHarness h;
  Grid g(h, 7);
  h.Window().Invalidate(kRedrawLater);
  h.Update();
  g.grid->Select(2, false);
  // Selecting 2 drew cells too; only the change from 2 to 6 is to be counted.
  g.grid->drawn.clear();
  const int32_t checkouts = h.Window().Checkouts();
  g.grid->Select(6, false);
  // The old cell comes first, in its plain state, then the new one as selected. Both are drawn on
  // one port, hence the single checkout further down.
  ASSERT_EQ(g.grid->drawn.size(), 2u);
  EXPECT_EQ(g.grid->drawn[0].element, 2);
  EXPECT_FALSE(g.grid->drawn[0].selected);
  EXPECT_TRUE(g.grid->drawn[0].redrawOnly);
  EXPECT_EQ(g.grid->drawn[1].element, 6);
  EXPECT_TRUE(g.grid->drawn[1].selected);
  EXPECT_TRUE(g.grid->drawn[1].redrawOnly);
  EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
  EXPECT_EQ(h.Window().PortsOut(), 0);
  EXPECT_EQ(h.Pixel(kLeft + 75, kTop + 30), kSelectedInk);
  EXPECT_EQ(h.Pixel(kLeft + 45, kTop + 10), kCellInk);

  // A hidden list only records the selection.
  g.grid->Show(false);
  g.grid->drawn.clear();
  g.grid->Select(1, false);
  EXPECT_EQ(g.grid->GetSelected(), 1);
  EXPECT_TRUE(g.grid->drawn.empty());
  // A hidden grid returns before it asks for a port, so the count has not moved.
  EXPECT_EQ(h.Window().Checkouts(), checkouts + 1);
}

// The old selection, 5, must never carry over: the result is 1 or 0. An empty list gives 0 even
// when selecting on reset, as it has no element 1.
TEST(VCellGridList, ANewListSelectsItsFirstElementOnlyWhenAsked) {
  struct Case {
    int32_t count;
    bool selectOnReset;
    int32_t selected;
  };
  const Case kCases[] = {{3, true, 1}, {3, false, 0}, {0, true, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.count << " elements, reset " << c.selectOnReset);
    PaneHarness h;
    Grid g(h, 7);
    g.grid->Select(5, false);
    Items other(c.count);
    g.grid->SetSelectOnReset(c.selectOnReset);
    g.grid->SetItemsAndSelect(&other.list);
    EXPECT_EQ(g.grid->GetSelected(), c.selected);
    // 3 elements fill one row of 20; an empty list has no rows and no height.
    EXPECT_EQ(ImageHeight(*g.grid), c.count == 0 ? 0 : 20);
  }
}

TEST(VCellGridList, SelectValueFindsTheElementsPosition) {
  PaneHarness h;
  Grid g(h, 7);
  g.grid->SelectValue(&g.items.values[3], false);
  EXPECT_EQ(g.grid->GetSelected(), 4);
  // Equal in value to element 4 but at another address: the list looks for the pointer, not for
  // the number behind it.
  int32_t stranger = 4;
  g.grid->SelectValue(&stranger, false);
  EXPECT_EQ(g.grid->GetSelected(), 0);
  EXPECT_EQ(g.grid->GetSelectedItem(), nullptr);

  // Without a list nothing is selected and every key is the list's.
  g.grid->SetItems(nullptr);
  // Without a list Select returns at once, so the index 2 is not kept.
  g.grid->Select(2, false);
  EXPECT_EQ(g.grid->GetSelected(), 0);
  int32_t rows = 0;
  int32_t columns = 0;
  g.grid->GetGridSize(&rows, &columns);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(columns, 1);
  VKeyStroke key(0, kKeyCodeLetterA, false, false, false);
  // With a list this letter would be kKeyNotHandled; without one the grid answers before it looks
  // at the key.
  EXPECT_EQ(g.grid->KeyDown(key), kKeyHandled);
  EXPECT_TRUE(h.Click(*g.grid, 5, 5));
}

// The handler deletes the grid while its MouseDown, MoveSelection and Send are still on the stack,
// so none of them may touch a member once the message returns.
TEST(VCellGridList, AHandlerThatDeletesTheListOnSelectRunsClean) {
  PaneHarness h;
  Grid g(h, 7);
  const VPaneGuard alive(g.grid);
  h.Window().onMessage = [&](VStreamable* sender, int32_t code, intptr_t) {
    if (code != kSelect) return false;
    // Only the grid sends kSelect here, so the sender can be cast back to its type.
    delete static_cast<TestGrid*>(sender);
    return true;
  };
  EXPECT_TRUE(h.Click(*g.grid, 35, 25));
  EXPECT_FALSE(alive.IsAlive());
  // The cells are painted and the port is given back before the select message goes out, so
  // deleting the grid leaves no port behind.
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

TEST(VCellGridList, ScrollStepsAreWholeCells) {
  PaneHarness h;
  Grid g(h, 12, 50);
  EXPECT_EQ(g.grid->GetVerticalLineStep(false), 20);
  // (50 + 19) / 20 = 3 cells, and 3 * 20 = 60.
  EXPECT_EQ(g.grid->GetVerticalPageStep(false), 60) << "50 rounded up to whole cells";
}

}  // namespace

}  // namespace vcell_grid_list_test
