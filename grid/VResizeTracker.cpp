/*
 * Keeps one inverted line on the border being dragged and decides how far it may go. The
 * constructor turns the size limits into positions along one axis; TrackMove adds each movement to
 * an unlimited sum, derives the held position from it and moves the line by erasing and redrawing;
 * AutoScroll shifts the limits with the content. lineShown_ pairs the inversions across these
 * calls, and liveness is tested again after steps that can close the area.
 */
#include "grid/VResizeTracker.h"

#include <algorithm>
#include <limits>

#include "graphics/port/VGraphicsPort.h"
#include "grid/TrackedLine.h"
#include "grid/VCellsPane.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"

namespace {

constexpr int32_t kLineColor = 10;     // black
constexpr int32_t kLinePattern = 3;    // 50 % dots
constexpr int32_t kLineWidth = 3;
constexpr int32_t kSolidPattern = 6;
constexpr int16_t kInvertMode = 2;
constexpr int16_t kCopyMode = 0;

// Callers sum in 64 bits and cut here, so a maximum near the int32_t limit ends at that limit
// instead of wrapping to a negative position.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

VCellsPane* CellsViewOf(VGridPane* pane) {
  return pane ? dynamic_cast<VCellsPane*>(pane->GetScrolledPane()) : nullptr;
}

}  // namespace

VResizeTracker::VResizeTracker(VGridArea* area, VGridPane* pane, const VEventState& mouseEvent,
                               int32_t currentSize, int32_t minimum, int32_t maximum, bool rows)
    : VDragTracker(area, mouseEvent), area_(area), cellsView_(CellsViewOf(pane)), rows_(rows) {
  SetAutoScrollPane(CellsViewOf(pane), rows, !rows);
  int32_t x = 0;
  int32_t y = 0;
  mouseEvent.Get(&x, &y);
  const int32_t d = rows ? y : x;
  currentPosition_ = d;
  trackedPosition_ = d;
  // d - currentSize is where the size begins. A press at 100 on a size of 80 with limits 20 and
  // 200 lets the line run from 40 to 220.
  minPosition_ = Saturated(int64_t{d} - currentSize + minimum);
  maxPosition_ = Saturated(int64_t{d} - currentSize + maximum);
  if (area) area->GetSize(&areaWidth_, &areaHeight_);
}

bool VResizeTracker::IsAlive() const { return area_.IsAlive() && cellsView_.IsAlive(); }

void VResizeTracker::BeginTracking(VGraphicsPort* port) {
  port->SetTransferMode(kInvertMode);
  port->SetLineColor(kLineColor);
  port->SetLinePatternIndex(kLinePattern);
  port->SetLineWidth(kLineWidth);
}

void VResizeTracker::TrackMove(VGraphicsPort* port, VPane*, VPane*, int32_t dx, int32_t dy) {
  const int32_t delta = rows_ ? dy : dx;
  // The sum keeps movement beyond the limits too: after an overshoot of 30 the mouse must come
  // back 30 before the line leaves its limit.
  trackedPosition_ = AddTrackedMove(trackedPosition_, delta);
  if (!IsAlive()) return;
  const int32_t position =
      HeldLinePosition(currentPosition_, trackedPosition_, delta, minPosition_, maxPosition_);
  if (position == currentPosition_) return;
  // Erased while currentPosition_ still names the shown line; with the new position set first, the
  // old line would stay on the screen.
  DrawFeedback(port, true);
  currentPosition_ = position;
  DrawFeedback(port, false);
}

void VResizeTracker::EndTracking(VGraphicsPort* port, VPane*) {
  port->SetTransferMode(kCopyMode);
  port->SetLinePatternIndex(kSolidPattern);
  port->SetLineWidth(1);
}

void VResizeTracker::DrawFeedback(VGraphicsPort* port, bool erase) {
  if (erase != lineShown_) return;
  // A line drawn over a closed area would stay on the screen: with the
  // area gone only the line that shows is taken off.
  if (!erase && !IsAlive()) return;
  DrawLine(port);
  lineShown_ = !erase;
}

void VResizeTracker::DrawLine(VGraphicsPort* port) {
  if (rows_) {
    port->DrawLine(0, currentPosition_, areaWidth_, currentPosition_);
  } else {
    port->DrawLine(currentPosition_, 0, currentPosition_, areaHeight_);
  }
}

int32_t VResizeTracker::ScrollAlongAxis(const VCellsPane& view) const {
  int32_t x = 0;
  int32_t y = 0;
  view.GetScrollPosition(&x, &y);
  return rows_ ? y : x;
}

void VResizeTracker::AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) {
  if (!IsAlive()) return;
  auto* view = static_cast<VCellsPane*>(cellsView_.Get());
  const int32_t delta = rows_ ? view->AdjustScrollDeltaY(dy) : view->AdjustScrollDeltaX(dx);
  // The step is the grid's to say, and a derived grid may close the area.
  if (delta == 0 || !IsAlive()) return;
  const int32_t before = ScrollAlongAxis(*view);
  if (rows_) {
    VDragTracker::AutoScroll(port, 0, delta);
  } else {
    VDragTracker::AutoScroll(port, delta, 0);
  }
  // The scroll may have closed the area, and view would then dangle.
  if (!IsAlive()) return;
  // Measured rather than taken from delta, as the scroll may stop short at the content's end.
  // After 20 pixels the limits 40 and 220 become 20 and 200.
  const int64_t moved = int64_t{ScrollAlongAxis(*view)} - before;
  minPosition_ = Saturated(minPosition_ - moved);
  maxPosition_ = Saturated(maxPosition_ - moved);
}
