/*
 * Checks both factors against hand-worked values within 1e-12, then at the edges where the rate is
 * 0 or -1.
 */
#include "platform/tbport/FinancialMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FinancialMathTest, FactorsAndTheirLimits) {
  struct Case {
    const char* what;
    double rate;
    double periods;
    double compound;
    double annuity;
  };
  const Case cases[] = {
      {"a year at five percent", 0.05, 1, 1.05, 1 / 1.05},
      {"two periods at one percent", 0.01, 2, 1.0201, (1 - 1 / 1.0201) / 0.01},
      {"rate 0: the periods", 0, 12, 1, 12},
      {"no periods", 0.1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(tbport::CompoundFactor(c.rate, c.periods), c.compound, 1e-12);
    EXPECT_NEAR(tbport::AnnuityFactor(c.rate, c.periods), c.annuity, 1e-12);
  }
  // At rate -1 nothing is left to compound; the annuity has no value.
  EXPECT_EQ(tbport::CompoundFactor(-1, 3), 0.0);
  // With a base of 0, pow(0, -3) is infinite, and so is the annuity built from it.
  EXPECT_FALSE(std::isfinite(tbport::AnnuityFactor(-1, 3)));
}

}  // namespace
