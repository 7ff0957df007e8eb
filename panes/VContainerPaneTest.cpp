/*
 * Checks the container's routing of clicks, wheel, drawing, hiding, target search and copying,
 * then the position order and the iterator. Small panes append what they receive to a shared log,
 * and the tests compare that log, or the pane returned, with the expected order. Most trees live
 * on the stack, so each container is declared before its children: they are destroyed first and
 * leave its list before its destructor would delete them.
 */
#include "panes/VContainerPane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VEventState.h"
#include "testing/panes/PaneHarness.h"

namespace vcontainer_pane_test {

namespace {

using pane_testing::PaneHarness;
using Log = std::vector<std::string>;

// A leaf that logs the clicks and wheel events it gets, with the point as
// it saw it, and answers as told.
class ClickPane : public VPane {
 public:
  // The log is held by reference, so entries from several panes fall into one sequence that shows
  // who was asked first.
  ClickPane(VContainerPane* parent, const VRectShape& frame, std::string name, Log& log)
      : VPane(parent, &frame), name_(std::move(name)), log_(log) {}
  bool MouseDown(VEventState& event) override {
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    log_.push_back(name_ + " " + std::to_string(x) + "," + std::to_string(y));
    // False by default, which sends the click on to whatever lies behind this pane.
    return answer;
  }
  void MouseWheel(VEventState&) override { log_.push_back(name_ + " wheel"); }
  void DrawContent(VGraphicsPort* port) override {
    // Records the look at the moment of drawing, which is how a look leaking from one sibling to
    // the next would be noticed.
    log_.push_back(name_ + " look " + std::to_string(port->GetLookIndex()));
  }
  bool answer = false;

 private:
  std::string name_;
  Log& log_;
};

class ClickContainer : public VContainerPane {
 public:
  ClickContainer(VContainerPane* parent, const VRectShape& frame, Log& log)
      : VContainerPane(parent, &frame), log_(log) {}
  bool MouseDown(VEventState& event) override {
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    log_.push_back("K " + std::to_string(x) + "," + std::to_string(y));
    // Ends each click that no child answered, so the tests can expect true from the whole route.
    return true;
  }
  void MouseWheel(VEventState&) override { log_.push_back("K wheel"); }
  void DrawContent(VGraphicsPort* port) override {
    log_.push_back("K look " + std::to_string(port->GetLookIndex()));
  }

 private:
  Log& log_;
};

// A covers 10 to 109 and B 50 to 149 on both axes, so (60, 60) lies in both: B sees it as (10, 10)
// and A as (50, 50). The log comes first because the panes refer to it, and the container before
// its children.
struct Overlap {
  explicit Overlap(PaneHarness& h)
      : k(&h.Window(), VRectShape(0, 0, 400, 300), log),
        a(&k, VRectShape(10, 10, 100, 100), "A", log),
        b(&k, VRectShape(50, 50, 100, 100), "B", log) {}
  Log log;
  ClickContainer k;
  ClickPane a;
  ClickPane b;
};

TEST(VContainerPaneTest, ClicksGoFrontToBackThenToTheContainer) {
  struct Case {
    const char* name;
    bool aAnswers;
    bool bAnswers;
    bool bClicks;
    bool bShown;
    int32_t x;
    int32_t y;
    Log expected;
  };
  // In the two skipping rows B would answer if it were asked, so its absence from the log proves
  // it was passed over, not that it declined.
  const Case kCases[] = {
      {"the front child takes it", false, true, true, true, 60, 60, {"B 10,10"}},
      {"then the one behind", true, false, true, true, 60, 60, {"B 10,10", "A 50,50"}},
      {"then the container", false, false, true, true, 60, 60, {"B 10,10", "A 50,50", "K 60,60"}},
      {"a child refusing clicks is skipped", true, true, false, true, 60, 60, {"A 50,50"}},
      {"an invisible child is skipped", true, true, true, false, 60, 60, {"A 50,50"}},
      {"outside every child", true, true, true, true, 300, 20, {"K 300,20"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new harness and tree for each row, so the log starts empty and no setting carries over.
    PaneHarness h;
    Overlap tree(h);
    tree.a.answer = c.aAnswers;
    tree.b.answer = c.bAnswers;
    tree.b.SetAcceptsClicks(c.bClicks);
    tree.b.Show(c.bShown);
    EXPECT_TRUE(h.Click(tree.k, c.x, c.y));
    EXPECT_EQ(tree.log, c.expected);
  }
}

TEST(VContainerPaneTest, AnAnsweredClickStaysInTheChildsCoordinates) {
  PaneHarness h;
  Overlap tree(h);
  struct Case {
    const char* name;
    bool aAnswers;
    bool bAnswers;
    int32_t x;
    int32_t y;
  };
  // B lies at (50, 50) and A at (10, 10), so 60 becomes 10 or 50. The A row also proves that B's
  // shift was undone first; otherwise A would see 0.
  const Case kCases[] = {
      {"answered by B", false, true, 10, 10},
      {"answered by A", true, false, 50, 50},
      {"answered by the container", false, false, 60, 60},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    tree.a.answer = c.aAnswers;
    tree.b.answer = c.bAnswers;
    // Built anew for each row, since an answered click leaves its point shifted.
    VEventState event(60, 60, 0, false, false, false, false, false, 1, 0);
    EXPECT_TRUE(h.Window().HandleClick(event));
    int32_t x = 0;
    int32_t y = 0;
    event.Get(&x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(VContainerPaneTest, TheWheelStopsAtTheFirstVisibleChildUnderIt) {
  PaneHarness h;
  Overlap tree(h);
  VEventState overlap(60, 60, 0, true, false, false, false, false, 0, 120);
  h.Window().HandleMouseWheel(overlap);
  // A lies under the point as well, but the wheel has no answer to decline with, so it goes no
  // further than B.
  EXPECT_EQ(tree.log, (Log{"B wheel"}));

  tree.log.clear();
  // With B out of sight the same point reaches A, the next child behind.
  tree.b.Show(false);
  VEventState again(60, 60, 0, true, false, false, false, false, 0, 120);
  h.Window().HandleMouseWheel(again);
  EXPECT_EQ(tree.log, (Log{"A wheel"}));

  tree.log.clear();
  VEventState outside(300, 20, 0, true, false, false, false, false, 0, 120);
  h.Window().HandleMouseWheel(outside);
  EXPECT_EQ(tree.log, (Log{"K wheel"}));
}

TEST(VContainerPaneTest, ChildrenDrawInListOrderWithTheLookAtEntry) {
  PaneHarness h;
  Overlap tree(h);
  // C is drawn after B, which has a look of its own; C still getting 2 shows that B's look was not
  // handed on.
  ClickPane third(&tree.k, VRectShape(200, 10, 20, 20), "C", tree.log);
  tree.b.SetAppearance(3);
  // The redraw has to happen within this call, because the log is read straight after it.
  h.Window().Invalidate(kRedrawNow);
  EXPECT_EQ(tree.log, (Log{"K look 2", "A look 2", "B look 3", "C look 2"}));

  // A container with a look of its own hands that on instead.
  tree.log.clear();
  // Now K's own look 3 replaces the 2 it was drawn with before. A and C take it over, while B
  // keeps its own 2.
  tree.k.SetAppearance(3);
  tree.b.SetAppearance(2);
  h.Window().Invalidate(kRedrawNow);
  EXPECT_EQ(tree.log, (Log{"K look 3", "A look 3", "B look 2", "C look 3"}));
  EXPECT_EQ(h.Window().PortsOut(), 0);
}

TEST(VContainerPaneTest, HidingMarksTheSubtreeAndShowingClearsIt) {
  PaneHarness h;
  VContainerPane outer(&h.Window(), nullptr);
  VContainerPane inner(&outer, nullptr);
  VPane leaf(&inner, nullptr);
  outer.Show(false);
  EXPECT_TRUE(inner.IsHidden());
  EXPECT_TRUE(leaf.IsHidden());
  // Hidden comes from an ancestor and shown is the pane's own wish. Keeping them apart lets
  // outer.Show(true) bring the leaf back without touching it.
  EXPECT_TRUE(leaf.IsShown());
  outer.Show(true);
  EXPECT_FALSE(inner.IsHidden());
  EXPECT_FALSE(leaf.IsHidden());
  EXPECT_TRUE(leaf.IsVisible());
}

TEST(VContainerPaneTest, FindTargetTakesTheDeepestClickablePane) {
  PaneHarness h;
  VContainerPane outer(&h.Window(), nullptr);
  VContainerPane inner(&outer, nullptr);
  // The leaf covers 10 to 29 on both axes, so (15, 15) hits it and both containers around it.
  const VRectShape frame(10, 10, 20, 20);
  VPane leaf(&inner, &frame);
  const VPoint onLeaf(15, 15);
  EXPECT_EQ(h.Window().FindTarget(onLeaf, true), &leaf);
  leaf.SetAcceptsClicks(false);
  // The refusing leaf gives null, and the search falls back to the container around it; without
  // the click filter the next line still finds the leaf.
  EXPECT_EQ(h.Window().FindTarget(onLeaf, true), &inner);
  EXPECT_EQ(h.Window().FindTarget(onLeaf, false), &leaf);
  EXPECT_EQ(leaf.FindTarget(VPoint(0, 0), true), nullptr);
  inner.SetAcceptsClicks(false);
  EXPECT_EQ(h.Window().FindTarget(onLeaf, true), &outer);
}

TEST(VContainerPaneTest, CopyFromAppendsClonesAfterExistingChildren) {
  VContainerPane source(nullptr, nullptr);
  VPane first(&source, nullptr);
  // Clones have addresses of their own, so tags tell which source pane each one came from.
  first.SetTag(1);
  VContainerPane second(&source, nullptr);
  second.SetTag(2);
  VPane grandchild(&second, nullptr);
  grandchild.SetTag(3);
  source.SetTag(9);
  const VRectShape frame(4, 5, 6, 7);
  first.MoveTo(4, 5, kRedrawNone);
  first.SetSize(6, 7, kRedrawNone);

  VContainerPane target(nullptr, nullptr);
  // In the list before the copy, so it must stay first, with the two clones at 2 and 3.
  VPane existing(&target, nullptr);
  existing.SetTag(100);
  target.CopyFrom(nullptr, &source, 0);

  EXPECT_EQ(target.GetTag(), 9);
  ASSERT_EQ(target.CountChildren(), 3);
  EXPECT_EQ(target.GetChild(1), &existing);
  EXPECT_EQ(target.GetChild(2)->GetTag(), 1);
  EXPECT_TRUE(VRectShape(*target.GetChild(2)).Equals(frame));
  auto* clonedSecond = dynamic_cast<VContainerPane*>(target.GetChild(3));
  ASSERT_NE(clonedSecond, nullptr);
  EXPECT_EQ(clonedSecond->GetTag(), 2);
  // The grandchild arrives by recursion: cloning second runs CopyFrom on the new container, which
  // clones its children in turn.
  ASSERT_EQ(clonedSecond->CountChildren(), 1);
  EXPECT_EQ(clonedSecond->GetChild(1)->GetTag(), 3);
  EXPECT_EQ(clonedSecond->GetChild(1)->GetParent(), clonedSecond);
  EXPECT_EQ(source.CountChildren(), 2) << "the source keeps its own";
}

TEST(VContainerPaneTest, PanesOrderByRowThenColumn) {
  struct Case {
    int32_t ax, ay, bx, by;
    int32_t order;
  };
  // The first two rows set x against y, so they fail if x decides first: (50, 1) comes before (0,
  // 2) despite the larger x. The next two share a row and fall back to x.
  const Case kCases[] = {
      {50, 1, 0, 2, -1}, {0, 3, 50, 2, 1}, {1, 5, 2, 5, -1}, {3, 5, 2, 5, 1}, {7, 7, 7, 7, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by);
    const VRectShape frameA(c.ax, c.ay, 1, 1);
    const VRectShape frameB(c.bx, c.by, 1, 1);
    const VPane a(nullptr, &frameA);
    const VPane b(nullptr, &frameB);
    EXPECT_EQ(ComparePanesByPosition(&a, &b), c.order);
  }
}

constexpr uint32_t kSkippedKind = 0x534B4950;  // 'SKIP'

class KindPane : public VContainerPane {
 public:
  KindPane(VContainerPane* parent, uint32_t kind) : VContainerPane(parent), kind_(kind) {}
  uint32_t GetKind() const override { return kind_; }

 private:
  uint32_t kind_;
};

class SkippingIterator : public VPaneIterator {
 public:
  using VPaneIterator::VPaneIterator;

 protected:
  // Refuses the pane alone; the iterator still goes down into its children.
  bool Accept(VPane* pane) override { return pane->GetKind() != kSkippedKind; }
};

std::vector<VPane*> Walk(VPaneIterator& it) {
  std::vector<VPane*> panes;
  // Runs until null, which leaves the iterator parked past the end, where the later Previous check
  // starts.
  for (VPane* pane = it.First(); pane; pane = it.Next()) panes.push_back(pane);
  return panes;
}

TEST(VContainerPaneTest, TheIteratorVisitsAChildBeforeItsSubtree) {
  VContainerPane root(nullptr, nullptr);
  KindPane a(&root, 0);
  KindPane b(&root, kSkippedKind);
  // Accepted panes lie below refused ones at two depths, b1 under b and b21 under b2, so a filter
  // that cut off whole subtrees would lose them.
  KindPane b1(&b, 0);
  KindPane b2(&b, kSkippedKind);
  KindPane b21(&b2, 0);
  KindPane c(&root, 0);

  VPaneIterator deep(&root, true);
  EXPECT_EQ(Walk(deep), (std::vector<VPane*>{&a, &b, &b1, &b2, &b21, &c}));
  // Past the end, the way back starts at the last pane.
  EXPECT_EQ(deep.Previous(), &c);
  // Six panes leave the position at 6; the two steps back read index 5, c, and index 4, b21.
  EXPECT_EQ(deep.Previous(), &b21);
  EXPECT_EQ(deep.Last(), &c);
  EXPECT_EQ(deep.Current(), &c);
  VPaneIterator flat(&root, false);
  EXPECT_EQ(Walk(flat), (std::vector<VPane*>{&a, &b, &c}));
  SkippingIterator filtered(&root, true);
  EXPECT_EQ(Walk(filtered), (std::vector<VPane*>{&a, &b1, &b21, &c}));
}

}  // namespace

}  // namespace vcontainer_pane_test
