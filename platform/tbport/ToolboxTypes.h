#pragma once

#include <cstdint>

/// A relocatable block of the porting layer: the 32-bit number of a moveable
/// Win32 global-memory block, 0 meaning none.
using ToolboxHandle = uint32_t;

/// A rectangle of the porting layer, edges in 16 bits, in this field order.
struct ToolboxRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  friend bool operator==(const ToolboxRect&, const ToolboxRect&) = default;
};

/// A point of the porting layer: vertical first.
struct ToolboxPoint {
  int16_t v = 0;
  int16_t h = 0;
  friend bool operator==(const ToolboxPoint&, const ToolboxPoint&) = default;
};

/// A colour of the porting layer: each component 0 to 65535.
struct ToolboxRgbColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  friend bool operator==(const ToolboxRgbColor&, const ToolboxRgbColor&) = default;
};

/// A drawing port of the porting layer: a 32-bit number the layer issues,
/// 0 meaning none.
using ToolboxPort = uint32_t;
