#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory/VBlockHeap.h"
#include "grid/VGridArea.h"
#include "grid/VGridItem.h"

namespace {

int32_t UsedHeapBlocks() {
  int32_t chunks = 0, visited = 0, heapBytes = 0, used = 0, usedBytes = 0, largestUsed = 0;
  int32_t freeBlocks = 0, freeBytes = 0, largestFree = 0;
  gBlockHeap->Statistics(&chunks, &visited, &heapBytes, &used, &usedBytes, &largestUsed,
                         &freeBlocks, &freeBytes, &largestFree);
  return used;
}

/// Notes how many views the item lists at each hook.
class CountingItem : public VGridItem {
 public:
  explicit CountingItem(std::vector<std::string>& log) : log_(log) {}

  void Detached(VGridArea&, int32_t, int32_t) override { Note("detached"); }
  void Disposing(VGridArea&, int32_t, int32_t) override { Note("disposing"); }

 private:
  void Note(const char* hook) { log_.push_back(std::string(hook) + " " + std::to_string(ViewCount())); }

  std::vector<std::string>& log_;
};

// The list of views is made with the first one and given back with the
// release; each step reads the same either side of that.
TEST(VGridItemViewsTest, ViewsAreListedFromTheFirstUntilReleased) {
  int first = 0;
  int second = 0;
  const int32_t before = UsedHeapBlocks();
  auto* made = new VGridItem();
  VGridItem& item = *made;
  struct Step {
    const char* what;
    void (*act)(VGridItem&, int*, int*);
    int32_t count;
    bool hasFirst;
    bool hasSecond;
  };
  const Step steps[] = {
      {"new", [](VGridItem&, int*, int*) {}, 0, false, false},
      {"first", [](VGridItem& i, int* a, int*) { i.AddView(a); }, 1, true, false},
      {"first again", [](VGridItem& i, int* a, int*) { i.AddView(a); }, 2, true, false},
      {"second", [](VGridItem& i, int*, int* b) { i.AddView(b); }, 3, true, true},
      {"released", [](VGridItem& i, int*, int*) { i.ReleaseViews(); }, 0, false, false},
      {"released again", [](VGridItem& i, int*, int*) { i.ReleaseViews(); }, 0, false, false},
      {"second after release", [](VGridItem& i, int*, int* b) { i.AddView(b); }, 1, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(item, &first, &second);
    EXPECT_EQ(item.ViewCount(), step.count);
    EXPECT_EQ(item.IsDisposable(), step.count == 0);
    EXPECT_EQ(item.HasView(&first), step.hasFirst);
    EXPECT_EQ(item.HasView(&second), step.hasSecond);
  }
  // Deleted with a view listed: the list and its nodes go with the item.
  delete made;
  EXPECT_EQ(UsedHeapBlocks(), before);
}

TEST(VGridItemViewsTest, DisposeLetsTheViewsGoAfterItsHooks) {
  std::vector<std::string> log;
  VGridArea grid;
  int view = 0;
  auto* item = new CountingItem(log);
  item->AddView(&view);
  item->AddView(&view);
  item->Dispose(grid, 2, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"detached 2", "disposing 2"}));
  EXPECT_EQ(item->ViewCount(), 0);
  EXPECT_TRUE(item->IsDisposable());
  delete item;
}

}  // namespace
