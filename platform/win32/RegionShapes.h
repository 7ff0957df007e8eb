#pragma once

#include <cstdint>
#include <optional>

#include "platform/win32/BandedRegion.h"
#include "platform/win32/GdiObjects.h"

// Scan conversion of the curved and polygonal regions. A pixel (x, y) belongs
// to a shape when its centre (x + 0.5, y + 0.5) lies inside the outline, so
// the right and bottom edges stay outside, as they do for rectangles.
namespace w32 {

/// Largest width or height of an ellipse or rounded rectangle; the exact
/// pixel test then fits in 64 bits.
constexpr int32_t kMaxCurveExtent = 0x7FFF;
/// Largest magnitude of a polygon coordinate (GDI's 28-bit space).
constexpr int32_t kMaxPolygonCoordinate = 0x07FFFFFF;

/// The ellipse inscribed in the rectangle (edges put in order); none when
/// it is wider or taller than kMaxCurveExtent.
std::optional<BandedRegion> EllipseRegion(const RECT& box);
/// The rectangle with corners rounded by an ellipse of cornerWidth x
/// cornerHeight, each cut to the rectangle's size; none when too large.
std::optional<BandedRegion> RoundRectRegion(const RECT& box, int32_t cornerWidth,
                                            int32_t cornerHeight);

enum class FillRule { Alternate, Winding };

/// The polygon through the points, closed from the last to the first; none
/// for fewer than 3 points or a coordinate beyond kMaxPolygonCoordinate.
/// With a window, only the part inside it is built (a drawing call needs no
/// more, and a huge polygon then costs no more than the window).
std::optional<BandedRegion> PolygonRegion(const POINT* points, int32_t count, FillRule rule,
                                          const RECT* window = nullptr);

}  // namespace w32
