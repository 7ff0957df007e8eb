/*
 * Shows a drag as one rectangle painted in inverting mode. BeginTracking sets the port's colour,
 * pattern and mode, TrackMove relies on them to take the band off and put it on again, and
 * EndTracking sets a solid pattern and copy mode. The summed movement is kept in trackedPosition_,
 * apart from currentPosition_, the held place that feedbackRect_ shows.
 */
#include "grid/VDividerTracker.h"

#include <algorithm>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/TrackedLine.h"
#include "panes/VPane.h"

namespace {

constexpr int32_t kBandColor = 10;       // black
constexpr int32_t kBandPattern = 3;      // 50 % dots
constexpr int32_t kSolidPattern = 6;
constexpr int16_t kInvertMode = 2;
constexpr int16_t kCopyMode = 0;

}  // namespace

VDividerTracker::VDividerTracker(VPane* pane, const VEventState& mouseEvent,
                                 int32_t startPosition, int32_t minPosition, int32_t maxPosition,
                                 bool vertical)
    : VDragTracker(pane, mouseEvent),
      vertical_(vertical),
      startPosition_(startPosition),
      trackedPosition_(startPosition),
      currentPosition_(startPosition),
      minPosition_(minPosition),
      maxPosition_(maxPosition) {
  int32_t width = 0;
  int32_t height = 0;
  if (pane) pane->GetSize(&width, &height);
  feedbackRect_ = vertical_ ? VRectShape(0, startPosition_, width, kBandSize)
                            : VRectShape(startPosition_, 0, kBandSize, height);
}

void VDividerTracker::BeginTracking(VGraphicsPort* port) {
  port->SetPaintColor(kBandColor);
  port->SetPaintPatternIndex(kBandPattern);
  port->SetTransferMode(kInvertMode);
}

void VDividerTracker::TrackMove(VGraphicsPort* port, VPane*, VPane*, int32_t dx, int32_t dy) {
  const int32_t delta = vertical_ ? dy : dx;
  trackedPosition_ = AddTrackedMove(trackedPosition_, delta);
  // From 100 with a maximum of 150, moves of 100, -30 and -30 sum to 200, 170 and 140: the band
  // stays at 150 twice, then goes to 140.
  const int32_t position =
      HeldLinePosition(currentPosition_, trackedPosition_, delta, minPosition_, maxPosition_);
  if (position == currentPosition_) return;
  // Inverting again at the old place restores the pixels, so this must come before PlaceBand
  // changes the rectangle.
  DrawFeedback(port, true);
  currentPosition_ = position;
  PlaceBand(position);
  DrawFeedback(port, false);
}

void VDividerTracker::EndTracking(VGraphicsPort* port, VPane*) {
  port->SetPaintPatternIndex(kSolidPattern);
  port->SetTransferMode(kCopyMode);
}

void VDividerTracker::DrawFeedback(VGraphicsPort* port, bool) {
  port->PaintRectShape(feedbackRect_);
}

void VDividerTracker::PlaceBand(int32_t position) {
  if (vertical_) {
    feedbackRect_.SetOrigin(0, position);
  } else {
    feedbackRect_.SetOrigin(position, 0);
  }
}

int32_t VDividerTracker::TrackDistance() {
  Track();
  VPoint from(0, 0);
  VPoint to(0, 0);
  GetStartPoint(&from, kDragSpaceTopWindow);
  GetCurrentPoint(&to, kDragSpaceTopWindow);
  int32_t fromX = 0;
  int32_t fromY = 0;
  int32_t toX = 0;
  int32_t toY = 0;
  from.Get(&fromX, &fromY);
  to.Get(&toX, &toY);
  // Taken in 64 bits because two 32-bit coordinates can lie further apart than 32 bits can hold.
  // The band's limits are not applied here.
  const int64_t distance = vertical_ ? int64_t{toY} - fromY : int64_t{toX} - fromX;
  return static_cast<int32_t>(std::clamp<int64_t>(distance, INT32_MIN, INT32_MAX));
}
