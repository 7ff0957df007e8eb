#include "graphics/looks/VLook.h"

#include <array>

namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}

// Colour codes 0 to 16.
constexpr std::array<uint32_t, 17> kStandardColors = {
    Rgb(255, 255, 255),  // white
    Rgb(230, 230, 230),  // greys, lightest first
    Rgb(204, 204, 204),
    Rgb(179, 179, 179),
    Rgb(153, 153, 153),
    Rgb(128, 128, 128),
    Rgb(104, 104, 104),
    Rgb(77, 77, 77),
    Rgb(52, 52, 52),
    Rgb(26, 26, 26),
    Rgb(0, 0, 0),        // black
    Rgb(255, 0, 0),      // red
    Rgb(0, 255, 0),      // green
    Rgb(0, 0, 255),      // blue
    Rgb(255, 255, 0),    // yellow
    Rgb(255, 15, 255),   // magenta, with green 15 as it always was
    Rgb(0, 255, 255),    // cyan
};

}  // namespace

uint32_t VLook::StandardTableColor(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(kStandardColors.size())) return kNoColor;
  return kStandardColors[code];
}
