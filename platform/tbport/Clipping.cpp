/*
 * Reads and replaces the clip region of the device context behind the current port, with ClipRect
 * going through SetClip so that both treat the wide-open rectangle alike.
 */
#include "platform/tbport/Clipping.h"

#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Regions.h"

namespace tbport {
namespace {

w32::HDC CurrentDC() { return GetPortDC(GetPort()); }

w32::HRGN NewRectRegion(const ToolboxRect& rect) {
  return w32::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

bool IsWideOpen(w32::HRGN region) {
  const w32::HRGN wideOpen = NewRectRegion(kWideOpen);
  const bool same = wideOpen && w32::EqualRgn(region, wideOpen);
  if (wideOpen) w32::DeleteObject(wideOpen);
  return same;
}

}  // namespace

void GetClip(w32::HRGN region) {
  const w32::HDC dc = CurrentDC();
  if (!dc || !region) return;
  // Only 1 means a region was copied; 0 (no clip region) and -1 (error) both go on to the
  // wide-open rectangle.
  if (w32::GetClipRgn(dc, region) == 1) return;
  w32::SetRectRgn(region, kWideOpen.left, kWideOpen.top, kWideOpen.right, kWideOpen.bottom);
}

void SetClip(w32::HRGN region) {
  const w32::HDC dc = CurrentDC();
  if (!dc || !region) return;
  w32::SelectClipRgn(dc, IsWideOpen(region) ? w32::HRGN() : region);
}

void ClipRect(const ToolboxRect& rect) {
  const w32::HDC dc = CurrentDC();
  if (!dc) return;
  const w32::HRGN region = NewRectRegion(rect);
  if (!region) return;
  SetClip(region);
  // The context keeps its own copy, so the temporary region can go.
  w32::DeleteObject(region);
}

}  // namespace tbport
