/*
 * Tests how the keyboard focus moves between the panes of a window, through real key strokes and
 * requests and through messages sent straight to the group. A fixture gives most tests a window
 * with three panes in Tab order. The panes log the keys and changes they hear, and a test can make
 * them refuse to let go or run a callback in the middle of a change. Checks compare what the group
 * believes with the focus flags of the panes, as the two are kept apart. Further tests use groups
 * without a window, or with several, to cover reference counting, merging and the change of owner.
 */
#include "panes/VCommandTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "testing/panes/PaneHarness.h"
#include "testing/panes/TestWindowPane.h"

namespace vcommand_target_test {

namespace {

using pane_testing::PaneHarness;
using pane_testing::TestWindowPane;

constexpr int32_t kSide = 20;
// The code that the window sends itself when its Ctrl+S binding fires.
constexpr int32_t kSaveCommand = 20;
constexpr int16_t kKeyS = 'S';

// One (old -> new) change as a listener heard it.
struct Change {
  // Both pointers are compared by address only, so an entry may name a pane that has been deleted
  // since.
  VPane* oldFocus;
  VPane* newFocus;
  // Lets whole logs be compared as vectors, which checks the number and the order of changes at
  // once.
  friend bool operator==(const Change&, const Change&) = default;
};

// A focusable box that can refuse to let the focus go, answers keys as
// told, and hears focus changes when it listens.
class FocusPane : public VPane {
 public:
  // The pane joins the Tab order only when a test calls SetFocusable(true). The extra listeners
  // leave that out, so Tab does not stop at them, yet such a pane can still be given the focus by
  // a request.
  FocusPane(VContainerPane* parent, int32_t index)
      : VPane(parent, std::make_unique<VRectShape>(index * kSide, 0, kSide, kSide).get()) {}

  bool CanLoseFocus() override { return canLoseFocus; }
  int32_t KeyDown(VKeyStroke& key) override {
    // Logged whatever the answer will be, so a test can tell a key that was passed on from one
    // that never came.
    keys.push_back(key.GetCharacter());
    keyCodes.push_back(key.GetKeyCode());
    // Read during the call, because the group puts the previous port back as soon as the pane
    // returns.
    portDuringKeys = tbport::GetPort();
    return keyAnswer;
  }
  void FocusIdle() override {
    ++focusIdles;
    portDuringIdle = tbport::GetPort();
  }
  void FocusChanged(VPane* oldFocus, VPane* newFocus) override {
    // Logged before the callback runs, since the callback may move the focus, stop the listening
    // or delete panes.
    heard.push_back({oldFocus, newFocus});
    if (onChange) onChange(oldFocus, newFocus);
  }

  bool canLoseFocus = true;
  // By default a pane lets every key pass, so that Tab gets as far as the group's navigation.
  int32_t keyAnswer = kKeyNotHandled;
  std::u16string keys;
  std::vector<int16_t> keyCodes;
  ToolboxPort portDuringKeys = 0;
  ToolboxPort portDuringIdle = 0;
  int32_t focusIdles = 0;
  std::vector<Change> heard;
  std::function<void(VPane*, VPane*)> onChange;
};

// A window with three focusable members A, B and C in that Tab order.
class FocusGroupTest : public ::testing::Test {
 public:
  FocusGroupTest() {
    for (int32_t i = 0; i < 3; ++i) {
      // The order of creation here is the Tab order that the tests rely on.
      auto* pane = new FocusPane(&h.Window(), i);
      pane->SetFocusable(true);
      panes.push_back(pane);
    }
  }

  VCommandTarget& Group() { return *h.Window().FocusGroup(); }
  FocusPane& A() { return *panes[0]; }
  FocusPane& B() { return *panes[1]; }
  FocusPane& C() { return *panes[2]; }
  /// Gives the pane the focus the way a click does.
  void Focus(FocusPane& pane) { ASSERT_TRUE(pane.RequestFocus()); }
  /// Which of A, B and C have the focus flag set, as letters.
  std::string Flags() {
    // Reads the flag of each pane, not the group's pointer. Two panes that both think they have
    // the focus give a string such as "AB", which a check on the group alone would miss.
    std::string flags;
    for (size_t i = 0; i < panes.size(); ++i) {
      if (panes[i]->HasFocus()) flags.push_back(static_cast<char>('A' + i));
    }
    return flags;
  }
  /// Makes the pane a listener of the window's group.
  FocusPane& Listener(FocusPane& pane) {
    pane.ListenToFocusChanges(true);
    return pane;
  }

  PaneHarness h;
  std::vector<FocusPane*> panes;  // owned by the window
};

// --- Tab -------------------------------------------------------------------------

TEST_F(FocusGroupTest, TabWalksTheMembersAndWrapsAround) {
  struct Case {
    const char* name;
    int32_t start;       // index of the focused pane
    int32_t hidden;      // index of a hidden pane, or -1
    uint16_t modifiers;  // shift for Shift-Tab
    int32_t expected;
  };
  // Indices count from 0 here, while the group counts from 1. In the first row index 2 is C, the
  // third member: nothing follows it, so the walk starts over and finds A.
  const Case kCases[] = {
      {"Tab from the last wraps to the first", 2, -1, 0, 0},
      {"Tab passes over a hidden pane", 0, 1, 0, 2},
      {"Shift-Tab goes back one", 1, -1, tbport::kShiftKey, 0},
      {"Shift-Tab from the first wraps to the last", 0, -1, tbport::kShiftKey, 2},
      {"Shift-Tab passes over a hidden pane", 2, 1, tbport::kShiftKey, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left a pane hidden.
    for (FocusPane* pane : panes) pane->Show(true);
    if (c.hidden >= 0) panes[c.hidden]->Show(false);
    Focus(*panes[c.start]);
    EXPECT_EQ(h.Key(kKeyCodeTab, c.modifiers), kKeyHandled);
    EXPECT_EQ(Group().GetCurrentPane(), panes[c.expected]);
    EXPECT_EQ(Flags(), std::string(1, static_cast<char>('A' + c.expected)));
    EXPECT_EQ(panes[c.start]->keyCodes.back(), kKeyCodeTab) << "the focused pane saw it first";
  }
}

TEST_F(FocusGroupTest, TabWithoutAFocusedPaneStartsAtTheEnds) {
  // No pane has the focus, so the search starts before the first member and finds A. Shift-Tab
  // below starts behind the last one and finds C.
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyHandled);
  EXPECT_EQ(Group().GetCurrentPane(), &A());
  A().LoseFocus(nullptr);
  // A lost the focus by itself; this makes sure that the group heard of it before the second half
  // relies on it.
  ASSERT_EQ(Group().GetCurrentPane(), nullptr);
  EXPECT_EQ(h.Key(kKeyCodeTab, tbport::kShiftKey), kKeyHandled);
  EXPECT_EQ(Group().GetCurrentPane(), &C());
  EXPECT_EQ(Flags(), "C");
}

// A part of the window with a focus group of its own, as a sub-window
// has: it answers which group serves its panes and passes the rest on.
class SubWindow : public VContainerPane {
 public:
  SubWindow(VContainerPane* parent, VCommandTarget* group)
      : VContainerPane(parent), group_(group) {}
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    // Only the question for the group is answered here. Reports of taking or losing the focus go
    // on to the outer window, whose group therefore follows panes inside the sub-window as well.
    if (code != kMsgGetFocusGroup) return VContainerPane::HandleMessage(sender, code, argument);
    *reinterpret_cast<VCommandTarget**>(argument) = group_;
    return true;
  }

 private:
  VCommandTarget* group_;
};

TEST_F(FocusGroupTest, TabInANestedGroupWalksThatGroup) {
  struct Case {
    const char* name;
    uint16_t modifiers;
    int32_t expected;  // index among the nested members
  };
  const Case kCases[] = {
      {"Tab", 0, 0},
      {"Shift-Tab", tbport::kShiftKey, 1},
  };
  // Has no owner, so nobody is asked before the focus moves inside it.
  VCommandTarget nested(nullptr);
  auto* sub = new SubWindow(&h.Window(), &nested);
  // In neither Tab order. Its focus only leads the outer group to the nested one, which has no
  // focused pane and so starts at an end: Tab reaches inner[0], Shift-Tab inner[1].
  auto* entry = new FocusPane(sub, 0);
  std::vector<FocusPane*> inner{new FocusPane(sub, 1), new FocusPane(sub, 2)};
  for (FocusPane* pane : inner) {
    pane->SetFocusable(true);
    // Sent straight to the nested group, because the sub-window does not pass it any messages.
    nested.HandleMessage(pane, kMsgJoinTabOrder, 1);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Focus(*entry);
    EXPECT_EQ(h.Key(kKeyCodeTab, c.modifiers), kKeyHandled);
    // Both groups name the same pane: the nested one made the move, and the outer one learned of
    // it when the pane took the focus.
    EXPECT_EQ(Group().GetCurrentPane(), inner[c.expected]);
    EXPECT_EQ(nested.GetCurrentPane(), inner[c.expected]);
    EXPECT_FALSE(entry->HasFocus());
    EXPECT_TRUE(inner[c.expected]->HasFocus());
    inner[c.expected]->LoseFocus(nullptr);
    // The loss reaches the outer group only, so the nested group is told by hand. The next case
    // then starts with no focused pane in either.
    nested.HandleMessage(inner[c.expected], kMsgLostFocus, 0);
  }
}

TEST_F(FocusGroupTest, TabThatCannotMoveTheFocusIsNotHandled) {
  // The only member that can take the focus has it.
  B().Show(false);
  C().Show(false);
  Focus(A());
  // With B and C hidden the walk comes back to A. The group sees the same pane before and after,
  // so the key counts as not handled and is free for others.
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyNotHandled);
  EXPECT_EQ(Group().GetCurrentPane(), &A());
  EXPECT_EQ(Flags(), "A");

  // A pane that does not let go keeps the focus on Tab and on requests.
  B().Show(true);
  C().Show(true);
  A().canLoseFocus = false;
  // A request that moves nothing hands back the owner's idle answer. It has to be false here for
  // the refused request below to answer false.
  h.Window().idleAnswer = false;
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyNotHandled);
  EXPECT_EQ(h.Key(kKeyCodeTab, tbport::kShiftKey), kKeyNotHandled);
  EXPECT_FALSE(C().RequestFocus());
  EXPECT_EQ(Group().GetCurrentPane(), &A());
  EXPECT_EQ(Flags(), "A");
}

TEST_F(FocusGroupTest, KeysThatThePaneHandlesDoNotMoveTheFocus) {
  Focus(B());
  // Any answer but kKeyNotHandled keeps the group from navigating.
  B().keyAnswer = kKeyHandled;
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyHandled);
  EXPECT_EQ(Group().GetCurrentPane(), &B());
  // A pane that takes Tab to leave is answered as it asked.
  B().keyAnswer = kKeyLeaveGroupForwards;
  // The group hands this answer on unchanged and does not give up the focus by itself.
  EXPECT_EQ(h.Key(kKeyCodeTab), kKeyLeaveGroupForwards);
  EXPECT_EQ(Group().GetCurrentPane(), &B());
}

TEST_F(FocusGroupTest, WithoutTabNavigationTabLeavesTheGroup) {
  struct Case {
    const char* name;
    bool shift;
    int32_t expected;
  };
  const Case kCases[] = {
      {"Tab leaves forwards", false, kKeyLeaveGroupForwards},
      {"Shift-Tab leaves backwards", true, kKeyLeaveGroupBackwards},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Focus(B());
    // The previous case left no group current. Taking the focus made this one current again, which
    // the rest of the case depends on.
    ASSERT_EQ(VCommandTarget::GetCurrent(), &Group());
    // The stroke is built by hand and given straight to the group, so that the test can pass false
    // for tabNavigates.
    VKeyStroke tab(0, kKeyCodeTab, false, false, c.shift);
    EXPECT_EQ(Group().HandleKeyDown(tab, false), c.expected);
    // Leaving ends three things together: the group is no longer current, it has no focused pane,
    // and no pane keeps its flag.
    EXPECT_EQ(VCommandTarget::GetCurrent(), nullptr);
    EXPECT_EQ(Group().GetCurrentPane(), nullptr);
    EXPECT_EQ(Flags(), "");
  }

  // A pane that does not let go keeps the group.
  Focus(B());
  B().canLoseFocus = false;
  VKeyStroke tab(0, kKeyCodeTab, false, false, false);
  // The pane is asked before the group resigns, so a refusal leaves everything as it was.
  EXPECT_EQ(Group().HandleKeyDown(tab, false), kKeyNotHandled);
  EXPECT_EQ(VCommandTarget::GetCurrent(), &Group());
  EXPECT_EQ(Flags(), "B");
}

// --- Requests ------------------------------------------------------------------

TEST_F(FocusGroupTest, ARequestAsksTheOwnerFirst) {
  struct Case {
    const char* name;
    bool allow;
    bool idleAnswer;
    bool expected;
    const char* flags;
  };
  // When the move is refused the answer is whatever the owner's idling answered, so the first row
  // expects true although A keeps the focus. Only the flags and the group's pane tell whether the
  // focus moved.
  const Case kCases[] = {
      {"refused, idle answered true", false, true, true, "A"},
      {"refused, idle answered false", false, false, false, "A"},
      {"allowed", true, true, true, "B"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Focus(A());
    // Set after A has the focus, as the owner would otherwise have a say in the preparation too.
    h.Window().allowFocusMoves = c.allow;
    h.Window().idleAnswer = c.idleAnswer;
    // Read just before the request, so that idling caused by Focus does not count.
    const int32_t idles = h.Window().idleRequests;
    // Straight to the group, so that the answer is the group's own.
    EXPECT_EQ(B().HandleMessage(&B(), kMsgRequestFocus, 0), c.expected);
    EXPECT_GT(h.Window().idleRequests, idles) << "the owner idles before anything moves";
    EXPECT_EQ(Flags(), c.flags);
    EXPECT_EQ(Group().GetCurrentPane(), c.allow ? &B() : &A());
    // Put back so that the next round can give A the focus again.
    h.Window().allowFocusMoves = true;
    h.Window().idleAnswer = true;
  }
}

TEST_F(FocusGroupTest, ARequestOfTheFocusedPaneChangesNothing) {
  Focus(A());
  Listener(C());
  // The group stops as soon as it sees that the sender has the focus, so no change from A to A is
  // announced.
  EXPECT_TRUE(A().HandleMessage(&A(), kMsgRequestFocus, 0));
  EXPECT_TRUE(C().heard.empty());
  EXPECT_EQ(Flags(), "A");
}

TEST_F(FocusGroupTest, ARequestWhosePaneGoesWhileTheOwnerIdlesEndsThere) {
  Focus(A());
  auto* asking = new FocusPane(&h.Window(), 4);
  // Makes this a fourth member. The count of 3 at the end shows that its deletion took it out of
  // the Tab order.
  asking->SetFocusable(true);
  const VPaneGuard alive(asking);
  // Deletes the pane at the first step of its own request, when the owner is told to idle.
  // Captured by reference and set to null, asking is deleted once even if the window idles again.
  h.Window().onMessage = [&asking](VStreamable*, int32_t code, intptr_t) {
    if (code == kMsgIdleNow && asking) {
      delete asking;
      asking = nullptr;
    }
    return false;
  };
  EXPECT_FALSE(asking->RequestFocus());
  // The callback refers to a local of this test, so it is taken away as soon as the request is
  // over.
  h.Window().onMessage = nullptr;
  // Proves that the pane really went during the request, and that the false above was not a plain
  // refusal.
  EXPECT_FALSE(alive.IsAlive());
  EXPECT_EQ(Group().GetCurrentPane(), &A());
  EXPECT_EQ(Flags(), "A");
  EXPECT_EQ(Group().CountMembers(), 3);
}

// --- Listeners -------------------------------------------------------------------

TEST_F(FocusGroupTest, EveryMoveTellsTheListenersOnce) {
  struct Case {
    const char* name;
    std::function<void(FocusGroupTest&)> move;
    int32_t from;  // -1 for none
    int32_t to;    // -1 for none
  };
  // The rows take different ways through the group. For a request or Tab it announces the change
  // before the pane takes the focus; for "taking it" and "losing it" it hears of the pane's step
  // and announces it then. Each way must give one announcement.
  const std::vector<Case> kCases = {
      {"request", [](FocusGroupTest& t) { t.B().RequestFocus(); }, 0, 1},
      {"Tab", [](FocusGroupTest& t) { t.h.Key(kKeyCodeTab); }, 0, 1},
      {"Shift-Tab", [](FocusGroupTest& t) { t.h.Key(kKeyCodeTab, tbport::kShiftKey); }, 0, 2},
      {"taking it", [](FocusGroupTest& t) { t.C().TakeFocus(); }, 0, 2},
      {"losing it", [](FocusGroupTest& t) { t.A().LoseFocus(nullptr); }, 0, -1},
      {"resigning", [](FocusGroupTest& t) { t.Group().ResignCurrent(); }, 0, -1},
  };
  // Stays out of the Tab order, otherwise Shift-Tab from A would reach this pane and not C.
  FocusPane& listener = *new FocusPane(&h.Window(), 4);
  Listener(listener);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Focus(A());
    // Focus(A()) is itself a move that the listener may hear, so the log starts afresh after it.
    listener.heard.clear();
    c.move(*this);
    VPane* from = c.from >= 0 ? panes[c.from] : nullptr;
    VPane* to = c.to >= 0 ? panes[c.to] : nullptr;
    // Compares the whole log: a second announcement fails the test even when it repeats the first.
    EXPECT_EQ(listener.heard, (std::vector<Change>{{from, to}}));
    EXPECT_EQ(Group().GetCurrentPane(), to);
    EXPECT_EQ(Flags(), c.to >= 0 ? std::string(1, static_cast<char>('A' + c.to)) : "");
  }
}

TEST_F(FocusGroupTest, TheDefaultFocusTakesTheFocusWhenTheGroupBecomesCurrent) {
  FocusPane& listener = Listener(*new FocusPane(&h.Window(), 4));
  C().MakeDefaultFocus();
  EXPECT_EQ(C().GetDefaultFocus(), &C());
  Group().BecomeCurrent();
  EXPECT_EQ(VCommandTarget::GetCurrent(), &Group());
  // The announcement comes from the group before C takes the focus. When C then reports it, no
  // pane had the focus before, so nothing is announced again.
  EXPECT_EQ(listener.heard, (std::vector<Change>{{nullptr, &C()}}));
  EXPECT_EQ(Flags(), "C");

  // A group with a focused pane keeps it.
  Group().ResignCurrent();
  Focus(B());
  listener.heard.clear();
  Group().BecomeCurrent();
  // Both calls look for a focused pane first and leave B alone.
  Group().EnsureFocus();
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(Flags(), "B");

  // Without a default, EnsureFocus tabs to the first member.
  B().LoseFocus(nullptr);
  // C was the default focus. Deleting it clears that too, so EnsureFocus has to fall back on the
  // Tab order and finds A.
  delete &C();
  // Flags reads every entry of panes, so a deleted pane must leave the vector at once.
  panes.pop_back();
  Group().EnsureFocus();
  EXPECT_EQ(Flags(), "A");
}

TEST_F(FocusGroupTest, AListenerMayStopListeningWhileItIsTold) {
  FocusPane& first = Listener(A());
  FocusPane& second = Listener(B());
  // The group only notes the removal while it is telling listeners, so B keeps its position and is
  // still reached.
  first.onChange = [&first](VPane*, VPane*) { first.ListenToFocusChanges(false); };
  // It may also stop and listen again: it stays.
  second.onChange = [&second](VPane*, VPane*) {
    // The first call notes a removal and the second cancels it. B is still in the list all along,
    // so it is not entered twice and keeps its place.
    second.ListenToFocusChanges(false);
    second.ListenToFocusChanges(true);
  };
  Focus(C());
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_EQ(second.heard.size(), 1u) << "the next listener is still told";
  // Once the notification is over A is really gone and B has moved up to position 1.
  EXPECT_EQ(Group().CountListeners(), 1);
  EXPECT_EQ(Group().GetListener(1), &second);
  C().LoseFocus(nullptr);
  EXPECT_EQ(first.heard.size(), 1u) << "gone afterwards";
  EXPECT_EQ(second.heard.size(), 2u);
}

TEST_F(FocusGroupTest, AListenerThatMovesTheFocusLeavesOneFocusedPane) {
  struct Case {
    const char* name;
    std::function<void(FocusGroupTest&)> move;
  };
  const std::vector<Case> kCases = {
      {"request", [](FocusGroupTest& t) { t.B().RequestFocus(); }},
      {"Tab", [](FocusGroupTest& t) { t.h.Key(kKeyCodeTab); }},
      {"taking it", [](FocusGroupTest& t) { t.B().TakeFocus(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new listener for each case, because its callback refers to the local moved of this round.
    FocusPane& listener = Listener(*new FocusPane(&h.Window(), 4));
    Focus(A());
    // Hearing of the move to B, the listener sends the focus to C once.
    bool moved = false;
    listener.onChange = [this, &moved](VPane*, VPane* newFocus) {
      // The request for C causes a change that this listener hears as well, during the first. The
      // test on the new pane and the flag keep it from reacting again.
      if (moved || newFocus != &B()) return;
      moved = true;
      C().RequestFocus();
    };
    c.move(*this);
    EXPECT_TRUE(moved);
    // Take the request: the listeners hear A to B, and one of them sends the focus to C, so C is
    // current when the outer move goes on. That move reads the current pane again, takes the focus
    // from C, not from A, and gives it to B. Had it kept A as the old pane, both B and C would
    // carry the flag.
    VPane* current = Group().GetCurrentPane();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Flags().size(), 1u) << Flags();
    EXPECT_TRUE(current->HasFocus());
    EXPECT_EQ(current, &B()) << "the move under way ends what it started";
    // Deleting the listener takes it off the group's list, so its callback cannot run after moved
    // is gone.
    delete &listener;
  }
}

TEST_F(FocusGroupTest, DeletingTheFocusedPaneDetachesIt) {
  FocusPane& listener = Listener(*new FocusPane(&h.Window(), 4));
  // B is member, default focus and focused pane at once, so its deletion has to clear all three.
  B().MakeDefaultFocus();
  Focus(B());
  listener.heard.clear();
  // Kept only as an address to compare with the log.
  FocusPane* gone = &B();
  delete gone;
  // From here on B() would return C, as index 1 now holds it.
  panes.erase(panes.begin() + 1);
  EXPECT_EQ(listener.heard, (std::vector<Change>{{gone, nullptr}}));
  EXPECT_EQ(Group().GetCurrentPane(), nullptr);
  EXPECT_EQ(Group().GetDefaultFocusPane(), nullptr);
  EXPECT_EQ(Group().CountMembers(), 2);
  // The members close up: C moves from position 3 to position 2.
  EXPECT_EQ(Group().GetMember(1), &A());
  EXPECT_EQ(Group().GetMember(2), &C());
  // Tab no longer reaches it.
  Focus(A());
  h.Key(kKeyCodeTab);
  EXPECT_EQ(Group().GetCurrentPane(), &C());
}

TEST_F(FocusGroupTest, AListenerDeletedWhileTheOthersAreToldIsSkipped) {
  FocusPane& first = Listener(A());
  auto* second = &Listener(B());
  FocusPane& third = Listener(C());
  // Runs while the group is at the first listener and deletes the second, which is next in line.
  // The group has the address on its list until the end, but finds it among the pending removals
  // and passes over it without touching the pane. The third listener must still be told.
  first.onChange = [this, &second](VPane*, VPane*) {
    if (!second) return;
    delete second;
    // Keeps a later change from deleting the pane again.
    second = nullptr;
    panes.erase(panes.begin() + 1);
  };
  // A pane that does not listen asks for the focus, so the move itself involves none of the three
  // listeners.
  FocusPane& moving = *new FocusPane(&h.Window(), 4);
  ASSERT_TRUE(moving.RequestFocus());
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_EQ(third.heard.size(), 1u);
  EXPECT_EQ(Group().CountListeners(), 2);
  EXPECT_EQ(Group().GetListener(1), &first);
  EXPECT_EQ(Group().GetListener(2), &third);
}

// --- Idle and keys with the window's port -----------------------------------------

TEST_F(FocusGroupTest, TheFocusedPaneIdlesAndTypesWithItsWindowPortCurrent) {
  const ToolboxPort previous = tbport::GetPort();
  tbport::SetPort(0);
  // Read back and not assumed to be 0, so the checks below hold whatever GetPort answers for that
  // port.
  const ToolboxPort before = tbport::GetPort();
  h.Idle(1);
  EXPECT_EQ(A().focusIdles + B().focusIdles + C().focusIdles, 0) << "nobody has the focus";
  Focus(B());
  h.Idle(1);
  EXPECT_EQ(B().focusIdles, 1);
  EXPECT_EQ(A().focusIdles + C().focusIdles, 0);
  // The port that was current inside the call. The check after it, outside the call, must find the
  // earlier port again.
  EXPECT_EQ(B().portDuringIdle, h.Window().GetMacPort());
  EXPECT_EQ(tbport::GetPort(), before);
  h.Key(kKeyS);
  EXPECT_EQ(B().portDuringKeys, h.Window().GetMacPort());
  EXPECT_EQ(tbport::GetPort(), before);
  // The current port is shared by the whole process, so the one found at the start is put back for
  // later tests.
  tbport::SetPort(previous);
}

// --- References ------------------------------------------------------------------

TEST(VCommandTargetTest, WindowsCountTheirReferences) {
  VCommandTarget group(nullptr);
  // A value the count does not take here, so a message that writes no answer would show.
  int32_t references = -1;
  const auto Count = [&] {
    EXPECT_TRUE(group.HandleMessage(nullptr, kMsgGetFocusGroupReferences,
                                    reinterpret_cast<intptr_t>(&references)));
    return references;
  };
  // A new group starts with one reference, that of its maker.
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(group.HandleMessage(nullptr, kMsgFocusGroupReference, 1));
  EXPECT_EQ(Count(), 2);
  group.HandleMessage(nullptr, kMsgFocusGroupReference, 0);
  group.HandleMessage(nullptr, kMsgFocusGroupReference, 0);
  // At 0 the group still exists and goes on answering: it only counts and does not delete itself.
  EXPECT_EQ(Count(), 0);

  VCommandTarget* answered = nullptr;
  EXPECT_TRUE(group.HandleMessage(nullptr, kMsgGetFocusGroup,
                                  reinterpret_cast<intptr_t>(&answered)));
  EXPECT_EQ(answered, &group);
  // Codes outside the focus protocol are not the group's.
  for (const int32_t code : {kMsgDeactivate, kMsgActivate, kMsgMayMoveFocus, kMsgIdleNow,
                             kMsgPopupTakesChoice, kEditCut}) {
    // kMsgIdleNow and kMsgMayMoveFocus are codes the group sends to its owner. It does not take
    // them itself, so they answer false like any other code it does not know.
    EXPECT_FALSE(group.HandleMessage(nullptr, code, 0)) << code;
  }
}

TEST(VCommandTargetTest, MergingMovesMembersAndListenersInOrder) {
  VPane a(nullptr, nullptr);
  VPane b(nullptr, nullptr);
  VPane c(nullptr, nullptr);
  VPane d(nullptr, nullptr);
  VCommandTarget from(nullptr);
  VCommandTarget into(nullptr);
  into.HandleMessage(&c, kMsgJoinTabOrder, 1);
  into.HandleMessage(&d, kMsgListenToFocus, 1);
  from.HandleMessage(&a, kMsgJoinTabOrder, 1);
  from.HandleMessage(&b, kMsgJoinTabOrder, 1);
  from.HandleMessage(&c, kMsgJoinTabOrder, 1);
  // b listens before a, the reverse of their order as members, so the check on the listeners
  // cannot pass by following the Tab order.
  from.HandleMessage(&b, kMsgListenToFocus, 1);
  from.HandleMessage(&a, kMsgListenToFocus, 1);
  // The sender is the group that gives up its panes; the receiver keeps its own in front.
  EXPECT_TRUE(into.HandleMessage(&from, kMsgMergeFocusGroup, 0));
  const std::vector<VPane*> members{into.GetMember(1), into.GetMember(2), into.GetMember(3)};
  // c is in both groups. {c} followed by {a, b, c} gives c, a, b: the pane keeps the place it had
  // in the receiving group.
  EXPECT_EQ(members, (std::vector<VPane*>{&c, &a, &b})) << "no member twice";
  EXPECT_EQ(into.CountMembers(), 3);
  const std::vector<VPane*> listeners{into.GetListener(1), into.GetListener(2),
                                      into.GetListener(3)};
  EXPECT_EQ(listeners, (std::vector<VPane*>{&d, &b, &a}));
  EXPECT_EQ(from.CountMembers(), 0);
  EXPECT_EQ(from.CountListeners(), 0);
}

TEST(VCommandTargetTest, AGroupOutlivesTheWindowThatMadeIt) {
  PaneHarness h;
  const ToolboxRect bounds{10, 10, 110, 110};
  VCommandTarget* group = h.Window().FocusGroup();
  {
    TestWindowPane tool(bounds, 2);
    // Sharing adds a reference but does not change the owner, which is still the harness window.
    tool.ShareFocusGroup(group);
    auto* pane = new FocusPane(&tool, 0);
    pane->SetFocusable(true);
    EXPECT_EQ(group->GetReferenceCount(), 2);

    // The owner goes first: the tool window's pane can still ask.
    h.DropWindow();
    // The count fell from 2 to 1, so others still share the group. It stays alive but drops its
    // pointer to the window that went.
    EXPECT_EQ(group->GetOwner(), nullptr);
    EXPECT_EQ(group->GetReferenceCount(), 1);
    // The tool window shares the group without owning it, so requests must not make it idle.
    const int32_t idles = tool.idleRequests;
    EXPECT_TRUE(pane->RequestFocus()) << "nobody refuses";
    EXPECT_EQ(group->GetCurrentPane(), pane);
    EXPECT_EQ(tool.idleRequests, idles) << "nobody idles";
    // Drops the focus so that the next request would be a real move, and a refusal can be seen by
    // the group still having no pane.
    pane->LoseFocus(nullptr);

    // The next window to share it owns it.
    TestWindowPane palette(bounds, 2);
    palette.ShareFocusGroup(group);
    // The group had no owner, so the first window to add a reference fills the place. The tool
    // window, which came earlier, is not chosen.
    EXPECT_EQ(group->GetOwner(), &palette);
    palette.allowFocusMoves = false;
    // The palette refuses the move, yet the answer is true, because a refused request passes on
    // what the owner answered to idling.
    EXPECT_TRUE(pane->HandleMessage(pane, kMsgRequestFocus, 0)) << "the owner's idle answer";
    EXPECT_EQ(group->GetCurrentPane(), nullptr);
    EXPECT_GT(palette.idleRequests, 0);
    // The tool window and the palette. At the end of the block the palette goes first, as it was
    // declared last, and the tool window gives up the last reference.
    EXPECT_EQ(group->GetReferenceCount(), 2);
  }
  // The last window deleted the group; a fresh window has a fresh one.
  EXPECT_EQ(VCommandTarget::GetCurrent(), nullptr);
}

// --- Key routing ----------------------------------------------------------------

TEST_F(FocusGroupTest, KeysTheFocusLeavesGoToTheWindowsBindings) {
  struct Case {
    const char* name;
    int32_t focusAnswer;  // -1: no pane has the focus
    int32_t nextAnswer;   // -1: no next key handler
    uint16_t modifiers;
    int32_t expected;
    size_t commands;      // save commands in the log
  };
  // The order of chances is the focused pane, then its next key handler, then the bindings of the
  // window. The command is expected only when both panes pass or are absent. Plain S has no
  // binding and stays unhandled, while Shift does not keep Ctrl+S from matching.
  const Case kCases[] = {
      {"Ctrl+S the pane leaves", kKeyNotHandled, -1, tbport::kCommandKey, kKeyHandled, 1},
      {"Ctrl+S without a focus", -1, -1, tbport::kCommandKey, kKeyHandled, 1},
      {"Ctrl+S the pane handles", kKeyHandled, -1, tbport::kCommandKey, kKeyHandled, 0},
      {"Ctrl+S the next handler takes", kKeyNotHandled, kKeyHandled, tbport::kCommandKey,
       kKeyHandled, 0},
      {"Ctrl+S nobody takes", kKeyNotHandled, kKeyNotHandled, tbport::kCommandKey, kKeyHandled,
       1},
      {"S without Ctrl", kKeyNotHandled, -1, 0, kKeyNotHandled, 0},
      {"Ctrl+Shift+S", kKeyNotHandled, -1, tbport::kCommandKey | tbport::kShiftKey, kKeyHandled,
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Takes away the focus left by the previous row; otherwise the row without a focus would still
    // have one.
    A().LoseFocus(nullptr);
    // Null cuts the link that an earlier row may have set.
    A().SetNextKeyHandler(c.nextAnswer >= 0 ? &C() : nullptr);
    // In rows without a next handler this stores -1, which is not used, since C gets no key then.
    C().keyAnswer = c.nextAnswer;
    if (c.focusAnswer >= 0) {
      Focus(A());
      A().keyAnswer = c.focusAnswer;
    }
    A().keys.clear();
    C().keys.clear();
    h.Window().messages.clear();
    EXPECT_EQ(h.Key(kKeyS, c.modifiers), c.expected);
    size_t saves = 0;
    for (const auto& m : h.Window().messages) {
      // The log holds every message that the window received, including those about the focus, so
      // only the save command is counted.
      if (m.code != kSaveCommand) continue;
      ++saves;
      EXPECT_EQ(m.sender, &h.Window());
      EXPECT_EQ(m.argument, 0);
    }
    EXPECT_EQ(saves, c.commands);
    // Exactly one: the pane sees the key once even when the window's binding takes it afterwards.
    EXPECT_EQ(A().keys.size(), c.focusAnswer >= 0 ? 1u : 0u);
    // C is reached only when A has the focus, passes the key on and is linked to C.
    EXPECT_EQ(C().keys.size(), c.focusAnswer == kKeyNotHandled && c.nextAnswer >= 0 ? 1u : 0u);
  }
}

TEST_F(FocusGroupTest, ADisabledCommandIsNotSent) {
  Focus(A());
  h.Window().SetCommandEnabled(kSaveCommand, false, kRedrawNone);
  h.Window().messages.clear();
  // Matching the binding and sending the command are separate steps. A key bound to a disabled
  // command is used up and does not go on as ordinary input.
  EXPECT_EQ(h.Key(kKeyS, tbport::kCommandKey), kKeyHandled) << "the binding still takes the key";
  for (const auto& m : h.Window().messages) EXPECT_NE(m.code, kSaveCommand);
}

TEST_F(FocusGroupTest, TypedTextReachesTheFocusedPane) {
  Focus(B());
  h.Type("12a3 Z");
  EXPECT_EQ(B().keys, u"12a3 Z");
  // Key codes name the key and not the character: a gives the code 'A', and only the character
  // above keeps the case.
  EXPECT_EQ(B().keyCodes, (std::vector<int16_t>{'1', '2', 'A', '3', kKeyCodeSpace, 'Z'}));
  // The last stroke was the capital Z, which the harness types with Shift.
  EXPECT_TRUE(h.LastStroke().IsShift());
  EXPECT_EQ(A().keys, u"");
}

}  // namespace

}  // namespace vcommand_target_test
