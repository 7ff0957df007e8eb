/*
 * Draws a scroll bar through the look and turns mouse presses into scroll messages for the parent.
 * RecomputeThumb stores the thumb's length and travel, GetThumbBounds turns them and the value
 * into a position, and hit testing and drawing both read the thumb from there. MouseDown runs its
 * own loop while the button is down: ThumbDelta or PartDelta works out how far to scroll and
 * SendDelta passes it on. A press never writes the value itself; that changes when SetValue is
 * called in answer. The answer may also delete the bar, so the loop checks guards before it
 * touches members again.
 */
#include "panes/VScrollBarPane.h"

#include <algorithm>
#include <limits>

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollablePane.h"
#include "panes/VScrollerPane.h"
#include "services/VEnvironment.h"

namespace {

// Out of sight until the scroller lays the bar out.
constexpr int32_t kUnplaced = -1000;
constexpr int32_t kFirstSide = 100;
constexpr int32_t kTrackColorCode = 17;
// How far across the bar the pointer may stray while the thumb follows it.
constexpr int32_t kThumbSlack = 32;
// Ticks from the press before an arrow or page area repeats.
constexpr uint32_t kRepeatDelay = 10;
// The thumb drag's "no position yet".
constexpr int32_t kNoPosition = std::numeric_limits<int32_t>::min();

// Clamping happens in 64 bits before the cast, so an oversized result stops at the limit instead
// of wrapping: 3000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

VScrollBarPane::VScrollBarPane(VContainerPane* parent, bool horizontal)
    : VPane(parent, nullptr), horizontal_(horizontal) {
  MoveTo(kUnplaced, kUnplaced, kRedrawNone);
  // A new bar has no range yet: like every inactive bar it is not shown.
  Show(false);
  SetSize(kFirstSide, kFirstSide, kRedrawLater);
  const VLook* look = GetLook();
  trackColor_ = look ? look->GetColor(kTrackColorCode) : VLook::kNoColor;
}

// --- Geometry ------------------------------------------------------------------

int32_t VScrollBarPane::Thickness() const {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return horizontal_ ? height : width;
}

int32_t VScrollBarPane::Length() const {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  return horizontal_ ? width : height;
}

void VScrollBarPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  const VLook* look = GetLook();
  const int32_t thickness = look ? look->GetMetric(kMetricScrollBarWidth) : 0;
  if (horizontal_) {
    VPane::SetSize(width, thickness, kRedrawNone);
  } else {
    VPane::SetSize(thickness, height, kRedrawNone);
  }
  // The thumb depends on both sides of the bar, so it is recomputed after the resize and before
  // any redraw.
  RecomputeThumb();
  Invalidate(redrawMode);
}

void VScrollBarPane::SetAppearance(int16_t appearance) {
  VPane::SetAppearance(appearance);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  SetSize(width, height, kRedrawLater);
}

// The maximum is how far the content can move, so page plus maximum stands for its whole length,
// and the thumb takes the page's share of the track. With length 200, thickness 16, page 100 and
// maximum 100 the track is 170, the thumb 170 * 100 / 200 = 85, and 85 is left for travel. The
// results are stored, so a change of size, look, page or maximum has to come through here.
void VScrollBarPane::RecomputeThumb() {
  const VLook* look = GetLook();
  const int32_t minimumThumb = look ? look->GetMetric(kMetricThumbLength) : 0;
  const bool proportional = look && look->GetMetric(kMetricProportionalThumb) == 1;
  const int64_t track = int64_t{Length()} - 2 * int64_t{Thickness()} + 2;
  int64_t thumb = minimumThumb;
  const int64_t visible = int64_t{page_} + maximum_;
  if (page_ != 0 && proportional && visible > 0) {
    thumb = std::max<int64_t>(track * page_ / visible, minimumThumb);
  }
  thumbLength_ = ClampToInt32(thumb);
  // This is the distance the thumb can travel, not the whole track. It can be negative on a bar
  // too short for its parts.
  trackLength_ = ClampToInt32(track - thumb);
  arrowsTogether_ = look && look->GetMetric(kMetricScrollBarOption) != 0;
}

void VScrollBarPane::GetThumbBounds(int32_t* start, int32_t* end) {
  const int32_t t = Thickness();
  const int32_t length = Length();
  if (!active_ || disabled_) {
    *start = arrowsTogether_ ? 0 : t;
    *end = arrowsTogether_ ? length - 2 * t : length - t;
    return;
  }
  // Without a range the thumb rests at the track's start.
  int64_t offset = 0;
  // With a travel of 154, maximum 100 and value 50 the offset is 77; with the arrows apart 16 - 1
  // is added, so the thumb spans 92 to 108.
  if (maximum_ > 0) offset = int64_t{trackLength_} * value_ / maximum_;
  int32_t a0 = static_cast<int16_t>(offset);
  if (!arrowsTogether_) a0 += t - 1;
  *start = a0;
  *end = ClampToInt32(int64_t{a0} + thumbLength_);
}

bool VScrollBarPane::HasRoomForThumb() {
  int32_t a0 = 0;
  int32_t a1 = 0;
  GetThumbBounds(&a0, &a1);
  // Thumb and two arrows must fit: 48 when the thumb and the thickness are both 16. MouseDown asks
  // this first, so a drag begins with a travel of at least 2 to divide by.
  return int64_t{Length()} >= int64_t{a1} + 2 * int64_t{Thickness()} - a0;
}

int32_t VScrollBarPane::HitTest(int32_t x, int32_t y) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (x < 0 || y < 0 || x > width || y > height) return kBarPartNone;
  const int32_t p = horizontal_ ? x : y;
  const int32_t t = Thickness();
  const int32_t length = Length();
  // Arrows are asked before the thumb, so they win where the two overlap: with the arrows apart,
  // thickness 16 and value 0, the thumb starts at 15, yet 15 and 16 still answer the back arrow.
  if (p >= length - t) return kBarPartForwardArrow;
  if (arrowsTogether_ ? p >= length - 2 * t : p <= t) return kBarPartBackArrow;
  int32_t a0 = 0;
  int32_t a1 = 0;
  GetThumbBounds(&a0, &a1);
  if (p < a0) return kBarPartPageBack;
  if (p > a1) return kBarPartPageForward;
  return kBarPartThumb;
}

// --- Range -------------------------------------------------------------------------

void VScrollBarPane::SetValue(int32_t value, int32_t redrawMode) {
  value_ = std::clamp(value, 0, std::max(maximum_, 0));
  Invalidate(redrawMode);
}

// The value is left alone here, so a caller that lowers the maximum sets the value afterwards to
// bring it into range.
void VScrollBarPane::SetMaximum(int32_t maximum, int32_t redrawMode) {
  if (maximum == maximum_) return;
  maximum_ = std::max(maximum, 0);
  RecomputeThumb();
  Invalidate(redrawMode);
}

void VScrollBarPane::SetPage(int32_t page, int32_t redrawMode) {
  if (page == page_) return;
  page_ = page;
  RecomputeThumb();
  Invalidate(redrawMode);
}

void VScrollBarPane::SetDisabled(bool disabled) {
  if (disabled == disabled_) return;
  disabled_ = disabled;
  Invalidate(kRedrawLater);
}

void VScrollBarPane::SetActive(bool active, int32_t redrawMode) {
  if (active == active_) return;
  active_ = active;
  Show(active);
  Invalidate(redrawMode);
}

// --- Drawing -----------------------------------------------------------------------

int32_t VScrollBarPane::PartState(int32_t part) const {
  if (!active_ || disabled_) return kStateDisabled;
  if (highlightPressed_ && part == pressedPart_) return kStatePushed;
  return kStateOff;
}

// These are spans for drawing; HitTest has limits of its own. With length 200, thickness 16 and
// the arrows apart, the back arrow is 0 to 16, the track 15 to 185 and the forward arrow 184 to
// 200.
void VScrollBarPane::PartSpan(int32_t part, int32_t* start, int32_t* end) {
  const int32_t t = Thickness();
  const int32_t length = Length();
  // The track shares a pixel with each arrow beside it.
  const int32_t trackStart = arrowsTogether_ ? 0 : t - 1;
  const int32_t trackEnd = arrowsTogether_ ? length - 2 * t + 2 : length - t + 1;
  int32_t a0 = 0;
  int32_t a1 = 0;
  GetThumbBounds(&a0, &a1);
  switch (part) {
    case kBarPartBackArrow:
      *start = arrowsTogether_ ? length - 2 * t + 1 : 0;
      *end = *start + t;
      return;
    case kBarPartForwardArrow:
      *start = length - t;
      *end = length;
      return;
    case kBarPartPageBack:
      *start = trackStart;
      *end = a0;
      return;
    case kBarPartPageForward:
      *start = a1;
      *end = trackEnd;
      return;
    case kBarPartThumb:
      *start = a0;
      *end = a1;
      return;
    default:
      *start = 0;
      *end = length;
      return;
  }
}

void VScrollBarPane::DrawPart(VGraphicsPort* port, int32_t part) {
  int32_t element = kElementScrollBarOutline;
  switch (part) {
    case kBarPartBackArrow:
      element = horizontal_ ? kElementArrowLeft : kElementArrowUp;
      break;
    case kBarPartForwardArrow:
      element = horizontal_ ? kElementArrowRight : kElementArrowDown;
      break;
    case kBarPartPageBack:
    case kBarPartPageForward:
      element = horizontal_ ? kElementHorizontalTrack : kElementVerticalTrack;
      break;
    case kBarPartThumb:
      // A disabled bar shows the empty track where the thumb would be.
      if (disabled_) {
        element = horizontal_ ? kElementHorizontalTrack : kElementVerticalTrack;
      } else {
        element = horizontal_ ? kElementHorizontalThumb : kElementVerticalThumb;
      }
      break;
    default:
      break;
  }
  int32_t start = 0;
  int32_t end = 0;
  PartSpan(part, &start, &end);
  // A page area is empty when the thumb stands at that end: at value 0 both the track and the
  // thumb start at t - 1.
  if (end <= start) return;
  const int32_t t = Thickness();
  const VRectShape box = horizontal_ ? VRectShape(start, 0, end - start, t)
                                     : VRectShape(0, start, t, end - start);
  DrawLookPart(port, element, PartState(part), &box, nullptr, 0);
}

void VScrollBarPane::DrawContent(VGraphicsPort* port) {
  // On an inactive or disabled bar the thumb's span already covers the track. The arrows are drawn
  // after the track they overlap, and the frame last, over everything.
  if (active_ && !disabled_) {
    DrawPart(port, kBarPartPageBack);
    DrawPart(port, kBarPartPageForward);
  }
  DrawPart(port, kBarPartThumb);
  DrawPart(port, kBarPartBackArrow);
  DrawPart(port, kBarPartForwardArrow);
  DrawPart(port, kBarPartFrame);
}

VScrollerPane* VScrollBarPane::Scroller() const {
  return dynamic_cast<VScrollerPane*>(GetParent());
}

void VScrollBarPane::Redraw() {
  if (VScrollerPane* scroller = Scroller()) {
    scroller->DrawBar(this);
    return;
  }
  Invalidate(kRedrawNow);
}

// --- Tracking ----------------------------------------------------------------------

void VScrollBarPane::MouseAlongAcross(int32_t* along, int32_t* across) {
  int32_t x = 0;
  int32_t y = 0;
  GetMousePosition(&x, &y);
  *along = horizontal_ ? x : y;
  *across = horizontal_ ? y : x;
}

int32_t VScrollBarPane::StepOf(int32_t part) {
  const VScrollerPane* scroller = Scroller();
  VScrollablePane* content = scroller ? scroller->GetScrolledPane() : nullptr;
  if (!content) return 0;
  const bool backwards = part == kBarPartBackArrow || part == kBarPartPageBack;
  const bool line = part == kBarPartBackArrow || part == kBarPartForwardArrow;
  int32_t step = 0;
  if (horizontal_) {
    step = line ? content->GetHorizontalLineStep(backwards)
                : content->GetHorizontalPageStep(backwards);
  } else {
    step = line ? content->GetVerticalLineStep(backwards)
                : content->GetVerticalPageStep(backwards);
  }
  // The content's steps are taken as sizes and get their sign here. The negation runs in 64 bits
  // because the lowest 32-bit value has no positive counterpart.
  return backwards ? ClampToInt32(-int64_t{step}) : step;
}

// The wanted value is worked out from the start of the press, not from the previous pass, so
// rounding does not add up. With a travel of 139, maximum 416 and a press at 23 from value 0, the
// pointer at 43 asks for 20 * 416 / 139 = 59. At 63 it asks for 119, and the delta is 119 - 59 =
// 60.
bool VScrollBarPane::ThumbDelta(int32_t along, int32_t across, int32_t press, int32_t value0,
                                int32_t* lastAlong, int32_t* delta) {
  const int32_t t = Thickness();
  const int32_t length = Length();
  int32_t p = along;
  // Positions beyond the track are pulled to its ends, so further movement out there counts as no
  // movement.
  if (arrowsTogether_) {
    if (p < 0) p = 0;
    if (p > length - 2 * t) p = length - 2 * t + 1;
  } else {
    if (p < t) p = t - 1;
    if (p > length - t) p = length - t + 1;
  }
  if (across < -kThumbSlack || across > t + kThumbSlack) return false;
  if (p == *lastAlong) return false;
  int64_t moved = 0;
  if (trackLength_ != 0) moved = (int64_t{p} - press) * maximum_ / trackLength_;
  const int64_t wanted = int64_t{value0} - value_ + moved;
  const int32_t from = *lastAlong == kNoPosition ? press : *lastAlong;
  // A delta against the pointer's own direction is a leftover of the
  // range's edges: the thumb stays.
  if (p > from && wanted < 0) return false;
  if (p < from && wanted > 0) return false;
  *lastAlong = p;
  *delta = ClampToInt32(wanted);
  return true;
}

// The pressed part scrolls only while the pointer is on it. pressedPart_ remembers how it was last
// drawn, so the bar is redrawn when the pointer leaves or returns and not on the passes between.
bool VScrollBarPane::PartDelta(int32_t part, int32_t along, int32_t across, int32_t* delta) {
  int32_t current = horizontal_ ? HitTest(along, across) : HitTest(across, along);
  if (arrowsTogether_ && current == kBarPartThumb) {
    // With both arrows at the far end a page press goes on across the
    // thumb while the thumb has not reached the pointer.
    const int32_t t = Thickness();
    if (part == kBarPartPageBack && along < t + thumbLength_) current = part;
    if (part == kBarPartPageForward && along > Length() - 2 * t - thumbLength_) current = part;
  }
  if (current != part) {
    if (pressedPart_ != kBarPartNone) {
      pressedPart_ = kBarPartNone;
      Redraw();
    }
    return false;
  }
  if (pressedPart_ != part) {
    pressedPart_ = part;
    Redraw();
  }
  *delta = StepOf(part);
  return true;
}

bool VScrollBarPane::SendDelta(int64_t delta) {
  if (delta == 0) return true;
  if (delta < 0 && value_ <= 0) return true;
  if (delta > 0 && value_ >= maximum_) return true;
  // Near an end only the rest is sent: at value 410 of 416 a step of 20 becomes 6.
  const int64_t limited = std::clamp<int64_t>(delta, -int64_t{value_}, int64_t{maximum_} - value_);
  // The receiver may delete this bar, so after the message only the guard is read.
  const VPaneGuard self(this);
  VPane::HandleMessage(this, horizontal_ ? kMsgScrollH : kMsgScrollV,
                       static_cast<intptr_t>(limited));
  return self.IsAlive();
}

bool VScrollBarPane::MouseDown(VEventState& event) {
  if (disabled_ || !active_ || !HasRoomForThumb()) return true;
  int32_t x = 0;
  int32_t y = 0;
  event.Get(&x, &y);
  const int32_t part = HitTest(x, y);
  if (part == kBarPartNone) return true;
  const VPaneGuard self(this);
  const int32_t press = horizontal_ ? x : y;
  // Kept for the whole press: the drag measures from this value while value_ moves on with each
  // scroll.
  const int32_t value0 = value_;
  int32_t lastAlong = kNoPosition;
  uint32_t pressTicks = 0;
  int32_t steps = 0;
  if (part == kBarPartThumb) {
    pressedPart_ = kBarPartThumb;
    Redraw();
    if (!self.IsAlive()) return true;
  } else {
    pressTicks = gEnvironment ? gEnvironment->ElapsedTicks() : 0;
  }
  // One port for the whole press: the scroller keeps it. When a scroll
  // deletes the bar, the scroller still gets it back.
  VContainerPane* scroller = GetParent();
  const VPaneGuard scrollerAlive(scroller);
  HandleMessage(this, kMsgBeginBatchDraw, 0);
  if (!self.IsAlive()) return true;
  while (gEnvironment && gEnvironment->IsMouseButtonDown()) {
    int32_t along = 0;
    int32_t across = 0;
    MouseAlongAcross(&along, &across);
    int32_t delta = 0;
    if (part == kBarPartThumb) {
      if (!ThumbDelta(along, across, press, value0, &lastAlong, &delta)) continue;
      pressedPart_ = kBarPartThumb;
    } else {
      // Until the delay has passed, passes after the first do nothing.
      if (steps == 1 && gEnvironment->ElapsedTicks() - pressTicks < kRepeatDelay) continue;
      // The count rises even when the pass scrolls nothing, so once the delay is spent the pointer
      // can leave the part and return without waiting again.
      ++steps;
      if (!PartDelta(part, along, across, &delta)) continue;
    }
    if (SendDelta(delta)) continue;
    // The bar is gone here, so only locals are used and the message names no sender.
    if (scrollerAlive.IsAlive()) scroller->HandleMessage(nullptr, kMsgEndBatchDraw, 0);
    return true;
  }
  HandleMessage(this, kMsgEndBatchDraw, 0);
  if (!self.IsAlive()) return true;
  // Cleared before the redraw, or the last picture would still show the part pressed.
  pressedPart_ = kBarPartNone;
  Invalidate(kRedrawNow);
  return true;
}
