#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"

/// A part of the oval inscribed in the rectangle, from a start angle over an
/// arc angle. Angles are held in a unit in which one full turn is pi, so d
/// degrees are held as d * pi / 360.
class VArcShape : public VShape {
 public:
  /// Angles in whole degrees, each reduced modulo 360 keeping its sign; a
  /// negative start is then turned forward by 360, a negative arc stays.
  VArcShape(int32_t left, int32_t top, int32_t width, int32_t height, int16_t startDegrees,
            int16_t arcDegrees);
  /// Angles already in the held unit, each reduced modulo pi keeping its sign;
  /// a negative start is then turned forward by pi, a negative arc stays.
  VArcShape(int32_t left, int32_t top, int32_t width, int32_t height, double startAngle,
            double arcAngle);
  VArcShape(const VArcShape&) = default;
  VArcShape& operator=(const VArcShape&) = default;
  ~VArcShape() override = default;

  /// The start angle in the held unit, 0 up to pi.
  double GetStartAngle() const { return startAngle_; }
  /// The arc angle in the held unit; negative arcs run the other way.
  double GetArcAngle() const { return arcAngle_; }

 private:
  double startAngle_ = 0.0;
  double arcAngle_ = 0.0;
};
