/*
 * Checks the map's key order, lookups and range removal, and above all its reference counting. The
 * tests create holders on which they keep a reference of their own, so a holder stays readable
 * after the map lets go of it, and its count tells how many pairs still refer to it.
 */
#include "cells/BandAttributeMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

#include "cells/SharedAttributes.h"

namespace {

// Holders the test keeps a reference on, so their counts show what the
// map holds.
class Holders {
 public:
  // Relies on a new holder starting with a count of 1, which is the test's own reference; the
  // destructor gives it back.
  explicit Holders(int32_t count) {
    for (int32_t i = 0; i < count; ++i) holders_.push_back(new SharedAttributes());
  }
  ~Holders() {
    for (SharedAttributes* holder : holders_) SharedAttributes::Release(holder);
  }
  Holders(const Holders&) = delete;
  Holders& operator=(const Holders&) = delete;

  SharedAttributes* operator[](size_t i) const { return holders_[i]; }
  int32_t Count(size_t i) const { return holders_[i]->GetRefCount(); }

 private:
  std::vector<SharedAttributes*> holders_;
};

std::vector<int32_t> Keys(BandAttributeMap& map) {
  std::vector<int32_t> keys;
  for (int32_t i = 1; i <= map.Count(); ++i) keys.push_back(map.GetAt(i).key);
  return keys;
}

TEST(BandAttributeMapTest, KeepsKeysSortedAndOneReferencePerPair) {
  Holders holders(3);
  {
    // The inner scope ends the map while the holders still live, so the counts can be read after
    // its destructor has run.
    BandAttributeMap map;
    map.Set(6, holders[0]);
    map.Set(-2, holders[1]);
    map.Set(3, holders[0]);
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{-2, 3, 6}));
    // One reference of the test's own and one for each of the keys 6 and 3, which share this
    // holder.
    EXPECT_EQ(holders.Count(0), 3);
    EXPECT_EQ(map.Find(3), holders[0]);
    EXPECT_EQ(map.Find(-2), holders[1]);
    EXPECT_EQ(map.Find(4), nullptr);
    // 4 falls between two keys and 7 lies past the last one, where the search answers a position
    // beyond the list.
    EXPECT_EQ(map.Find(7), nullptr);

    map.Set(3, holders[2]);  // replacing releases the old holder
    EXPECT_EQ(map.Find(3), holders[2]);
    EXPECT_EQ(holders.Count(0), 2);
    EXPECT_EQ(holders.Count(2), 2);
    map.Set(6, nullptr);  // null removes the pair
    map.Set(5, nullptr);  // and a missing key stays missing
    EXPECT_EQ(Keys(map), (std::vector<int32_t>{-2, 3}));
    EXPECT_EQ(holders.Count(0), 1);
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(holders.Count(i), 1) << "the map's end releases";
}

TEST(BandAttributeMapTest, RemoveRangeReleasesWithoutRenumbering) {
  const std::vector<int32_t> kKeys = {2, 3, 4, 6};
  struct Case {
    const char* name;
    int32_t first;
    int32_t count;
    std::vector<int32_t> left;
  };
  // Ranges are first and count: -5 with count 8 ends at key 2, so only that key goes, while 6 with
  // the largest count has an end that does not fit in 32 bits.
  const Case kCases[] = {
      {"the keys of the band go, later ones keep their numbers", 3, 2, {2, 6}},
      {"a band between keys removes nothing", 5, 1, {2, 3, 4, 6}},
      {"a count of 0 removes nothing", 2, 0, {2, 3, 4, 6}},
      {"a negative count removes nothing", 3, -2, {2, 3, 4, 6}},
      {"a band over all", 1, 100, {}},
      {"a band reaching past the largest key", 6, 2147483647, {2, 3, 4}},
      {"a band ending at the first key", -5, 8, {3, 4, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Holders holders(kKeys.size());
    // Declared after the holders and so destroyed before them, while the test's references still
    // keep them alive.
    BandAttributeMap map;
    for (size_t i = 0; i < kKeys.size(); ++i) map.Set(kKeys[i], holders[i]);
    map.RemoveRange(c.first, c.count);
    EXPECT_EQ(Keys(map), c.left);
    for (size_t i = 0; i < kKeys.size(); ++i) {
      const bool kept = std::find(c.left.begin(), c.left.end(), kKeys[i]) != c.left.end();
      // A kept key counts the test's reference and the map's; a removed one only the test's.
      EXPECT_EQ(holders.Count(i), kept ? 2 : 1) << "key " << kKeys[i];
      EXPECT_EQ(map.Find(kKeys[i]), kept ? holders[i] : nullptr);
    }
  }
}

}  // namespace
