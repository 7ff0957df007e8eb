#pragma once

#include <cstdint>

#include "platform/win32/Gdi.h"

// Device-dependent bitmaps made from a description or from a device-
// independent image, and the description of a bitmap read back.
namespace w32 {

/// A bitmap's description. It holds an address, so it is an in-memory
/// structure only, never stored.
struct BITMAP {
  int32_t bmType = 0;
  int32_t bmWidth = 0;
  int32_t bmHeight = 0;
  /// Bytes of one row of bmBits; even.
  int32_t bmWidthBytes = 0;
  uint16_t bmPlanes = 1;
  uint16_t bmBitsPixel = 0;
  void* bmBits = nullptr;
};

/// CreateDIBitmap: set the new bitmap's pixels from the image.
constexpr DWORD CBM_INIT = 0x04;
/// The colour table holds 16-bit indexes into the device context's palette.
constexpr UINT DIB_PAL_COLORS = 1;

/// A device-dependent bitmap of the description: rows of bmBits (when given)
/// are bmWidthBytes apart. Null (ERROR_INVALID_PARAMETER) for odd row bytes,
/// or fewer than a row needs, or more than one plane.
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
/// A bitmap in the device context's format (its selected bitmap's; the
/// screen's for null), `header`'s width and height. With CBM_INIT, `bits` is
/// the image in the format of `info` (BI_RGB, 1, 2, 4, 8, 16, 24 or 32 bits
/// per pixel, rows padded to 32 bits, bottom-up for a positive height), its
/// colours taken as RGB or, with DIB_PAL_COLORS, as indexes into the device
/// context's palette.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
/// Writes the bitmap's description into `out` (a BITMAP, at least `size`
/// bytes) and answers the bytes written; with a null `out`, the bytes it
/// would write. 0 for another kind of object, an invalid handle or too
/// small a size. bmBits is set for a DIB section only. A palette writes its
/// number of entries as a 16-bit word.
int32_t GetObjectA(HGDIOBJ object, int32_t size, void* out);

}  // namespace w32
