/*
 * Turns two end points, or a signed height, into a rectangle and a direction flag, since a height
 * kept as a magnitude cannot tell which way the line runs.
 */
#include "graphics/shapes/VLineShape.h"

VLineShape::VLineShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  bool firstIsLeft = x1 <= x2;
  int32_t leftX = firstIsLeft ? x1 : x2;
  int32_t leftY = firstIsLeft ? y1 : y2;
  int32_t rightX = firstIsLeft ? x2 : x1;
  int32_t rightY = firstIsLeft ? y2 : y1;
  VShape::SetOrigin(leftX, leftY);
  // The differences are taken in 64 bits because two int32 ends can lie further apart than int32
  // holds.
  VShape::SetSize(Wrap(int64_t{rightX} - leftX), Magnitude(Wrap(int64_t{rightY} - leftY)));
  rising_ = leftY >= rightY ? 1 : 0;
}

void VLineShape::SetSize(int32_t width, int32_t height) {
  rising_ = height >= 0 ? 1 : 0;
  VShape::SetSize(width, Magnitude(height));
}
