/*
 * Tests the column list inside a real scroller and window: how flexible widths share the pane,
 * when layouts run, what gets drawn, and how clicks and keys move the row, scroll and report.
 * Table puts a list in a scroller without a vertical bar, so the pane widths are the numbers
 * given, and CountingScroller tells how often the list asked for a layout. The sources live in
 * each test, which reads the current row back from them, while messages are read from the window's
 * log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VLongArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "panes/VColumnListPane.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollerPane.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"
#include "testing/panes/TestWindowPane.h"

namespace vcolumn_list_pane_test {

namespace {

using pane_testing::ClickOptions;
using pane_testing::LoggedMessage;
using pane_testing::PaneHarness;
using pane_testing::ScopedRecordingLook;

constexpr int32_t kSelect = 601;
constexpr int32_t kActivate = 602;
constexpr int32_t kRow = VColumnListPane::kDefaultRowHeight;
constexpr int32_t kLeft = 20;
constexpr int32_t kTop = 30;

// Counts the content's requests to lay the scroller out again (-983).
class CountingScroller : public VScrollerPane {
 public:
  CountingScroller(VContainerPane* parent, bool horizontalBar)
      : VScrollerPane(parent, false, horizontalBar) {}
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    // Counts first and then passes the message on, so the scroller still lays out as it would
    // without counting.
    if (code == kMsgRelayoutScroller) ++relayouts;
    return VScrollerPane::HandleMessage(sender, code, argument);
  }
  int32_t relayouts = 0;
};

// A column list in a scroller without a vertical bar, so the list is as
// wide as the scroller.
struct Table {
  Table(PaneHarness& h, int32_t width, int32_t height, bool horizontalBar = false)
      : scroller(new CountingScroller(&h.Window(), horizontalBar)),
        list(new VColumnListPane(scroller, kSelect, kActivate)) {
    scroller->MoveTo(kLeft, kTop, kRedrawNone);
    scroller->SetScrolledPane(list, false);
    scroller->SetSize(width, height, kRedrawNone);
    // Setup messages are dropped here, so counts start with the test's own actions.
    h.Window().messages.clear();
  }
  CountingScroller* scroller;  // the window's child
  VColumnListPane* list;       // the scroller's
};

// Texts "Row 1" to "Row n".
void FillRows(VTextArray& texts, int32_t count) {
  texts.SetCount(count, true);
  for (int32_t i = 1; i <= count; ++i) {
    VUniStr255 text;
    text.SetFromWinCString(("Row " + std::to_string(i)).c_str());
    texts.SetFromString(text, i);
  }
}

std::vector<int16_t> Widths(const VColumnListPane& list) {
  std::vector<int16_t> widths;
  for (int32_t i = 1; i <= list.CountColumns(); ++i) widths.push_back(list.GetColumnWidth(i));
  return widths;
}

TEST(VColumnListPane, FlexibleColumnsFitThePanesWidth) {
  struct Column {
    int16_t width;
    bool flexible;
  };
  struct Case {
    const char* name;
    int32_t paneWidth;
    std::vector<Column> columns;
    std::vector<int16_t> widths;
  };
  // In the second case 160 of columns meet a pane of 200: the first 50 gets 40 * 50 / 100 = 20,
  // the last the other 20. In the third the 10 to give split as 3, 3 and 4, because 10 * 30 / 90
  // is cut to 3. In the fifth 40 - 140 would be -100 and stops at 0.
  const Case kCases[] = {
      {"widened", 200, {{100, false}, {50, true}}, {100, 100}},
      {"shared by width", 200, {{50, true}, {50, true}, {60, false}}, {70, 70, 60}},
      {"the last takes the remainder", 100, {{30, true}, {30, true}, {30, true}}, {33, 33, 34}},
      {"narrowed", 200, {{100, true}, {150, false}, {10, true}}, {46, 150, 4}},
      {"no negative width", 200, {{300, false}, {40, true}}, {300, 0}},
      {"a negative width given", 200, {{-30, false}, {100, true}}, {0, 200}},
      {"nothing flexible", 200, {{50, false}, {60, false}}, {50, 60}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PaneHarness h;
    Table t(h, c.paneWidth, 100);
    VTextArray texts(3);
    // One layout over the widths as given.
    t.list->BeginUpdate();
    // Without the hold a flexible 30 added first would at once be widened to 100, and later shares
    // would start from that.
    for (const Column& column : c.columns) t.list->AddColumn(&texts, column.width, column.flexible);
    t.list->EndUpdate();
    EXPECT_EQ(Widths(*t.list), c.widths);
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    t.list->GetImageSize(&imageWidth, &imageHeight);
    EXPECT_EQ(imageWidth, c.paneWidth) << "fitted";
    EXPECT_EQ(imageHeight, 3 * kRow);
  }
}

// Each addition fits the columns anew. A lone 50 becomes 200; the second 50 makes it 160 and 40,
// as -50 * 200 / 250 = -40; the fixed 60 then takes 48 and 12 from them, leaving 112, 28 and 60.
// The split depends on the order of adding, so only the sum, the fixed width and a lower bound are
// checked.
TEST(VColumnListPane, ColumnsAddedOneByOneStillAddUpToThePane) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray texts(3);
  t.list->AddColumn(&texts, 50, true);
  t.list->AddColumn(&texts, 50, true);
  t.list->AddColumn(&texts, 60, false);
  const std::vector<int16_t> widths = Widths(*t.list);
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_EQ(widths[0] + widths[1] + widths[2], 200);
  EXPECT_EQ(widths[2], 60);
  EXPECT_GE(widths[1], 0);
}

TEST(VColumnListPane, AResizeFitsTheColumnsAgain) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray texts(3);
  t.list->AddColumn(&texts, 100, false);
  t.list->AddColumn(&texts, 50, true);
  t.scroller->SetSize(260, 100, kRedrawNone);
  // The flexible column was fitted to 100 before and takes the whole gain of 60.
  EXPECT_EQ(Widths(*t.list), (std::vector<int16_t>{100, 160}));
}

TEST(VColumnListPane, WithAHorizontalBarTheImageTakesTheColumnsWidth) {
  PaneHarness h;
  Table t(h, 200, 100, true);
  EXPECT_FALSE(t.list->IsFitWidth());
  VTextArray texts(5);
  t.list->AddColumn(&texts, 100, false);
  // Flexible, but it keeps its 150: nothing is fitted here, and 100 + 150 make the image wider
  // than the pane.
  t.list->AddColumn(&texts, 150, true);
  EXPECT_EQ(Widths(*t.list), (std::vector<int16_t>{100, 150}));
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  t.list->GetImageSize(&imageWidth, &imageHeight);
  EXPECT_EQ(imageWidth, 250);
  EXPECT_EQ(imageHeight, 5 * kRow);
}

TEST(VColumnListPane, AnUpdateLaysOutOnceAtItsEnd) {
  struct Case {
    bool held;
    int32_t relayouts;
  };
  // One by one, heights of 2, 4 and 6 rows change the image three times. Both ways end in 50, 100,
  // 50: singly the middle column goes to 150 and back to 100, held it grows once from 50 by 50.
  for (const Case& c : {Case{false, 3}, Case{true, 1}}) {
    SCOPED_TRACE(c.held ? "inside an update" : "one by one");
    PaneHarness h;
    Table t(h, 200, 100);
    // Each source is longer than the last, so each layout changes the image.
    VTextArray a(2);
    VTextArray b(4);
    VTextArray d(6);
    t.scroller->relayouts = 0;
    if (c.held) t.list->BeginUpdate();
    t.list->AddColumn(&a, 50, false);
    t.list->AddColumn(&b, 50, true);
    t.list->AddColumn(&d, 50, false);
    if (c.held) {
      // A nested pair takes the count from 1 to 2 and back, which mustn't lay out.
      t.list->BeginUpdate();
      t.list->EndUpdate();
      EXPECT_EQ(t.scroller->relayouts, 0) << "the inner end is not the last";
      t.list->EndUpdate();
    }
    EXPECT_EQ(t.scroller->relayouts, c.relayouts);
    EXPECT_EQ(Widths(*t.list), (std::vector<int16_t>{50, 100, 50}));
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    t.list->GetImageSize(&imageWidth, &imageHeight);
    EXPECT_EQ(imageHeight, 6 * kRow);
    EXPECT_EQ(t.list->GetCurrentSource(), &a) << "the first source added";
  }
}

TEST(VColumnListPane, RemovingTheCurrentSourcesColumnMakesTheFirstCurrent) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray a(2);
  VTextArray b(4);
  t.list->AddColumn(&a, 50, false);
  t.list->AddColumn(&b, 50, true);
  // The first column ends at 50 and the second fills the rest, so x = 100 falls in the second.
  EXPECT_TRUE(h.Click(*t.list, 100, 3));
  EXPECT_EQ(t.list->GetCurrentSource(), &b);
  t.list->RemoveColumn(&b);
  EXPECT_EQ(t.list->GetCurrentSource(), &a);
  EXPECT_EQ(t.list->GetColumnSource(1), &a);
  EXPECT_EQ(t.list->GetColumnSource(2), nullptr);
  EXPECT_EQ(Widths(*t.list), (std::vector<int16_t>{50}));
  t.list->RemoveAllColumns();
  EXPECT_EQ(t.list->GetCurrentSource(), nullptr);
  EXPECT_EQ(t.list->CountColumns(), 0);
}

TEST(VColumnListPane, EveryVisibleRowIsDrawnWithTheCurrentRowMarked) {
  PaneHarness h;
  ScopedRecordingLook look(h.Window());
  // Room for seven rows; the source has six.
  Table t(h, 200, 7 * kRow);
  VTextArray texts;
  FillRows(texts, 6);
  t.list->AddColumn(&texts, 200, true);
  texts.SetCurrent(2);
  // Marks the window for drawing and then draws it once, so the look records one call per row.
  h.Window().Invalidate(kRedrawLater);
  h.Update();

  const std::vector<pane_testing::LookCall> items = look.CallsOf(kElementListItem);
  ASSERT_EQ(items.size(), 6u);
  for (int32_t row = 1; row <= 6; ++row) {
    const pane_testing::LookCall& call = items[static_cast<size_t>(row - 1)];
    SCOPED_TRACE(call.title);
    EXPECT_EQ(call.title, "Row " + std::to_string(row));
    EXPECT_EQ(call.state, row == 2 ? kStatePushed : kStateOff);
    EXPECT_EQ(call.top, (row - 1) * kRow);
    EXPECT_EQ(call.height, kRow);
  }

  // In pixels: every row of the source shows ink, the current one on its
  // own fill, and the empty seventh row nothing.
  const uint32_t background = h.Pixel(kLeft + 199, kTop + 6 * kRow + 5);
  const auto rowBox = [](int32_t row) {
    return w32::RECT{kLeft, kTop + (row - 1) * kRow, kLeft + 200, kTop + row * kRow};
  };
  for (int32_t row = 1; row <= 6; ++row) {
    EXPECT_FALSE(h.InkColumns(rowBox(row), background).empty())
        << "row " << row << h.Art(rowBox(row));
  }
  EXPECT_TRUE(h.InkColumns(rowBox(7), background).empty()) << h.Art(rowBox(7));
  EXPECT_EQ(h.Pixel(kLeft + 199, kTop + 5), background);
  EXPECT_NE(h.Pixel(kLeft + 199, kTop + kRow + 5), background) << "the current row's fill";
  EXPECT_EQ(h.Pixel(kLeft + 199, kTop + 2 * kRow + 5), background);
}

TEST(VColumnListPane, BooleanSourcesDrawCheckBoxes) {
  PaneHarness h;
  ScopedRecordingLook look(h.Window());
  Table t(h, 200, 100);
  VBooleanArray checks(3);
  checks.SetBoolean(true, 2);
  VLongArray numbers(3);
  numbers.SetLong(42, 3);
  t.list->AddColumn(&checks, 20, false);
  // The 20 and 100 leave 80 of the pane, which go to the numbers: drawn from 20 on, 180 wide.
  t.list->AddColumn(&numbers, 100, true);
  h.Window().Invalidate(kRedrawLater);
  h.Update();
  const std::vector<pane_testing::LookCall> boxes = look.CallsOf(kElementCheckBox);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].state, kStateOff);
  EXPECT_EQ(boxes[1].state, kStateOn);
  EXPECT_EQ(boxes[2].state, kStateOff);
  EXPECT_EQ(boxes[1].left, 0);
  EXPECT_EQ(boxes[1].top, kRow);
  EXPECT_EQ(boxes[1].width, 20);
  const std::vector<pane_testing::LookCall> items = look.CallsOf(kElementListItem);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].title, "42") << "other kinds as text";
  EXPECT_EQ(items[2].left, 20);
  EXPECT_EQ(items[2].width, 180);
}

TEST(VColumnListPane, AClickMakesTheRowAndColumnCurrent) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray names;
  FillRows(names, 5);
  VTextArray notes;
  FillRows(notes, 5);
  t.list->AddColumn(&names, 80, false);
  t.list->AddColumn(&notes, 120, true);
  // The point 100 lies past the first column's 80, and 2 * 14 + 3 = 31 gives row 3.
  EXPECT_TRUE(h.Click(*t.list, 100, 2 * kRow + 3));
  EXPECT_EQ(names.GetCurrent(), 3);
  EXPECT_EQ(notes.GetCurrent(), 3);
  EXPECT_EQ(t.list->GetCurrentSource(), &notes);
  std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].sender, t.list);
  EXPECT_EQ(selects[0].argument, reinterpret_cast<intptr_t>(&notes));
  EXPECT_EQ(h.Window().PortsOut(), 0);

  // The same row again changes nothing and says nothing.
  h.Window().messages.clear();
  // Another column on the same row: the current source changes, but the select message depends on
  // a moved row.
  EXPECT_TRUE(h.Click(*t.list, 10, 2 * kRow + 3));
  EXPECT_EQ(t.list->GetCurrentSource(), &names);
  EXPECT_TRUE(h.MessagesOf(kSelect).empty());

  // A double click activates with the current source.
  ClickOptions twice;
  twice.count = 2;
  // A single click first moves the row; its message is cleared, so only what the double click
  // sends remains.
  EXPECT_TRUE(h.Click(*t.list, 10, 3));
  h.Window().messages.clear();
  EXPECT_TRUE(h.Click(*t.list, 10, 3, twice));
  const std::vector<LoggedMessage> activations = h.MessagesOf(kActivate);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].argument, reinterpret_cast<intptr_t>(&names));
}

TEST(VColumnListPane, ARowCutOffAtThePanesBottomComesInWhole) {
  PaneHarness h;
  // Two and a half rows in view: row 3 is half shown.
  constexpr int32_t kHeight = 5 * kRow / 2;
  Table t(h, 200, kHeight);
  VTextArray texts;
  FillRows(texts, 10);
  t.list->AddColumn(&texts, 200, true);
  ASSERT_TRUE(t.list->RequestFocus());
  texts.SetCurrent(2);
  // Row 3 spans 28 to 42 in a pane of 35. Its top is in view but its bottom isn't, so the list
  // scrolls by 42 - 35 = 7.
  EXPECT_EQ(h.Key(kKeyCodeDownArrow), kKeyHandled);
  int32_t sx = 0;
  int32_t sy = 0;
  t.list->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, 3 * kRow - kHeight) << "row 3's bottom meets the pane's bottom";
}

TEST(VColumnListPane, UpAndDownMoveTheRowAndScrollItIntoView) {
  PaneHarness h;
  // Three rows in view, ten in the list.
  Table t(h, 200, 3 * kRow);
  VTextArray texts;
  FillRows(texts, 10);
  t.list->AddColumn(&texts, 200, true);
  ASSERT_TRUE(t.list->RequestFocus());
  // The row is set in the source directly; the list keeps none of its own and reads it when a key
  // arrives.
  texts.SetCurrent(3);
  EXPECT_EQ(h.Key(kKeyCodeDownArrow), kKeyHandled);
  EXPECT_EQ(texts.GetCurrent(), 4);
  int32_t sx = 0;
  int32_t sy = 0;
  t.list->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, kRow) << "row 4's bottom meets the pane's bottom";
  std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].argument, reinterpret_cast<intptr_t>(&texts));

  texts.SetCurrent(2);
  // Row 1 starts at 0, above the scroll of 14, so its top decides.
  EXPECT_EQ(h.Key(kKeyCodeUpArrow), kKeyHandled);
  t.list->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, 0) << "row 1's top at the pane's top";

  // Up from the top row of a scrolled view scrolls by that one row.
  texts.SetCurrent(6);
  // Row 7 ends at 98, and 98 - 42 = 56 is four rows.
  EXPECT_EQ(h.Key(kKeyCodeDownArrow), kKeyHandled);
  t.list->GetScrollPosition(&sx, &sy);
  ASSERT_EQ(sy, 4 * kRow) << "rows 5 to 7 in view";
  texts.SetCurrent(5);
  // Row 4 starts at 42, above 56, so the view goes back by one row instead of putting the row at
  // the bottom.
  EXPECT_EQ(h.Key(kKeyCodeUpArrow), kKeyHandled);
  t.list->GetScrollPosition(&sx, &sy);
  EXPECT_EQ(sy, 3 * kRow) << "row 4's top at the pane's top";
  texts.SetCurrent(1);

  // At either end the key is still the list's, and nothing is sent.
  h.Window().messages.clear();
  EXPECT_EQ(h.Key(kKeyCodeUpArrow), kKeyHandled);
  texts.SetCurrent(10);
  EXPECT_EQ(h.Key(kKeyCodeDownArrow), kKeyHandled);
  EXPECT_EQ(texts.GetCurrent(), 10);
  EXPECT_TRUE(h.MessagesOf(kSelect).empty());

  EXPECT_EQ(h.Key(kKeyCodeReturn), kKeyHandled);
  ASSERT_EQ(h.MessagesOf(kActivate).size(), 1u);
  // An activate message of 0 leaves Enter unhandled, as is a key the list has no use for; both are
  // passed to KeyDown directly.
  VColumnListPane quiet(t.scroller, kSelect, 0);
  VKeyStroke enter(0, kKeyCodeEnter, false, false, false);
  EXPECT_EQ(quiet.KeyDown(enter), kKeyNotHandled);
  VKeyStroke letter(0, kKeyCodeLetterA, false, false, false);
  EXPECT_EQ(quiet.KeyDown(letter), kKeyNotHandled);
}

TEST(VColumnListPane, ARowHeightBelowOneCountsAsOne) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray texts;
  FillRows(texts, 4);
  t.list->AddColumn(&texts, 200, true);
  // A height of 0 would divide by 0 in drawing and clicking; at 1 the four rows make an image 4
  // high, and y = 2 gives row 2 / 1 + 1 = 3.
  t.list->SetRowHeight(0);
  EXPECT_EQ(t.list->GetRowHeight(), 1);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  t.list->GetImageSize(&imageWidth, &imageHeight);
  EXPECT_EQ(imageHeight, 4);
  EXPECT_TRUE(h.Click(*t.list, 5, 2));
  EXPECT_EQ(texts.GetCurrent(), 3);
  h.Window().Invalidate(kRedrawLater);
  h.Update();
}

TEST(VColumnListPane, AHandlerThatDeletesTheListOnSelectRunsClean) {
  PaneHarness h;
  Table t(h, 200, 100);
  VTextArray texts;
  FillRows(texts, 4);
  t.list->AddColumn(&texts, 200, true);
  // Watches the list from outside, as the list itself can't be asked once it is deleted.
  const VPaneGuard alive(t.list);
  h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
    if (code != kSelect) return false;
    // Takes the list with it while the list is still inside its own MouseDown, which must return
    // without touching a member.
    delete t.scroller;
    return true;
  };
  EXPECT_TRUE(h.Click(*t.list, 5, 2 * kRow + 2));
  EXPECT_FALSE(alive.IsAlive());
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

}  // namespace

}  // namespace vcolumn_list_pane_test
