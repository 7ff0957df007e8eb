#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"

/// A straight line held as its rectangle: (left, top) is the left end point,
/// width the horizontal extent and height the vertical extent as a magnitude;
/// the rising flag says which way the line runs from its left end.
class VLineShape : public VShape {
 public:
  VLineShape() = default;
  /// The end point with the smaller x (the first when both x are equal)
  /// becomes (left, top).
  VLineShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  VLineShape(const VLineShape&) = default;
  VLineShape& operator=(const VLineShape&) = default;
  ~VLineShape() override = default;

  /// A negative height makes the line fall from its left end; the magnitude is
  /// stored. The width is stored as given.
  void SetSize(int32_t width, int32_t height) override;

  /// True when the left end point lies at or below the right one (its y is
  /// greater than or equal): the line rises to the right on the screen.
  bool IsRising() const { return rising_ != 0; }

 private:
  uint8_t rising_ = 0;
};
