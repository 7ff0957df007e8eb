/*
 * Implements a rectangle as an origin and a size, with hit tests, insets and overlap tests. Edges
 * are derived from the four stored fields in 64 bits when needed. Changed values are narrowed back
 * to 32 bits by Wrap.
 */
#include "foundation/geometry/VShape.h"

#include "foundation/geometry/VPoint.h"

VShape::VShape(int32_t left, int32_t top, int32_t width, int32_t height)
    : left_(left), top_(top), width_(Magnitude(width)), height_(Magnitude(height)) {}

// The magnitude of the most negative value does not fit: it stays as it is,
// as 32-bit two's complement gives it, instead of overflowing.
int32_t VShape::Magnitude(int32_t value) {
  if (value >= 0) return value;
  return Wrap(-int64_t{value});
}

void VShape::SetOrigin(int32_t x, int32_t y) {
  left_ = x;
  top_ = y;
}

void VShape::SetSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

bool VShape::ContainsPoint(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  return left_ <= x && x < Right64() && top_ <= y && y < Bottom64();
}

bool VShape::ContainsRelative(const VPoint& point) const {
  int32_t x = 0;
  int32_t y = 0;
  point.Get(&x, &y);
  // A width or height of 0 or less leaves no coordinate that passes, so an empty shape contains
  // nothing.
  return 0 <= x && x < width_ && 0 <= y && y < height_;
}

void VShape::Inset(int32_t dx, int32_t dy) {
  left_ = Wrap(int64_t{left_} + dx);
  top_ = Wrap(int64_t{top_} + dy);
  // Both sides move, hence twice the amount: width 10 with dx 2 becomes 6.
  width_ = Wrap(int64_t{width_} - 2 * int64_t{dx});
  height_ = Wrap(int64_t{height_} - 2 * int64_t{dy});
}

bool VShape::Intersects(const VShape& other) const {
  return left_ <= other.Right64() && top_ <= other.Bottom64() && Right64() >= other.left_ &&
         Bottom64() >= other.top_;
}

void VShape::Clear() {
  left_ = 0;
  top_ = 0;
  width_ = 0;
  height_ = 0;
}

bool VShape::IsEmpty() const { return width_ <= 0 || height_ <= 0; }
