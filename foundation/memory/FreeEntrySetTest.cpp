#include "foundation/memory/FreeEntrySet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// The set grows as a handle table does, a step at a time, while entries
// come and go; its highest entry is checked against an ordered set after
// every change. The sizes cross the points where a level is added above
// (64, 4,096 and 262,144 entries).
TEST(FreeEntrySetTest, TheHighestFreeEntryHoldsWhileTheSetGrowsAndChanges) {
  struct Case {
    const char* what;
    int32_t step;
    int32_t last;
    int32_t changesPerStep;
  };
  const Case kCases[] = {
      {"one word", 16, 64, 8},
      {"two levels", 128, 4096, 40},
      {"three levels", 4096, 262144, 200},
      {"four levels", 65536, 300000, 2000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreeEntrySet set;
    std::set<int32_t> model;
    EXPECT_EQ(set.Highest(), 0) << "an empty set";
    uint32_t seed = 7;
    const auto next = [&seed](int32_t bound) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(bound)) + 1;
    };
    for (int32_t size = c.step; size <= c.last; size += c.step) {
      set.Reserve(size);
      // The entry of the new top, so that the set's upper levels matter.
      set.Add(size);
      model.insert(size);
      for (int32_t k = 0; k < c.changesPerStep; ++k) {
        const int32_t n = next(size);
        if (model.count(n) != 0) {
          set.Remove(n);
          model.erase(n);
        } else {
          set.Add(n);
          model.insert(n);
        }
        ASSERT_EQ(set.Highest(), model.empty() ? 0 : *model.rbegin()) << "size " << size;
      }
    }
    // Emptied from the top down, every entry in turn is the highest.
    while (!model.empty()) {
      ASSERT_EQ(set.Highest(), *model.rbegin());
      set.Remove(*model.rbegin());
      model.erase(std::prev(model.end()));
    }
    EXPECT_EQ(set.Highest(), 0) << "emptied";
  }
}

}  // namespace
