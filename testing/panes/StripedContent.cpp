/*
 * Paints each image row in a colour derived from its number, so that the pixels tell which row
 * landed where. A full draw goes through the given port in content coordinates; a scroll moves the
 * existing pixels and fills just the uncovered rows through the window's own device context. Both
 * leave a record that tests can read.
 */
#include "testing/panes/StripedContent.h"

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "platform/tbport/Drawing.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiObjects.h"
#include "platform/win32/Regions.h"

namespace pane_testing {

VPane* StripedContent::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new StripedContent(newParent);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}

void StripedContent::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  for (int32_t row = sy; row < sy + height; ++row) {
    port->SetPaintColorRGB(RowColor(row));
    port->PaintRect(sx, row, width, 1);
  }
  ++draws;
}

void StripedContent::ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) {
  VScrollablePane::ScrollContentBy(port, dx, dy);
  VRegionShape uncovered;
  ScrollContent(-dx, -dy, &uncovered);
  int32_t ox = 0;
  int32_t oy = 0;
  GetOrigin(&ox, &oy);
  int32_t sx = 0;
  int32_t sy = 0;
  GetScrollPosition(&sx, &sy);
  const int32_t left = uncovered.GetLeft();
  const int32_t top = uncovered.GetTop();
  const int32_t width = uncovered.GetWidth();
  const int32_t height = uncovered.GetHeight();
  if (width > 0 && height > 0) uncoveredDraws.push_back({left, top, left + width, top + height});
  // Straight onto the window, past the clip the scroller's buffered draw
  // hides it with.
  const w32::HDC dc = tbport::GetPortDC(GetMacPort());
  // GetClipRgn copies into a region that must already exist and answers 1 when the context has a
  // clip; 0 means none, which a null region restores below.
  const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
  const bool hadClip = w32::GetClipRgn(dc, saved) == 1;
  w32::SelectClipRgn(dc, w32::HRGN());
  for (int32_t row = top; row < top + height; ++row) {
    // From content to window: with oy 10, sy 30 and row 35, y is 15.
    const int32_t y = oy + row - sy;
    const w32::RECT line{ox + left - sx, y, ox + left - sx + width, y + 1};
    const w32::HBRUSH brush = w32::CreateSolidBrush(RowColor(row));
    w32::FillRect(dc, &line, brush);
    w32::DeleteObject(brush);
  }
  // SelectClipRgn takes a copy, so saved can be deleted next.
  w32::SelectClipRgn(dc, hadClip ? saved : w32::HRGN());
  w32::DeleteObject(saved);
  SetRedrawMark(false);
}

}  // namespace pane_testing
