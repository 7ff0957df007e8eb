/*
 * Lets a drag or double click in a header view resize a column or row, and answers the new size
 * without storing it. TrackColumnResize and TrackRowResize each pass a table of member pointers to
 * TrackResize, which does the work once for both axes: it finds the border under the click,
 * settles the limits, lets a VResizeTracker follow the mouse and turns the distance into a size.
 * Lengths stay in zoomed pixels until that last step. True means index and size hold an answer to
 * apply; false with a nonzero index only names the column or row concerned.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/geometry/VPoint.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "grid/VResizeTracker.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"

namespace {

// How near a border the click counts as on it, in zoomed pixels.
constexpr int64_t kBorderSlop = 3;
// A stored size is 16-bit, and -1 would read as the default.
constexpr double kLargestStoredSize = 32767;
constexpr int32_t kOpenEnd = 2147483647;

int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

/// What the column and row twins differ in.
struct VGridArea::ResizeAxis {
  bool rows;
  uint8_t VGridArea::*resizable;
  uint8_t VGridArea::*doubleClickFits;
  int16_t VGridArea::*areaMinimum;
  int16_t VGridArea::*areaMaximum;
  int32_t (VGridArea::*at)(int32_t, bool);
  int32_t (VGridArea::*start)(int32_t, bool);
  int32_t (VGridArea::*size)(int32_t, bool);
  void (VGridArea::*limits)(int32_t&, int32_t&, int32_t, bool);
  // FitRowHeight can be overridden, and a call through this pointer still reaches the override.
  int16_t (VGridArea::*fit)(int32_t, int32_t, int32_t);
};

bool VGridArea::TrackColumnResize(VCellsPane* view, VEventState& event, int32_t& column,
                                  int16_t& width) {
  static constexpr ResizeAxis kColumns{false,
                                       &VGridArea::columnsResizable_,
                                       &VGridArea::doubleClickFitsColumn_,
                                       &VGridArea::minColumnWidth_,
                                       &VGridArea::maxColumnWidth_,
                                       &VGridArea::ColumnAtX,
                                       &VGridArea::ColumnLeft,
                                       &VGridArea::ColumnWidth,
                                       &VGridArea::GetColumnSizeLimits,
                                       &VGridArea::FitColumnWidth};
  return TrackResize(kColumns, view, event, column, width);
}

bool VGridArea::TrackRowResize(VCellsPane* view, VEventState& event, int32_t& row,
                               int16_t& height) {
  static constexpr ResizeAxis kRows{true,
                                    &VGridArea::rowsResizable_,
                                    &VGridArea::doubleClickFitsRow_,
                                    &VGridArea::minRowHeight_,
                                    &VGridArea::maxRowHeight_,
                                    &VGridArea::RowAtY,
                                    &VGridArea::RowTop,
                                    &VGridArea::RowHeight,
                                    &VGridArea::GetRowSizeLimits,
                                    &VGridArea::FitRowHeight};
  return TrackResize(kRows, view, event, row, height);
}

bool VGridArea::TrackResize(const ResizeAxis& axis, VCellsPane* view, VEventState& event,
                            int32_t& index, int16_t& size) {
  index = 0;
  size = 0;
  if (!(this->*axis.resizable) || view == nullptr) return false;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  const int32_t position = axis.rows ? y : x;
  const int32_t at = (this->*axis.at)(position, true);
  // Set before the checks below, so a refused click still reports where it fell.
  index = at;
  if (at == 0) return false;

  // The limits of the one under the mouse, whichever border is taken. An
  // area limit of -1 limits nothing but what a stored size can hold.
  int32_t minimum = 0;
  int32_t maximum = 0;
  (this->*axis.limits)(minimum, maximum, at, true);
  if (minimum == -1) {
    const int16_t area = this->*axis.areaMinimum;
    minimum = area == -1 ? 0 : VSizeIndex::Scaled(area, zoom_);
  }
  if (maximum == -1) {
    const int16_t area = this->*axis.areaMaximum;
    // Area limits are stored unzoomed. With no limit at zoom 2 this gives 65534, which unzooms to
    // 32767, unless kLargestLimit is lower.
    const int32_t zoomed = VSizeIndex::Scaled(area == -1 ? INT16_MAX : area, zoom_);
    maximum = std::min<int32_t>(zoomed, kLargestLimit);
  }

  int64_t start = (this->*axis.start)(at, true);
  int64_t extent = (this->*axis.size)(at, true);
  bool onBorder = true;
  // The first one has no neighbour before it, so its leading edge is no border. With columns 80
  // wide, a press at 243 is 3 past the start of column 4 and takes column 3; at 244 it is inside
  // column 4.
  if (at < 2 || position - start > kBorderSlop) {
    onBorder = start + extent - position <= kBorderSlop;
  } else {
    // The leading edge moves the border of the one before.
    index = at - 1;
    start = (this->*axis.start)(index, true);
    extent = (this->*axis.size)(index, true);
  }
  if (!onBorder) {
    if (!(this->*axis.doubleClickFits) || !event.IsDoubleClick()) return false;
    size = (this->*axis.fit)(index, 1, kOpenEnd);
    return true;
  }
  // -1 asks for the default size; no drag is started.
  if (event.IsDoubleClick()) {
    size = -1;
    return true;
  }

  auto* pane = dynamic_cast<VGridPane*>(view->GetParent());
  if (pane == nullptr) return false;
  int32_t viewX = 0;
  int32_t viewY = 0;
  int32_t paneX = 0;
  int32_t paneY = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  view->GetPosition(&viewX, &viewY);
  pane->GetPosition(&paneX, &paneY);
  view->GetScrollPosition(&scrollX, &scrollY);
  const int32_t scrollBefore = axis.rows ? scrollY : scrollX;
  // From the view's content to the area: the scroll comes off, the positions of view and pane are
  // added.
  VEventState inArea(event);
  inArea.Set(Saturated(int64_t{x} + viewX + paneX - scrollX),
             Saturated(int64_t{y} + viewY + paneY - scrollY));

  // Tracking can run code that closes the grid, so both are watched from before it starts.
  const VPaneGuard self(this);
  const VPaneGuard viewGuard(view);
  VPoint from(0, 0);
  VPoint to(0, 0);
  {
    VResizeTracker tracker(this, pane, inArea, Saturated(extent), minimum, maximum, axis.rows);
    tracker.Track();
    tracker.GetStartPoint(&from, kDragSpaceScreen);
    tracker.GetCurrentPoint(&to, kDragSpaceScreen);
  }
  // Past this point members and view are used again, which a closed grid no longer has.
  if (!self.IsAlive() || !viewGuard.IsAlive()) return false;
  view->GetScrollPosition(&scrollX, &scrollY);
  const int32_t scrollAfter = axis.rows ? scrollY : scrollX;
  int32_t fromX = 0;
  int32_t fromY = 0;
  int32_t toX = 0;
  int32_t toY = 0;
  from.Get(&fromX, &fromY);
  to.Get(&toX, &toY);
  const int64_t moved = axis.rows ? int64_t{toY} - fromY : int64_t{toX} - fromX;
  // Scrolling during the drag counts as movement: 80 wide, mouse moved 326, content scrolled 60,
  // gives 466 before the limits.
  int64_t sized = extent + moved + (int64_t{scrollAfter} - scrollBefore);
  // std::clamp needs ordered bounds; when they cross, the minimum wins.
  sized = minimum > maximum ? minimum : std::clamp<int64_t>(sized, minimum, maximum);
  // At zoom 0.5 a width of 80 shows as 40; dragged by 15 it is 55, stored as 110. Clamping before
  // the cast keeps a negative minimum from yielding -1, the default.
  const double unzoomed = std::trunc(static_cast<double>(sized) / zoom_);
  size = static_cast<int16_t>(std::clamp(unzoomed, 0.0, kLargestStoredSize));
  return true;
}
