/*
 * Reduces an arc's two angles to within one turn, given either as whole degrees or in the held
 * unit, before storing them.
 */
#include "graphics/shapes/VArcShape.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kDegreesPerTurn = 360;
// One full turn in the held unit.
constexpr double kHeldTurn = std::numbers::pi;

double DegreesToHeld(int32_t degrees) { return degrees * kHeldTurn / kDegreesPerTurn; }

}  // namespace

VArcShape::VArcShape(int32_t left, int32_t top, int32_t width, int32_t height,
                     int16_t startDegrees, int16_t arcDegrees)
    : VShape(left, top, width, height) {
  // The remainder keeps the dividend's sign: -450 gives -90, which the next step turns into 270,
  // held as 3 * pi / 4.
  int32_t start = startDegrees % kDegreesPerTurn;
  if (start < 0) start += kDegreesPerTurn;
  startAngle_ = DegreesToHeld(start);
  arcAngle_ = DegreesToHeld(arcDegrees % kDegreesPerTurn);
}

VArcShape::VArcShape(int32_t left, int32_t top, int32_t width, int32_t height,
                     double startAngle, double arcAngle)
    : VShape(left, top, width, height) {
  double start = std::fmod(startAngle, kHeldTurn);
  if (start < 0.0) start += kHeldTurn;
  startAngle_ = start;
  arcAngle_ = std::fmod(arcAngle, kHeldTurn);
}
