#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/tbport/System.h"
#include "services/VEnvironment.h"

namespace {

class VEnvironmentRandom : public ::testing::Test {
 protected:
  void TearDown() override { tbport::hooks::ResetSystem(); }
};

TEST_F(VEnvironmentRandom, ResultsStayInTheirRangeOverManySeeds) {
  struct Case {
    int32_t low;
    int32_t high;
    int64_t lowest;
    int64_t highest;
  };
  const Case kCases[] = {
      {1, 32000, 1, 31999},
      {10, 0, 10, 19},  // upward from low, whichever is larger
      {-100, 100, -100, 99},
      {5, 5, 5, 5},
      {0, 1, 0, 0},
      // Spans beyond 16 bits need the 64-bit product.
      {0, 1000000000, 0, 999999999},
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
    for (int32_t seed = 1; seed <= 300; ++seed) {
      tbport::hooks::SetRandomSeed(seed);
      for (int32_t draw = 0; draw < 10; ++draw) {
        const int32_t value = VEnvironment::RandomInRange(c.low, c.high);
        ASSERT_GE(value, c.lowest);
        ASSERT_LE(value, c.highest);
      }
    }
  }
}

// The draw is a 16-bit fraction of the span: over a span of 65536 it is the
// porting layer's number moved up by 32768.
TEST_F(VEnvironmentRandom, TheOffsetIsTheDrawScaledToTheSpan) {
  for (int32_t seed = 1; seed <= 50; ++seed) {
    tbport::hooks::SetRandomSeed(seed);
    const int32_t draw = tbport::Random() + 32768;
    tbport::hooks::SetRandomSeed(seed);
    EXPECT_EQ(VEnvironment::RandomInRange(-7, 65529), -7 + draw);
    tbport::hooks::SetRandomSeed(seed);
    EXPECT_EQ(VEnvironment::RandomInRange(0, 32000), (int64_t{draw} * 32000) >> 16);
  }
}

TEST_F(VEnvironmentRandom, EveryValueOfASmallRangeComesUp) {
  std::set<int32_t> seen;
  tbport::hooks::SetRandomSeed(1);
  for (int32_t draw = 0; draw < 1000; ++draw) seen.insert(VEnvironment::RandomInRange(3, 8));
  EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5, 6, 7}));
}

}  // namespace
