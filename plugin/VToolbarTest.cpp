/*
 * Builds toolbars from small binary templates, docks them in a test host and compares what comes
 * out with numbers worked out by hand: item boxes, row and column measures, messages, menus and
 * saved bytes. The templates are either ones the dock fixture holds or bytes that BarImage lays
 * out and Put stores under kMadeBar. ItemsOf and BoxOf then read a bar's children back as plain
 * boxes. A bar changes its edge by RemoveBar followed by PlaceBar on the same host. The last two
 * tests take the menu bar, which has a template type of its own, through the same host.
 */
#include "plugin/VToolbar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/PlugInResourceFile.h"
#include "foundation/resources/VMacResourceFile.h"
#include "foundation/streams/ByteOrder.h"
#include "panes/BarItems.h"
#include "panes/VCheckBox.h"
#include "panes/VEventState.h"
#include "panes/VMenuButton.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VPushButton.h"
#include "panes/VToolbarSeparator.h"
#include "platform/tbport/Resources.h"
#include "platform/win32/Menus.h"
#include "plugin/VDockMenuBar.h"
#include "testing/panes/DockFixture.h"
#include "testing/panes/PaneBox.h"
#include "testing/panes/PaneHarness.h"

namespace toolbar_test {

namespace {

using pane_testing::DockFixture;
using pane_testing::PaneHarness;
using pane_testing::TestDockHost;
using w32::hooks::MenuChoice;
namespace dock = pane_testing::dock;
using Bytes = std::vector<uint8_t>;

// The full-width bar and the menu bar are expected to come out exactly this wide.
constexpr int32_t kHostWidth = 400;
constexpr int32_t kHostHeight = 300;

using Box = pane_testing::PaneBox;
using pane_testing::BoxOf;

/// The items after the grip, in order.
std::vector<VPane*> ItemsOf(const VToolbar& bar) {
  // Children count from 1 and the grip is child 1, so the items begin at 2; a bar holding just its
  // grip gives an empty list.
  std::vector<VPane*> items;
  for (int32_t i = 2; i <= bar.CountChildren(); ++i) items.push_back(bar.GetChild(i));
  return items;
}

/// A bar template: the head, the title and the items, in this machine's
/// order as the bars read it.
Bytes BarImage(uint8_t edge, uint8_t flags, const std::vector<std::pair<uint32_t, int16_t>>& items) {
  // The head is 44 bytes: edge at 0, flags at 1, the place in 2 to 9, the title's length byte at
  // 10 with its text from 11, and the item count at 42. What is not set here stays zero, so a made
  // bar has place 0, 0 and an empty title.
  Bytes data(44, 0);
  data[0] = edge;
  data[1] = flags;
  StoreNative<int16_t>(data.data() + 42, static_cast<int16_t>(items.size()));
  for (const auto& [type, id] : items) {
    // The size before the resize is where the new entry begins: 44 for the first item. The type
    // takes four bytes there and the id follows at offset 4. data() is asked again for each store
    // because the resize may have moved the buffer.
    const size_t at = data.size();
    data.resize(at + kBarItemEntrySize);
    StoreNative<uint32_t>(data.data() + at, type);
    StoreNative<int16_t>(data.data() + at + 4, id);
  }
  return data;
}

constexpr uint32_t kBarType = VToolbar::kTemplateType;
// A bit of the flags byte. The saving test sees it go when the bar is hidden: 0xE0 becomes 0x60.
constexpr uint8_t kVisible = 0x80;
constexpr uint8_t kDraggable = 0x20;
// The id under which tests store templates of their own. A later Put under it replaces the
// template, and the next MakeBar reads the new one.
constexpr int16_t kMadeBar = 689;

class ToolbarTest : public ::testing::Test {
 protected:
  PaneHarness h_;
  // Built from h_, so it has to be declared after it; it is also destroyed first, while the
  // harness still exists.
  DockFixture dock_{h_, kHostWidth, kHostHeight};
};

// --- Items, grip and measures ------------------------------------------------------

TEST_F(ToolbarTest, ADockedRowStartsPastTheGripOfADraggableBarOnly) {
  struct Case {
    int16_t bar;
    bool gripShown;
    std::vector<int32_t> itemsX;
    int32_t rowWidth;
  };
  // A row is 4 for the margins, 10 for a shown grip and 23 for each button: 4 + 10 + 46 = 60, or 4
  // + 46 = 50 without the grip. The grip is only 8 wide from x 2, so the first item starts at 10,
  // and the next at 33.
  const Case kCases[] = {
      {dock::kTwoButtons, true, {10, 33}, 60},
      {dock::kTwoFixedButtons, false, {2, 25}, 50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bar);
    VToolbar* bar = dock_.MakeBar(c.bar);
    // Bars of earlier rounds stay docked, so the new one is looked for at the end of the edge's
    // list.
    ASSERT_EQ(dock_.Host().BarsAt(kEdgeTop).back(), bar);
    EXPECT_EQ(bar->GetEdge(), kEdgeTop);
    ASSERT_EQ(bar->CountChildren(), 3);
    VPane* grip = bar->GetGrip();
    ASSERT_EQ(grip, bar->GetChild(1)) << "the grip is the first child";
    EXPECT_EQ(grip->IsShown(), c.gripShown);
    EXPECT_EQ(bar->SingleRowWidth(), c.rowWidth);
    EXPECT_EQ(bar->DockedRowHeight(), 26);
    EXPECT_EQ(BoxOf(bar).w, c.rowWidth) << "docked at the top, the bar is its row's width";
    EXPECT_EQ(BoxOf(bar).h, 26);
    // Checked in both cases: the grip of the fixed bar has the same box, although it is not shown
    // and the items lie over it.
    EXPECT_EQ(BoxOf(grip), (Box{2, 2, 8, 22}));
    std::vector<int32_t> xs;
    for (const VPane* item : ItemsOf(*bar)) {
      xs.push_back(BoxOf(item).x);
      EXPECT_EQ(BoxOf(item).y, 2);
      EXPECT_EQ(BoxOf(item).w, 23);
      EXPECT_EQ(BoxOf(item).h, 22);
    }
    EXPECT_EQ(xs, c.itemsX);
  }
}

TEST_F(ToolbarTest, ASeparatorBeforeTheFirstItemGoesOutOfSight) {
  struct Case {
    int16_t bar;
    int32_t firstX;
    int32_t rowWidth;  // 4, the grip's 10 when draggable, two buttons
  };
  for (const Case& c :
       {Case{dock::kLeadingSeparator, 2, 50}, Case{dock::kLeadingSeparatorDraggable, 10, 60}}) {
    SCOPED_TRACE(c.bar);
    VToolbar* bar = dock_.MakeBar(c.bar);
    const std::vector<VPane*> items = ItemsOf(*bar);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetKind(), VToolbarSeparator::kKind);
    // The separator remains a child and keeps index 0. Being parked at 1000, 1000, far outside the
    // 400 by 300 host, is what takes it out of sight, and the first button moves up to the row's
    // start.
    EXPECT_EQ(BoxOf(items[0]).x, 1000);
    EXPECT_EQ(BoxOf(items[0]).y, 1000);
    EXPECT_EQ(BoxOf(items[1]).x, c.firstX);
    EXPECT_EQ(BoxOf(items[2]).x, c.firstX + 23);
    EXPECT_EQ(bar->SingleRowWidth(), c.rowWidth) << "the separator counts nothing";
  }
}

TEST_F(ToolbarTest, AGroupTakesOnlyTheButtonsRightAfterIt) {
  VToolbar* grouped = dock_.MakeBar(dock::kGroups);
  const std::vector<VPane*> items = ItemsOf(*grouped);
  ASSERT_EQ(items.size(), 4u) << "the group marker makes no item";
  // The item at index 2 stands between the grouped pair and the last button, and it is what should
  // end the group. It is not examined itself.
  auto* first = dynamic_cast<VPushButton*>(items[0]);
  auto* second = dynamic_cast<VPushButton*>(items[1]);
  auto* last = dynamic_cast<VPushButton*>(items[3]);
  ASSERT_TRUE(first && second && last);
  // The group is a chain with null at both ends, and the links are checked in both directions.
  EXPECT_EQ(first->GetPreviousInGroup(), nullptr);
  EXPECT_EQ(first->GetNextInGroup(), second);
  EXPECT_EQ(second->GetPreviousInGroup(), first);
  EXPECT_EQ(second->GetNextInGroup(), nullptr);
  EXPECT_EQ(first->GetGroupCommandId(), dock::kGroupCommand);
  EXPECT_EQ(second->GetGroupCommandId(), dock::kGroupCommand);
  // Group command 0 and no neighbour are the signs of a button outside any group.
  EXPECT_EQ(last->GetGroupCommandId(), 0);
  EXPECT_EQ(last->GetPreviousInGroup(), nullptr);
  EXPECT_TRUE(first->IsHotTrack() && second->IsHotTrack() && last->IsHotTrack());

  VToolbar* ended = dock_.MakeBar(dock::kGroupBeforeCheck);
  const std::vector<VPane*> after = ItemsOf(*ended);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(dynamic_cast<VThemedCheckBox*>(after[0]), nullptr);
  auto* button = dynamic_cast<VPushButton*>(after[1]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetGroupCommandId(), 0) << "a check box after the marker ends the group";
}

TEST_F(ToolbarTest, AnItemOfAnotherTypeIsTheWindowsToMake) {
  VToolbar* bar = dock_.MakeBar(dock::kWindowItems);
  // The host logs each request to make an item, with the bar, the type, the id and the pane it
  // gave back. One request here is answered with a pane and the other with null.
  const std::vector<TestDockHost::Call>& calls = dock_.Host().calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].bar, bar);
  EXPECT_EQ(calls[0].type, TestDockHost::kTestItemType);
  EXPECT_EQ(calls[0].id, 7);
  EXPECT_EQ(calls[1].type, 0x4E4F4E45u);  // NONE
  EXPECT_EQ(calls[1].id, 8);
  EXPECT_EQ(calls[1].made, nullptr);
  const std::vector<VPane*> items = ItemsOf(*bar);
  ASSERT_EQ(items.size(), 3u) << "null adds nothing";
  EXPECT_NE(dynamic_cast<VPushButton*>(items[0]), nullptr);
  // The pane the host made becomes the child itself, at its place between the two buttons.
  EXPECT_EQ(items[1], calls[0].made);
  EXPECT_NE(dynamic_cast<VPushButton*>(items[2]), nullptr);
}

TEST_F(ToolbarTest, ATemplateIsReadAsFarAsItsBytesHold) {
  // Each entry is a four-byte type and a two-byte id, so this whole template is 44 + 2 * 6 = 56
  // bytes. The cases below change or shorten it.
  const Bytes two = BarImage(kEdgeTop, kVisible,
                             {{kBarItemButton, dock::kNewButton}, {kBarItemButton, dock::kOpenButton}});
  const auto withCount = [&two](int16_t count) {
    Bytes data = two;
    StoreNative<int16_t>(data.data() + 42, count);
    return data;
  };
  Bytes longTitle = two;
  // The title field runs from byte 10 to 41, so it has room for 31 characters after the length
  // byte. A length of 200 would reach past the count and the entries; the title must stop at 31,
  // which is the 26 letters and then A to E.
  longTitle[10] = 200;
  for (int32_t k = 11; k < 42; ++k) longTitle[k] = static_cast<uint8_t>('A' + (k - 11) % 26);
  struct Case {
    const char* what;
    Bytes data;
    bool placed;
    int32_t items;
    std::string title;
  };
  // The count is an upper limit and not a promise: 40 over two entries gives two items, -2 gives
  // none, and with three bytes cut off only the first entry is whole. A template of 43 bytes ends
  // inside the count at 42 and one of 5 bytes inside the place; neither bar is put at the edge.
  const Case kCases[] = {
      {"whole", two, true, 2, ""},
      {"a count of 40 over two entries", withCount(40), true, 2, ""},
      {"a negative count", withCount(-2), true, 0, ""},
      {"the second entry cut", Bytes(two.begin(), two.end() - 3), true, 1, ""},
      {"a title's length byte of 200", longTitle, true, 2, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
      {"cut inside its count", Bytes(two.begin(), two.begin() + 43), false, 0, ""},
      {"cut inside its place", Bytes(two.begin(), two.begin() + 5), false, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    dock_.Put(kBarType, kMadeBar, c.data);
    VToolbar* bar = dock_.MakeBar(kMadeBar);
    const std::vector<VToolbar*>& top = dock_.Host().BarsAt(kEdgeTop);
    // MakeBar returns a bar even when the template is too short, so being placed is judged by the
    // host's list and not by the pointer.
    EXPECT_EQ(!top.empty() && top.back() == bar, c.placed);
    EXPECT_EQ(static_cast<int32_t>(ItemsOf(*bar).size()), c.items);
    char title[64] = {};
    // Without a title the zeroed buffer stands, and it compares equal to an empty string.
    if (VString* text = bar->GetTitle()) text->GetCString8(title, sizeof title, kWindowsCharset);
    EXPECT_EQ(std::string(title), c.title);
    // The bar leaves the host before it is deleted, so that the edge's list does not keep a dead
    // pointer into the next case.
    dock_.Host().RemoveBar(bar, false);
    delete bar;
  }
}

// --- Layout at each edge -----------------------------------------------------------

TEST_F(ToolbarTest, AFloatingBarWrapsItsRowsEachItemCentredOnItsRow) {
  // Room for two buttons a row: 2 + 23 + 23 + 2 = 50.
  VToolbar* plain = dock_.MakeBar(dock::kFloatingBar);
  EXPECT_EQ(dock_.Host().BarsAt(kEdgeFloating).back(), plain);
  EXPECT_FALSE(plain->IsShown()) << "it floats hidden in the host";
  // A width of 60 holds two buttons (50) but not three (73), so the five buttons break into rows
  // of 2, 2 and 1. Rows are 22 high with 2 between them, which puts them at y 2, 26 and 50.
  plain->SetSize(60, 100, kRedrawNone);
  std::vector<Box> boxes;
  for (const VPane* item : ItemsOf(*plain)) boxes.push_back(BoxOf(item));
  EXPECT_EQ(boxes, (std::vector<Box>{{2, 2, 23, 22},
                                     {25, 2, 23, 22},
                                     {2, 26, 23, 22},
                                     {25, 26, 23, 22},
                                     {2, 50, 23, 22}}));
  EXPECT_EQ(BoxOf(plain->GetGrip()).x, 1000) << "a floating bar shows no grip";

  // A taller item makes its row taller; the button beside it is centred.
  dock_.Put(kBarType, kMadeBar,
            BarImage(kEdgeFloating, kVisible,
                     {{kBarItemButton, dock::kNewButton},
                      {TestDockHost::kTestItemType, 30},
                      {kBarItemButton, dock::kOpenButton},
                      {kBarItemButton, dock::kSaveButton},
                      {kBarItemButton, dock::kCutButton}}));
  VToolbar* mixed = dock_.MakeBar(kMadeBar);
  // The host's test item is 20 wide and takes its height from its id, here 30. The first row is
  // therefore 30 high and its button drops by (30 - 22) / 2 = 4 to y 6. The second row starts at 2
  // + 30 + 2 = 34 and the third at 34 + 24 = 58.
  mixed->SetSize(60, 100, kRedrawNone);
  boxes.clear();
  for (const VPane* item : ItemsOf(*mixed)) boxes.push_back(BoxOf(item));
  EXPECT_EQ(boxes, (std::vector<Box>{{2, 6, 23, 22},
                                     {25, 2, 20, 30},
                                     {2, 34, 23, 22},
                                     {25, 34, 23, 22},
                                     {2, 58, 23, 22}}));
}

TEST_F(ToolbarTest, ManyRowsOfAnyHeightLayOutInsideTheirTable) {
  // One tall item (300 pixels), then 70 buttons, one to a row.
  std::vector<std::pair<uint32_t, int16_t>> items = {{TestDockHost::kTestItemType, 300}};
  for (int32_t k = 0; k < 70; ++k) items.push_back({kBarItemButton, dock::kNewButton});
  dock_.Put(kBarType, kMadeBar, BarImage(kEdgeFloating, kVisible, items));
  VToolbar* bar = dock_.MakeBar(kMadeBar);
  // At 30 wide not even two items fit side by side, so the 71 items make 71 rows.
  bar->SetSize(30, 2000, kRedrawNone);
  const std::vector<VPane*> laid = ItemsOf(*bar);
  ASSERT_EQ(laid.size(), 71u);
  EXPECT_EQ(BoxOf(laid[0]), (Box{2, 2, 20, 300}));
  for (size_t row = 1; row < laid.size(); ++row) {
    SCOPED_TRACE(row);
    // The first button's row begins below the tall item, at 2 + 300 + 2 = 304, and each further
    // row is 24 lower. The last one, row 70, lies at 304 + 69 * 24 = 1960.
    EXPECT_EQ(BoxOf(laid[row]), (Box{2, 304 + static_cast<int32_t>(row - 1) * 24, 23, 22}));
  }
}

TEST_F(ToolbarTest, DockedAtTheSidesTheItemsStandInAColumn) {
  for (int32_t edge : {kEdgeLeft, kEdgeRight}) {
    SCOPED_TRACE(edge);
    VToolbar* bar = dock_.MakeBar(dock::kRightBar);
    dock_.Host().RemoveBar(bar, false);
    dock_.Host().PlaceBar(bar, edge, VDockHost::kNoPosition, VDockHost::kNoPosition, false);
    EXPECT_EQ(BoxOf(bar).w, 27) << "the widest item and 4";
    EXPECT_EQ(BoxOf(bar).h, 4 + 22 + 8 + 22);
    std::vector<Box> boxes;
    for (const VPane* item : ItemsOf(*bar)) boxes.push_back(BoxOf(item));
    // In a column the separator lies flat, as wide as the buttons and 8 high; in a row it stands 8
    // wide and 22 high.
    EXPECT_EQ(boxes, (std::vector<Box>{{2, 2, 23, 22}, {2, 24, 23, 8}, {2, 32, 23, 22}}));
    EXPECT_FALSE(bar->GetGrip()->IsShown());

    bar->SetSize(300, 300, kRedrawNone);
    EXPECT_EQ(BoxOf(bar).w, 27) << "a docked bar takes its own size";
    EXPECT_EQ(BoxOf(bar).h, 56);
  }

  // A draggable bar's grip heads the column.
  VToolbar* dragged = dock_.MakeBar(dock::kTwoButtons);
  // MakeBar has already docked this bar at the top, so it has to leave that edge before it can be
  // placed at another.
  dock_.Host().RemoveBar(dragged, false);
  dock_.Host().PlaceBar(dragged, kEdgeLeft, VDockHost::kNoPosition, VDockHost::kNoPosition, false);
  // The height counts 10 for the grip, 58 in all, while the grip itself is 8 high from y 2. That
  // is why the first button stands at y 10 and not 12.
  EXPECT_EQ(BoxOf(dragged), (Box{0, 0, 27, 4 + 10 + 2 * 22}));
  EXPECT_EQ(BoxOf(dragged->GetGrip()), (Box{2, 2, 23, 8}));
  EXPECT_EQ(BoxOf(ItemsOf(*dragged)[0]).y, 10);
  EXPECT_EQ(BoxOf(ItemsOf(*dragged)[1]).y, 32);

  // Docked at the top the bar takes its row's size whatever is asked.
  VToolbar* top = dock_.MakeBar(dock::kTwoButtons);
  top->SetSize(300, 300, kRedrawNone);
  EXPECT_EQ(BoxOf(top).w, 60);
  EXPECT_EQ(BoxOf(top).h, 26);
}

TEST_F(ToolbarTest, AFullWidthBarSpansTheHostAtX0) {
  VToolbar* bar = dock_.MakeBar(dock::kFullWidthBar);
  EXPECT_EQ(BoxOf(bar), (Box{0, 0, kHostWidth, 26})) << "its template's x 50 gives way";
  // A full-width bar keeps the y it is given and ignores the x.
  bar->MoveTo(40, 10, kRedrawNone);
  EXPECT_EQ(BoxOf(bar), (Box{0, 10, kHostWidth, 26}));
  dock_.Host().SetSize(250, kHostHeight, kRedrawNone);
  // Moving the bar again has to bring in the host's new width of 250 instead of the 400 the bar
  // was made with.
  bar->MoveTo(40, 0, kRedrawNone);
  EXPECT_EQ(BoxOf(bar), (Box{0, 0, 250, 26}));
}

TEST_F(ToolbarTest, MeasuresCountTheGripTenAndEachSeparatorEight) {
  // A draggable bar of two buttons, a separator and four buttons; the
  // separator is made 30 x 40 first.
  VToolbar* bar = dock_.MakeBar(dock::kStandardBar);
  std::vector<VPane*> items = ItemsOf(*bar);
  ASSERT_EQ(items.size(), 7u);
  // The odd size would show if a measure read it from the separator's box: the column would be 30
  // + 4 = 34 wide instead of 27, and the row 40 + 4 = 44 high instead of 26.
  items[2]->SetSize(30, 40, kRedrawNone);
  // Six buttons and one separator give 4 + 10 + 138 + 8 = 160 across; down the column it is 4 + 10
  // + 132 + 8 = 154.
  EXPECT_EQ(bar->SingleRowWidth(), 4 + 10 + 6 * 23 + 8);
  EXPECT_EQ(bar->SingleColumnHeight(), 4 + 10 + 6 * 22 + 8);
  EXPECT_EQ(bar->DockedColumnWidth(), 23 + 4) << "the grip is no item";
  EXPECT_EQ(bar->DockedRowHeight(), 22 + 4);
  // At 100 the first row ends after the third button (12 + 2 * 23 + 8 +
  // 23 = 89); the second starts at 14, past the grip's room.
  EXPECT_EQ(bar->HeightForWidth(100), 4 + 22 + 2 + 22);
  EXPECT_EQ(BoxOf(items[2]).w, 8) << "measuring rows sizes the separators";
  EXPECT_EQ(BoxOf(items[2]).h, 22);
  // 1000 is more than the 160 of the single row, so nothing wraps.
  EXPECT_EQ(bar->HeightForWidth(1000), 4 + 22);

  // An empty bar is at least its least size.
  auto* empty = new VToolbar(&dock_.Host());
  // No template is read for this bar, so its grip is made by an explicit call; the grip does not
  // lift the measures above their least values.
  empty->CreateGrip();
  EXPECT_EQ(empty->DockedColumnWidth(), 24);
  EXPECT_EQ(empty->DockedRowHeight(), 16);
  EXPECT_EQ(empty->HeightForWidth(100), 24);
}

// --- Copies --------------------------------------------------------------------------

TEST_F(ToolbarTest, ACopyHasOneGripItsFirstChildAndTheItemsLaidOut) {
  VToolbar* source = dock_.MakeBar(dock::kTwoButtons);
  // Tells at the end whether cloning left the source alive.
  const VPaneGuard sourceGuard(source);
  auto* copy = dynamic_cast<VToolbar*>(source->Clone(&dock_.Host(), 0));
  ASSERT_NE(copy, nullptr);
  // A copy that made its own grip and also cloned the source's would have four children.
  ASSERT_EQ(copy->CountChildren(), 3) << "the grip and the two buttons, each once";
  EXPECT_EQ(copy->GetGrip(), copy->GetChild(1));
  EXPECT_NE(dynamic_cast<VPushButton*>(copy->GetChild(2)), nullptr);
  EXPECT_EQ(copy->GetEdge(), kEdgeTop);
  EXPECT_FALSE(copy->IsDraggable()) << "the draggable flag is not copied";
  EXPECT_EQ(copy->GetSuspended(), 0);
  EXPECT_EQ(BoxOf(copy->GetChild(2)).x, 2) << "a bar that is not draggable skips its grip";
  EXPECT_EQ(BoxOf(copy->GetChild(3)).x, 25);
  EXPECT_TRUE(sourceGuard.IsAlive());
}

// --- Messages, menus and saving ------------------------------------------------------

TEST_F(ToolbarTest, HidingADockedBarLaysTheHostOutAndTellsTheChainOnce) {
  VToolbar* bar = dock_.MakeBar(dock::kTwoButtons);
  // The margin is worked out by Layout, so one run is needed first to have the 26 that hiding must
  // take away.
  dock_.Host().Layout();
  EXPECT_EQ(dock_.Host().GetTopMargin(), 26);
  EXPECT_TRUE(bar->HandleMessage(nullptr, kCommandHideBar, 0));
  EXPECT_FALSE(bar->IsShown());
  EXPECT_FALSE(bar->IsLayoutVisible());
  EXPECT_EQ(dock_.Host().GetTopMargin(), 0) << "laid out without the bar";
  const std::vector<pane_testing::LoggedMessage> changed =
      h_.MessagesOf(kMsgDockLayoutChanged);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].sender, bar);

  // Other messages go up the chain; the grip's press stays with the bar.
  EXPECT_TRUE(bar->HandleMessage(nullptr, kMsgBarGripDrag, 0));
  // The bar answered true, and nothing arrived in the harness's log, which collects what goes up
  // the chain.
  EXPECT_TRUE(h_.MessagesOf(kMsgBarGripDrag).empty());
  bar->HandleMessage(nullptr, 777, 0);
  EXPECT_EQ(h_.MessagesOf(777).size(), 1u);
}

TEST_F(ToolbarTest, SavingWritesTheEdgePlaceAndShownFlagOverTheTemplate) {
  VToolbar* bar = dock_.MakeBar(dock::kTwoButtons);
  // Gives the bar a known place, and the hide message below clears its visible state, so that the
  // save has both to write.
  bar->MoveTo(40, 0, kRedrawNone);
  bar->HandleMessage(nullptr, kCommandHideBar, 0);
  bar->SaveToResource(&dock_.Set());
  // Edge 2, flags 0xE0 less the visible bit, x 40, y 0, the title "Two",
  // two items: 'XBUT' 600 and 'XBUT' 601.
  Bytes expected = {2, 0x60, 40, 0, 0, 0, 0, 0, 0, 0, 3, 'T', 'w', 'o'};
  // Fills the rest of the title field with zeros up to the count at 42.
  expected.resize(42, 0);
  // Numbers are stored low byte first: the count 2 as 2, 0, the type 'XBUT' as T, U, B, X, and the
  // id 600, which is 0x0258, as 0x58, 0x02.
  const Bytes tail = {2, 0, 0x54, 0x55, 0x42, 0x58, 0x58, 0x02, 0x54, 0x55, 0x42, 0x58, 0x59, 0x02};
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(dock_.Data(kBarType, dock::kTwoButtons), expected);

  // The hide message cleared both the shown state and the layout state, so both are set again
  // before the second save. Only the flags byte may then differ: 0x60 with 0x80 added is 0xE0.
  bar->Show(true);
  bar->SetLayoutVisible(true);
  bar->SaveToResource(&dock_.Set());
  expected[1] = 0xE0;
  EXPECT_EQ(dock_.Data(kBarType, dock::kTwoButtons), expected);

  // A template shorter than the place writes nothing.
  dock_.Put(kBarType, dock::kTwoButtons, {2, 0x60, 1});
  // Three bytes end inside the place, which runs from 2 to 9. The flags byte would still fit, and
  // the bar is visible again, yet it must stay 0x60: the head is written whole or not at all.
  bar->SaveToResource(&dock_.Set());
  EXPECT_EQ(dock_.Data(kBarType, dock::kTwoButtons), (Bytes{2, 0x60, 1}));
}

/// The plug-in's own resource file as the plug-in's file for a while (the
/// harness gives the pane fixtures'), for the bars' menus.
class PlugInMenus {
 public:
  // The earlier file is noted before file_ takes its place. The plug-in's file is then the address
  // of a member, so this object must outlive the menus a test shows.
  PlugInMenus() : file_(tbport::CurResFile()), previous_(GetPlugInResourceFile()) {
    SetPlugInResourceFile(&file_);
  }
  // The destructor's body runs before the members are destroyed, so the earlier file is back
  // before file_ goes.
  ~PlugInMenus() { SetPlugInResourceFile(previous_); }
  // A copy would put the earlier file back a second time, possibly while the first object is still
  // in use.
  PlugInMenus(const PlugInMenus&) = delete;
  PlugInMenus& operator=(const PlugInMenus&) = delete;

 private:
  VMacResourceFile file_;
  VResourceFile* previous_;
};

std::vector<std::string> TextsOf(const w32::hooks::PopupRecord& popup) {
  std::vector<std::string> texts;
  for (const w32::hooks::ShownMenuItem& item : popup.items) {
    // With the mark added, one comparison of strings checks both an item's wording and whether it
    // is grayed.
    texts.push_back(item.text + (item.grayed ? " (off)" : ""));
  }
  return texts;
}

TEST_F(ToolbarTest, TheContextMenuIsThePlugInsForTheBarsPlace) {
  const PlugInMenus menus;
  VEventState click(5, 5, 0, false, true, false, false, false, 1, 0);
  struct Case {
    const char* what;
    int16_t bar;
    bool floating;
    bool listed;
    std::vector<std::string> texts;  // none: no menu
  };
  // The same bar that cannot be dragged has a menu while it floats and none while docked. The byte
  // 0x85 is the ellipsis in the Windows Western code page.
  const Case kCases[] = {
      {"docked", dock::kTwoButtons, false, true, {"Hide", "Toolbars\x85"}},
      {"floating", dock::kTwoFixedButtons, true, true, {"Dock hidden", "Dock and show"}},
      {"docked and not draggable", dock::kTwoFixedButtons, false, true, {}},
      {"not listed", dock::kTwoButtons, false, false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    VToolbar* bar = dock_.MakeBar(c.bar);
    if (c.floating) {
      dock_.Host().RemoveBar(bar, false);
      dock_.Host().PlaceBar(bar, kEdgeFloating, 0, 0, false);
    }
    bar->SetListed(c.listed);
    // The harness keeps the popups of earlier cases, so each case compares with the count at its
    // own start.
    const size_t before = h_.Popups().size();
    // The press counts as handled even when no menu appears.
    EXPECT_TRUE(bar->ContextMouseDown(click));
    if (c.texts.empty()) {
      EXPECT_EQ(h_.Popups().size(), before);
      continue;
    }
    ASSERT_EQ(h_.Popups().size(), before + 1);
    EXPECT_EQ(TextsOf(*h_.LastPopup()), c.texts);
  }
}

TEST_F(ToolbarTest, TheMenusHideChoiceHidesTheBarThroughItsOwnMessage) {
  const PlugInMenus menus;
  VToolbar* bar = dock_.MakeBar(dock::kTwoButtons);
  // The choice has to be set before the click, because the menu is shown and answered before
  // HandleClick returns.
  h_.ChooseMenuItem(MenuChoice::Text("Hide"));
  // A right-button press on a button of the bar reaches the bar's menu.
  int32_t x = 0;
  int32_t y = 0;
  // The click goes in at the window, so the point is the button's origin plus 5 each way, well
  // inside its 23 by 22 box.
  ItemsOf(*bar)[0]->GetOrigin(&x, &y);
  VEventState click(x + 5, y + 5, 0, false, true, false, false, false, 1, 0);
  EXPECT_TRUE(h_.Window().HandleClick(click));
  ASSERT_EQ(h_.Popups().size(), 1u);
  EXPECT_FALSE(bar->IsShown());
  EXPECT_EQ(h_.MessagesOf(kMsgDockLayoutChanged).size(), 1u);
}

// --- The menu bar ----------------------------------------------------------------

TEST_F(ToolbarTest, AMenuBarSpansItsEdgeWithItsMenuButtons) {
  // The constructor reads the template and docks the bar itself, so no placing call follows.
  auto* bar = new VDockMenuBar(&dock_.Host(), nullptr, &dock_.Set(), dock::kMenuBar);
  EXPECT_EQ(dock_.Host().BarsAt(kEdgeTop).back(), bar);
  EXPECT_TRUE(bar->IsMenuBar());
  EXPECT_EQ(bar->GetKind(), VDockMenuBar::kKind);
  EXPECT_EQ(BoxOf(bar).x, 0);
  EXPECT_EQ(BoxOf(bar).w, kHostWidth);
  const std::vector<VPane*> items = ItemsOf(*bar);
  ASSERT_EQ(items.size(), 3u);
  for (const VPane* item : items) EXPECT_NE(dynamic_cast<const VMenuButton*>(item), nullptr);
  EXPECT_EQ(BoxOf(items[0]).x, 2);
  // The buttons stand side by side without a gap. Their widths are not fixed numbers here, so the
  // second place is worked out from the first box.
  EXPECT_EQ(BoxOf(items[1]).x, 2 + BoxOf(items[0]).w);

  // Docked at a side, the buttons take the bar's width less 8, at least
  // their own.
  dock_.Host().RemoveBar(bar, false);
  dock_.Host().PlaceBar(bar, kEdgeLeft, VDockHost::kNoPosition, VDockHost::kNoPosition, false);
  const int32_t width = BoxOf(bar).w;
  EXPECT_EQ(width, bar->DockedColumnWidth());
  for (const VPane* item : ItemsOf(*bar)) {
    const auto* button = static_cast<const VMenuButton*>(item);
    // For example, in a bar 100 wide a button with a natural width of 60 becomes 92, while one of
    // 95 keeps its 95.
    EXPECT_EQ(BoxOf(item).w, std::max(width - 8, static_cast<int32_t>(button->GetNaturalWidth())));
    EXPECT_EQ(button->GetPlacement(), kPlacementColumn);
  }
}

TEST_F(ToolbarTest, AMenuBarReadsItsTextsWithinTheirFieldsAndSavesItsHead) {
  auto* bar = new VDockMenuBar(&dock_.Host(), nullptr, &dock_.Set(), dock::kMenuBarLongTitle);
  VString* title = bar->GetTitle();
  ASSERT_NE(title, nullptr);
  char text[64] = {};
  title->GetCString8(text, sizeof text, kWindowsCharset);
  EXPECT_EQ(std::string(text), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde") << "31 characters";

  auto* named = new VDockMenuBar(&dock_.Host(), nullptr, &dock_.Set(), dock::kMenuBar);
  named->GetFirstText().GetCString8(text, sizeof text, kWindowsCharset);
  EXPECT_EQ(std::string(text), "Menu");
  named->GetSecondText().GetCString8(text, sizeof text, kWindowsCharset);
  EXPECT_EQ(std::string(text), "Bar");

  const Bytes before = dock_.Data(VDockMenuBar::kTemplateType, dock::kMenuBar);
  // Makes sure that there is more to the template than the head, so that the comparison below
  // covers bytes the save must leave alone.
  ASSERT_GT(before.size(), 108u);
  named->MoveTo(15, 0, kRedrawNone);
  named->Show(false);
  named->SetLayoutVisible(false);
  named->SaveToResource(&dock_.Set());
  // Only the first ten bytes change: the edge, the flags without the visible bit, and the place.
  // The rest has to come back as it was read.
  Bytes expected = before;
  const Bytes head = {2, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};  // full width: x stays 0
  std::copy(head.begin(), head.end(), expected.begin());
  EXPECT_EQ(dock_.Data(VDockMenuBar::kTemplateType, dock::kMenuBar), expected);
}

}  // namespace

}  // namespace toolbar_test
