#include <algorithm>
#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VCellRange.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "grid/VSelectionTracker.h"
#include "panes/VEventState.h"

// Drag selection: the tracker changes the selection, the area draws the
// frame a removing drag shows.

namespace {

constexpr int32_t kOpen = VCellRange::kOpenEnd;

VCellsPane* CellsViewOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

// One direction of a frame: edges in int64, cut to the span the view
// shows (a pixel more on each side, so an edge just outside stays
// outside).
struct Span {
  int64_t low;
  int64_t high;
};

Span Cut(Span span, int64_t scroll, int64_t size) {
  const int64_t low = std::max<int64_t>(scroll - 1, INT32_MIN);
  const int64_t high = std::min<int64_t>(scroll + size + 1, INT32_MAX);
  return {std::clamp(span.low, low, high), std::clamp(span.high, low, high)};
}

}  // namespace

void VGridArea::TrackSelection(VCellsPane* view, const VEventState& event) {
  if (view == nullptr || columnCount_ < 1 || rowCount_ < 1) return;
  int32_t kind = 0;
  switch (view->Region()) {
    case VCellsRegion::kCells: kind = VSelectionTracker::kCells; break;
    case VCellsRegion::kColumnHeader: kind = VSelectionTracker::kColumnHeader; break;
    case VCellsRegion::kRowHeader: kind = VSelectionTracker::kRowHeader; break;
    default: return;
  }
  // The tracker's source is the area.
  const VEventState start = view->ContentEventIn(*this, event);
  // Read now: the click itself may close the area.
  const bool frameShown = dragFrameShown_ != 0;
  VSelectionTracker tracker(this, view, kind, start);
  tracker.SetFrameShown(frameShown);
  tracker.Track();
}

void VGridArea::DrawRangeFrame(const VCellRange& range, int32_t thickness, bool zoomed) {
  const int64_t outside = (int64_t{thickness} + 1) / 2;
  for (int32_t paneRow = 1; paneRow <= paneRows_; ++paneRow) {
    for (int32_t paneColumn = 1; paneColumn <= paneColumns_; ++paneColumn) {
      VCellsPane* view = CellsViewOf(PaneAt(paneColumn, paneRow));
      if (view == nullptr || !view->IsVisible()) continue;
      VGraphicsPort* port = view->GetPort();
      if (port == nullptr) continue;
      VCellRange visible;
      VisibleRange(view, visible);
      // An open end passes the view's edge, so its side shows no frame.
      const int64_t right = range.lastColumn == kOpen
                                ? int64_t{ColumnRight(visible.lastColumn, zoomed)} + 1
                                : ColumnRight(range.lastColumn, zoomed);
      const int64_t bottom = range.lastRow == kOpen ? int64_t{RowBottom(visible.lastRow, zoomed)} + 1
                                                    : RowBottom(range.lastRow, zoomed);
      const Span across{ColumnLeft(range.firstColumn, zoomed) - outside, right + outside};
      const Span down{RowTop(range.firstRow, zoomed) - outside, bottom + outside};
      int32_t sx = 0;
      int32_t sy = 0;
      int32_t width = 0;
      int32_t height = 0;
      view->GetScrollPosition(&sx, &sy);
      view->GetSize(&width, &height);
      // The port is in the view's content: the frame is built there.
      const Span outerX = Cut(across, sx, width);
      const Span outerY = Cut(down, sy, height);
      const Span innerX = Cut({across.low + thickness, across.high - thickness}, sx, width);
      const Span innerY = Cut({down.low + thickness, down.high - thickness}, sy, height);
      if (outerX.high <= outerX.low || outerY.high <= outerY.low) continue;
      VRegionShape frame(static_cast<int32_t>(outerX.low), static_cast<int32_t>(outerY.low),
                         static_cast<int32_t>(outerX.high - outerX.low),
                         static_cast<int32_t>(outerY.high - outerY.low));
      if (innerX.high > innerX.low && innerY.high > innerY.low) {
        frame.DiffRectLTWH(static_cast<int32_t>(innerX.low), static_cast<int32_t>(innerY.low),
                           static_cast<int32_t>(innerX.high - innerX.low),
                           static_cast<int32_t>(innerY.high - innerY.low));
      }
      if (frame.IsEmpty()) continue;
      VRegionShape shown;
      view->GetVisibleRegion(&shown);
      port->SaveClip(false);
      port->SetClipRegion(shown, false);
      port->InvertRegion(frame);
      port->RestoreClip();
      view->Flush();
    }
  }
}
