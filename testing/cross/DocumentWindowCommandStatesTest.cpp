/*
 * Opens a document window in a test harness, changes its area or package, refreshes, and checks
 * which commands end up enabled or marked. The harness owns the commands and outlives each
 * session, so states carry over from one Open to the next and a test must set the starting state
 * it relies on. UpdateCommandStates(true) refreshes at once; with false it only schedules a
 * refresh, which a later idle carries out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/DocumentWindow.h"
#include "foundation/strings/VUniStr.h"
#include "panes/VCommand.h"
#include "panes/VCommandList.h"
#include "routines/SheetPackage.h"
#include "services/VEnvironment.h"
#include "sheet/SheetArea.h"
#include "testing/SheetSession.h"
#include "testing/host/StandInHost.h"
#include "testing/panes/PaneHarness.h"

namespace document_window_command_states_test {

namespace {

// The commands a refresh sets, and two it leaves to the package's flags.
constexpr int32_t kCommands[] = {7,   20,  101, 103, 216, 217, 310, 408, 410,
                                 411, 412, 415, 416, 501, 502, 510};

/// A Talo document window in the harness's test window, which holds the
/// commands the refresh sets.
class DocumentWindowCommandStatesTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(SheetArea::kTaloWindowId); }
  /// A new session with a window of the id; the commands follow it.
  void Open(int32_t windowId) {
    // The old session goes before the new one is built, so two never share the harness and host.
    session_.reset();
    session_ = std::make_unique<SheetSession>(harness_, host_, 10, 20, windowId);
    VUniStr31 none;
    for (int32_t command : kCommands) {
      // A test that calls Open again finds the commands from the first call still there, so only
      // missing ones are added.
      if (Command(command) == nullptr) harness_.Window().Commands()->Add(command, none);
    }
  }

  VCommand* Command(int32_t command) { return harness_.Window().Commands()->Get(command); }
  // Neither this nor Marked checks for null, so a test may ask only for ids in kCommands.
  bool Enabled(int32_t command) { return Command(command)->IsEnabled(); }
  bool Marked(int32_t command) { return Command(command)->GetLongValue() != 0; }
  DocumentWindow& Window() { return *session_->GetWindow(); }
  SheetArea& Area() { return session_->GetArea(); }
  SheetPackage& Package() { return session_->Package(); }

  // Members are destroyed in reverse order: the session must stay last, as it is built on the
  // harness and the host.
  pane_testing::PaneHarness harness_;
  standin::StandInHost host_;
  std::unique_ptr<SheetSession> session_;
};

struct Expected {
  int32_t command;
  bool mark;  // the mark, else the enabled state
  bool on;
};

TEST_F(DocumentWindowCommandStatesTest, ARefreshSetsEachCommandFromTheAreaAndThePackage) {
  struct Case {
    const char* name;
    std::function<void(SheetArea&, SheetPackage&)> arrange;
    std::vector<Expected> expected;
  };
  // The first range replaces the selection and later ones add to it, so the list's length is the
  // number of ranges selected.
  const auto select = [](SheetArea& area, std::vector<VCellRange> ranges) {
    int16_t mode = VGridArea::kSelectReplace;
    for (const VCellRange& range : ranges) {
      area.Select(range, mode, VGridArea::kAutomatic, VGridArea::kAutomatic, false);
      mode = VGridArea::kSelectAdd;
    }
  };
  // A case lists only the commands it is about. 217 needs exactly one range and 216 exactly two,
  // so three ranges turn both off; 415 and 416 carry opposite marks.
  const Case cases[] = {
      {"saved", [](SheetArea&, SheetPackage&) {}, {{103, false, false}}},
      {"unsaved", [](SheetArea& a, SheetPackage&) { a.SetDocumentModified(true); },
       {{103, false, true}}},
      {"one range", [&](SheetArea& a, SheetPackage&) { select(a, {{1, 1, 2, 2}}); },
       {{217, false, true}, {216, false, false}}},
      {"two ranges",
       [&](SheetArea& a, SheetPackage&) { select(a, {{1, 1, 2, 2}, {4, 4, 5, 5}}); },
       {{216, false, true}, {217, false, false}}},
      {"three ranges",
       [&](SheetArea& a, SheetPackage&) { select(a, {{1, 1, 1, 1}, {3, 3, 3, 3}, {5, 5, 5, 5}}); },
       {{216, false, false}, {217, false, false}}},
      {"recompute on", [](SheetArea& a, SheetPackage&) { a.SetAutoRecalculate(true); },
       {{415, true, true}, {416, true, false}}},
      {"recompute off", [](SheetArea& a, SheetPackage&) { a.SetAutoRecalculate(false); },
       {{416, true, true}, {415, true, false}}},
      {"no named cells", [](SheetArea&, SheetPackage&) {}, {{310, false, false}}},
      {"a named cell",
       [](SheetArea& a, SheetPackage&) {
         VUniStr31 name;
         name.SetFromUniCString(u"Total");
         a.SetCellName(2, 3, name);
       },
       {{310, false, true}}},
      {"import on", [](SheetArea&, SheetPackage&) {}, {{501, false, true}, {502, false, true}}},
      {"import off", [](SheetArea&, SheetPackage& p) { p.SetImportOff(true); },
       {{501, false, false}, {502, false, false}}},
      {"no ranges to select", [](SheetArea&, SheetPackage&) {},
       {{408, false, false}, {510, false, false}}},
      {"print and output ranges",
       [&](SheetArea& a, SheetPackage&) {
         select(a, {{1, 1, 2, 2}});
         a.SetPrintRangesFromSelection();
         a.SetOutputRangesFromSelection();
       },
       {{408, false, true}, {510, false, true}}},
      {"page breaks shown", [](SheetArea& a, SheetPackage&) { a.SetShowPageBreaks(true); },
       {{411, true, true}}},
      {"page breaks hidden", [](SheetArea& a, SheetPackage&) { a.SetShowPageBreaks(false); },
       {{411, true, false}}},
      {"column headers shown", [](SheetArea& a, SheetPackage&) { a.ShowColumnHeaders(true, true); },
       {{410, true, true}}},
      {"column headers hidden",
       [](SheetArea& a, SheetPackage&) { a.ShowColumnHeaders(false, true); },
       {{410, true, false}}},
      {"no menu bar", [](SheetArea&, SheetPackage&) {}, {{412, true, false}}},
      {"detach not allowed", [](SheetArea&, SheetPackage&) {}, {{20, false, false}}},
      {"detach allowed", [](SheetArea& a, SheetPackage&) { a.SetDetachAllowed(true); },
       {{20, false, true}}},
      {"not restricted: the flags do not count",
       [](SheetArea& a, SheetPackage& p) {
         a.SetDocumentModified(true);
         p.SetCommandFlag(103, 1);
       },
       {{103, false, true}, {501, false, true}}},
      {"restricted with the package's flag on 103",
       [&](SheetArea& a, SheetPackage& p) {
         // A modified document and one selected range would enable 103 and 217. So 103 going off
         // is the flag's doing, and 217 staying on shows that restriction alone disables nothing.
         a.SetDocumentModified(true);
         select(a, {{1, 1, 2, 2}});
         p.SetCommandFlag(103, 1);
         a.SetRestricted(true, false);
       },
       // 501 is flagged from the start; 217 is not flagged.
       {{103, false, false}, {501, false, false}, {217, false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(SheetArea::kTaloWindowId);
    for (const Expected& e : c.expected) {
      // The opposite first: the refresh must set it.
      if (e.mark) {
        // For {415, true, true} the mark starts at 0, so a refresh that skipped 415 would fail the
        // case.
        Command(e.command)->SetLongValue(nullptr, e.on ? 0 : 1, 0);
      } else {
        Command(e.command)->SetEnabled(!e.on, 0);
      }
    }
    c.arrange(Area(), Package());
    Window().UpdateCommandStates(true);
    for (const Expected& e : c.expected) {
      SCOPED_TRACE(e.command);
      EXPECT_EQ(e.mark ? Marked(e.command) : Enabled(e.command), e.on);
    }
  }
}

// A restricted area keeps a copy of the package's flags: a command the
// package no longer flags comes back at the next refresh, one flagged
// later goes.
TEST_F(DocumentWindowCommandStatesTest, ARestrictedAreaFollowsThePackagesFlagsAtEachRefresh) {
  Area().SetRestricted(true, false);
  Window().UpdateCommandStates(true);
  EXPECT_FALSE(Enabled(101)) << "flagged from the start";
  EXPECT_TRUE(Enabled(7));

  // One flag is cleared and another set before a single refresh, to see both directions.
  // SetRestricted is not called again, so the change can only arrive through the refresh.
  Package().SetCommandFlag(101, 0);
  Package().SetCommandFlag(7, 1);
  Window().UpdateCommandStates(true);
  EXPECT_TRUE(Enabled(101));
  EXPECT_FALSE(Enabled(7));
}

// Only a Talo window refreshes; another keeps what its commands were.
TEST_F(DocumentWindowCommandStatesTest, OnlyATaloWindowRefreshes) {
  Open(2);
  // A modified document would enable 103 in a Talo window. Here 103 is disabled by hand and must
  // stay so.
  Area().SetDocumentModified(true);
  Command(103)->SetEnabled(false, 0);
  Window().UpdateCommandStates(true);
  EXPECT_FALSE(Enabled(103));
}

// A burst of requests refreshes once, at the first idle from six ticks
// after the last; a click refreshes at once.
TEST_F(DocumentWindowCommandStatesTest, ABurstRefreshesOnceWhenDueAndAClickAtOnce) {
  Window().UpdateCommandStates(true);
  // Brings the clock to exactly tick 100, which requires that it has not passed 100 yet.
  harness_.Idle(100 - gEnvironment->ElapsedTicks());
  ASSERT_FALSE(Enabled(103));
  // Requests fall on ticks 100 to 104, and each one moves the deadline: the last makes it 104 + 6
  // = 110. Had the first one fixed it, 103 would come on at 106 and fail the next loop.
  for (uint32_t tick = 100; tick <= 104; ++tick) {
    ASSERT_EQ(gEnvironment->ElapsedTicks(), tick);
    Area().SetDocumentModified(true);
    Window().UpdateCommandStates(false);
    harness_.Idle(1);
  }
  for (uint32_t tick = 105; tick <= 109; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_FALSE(Enabled(103)) << "not due";
    // The last pass idles from 109 to 110, and that idle does the refresh.
    harness_.Idle(1);
  }
  EXPECT_EQ(gEnvironment->ElapsedTicks(), 110u);
  EXPECT_TRUE(Enabled(103)) << "due at 110";
  // Once: nothing refreshes again until the next request.
  Area().SetDocumentModified(false);
  // Twenty ticks is well past the six-tick wait. 103 stays enabled though the document now counts
  // as saved, which leaves a stale state for the click below to correct.
  harness_.Idle(20);
  EXPECT_TRUE(Enabled(103));

  // Beside the area: the window's own click, not a cell's.
  Area().SetSize(100, 100, kRedrawNone);
  harness_.Click(Window(), 300, 300);
  EXPECT_FALSE(Enabled(103));
}

}  // namespace

}  // namespace document_window_command_states_test
