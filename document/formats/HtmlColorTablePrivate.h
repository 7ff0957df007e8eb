#pragma once

// The colour names HtmlColorName searches. The table is generated from a
// list kept with its script (tools/html_colors); a test compares the two.

#include <cstdint>

namespace html_colors {

struct ColorEntry {
  const char* name;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

/// The CSS colour keywords, "lightgrey" for light grey and the "gray"
/// spellings elsewhere, in alphabetical order.
constexpr int32_t kColorCount = 140;
extern const ColorEntry kColors[kColorCount];

}  // namespace html_colors
