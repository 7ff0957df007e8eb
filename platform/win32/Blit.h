#pragma once

#include <cstdint>

#include "platform/win32/Gdi.h"

// Bit copies between device contexts and the bits of bitmaps, in the GDI
// stand-in.
//
// A blit combines three inputs per pixel, bit by bit over the 24 colour
// bits: the pattern P (the destination's selected brush), the source S and
// the destination D. Bits 16-23 of the raster operation are its truth table:
// the result bit is bit (4 * P + 2 * S + D) of that byte, so all 256 ternary
// operations work. A source in another format is converted first:
// - a monochrome bitmap (1 bit per pixel, not a DIB section) going to colour
//   gives 0 bits the destination's text colour and 1 bits its background
//   colour;
// - colour going to a monochrome bitmap gives 1 (white) where the pixel
//   equals the source context's background colour and 0 (black) elsewhere;
// - any other source pixel is taken as its colour.
// Destination pixels are clipped to the destination's clip region and
// bitmap; a destination pixel whose source pixel lies outside the source
// bitmap stays as it was. The destination's mix mode plays no part.
namespace w32 {

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Stretch modes.
constexpr int32_t BLACKONWHITE = 1;
constexpr int32_t WHITEONBLACK = 2;
constexpr int32_t COLORONCOLOR = 3;
constexpr int32_t HALFTONE = 4;
constexpr int32_t STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int32_t STRETCH_ORSCANS = WHITEONBLACK;
constexpr int32_t STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int32_t STRETCH_HALFTONE = HALFTONE;

/// The result of the raster operation for one pixel's pattern, source and
/// destination colours.
COLORREF Rop3(DWORD rop, COLORREF pattern, COLORREF source, COLORREF destination);

/// `source` may be null for an operation that does not read it.
BOOL BitBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
            int32_t sourceX, int32_t sourceY, DWORD rop);
/// Copies the source rectangle onto the destination one, scaled; a negative
/// width or height on one side only mirrors. Shrinking merges the source
/// pixels that fall on one destination pixel by the destination's stretch
/// mode: BLACKONWHITE ANDs them, WHITEONBLACK ORs them, COLORONCOLOR and
/// HALFTONE keep the first.
BOOL StretchBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source,
                int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                DWORD rop);
/// Fills the rectangle with the pattern by an operation that reads no source.
BOOL PatBlt(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, DWORD rop);
/// The previous mode; 0 on failure or for a mode outside 1..4. A new device
/// context has BLACKONWHITE.
int32_t SetStretchBltMode(HDC dc, int32_t mode);
int32_t GetStretchBltMode(HDC dc);

/// Copies at most `bytes` of the bitmap's pixels as rows from the top, each
/// padded to 16 bits; the number of bytes copied, 0 on failure. Without
/// `bits`, the number of bytes the whole bitmap takes.
int32_t GetBitmapBits(HBITMAP bitmap, int32_t bytes, void* bits);
/// Sets the pixels from rows laid out as GetBitmapBits gives them; the
/// number of bytes used.
int32_t SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);

/// Reads `lines` scan lines from `start` into `bits` in the format of the
/// header in `info` (1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed;
/// biHeight > 0 bottom-up with scan line 0 the bottom row, < 0 top-down),
/// rows padded to 32 bits, and writes the colour table for 8 bits or fewer:
/// the bitmap's own when its depth is the same, else a standard one the
/// pixels are matched to. Without `bits`: with biBitCount 0 fills the
/// header (size, depth, biSizeImage) and answers 1; otherwise the colour
/// table and biSizeImage. Answers the scan lines copied, 0 on failure. `dc`
/// must be valid.
int32_t GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                  UINT usage);
/// Writes `lines` scan lines from `start` laid out as GetDIBits describes;
/// each pixel takes the nearest colour of the bitmap's format. Answers the
/// scan lines copied, 0 on failure.
int32_t SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                  const BITMAPINFO* info, UINT usage);

}  // namespace w32
