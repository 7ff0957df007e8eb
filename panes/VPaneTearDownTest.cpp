/*
 * Takes pane trees apart in different ways: by Close, by deleting a container, by dropping the
 * window, and from inside a click, idle or message handler. Tracked panes write their deletions
 * into a Record that outlives them, since a deleted pane can no longer be asked. The tests also
 * compare the number of live panes before and after, which shows leaks that the record alone would
 * miss. Where a handler deletes something that is still in use further up the call, guards tell
 * what is left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"
#include "platform/core/TokenRegistry.h"
#include "testing/panes/PaneHarness.h"

namespace vpane_tear_down_test {

namespace {

using pane_testing::PaneHarness;
using standin::TokenKind;

// What happened to each pane, by name.
struct Record {
  // A count and not a flag, so that a double deletion shows as 2. A name that was never written
  // reads as 0.
  std::map<std::string, int32_t> deleted;
  std::map<std::string, bool> closingWhenDeleted;
  std::map<std::string, int32_t> idles;
};

template <class Base>
class Tracked : public Base {
 public:
  Tracked(VContainerPane* parent, std::string name, Record& record)
      : Base(parent, nullptr), name_(std::move(name)), record_(record) {}
  ~Tracked() override {
    ++record_.deleted[name_];
    // The base part of the pane is still whole at this point, so it can be asked. The explicit
    // this is needed because Base is a template parameter, and a bare IsClosing() would not be
    // looked up there.
    record_.closingWhenDeleted[name_] = this->IsClosing();
  }
  void Idle(bool) override {
    ++record_.idles[name_];
    // Counted first, since the handler may delete panes. An empty std::function throws when
    // called, hence the test.
    if (onIdle) onIdle();
  }
  // Without a handler the click counts as not answered.
  bool MouseDown(VEventState&) override { return onClick ? onClick() : false; }

  std::function<void()> onIdle;
  std::function<bool()> onClick;

 private:
  std::string name_;
  Record& record_;
};

using Leaf = Tracked<VPane>;
using Box = Tracked<VContainerPane>;

// The count covers panes made elsewhere too, so the tests compare it with their own starting value
// and not with zero.
size_t LivePanes() { return standin::Tokens().LiveCount(TokenKind::kPane); }

TEST(VPaneTearDownTest, CloseDeletesEveryDescendantOnce) {
  const size_t start = LivePanes();
  {
    // Declared before the root, because the late child still writes to it while the root is being
    // destroyed.
    Record record;
    VContainerPane root(nullptr, nullptr);
    auto* a = new Box(&root, "a", record);
    new Leaf(a, "a1", record);
    auto* a2 = new Box(a, "a2", record);
    new Leaf(a2, "a21", record);
    new Leaf(&root, "b", record);
    // Close works down the whole tree: the nested a21 must go as well, and the closing flag must
    // already be set when a pane's destructor runs.
    root.Close();
    EXPECT_TRUE(root.IsClosing());
    EXPECT_EQ(root.CountChildren(), 0);
    for (const char* name : {"a", "a1", "a2", "a21", "b"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(record.deleted[name], 1);
      EXPECT_TRUE(record.closingWhenDeleted[name]);
    }
    // A child added after Close is the destructor's.
    new Leaf(&root, "late", record);
    EXPECT_EQ(record.deleted["late"], 0);
  }
  EXPECT_EQ(LivePanes(), start);
}

TEST(VPaneTearDownTest, AWindowClosesItsTreeBeforeItGoes) {
  const size_t start = LivePanes();
  Record record;
  int32_t detachedSeen = 0;
  {
    PaneHarness h;
    auto* a = new Box(&h.Window(), "a", record);
    new Leaf(a, "a1", record);
    new Leaf(&h.Window(), "b", record);
    // The window's own handler still sees every pane leave.
    h.Window().onMessage = [&detachedSeen](VStreamable*, int32_t code, intptr_t) {
      // Counts a, a1 and b, which makes 3. Returning false leaves the messages unanswered, so the
      // handler only watches.
      if (code == kMsgDetach) ++detachedSeen;
      return false;
    };
    h.DropWindow();
  }
  EXPECT_EQ(detachedSeen, 3);
  for (const char* name : {"a", "a1", "b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(record.deleted[name], 1);
    EXPECT_TRUE(record.closingWhenDeleted[name]);
  }
  EXPECT_EQ(LivePanes(), start);
}

TEST(VPaneTearDownTest, AContainerDeletedWithoutCloseEmptiesItsList) {
  const size_t start = LivePanes();
  Record record;
  auto* root = new Box(nullptr, "root", record);
  auto* a = new Box(root, "a", record);
  new Leaf(a, "a1", record);
  new Leaf(a, "a2", record);
  new Leaf(root, "b", record);
  // The root is a tracked pane on the heap here, so its own deletion is counted too. Close was not
  // called first, and the closing flag is therefore not checked.
  delete root;
  for (const char* name : {"root", "a", "a1", "a2", "b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(record.deleted[name], 1);
  }
  EXPECT_EQ(LivePanes(), start);
}

TEST(VPaneTearDownTest, AClickHandlerMayDeleteTheWindow) {
  // Both answers are tried because a false one could send the click on to another pane, and by
  // then the panes are gone.
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "answering true" : "answering false");
    const size_t start = LivePanes();
    Record record;
    {
      PaneHarness h;
      VContainerPane* middle = new VContainerPane(&h.Window());
      auto* under = new Leaf(middle, "under", record);
      auto* deleter = new Leaf(middle, "deleter", record);
      // Made while the window exists, because it is the one thing that can be asked about the
      // window after the click.
      const VPaneGuard window(&h.Window());
      deleter->onClick = [&h, answer] {
        // The handler's own storage goes with the window: read it first.
        const bool result = answer;
        h.DropWindow();
        return result;
      };
      EXPECT_EQ(h.Click(*middle, 5, 5), answer);
      EXPECT_FALSE(window.IsAlive());
      EXPECT_EQ(record.deleted["deleter"], 1);
      EXPECT_EQ(record.deleted["under"], 1);
      (void)under;
    }
    EXPECT_EQ(LivePanes(), start);
  }
}

TEST(VPaneTearDownTest, AnIdleHandlerMayDeleteItsNextSibling) {
  const size_t start = LivePanes();
  {
    // The window deletes the panes: their record outlives it.
    Record record;
    PaneHarness h;
    new Leaf(&h.Window(), "first", record);
    auto* second = new Leaf(&h.Window(), "second", record);
    auto* third = new Leaf(&h.Window(), "third", record);
    new Leaf(&h.Window(), "fourth", record);
    // Holds the test's own pointer by reference and sets it to null after the deletion. A further
    // idle call would then delete null, which does nothing.
    second->onIdle = [&third] {
      delete third;
      third = nullptr;
    };
    // The third pane vanishes while the window's walk stands at the second. The walk must skip it
    // without ending, so the fourth still gets its call.
    h.Idle(1);
    EXPECT_EQ(record.idles["first"], 1);
    EXPECT_EQ(record.idles["second"], 1);
    EXPECT_EQ(record.idles["third"], 0);
    EXPECT_EQ(record.idles["fourth"], 1);
    EXPECT_EQ(record.deleted["third"], 1);
  }
  EXPECT_EQ(LivePanes(), start);
}

// Sends a message up and touches itself only while it still lives.
class Sender : public VPane {
 public:
  explicit Sender(VContainerPane* parent) : VPane(parent, nullptr) {}
  void Send(int32_t code) {
    // The guard lives on the stack and not in the pane, so it can be read after the pane is gone.
    // The member sent may be touched only after that check.
    const VPaneGuard self(this);
    HandleMessage(this, code, 0);
    if (!self.IsAlive()) return;
    ++sent;
  }
  int32_t sent = 0;
};

TEST(VPaneTearDownTest, ARootHandlerMayDeleteTheSender) {
  constexpr int32_t kDeleteMe = -6;
  const size_t start = LivePanes();
  {
    PaneHarness h;
    VContainerPane middle(&h.Window());
    auto* sender = new Sender(&middle);
    const VPaneGuard guard(sender);
    h.Window().onMessage = [](VStreamable* from, int32_t code, intptr_t) {
      // The deletion itself sends kMsgDetach through this handler. Its code differs from
      // kDeleteMe, so the pane is not deleted twice.
      if (code == kDeleteMe) delete dynamic_cast<VPane*>(from);
      return true;
    };
    sender->Send(kDeleteMe);
    EXPECT_FALSE(guard.IsAlive());
    EXPECT_EQ(middle.CountChildren(), 0);
    h.Window().onMessage = nullptr;
  }
  EXPECT_EQ(LivePanes(), start);
}

}  // namespace

}  // namespace vpane_tear_down_test
