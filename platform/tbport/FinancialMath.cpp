/*
 * Computes compound-interest factors directly with std::pow.
 */
#include "platform/tbport/FinancialMath.h"

#include <cmath>

namespace tbport {

double CompoundFactor(double rate, double periods) { return std::pow(1.0 + rate, periods); }

double AnnuityFactor(double rate, double periods) {
  // The formula below would divide 0 by 0 here.
  if (rate == 0.0) return periods;
  return (1.0 - std::pow(1.0 + rate, -periods)) / rate;
}

}  // namespace tbport
