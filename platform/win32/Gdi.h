#pragma once

#include <cstdint>

#include "platform/win32/Brushes.h"
#include "platform/win32/DcAttributes.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Pens.h"

// Device contexts, bitmaps and stock objects of the GDI stand-in. Every
// device context is a memory device context drawing into the bitmap selected
// into it; the screen exists only as the device capabilities a test sets.
//
// Coordinates given to a device context are logical: device = logical -
// window origin + viewport origin. Clip regions are kept in device
// coordinates. The pens, brushes, attributes and drawing calls come with
// this header.
namespace w32 {

// GetObjectType.
constexpr uint32_t OBJ_PEN = 1;
constexpr uint32_t OBJ_BRUSH = 2;
constexpr uint32_t OBJ_DC = 3;
constexpr uint32_t OBJ_PAL = 5;
constexpr uint32_t OBJ_FONT = 6;
constexpr uint32_t OBJ_BITMAP = 7;
constexpr uint32_t OBJ_REGION = 8;
constexpr uint32_t OBJ_MEMDC = 10;
// --- Enhanced metafiles ---
constexpr uint32_t OBJ_ENHMETADC = 12;

// GetStockObject.
constexpr int32_t WHITE_BRUSH = 0;
constexpr int32_t LTGRAY_BRUSH = 1;
constexpr int32_t GRAY_BRUSH = 2;
constexpr int32_t DKGRAY_BRUSH = 3;
constexpr int32_t BLACK_BRUSH = 4;
constexpr int32_t NULL_BRUSH = 5;
constexpr int32_t HOLLOW_BRUSH = NULL_BRUSH;
constexpr int32_t WHITE_PEN = 6;
constexpr int32_t BLACK_PEN = 7;
constexpr int32_t NULL_PEN = 8;
constexpr int32_t OEM_FIXED_FONT = 10;
constexpr int32_t ANSI_FIXED_FONT = 11;
constexpr int32_t ANSI_VAR_FONT = 12;
constexpr int32_t SYSTEM_FONT = 13;
constexpr int32_t DEVICE_DEFAULT_FONT = 14;
constexpr int32_t DEFAULT_PALETTE = 15;
constexpr int32_t SYSTEM_FIXED_FONT = 16;
constexpr int32_t DEFAULT_GUI_FONT = 17;
/// The stand-in's own index for the 1 x 1 monochrome bitmap that every new
/// memory device context starts with.
constexpr int32_t STANDIN_DEFAULT_BITMAP = 21;

// GetDeviceCaps.
constexpr int32_t TECHNOLOGY = 2;
constexpr int32_t HORZSIZE = 4;
constexpr int32_t VERTSIZE = 6;
constexpr int32_t HORZRES = 8;
constexpr int32_t VERTRES = 10;
constexpr int32_t BITSPIXEL = 12;
constexpr int32_t PLANES = 14;
constexpr int32_t NUMCOLORS = 24;
constexpr int32_t LOGPIXELSX = 88;
constexpr int32_t LOGPIXELSY = 90;
constexpr int32_t SIZEPALETTE = 104;
constexpr int32_t COLORRES = 108;
constexpr int32_t DT_RASDISPLAY = 1;
// --- Printers ---
constexpr int32_t PHYSICALWIDTH = 110;
constexpr int32_t PHYSICALHEIGHT = 111;
constexpr int32_t PHYSICALOFFSETX = 112;
constexpr int32_t PHYSICALOFFSETY = 113;
constexpr int32_t DT_RASPRINTER = 2;
// --- Palettes ---
constexpr int32_t RASTERCAPS = 38;
constexpr int32_t RC_BITBLT = 0x0001;
constexpr int32_t RC_BITMAP64 = 0x0008;
constexpr int32_t RC_DI_BITMAP = 0x0080;
constexpr int32_t RC_PALETTE = 0x0100;
constexpr int32_t RC_DIBTODEV = 0x0200;
constexpr int32_t RC_STRETCHBLT = 0x0800;
constexpr int32_t RC_FLOODFILL = 0x1000;
constexpr int32_t RC_STRETCHDIB = 0x2000;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;
constexpr uint32_t BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  int32_t biWidth = 0;
  /// Positive: rows bottom-up; negative: top-down.
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  /// Colour-table entries; 0 means all 2^biBitCount for 8 bits or fewer.
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

/// The header with room for a colour table of up to 256 entries.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

/// Answers the previous object of the same kind; for a region, the clip
/// region's kind (SIMPLEREGION, ...) as a number. Null on failure; a bitmap
/// selected into another device context is refused.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// Refuses a stock object silently (TRUE, nothing happens) and an object
/// selected into a device context, or kept by one's saved state (FALSE).
BOOL DeleteObject(HGDIOBJ object);
/// OBJ_PEN, ...; OBJ_MEMDC for a device context; 0 for an invalid handle.
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetStockObject(int32_t index);
/// The object of that type (OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP,
/// OBJ_PAL) selected into the device context.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

/// A memory device context with GDI's defaults: the 1 x 1 monochrome bitmap,
/// black pen, white brush, system font, default palette, black text on a
/// white back, opaque. Null stands for the screen.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
/// A bitmap in the format of the device context's selected bitmap (the
/// screen's for null). Zero width or height gives a 1 x 1 monochrome one.
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
/// A device-dependent bitmap; rows of `bits`, when given, are padded to 16
/// bits. Only one plane.
HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel,
                     const void* bits);
/// A bitmap whose pixels the caller reaches through *bits (kept while the
/// bitmap lives), rows padded to 32 bits. Uncompressed (BI_RGB) 1, 2, 4, 8,
/// 16 (5-5-5), 24 and 32 bits per pixel, with the colour table of `info`.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         uintptr_t section, DWORD offset);
// --- DIB colour tables ---
/// Copies up to `count` entries, from `start`, of the colour table of the
/// DIB section selected into the device context; answers how many. 0 when
/// the selected bitmap is no indexed DIB section.
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);

/// The new saved level (1 for the first); 0 on failure.
int32_t SaveDC(HDC dc);
/// A positive level restores that state and drops it and later ones; a
/// negative one counts back from the latest.
BOOL RestoreDC(HDC dc, int32_t level);
BOOL SetViewportOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL SetWindowOrgEx(HDC dc, int32_t x, int32_t y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
/// The configured screen's capabilities (see hooks::SetDeviceCaps).
int32_t GetDeviceCaps(HDC dc, int32_t index);
COLORREF GetPixel(HDC dc, int32_t x, int32_t y);
/// The colour the pixel got (the nearest of an indexed bitmap's colours);
/// CLR_INVALID outside the bitmap or the clip region.
COLORREF SetPixel(HDC dc, int32_t x, int32_t y, COLORREF color);

namespace hooks {

/// What GetDeviceCaps answers; reset by ResetGdi.
struct DeviceCaps {
  int32_t logPixelsX = 96;
  int32_t logPixelsY = 96;
  int32_t horzRes = 1280;
  int32_t vertRes = 960;
  int32_t horzSizeMm = 338;
  int32_t vertSizeMm = 254;
  int32_t bitsPixel = 32;
  int32_t planes = 1;
  /// -1 above 8 bits per pixel.
  int32_t numColors = -1;
  int32_t sizePalette = 0;
  int32_t colorRes = 24;
  // --- Printers ---
  int32_t technology = DT_RASDISPLAY;
  /// The paper and the printable area's offset on it, in device pixels; 0
  /// for a display.
  int32_t physicalWidth = 0;
  int32_t physicalHeight = 0;
  int32_t physicalOffsetX = 0;
  int32_t physicalOffsetY = 0;
};

void SetDeviceCaps(const DeviceCaps& caps);

}  // namespace hooks
}  // namespace w32
