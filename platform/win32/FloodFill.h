#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// Flood filling of the GDI stand-in. The area grows from the start pixel to
// its four neighbours (not the diagonal ones), within the visible region, and
// is painted with the selected brush by the mix mode, as PaintRgn paints. A
// colour is compared as the bitmap stores it: the colour given is first put
// into the bitmap's format (the nearest colour of an indexed bitmap, 5 bits
// a component at 16 bits), palette flags dropped.
namespace w32 {

/// The area bounded by pixels of the colour.
constexpr UINT FLOODFILLBORDER = 0;
/// The area of pixels of the colour.
constexpr UINT FLOODFILLSURFACE = 1;

/// FALSE when the start point is not visible, when it already has the
/// border colour (FLOODFILLBORDER) or has another colour than the one given
/// (FLOODFILLSURFACE), and for another type.
BOOL ExtFloodFill(HDC dc, int32_t x, int32_t y, COLORREF color, UINT type);

}  // namespace w32
