#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"

// Attributes of a device context beyond its selected objects: text
// alignment, text and background colours, the background mode, the mix mode
// of pens and brushes, the logical palette, and the flush of GDI's batch. Failing calls answer as GDI does (GDI_ERROR,
// CLR_INVALID, null) and are logged like every other GDI call.
namespace w32 {

constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// SetTextAlign flags.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Binary raster operations (mix modes) of SetROP2: how the pen or brush
// colour P combines with the pixel D, bit by bit. Bit (2 * P + D) of
// (mode - 1) is the result bit.
constexpr int32_t R2_BLACK = 1;
constexpr int32_t R2_NOTMERGEPEN = 2;
constexpr int32_t R2_MASKNOTPEN = 3;
constexpr int32_t R2_NOTCOPYPEN = 4;
constexpr int32_t R2_MASKPENNOT = 5;
constexpr int32_t R2_NOT = 6;
constexpr int32_t R2_XORPEN = 7;
constexpr int32_t R2_NOTMASKPEN = 8;
constexpr int32_t R2_MASKPEN = 9;
constexpr int32_t R2_NOTXORPEN = 10;
constexpr int32_t R2_NOP = 11;
constexpr int32_t R2_MERGENOTPEN = 12;
constexpr int32_t R2_COPYPEN = 13;
constexpr int32_t R2_MERGEPENNOT = 14;
constexpr int32_t R2_MERGEPEN = 15;
constexpr int32_t R2_WHITE = 16;

struct PALETTEENTRY {
  uint8_t peRed = 0;
  uint8_t peGreen = 0;
  uint8_t peBlue = 0;
  uint8_t peFlags = 0;
};

constexpr uint16_t kPaletteVersion = 0x300;

/// A logical palette with room for up to 256 entries.
struct LOGPALETTE {
  uint16_t palVersion = kPaletteVersion;
  uint16_t palNumEntries = 0;
  PALETTEENTRY palPalEntry[256];
};

/// The previous alignment; GDI_ERROR on failure. A new device context has
/// TA_LEFT | TA_TOP | TA_NOUPDATECP (0).
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
/// The previous colour; CLR_INVALID on failure.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
/// The previous colour; CLR_INVALID on failure.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
/// The previous mode; 0 on failure or for a mode outside R2_BLACK..R2_WHITE.
/// A new device context has R2_COPYPEN.
int32_t SetROP2(HDC dc, int32_t mode);
int32_t GetROP2(HDC dc);
/// TRANSPARENT or OPAQUE (Gdi.h); the previous mode, 0 on failure. A new
/// device context is OPAQUE. The mode decides whether hatch gaps take the
/// background colour.
int32_t SetBkMode(HDC dc, int32_t mode);
int32_t GetBkMode(HDC dc);
/// Nothing is batched here: always TRUE.
BOOL GdiFlush();

/// Null for a version other than 0x300 or a count outside 1..256.
HPALETTE CreatePalette(const LOGPALETTE* palette);
/// Without `entries`, the palette's number of entries; otherwise the entries
/// copied, from `start`, at most `count`. 0 on failure.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
/// The previously selected palette; null on failure.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);

}  // namespace w32
