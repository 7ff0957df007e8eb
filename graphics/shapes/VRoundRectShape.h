#pragma once

#include <cstdint>

#include "graphics/shapes/VRectShape.h"

/// A rectangle whose corners are rounded by an ellipse of the corner size.
class VRoundRectShape : public VRectShape {
 public:
  /// The rectangle as VRectShape makes it; the corner sizes as given.
  VRoundRectShape(int32_t left, int32_t top, int32_t width, int32_t height, int32_t cornerWidth,
                  int32_t cornerHeight)
      : VRectShape(left, top, width, height),
        cornerWidth_(cornerWidth),
        cornerHeight_(cornerHeight) {}
  VRoundRectShape(const VRoundRectShape&) = default;
  VRoundRectShape& operator=(const VRoundRectShape&) = default;
  ~VRoundRectShape() override = default;

  int32_t GetCornerWidth() const { return cornerWidth_; }
  int32_t GetCornerHeight() const { return cornerHeight_; }

 private:
  int32_t cornerWidth_ = 0;
  int32_t cornerHeight_ = 0;
};
