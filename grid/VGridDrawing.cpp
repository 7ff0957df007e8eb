/*
 * Draws the grid's regions: cells, column headers, column band and row headers. Given a cells
 * view, BeginRegionPass, DrawRegionCell and EndRegionPass look up its region and grid pane and
 * hand the call to the method for that region. The methods after them are the grid's own plain
 * drawing. A pass over the cells has to begin before its cells are drawn, because DrawCellAreaPass
 * puts the colours and line settings on the port that DrawCell then uses. Header and band cells
 * need no such preparation: they are drawn as elements by number.
 */
#include <algorithm>
#include <cstdint>

#include "foundation/strings/VUniStr.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/ColumnLetters.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"

namespace {

// Colour codes and standard patterns of the port.
constexpr int32_t kBackColorCode = 0;
constexpr int32_t kGridLineColorCode = 10;
// The drawing tests read pattern 3 and colour 10 by number, so changing either here means changing
// them there.
constexpr int32_t kDottedPattern = 3;
constexpr int32_t kGridLineWidth = 1;

// Look elements of the header and band cells.
constexpr int32_t kHeaderCellElement = 9;
constexpr int32_t kBandCellElement = 4;
constexpr int32_t kElementStateNormal = 0;

// The region of a view and the grid pane it lies on; no pane for a view
// that shows no region.
struct Place {
  VCellsRegion region = VCellsRegion::kNone;
  VGridPane* pane = nullptr;
};

// The pane is the view's parent, if that is a grid pane. For a null view or another parent the
// region stays kNone, so a region other than kNone comes with a pane that is not null; the callers
// rely on this. A cells view placed inside a cell has another view as its parent and so draws
// nothing.
Place PlaceOf(VCellsPane* view) {
  if (view == nullptr) return {};
  auto* pane = dynamic_cast<VGridPane*>(view->GetParent());
  if (pane == nullptr) return {};
  return {view->Region(), pane};
}

}  // namespace

// --- Routing ---------------------------------------------------------------------------------

void VGridArea::BeginRegionPass(VCellsPane* view, VGraphicsPort* port, VRegionShape* update,
                                int32_t left, int32_t top, int32_t width, int32_t height,
                                int16_t pass, bool zoomed) {
  const Place place = PlaceOf(view);
  switch (place.region) {
    case VCellsRegion::kCells:
      DrawCellAreaPass(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kColumnHeader:
      DrawColumnHeaderPass(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kColumnBand:
      DrawColumnBandPass(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kRowHeader:
      DrawRowHeaderPass(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kNone: break;
  }
}

void VGridArea::DrawRegionCell(VCellsPane* view, VGraphicsPort* port, VRegionShape* update,
                               int32_t column, int32_t row, int32_t left, int32_t top,
                               int32_t width, int32_t height, int16_t pass, bool zoomed) {
  const Place place = PlaceOf(view);
  // The strips' cells span their view across: its height (width), not the
  // size the loop stepped by.
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  if (view != nullptr) view->GetSize(&viewWidth, &viewHeight);
  switch (place.region) {
    case VCellsRegion::kCells:
      DrawCell(port, update, place.pane, column, row, left, top, width, height,
               place.pane->IsCurrent(), pass, zoomed);
      break;
    case VCellsRegion::kColumnHeader:
      // The column's width is kept and the height given is replaced by the view's own.
      // DrawRowHeaderCell below gets the reverse: the view's width and the row's height.
      DrawColumnHeaderCell(port, update, place.pane, column, left, top, width, viewHeight, pass,
                           zoomed);
      break;
    case VCellsRegion::kColumnBand:
      DrawColumnBandCell(port, update, place.pane, column, left, top, width, viewHeight, pass,
                         zoomed);
      break;
    case VCellsRegion::kRowHeader:
      DrawRowHeaderCell(port, update, place.pane, row, left, top, viewWidth, height, pass, zoomed);
      break;
    case VCellsRegion::kNone: break;
  }
}

void VGridArea::EndRegionPass(VCellsPane* view, VGraphicsPort* port, VRegionShape* update,
                              int32_t left, int32_t top, int32_t width, int32_t height,
                              int16_t pass, bool zoomed) {
  const Place place = PlaceOf(view);
  switch (place.region) {
    case VCellsRegion::kCells:
      DrawCellAreaOverlay(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kColumnHeader:
      DrawColumnHeaderOverlay(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kColumnBand:
      DrawColumnBandOverlay(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kRowHeader:
      DrawRowHeaderOverlay(port, update, place.pane, left, top, width, height, pass, zoomed);
      break;
    case VCellsRegion::kNone: break;
  }
}

// --- Defaults of the regions -----------------------------------------------------------------

void VGridArea::DrawCellAreaPass(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t, int32_t,
                                 int32_t, int32_t, int16_t, bool) {
  // DrawCell sets none of this itself. Without it the erase and the lines would use whatever the
  // port was last set to. It runs again at the start of each pass.
  port->SetBackColor(kBackColorCode);
  port->SetLinePatternIndex(kDottedPattern);
  port->SetLineColor(kGridLineColorCode);
  port->SetLineWidth(kGridLineWidth);
}

// Nothing to prepare or add for the strips: their cells are complete elements.
void VGridArea::DrawColumnHeaderPass(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t, int32_t,
                                     int32_t, int32_t, int16_t, bool) {}
void VGridArea::DrawColumnBandPass(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t, int32_t,
                                   int32_t, int32_t, int16_t, bool) {}
void VGridArea::DrawRowHeaderPass(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t, int32_t,
                                  int32_t, int32_t, int16_t, bool) {}
void VGridArea::DrawColumnHeaderOverlay(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t,
                                        int32_t, int32_t, int32_t, int16_t, bool) {}
void VGridArea::DrawColumnBandOverlay(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t, int32_t,
                                      int32_t, int32_t, int16_t, bool) {}
void VGridArea::DrawRowHeaderOverlay(VGraphicsPort*, VRegionShape*, VGridPane*, int32_t, int32_t,
                                     int32_t, int32_t, int16_t, bool) {}

void VGridArea::DrawCell(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t, int32_t,
                         int32_t left, int32_t top, int32_t width, int32_t height, bool, int16_t,
                         bool) {
  port->EraseRect(left, top, width, height);
  // The sum is made in 64 bits and then cut to the int32_t range. With top 2147483640 and height
  // 20 the last pixel row would be 2147483659, which becomes 2147483647; a 32-bit sum would
  // overflow.
  const auto bottom = static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{top} + height - 1, INT32_MIN, INT32_MAX));
  // One stroke along the bottom and up the right side, given as steps from the start. An 80 by 20
  // cell at 0,0 goes from 0,19 to 79,19 and then to 79,0. The last point is left out, so 79,0
  // keeps the back colour. Lines at the top and left come from the neighbouring cells.
  port->DrawLine2(left, bottom, width - 1, 0, 0, 1 - height);
}

void VGridArea::DrawColumnHeaderCell(VGraphicsPort* port, VRegionShape*, VGridPane*,
                                     int32_t column, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int16_t, bool) {
  VUniStr255 title;
  // After 26 single letters come pairs, so column 28 is titled AB.
  ColumnLetters(title, column);
  port->DrawElement(kHeaderCellElement, kElementStateNormal, left, top, width, height, &title);
}

void VGridArea::DrawColumnBandCell(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t,
                                   int32_t left, int32_t top, int32_t width, int32_t height,
                                   int16_t, bool) {
  // The null title is what leaves a band cell without text.
  port->DrawElement(kBandCellElement, kElementStateNormal, left, top, width, height, nullptr);
}

void VGridArea::DrawRowHeaderCell(VGraphicsPort* port, VRegionShape*, VGridPane*, int32_t row,
                                  int32_t left, int32_t top, int32_t width, int32_t height,
                                  int16_t, bool) {
  VUniStr255 title;
  title.SetFromInteger(row, 0);
  port->DrawElement(kHeaderCellElement, kElementStateNormal, left, top, width, height, &title);
}
