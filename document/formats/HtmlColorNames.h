#pragma once

#include <cstdint>
#include <string>

/// The colour's name among the CSS colour keywords (light grey as
/// "lightgrey"), never quoted; else "#RRGGBB", in double quotes when
/// quoted. Bits 24 to 31 are ignored.
std::string HtmlColorName(uint32_t color, bool quoted);
