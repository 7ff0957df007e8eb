#pragma once

#include <cstdint>

#include "foundation/memory/VMemoryHandle.h"
#include "platform/win32/Msimg32.h"

class VLook;
class VString;

// The graphics module's state, which lives from InitGraphics to
// ReleaseGraphics: the appearance table of looks, the screen's resolution,
// msimg32's TransparentBlt and the display's palette. Everything runs on the
// host's thread; nothing is locked.

/// Entries of the appearance table. The host and panes name a look by its
/// index; an index outside the table stands for kAppearanceFallback.
enum AppearanceIndex : int32_t {
  kAppearanceMac = 0,
  kAppearanceWindows = 1,
  kAppearanceWindowsSecond = 2,
  kAppearanceCop = 3,
  kAppearanceCopSecond = 4,
  kAppearanceCount = 5,
  kAppearanceFallback = kAppearanceWindowsSecond,
};

/// Module start-up: fills the appearance table, reads the screen's
/// resolution and loads TransparentBlt from msimg32 when it is there.
void InitGraphics();
/// Module tear-down: deletes the looks, frees the palette entries and
/// unloads msimg32. Ports must not outlive it.
void ReleaseGraphics();

/// The look of an appearance index; entry 2 for an index outside 0 to 4.
/// Null outside InitGraphics .. ReleaseGraphics.
VLook* GetLook(int32_t index);
/// The look of the appearance index the host asks for now.
VLook* GetCurrentLook();

/// The colour of a colour code as 0x00BBGGRR: the current look's, or the
/// standard table's when there is no look; 0xFFFFFFFF for a code without a
/// colour.
uint32_t StandardColor(int32_t code);
/// The bytes of a 0x00BBGGRR colour.
void SplitRgb(uint32_t color, uint8_t* red, uint8_t* green, uint8_t* blue);
/// StandardColor split into its bytes.
void SplitStandardColor(int32_t code, uint8_t* red, uint8_t* green, uint8_t* blue);
/// The current look's font of a font code against the device context (null:
/// the screen); false when there is no look or it has no font for the code.
bool StandardFont(w32::HDC dc, int32_t code, VString& name, int16_t* size, uint8_t* bold,
                  uint8_t* italic);

/// Pixels per logical inch of the screen, as InitGraphics read them (0
/// before the first start-up).
int32_t GetScreenResolutionX();
int32_t GetScreenResolutionY();

/// msimg32's TransparentBlt; null when the library or the function is
/// missing, and outside InitGraphics .. ReleaseGraphics.
w32::TransparentBltProc GetTransparentBlt();

/// Colours of the display's palette: 0 until the first context is
/// attached, -1 for a display without a palette.
int16_t GetPaletteColorCount();
void SetPaletteColorCount(int16_t count);
/// The copy of the palette's entries (count x 4 bytes), 0 for none. The
/// module owns the block: setting another one disposes of the former, and
/// ReleaseGraphics disposes of the last.
VMemoryHandle GetPaletteEntries();
void SetPaletteEntries(VMemoryHandle entries);
