/*
 * Checks the size index against a plain map that recomputes each answer by walking its entries.
 * One long seeded run applies the same changes to both and compares counts, sums and hits; two
 * smaller tests cover the scaling limits and the count of negative entries.
 */
#include "grid/VSizeIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>

namespace {

/// The same entries in a plain ordered map, summed by walking.
struct Model {
  std::map<int32_t, int32_t> sizes;
  double zoom = 1.0;

  VSizeIndex::Sums Below(int64_t number, bool zoomed) const {
    VSizeIndex::Sums sums;
    for (const auto& [key, size] : sizes) {
      // The map iterates in ascending order, so no later key can qualify.
      if (key >= number) break;
      ++sums.count;
      sums.size += zoomed ? VSizeIndex::Scaled(size, zoom) : size;
    }
    return sums;
  }

  VSizeIndex::Hit FirstEndAbove(int64_t x, int64_t d, bool zoomed) const {
    VSizeIndex::Hit hit;
    int64_t count = 0;
    int64_t sum = 0;
    for (const auto& [key, size] : sizes) {
      const int64_t scaled = zoomed ? VSizeIndex::Scaled(size, zoom) : size;
      ++count;
      sum += scaled;
      // count already includes this key, so key - count is how many numbers up to it have no
      // entry.
      const int64_t end = sum + d * (key - count);
      if (end > x) {
        hit.found = true;
        hit.number = key;
        hit.size = scaled;
        hit.end = end;
        return hit;
      }
      hit.previousNumber = key;
      hit.previousEnd = end;
    }
    return hit;
  }
};

void ExpectSame(const VSizeIndex::Hit& got, const VSizeIndex::Hit& want, int64_t x) {
  EXPECT_EQ(got.found, want.found) << x;
  EXPECT_EQ(got.number, want.number) << x;
  EXPECT_EQ(got.size, want.size) << x;
  EXPECT_EQ(got.end, want.end) << x;
  EXPECT_EQ(got.previousNumber, want.previousNumber) << x;
  EXPECT_EQ(got.previousEnd, want.previousEnd) << x;
}

TEST(VSizeIndexTest, ScalingTruncatesEachTermAndSaturates) {
  struct Case {
    int32_t size;
    double zoom;
    int32_t scaled;
  };
  // Truncation goes toward zero: 49.5 gives 49 and -49.5 gives -49, where rounding down would give
  // -50.
  for (const Case& c : {Case{33, 1.5, 49}, Case{-33, 1.5, -49}, Case{80, 0.25, 20}, Case{3, 0.25, 0},
                        Case{32000, 10.0, 320000}, Case{32767, 1e9, INT32_MAX},
                        Case{-32768, 1e9, INT32_MIN}})
    EXPECT_EQ(VSizeIndex::Scaled(c.size, c.zoom), c.scaled) << c.size << " x " << c.zoom;
}

// Seeded random puts, erases and zoom changes against the map: the sums
// below every number and the hit of every position agree, zoomed or not.
TEST(VSizeIndexTest, SumsAndHitsFollowEveryChange) {
  std::mt19937 random(46);
  VSizeIndex index;
  Model model;
  const int32_t kNumbers[] = {1, 2, 3, 5, 8, 13, 100, 255, 256, 257, 65536, 16777216, 2147483646, 2147483647};
  auto pickNumber = [&] {
    // Drawing from small pools makes numbers recur, so puts also resize entries and erases also
    // find them. All numbers start at 1.
    if (random() % 2) return kNumbers[random() % std::size(kNumbers)];
    return static_cast<int32_t>(1 + random() % 300);
  };
  const double kZooms[] = {0.25, 1.0, 1.5, 10.0};
  for (int step = 0; step < 3000; ++step) {
    const uint32_t what = random() % 10;
    if (what < 6) {
      const int32_t number = pickNumber();
      // Sizes run from 0 to 199, since FirstEndAbove needs entries that are not negative.
      const int32_t size = static_cast<int32_t>(random() % 200);
      index.Put(number, size);
      model.sizes[number] = size;
    } else if (what < 9) {
      const int32_t number = pickNumber();
      index.Erase(number);
      model.sizes.erase(number);
    } else {
      model.zoom = kZooms[random() % std::size(kZooms)];
      index.SetZoom(model.zoom);
    }
    ASSERT_EQ(index.Count(), static_cast<int32_t>(model.sizes.size()));
    // Comparing on every tenth step lets puts, erases and zoom changes pile up while the zoomed
    // sums are stale.
    if (step % 10) continue;
    // Unzoomed questions come first, so they are also asked before a pending rebuild has run.
    for (bool zoomed : {false, true}) {
      // The last two bounds differ only by entry 2147483647, which the first leaves out and the
      // second takes in.
      for (int64_t number : {int64_t{0}, int64_t{1}, int64_t{150}, int64_t{300}, int64_t{2147483647},
                             int64_t{2147483648}}) {
        const VSizeIndex::Sums got = index.Below(number, zoomed);
        const VSizeIndex::Sums want = model.Below(number, zoomed);
        EXPECT_EQ(got.count, want.count) << number;
        EXPECT_EQ(got.size, want.size) << number;
      }
      for (int64_t d : {int64_t{0}, int64_t{20}}) {
        // No end is negative, so -1 hits the first entry. With d 0 the sums stay far below
        // 2147483647, so that x finds nothing and leaves the last entry as previous.
        for (int64_t x : {int64_t{-1}, int64_t{0}, static_cast<int64_t>(random() % 5000),
                          static_cast<int64_t>(random() % 50000),
                          int64_t{2147483647}})
          ExpectSame(index.FirstEndAbove(x, d, zoomed), model.FirstEndAbove(x, d, zoomed), x);
      }
    }
  }
  index.Clear();
  EXPECT_EQ(index.Count(), 0);
  EXPECT_EQ(index.Below(2147483648, false).count, 0);
}

TEST(VSizeIndexTest, NegativeEntriesAreCountedUntilGone) {
  VSizeIndex index;
  index.Put(4, -5);
  index.Put(9, 7);
  EXPECT_TRUE(index.HasNegative());
  // Changing the sign goes through Erase and NewNode: freeing -5 takes the count from 1 to 0, and
  // adding 5 leaves it there.
  index.Put(4, 5);
  EXPECT_FALSE(index.HasNegative());
  index.Put(6, -1);
  index.Erase(6);
  EXPECT_FALSE(index.HasNegative());
  // Leaves a negative entry in place, so that Clear itself has to reset the count.
  index.Put(6, -1);
  index.Clear();
  EXPECT_FALSE(index.HasNegative());
}

}  // namespace
