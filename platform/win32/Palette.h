#pragma once

#include <cstdint>

#include "platform/win32/DcAttributes.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"

// Palette mode of the GDI stand-in: a display of 8 bits per pixel with a
// system palette of 256 entries, switched on by a test. In palette mode the
// screen's bitmaps (compatible bitmaps, windows) are 8-bit device bitmaps
// whose colours are the system palette's: every colour drawn into them takes
// the nearest system palette entry. The system palette holds the 20 static
// colours of the default palette (entries 0-9 and 246-255); RealizePalette
// puts the entries of the device context's logical palette into the free
// entries between, and the device bitmaps show the new entries at once.
// Outside palette mode (the default, a true-colour display) palettes select
// and realize but change no colour.
namespace w32 {

/// A colour matched against the palette (the flag 0x02000000).
constexpr COLORREF PALETTERGB(uint8_t r, uint8_t g, uint8_t b) {
  return 0x02000000u | RGB(r, g, b);
}

/// Maps the entries of the palette selected in the device context into the
/// system palette; the number of entries mapped (0 outside palette mode and
/// for the default palette), GDI_ERROR on failure.
UINT RealizePalette(HDC dc);
/// A palette maps anew at its next realization; a brush's origin resets.
/// TRUE for a palette or a brush, FALSE otherwise.
BOOL UnrealizeObject(HGDIOBJ object);
/// The system palette's entries from `start`, at most `count`; without
/// `entries` its size. 0 outside palette mode.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

namespace hooks {

/// Switches palette mode on (8 bits per pixel, NUMCOLORS 20, SIZEPALETTE
/// 256, COLORRES 18, RASTERCAPS with RC_PALETTE, a fresh system palette) or
/// off (the true-colour display). ResetGdi switches it off.
void SetPaletteMode(bool on);
bool PaletteMode();

}  // namespace hooks
}  // namespace w32
