#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// The one msimg32 entry point the system uses. Callers reach it through
// GetProcAddress of the loaded "msimg32.dll", never directly, so that a
// missing library shows.
namespace w32 {

/// Copies the source rectangle onto the destination one, stretched by the
/// nearest pixel, leaving out source pixels of the colour `transparent`
/// (palette flags dropped). A monochrome device bitmap's bits take the
/// destination's text (0) and background (1) colours first, as BitBlt has
/// them; a copy within one bitmap reads it as it was before. FALSE for an
/// invalid device context or a negative or empty rectangle; TRUE on a
/// metafile's recording context, which records the call.
BOOL TransparentBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height,
                    HDC source, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                    int32_t sourceHeight, UINT transparent);

using TransparentBltProc = decltype(&TransparentBlt);

}  // namespace w32
