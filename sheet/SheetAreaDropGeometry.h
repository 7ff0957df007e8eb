#pragma once

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "panes/VPane.h"

// What the area's drop test and its drop feedback share: the drag kinds a
// header takes, and where a view lies in the area.
namespace sheet_drop {

constexpr int32_t kColumnKinds = 128 | 256 | 512;
constexpr int32_t kRowKinds = 16 | 32 | 64;

/// The view's box in the area's coordinates.
inline VRectShape BoxInArea(const VPane& area, const VPane& view) {
  int32_t ax = 0, ay = 0, vx = 0, vy = 0, width = 0, height = 0;
  area.GetOrigin(&ax, &ay);
  view.GetOrigin(&vx, &vy);
  view.GetSize(&width, &height);
  return VRectShape(static_cast<int32_t>(int64_t{vx} - ax), static_cast<int32_t>(int64_t{vy} - ay),
                    width, height);
}

/// Whether the box, grown by the margins, holds the point.
inline bool BoxHolds(const VRectShape& box, int64_t x, int64_t y, int32_t left = 0,
                     int32_t top = 0, int32_t right = 0, int32_t bottom = 0) {
  const int64_t boxLeft = box.GetLeft();
  const int64_t boxTop = box.GetTop();
  return x >= boxLeft - left && x < boxLeft + box.GetWidth() + right && y >= boxTop - top &&
         y < boxTop + box.GetHeight() + bottom;
}

}  // namespace sheet_drop
