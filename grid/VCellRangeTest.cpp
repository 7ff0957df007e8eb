#include "grid/VCellRange.h"

#include <gtest/gtest.h>

namespace {

TEST(VCellRangeTest, EmptyMeansAnEndAtZeroOrBeforeItsStart) {
  constexpr int32_t kOpen = 2147483647;
  struct Case {
    const char* name;
    VCellRange range;
    bool empty;
  };
  const Case cases[] = {
      {"the empty range", VCellRange(), true},
      {"one cell", VCellRange(3, 4, 3, 4), false},
      {"the whole sheet", VCellRange(1, 1, kOpen, kOpen), false},
      {"last column 0", VCellRange(0, 1, 0, 5), true},
      {"last row 0", VCellRange(1, 0, 5, 0), true},
      {"columns reversed", VCellRange(5, 1, 4, 1), true},
      {"rows reversed", VCellRange(1, 5, 1, 4), true},
      {"starts at 0, ends positive", VCellRange(0, 0, 2, 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.range.IsEmpty(), c.empty) << c.name;
}

}  // namespace
