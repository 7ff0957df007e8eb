/*
 * Follows messages from a pane up the parent chain to the harness window, which logs what reaches
 * it unanswered. Containers that answer or trace a code are put in the way to show where the trip
 * ends and in which order things arrive. The focus, activation and deletion tests then check that
 * the pane calls send the expected messages, and that they send none when nothing changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "platform/core/TokenRegistry.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_message_test {

namespace {

using pane_testing::LoggedMessage;
using pane_testing::PaneHarness;
using Log = std::vector<std::string>;

// Not a value of VPaneMessage and not positive, so it is no command either: the framework's panes
// have no answer of their own for it.
constexpr int32_t kUnknownCode = -5;
constexpr intptr_t kArgument = 77;

// Answers one code itself; passes every other on.
class AnsweringContainer : public VContainerPane {
 public:
  AnsweringContainer(VContainerPane* parent, int32_t code) : VContainerPane(parent), code_(code) {}
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    if (code != code_) return VContainerPane::HandleMessage(sender, code, argument);
    // The argument carries the address of the asker's VPane pointer. The answer has to be written
    // there before true is returned, since true only says that someone answered.
    if (code == kMsgGetFocus) *reinterpret_cast<VPane**>(argument) = answer;
    return true;
  }
  VPane* answer = nullptr;

 private:
  int32_t code_;
};

TEST(VPaneMessageTest, MessagesBubbleToTheFirstPaneThatAnswers) {
  PaneHarness h;
  VContainerPane plain(&h.Window());
  VPane leaf(&plain, nullptr);
  // The message climbs from the leaf through plain to the window. The window logs it but does not
  // answer, so false comes back down to the caller.
  EXPECT_FALSE(leaf.HandleMessage(&leaf, kUnknownCode, kArgument));
  ASSERT_EQ(h.Window().messages.size(), 1u);
  const LoggedMessage logged = h.Window().messages.front();
  // The sender stays the leaf although the message passed through plain: a container hands on the
  // three values unchanged.
  EXPECT_EQ(logged.sender, &leaf);
  EXPECT_EQ(logged.code, kUnknownCode);
  EXPECT_EQ(logged.argument, kArgument);

  h.Window().messages.clear();
  AnsweringContainer answering(&h.Window(), kUnknownCode);
  VPane inner(&answering, nullptr);
  EXPECT_TRUE(inner.HandleMessage(nullptr, kUnknownCode, 0));
  EXPECT_TRUE(h.Window().messages.empty()) << "an answer ends the trip";

  // Questions come back through the argument.
  AnsweringContainer group(&h.Window(), kMsgGetFocus);
  // The member sits below the group that answers, so its question is caught there. The leaf hangs
  // under plain, whose chain to the window does not pass the group, and therefore gets null.
  VPane member(&group, nullptr);
  group.answer = &member;
  EXPECT_EQ(member.GetFocus(), &member);
  EXPECT_EQ(leaf.GetFocus(), nullptr) << "nobody answers: none";
}

// The window's log mixes messages of different codes, so the tests count one code at a time. The
// entries are copied, which keeps a result valid after the log is cleared.
std::vector<LoggedMessage> WithCode(const std::vector<LoggedMessage>& log, int32_t code) {
  std::vector<LoggedMessage> found;
  for (const auto& m : log) {
    if (m.code == code) found.push_back(m);
  }
  return found;
}

TEST(VPaneMessageTest, FocusMessagesGoOnlyOnChange) {
  PaneHarness h;
  VPane pane(&h.Window(), nullptr);
  // A reference to the live log, so the checks below also see what later calls add.
  auto& log = h.Window().messages;
  pane.SetFocusable(true);
  // The value is the same as before, so no second join message may go out. The count below stays
  // at 1.
  pane.SetFocusable(true);
  ASSERT_EQ(WithCode(log, kMsgJoinTabOrder).size(), 1u);
  EXPECT_EQ(WithCode(log, kMsgJoinTabOrder).front().argument, 1);
  EXPECT_TRUE(pane.IsFocusable());
  EXPECT_TRUE(pane.CanTakeFocus());
  pane.SetFocusable(false);
  ASSERT_EQ(WithCode(log, kMsgJoinTabOrder).size(), 2u);
  EXPECT_EQ(WithCode(log, kMsgJoinTabOrder).back().argument, 0);

  // The window refuses: the request asks, and the pane stays without focus.
  h.Window().allowFocusMoves = false;
  h.Window().idleAnswer = false;
  EXPECT_FALSE(pane.RequestFocus());
  EXPECT_FALSE(pane.HasFocus());
  EXPECT_EQ(WithCode(log, kMsgRequestFocus).size(), 1u);
  // TakeFocus gives the pane the focus without asking, even though the window still refuses
  // requests. That sets up the next step, where RequestFocus finds the focus already there and
  // returns true at once.
  pane.TakeFocus();
  EXPECT_EQ(WithCode(log, kMsgTookFocus).size(), 1u);
  log.clear();
  EXPECT_TRUE(pane.RequestFocus());
  EXPECT_TRUE(log.empty()) << "a focused pane asks nobody";
  pane.LoseFocus(nullptr);
  EXPECT_FALSE(pane.HasFocus());
  EXPECT_EQ(WithCode(log, kMsgLostFocus).size(), 1u);
}

// Counts activations.
class ActivatedPane : public VPane {
 public:
  explicit ActivatedPane(VContainerPane* parent) : VPane(parent, nullptr) {}
  void OnActivate(bool active) override { log.push_back(active); }
  std::vector<bool> log;
};

TEST(VPaneMessageTest, TheWindowAnswersActivationItself) {
  PaneHarness h;
  VContainerPane middle(&h.Window());
  ActivatedPane pane(&middle);
  // Taken after the panes are built, so that the difference counts the two activation messages
  // alone.
  const int32_t checkouts = h.Window().Checkouts();
  // The message climbs from the pane to the window, and the window's answer comes back down
  // through middle as a call of OnActivate.
  EXPECT_TRUE(pane.HandleMessage(&pane, kMsgDeactivate, 0));
  EXPECT_FALSE(pane.IsActiveWindow());
  EXPECT_TRUE(pane.HandleMessage(&pane, kMsgActivate, 0));
  EXPECT_TRUE(pane.IsActiveWindow());
  EXPECT_EQ(pane.log, (std::vector<bool>{false, true}));
  EXPECT_TRUE(h.Window().messages.empty()) << "answered, not logged";
  EXPECT_EQ(h.Window().Checkouts(), checkouts + 2) << "each redraws at once";
  // Nothing may be left waiting for a later paint, because the redraw has already happened.
  EXPECT_TRUE(h.UpdateRects().empty());
}

// Logs the detach message and the removal in the order they reach it.
class TracingContainer : public VContainerPane {
 public:
  TracingContainer(VContainerPane* parent, Log& log) : VContainerPane(parent), log_(log) {}
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override {
    // Logged before it is passed on, so the window still receives the message and can count it
    // below.
    if (code == kMsgDetach) log_.push_back("-999");
    return VContainerPane::HandleMessage(sender, code, argument);
  }
  void RemoveChild(VPane* pane) override {
    log_.push_back("RemoveChild");
    VContainerPane::RemoveChild(pane);
  }

 private:
  Log& log_;
};

TEST(VPaneMessageTest, DeletionDetachesBeforeLeavingTheParent) {
  PaneHarness h;
  Log log;
  TracingContainer parent(&h.Window(), log);
  auto* child = new VPane(&parent, nullptr);
  delete child;
  // The order matters because the detach message travels by the parent chain. Once RemoveChild has
  // run, the child would have no way up to the window.
  EXPECT_EQ(log, (Log{"-999", "RemoveChild"}));
  EXPECT_EQ(parent.CountChildren(), 0);
  ASSERT_EQ(WithCode(h.Window().messages, kMsgDetach).size(), 1u);

  // Moving to another parent detaches from the old chain too.
  log.clear();
  VContainerPane other(&h.Window());
  VPane moving(&parent, nullptr);
  moving.SetParent(&other);
  EXPECT_EQ(log, (Log{"-999", "RemoveChild"}));
  EXPECT_EQ(moving.GetParent(), &other);
  EXPECT_TRUE(other.HasChild(&moving));
}

}  // namespace

}  // namespace vpane_message_test
