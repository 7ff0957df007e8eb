// The pictures' mouse: clicks, the move and resize trackers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cells/CellArea.h"
#include "cells/PictureDialogs.h"
#include "cells/PictureObject.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "grid/VGridArea.h"
#include "grid/VGridPane.h"
#include "panes/VDragTracker.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollablePane.h"
#include "services/VEnvironment.h"

namespace {

// The feedback frame, drawn in transfer mode 2 so that drawing it again
// erases it.
constexpr int32_t kFeedbackPattern = 3;
constexpr int32_t kPlainPattern = 5;
constexpr int32_t kLineColor = 10;
constexpr int16_t kPlainMode = 0;
constexpr int16_t kFeedbackMode = 2;

int32_t Clamp32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

int32_t Add(int32_t a, int32_t b) { return Clamp32(static_cast<double>(a) + b); }

int32_t XOf(const VEventState& event) {
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  return x;
}

int32_t YOf(const VEventState& event) {
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  return y;
}

void BeginFeedback(VGraphicsPort* port) {
  port->SetLinePatternIndex(kFeedbackPattern);
  port->SetLineColor(kLineColor);
  port->SetLineWidth(1);
  port->SetTransferMode(kFeedbackMode);
}

void EndFeedback(VGraphicsPort* port) {
  port->SetLinePatternIndex(kPlainPattern);
  port->SetTransferMode(kPlainMode);
}

bool IsShiftDown() { return gEnvironment && gEnvironment->IsShiftDown(); }

/// The cells view of the grid's current pane: a press on the cells makes
/// its pane current first. Null when there is none.
VScrollablePane* PressedView(CellArea& area) {
  VGridPane* pane = area.GetGrid().CurrentPane();
  return pane ? pane->GetScrolledPane() : nullptr;
}

/// How far the view's content is scrolled; (0, 0) without a view.
void ScrollOf(const VPane* view, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  if (view) view->GetScrollPosition(&x, &y);
}

/// The press, given in the grid's zoomed coordinates, in the view's own.
VEventState InView(const VEventState& event, const VPane* view) {
  int32_t x = 0;
  int32_t y = 0;
  ScrollOf(view, x, y);
  VEventState moved(event);
  moved.Offset(-x, -y);
  return moved;
}

/// What both trackers share: they follow the press in the cells view it
/// went to, draw their frames there and scroll it while the mouse is
/// outside it. Points and rectangles are kept in the grid's zoomed
/// coordinates; the frames are drawn less the view's scroll.
class PictureTracker : public VDragTracker {
 public:
  PictureTracker(CellArea& area, VScrollablePane* view, const VEventState& event)
      : VDragTracker(view ? static_cast<VPane*>(view) : &area.GetGrid(), InView(event, view)),
        area_(area) {
    SetBoundsMode(kDragBoundsSourcePane);
    if (view) SetAutoScrollPane(view, false, false);
  }

  bool KeepsTracking() const override { return GetSource() != nullptr; }

  void BeginTracking(VGraphicsPort* port) override { BeginFeedback(port); }

  void TrackMove(VGraphicsPort* port, VPane*, VPane*, int32_t dx, int32_t dy) override {
    DrawFeedback(port, true);
    Follow(dx, dy);
    DrawFeedback(port, false);
  }

  /// The content moves under the mouse by what the view really scrolled.
  void AutoScroll(VGraphicsPort* port, int32_t dx, int32_t dy) override {
    VPane* view = autoScrollPane_.Get();
    if (view == nullptr || !KeepsTracking()) return;
    DrawFeedback(port, true);
    int32_t x = 0;
    int32_t y = 0;
    ScrollOf(view, x, y);
    view->HandleMessage(this, kMsgScrollBoth, PackScroll(dx, dy));
    // Redrawing the scrolled panes may close the window.
    view = autoScrollPane_.Get();
    if (view == nullptr || !KeepsTracking()) return;
    int32_t nowX = 0;
    int32_t nowY = 0;
    ScrollOf(view, nowX, nowY);
    Follow(Add(nowX, -x), Add(nowY, -y));
    DrawFeedback(port, false);
  }

  /// Erasing draws again the frames that show, so that they go even when
  /// the area went meanwhile; they are drawn in transfer mode 2, and a
  /// frame drawn once too often would stay on the screen.
  void DrawFeedback(VGraphicsPort* port, bool erase) override {
    if (erase) {
      for (const VRectShape& rect : shown_) port->FrameRectShape(rect);
      shown_.clear();
      return;
    }
    if (!shown_.empty() || GetSource() == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    ScrollOf(autoScrollPane_.Get(), x, y);
    CollectFrames(shown_);
    for (VRectShape& rect : shown_) {
      rect.SetOrigin(Add(rect.GetLeft(), -x), Add(rect.GetTop(), -y));
      port->FrameRectShape(rect);
    }
  }

 protected:
  /// The mouse moved by (dx, dy) in the grid.
  virtual void Follow(int32_t dx, int32_t dy) = 0;
  /// The frames to show, in the grid's zoomed coordinates.
  virtual void CollectFrames(std::vector<VRectShape>& frames) = 0;

  CellArea& area_;

 private:
  // What the view shows of the frames, in its own coordinates.
  std::vector<VRectShape> shown_;
};

/// Drags one picture's edges after a handle.
class PictureResizeTracker : public PictureTracker {
 public:
  PictureResizeTracker(CellArea& area, PictureObject& picture, const VEventState& event,
                       int32_t handle)
      : PictureTracker(area, PressedView(area), event),
        picture_(picture),
        handle_(handle),
        x_(XOf(event)),
        y_(YOf(event)) {
    picture.GetRect(area, start_, true);
    dragged_ = start_;
    // Shift pressed or released in place reshapes the rectangle.
    SetWatchedModifiers(false, false, true);
  }

  void EndTracking(VGraphicsPort* port, VPane*) override {
    EndFeedback(port);
    // The host may have closed the area's window meanwhile.
    if (GetSource() == nullptr) return;
    picture_.SetFromRect(area_, dragged_, true);
    area_.SetDocumentModified(true);
  }

 protected:
  void Follow(int32_t dx, int32_t dy) override {
    x_ = Add(x_, dx);
    y_ = Add(y_, dy);
    dragged_ = PictureObject::ResizedRect(start_, handle_, x_, y_, IsShiftDown());
  }

  void CollectFrames(std::vector<VRectShape>& frames) override { frames.push_back(dragged_); }

 private:
  PictureObject& picture_;
  int32_t handle_;
  int32_t x_;
  int32_t y_;
  VRectShape start_;
  VRectShape dragged_;
};

/// Drags the frames of every selected picture.
class PictureMoveTracker : public PictureTracker {
 public:
  PictureMoveTracker(CellArea& area, PictureObjectList& list, const VEventState& event)
      : PictureTracker(area, PressedView(area), event), list_(list) {}

  void EndTracking(VGraphicsPort* port, VPane*) override {
    EndFeedback(port);
    if (GetSource() == nullptr) return;
    list_.MoveSelected(area_, dx_, dy_);
    area_.SetDocumentModified(true);
  }

 protected:
  void Follow(int32_t dx, int32_t dy) override {
    dx_ = Add(dx_, dx);
    dy_ = Add(dy_, dy);
  }

  void CollectFrames(std::vector<VRectShape>& frames) override {
    for (int32_t i = 1; i <= list_.Count(); ++i) {
      PictureObject* picture = list_.GetAt(i);
      if (!picture->IsSelected()) continue;
      VRectShape rect;
      picture->GetRect(area_, rect, true);
      rect.SetOrigin(Add(rect.GetLeft(), dx_), Add(rect.GetTop(), dy_));
      frames.push_back(rect);
    }
  }

 private:
  PictureObjectList& list_;
  int32_t dx_ = 0;
  int32_t dy_ = 0;
};

}  // namespace

VRectShape PictureObject::ResizedRect(const VRectShape& start, int32_t handle, int32_t x,
                                      int32_t y, bool proportional) {
  double left = start.GetLeft();
  double top = start.GetTop();
  double right = start.GetRight();
  double bottom = start.GetBottom();
  const double width = start.GetWidth();
  const double height = start.GetHeight();
  // Without a width or a height there is no shape to keep.
  if (width == 0 || height == 0) proportional = false;
  const bool movesLeft = handle == kTopLeft || handle == kMiddleLeft || handle == kBottomLeft;
  const bool movesRight = handle == kTopRight || handle == kMiddleRight || handle == kBottomRight;
  const bool movesTop = handle == kTopLeft || handle == kTopMiddle || handle == kTopRight;
  const bool movesBottom =
      handle == kBottomLeft || handle == kBottomMiddle || handle == kBottomRight;
  const bool corner = (movesLeft || movesRight) && (movesTop || movesBottom);
  if (!proportional) {
    if (movesLeft) left = x;
    if (movesRight) right = x;
    if (movesTop) top = y;
    if (movesBottom) bottom = y;
  } else if (corner) {
    const double oppositeX = movesLeft ? right : left;
    const double oppositeY = movesTop ? bottom : top;
    const double sx = std::abs(oppositeX - x) / width;
    const double sy = std::abs(oppositeY - y) / height;
    double newX = 0;
    double newY = 0;
    if (sx >= sy) {
      newX = x;
      const bool above = y != oppositeY ? y < oppositeY : movesTop;
      newY = above ? oppositeY - height * sx : oppositeY + height * sx;
    } else {
      newY = y;
      const bool before = x != oppositeX ? x < oppositeX : movesLeft;
      newX = before ? oppositeX - width * sy : oppositeX + width * sy;
    }
    (movesLeft ? left : right) = newX;
    (movesTop ? top : bottom) = newY;
  } else if (movesTop || movesBottom) {
    (movesTop ? top : bottom) = y;
    right = left + width * std::abs(bottom - top) / height;
  } else if (movesLeft || movesRight) {
    (movesLeft ? left : right) = x;
    bottom = top + height * std::abs(right - left) / width;
  }
  const int32_t x0 = Clamp32(std::min(left, right));
  const int32_t y0 = Clamp32(std::min(top, bottom));
  return VRectShape(x0, y0, Clamp32(std::max(left, right) - x0),
                    Clamp32(std::max(top, bottom) - y0));
}

void PictureObject::TrackResize(CellArea& area, const VEventState& event, int32_t handle) {
  if (handle == kBottomRight && event.IsCommand()) {
    SetSize(naturalWidth_, naturalHeight_);
    area.SetDocumentModified(true);
    return;
  }
  PictureResizeTracker tracker(area, *this, event, handle);
  tracker.Track();
}

void PictureObjectList::TrackMove(CellArea& area, const VEventState& event) {
  PictureMoveTracker tracker(area, *this, event);
  tracker.Track();
}

bool PictureObjectList::MouseDown(CellArea& area, const VEventState& event) {
  if (items_.empty() || event.IsButtonUp() || event.IsControl()) return false;
  const VPaneGuard guard(&area.GetGrid());
  int32_t handle = PictureObject::kBody;
  PictureObject* picture = FindAt(area, XOf(event), YOf(event), handle);
  if (picture == nullptr) {
    if (SelectOnly(nullptr)) area.GetGrid().Invalidate(kRedrawNow);
    return false;
  }
  area.LeaveCellsForPicture();
  if (!guard.IsAlive()) return true;
  if (handle != PictureObject::kBody) {
    picture->TrackResize(area, event, handle);
    return true;
  }
  if (event.IsDoubleClick()) {
    if (!picture->IsSelected()) SelectOnly(picture);
    if (PictureDialogs* dialogs = PictureDialogs::GetInstalled())
      dialogs->RunPicturesDialog(area, *picture);
    return true;
  }
  if (picture->IsLocked()) return false;
  if (event.IsShift()) {
    picture->SetSelected(!picture->IsSelected());
  } else if (!picture->IsSelected()) {
    SelectOnly(picture);
  }
  TrackMove(area, event);
  return true;
}
