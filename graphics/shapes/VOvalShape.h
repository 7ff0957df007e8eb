#pragma once

#include <cstdint>

#include "foundation/geometry/VShape.h"

/// The oval inscribed in its rectangle.
class VOvalShape : public VShape {
 public:
  VOvalShape() = default;
  /// Keeps left and top; width and height are stored as their magnitudes.
  VOvalShape(int32_t left, int32_t top, int32_t width, int32_t height)
      : VShape(left, top, width, height) {}
  VOvalShape(const VOvalShape&) = default;
  VOvalShape& operator=(const VOvalShape&) = default;
  ~VOvalShape() override = default;
};
