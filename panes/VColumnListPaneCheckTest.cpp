/*
 * Drives a check list, a boolean column beside a text column, with clicks and keys and compares
 * the two arrays and the messages that reach the window. Bars builds the scroller, the list and
 * its sources; it needs a live PaneHarness, whose window becomes the scroller's parent. Rows are
 * aimed at by pixel: (n - 1) * kRow + 4 lies in row n, while x = 10 lies in the check column and x
 * = 100 in the text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/arrays/VBooleanArray.h"
#include "foundation/arrays/VTextArray.h"
#include "foundation/strings/VUniStr.h"
#include "graphics/looks/VLook.h"
#include "panes/VCheckListPane.h"
#include "panes/VKeyStroke.h"
#include "panes/VScrollerPane.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"
#include "testing/panes/ScrollerFixture.h"
#include "testing/panes/TestWindowPane.h"

namespace vcolumn_list_pane_check_test {

namespace {

using pane_testing::ClickOptions;
using pane_testing::LoggedMessage;
using pane_testing::PaneHarness;
using pane_testing::ScopedRecordingLook;

constexpr int32_t kSelect = 701;
constexpr int32_t kActivate = 702;
constexpr int32_t kRow = VColumnListPane::kDefaultRowHeight;
constexpr int32_t kRows = 6;

// A check list of six bars, 200 wide, in a scroller with a vertical bar
// as the tool-bars dialog makes it.
struct Bars {
  explicit Bars(PaneHarness& h)
      : metrics(16),
        checks(kRows),
        scroller(new VScrollerPane(&h.Window(), true, false)),
        list(new VCheckListPane(scroller, kSelect, kActivate)) {
    for (int32_t i = 1; i <= kRows; ++i) {
      VUniStr255 text;
      text.SetFromWinCString(("Bar " + std::to_string(i)).c_str());
      names.AppendText(text, false);
    }
    scroller->MoveTo(20, 30, kRedrawNone);
    scroller->SetScrolledPane(list, false);
    // The bar takes 16 of the 216, which leaves the list its 200.
    scroller->SetSize(216, 100, kRedrawNone);
    list->SetSources(&checks, &names);
    // Drops what the setup sent, so that tests count only their own messages.
    h.Window().messages.clear();
  }

  std::vector<bool> Checked() {
    std::vector<bool> checked;
    for (int32_t i = 1; i <= kRows; ++i) checked.push_back(checks.GetBoolean(i));
    return checked;
  }

  // Bars 16 wide, whatever the machine's metrics.
  pane_testing::ScopedBarMetrics metrics;
  // Members are set up in the order declared: the metrics before the scroller made under them, the
  // scroller before the list that takes it.
  VBooleanArray checks;
  VTextArray names;
  VScrollerPane* scroller;  // the window's child
  VCheckListPane* list;     // the scroller's
};

TEST(VCheckListPane, TheCheckColumnIsFixedAndTheTextTakesTheRest) {
  PaneHarness h;
  Bars b(h);
  int32_t width = 0;
  int32_t height = 0;
  b.list->GetSize(&width, &height);
  ASSERT_EQ(width, 200) << "the scroller less its bar";
  EXPECT_EQ(b.list->GetColumnWidth(1), VCheckListPane::kCheckColumnWidth);
  // The text column gets what the check column's 20 leave of 200.
  EXPECT_EQ(b.list->GetColumnWidth(2), 180);
  EXPECT_EQ(b.list->GetColumnSource(1), &b.checks);
  EXPECT_EQ(b.list->GetColumnSource(2), &b.names);

  // The same sources again leave two columns.
  b.list->SetSources(&b.checks, &b.names);
  EXPECT_EQ(b.list->CountColumns(), 2);
}

// Space acts on the row made current beforehand. The second press takes the check back yet sends a
// message of its own, since a flip is a change either way.
TEST(VCheckListPane, SpaceFlipsTheCurrentRowsCheck) {
  PaneHarness h;
  Bars b(h);
  ASSERT_TRUE(b.list->RequestFocus());
  b.list->SelectRow(4);
  h.Window().messages.clear();
  EXPECT_EQ(h.Key(kKeyCodeSpace), kKeyHandled);
  EXPECT_EQ(b.Checked(), (std::vector<bool>{false, false, false, true, false, false}));
  std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].sender, b.list);
  EXPECT_EQ(selects[0].argument, reinterpret_cast<intptr_t>(&b.checks));
  EXPECT_EQ(h.Key(kKeyCodeSpace), kKeyHandled);
  EXPECT_EQ(b.Checked(), std::vector<bool>(kRows, false));
  EXPECT_EQ(h.MessagesOf(kSelect).size(), 2u);
  EXPECT_EQ(h.Window().PortsOut(), 0);
  // Other keys are the column list's.
  EXPECT_EQ(h.Key(kKeyCodeDownArrow), kKeyHandled);
  // From row 4 the arrow moves on to 5, in the text source too.
  EXPECT_EQ(b.names.GetCurrent(), 5);
}

TEST(VCheckListPane, AClickInTheCheckColumnFlipsThatRow) {
  PaneHarness h;
  ScopedRecordingLook look(h.Window());
  Bars b(h);
  // The point 2 * 14 + 4 = 32 gives row 32 / 14 + 1 = 3.
  EXPECT_TRUE(h.Click(*b.list, 10, 2 * kRow + 4));
  EXPECT_EQ(b.Checked(), (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_EQ(b.checks.GetCurrent(), 3);
  EXPECT_EQ(b.names.GetCurrent(), 3);
  std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].argument, reinterpret_cast<intptr_t>(&b.checks));
  // Drawn at once, with the third box on.
  std::vector<pane_testing::LookCall> boxes = look.CallsOf(kElementCheckBox);
  // Six rows of 14 take 84 of the 100 in height, so one drawing shows every box; a second would
  // double the count.
  ASSERT_EQ(boxes.size(), static_cast<size_t>(kRows));
  EXPECT_EQ(boxes[2].state, kStateOn);

  // On the current row the click still counts: the check flips back.
  h.Window().messages.clear();
  EXPECT_TRUE(h.Click(*b.list, 10, 2 * kRow + 4));
  EXPECT_EQ(b.Checked(), std::vector<bool>(kRows, false));
  EXPECT_EQ(h.MessagesOf(kSelect).size(), 1u);
}

TEST(VCheckListPane, AClickInTheTextColumnOnlyMovesTheCurrentRow) {
  PaneHarness h;
  Bars b(h);
  // Set in another row than the one clicked, so a check that followed the current row would show.
  b.checks.SetBoolean(true, 2);
  EXPECT_TRUE(h.Click(*b.list, 100, 4 * kRow + 4));
  EXPECT_EQ(b.Checked(), (std::vector<bool>{false, true, false, false, false, false}));
  EXPECT_EQ(b.checks.GetCurrent(), 5);
  EXPECT_EQ(b.names.GetCurrent(), 5);
  std::vector<LoggedMessage> selects = h.MessagesOf(kSelect);
  ASSERT_EQ(selects.size(), 1u);
  EXPECT_EQ(selects[0].argument, reinterpret_cast<intptr_t>(&b.names));

  // The same row again: no change, no message.
  h.Window().messages.clear();
  EXPECT_TRUE(h.Click(*b.list, 150, 4 * kRow + 4));
  EXPECT_TRUE(h.MessagesOf(kSelect).empty());
}

TEST(VCheckListPane, AClickBelowTheLastRowChangesNothing) {
  PaneHarness h;
  Bars b(h);
  EXPECT_TRUE(h.Click(*b.list, 10, 5 * kRow + 4));
  EXPECT_EQ(b.Checked(), (std::vector<bool>{false, false, false, false, false, true}));
  h.Window().messages.clear();
  // Row 7 of six: the last row stays current and no check flips.
  EXPECT_TRUE(h.Click(*b.list, 10, 6 * kRow + 4));
  EXPECT_EQ(b.Checked(), (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(b.checks.GetCurrent(), kRows);
  EXPECT_TRUE(h.MessagesOf(kSelect).empty());
}

TEST(VCheckListPane, ADoubleClickActivatesWithTheCurrentSource) {
  PaneHarness h;
  Bars b(h);
  // The first click makes the text column's source current, as the double click itself doesn't
  // look at where it lands.
  EXPECT_TRUE(h.Click(*b.list, 100, 4));
  h.Window().messages.clear();
  ClickOptions twice;
  twice.count = 2;
  EXPECT_TRUE(h.Click(*b.list, 100, 4, twice));
  const std::vector<LoggedMessage> activations = h.MessagesOf(kActivate);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].sender, b.list);
  EXPECT_EQ(activations[0].argument, reinterpret_cast<intptr_t>(&b.names));
  EXPECT_TRUE(h.MessagesOf(kSelect).empty());
  EXPECT_EQ(b.Checked(), std::vector<bool>(kRows, false));
}

}  // namespace

}  // namespace vcolumn_list_pane_check_test
