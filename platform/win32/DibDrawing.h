#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/Gdi.h"

// Drawing device-independent bitmaps given as a header, a colour table and
// bits, in the GDI stand-in. Only uncompressed bitmaps of the depths
// CreateDIBSection takes draw; the colour table follows the header.
namespace w32 {

/// Copies the bitmap's scan lines from `start` for `lines` lines, unscaled,
/// with the source point's pixel at (x, y). The number of scan lines drawn,
/// 0 on failure.
int32_t SetDIBitsToDevice(HDC dc, int32_t x, int32_t y, DWORD width, DWORD height,
                          int32_t sourceX, int32_t sourceY, UINT start, UINT lines,
                          const void* bits, const BITMAPINFO* info, UINT usage);
/// Stretches the source rectangle of the bitmap onto the destination one
/// by the raster operation, under the device context's stretch mode. The
/// number of scan lines, 0 on failure.
int32_t StretchDIBits(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                      int32_t sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                      DWORD rop);

/// Controls of the stand-in, for tests.
namespace hooks {

/// One call of the two above.
struct DibDrawing {
  bool stretched = false;
  RECT destination;
  /// The device context's stretch mode during the call.
  int32_t stretchMode = 0;
};
std::vector<DibDrawing> DibDrawings();
void ResetDibDrawings();

}  // namespace hooks
}  // namespace w32
