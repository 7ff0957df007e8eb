#pragma once

#include <cstdint>

#include "graphics/shapes/VRectShape.h"
#include "panes/VDragTracker.h"

/// Pane-to-pane drag and drop: the target is the deepest pane that accepts
/// what the source's drag types offer, and the target draws its own drop
/// feedback (DrawDropFeedback modes 0 show, 1 erase, 2 move). Nothing is
/// drawn for a drag over no pane. The feedback rectangle is kept on the
/// screen and handed to each target in its own coordinates.
class VPaneDragTracker : public VDragTracker {
 public:
  /// Feedback is clipped to the whole screen.
  VPaneDragTracker(VPane* source, const VEventState& mouseEvent);

  void BeginTracking(VGraphicsPort* port) override;
  void TrackMove(VGraphicsPort* port, VPane* oldTarget, VPane* newTarget, int32_t dx,
                 int32_t dy) override;
  void EndTracking(VGraphicsPort* port, VPane* target) override;
  void DrawFeedback(VGraphicsPort*, bool) override {}
  /// The finder's FindDropTarget with the source's drag types and the kind.
  VPane* FindTargetPane(ToolboxPort window, const VPoint& point) override;

  void SetKind(int32_t kind) { kind_ = kind; }
  int32_t GetKind() const { return kind_; }
  /// Screen coordinates.
  const VRectShape& GetFeedbackRect() const { return feedbackRect_; }

 private:
  /// The target's DrawDropFeedback at the screen point, with the rectangle
  /// in its coordinates and stored back on the screen; nothing for a null
  /// or dead target.
  void Feedback(VPane* target, int32_t screenX, int32_t screenY, int32_t mode);

  VRectShape feedbackRect_;
  int32_t kind_ = 0;
};
