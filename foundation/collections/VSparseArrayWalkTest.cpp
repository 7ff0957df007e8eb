#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/collections/VSparseArray.h"

namespace {

// The walk meets every item once, by increasing index, across leaves and
// levels, for each depth of trie.
TEST(VSparseArrayWalkTest, EveryItemOnceByIncreasingIndex) {
  struct Case {
    int32_t capacity;
    std::vector<int32_t> indices;
  };
  const Case cases[] = {
      {256, {}},
      {256, {1}},
      {256, {1, 2, 128, 255, 256}},
      {65536, {1, 255, 256, 257, 512, 513, 65535, 65536}},
      {16777216, {3, 256, 257, 65536, 65537, 16777216}},
      {2147483647, {1, 256, 257, 65537, 16777216, 16777217, 2147483646, 2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    VSparseArray array(c.capacity);
    std::vector<std::unique_ptr<VStreamable>> items;
    // Stored from the top down, so the order met is not the order stored.
    for (auto index = c.indices.rbegin(); index != c.indices.rend(); ++index) {
      items.push_back(std::make_unique<VStreamable>());
      array.Set(items.back().get(), *index);
    }
    std::vector<int32_t> met;
    array.ForEach([&](VStreamable* item) { met.push_back(array.IndexOf(item)); });
    EXPECT_EQ(met, c.indices);
    // The indexed walk names each item's own index.
    std::vector<int32_t> named;
    array.ForEachIndexed([&](int32_t index, VStreamable* item) {
      EXPECT_EQ(array.Get(index), item);
      named.push_back(index);
      return true;
    });
    EXPECT_EQ(named, c.indices);
    array.RemoveAll(true);
  }
}

// A visit that answers false ends the walk at once, from a leaf deep down
// as from the first one.
TEST(VSparseArrayWalkTest, TheIndexedWalkStopsWhereTheVisitSays) {
  VSparseArray array(2147483647);
  const std::vector<int32_t> indices = {1, 257, 65537, 16777217, 2147483647};
  std::vector<std::unique_ptr<VStreamable>> items;
  for (int32_t index : indices) {
    items.push_back(std::make_unique<VStreamable>());
    array.Set(items.back().get(), index);
  }
  for (size_t last = 0; last < indices.size(); ++last) {
    SCOPED_TRACE(last);
    std::vector<int32_t> met;
    array.ForEachIndexed([&](int32_t index, VStreamable*) {
      met.push_back(index);
      return index != indices[last];
    });
    const auto end = indices.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    EXPECT_EQ(met, std::vector<int32_t>(indices.begin(), end));
  }
  array.RemoveAll(true);
}

}  // namespace
