/*
 * Drives a real dividers view inside a small test container and checks its hit tests, stored
 * order, locks, cursors, messages, drag band and drawing. The fixture places the container in a
 * harness window, and input reaches the view through scripted clicks and drags. Results are read
 * back from three places: the view's own accessors, the window's message log, and pixels or
 * recorded look calls. Because tracking happens inside the click, a drag has to be scripted
 * completely before the click is delivered. The last test uses a harness of its own for each case,
 * since the container is deleted while a message is being handled.
 */
#include "grid/VPaneDividers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SheetPackResourceIds.h"
#include "foundation/geometry/VPoint.h"
#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VDividerOwner.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/RecordingLook.h"

namespace vpane_dividers_test {

namespace {

using pane_testing::PaneHarness;

constexpr int32_t kWhite = 0;
// The same code the view paints its dividers with, so pixels can be compared with the look's
// colour for it.
constexpr int32_t kBlack = 10;

/// The least of a pane container: white, with a gap and scroll bars the
/// test sets. Messages pass on to the window, which logs them.
class TestOwner : public VContainerPane, public VDividerOwner {
 public:
  using VContainerPane::VContainerPane;

  int16_t DividerGap() override { return gap; }
  bool HasHorizontalScrollBar() override { return horizontalBar; }
  bool HasVerticalScrollBar() override { return verticalBar; }
  // The full white fill gives the pixel tests a known colour wherever no divider paints.
  void DrawContent(VGraphicsPort* port) override {
    int32_t width = 0;
    int32_t height = 0;
    GetSize(&width, &height);
    port->SetPaintColor(kWhite);
    port->PaintRect(0, 0, width, height);
  }

  // Read through the overrides at each call, so a test may change these after the dividers view
  // has been made.
  int16_t gap = 5;
  bool horizontalBar = false;
  bool verticalBar = false;
};

// The owner sits at (20, 30) of the window, 400 x 300; the dividers view
// covers it.
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 300;

class VPaneDividersTest : public ::testing::Test {
 protected:
  // The owner gets its size before the dividers view is made; the view is never sized here, yet
  // the tests rely on it covering the owner.
  VPaneDividersTest() : owner_(new TestOwner(&h_.Window())) {
    owner_->MoveTo(20, 30, kRedrawNone);
    owner_->SetSize(kWidth, kHeight, kRedrawNone);
    dividers_ = new VPaneDividers(owner_);
  }
  // Checked after every test of the fixture: the window may have no port still out.
  ~VPaneDividersTest() override { EXPECT_EQ(h_.Window().PortsOut(), 0); }

  std::vector<pane_testing::LoggedMessage> Sent(int32_t code) { return h_.MessagesOf(code); }
  /// Every -975 and -976 the window saw, as (code, argument).
  std::vector<std::pair<int32_t, intptr_t>> DividerMessages() {
    // Both kinds share one list in the order they were sent, so a single size check also proves
    // that the other kind was not sent.
    std::vector<std::pair<int32_t, intptr_t>> found;
    for (const auto& message : h_.Window().messages) {
      if (message.code == kMsgMoveDivider || message.code == kMsgRemoveAtDivider) {
        found.emplace_back(message.code, message.argument);
      }
    }
    return found;
  }
  /// A press at dividers-local (x, y), the mouse dragged by (dx, dy), then
  /// released; `during` runs while the mouse stands at the end.
  bool Drag(int32_t x, int32_t y, int32_t dx, int32_t dy, std::function<void()> during = {}) {
    // Press, move and release are scripted first and the click comes last, because MouseDown does
    // not return until the tracker has used up the steps.
    h_.PressAt(*dividers_, x, y);
    const w32::POINT to = h_.ScreenPoint(*dividers_, x + dx, y + dy);
    h_.input.MoveTo(to.x, to.y);
    // Queued between the move and the release, so the probe sees the screen with the mouse at its
    // final place and the band still showing.
    if (during) h_.input.Then({"probe", [during](standin::InputState&) { during(); }, 1});
    h_.input.Release();
    return h_.Click(*dividers_, x, y);
  }
  uint32_t Color(int32_t code) const { return dividers_->GetLook()->GetColor(code); }
  /// Redraws the owner and its dividers.
  void Draw() {
    owner_->Invalidate(kRedrawLater);
    h_.Update();
  }
  /// A window pixel at dividers-local (x, y).
  uint32_t Pixel(int32_t x, int32_t y) const { return h_.Pixel(20 + x, 30 + y); }

  // Must stay ahead of owner_: members are initialised in declaration order, and owner_ needs the
  // harness window to exist.
  PaneHarness h_;
  TestOwner* owner_;
  VPaneDividers* dividers_;
};

TEST_F(VPaneDividersTest, OnlyTheDividerBandsAreHit) {
  dividers_->AddRowDivider(100, false);
  dividers_->AddColumnDivider(200, false);
  struct Case {
    int32_t x;
    int32_t y;
    int16_t row;     // HitRowDivider
    int16_t column;  // HitColumnDivider
  };
  // With a gap of 5 a band takes in both ends: 100 and 105 hit, 99 and 106 miss. At (202, 102) the
  // two bands cross and both tests answer.
  const Case kCases[] = {
      {50, 100, 100, 0},  {50, 105, 100, 0},  {50, 99, 0, 0},    {50, 106, 0, 0},
      {200, 50, 0, 200},  {205, 50, 0, 200},  {199, 50, 0, 0},   {206, 50, 0, 0},
      {202, 102, 100, 200}, {300, 250, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const VPoint point(c.x, c.y);
    EXPECT_EQ(dividers_->HitRowDivider(point), c.row);
    EXPECT_EQ(dividers_->HitColumnDivider(point), c.column);
    const bool hit = c.row != 0 || c.column != 0;
    EXPECT_EQ(dividers_->ContainsLocalPoint(point), hit);
    EXPECT_EQ(dividers_->ContainsPoint(point), hit) << "the view sits at (0, 0)";
    // The window finds the view only on a band, else the owner behind it.
    VPane* found = h_.Window().FindTarget(VPoint(20 + c.x, 30 + c.y), true);
    EXPECT_EQ(found, hit ? static_cast<VPane*>(dividers_) : owner_);
  }
  // Where the view is moved, the parent's point is taken into it.
  dividers_->MoveTo(0, 10, kRedrawNone);
  // The view now starts at y 10, so the parent's 110 is local 100, the first line of the band; 109
  // becomes local 99 and 116 becomes local 106, both just outside.
  EXPECT_TRUE(dividers_->ContainsPoint(VPoint(50, 110)));
  EXPECT_FALSE(dividers_->ContainsPoint(VPoint(50, 109)));
  EXPECT_FALSE(dividers_->ContainsPoint(VPoint(50, 116)));
}

TEST_F(VPaneDividersTest, AtACrossingTheRowDividerWins) {
  dividers_->AddRowDivider(100, false);
  dividers_->AddColumnDivider(200, false);
  VEventState over(202, 102, 0, false, false, false, false, false, 1, 0);
  // Compared with the resource id, not with the view's own constant, so the two must keep the same
  // value.
  EXPECT_EQ(dividers_->GetCursorAt(over), kCursorResizeUpDown);
  EXPECT_TRUE(h_.Click(*dividers_, 202, 102, {.count = 2}));
  ASSERT_EQ(Sent(kMsgRemoveAtDivider).size(), 1U);
  // The negative sign marks a row; the column divider would have sent 200.
  EXPECT_EQ(Sent(kMsgRemoveAtDivider)[0].argument, -100);
}

TEST_F(VPaneDividersTest, WithoutDividersTheViewTakesNoClick) {
  // One pane: the container has no divider at all.
  for (int32_t y = 0; y < kHeight; y += 7) {
    for (int32_t x = 0; x < kWidth; x += 7) {
      const VPoint point(x, y);
      // Fatal checks are used in the loop, so a failure stops at the first bad point instead of
      // repeating for hundreds of others.
      ASSERT_FALSE(dividers_->ContainsPoint(point)) << x << ", " << y;
      ASSERT_EQ(dividers_->FindTarget(point, true), nullptr) << x << ", " << y;
      ASSERT_EQ(h_.Window().FindTarget(VPoint(20 + x, 30 + y), true), owner_) << x << ", " << y;
    }
  }
  EXPECT_FALSE(h_.Click(*dividers_, 0, 0));
  EXPECT_TRUE(DividerMessages().empty());
}

TEST_F(VPaneDividersTest, InsertsKeepEachLockWithItsDivider) {
  dividers_->AddRowDivider(200, true);
  // This one sorts in front of the first, which moves the locked divider from index 1 to index 2;
  // its flag has to move too.
  dividers_->AddRowDivider(100, false);
  ASSERT_EQ(dividers_->RowDividerCount(), 2);
  EXPECT_EQ(dividers_->RowDividerAt(1), 100);
  EXPECT_FALSE(dividers_->IsRowLocked(1));
  EXPECT_EQ(dividers_->RowDividerAt(2), 200);
  EXPECT_TRUE(dividers_->IsRowLocked(2));
  EXPECT_EQ(dividers_->RowDividerIndex(200), 2);
  EXPECT_EQ(dividers_->RowDividerIndex(150), 0);

  // Index count + 1 is the last pane row's own flag.
  EXPECT_FALSE(dividers_->IsRowLocked(3));
  // With two dividers there are three pane rows, so index 3 reaches the separate flag of the last
  // row. The count and the flags of the dividers must stay as they were.
  dividers_->SetRowLocked(3, true);
  EXPECT_TRUE(dividers_->IsRowLocked(3));
  EXPECT_EQ(dividers_->RowDividerCount(), 2);
  EXPECT_FALSE(dividers_->IsRowLocked(1));
  dividers_->SetRowLocked(3, false);
  EXPECT_FALSE(dividers_->IsRowLocked(3));
  EXPECT_TRUE(dividers_->IsRowLocked(2));

  // Moving past a neighbour re-sorts, the flag along.
  dividers_->MoveRowDivider(100, 250);
  // The unlocked divider has jumped from 100 over 200, so the two indexes swap and the locked one
  // is now first.
  EXPECT_EQ(dividers_->RowDividerAt(1), 200);
  EXPECT_TRUE(dividers_->IsRowLocked(1));
  EXPECT_EQ(dividers_->RowDividerAt(2), 250);
  EXPECT_FALSE(dividers_->IsRowLocked(2));

  // Unsorted while positions are rewritten, sorted again afterwards.
  dividers_->SetSorted(false);
  dividers_->AddRowDivider(50, true);
  // Nothing sorts at this point, so the order is 200, 250, 50. Turning sorting on makes it 50,
  // 200, 250, with the flags following.
  EXPECT_EQ(dividers_->RowDividerAt(3), 50);
  dividers_->SetSorted(true);
  EXPECT_EQ(dividers_->RowDividerAt(1), 50);
  EXPECT_TRUE(dividers_->IsRowLocked(1));
  EXPECT_EQ(dividers_->RowDividerAt(3), 250);
  // With three dividers, index 3 is now the divider at 250 and no longer the last row's own flag.
  EXPECT_FALSE(dividers_->IsRowLocked(3));

  dividers_->RemoveRowDivider(1);
  EXPECT_EQ(dividers_->RowDividerCount(), 2);
  EXPECT_EQ(dividers_->RowDividerAt(1), 200);
  EXPECT_TRUE(dividers_->IsRowLocked(1));

  // Positions are 16-bit.
  dividers_->AddColumnDivider(40000, false);
  dividers_->AddColumnDivider(-40000, true);
  // Values are clamped, not wrapped: wrapping would have turned 40000 into -25536 and -40000 into
  // 25536. The clamped low value sorts to the front and brings its lock along.
  EXPECT_EQ(dividers_->ColumnDividerAt(1), -32768);
  EXPECT_TRUE(dividers_->IsColumnLocked(1));
  EXPECT_EQ(dividers_->ColumnDividerAt(2), 32767);
  EXPECT_FALSE(dividers_->IsColumnLocked(2));
}

TEST_F(VPaneDividersTest, CursorsShowWhereADividerCanMove) {
  struct Case {
    const char* what;
    int32_t x;
    int32_t y;
    std::function<void(VPaneDividers&)> lock;
    int32_t cursor;
  };
  const auto none = [](VPaneDividers&) {};
  // The dividers stand at rows 100 and 200 and at column 150. A lock on row 1 holds only the first
  // row divider and a lock on row 3 holds the second; the single column divider is held by a lock
  // on either column.
  const Case kCases[] = {
      {"an unlocked row divider", 50, 102, none, kCursorResizeUpDown},
      {"the last row divider", 50, 202, none, kCursorResizeUpDown},
      {"a column divider", 152, 50, none, kCursorResizeLeftRight},
      {"between the dividers", 50, 150, none, 0},
      {"a locked row divider", 50, 102, [](VPaneDividers& d) { d.SetRowLocked(1, true); }, 0},
      {"the row after a locked one", 50, 202, [](VPaneDividers& d) { d.SetRowLocked(1, true); },
       kCursorResizeUpDown},
      {"the last divider, the last row locked", 50, 202,
       [](VPaneDividers& d) { d.SetRowLocked(3, true); }, 0},
      {"a locked column divider", 152, 50,
       [](VPaneDividers& d) { d.SetColumnLocked(1, true); }, 0},
      {"the last column locked", 152, 50, [](VPaneDividers& d) { d.SetColumnLocked(2, true); },
       0},
  };
  dividers_->AddRowDivider(100, false);
  dividers_->AddRowDivider(200, false);
  dividers_->AddColumnDivider(150, false);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The loops run one past the divider count to clear the last pane's flag as well, so that no
    // case inherits a lock from the one before.
    for (int32_t index = 1; index <= 3; ++index) dividers_->SetRowLocked(index, false);
    for (int32_t index = 1; index <= 2; ++index) dividers_->SetColumnLocked(index, false);
    c.lock(*dividers_);
    VEventState over(c.x, c.y, 0, false, false, false, false, false, 1, 0);
    EXPECT_EQ(dividers_->GetCursorAt(over), c.cursor);
  }
}

TEST_F(VPaneDividersTest, ALockedDividerIgnoresPressesDragsAndDoubleClicks) {
  dividers_->AddRowDivider(100, true);
  dividers_->AddRowDivider(200, false);
  dividers_->AddColumnDivider(150, false);
  // Together with the first divider's own flag, this leaves no divider free: the second row
  // divider and the only column divider are held by the last pane's flag alone.
  dividers_->SetRowLocked(3, true);
  dividers_->SetColumnLocked(2, true);
  // The locked first row, the last row divider and the last column divider.
  const VPoint kPoints[] = {VPoint(50, 102), VPoint(50, 202), VPoint(152, 50)};
  for (const VPoint& point : kPoints) {
    int32_t x = 0;
    int32_t y = 0;
    point.Get(&x, &y);
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    // A locked divider still takes the press, so the click counts as handled although nothing is
    // sent.
    EXPECT_TRUE(h_.Click(*dividers_, x, y));
    EXPECT_TRUE(h_.Click(*dividers_, x, y, {.count = 2}));
    EXPECT_TRUE(Drag(x, y, 20, 20));
    // The view returns before it makes a tracker, so the scripted move and release must still be
    // waiting.
    EXPECT_GT(h_.input.PendingSteps(), 0U) << "no drag was tracked";
    standin::InputState idle;
    // Drops the unused steps; left in place, they would be there for the next point's clicks.
    h_.input.SetState(idle);
  }
  EXPECT_TRUE(DividerMessages().empty());
}

TEST_F(VPaneDividersTest, ADoubleClickAsksToRemoveAtTheDivider) {
  dividers_->AddRowDivider(120, false);
  dividers_->AddColumnDivider(150, false);
  struct Case {
    int32_t x;
    int32_t y;
    intptr_t argument;
  };
  // Each click lands one unit inside the band, but the message carries the divider's own position:
  // y 121 gives -120 and x 151 gives 150.
  const Case kCases[] = {{50, 121, -120}, {151, 50, 150}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argument);
    // Cleared for each case, so the size check below counts only this double click.
    h_.Window().messages.clear();
    EXPECT_TRUE(h_.Click(*dividers_, c.x, c.y, {.count = 2}));
    const auto sent = DividerMessages();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].first, kMsgRemoveAtDivider);
    EXPECT_EQ(sent[0].second, c.argument);
    EXPECT_EQ(Sent(kMsgRemoveAtDivider)[0].sender, dividers_);
  }
}

TEST_F(VPaneDividersTest, ADragSendsTheDividerAndTheDistance) {
  dividers_->AddRowDivider(120, false);
  dividers_->AddColumnDivider(150, false);
  struct Case {
    const char* what;
    int32_t x;
    int32_t y;
    int32_t dx;
    int32_t dy;
    int32_t position;
    int32_t distance;
  };
  // Only movement along the divider's axis is reported: the first case moves by (7, 30) and sends
  // 30. A column dragged by (0, 9) still sends a message, with distance 0.
  const Case kCases[] = {
      {"a row down", 50, 122, 7, 30, -120, 30},
      {"a row up", 50, 122, 0, -3, -120, -3},
      // The mouse's distance goes up, whatever the band's limits.
      {"a column far left", 152, 50, -200, 0, 150, -200},
      {"a column not moved", 152, 50, 0, 9, 150, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    h_.Window().messages.clear();
    EXPECT_TRUE(Drag(c.x, c.y, c.dx, c.dy));
    const auto sent = Sent(kMsgMoveDivider);
    ASSERT_EQ(sent.size(), 1U) << h_.input.Trace();
    EXPECT_EQ(sent[0].sender, dividers_);
    int32_t position = 0;
    int32_t distance = 0;
    // Undoes the packing done by the view: the signed position comes out first, then the distance.
    UnpackScroll(sent[0].argument, &position, &distance);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(distance, c.distance);
    EXPECT_TRUE(Sent(kMsgRemoveAtDivider).empty());
  }
}

// The band is read off the screen while the mouse stands at the end of the
// drag: the first line of a strip across the axis that differs from the
// screen before the drag.
class DividerBand : public VPaneDividersTest {
 protected:
  // Returns the band's first line in the view's coordinates, or -1 when the captured strip shows
  // no change or was not captured at all.
  int32_t BandAfterDrag(bool row, int32_t position, int32_t distance) {
    const w32::POINT origin = h_.ScreenPoint(*dividers_, 0, 0);
    // Two pixels wide: the band's dots alternate.
    const w32::RECT strip = row ? w32::RECT{origin.x + 40, origin.y, origin.x + 42,
                                            origin.y + kHeight}
                                : w32::RECT{origin.x, origin.y + 40, origin.x + kWidth,
                                            origin.y + 42};
    // Taken before the press, this is the reference both for finding the band and for checking
    // that the screen is restored.
    const std::vector<uint32_t> before = h_.ScreenPixels(strip);
    std::vector<uint32_t> during;
    // The press is two units into the divider and at 41 across, inside the captured strip. The
    // drag is measured from there, so a free drag puts the band at position plus distance.
    const int32_t x = row ? 41 : position + 2;
    const int32_t y = row ? position + 2 : 41;
    Drag(x, y, row ? 0 : distance, row ? distance : 0,
         [&] { during = h_.ScreenPixels(strip); });
    EXPECT_EQ(h_.ScreenPixels(strip), before) << "the band is gone after the drag";
    // The capture stays empty when the probe did not run, for example because no drag was tracked.
    if (during.size() != before.size()) return -1;
    const int32_t length = row ? kHeight : kWidth;
    for (int32_t at = 0; at < length; ++at) {
      for (int32_t across = 0; across < 2; ++across) {
        const size_t index = row ? static_cast<size_t>(at * 2 + across)
                                 : static_cast<size_t>(across * kWidth + at);
        if (during[index] != before[index]) return at;
      }
    }
    return -1;
  }
};

TEST_F(DividerBand, TheBandStaysBetweenTheNeighboursAndClearOfTheBar) {
  struct Case {
    const char* what;
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
    bool horizontalBar;
    bool verticalBar;
    bool row;
    int32_t position;
    int32_t distance;
    int32_t band;  // -1: less the bar's thickness from the far end
  };
  // Read from the look instead of being fixed, as the view subtracts the same metric from its
  // limit.
  const int32_t bar = dividers_->GetLook()->GetMetric(kMetricScrollBarWidth);
  ASSERT_GT(bar, 0);
  // With dividers at 100 and 200, a gap of 5 and a height of 300, the first band may go from 0 to
  // 195 and the last from 105 to 295. A column divider may reach 400 - 5 = 395. A bar lowers only
  // the far limit of its own direction.
  const Case kCases[] = {
      {"within the limits", {100, 200}, {}, false, false, true, 100, 30, 130},
      {"the first, up to 0", {100, 200}, {}, false, false, true, 100, -150, 0},
      {"the first, down to the next", {100, 200}, {}, false, false, true, 100, 150, 195},
      {"the last, up to the previous", {100, 200}, {}, false, false, true, 200, -150, 105},
      {"the last, down to the end", {100, 200}, {}, false, false, true, 200, 150, 295},
      {"the last, above the bar", {100, 200}, {}, true, false, true, 200, 150, 295 - bar},
      {"a column's bar does not count", {100, 200}, {}, false, true, true, 200, 150, 295},
      {"a column to the end", {}, {150}, false, false, false, 150, 300, 395},
      {"a column left of the bar", {}, {150}, false, true, false, 150, 300, 395 - bar},
      {"a column back to 0", {}, {150}, true, true, false, 150, -200, 0},
      // Divider 2's limits are 105 and 103: it stays at the lower one.
      {"crossed, dragged down", {100, 104, 108}, {}, false, false, true, 104, 50, 105},
      {"crossed, dragged up", {100, 104, 108}, {}, false, false, true, 104, -50, 105},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    while (dividers_->RowDividerCount() > 0) dividers_->RemoveRowDivider(1);
    while (dividers_->ColumnDividerCount() > 0) dividers_->RemoveColumnDivider(1);
    for (const int32_t at : c.rows) dividers_->AddRowDivider(at, false);
    for (const int32_t at : c.columns) dividers_->AddColumnDivider(at, false);
    // Set before the drag, because the view asks its owner about the bars at the moment of the
    // press.
    owner_->horizontalBar = c.horizontalBar;
    owner_->verticalBar = c.verticalBar;
    EXPECT_EQ(BandAfterDrag(c.row, c.position, c.distance), c.band) << h_.input.Trace();
  }
}

TEST_F(VPaneDividersTest, AThinGapIsAPlainBar) {
  // This is the widest gap that still counts as a plain bar.
  owner_->gap = 3;
  dividers_->AddRowDivider(100, false);
  dividers_->AddColumnDivider(150, false);
  // Has to be in place before the drawing, or an empty call list would prove nothing.
  pane_testing::ScopedRecordingLook look(h_.Window());
  Draw();
  EXPECT_TRUE(look.Calls().empty()) << "no look element";
  const uint32_t black = Color(kBlack);
  const uint32_t white = Color(kWhite);
  struct Case {
    int32_t x;
    int32_t y;
    bool black;
  };
  // With a gap of 3 the row bar covers y 100 to 102 and x 0 to 398, and the column bar x 150 to
  // 152 and y 0 to 298. A plain bar has no closing line, so x 399 and y 299 stay white.
  const Case kCases[] = {
      {0, 100, true},   {50, 102, true},  {kWidth - 2, 100, true}, {kWidth - 1, 101, false},
      {50, 99, false},  {50, 103, false}, {150, 0, true},          {152, kHeight - 2, true},
      {149, 50, false}, {153, 50, false}, {151, kHeight - 1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(Pixel(c.x, c.y), c.black ? black : white) << h_.Art({20, 120, 60, 140});
  }
}

TEST_F(VPaneDividersTest, AWideGapIsDrawnByTheLookAndClosedByALine) {
  dividers_->AddRowDivider(100, false);
  dividers_->AddColumnDivider(150, false);
  pane_testing::ScopedRecordingLook look(h_.Window());
  Draw();
  struct Box {
    int32_t element;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
  };
  std::vector<Box> drawn;
  for (const pane_testing::LookCall& call : look.Calls()) {
    drawn.push_back({call.element, call.left, call.top, call.width, call.height});
  }
  // The order is part of the check: rows come before columns, and for each divider the background
  // comes before the frame. Each box is one pixel short of the view's far end, which leaves room
  // for the closing line.
  const std::vector<Box> expected = {
      {kElementBackground, 0, 100, kWidth - 1, 5},
      {kElementRaisedFrame, 0, 100, kWidth - 1, 5},
      {kElementBackground, 150, 0, 5, kHeight - 1},
      {kElementRaisedFrame, 150, 0, 5, kHeight - 1},
  };
  // Fatal on a mismatch, since the loop below indexes both lists by the same counter.
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].element, expected[i].element);
    EXPECT_EQ(drawn[i].left, expected[i].left);
    EXPECT_EQ(drawn[i].top, expected[i].top);
    EXPECT_EQ(drawn[i].width, expected[i].width);
    EXPECT_EQ(drawn[i].height, expected[i].height);
  }
  // The closing line along the far end, one gap long.
  const uint32_t black = Color(kBlack);
  // The row's line stands at x 399 and covers y 100 to 104, exactly one gap; the pixel at y 105
  // shows that it ends there.
  for (int32_t y = 100; y < 105; ++y) EXPECT_EQ(Pixel(kWidth - 1, y), black) << y;
  EXPECT_NE(Pixel(kWidth - 1, 105), black);
  for (int32_t x = 150; x < 155; ++x) EXPECT_EQ(Pixel(x, kHeight - 1), black) << x;
  EXPECT_NE(Pixel(155, kHeight - 1), black);
}

// The container may delete the view (a pane row goes, or the window
// closes) while it answers: the view touches nothing of itself afterwards.
TEST_F(VPaneDividersTest, TheContainerMayDeleteTheViewWhileItAnswers) {
  struct Case {
    const char* what;
    int32_t code;
    bool doubleClick;
  };
  const Case kCases[] = {
      {"a removal", kMsgRemoveAtDivider, true},
      {"a move", kMsgMoveDivider, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case deletes its owner, so it gets a window and owner of its own and leaves the
    // fixture's alone.
    PaneHarness h;
    auto* owner = new TestOwner(&h.Window());
    owner->SetSize(kWidth, kHeight, kRedrawNone);
    auto* dividers = new VPaneDividers(owner);
    dividers->AddRowDivider(100, false);
    // Tells afterwards whether the view is gone without touching the view's memory.
    const VPaneGuard guard(dividers);
    int32_t sent = 0;
    h.Window().onMessage = [&](VStreamable*, int32_t code, intptr_t) {
      // Other messages are declined, so the owner is deleted only when the message under test
      // arrives.
      if (code != c.code) return false;
      ++sent;
      // The owner goes while the view's send is still running, and the view goes with it, as the
      // guard check below confirms.
      owner->Close();
      delete owner;
      return true;
    };
    if (c.doubleClick) {
      EXPECT_TRUE(h.Click(*dividers, 50, 102, {.count = 2}));
    } else {
      // Scripted before the click, as tracking uses up these steps inside it; the click then
      // returns through a view that no longer exists.
      h.PressAt(*dividers, 50, 102);
      h.DragTo(*dividers, 50, 120);
      EXPECT_TRUE(h.Click(*dividers, 50, 102));
    }
    // One send only: a second would mean that the view went on working after it was deleted.
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(guard.IsAlive());
    // The handler refers to locals of this pass that are destroyed before the harness, so it is
    // taken off the window first.
    h.Window().onMessage = nullptr;
  }
}

}  // namespace

}  // namespace vpane_dividers_test
