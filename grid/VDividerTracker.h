#pragma once

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "panes/VDragTracker.h"
#include "panes/VEventState.h"

/// Drags a divider or a splitter box: a 5-pixel band in inverting paint
/// that follows the mouse along one axis and stops at two limits. The
/// caller reads the mouse's distance afterwards from the start and current
/// points (top-window space).
class VDividerTracker : public VDragTracker {
 public:
  /// Thickness of the band.
  static constexpr int32_t kBandSize = 5;

  /// The band spans the pane across the axis; vertical means it moves up
  /// and down. Positions are pane-local.
  VDividerTracker(VPane* pane, const VEventState& mouseEvent, int32_t startPosition,
                  int32_t minPosition, int32_t maxPosition, bool vertical);

  void BeginTracking(VGraphicsPort* port) override;
  /// The band follows the summed movement, held between the limits; once
  /// against a limit it leaves it only when the sum comes back inside.
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  /// Drawing the band twice at one place takes it off again.
  void DrawFeedback(VGraphicsPort* port, bool erase) override;

  /// Runs the drag and answers how far the mouse moved along the axis,
  /// in top-window coordinates.
  int32_t TrackDistance();

  /// Where the band is shown.
  int32_t GetCurrentPosition() const { return currentPosition_; }

 private:
  void PlaceBand(int32_t position);

  bool vertical_;
  int32_t startPosition_;
  int32_t trackedPosition_;
  int32_t currentPosition_;
  int32_t minPosition_;
  int32_t maxPosition_;
  VRectShape feedbackRect_;
};

/// The mouse event moved by (dx, dy): a bar hands on its press in its own
/// coordinates, the band runs in its owner's.
inline VEventState ShiftedEvent(const VEventState& event, int32_t dx, int32_t dy) {
  VEventState shifted(event);
  int32_t x = 0;
  int32_t y = 0;
  shifted.Get(&x, &y);
  shifted.Set(x + dx, y + dy);
  return shifted;
}
