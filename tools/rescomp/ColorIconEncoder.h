#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/rescomp/Diagnostics.h"
#include "tools/rescomp/SourceModel.h"

namespace rescomp {

/// Answers a colour component (0 to 255) of the legend, reporting what does
/// not resolve or fit.
using ComponentResolver = std::function<std::optional<int64_t>(const ValueRef&)>;

/// The stored (big-endian) 'cicn' data of a pixel-art icon: an 8-bit indexed
/// pixel map with row bytes flagged 0x8000, index 0 white for the
/// transparent key and 1, 2, ... for the legend's colours in their order; a
/// mask set wherever the pixel is not transparent; the silhouette rows, or
/// the mask when there are none; address fields 0. Problems go to
/// diagnostics.
std::vector<uint8_t> EncodeColorIcon(const ColorIconSource& icon, const SourceLocation& location,
                                     const ComponentResolver& resolve, Diagnostics* diagnostics);

}  // namespace rescomp
