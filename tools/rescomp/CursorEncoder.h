#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tools/rescomp/Diagnostics.h"
#include "tools/rescomp/SourceModel.h"

namespace rescomp {

/// Answers a hot-spot coordinate (0 to 15), reporting what does not
/// resolve or fit.
using CoordinateResolver = std::function<std::optional<int64_t>(const ValueRef&)>;

/// The stored (big-endian) 'CURS' data of a pixel-art cursor, 68 bytes: the
/// 16 image rows, the 16 mask rows (one 16-bit word per row, the leftmost
/// pixel in the high bit, set for '#'), then the hot spot, row first.
/// Problems go to diagnostics.
std::vector<uint8_t> EncodeCursor(const CursorSource& cursor, const SourceLocation& location,
                                  const CoordinateResolver& resolve, Diagnostics* diagnostics);

}  // namespace rescomp
