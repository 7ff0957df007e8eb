#pragma once

// The math service's factors for compound interest.
namespace tbport {

/// (1 + rate) raised to the periods.
double CompoundFactor(double rate, double periods);
/// (1 - (1 + rate) raised to -periods) / rate: what a payment of 1 per
/// period is worth now. At rate 0 it answers the periods, its limit.
double AnnuityFactor(double rate, double periods);

}  // namespace tbport
