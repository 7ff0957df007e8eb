/*
 * Routes a pane-to-pane drag to the panes under the mouse and has each of them draw its own
 * feedback. FindTargetPane picks the target, and BeginTracking, TrackMove and EndTracking turn the
 * drag's steps into show, move and erase calls. All of them go through Feedback, which shares one
 * screen rectangle between successive targets.
 */
#include "panes/VPaneDragTracker.h"

#include "foundation/geometry/VPoint.h"
#include "panes/VPane.h"
#include "panes/VPaneGuard.h"

namespace {

enum FeedbackMode : int32_t {
  kFeedbackShow = 0,
  kFeedbackErase = 1,
  kFeedbackMove = 2,
};

}  // namespace

VPaneDragTracker::VPaneDragTracker(VPane* source, const VEventState& mouseEvent)
    : VDragTracker(source, mouseEvent) {
  boundsMode_ = kDragBoundsScreen;
}

VPane* VPaneDragTracker::FindTargetPane(ToolboxPort window, const VPoint& point) {
  VPane* source = GetSource();
  if (!source || !targetFinder_) return nullptr;
  return targetFinder_->FindDropTarget(window, point, source->GetDropSpec(), kind_);
}

void VPaneDragTracker::BeginTracking(VGraphicsPort*) {
  FindTarget();
  Feedback(GetTarget(), mouseX_, mouseY_, kFeedbackShow);
}

void VPaneDragTracker::TrackMove(VGraphicsPort*, VPane* oldTarget, VPane* newTarget, int32_t dx,
                                 int32_t dy) {
  const int32_t qx = mouseX_;
  const int32_t qy = mouseY_;
  // Two null targets are the same, and neither gets feedback.
  if (oldTarget == newTarget && (!newTarget || feedbackRect_.ContainsPoint(VPoint(qx, qy)))) {
    Feedback(newTarget, qx, qy, kFeedbackMove);
    return;
  }
  // The erase may delete the new target (it may close a window).
  const VPaneGuard next(newTarget);
  // The erase goes to the point before this step: with the mouse at 450 and dx 30, that is 420.
  Feedback(oldTarget, static_cast<int32_t>(int64_t{qx} - dx),
           static_cast<int32_t>(int64_t{qy} - dy), kFeedbackErase);
  Feedback(next.Get(), qx, qy, kFeedbackShow);
}

void VPaneDragTracker::EndTracking(VGraphicsPort*, VPane* target) {
  Feedback(target, mouseX_, mouseY_, kFeedbackErase);
}

void VPaneDragTracker::Feedback(VPane* target, int32_t screenX, int32_t screenY, int32_t mode) {
  if (!target) return;
  VPane* source = GetSource();
  const VDragTypeList* offered = source ? source->GetDropSpec() : nullptr;
  int32_t ox = 0;
  int32_t oy = 0;
  target->GetScreenOrigin(&ox, &oy);
  VRectShape local(feedbackRect_);
  // The subtraction is done in 64 bits because a 32-bit one could overflow, which is undefined for
  // signed integers.
  local.SetOrigin(static_cast<int32_t>(int64_t{feedbackRect_.GetLeft()} - ox),
                  static_cast<int32_t>(int64_t{feedbackRect_.GetTop()} - oy));
  const VPoint point(static_cast<int32_t>(int64_t{screenX} - ox),
                     static_cast<int32_t>(int64_t{screenY} - oy));
  // The target may change the rectangle, and its version is what the next call receives.
  target->DrawDropFeedback(offered, kind_, &local, point, mode);
  // Stored back through the origin taken before: the target may be gone.
  feedbackRect_ = local;
  feedbackRect_.SetOrigin(static_cast<int32_t>(int64_t{local.GetLeft()} + ox),
                          static_cast<int32_t>(int64_t{local.GetTop()} + oy));
}
