#pragma once

#include <cstdint>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/Text.h"

// Mapping and graphics modes of the GDI stand-in's device contexts. The
// stand-in maps coordinates in MM_TEXT only (one logical unit, one pixel;
// see Gdi.h): other mapping modes are refused, and the window and viewport
// extents, which MM_TEXT ignores, stay (1, 1). The graphics mode is kept
// (SaveDC keeps it too) but draws the same either way.
namespace w32 {

constexpr int32_t MM_TEXT = 1;
constexpr int32_t MM_ANISOTROPIC = 8;

constexpr int32_t GM_COMPATIBLE = 1;
constexpr int32_t GM_ADVANCED = 2;

/// The previous mode; 0 for a mode other than MM_TEXT.
int32_t SetMapMode(HDC dc, int32_t mode);
int32_t GetMapMode(HDC dc);
/// The previous mode; 0 for a mode other than GM_COMPATIBLE or GM_ADVANCED.
int32_t SetGraphicsMode(HDC dc, int32_t mode);
int32_t GetGraphicsMode(HDC dc);
/// TRUE and nothing changes, as MM_TEXT has it; the previous extent (1, 1)
/// in `previous` when given.
BOOL SetWindowExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous);
BOOL SetViewportExtEx(HDC dc, int32_t x, int32_t y, SIZE* previous);
BOOL GetWindowExtEx(HDC dc, SIZE* extent);
BOOL GetViewportExtEx(HDC dc, SIZE* extent);

}  // namespace w32
