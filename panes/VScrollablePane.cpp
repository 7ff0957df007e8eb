/*
 * Shows an image larger than its pane by keeping a scroll position and an image size, and
 * converting between box coordinates and content coordinates. Incoming points gain the scroll
 * position on their way to the container's code, while drawing and invalidation subtract it.
 * Scroll keys become messages to the parent, the ScrollBy methods answer how far a move may go,
 * and other methods carry the move out. The bar range getters also bring a fitted image size and
 * the position back within bounds before reporting them, so reading a range can move the content.
 */
#include "panes/VScrollablePane.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "foundation/geometry/VPoint.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VDragTypeList.h"
#include "panes/VEventState.h"
#include "panes/VKeyStroke.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollerPane.h"
#include "platform/core/TokenRegistry.h"

namespace {

constexpr int32_t kLineStep = 20;
// A page keeps this much of the previous one in view.
constexpr int32_t kPageOverlap = 10;
// SetImageSize's "follow the pane" size.
constexpr int32_t kFitToPane = -1;
// Only -2 takes the port's look; anything else is a look of its own.
constexpr int16_t kAppearanceAsParent = -2;

// Sums here are made in 64 bits and brought back through this, so an overflow stops at the limit
// instead of wrapping: 2147483640 plus 20 gives 2147483647.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// How far a scroll by `delta` may go along one axis. The image bounds the
// request first; the subclass's row or column rounding comes after and may
// not carry the position past image - size.
template <typename Adjust>
int32_t AllowedDelta(int32_t delta, int32_t scroll, int32_t size, int32_t image, Adjust adjust) {
  if (delta == 0) return 0;
  int64_t wanted = delta;
  // At scroll 90 with size 100 and image 200, a delta of 20 would end at 210, past the image, so
  // it is cut to 10.
  if (int64_t{image} < int64_t{scroll} + size + wanted) {
    wanted = int64_t{image} - scroll - size;
  } else if (int64_t{scroll} + wanted < 0) {
    // A move back past the start is cut to land on 0: at scroll 15, a delta of -40 becomes -15.
    wanted = -int64_t{scroll};
  }
  int64_t adjusted = adjust(Clamp32(wanted));
  const int64_t last = int64_t{image} - size;
  // Rounding may return a move even at an edge; it is dropped when there is nothing left in that
  // direction. This also gives 0 for an image smaller than the pane at position 0, where the cut
  // above made the delta negative.
  if (adjusted < 0 && scroll < 1) adjusted = 0;
  if (adjusted > 0 && scroll >= last) adjusted = 0;
  if (adjusted == 0) return 0;
  // Rounding can overshoot, so the landing place is bounded again. With scroll 90 and last 100, a
  // delta rounded up to 16 would land on 106; it is held at 100 and 10 is returned.
  const int64_t landed = std::max<int64_t>(int64_t{scroll} + adjusted, 0);
  return Clamp32(std::min(last, landed) - scroll);
}

}  // namespace

VScrollablePane::VScrollablePane(VContainerPane* parent) : VContainerPane(parent) {}

void VScrollablePane::GetImageSize(int32_t* width, int32_t* height) const {
  *width = imageWidth_;
  *height = imageHeight_;
}

// Content coordinates are box coordinates plus the scroll position: with scrollV_ at 100, a point
// at y 30 in the box is at y 130 in the content. Events are passed here too, as points.
void VScrollablePane::ShiftIntoContent(VPoint& point) const { point.Offset(scrollH_, scrollV_); }

// --- Geometry -----------------------------------------------------------------

void VScrollablePane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  // The base must take the new size first, because SetImageSize reads it back through GetSize for
  // each fitted axis. Fitted axes are passed as kFitToPane so that adjusting keeps their flags
  // set; with neither axis fitted the image size is unchanged and the call returns early.
  VContainerPane::SetSize(width, height, redrawMode);
  SetImageSize(fitWidth_ ? kFitToPane : imageWidth_, fitHeight_ ? kFitToPane : imageHeight_, true,
               0);
}

void VScrollablePane::GetMousePosition(int32_t* x, int32_t* y) {
  VContainerPane::GetMousePosition(x, y);
  *x = Clamp32(int64_t{*x} + scrollH_);
  *y = Clamp32(int64_t{*y} + scrollV_);
}

// Takes x and y in content coordinates and hands the container box coordinates, the reverse of
// GetMousePosition.
void VScrollablePane::PopUpMenuAt(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                                  bool markCurrent) {
  VContainerPane::PopUpMenuAt(file, menuId, Clamp32(int64_t{x} - scrollH_),
                              Clamp32(int64_t{y} - scrollV_), markCurrent);
}

// --- Redrawing --------------------------------------------------------------------

void VScrollablePane::Invalidate(int32_t mode) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The box, not the content: the override below would shift it.
  VPane::InvalidateRect(0, 0, width, height, mode);
}

// Takes a rectangle in content coordinates, moves it by the pane's origin less the scroll
// position, and cuts it to the box. With the origin at y 10 and scrollV_ at 100, content y 120
// becomes 30. Depending on the mode it is drawn at once or only marked on the window.
void VScrollablePane::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height,
                                     int32_t mode) {
  if (mode == kRedrawNone || GetParent() == nullptr) return;
  int32_t ox = 0;
  int32_t oy = 0;
  GetOrigin(&ox, &oy);
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  GetSize(&boxWidth, &boxHeight);
  const int64_t boxRight = int64_t{ox} + boxWidth;
  const int64_t boxBottom = int64_t{oy} + boxHeight;
  int64_t left = int64_t{x} + ox - scrollH_;
  int64_t top = int64_t{y} + oy - scrollV_;
  int64_t right = left + width;
  int64_t bottom = top + height;
  // This test must come before the cut below, which would give a rectangle wholly outside the box
  // a negative width or height.
  if (left > boxRight || right < ox || top > boxBottom || bottom < oy) return;
  left = std::max<int64_t>(left, ox);
  top = std::max<int64_t>(top, oy);
  right = std::min(right, boxRight);
  bottom = std::min(bottom, boxBottom);
  const w32::HWND hwnd = GetHwnd();
  if (!hwnd) return;
  const VRectShape rect(Clamp32(left), Clamp32(top), Clamp32(right - left), Clamp32(bottom - top));
  bool drew = false;
  if (mode == kRedrawNow) {
    // As for any pane: one nobody can see would only copy an undrawn
    // buffer over the window.
    if (!IsVisible()) return;
    VRegionShape region;
    GetVisibleRegion(&region);
    region.IntersectRect(rect);
    if (region.IsEmpty()) return;
    // The box's own port: Draw takes the scroll position off itself.
    VGraphicsPort* port = VPane::GetPort();
    if (port) {
      // Drawing can delete the pane. The port's clip and drawing state are put back first, since
      // they belong to the port; after that no member may be touched unless the guard says the
      // pane is alive.
      VPaneGuard self(this);
      port->SaveClip(false);
      port->SetClipRegion(region, false);
      port->BeginDraw(this);
      Draw(port);
      port->EndDrawAll(false);
      port->RestoreClip();
      if (!self.IsAlive()) return;
      Flush();
      drew = true;
    }
  }
  // Reached for both modes; drew tells whether the pixels were already produced here, and stays
  // false if there was no port to draw into.
  MarkWindowRect(hwnd, rect, drew);
}

void VScrollablePane::Draw(VGraphicsPort* port) {
  if (IsHidden() || !IsShown() || !port->IsPaneVisible(*this)) return;
  // Read before the port's look is set below, so that a pane following its parent picks up what
  // the parent left there.
  const int32_t look =
      GetAppearance() == kAppearanceAsParent ? port->GetLookIndex() : GetAppearance();
  port->SaveClip(false);
  port->ClipToPane(*this, nullptr, true);
  // Clipping to the pane comes before the origin moves, because the clip is the fixed box while
  // the content and the children slide beneath it.
  port->PushOrigin(Clamp32(-int64_t{scrollH_}), Clamp32(-int64_t{scrollV_}));
  port->SetLookIndex(look);
  DrawContent(port);
  // Child positions are 1-based and the list may change while a child draws. Tokens are gathered
  // first and resolved one at a time, so a child deleted by an earlier one is skipped rather than
  // reached through a stale pointer, and one moved to another parent is not drawn here.
  std::vector<uint32_t> tokens;
  for (int32_t i = 1; i <= CountChildren(); ++i) tokens.push_back(GetChild(i)->GetPaneToken());
  for (const uint32_t token : tokens) {
    auto* child =
        static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
    if (!child || child->GetParent() != this || !HasChild(child) || !child->IsVisible()) {
      continue;
    }
    int32_t cx = 0;
    int32_t cy = 0;
    child->GetPosition(&cx, &cy);
    port->PushOrigin(cx, cy);
    // Set again for each child, since drawing the previous one may have left another look on the
    // port.
    port->SetLookIndex(look);
    child->Draw(port);
    port->PopOrigin();
  }
  port->PopOrigin();
  port->RestoreClip();
}

// The port is returned with its origin already moved by the scroll position, so callers draw in
// content coordinates. Draw moves the origin itself and so must not be given this port, or the
// scroll would count twice.
VGraphicsPort* VScrollablePane::GetPort() {
  VGraphicsPort* port = VContainerPane::GetPort();
  if (port) port->PushOrigin(Clamp32(-int64_t{scrollH_}), Clamp32(-int64_t{scrollV_}));
  return port;
}

void VScrollablePane::ScrollContent(int32_t dx, int32_t dy, VRegionShape* uncovered) {
  VContainerPane::ScrollContent(dx, dy, uncovered);
  // The container reports the uncovered area relative to the box; adding the scroll position as it
  // stands after the base call turns it into content coordinates. The region must not be null.
  uncovered->SetOrigin(Clamp32(int64_t{uncovered->GetLeft()} + scrollH_),
                       Clamp32(int64_t{uncovered->GetTop()} + scrollV_));
}

// --- Hit tests and input ----------------------------------------------------------------

void VScrollablePane::MouseOver(VEventState& event, bool entering) {
  ShiftIntoContent(event);
  VContainerPane::MouseOver(event, entering);
}

// Children are searched with the content point, the pane itself with the original one. With
// scrollV_ at 300 and a height of 200, a point at y 50 becomes 350, which can hit a child there
// but would miss the pane's own box.
VPane* VScrollablePane::FindPaneAt(const VPoint& point) {
  if (!IsVisible()) return nullptr;
  VPoint content(point);
  ShiftIntoContent(content);
  VPane* found = VContainerPane::FindPaneAt(content);
  if (found != nullptr && found != this) return found;
  // The pane's own box is where the point came in, not in the content:
  // scrolled past its own height it would miss itself.
  return VPane::FindPaneAt(point);
}

VPane* VScrollablePane::FindDropTarget(const VPoint& point, const VDragTypeList* offered,
                                       int32_t kind) {
  if (IsHidden() || !IsShown()) return nullptr;
  VPoint content(point);
  ShiftIntoContent(content);
  VPane* found = VContainerPane::FindDropTarget(content, offered, kind);
  if (found != nullptr && found != this) return found;
  // The container looked for the pane's own zone in the content; it lies
  // around the box, where the point came in. The pane still hears the
  // content point.
  const VDragTypeList* spec = GetDropSpec();
  // Without a drop specification, or with one that names no kinds, the pane takes no drops itself,
  // though its children have already had their chance above.
  if (spec == nullptr || spec->GetKinds() == 0 || !IsInDropZone(*spec, point)) return nullptr;
  return AcceptsDrop(offered, kind, content) ? this : nullptr;
}

bool VScrollablePane::IsInDropZone(const VDragTypeList& spec, const VPoint& point) const {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  spec.GetMargins(&left, &top, &right, &bottom);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t px = 0;
  int32_t py = 0;
  point.Get(&px, &py);
  // Placed as every pane places it: out by left and top, widened by right
  // and bottom only.
  const int64_t zoneLeft = -int64_t{left};
  const int64_t zoneTop = -int64_t{top};
  // The far edges are exclusive, and the left margin also pulls the right edge in. With width 100
  // and left and right both 5, the zone runs from -5 up to but not including 100; reaching 5 past
  // the box needs a right margin of 10.
  return px >= zoneLeft && px < zoneLeft + width + right && py >= zoneTop &&
         py < zoneTop + height + bottom;
}

VPane* VScrollablePane::FindTarget(const VPoint& point, bool) {
  VPoint content(point);
  ShiftIntoContent(content);
  return VContainerPane::FindTarget(content, false);
}

bool VScrollablePane::HandleClick(VEventState& event) {
  // Kept apart from the pane: the click may delete it.
  const int32_t dx = scrollH_;
  const int32_t dy = scrollV_;
  event.Offset(dx, dy);
  // After a handled click neither the pane nor the event is touched again.
  if (VContainerPane::HandleClick(event)) return true;
  // Unhandled, the point goes back as it came, so the parent's search
  // through the siblings below goes on in its own coordinates.
  event.Offset(Clamp32(-int64_t{dx}), Clamp32(-int64_t{dy}));
  return false;
}

void VScrollablePane::HandleMouseWheel(VEventState& event) {
  ShiftIntoContent(event);
  VContainerPane::HandleMouseWheel(event);
}

void VScrollablePane::DispatchMouseMoved(VEventState& event) {
  ShiftIntoContent(event);
  MouseMoved(event);
}

// --- Copies ------------------------------------------------------------------------------

VPane* VScrollablePane::Clone(VContainerPane* newParent, intptr_t argument) {
  // A subclass needs its own Clone, or its copies will be plain VScrollablePane objects.
  auto* pane = new VScrollablePane(newParent);
  pane->CopyFrom(newParent, this, argument);
  return pane;
}

void VScrollablePane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  // The base copy can end with this pane deleted, so the guard is checked before any field is
  // written. A source of another type leaves the scroll fields as they were. The fields are set
  // directly, so no message goes to the parent.
  VPaneGuard self(this);
  VContainerPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  const auto* scrollable = dynamic_cast<const VScrollablePane*>(source);
  if (!scrollable) return;
  fitWidth_ = scrollable->fitWidth_;
  fitHeight_ = scrollable->fitHeight_;
  scrollH_ = scrollable->scrollH_;
  scrollV_ = scrollable->scrollV_;
  imageWidth_ = scrollable->imageWidth_;
  imageHeight_ = scrollable->imageHeight_;
}

// --- Scroll keys and steps --------------------------------------------------------------------

bool VScrollablePane::HandleScrollCommand(VKeyStroke& key) {
  VContainerPane* parent = GetParent();
  if (parent == nullptr) return false;
  int32_t code = kMsgScrollV;
  int64_t delta = 0;
  switch (key.GetKeyCode()) {
    case kKeyCodeHome:
      // Home and End ask for the whole image height, which is enough from any position within the
      // image. ScrollVerticallyBy cuts such a request to what remains: at 40 in an image of 500
      // with a pane of 100, End's 500 becomes 360.
      delta = -int64_t{imageHeight_};
      break;
    case kKeyCodeEnd:
      delta = imageHeight_;
      break;
    case kKeyCodePageUp:
      delta = -int64_t{GetVerticalPageStep(true)};
      break;
    case kKeyCodePageDown:
      delta = GetVerticalPageStep(false);
      break;
    case kKeyCodeLeftArrow:
      code = kMsgScrollH;
      delta = -int64_t{GetHorizontalLineStep(true)};
      break;
    case kKeyCodeRightArrow:
      code = kMsgScrollH;
      delta = GetHorizontalLineStep(false);
      break;
    case kKeyCodeUpArrow:
      delta = -int64_t{GetVerticalLineStep(true)};
      break;
    case kKeyCodeDownArrow:
      delta = GetVerticalLineStep(false);
      break;
    default:
      return false;
  }
  parent->HandleMessage(this, code, Clamp32(delta));
  return true;
}

int32_t VScrollablePane::GetVerticalLineStep(bool) { return kLineStep; }

int32_t VScrollablePane::GetHorizontalLineStep(bool) { return kLineStep; }

int32_t VScrollablePane::GetHorizontalPageStep(bool) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return Clamp32(int64_t{width} - kPageOverlap);
}

// A pane 200 high pages by 190, so the last 10 units stay in view.
int32_t VScrollablePane::GetVerticalPageStep(bool) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return Clamp32(int64_t{height} - kPageOverlap);
}

// --- Scroll position ----------------------------------------------------------------------------

void VScrollablePane::ScrollToX(int32_t x, bool notifyScroller, int32_t barRedrawMode) {
  ScrollTo(x, scrollV_, notifyScroller, barRedrawMode);
}

void VScrollablePane::ScrollToY(int32_t y, bool notifyScroller, int32_t barRedrawMode) {
  ScrollTo(scrollH_, y, notifyScroller, barRedrawMode);
}

void VScrollablePane::ScrollTo(int32_t x, int32_t y, bool notifyScroller,
                               int32_t barRedrawMode) {
  // The bound here is the image size itself, not the image less the pane, so a position may leave
  // empty space after the content; the bar range getters apply the tighter bound. Taking the
  // maximum last makes 0 win.
  scrollH_ = std::max(std::min(x, imageWidth_), 0);
  scrollV_ = std::max(std::min(y, imageHeight_), 0);
  int32_t px = 0;
  int32_t py = 0;
  GetPosition(&px, &py);
  // Moving to its own place brings the children's origins along and marks
  // the pane.
  MoveTo(px, py, kRedrawLater);
  if (notifyScroller) RelayoutScroller(barRedrawMode);
}

// Changes the position and the origins without marking anything for redraw, unlike OffsetScroll.
// Neither one bounds the result, so the deltas must already have been limited, as
// ScrollHorizontallyBy and ScrollVerticallyBy do.
void VScrollablePane::ScrollContentBy(VGraphicsPort*, int32_t dx, int32_t dy) {
  scrollH_ = Clamp32(int64_t{scrollH_} + dx);
  scrollV_ = Clamp32(int64_t{scrollV_} + dy);
  const VContainerPane* parent = GetParent();
  UpdateOrigin(parent != nullptr && parent->IsScrollingPane());
}

void VScrollablePane::OffsetScroll(int32_t dx, int32_t dy) {
  scrollH_ = Clamp32(int64_t{scrollH_} + dx);
  scrollV_ = Clamp32(int64_t{scrollV_} + dy);
  int32_t px = 0;
  int32_t py = 0;
  GetPosition(&px, &py);
  MoveTo(px, py, kRedrawLater);
}

// The rounding step inside AllowedDelta; this version lets every distance through unchanged. A
// replacement may round freely, as the result is bounded again afterwards.
int32_t VScrollablePane::AdjustScrollDeltaY(int32_t dy) { return dy; }

int32_t VScrollablePane::AdjustScrollDeltaX(int32_t dx) { return dx; }

// Despite the name, nothing moves here: it returns the part of dx that is allowed, and the caller
// has to apply it.
int32_t VScrollablePane::ScrollHorizontallyBy(int32_t dx) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return AllowedDelta(dx, scrollH_, width, imageWidth_,
                      [this](int32_t delta) { return AdjustScrollDeltaX(delta); });
}

int32_t VScrollablePane::ScrollVerticallyBy(int32_t dy) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return AllowedDelta(dy, scrollV_, height, imageHeight_,
                      [this](int32_t delta) { return AdjustScrollDeltaY(delta); });
}

// --- Image size and bar ranges ----------------------------------------------------------------------

void VScrollablePane::SetFitWidth(bool fit) {
  // Only the flag changes here. The image width follows when GetHorizontalBarRange or SetImageSize
  // next runs, and switching the flag off keeps the last width.
  if (fit == fitWidth_) return;
  fitWidth_ = fit;
  RelayoutScroller(kRedrawLater);
}

void VScrollablePane::SetFitHeight(bool fit) {
  if (fit == fitHeight_) return;
  fitHeight_ = fit;
  RelayoutScroller(kRedrawLater);
}

void VScrollablePane::SetImageHeight(int32_t height, bool adjust, intptr_t argument) {
  if (height == imageHeight_) return;
  // The width is passed as kFitToPane when fitted because SetImageSize derives both flags from its
  // arguments when adjusting; passing the plain width would switch fitting off on an axis the
  // caller did not mention.
  SetImageSize(fitWidth_ ? kFitToPane : imageWidth_, height, adjust, argument);
}

void VScrollablePane::SetImageWidth(int32_t width, bool adjust, intptr_t argument) {
  if (width == imageWidth_) return;
  SetImageSize(width, fitHeight_ ? kFitToPane : imageHeight_, adjust, argument);
}

void VScrollablePane::SetImageSize(int32_t width, int32_t height, bool adjust,
                                   intptr_t argument) {
  if (width == imageWidth_ && height == imageHeight_) return;
  // Only an adjusting call may change the flags, but a flag already set overrides the size given
  // in either case. In a pane of 300 by 200, an adjusting call with -1 and 500 turns width fitting
  // on and stores 300 by 500.
  if (adjust) {
    fitHeight_ = height == kFitToPane;
    fitWidth_ = width == kFitToPane;
  }
  int32_t paneWidth = 0;
  int32_t paneHeight = 0;
  GetSize(&paneWidth, &paneHeight);
  if (fitHeight_) height = paneHeight;
  if (fitWidth_) width = paneWidth;
  // Compared again because a fitted axis now holds the pane's real size, which may be what is
  // already stored.
  if (width == imageWidth_ && height == imageHeight_) return;
  imageWidth_ = width;
  imageHeight_ = height;
  if (!adjust || GetParent() == nullptr) return;
  GetParent()->HandleMessage(this, kMsgRelayoutScroller, argument);
}

void VScrollablePane::GetHorizontalBarRange(int32_t* value, int32_t* maximum, int32_t* page) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int64_t position = scrollH_;
  if (fitWidth_) {
    // The image must take the pane's width before the position is bounded against it. Passing
    // false for adjust leaves the flags alone and sends the parent no relayout message from within
    // this query.
    SetImageWidth(width, false, true);
    position = 0;
  }
  // Keeps the last page full: with image 500, width 200 and scroll 400, the position becomes 300,
  // which is also the maximum. An image narrower than the pane gives a negative result here, which
  // the next line turns into 0.
  if (int64_t{imageWidth_} < position + width) position = int64_t{imageWidth_} - width;
  if (position < 0) position = 0;
  ScrollToX(Clamp32(position), false, kRedrawLater);
  *value = Clamp32(position);
  *maximum = Clamp32(std::max<int64_t>(int64_t{imageWidth_} - width, 0));
  *page = width;
}

void VScrollablePane::GetVerticalBarRange(int32_t* value, int32_t* maximum, int32_t* page) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int64_t position = scrollV_;
  if (fitHeight_) {
    SetImageHeight(height, false, true);
    position = 0;
  }
  if (int64_t{imageHeight_} < position + height) position = int64_t{imageHeight_} - height;
  if (position < 0) position = 0;
  // Stores the corrected position so that the pane and its bar agree. False keeps this from
  // starting a scroller layout, though the pane is still marked for redraw.
  ScrollToY(Clamp32(position), false, kRedrawLater);
  *value = Clamp32(position);
  *maximum = Clamp32(std::max<int64_t>(int64_t{imageHeight_} - height, 0));
  *page = height;
}

// --- The scroller --------------------------------------------------------------------------------------

void VScrollablePane::RelayoutScroller(int32_t redrawMode) {
  // Only a scroller lays out; under any other parent there is nothing to
  // bring in step.
  auto* scroller = dynamic_cast<VScrollerPane*>(GetParent());
  // A pane without a parent ends here too, since casting a null pointer gives null.
  if (scroller != nullptr) scroller->Layout(redrawMode);
}
