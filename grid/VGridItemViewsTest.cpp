/*
 * Checks how a grid item keeps its list of views: adding, finding, removing and clearing them, and
 * closing and deleting them on disposal. The first test compares the heap's used-block count from
 * before the item exists with the count after its deletion, so a list or node left behind shows as
 * a difference. The disposal test reads one log written by both the item's hooks and the views,
 * which makes the order between them visible. The log is held by reference and has to outlive its
 * writers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/VBlockHeap.h"
#include "grid/VGridArea.h"
#include "grid/VGridItem.h"
#include "panes/VContainerPane.h"
#include "panes/VPane.h"

namespace vgrid_item_views_test {

namespace {

// Statistics fills nine counters at once; the caller compares just the used-block count, so the
// rest are dropped.
int32_t UsedHeapBlocks() {
  int32_t chunks = 0, visited = 0, heapBytes = 0, used = 0, usedBytes = 0, largestUsed = 0;
  int32_t freeBlocks = 0, freeBytes = 0, largestFree = 0;
  gBlockHeap->Statistics(&chunks, &visited, &heapBytes, &used, &usedBytes, &largestUsed,
                         &freeBlocks, &freeBytes, &largestFree);
  return used;
}

/// A view that notes its close and its deletion.
class NotingView : public VPane {
 public:
  NotingView(VContainerPane* parent, std::vector<std::string>& log, std::string name)
      : VPane(parent, nullptr), log_(log), name_(std::move(name)) {}
  ~NotingView() override { log_.push_back("delete " + name_); }
  void Close() override {
    log_.push_back("close " + name_);
    VPane::Close();
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

/// Notes how many views the item lists at each hook.
class CountingItem : public VGridItem {
 public:
  explicit CountingItem(std::vector<std::string>& log) : log_(log) {}

  void Detached(VGridArea&, int32_t, int32_t) override { Note("detached"); }
  void Disposing(VGridArea&, int32_t, int32_t) override { Note("disposing"); }

 private:
  // The count is read while the hook runs, so "detached 2" shows that both views were still listed
  // at that moment.
  void Note(const char* hook) { log_.push_back(std::string(hook) + " " + std::to_string(ViewCount())); }

  std::vector<std::string>& log_;
};

// The list of views is made with the first one and given back when it is
// emptied; each step reads the same either side of that.
TEST(VGridItemViewsTest, ViewsAreListedFromTheFirstUntilCleared) {
  VPane first(nullptr, nullptr);
  VPane second(nullptr, nullptr);
  // Read after the two panes exist and before the item does, so blocks the panes may hold are in
  // both readings and cancel out.
  const int32_t before = UsedHeapBlocks();
  // Made with new so that the item can be deleted, and the blocks counted again, while the panes
  // are still there.
  auto* made = new VGridItem();
  VGridItem& item = *made;
  struct Step {
    const char* what;
    void (*act)(VGridItem&, VPane*, VPane*);
    int32_t count;
    bool hasFirst;
    bool hasSecond;
  };
  // Each step works on what the one before left: the count runs 0, 1, 2, 3, 2, 0, 0, 1. A view
  // added twice is listed twice, and clearing an empty list changes nothing.
  const Step steps[] = {
      {"new", [](VGridItem&, VPane*, VPane*) {}, 0, false, false},
      {"first", [](VGridItem& i, VPane* a, VPane*) { i.AddView(a); }, 1, true, false},
      {"first again", [](VGridItem& i, VPane* a, VPane*) { i.AddView(a); }, 2, true, false},
      {"second", [](VGridItem& i, VPane*, VPane* b) { i.AddView(b); }, 3, true, true},
      {"second out", [](VGridItem& i, VPane*, VPane* b) { i.RemoveView(b); }, 2, true, false},
      {"cleared", [](VGridItem& i, VPane*, VPane*) { i.ClearViews(); }, 0, false, false},
      {"cleared again", [](VGridItem& i, VPane*, VPane*) { i.ClearViews(); }, 0, false, false},
      {"second after clearing", [](VGridItem& i, VPane*, VPane* b) { i.AddView(b); }, 1, false,
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(item, &first, &second);
    EXPECT_EQ(item.ViewCount(), step.count);
    EXPECT_EQ(item.IsDisposable(), step.count == 0);
    EXPECT_EQ(item.HasView(&first), step.hasFirst);
    EXPECT_EQ(item.HasView(&second), step.hasSecond);
  }
  // Deleted with a view listed: the list and its nodes go with the item,
  // the view stays.
  delete made;
  EXPECT_EQ(UsedHeapBlocks(), before);
}

TEST(VGridItemViewsTest, AViewIsFoundInThePaneItsParentIs) {
  VContainerPane one(nullptr);
  VContainerPane other(nullptr);
  VContainerPane empty(nullptr);
  auto* inOne = new VPane(&one, nullptr);
  auto* inOther = new VPane(&other, nullptr);
  VGridItem item;
  item.AddView(inOne);
  item.AddView(inOther);
  EXPECT_EQ(item.FindViewIn(&one), inOne);
  EXPECT_EQ(item.FindViewIn(&other), inOther);
  EXPECT_EQ(item.FindViewIn(&empty), nullptr);
  item.ClearViews();
}

TEST(VGridItemViewsTest, DisposeClosesAndDeletesTheViewsAfterItsHooks) {
  std::vector<std::string> log;
  VGridArea grid;
  auto* item = new CountingItem(log);
  // Without a parent pane, these views are closed and deleted through the item's list alone.
  item->AddView(new NotingView(nullptr, log, "a"));
  item->AddView(new NotingView(nullptr, log, "b"));
  item->Dispose(grid, 2, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"detached 2", "disposing 2", "close a", "delete a",
                                           "close b", "delete b"}));
  EXPECT_EQ(item->ViewCount(), 0);
  EXPECT_TRUE(item->IsDisposable());
  // Dispose leaves the item itself in place, which is why it can be queried above and is deleted
  // here.
  delete item;
}

}  // namespace

}  // namespace vgrid_item_views_test
