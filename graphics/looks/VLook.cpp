#include "graphics/looks/VLook.h"

#include <array>

namespace {

using w32::RGB;

// Colour codes 0 to 16.
constexpr std::array<uint32_t, 17> kStandardColors = {
    RGB(255, 255, 255),  // white
    RGB(230, 230, 230),  // greys, lightest first
    RGB(204, 204, 204),
    RGB(179, 179, 179),
    RGB(153, 153, 153),
    RGB(128, 128, 128),
    RGB(104, 104, 104),
    RGB(77, 77, 77),
    RGB(52, 52, 52),
    RGB(26, 26, 26),
    RGB(0, 0, 0),        // black
    RGB(255, 0, 0),      // red
    RGB(0, 255, 0),      // green
    RGB(0, 0, 255),      // blue
    RGB(255, 255, 0),    // yellow
    RGB(255, 15, 255),   // magenta, with green 15 as it always was
    RGB(0, 255, 255),    // cyan
};

}  // namespace

uint32_t VLook::StandardTableColor(int32_t code) {
  if (code < 0 || code >= static_cast<int32_t>(kStandardColors.size())) return kNoColor;
  return kStandardColors[code];
}
