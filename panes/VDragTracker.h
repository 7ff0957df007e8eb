#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "platform/tbport/ToolboxTypes.h"

class VDragTypeList;
class VGraphicsPort;
class VPane;
class VPoint;
class VScrollablePane;

/// Finds panes in the porting layer's windows, through the window pane a
/// window holds as its reference value. Points are window-local.
class VDragTargetFinder : public VStreamable {
 public:
  VDragTargetFinder() = default;
  VDragTargetFinder(const VDragTargetFinder&) = delete;
  VDragTargetFinder& operator=(const VDragTargetFinder&) = delete;

  /// The deepest visible pane under the point; null without a window pane.
  virtual VPane* FindPaneAt(ToolboxPort window, const VPoint& point);
  /// The deepest pane that accepts the drag there; null without a window
  /// pane.
  virtual VPane* FindDropTarget(ToolboxPort window, const VPoint& point,
                                const VDragTypeList* offered, int32_t kind);
};

/// Coordinate spaces of GetStartPoint and GetCurrentPoint.
enum VDragSpace : int32_t {
  kDragSpaceLocal = 0,
  kDragSpaceWindow = 1,
  kDragSpaceTopWindow = 2,
  kDragSpaceScreen = 3,
};

/// What the feedback is clipped to, on the screen.
enum VDragBounds : int32_t {
  kDragBoundsSourcePane = 0,
  kDragBoundsSourceWindow = 1,
  kDragBoundsMainWindow = 2,
  kDragBoundsScreen = 3,
};

/// Follows the mouse from a button-down in a source pane until the button
/// goes up: feedback drawn straight on the screen, the pane under the mouse,
/// auto-scrolling a scrollable pane while the mouse is outside it, and every
/// move reported to the subclass.
///
/// The feedback port draws on the desktop, clipped to the bounds, in the
/// source pane's coordinates, in transfer mode 2: whatever a subclass draws
/// twice is gone again. Drawing and moves may delete panes (a target may
/// close a window): the source and the target are held by their guards and
/// touched only while they live.
class VDragTracker : public VStreamable {
 public:
  /// The event's point is the button-down point, source-local.
  VDragTracker(VPane* source, const VEventState& mouseEvent);
  VDragTracker(const VDragTracker&) = delete;
  VDragTracker& operator=(const VDragTracker&) = delete;
  /// Deletes the target finder.
  ~VDragTracker() override;

  /// The loop: runs while the mouse button is down.
  void Track();

  void SetBoundsMode(int32_t mode) { boundsMode_ = mode; }
  int32_t GetBoundsMode() const { return boundsMode_; }
  void SetAutoScrollPane(VScrollablePane* pane, bool lockHorizontal, bool lockVertical);
  void SetWatchedModifiers(bool command, bool option, bool shift);
  /// Shown at once when tracking.
  void SetTrackingCursor(int32_t id);
  VDragTargetFinder* GetTargetFinder() const { return targetFinder_; }
  /// The tracker owns the finder; a replaced one is deleted.
  void SetTargetFinder(VDragTargetFinder* finder);

  /// The button-down point in a VDragSpace.
  void GetStartPoint(VPoint* point, int32_t space) const;
  /// The mouse in a VDragSpace: relative to the target, or without one on
  /// the screen (space 3) or in the source's top window (spaces 0 to 2).
  void GetCurrentPoint(VPoint* point, int32_t space) const;
  /// Mouse less start, screen coordinates.
  void GetTotalDelta(int32_t* dx, int32_t* dy) const;

  virtual void BeginTracking(VGraphicsPort* port) = 0;
  virtual void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                         int32_t dy) = 0;
  virtual void EndTracking(VGraphicsPort* port, VPane* target) = 0;
  virtual void DrawFeedback(VGraphicsPort* port, bool erase) = 0;
  /// With an auto-scroll pane: feedback off, -987 to the pane, feedback on.
  virtual void AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy);
  /// The finder's FindPaneAt; the point is window-local.
  virtual VPane* FindTargetPane(ToolboxPort window, const VPoint& point);
  /// Asked before every pass of the drag: false ends it at once, button
  /// down or not (a tracker whose objects went away).
  virtual bool KeepsTracking() const { return true; }

  /// The source while it lives.
  VPane* GetSource() const { return source_.Get(); }
  /// The target while it lives.
  VPane* GetTarget() const { return target_.Get(); }
  const VEventState& GetMouseEvent() const { return mouseEvent_; }
  bool IsTracking() const { return tracking_; }

 protected:
  void SetAfterCursor(int32_t id) { afterCursor_ = id; }
  int32_t GetAfterCursor() const { return afterCursor_; }
  /// Finds the target under the mouse and the mouse in its coordinates.
  void FindTarget();

  VDragTargetFinder* targetFinder_ = nullptr;  // owned
  VEventState mouseEvent_;
  VPaneGuard source_;
  VPaneGuard target_{nullptr};
  VPaneGuard autoScrollPane_{nullptr};
  bool lockHorizontal_ = false;
  bool lockVertical_ = false;
  int32_t downX_ = 0;
  int32_t downY_ = 0;
  int32_t targetX_ = kUnset;
  int32_t targetY_ = kUnset;
  int32_t startX_ = kUnset;
  int32_t startY_ = kUnset;
  int32_t mouseX_ = kUnset;
  int32_t mouseY_ = kUnset;
  int32_t trackingCursor_ = 0;
  int32_t afterCursor_ = 0;
  int32_t boundsMode_ = kDragBoundsSourcePane;
  bool tracking_ = false;
  bool watchCommand_ = false;
  bool watchOption_ = false;
  bool watchShift_ = false;

  static constexpr int32_t kUnset = -32000;
  /// targetX and targetY while the target is being searched.
  static constexpr int32_t kSearching = -1;
};
