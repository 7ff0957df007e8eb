#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/Gdi.h"

// Icons of the user interface: a mask and an optional colour image, copied
// from the caller's bitmaps when the icon is made. An icon is a 32-bit
// number of the stand-in's icon table, 0 meaning none; numbers are never
// reused in a run.
//
// Drawing combines both images with the pixels already there: the mask ANDs
// (its black pixels clear, its white ones keep), then the colour image XORs.
// An icon without a colour image has a mask of twice its height: the upper
// half ANDs, the lower half XORs.
namespace w32 {

using HICON = uint32_t;

struct ICONINFO {
  /// TRUE for an icon, FALSE for a cursor (then the hot spot counts).
  BOOL fIcon = 1;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask;
  /// Null for a monochrome icon.
  HBITMAP hbmColor;
};

// DrawIconEx flags.
constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
constexpr UINT DI_COMPAT = 0x0004;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

/// A new icon from copies of the bitmaps, which stay the caller's. 0 for a
/// missing or invalid mask, or an invalid colour bitmap.
HICON CreateIconIndirect(const ICONINFO* info);
BOOL DestroyIcon(HICON icon);
/// Fills `info` with the icon's hot spot and new copies of its bitmaps,
/// which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
/// Draws the icon at (x, y), stretched to width x height (0: the icon's own
/// size, or SM_CXICON x SM_CYICON with DI_DEFAULTSIZE), each pixel taking the
/// source pixel it falls on. The mask counts as black and white whatever the
/// context's text and background colours. DI_MASK draws the
/// mask's AND, DI_IMAGE the image's XOR, DI_NORMAL both. With a brush, the
/// icon is drawn over the brush's fill instead of the pixels there. `step`
/// picks a frame of an animated cursor; icons have frame 0 only.
BOOL DrawIconEx(HDC dc, int32_t x, int32_t y, HICON icon, int32_t width, int32_t height,
                UINT step, HBRUSH flickerFreeBrush, UINT flags);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Icons made and not yet destroyed.
size_t LiveIconCount();

}  // namespace hooks
}  // namespace w32
