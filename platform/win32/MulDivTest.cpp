/*
 * Checks MulDiv against a table of inputs and expected results, one loop for all rows.
 */
#include "platform/win32/MulDiv.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

TEST(Win32MulDivTest, RoundsHalfAwayFromZeroAndRefusesWhatDoesNotFit) {
  struct Case {
    int32_t number;
    int32_t numerator;
    int32_t denominator;
    int32_t expected;
  };
  // An expected -1 is a rounded quotient in the fourth row but the failure value in the last two.
  const Case kCases[] = {
      {11, 72, 96, 8},       // 8.25
      {13, 72, 96, 10},      // 9.75
      {1, 1, 2, 1},          // 0.5 rounds up
      {-1, 1, 2, -1},        // -0.5 rounds down
      {3, 1, -2, -2},        // -1.5
      {-3, -1, 2, 2},        // 1.5
      {0x40000000, 4, 4, 0x40000000},  // the product passes 32 bits
      {INT32_MAX, 2, 1, -1},           // the result does not fit
      {5, 7, 0, -1},
  };
  for (const Case& c : kCases) {
    // Puts the row's inputs in a failure message, as all rows share one EXPECT_EQ.
    SCOPED_TRACE(::testing::Message() << c.number << " * " << c.numerator << " / " << c.denominator);
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
  }
}

}  // namespace
}  // namespace w32
