/*
 * Checks two searches that run from pane to pane. A key binding is looked up by command number,
 * and the lookup climbs the parents until a pane has an answer. A key stroke follows the links set
 * with SetNextKeyHandler instead, and the answer of one pane decides whether the next is asked.
 * Small subclasses supply the bindings and the scripted answers, and tables of cases drive both
 * searches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VKeyBinding.h"
#include "panes/VKeyStroke.h"
#include "panes/VPane.h"

namespace {

// A root that keeps key bindings, as windows do.
class BindingRoot : public VContainerPane {
 public:
  explicit BindingRoot(const VRectShape& frame) : VContainerPane(nullptr, &frame) {}
  ~BindingRoot() override { bindings_.RemoveAll(false); }
  VKeyBinding* Add(VKeyBinding* binding) {
    bindings_.Append(static_cast<VStreamable*>(binding));
    return binding;
  }
  VKeyBinding* FindKeyBinding(int32_t command) override {
    return FindBindingOfCommand(bindings_, command);
  }

 private:
  PointerList bindings_;
};

// A pane that answers KeyDown as scripted and notes its name.
class ScriptedKeyPane : public VPane {
 public:
  ScriptedKeyPane(VContainerPane* parent, std::string name, int32_t answer,
                  std::vector<std::string>& log)
      : VPane(parent, nullptr), name_(std::move(name)), answer_(answer), log_(log) {}
  int32_t KeyDown(VKeyStroke&) override {
    log_.push_back(name_);
    return answer_;
  }

 private:
  std::string name_;
  int32_t answer_;
  // Shared by the panes of one case, so the names stand in the order of asking across panes. The
  // vector must outlive them.
  std::vector<std::string>& log_;
};

TEST(VPaneKeysTest, KeyBindingsAreFoundUpTheChain) {
  const VRectShape frame(0, 0, 200, 100);
  BindingRoot root(frame);
  // The first argument is the command that the cases below look up. No binding is added for 6, so
  // that search climbs from the leaf to the root and still ends with null.
  VKeyBinding* save = root.Add(new VKeyBinding(5, 'S', true, false, false, false));
  VKeyBinding* align = root.Add(new VKeyBinding(9, 'A', false, true, false, false));
  VContainerPane middle(&root, nullptr);
  VPane leaf(&middle, nullptr);
  VPane orphan(nullptr, nullptr);

  struct Case {
    const char* name;
    // Held as a VPane reference, so the call is virtual and reaches the root's override as well as
    // the plain panes.
    VPane& pane;
    int32_t command;
    VKeyBinding* found;
  };
  const Case kCases[] = {
      {"the root itself", root, 5, save},
      {"two levels down", leaf, 9, align},
      {"a command without a binding", leaf, 6, nullptr},
      {"a pane without parent", orphan, 5, nullptr},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.pane.FindKeyBinding(c.command), c.found) << c.name;
}

TEST(VPaneKeysTest, APaneHandlesNoKeyOfItsOwn) {
  VPane pane(nullptr, nullptr);
  VKeyStroke key(u'a', 'A', false, false, false);
  EXPECT_EQ(pane.KeyDown(key), kKeyNotHandled);
  EXPECT_EQ(pane.KeyDownChain(key), kKeyNotHandled);
}

TEST(VPaneKeysTest, TheChainGoesOnWhileAKeyIsNotHandled) {
  struct Case {
    const char* name;
    std::vector<int32_t> answers;
    int32_t answer;
    std::vector<std::string> asked;
  };
  // An answer of 1 passes the key on, while 0 and 2 both end the chain. With 1, 2, 0 pane A passes
  // the key on, B ends the chain with 2 and C is not asked, so the caller gets 2.
  const Case kCases[] = {
      {"the last one handles it", {1, 1, 0}, 0, {"A", "B", "C"}},
      {"the second one handles it", {1, 0, 0}, 0, {"A", "B"}},
      {"the first one handles it", {0, 1, 1}, 0, {"A"}},
      {"nobody handles it", {1, 1, 1}, 1, {"A", "B", "C"}},
      {"leaving a group ends the chain too", {1, 2, 0}, 2, {"A", "B"}},
  };
  const VRectShape frame(0, 0, 200, 100);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    VContainerPane root(nullptr, &frame);
    ScriptedKeyPane a(&root, "A", c.answers[0], log);
    ScriptedKeyPane b(&root, "B", c.answers[1], log);
    // Made between B and C and answering 0, it would appear in the log and end the chain early if
    // keys went by child order and not by the links.
    ScriptedKeyPane d(&root, "D", 0, log);  // a sibling outside the chain
    ScriptedKeyPane cPane(&root, "C", c.answers[2], log);
    a.SetNextKeyHandler(&b);
    b.SetNextKeyHandler(&cPane);
    VKeyStroke key(u'a', 'A', false, false, false);
    EXPECT_EQ(a.KeyDownChain(key), c.answer);
    EXPECT_EQ(log, c.asked);
  }
}

}  // namespace
