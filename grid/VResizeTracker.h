#pragma once

#include <cstdint>

#include "panes/VDragTracker.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"

class VCellsPane;
class VGridArea;
class VGridPane;

/// Drags a column or row border: an inverted line across the grid area
/// that follows the mouse along one axis, held where the size would pass
/// its limits. The pane's cells view auto-scrolls along that axis only,
/// and the limits move with the content it scrolled. The caller reads the
/// distance from the start and current points afterwards.
///
/// Positions are the grid area's coordinates along the axis. Scrolling may
/// run drawing that closes the area: once the area or the cells view is
/// gone, the drag draws and scrolls no more.
class VResizeTracker : public VDragTracker {
 public:
  /// The event's point is in the area's coordinates. The border may move
  /// between the sizes minimum and maximum of a size now currentSize; a
  /// minimum above the maximum holds it at the minimum.
  VResizeTracker(VGridArea* area, VGridPane* pane, const VEventState& mouseEvent,
                 int32_t currentSize, int32_t minimum, int32_t maximum, bool rows);

  /// Inverting paint, a dotted line 3 pixels wide.
  void BeginTracking(VGraphicsPort* port) override;
  /// The line follows the summed movement between the limits; once held at
  /// one it leaves it only when the sum comes back inside.
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  /// Shows or takes off the line; the line is drawn by inversion, so it
  /// goes only where it shows.
  void DrawFeedback(VGraphicsPort* port, bool erase) override;
  /// By the cells view's own step (whole rows or columns when it snaps);
  /// the limits follow what really scrolled.
  void AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) override;

  int32_t GetCurrentPosition() const { return currentPosition_; }
  int32_t GetMinPosition() const { return minPosition_; }
  int32_t GetMaxPosition() const { return maxPosition_; }

  /// The drag ends once the area or the cells view is gone.
  bool KeepsTracking() const override { return IsAlive(); }

 private:
  /// The area and the cells view still live.
  bool IsAlive() const;
  int32_t ScrollAlongAxis(const VCellsPane& view) const;
  void DrawLine(VGraphicsPort* port);

  VPaneGuard area_;
  VPaneGuard cellsView_;
  int32_t currentPosition_ = 0;
  int32_t minPosition_ = 0;
  int32_t maxPosition_ = 0;
  int32_t trackedPosition_ = 0;
  bool rows_;
  // The area's size, read while it lives: the line spans it.
  int32_t areaWidth_ = 0;
  int32_t areaHeight_ = 0;
  bool lineShown_ = false;
};
