/*
 * Runs a mouse drag as one blocking loop and works out the geometry it needs. Track opens a
 * desktop port, takes the button-down point to the screen, then polls the mouse, scrolling when it
 * leaves the auto-scroll box and reporting to the subclass when the position or a watched modifier
 * changed. FindTarget refreshes the target and the mouse in its coordinates, which GetCurrentPoint
 * reads back. Start and mouse points are kept in screen coordinates, the button-down point in the
 * source's own.
 */
#include "panes/VDragTracker.h"

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VNativeWindow.h"
#include "panes/VPane.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollablePane.h"
#include "platform/tbport/Drawing.h"
#include "platform/tbport/Windows.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Windows.h"
#include "services/VCursorManager.h"
#include "services/VEnvironment.h"

namespace {

/// Beyond this many pixels outside the auto-scroll box a page is scrolled,
/// closer a line.
constexpr int32_t kPageScrollDistance = 32;
/// Every feedback drawing erases itself when drawn again.
constexpr int16_t kFeedbackTransferMode = 2;

// The sum is made in 64 bits because signed 32-bit overflow is undefined; the cast then brings it
// back to 32.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(int64_t{a} + b); }

/// The pane's box on the screen.
VRectShape ScreenBox(const VPane& pane) {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  pane.GetScreenOrigin(&x, &y);
  pane.GetSize(&width, &height);
  return VRectShape(x, y, width, height);
}

/// Where the client area of the pane's outermost window starts on the
/// screen, less the caption: what top-window coordinates count from.
void TopWindowBase(const VPane* pane, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  w32::HWND outermost = pane ? pane->GetHwnd() : w32::HWND();
  // Without a pane or a native window the base stays 0, 0, which leaves the caller's point in
  // screen coordinates.
  if (!outermost) return;
  while (const w32::HWND up = w32::GetParent(outermost)) outermost = up;
  w32::POINT client{0, 0};
  w32::ClientToScreen(outermost, &client);
  *x = client.x;
  *y = client.y - w32::GetSystemMetrics(w32::SM_CYCAPTION);
}

/// The offset of a pane's space from its local coordinates.
void SpaceOffset(const VPane& pane, int32_t space, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  switch (space) {
    case kDragSpaceWindow:
      pane.GetOrigin(x, y);
      return;
    case kDragSpaceTopWindow:
      pane.GetTopWindowOrigin(x, y);
      return;
    case kDragSpaceScreen:
      pane.GetScreenOrigin(x, y);
      return;
    // The local space, like any unknown value, keeps the zero offset set above.
    default:
      return;
  }
}

/// One direction of auto-scrolling: the signed step for the mouse at `mouse`
/// against the box edges [low, low + size], 0 when the pane cannot go that
/// way.
int32_t AutoScrollStep(int32_t mouse, int32_t low, int32_t size, int32_t backPage,
                       int32_t backLine, int32_t forwardPage, int32_t forwardLine,
                       int32_t scroll, int32_t paneSize, int32_t imageSize) {
  // Held in 64 bits so that an edge near the 32-bit limit cannot overflow.
  const int64_t high = int64_t{low} + size;
  int32_t step = 0;
  // With low 100 and size 200, a mouse at 67 goes back a page and 68 to 99 a line; 100 to 300
  // gives 0, 301 to 332 a line forward and 333 a page.
  if (mouse < int64_t{low} - kPageScrollDistance) {
    step = -backPage;
  } else if (mouse < low) {
    step = -backLine;
  } else if (mouse > high + kPageScrollDistance) {
    step = forwardPage;
  } else if (mouse > high) {
    step = forwardLine;
  }
  if (step < 0 && scroll == 0) return 0;
  // At scroll 300, a pane of 200 already reaches the end of an image of 500, so there is no step
  // forward.
  if (step > 0 && int64_t{scroll} + paneSize >= imageSize) return 0;
  return step;
}

}  // namespace

// --- The target finder ----------------------------------------------------------------

VPane* VDragTargetFinder::FindPaneAt(ToolboxPort window, const VPoint& point) {
  VContainerPane* pane = VNativeWindow::FindByWindow(window);
  return pane ? pane->FindPaneAt(point) : nullptr;
}

VPane* VDragTargetFinder::FindDropTarget(ToolboxPort window, const VPoint& point,
                                         const VDragTypeList* offered, int32_t kind) {
  VContainerPane* pane = VNativeWindow::FindByWindow(window);
  return pane ? pane->FindDropTarget(point, offered, kind) : nullptr;
}

// --- The tracker ------------------------------------------------------------------------

VDragTracker::VDragTracker(VPane* source, const VEventState& mouseEvent)
    : mouseEvent_(mouseEvent), source_(source) {
  mouseEvent.Get(&downX_, &downY_);
  // Both cursors start as the current one, so a drag that names no other keeps it throughout.
  const int32_t cursor = gCursorManager ? gCursorManager->GetCursor() : 0;
  trackingCursor_ = cursor;
  afterCursor_ = cursor;
}

VDragTracker::~VDragTracker() { delete targetFinder_; }

void VDragTracker::SetAutoScrollPane(VScrollablePane* pane, bool lockHorizontal,
                                     bool lockVertical) {
  autoScrollPane_ = VPaneGuard(pane);
  lockHorizontal_ = lockHorizontal;
  lockVertical_ = lockVertical;
}

void VDragTracker::SetWatchedModifiers(bool command, bool option, bool shift) {
  watchCommand_ = command;
  watchOption_ = option;
  watchShift_ = shift;
}

void VDragTracker::SetTrackingCursor(int32_t id) {
  trackingCursor_ = id;
  if (tracking_ && gCursorManager) gCursorManager->SetCursor(id);
}

void VDragTracker::SetTargetFinder(VDragTargetFinder* finder) {
  // Handing in the current finder again must not delete it, or the tracker would keep a dangling
  // pointer.
  if (finder == targetFinder_) return;
  delete targetFinder_;
  targetFinder_ = finder;
}

void VDragTracker::GetStartPoint(VPoint* point, int32_t space) const {
  int32_t dx = 0;
  int32_t dy = 0;
  // Without a living source the offset stays 0 and every space answers the local point.
  if (const VPane* source = GetSource()) SpaceOffset(*source, space, &dx, &dy);
  point->Set(Add(downX_, dx), Add(downY_, dy));
}

void VDragTracker::GetCurrentPoint(VPoint* point, int32_t space) const {
  int32_t dx = 0;
  int32_t dy = 0;
  if (const VPane* target = GetTarget()) {
    SpaceOffset(*target, space, &dx, &dy);
    // The stored point is relative to the target, so the offset is added; the fallback below
    // starts from a screen point and subtracts its base instead.
    point->Set(Add(targetX_, dx), Add(targetY_, dy));
    return;
  }
  if (space != kDragSpaceScreen) TopWindowBase(GetSource(), &dx, &dy);
  point->Set(Add(mouseX_, -dx), Add(mouseY_, -dy));
}

void VDragTracker::GetTotalDelta(int32_t* dx, int32_t* dy) const {
  *dx = Add(mouseX_, -startX_);
  *dy = Add(mouseY_, -startY_);
}

void VDragTracker::AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) {
  VPane* pane = autoScrollPane_.Get();
  if (!pane) return;
  // Feedback erases itself only over the pixels it was drawn on, so it must go off before the
  // contents move and come back afterwards.
  DrawFeedback(port, true);
  pane->HandleMessage(this, kMsgScrollBoth, PackScroll(dx, dy));
  DrawFeedback(port, false);
}

VPane* VDragTracker::FindTargetPane(ToolboxPort window, const VPoint& point) {
  return targetFinder_ ? targetFinder_->FindPaneAt(window, point) : nullptr;
}

void VDragTracker::FindTarget() {
  // Cleared first, so that each early return below leaves no target and both coordinates at -1.
  target_ = VPaneGuard(nullptr);
  targetX_ = kSearching;
  targetY_ = kSearching;
  // The vertical coordinate comes first. Both are cut to 16 bits for the window search, while the
  // target coordinates below come from the full values.
  ToolboxPoint where{static_cast<int16_t>(mouseY_), static_cast<int16_t>(mouseX_)};
  ToolboxPort window = 0;
  if (tbport::FindWindow(where, &window) == tbport::kInNoWindow || window == 0) return;
  // The window-local point is the window port's own conversion.
  const ToolboxPort saved = tbport::GetPort();
  tbport::SetPort(window);
  tbport::GlobalToLocal(&where);
  // Put back at once, since Track calls this with the desktop port current.
  tbport::SetPort(saved);
  VPane* found = FindTargetPane(window, VPoint(where.h, where.v));
  if (!found) return;
  target_ = VPaneGuard(found);
  int32_t ox = 0;
  int32_t oy = 0;
  found->GetScreenOrigin(&ox, &oy);
  // A mouse at 450 over a pane that starts at 400 gives 50.
  targetX_ = Add(mouseX_, -ox);
  targetY_ = Add(mouseY_, -oy);
}

namespace {

/// The feedback's bounds on the screen; false for no clip.
bool BoundsOf(int32_t mode, const VPane& source, VRectShape* bounds) {
  switch (mode) {
    case kDragBoundsSourcePane:
      *bounds = ScreenBox(source);
      return true;
    case kDragBoundsSourceWindow: {
      const VPane* window = source.GetWindow();
      if (!window) return false;
      *bounds = ScreenBox(*window);
      return true;
    }
    case kDragBoundsMainWindow:
      if (!gEnvironment) return false;
      gEnvironment->GetMainWindowRect(*bounds);
      return true;
    case kDragBoundsScreen:
      if (!gEnvironment) return false;
      return gEnvironment->GetScreenRect(*bounds);
    default:
      return false;
  }
}

struct Modifiers {
  bool command = false;
  bool option = false;
  bool shift = false;
};

Modifiers LiveModifiers() {
  if (!gEnvironment) return {};
  return {gEnvironment->IsControlDown(), gEnvironment->IsAltDown(), gEnvironment->IsShiftDown()};
}

}  // namespace

void VDragTracker::Track() {
  VPane* source = GetSource();
  if (!source) return;
  if (!targetFinder_) targetFinder_ = new VDragTargetFinder();
  // From here on SetTrackingCursor changes the cursor at once instead of only storing it.
  tracking_ = true;

  // Kept so that the port current before the drag can be restored once the desktop port is closed.
  const ToolboxPort savedPort = tbport::GetPort();
  const ToolboxPort desktop = tbport::OpenDesktopPort();
  tbport::SetPort(desktop);
  auto* port = new VGraphicsPort(tbport::GetPortDC(desktop));

  int32_t sourceX = 0;
  int32_t sourceY = 0;
  source->GetScreenOrigin(&sourceX, &sourceY);
  // The button-down point is source-local: 12 in a pane that starts at 400 becomes 412 on the
  // screen.
  startX_ = Add(downX_, sourceX);
  startY_ = Add(downY_, sourceY);
  mouseX_ = startX_;
  mouseY_ = startY_;
  FindTarget();

  VRectShape bounds;
  // The bounds are on the screen, hence the device clip; drawing after PushOrigin uses the
  // source's coordinates.
  if (BoundsOf(boundsMode_, *source, &bounds)) port->SetClipRectDevice(bounds, false);
  port->PushOrigin(sourceX, sourceY);
  port->SetTransferMode(kFeedbackTransferMode);

  VRectShape box;
  if (const VPane* pane = autoScrollPane_.Get()) box = ScreenBox(*pane);

  if (gCursorManager) gCursorManager->SetCursor(trackingCursor_);
  BeginTracking(port);
  DrawFeedback(port, false);
  int32_t lastX = mouseX_;
  int32_t lastY = mouseY_;
  // Starting from the event's state means that a watched modifier changed since the button-down is
  // reported on the first pass.
  Modifiers last{mouseEvent_.IsCommand(), mouseEvent_.IsOption(), mouseEvent_.IsShift()};

  while (KeepsTracking() && gEnvironment && gEnvironment->IsMouseButtonDown()) {
    gEnvironment->GetMousePosition(mouseX_, mouseY_);
    // Looked up on each pass: once the pane is gone the guard gives null, the cast stays null and
    // scrolling simply stops.
    auto* scrollable = dynamic_cast<VScrollablePane*>(autoScrollPane_.Get());
    if (scrollable && !box.ContainsPoint(VPoint(mouseX_, mouseY_))) {
      int32_t scrollX = 0;
      int32_t scrollY = 0;
      int32_t width = 0;
      int32_t height = 0;
      int32_t imageWidth = 0;
      int32_t imageHeight = 0;
      scrollable->GetScrollPosition(&scrollX, &scrollY);
      scrollable->GetSize(&width, &height);
      scrollable->GetImageSize(&imageWidth, &imageHeight);
      int32_t dx = 0;
      int32_t dy = 0;
      if (!lockHorizontal_) {
        dx = AutoScrollStep(mouseX_, box.GetLeft(), box.GetWidth(),
                            scrollable->GetHorizontalPageStep(true),
                            scrollable->GetHorizontalLineStep(true),
                            scrollable->GetHorizontalPageStep(false),
                            scrollable->GetHorizontalLineStep(false), scrollX, width, imageWidth);
      }
      if (!lockVertical_) {
        dy = AutoScrollStep(mouseY_, box.GetTop(), box.GetHeight(),
                            scrollable->GetVerticalPageStep(true),
                            scrollable->GetVerticalLineStep(true),
                            scrollable->GetVerticalPageStep(false),
                            scrollable->GetVerticalLineStep(false), scrollY, height, imageHeight);
      }
      // This comes before the movement check, so a mouse held still outside the box goes on
      // scrolling.
      if (dx != 0 || dy != 0) AutoScroll(port, dx, dy);
    }

    const Modifiers now = LiveModifiers();
    const bool modifierChanged = (watchCommand_ && now.command != last.command) ||
                                 (watchOption_ && now.option != last.option) ||
                                 (watchShift_ && now.shift != last.shift);
    // A change of an unwatched modifier alone does not get past this line.
    if (mouseX_ == lastX && mouseY_ == lastY && !modifierChanged) continue;

    // Read before FindTarget replaces the guard, so that TrackMove can be given both targets.
    VPane* old = GetTarget();
    port->SaveClip(false);
    FindTarget();
    port->RestoreClip();
    // The deltas count from the last reported move, not from the start: 100 to 107 gives 7. After
    // a mere modifier change both are 0.
    TrackMove(port, old, GetTarget(), Add(mouseX_, -lastX), Add(mouseY_, -lastY));
    lastX = mouseX_;
    lastY = mouseY_;
    last = now;
  }

  // One more drawing takes the feedback off the screen while the port still exists.
  DrawFeedback(port, true);
  EndTracking(port, GetTarget());
  // Deleted before the desktop port is closed, because it was built on that port's device context.
  delete port;
  tbport::CloseDesktopPort(desktop);
  tbport::SetPort(savedPort);

  // The end may have closed windows: the target is asked only while it lives.
  if (VPane* target = GetTarget()) {
    const Modifiers now = LiveModifiers();
    const uint32_t when = gEnvironment ? gEnvironment->ElapsedTicks() : 0;
    VEventState event(targetX_, targetY_, when, true, false, now.command, now.option, now.shift,
                      0, 0);
    // A living target gets the mouse at its last found position with freshly read modifiers; the
    // after cursor is set only when there is no target.
    target->MouseOver(event, true);
  } else if (gCursorManager) {
    gCursorManager->SetCursor(afterCursor_);
  }
  tracking_ = false;
}
