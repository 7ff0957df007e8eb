/*
 * Shows scrolled content in one pane, or in two halves with a separator bar between them; each
 * half is itself a VSplitPane, so repeated splits build a binary tree. An unsplit pane holds the
 * content, bars, splitter boxes and surrounding views. Split hands these to a new first half and
 * clones that for the second; Unsplit drops one half and takes over what the other holds. Relayout
 * and focus messages climb through enclosingPane_ to the top pane, then descend through the half
 * pointers. Closing a pane or moving the focus may destroy panes, so VPaneGuard is checked before
 * members are used again.
 */
#include "grid/VSplitPane.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "graphics/looks/VLook.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsPort.h"
#include "grid/VDividerTracker.h"
#include "grid/VSplitterBar.h"
#include "panes/VDragTracker.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"

namespace {

constexpr int32_t kBackgroundColorCode = 18;
constexpr int32_t kSolidPattern = 6;
constexpr int32_t kHiddenPlace = -1000;
constexpr int32_t kSmallestHalf = 16;

// Negative sizes become 0, so callers can subtract bars and strips without checking: a pane 10
// wide with a 15 wide bar gives -5, placed as 0.
void Place(VPane* pane, int32_t x, int32_t y, int32_t width, int32_t height) {
  pane->MoveTo(x, y, kRedrawLater);
  pane->SetSize(std::max(width, 0), std::max(height, 0), kRedrawLater);
}

// Parks the pane out of sight at size 0 x 0 but leaves its visibility flag alone, so a later
// layout brings it back simply by placing it.
void HideByPlace(VPane* pane) { Place(pane, kHiddenPlace, kHiddenPlace, 0, 0); }

/// A view that takes room in the layout: it exists and is layout-visible.
bool TakesRoom(const VPane* view) { return view && view->IsLayoutVisible(); }

// Answers 0 for a null pane, which lets the layout sums treat a missing bar or view as one without
// thickness.
int32_t WidthOf(const VPane* pane) {
  int32_t width = 0;
  int32_t height = 0;
  if (pane) pane->GetSize(&width, &height);
  return width;
}

int32_t HeightOf(const VPane* pane) {
  int32_t width = 0;
  int32_t height = 0;
  if (pane) pane->GetSize(&width, &height);
  return height;
}

/// A corner's size by its mode between a horizontal strip h thick and a
/// vertical strip w thick; 0 x 0 when the mode hides it.
void CornerSize(int32_t mode, int32_t h, int32_t w, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  // Modes 0 and 1 need the horizontal or the vertical strip respectively and borrow its thickness
  // for a missing other side; 2 and 3 want one strip alone and make a square; 4 takes whatever
  // there is; 5 needs both. With h = 20 and w = 0, modes 0, 2 and 4 give 20 x 20, while 1, 3 and 5
  // give nothing. The comma expressions keep both assignments under their one if.
  switch (mode) {
    case 0:
      if (h != 0) *width = w != 0 ? w : h, *height = h;
      break;
    case 1:
      if (w != 0) *width = w, *height = h != 0 ? h : w;
      break;
    case 2:
      if (h != 0 && w == 0) *width = h, *height = h;
      break;
    case 3:
      if (h == 0 && w != 0) *width = w, *height = w;
      break;
    case 4:
      if (h != 0 && w != 0) {
        *width = w, *height = h;
      } else if (h != 0) {
        *width = h, *height = h;
      } else if (w != 0) {
        *width = w, *height = w;
      }
      break;
    case 5:
      if (h != 0 && w != 0) *width = w, *height = h;
      break;
    default:
      break;
  }
  // A corner has two positive sides or none, which is why placeCorner in LayoutUnsplit can test
  // the width alone.
  if (*width <= 0 || *height <= 0) *width = *height = 0;
}

/// The scroll position of a scrolling view follows the scrolled pane's
/// along one axis, with the image size.
void FollowScroll(VPane* view, VScrollablePane* scrolled, bool horizontal) {
  // The cast below is valid only for scrolling panes; a plain view at the edge is placed by the
  // layout but not scrolled.
  if (!view || !view->IsScrollingPane()) return;
  auto* strip = static_cast<VScrollablePane*>(view);
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  scrolled->GetImageSize(&imageWidth, &imageHeight);
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  scrolled->GetScrollPosition(&scrollX, &scrollY);
  int32_t stripX = 0;
  int32_t stripY = 0;
  strip->GetScrollPosition(&stripX, &stripY);
  int32_t stripWidth = 0;
  int32_t stripHeight = 0;
  strip->GetImageSize(&stripWidth, &stripHeight);
  // The image size is brought in line before the position, and the position moves by the
  // difference: a strip at 30 beside content at 50 is offset by 20. The qualified OffsetScroll
  // runs VScrollablePane's own version, even for a strip whose class overrides it.
  if (horizontal) {
    if (stripWidth != imageWidth) strip->SetImageWidth(imageWidth, false, 0);
    if (stripX != scrollX) strip->VScrollablePane::OffsetScroll(scrollX - stripX, 0);
  } else {
    if (stripHeight != imageHeight) strip->SetImageHeight(imageHeight, false, 0);
    if (stripY != scrollY) strip->VScrollablePane::OffsetScroll(0, scrollY - stripY);
  }
}

/// Runs a band drag on the source and answers the distance the mouse moved
/// along the axis. The one place a band drag is made here.
int32_t TrackBand(VPane* source, const VEventState& event, bool vertical, int32_t start,
                  int32_t minimum, int32_t maximum) {
  // The result is a distance from the start, not a position, and it is negative when the mouse
  // ends above or left of where it began.
  VDividerTracker tracker(source, event, start, minimum, maximum, vertical);
  return tracker.TrackDistance();
}

}  // namespace

// The setters run after the base constructor because UpdateBox makes a box only where the matching
// scroll bar already exists.
VSplitPane::VSplitPane(VContainerPane* parent, bool verticalBar, bool horizontalBar,
                       bool topBottomSplittable, bool leftRightSplittable)
    : VScrollerPane(parent, verticalBar, horizontalBar) {
  SetTopBottomSplittable(topBottomSplittable, true);
  SetLeftRightSplittable(leftRightSplittable, true);
}

// --- Attached views --------------------------------------------------------------------

void VSplitPane::SetView(VSplitView point, VPane* view, bool relayout) {
  // A split pane keeps no edge views of its own, as they belong to its halves. The call is then
  // ignored, and the given view is neither stored nor given a parent.
  if (IsSplit()) return;
  VPane* previous = views_[point];
  if (previous && previous != view) {
    // The slot is emptied before Close, so code that runs during closing cannot reach the old view
    // through it. Close may destroy the old view or this pane, hence a guard for each; the old
    // view is deleted only if it survived.
    views_[point] = nullptr;
    const VPaneGuard self(this);
    const VPaneGuard guard(previous);
    previous->Close();
    if (!self.IsAlive()) return;
    if (guard.IsAlive()) delete previous;
  }
  // From here the pane owns the view and deletes it when another one, or null, is set in its
  // place. Setting the same view again just renews its parent.
  views_[point] = view;
  if (view) view->SetParent(this);
  if (relayout) Layout(kRedrawLater);
}

// Unlike SetView with null, this neither closes nor deletes the view: it goes back to the caller,
// with its parent link left as it was.
VPane* VSplitPane::DetachView(VSplitView point, bool relayout) {
  VPane* view = views_[point];
  views_[point] = nullptr;
  if (relayout) Layout(kRedrawLater);
  return view;
}

// Both flags are set together, since drawing goes by visibility while TakesRoom goes by layout
// visibility; changing just one would leave a gap or a view without room.
void VSplitPane::ShowView(VSplitView point, bool show, bool relayout) {
  if (VPane* view = views_[point]) {
    view->Show(show);
    view->SetLayoutVisible(show);
  }
  if (relayout) Layout(kRedrawLater);
}

bool VSplitPane::IsViewShown(VSplitView point) const {
  return views_[point] && views_[point]->IsVisible();
}

// The mode is kept in one byte. Stored values above 5 fall to the default case of CornerSize and
// hide the corner.
void VSplitPane::SetCornerMode(VSplitCorner corner, int32_t mode) {
  if (cornerModes_[corner] == mode) return;
  cornerModes_[corner] = static_cast<uint8_t>(mode);
  Layout(kRedrawLater);
}

void VSplitPane::RemoveChild(VPane* pane) {
  // A child that leaves by any path is forgotten.
  for (VPane*& view : views_) {
    if (view == pane) view = nullptr;
  }
  // Clearing these pointers keeps later layouts and messages from using a pane that is no longer a
  // child. The scrolled pane is not among them; it is the base class's to track.
  if (pane == leftRightBox_) leftRightBox_ = nullptr;
  if (pane == topBottomBox_) topBottomBox_ = nullptr;
  if (pane == separatorBar_) separatorBar_ = nullptr;
  if (pane == firstHalf_) firstHalf_ = nullptr;
  if (pane == secondHalf_) secondHalf_ = nullptr;
  VScrollerPane::RemoveChild(pane);
}

// The base class closes first and may destroy this pane in doing so; the members are reset only if
// it is still there.
void VSplitPane::Close() {
  const VPaneGuard self(this);
  VScrollerPane::Close();
  if (!self.IsAlive()) return;
  views_.fill(nullptr);
  leftRightBox_ = topBottomBox_ = separatorBar_ = nullptr;
  firstHalf_ = secondHalf_ = nullptr;
}

// --- Bars and boxes ----------------------------------------------------------------------

void VSplitPane::UpdateBox(bool topBottom) {
  // Keeps one rule: a box exists exactly when its split direction is wanted and its scroll bar is
  // present. The box for a top/bottom split goes with the vertical bar, the one for a left/right
  // split with the horizontal bar. Callers must therefore change the flag or the bar first and
  // call this afterwards.
  VSplitterBar*& box = topBottom ? topBottomBox_ : leftRightBox_;
  const bool wanted = topBottom ? topBottomSplittable_ : leftRightSplittable_;
  const bool bar = topBottom ? GetVerticalBar() != nullptr : GetHorizontalBar() != nullptr;
  if (wanted && bar) {
    if (!box) box = new VSplitterBox(this, topBottom);
    return;
  }
  if (box) {
    VSplitterBar* gone = box;
    // Forgotten before it is closed, so nothing that runs during Close finds a box on its way out.
    box = nullptr;
    gone->Close();
    delete gone;
  }
}

// Lets a setter act on the whole tree: on a split pane it calls the same setter on both halves,
// which pass it on in turn if they are split, and answers true so that the caller stops. The split
// pane's own flags stay untouched.
bool VSplitPane::PassToHalves(void (VSplitPane::*set)(bool, bool), bool value, bool relayout) {
  if (!IsSplit()) return false;
  (firstHalf_->*set)(value, relayout);
  (secondHalf_->*set)(value, relayout);
  return true;
}

void VSplitPane::SetLeftRightSplittable(bool wanted, bool relayout) {
  if (PassToHalves(&VSplitPane::SetLeftRightSplittable, wanted, relayout)) return;
  if (leftRightSplittable_ == wanted) return;
  leftRightSplittable_ = wanted;
  // The flag has to be stored by now, because UpdateBox reads it to decide between making and
  // deleting the box.
  UpdateBox(false);
  if (relayout) Layout(kRedrawLater);
}

void VSplitPane::SetTopBottomSplittable(bool wanted, bool relayout) {
  if (PassToHalves(&VSplitPane::SetTopBottomSplittable, wanted, relayout)) return;
  if (topBottomSplittable_ == wanted) return;
  topBottomSplittable_ = wanted;
  UpdateBox(true);
  if (relayout) Layout(kRedrawLater);
}

void VSplitPane::ShowHorizontalBar(bool show, bool relayout) {
  if (PassToHalves(&VSplitPane::ShowHorizontalBar, show, relayout)) return;
  // The base class is told not to lay out, as the box has yet to follow the bar; a single layout
  // afterwards covers both changes.
  VScrollerPane::ShowHorizontalBar(show, false);
  UpdateBox(false);
  if (relayout) Layout(kRedrawLater);
}

void VSplitPane::ShowVerticalBar(bool show, bool relayout) {
  if (PassToHalves(&VSplitPane::ShowVerticalBar, show, relayout)) return;
  VScrollerPane::ShowVerticalBar(show, false);
  UpdateBox(true);
  if (relayout) Layout(kRedrawLater);
}

// After a split the content belongs to the halves, so the search goes down the first half of each
// level until it finds some. For this pane's own content, methods here call the base class version
// directly.
VScrollablePane* VSplitPane::GetScrolledPane() const {
  if (VScrollablePane* own = VScrollerPane::GetScrolledPane()) return own;
  return firstHalf_ ? firstHalf_->GetScrolledPane() : nullptr;
}

// --- Layout -------------------------------------------------------------------------------

void VSplitPane::Layout(int32_t redrawMode) {
  if (IsSplit()) {
    LayoutSplit(redrawMode);
  } else {
    LayoutUnsplit(redrawMode);
  }
}

// Works from the outside in: measures strips and bars, sizes the content to what is left, then
// places bars, corners and strips. The content must come before the rest, because the bar ranges
// and the strips' scroll positions are read from it. Without content nothing is moved.
void VSplitPane::LayoutUnsplit(int32_t redrawMode) {
  VScrollablePane* scrolled = VScrollerPane::GetScrolledPane();
  if (!scrolled) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  VPane* const columnHeader = views_[kSplitColumnHeader];
  VPane* const rowHeader = views_[kSplitRowHeader];
  VPane* const columnBand = views_[kSplitColumnBand];
  VPane* const rowBand = views_[kSplitRowBand];
  const int32_t H = TakesRoom(columnHeader) ? HeightOf(columnHeader) : 0;
  const int32_t W = TakesRoom(rowHeader) ? WidthOf(rowHeader) : 0;
  const int32_t B = TakesRoom(columnBand) ? HeightOf(columnBand) : 0;
  const int32_t R = TakesRoom(rowBand) ? WidthOf(rowBand) : 0;
  VScrollBarPane* const horizontalBar = GetHorizontalBar();
  VScrollBarPane* const verticalBar = GetVerticalBar();
  const int32_t hb = HeightOf(horizontalBar);
  const int32_t vb = WidthOf(verticalBar);

  // 1. Bars of one thickness meet in a square the grow box takes; otherwise
  // the longer one keeps clear of it.
  atGrowBoxCorner_ = IsAtGrowBoxCorner();
  // The reserve g applies only when the bar thicknesses differ, which includes having just one
  // bar. A vertical bar alone in a pane 200 high, with g = 15 and no lead view or box, is 185
  // long. With two equal bars the square between them is free already.
  int32_t g = 0;
  if (hb != vb && atGrowBoxCorner_) {
    const VLook* look = GetLook();
    g = look ? look->GetMetric(kMetricScrollBarWidth) : 0;
  }

  // 2. The scrolled pane.
  const int32_t cw = std::max(width - vb - W - R, 0);
  const int32_t ch = std::max(height - hb - H - B, 0);
  scrolled->MoveTo(W, H, kRedrawLater);
  scrolled->SetSize(cw, ch, kRedrawLater);
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  scrolled->GetScrollPosition(&scrollX, &scrollY);
  // Fitting content takes the pane's width as its image width, so there is nothing to scroll and
  // the position returns to 0. Otherwise only a negative position is corrected. The height below
  // is treated the same way.
  if (scrolled->IsFitWidth()) {
    scrolled->SetImageWidth(cw, false, 0);
    scrolled->ScrollToX(0, false, kRedrawNone);
  } else if (scrollX < 0) {
    scrolled->ScrollToX(0, false, kRedrawNone);
  }
  if (scrolled->IsFitHeight()) {
    scrolled->SetImageHeight(ch, false, 0);
    scrolled->ScrollToY(0, false, kRedrawNone);
  } else if (scrollY < 0) {
    scrolled->ScrollToY(0, false, kRedrawNone);
  }

  // 3. The views at the bars.
  VPane* const verticalLead = views_[kSplitVerticalBarLead];
  VPane* const horizontalLead = views_[kSplitHorizontalBarLead];
  VPane* const barCorner = views_[kSplitScrollBarCorner];
  // The lead views keep their own length along the bar and take on its thickness; t and l then
  // push the box and bar further along. They are measured before HideByPlace can shrink them to 0.
  const int32_t t = HeightOf(verticalLead);
  const int32_t l = WidthOf(horizontalLead);
  if (verticalLead) {
    if (verticalBar) {
      Place(verticalLead, width - vb, 0, vb, t);
    } else {
      HideByPlace(verticalLead);
    }
  }
  if (horizontalLead) {
    if (horizontalBar) {
      Place(horizontalLead, 0, height - hb, l, hb);
    } else {
      HideByPlace(horizontalLead);
    }
  }
  if (barCorner) {
    if (verticalBar && horizontalBar) {
      Place(barCorner, width - vb, height - hb, vb, hb);
    } else {
      HideByPlace(barCorner);
    }
  }

  // 4. and 5. Boxes and bars; a box gives way when a half could not keep
  // its minimum.
  int32_t value = 0;
  int32_t maximum = 0;
  int32_t page = 0;
  // Reads value, maximum and page by reference, so the range of the right bar must be fetched just
  // before each call. A maximum of 0 means there is nothing to scroll: the bar stays in place but
  // inactive, and its old values are left alone.
  auto placeBar = [&](VScrollBarPane* bar, int32_t x, int32_t y, int32_t w, int32_t h) {
    Place(bar, x, y, w, h);
    if (maximum == 0) {
      bar->SetActive(false, kRedrawLater);
      return;
    }
    bar->SetActive(true, kRedrawLater);
    bar->SetPage(page, kRedrawLater);
    bar->SetMaximum(maximum, kRedrawLater);
    bar->SetValue(value, kRedrawLater);
  };
  if (verticalBar) {
    scrolled->GetVerticalBarRange(&value, &maximum, &page);
    int32_t box = 0;
    if (topBottomBox_) {
      // A minimum of -1 means none is set. With a minimum of 100 and a height of 200, 100 < 100
      // fails: the separator would leave the halves less than 100 each, so the box is hidden and
      // the bar takes its space.
      const bool room = minHalfHeight_ == -1 || minHalfHeight_ < height / 2;
      box = room ? kBoxSize : 0;
      topBottomBox_->Show(room);
      Place(topBottomBox_, width - vb, t, vb, box);
    }
    // Lead, box and bar follow each other from the top. The added 1 makes the bar reach one pixel
    // into the corner square when there is a horizontal bar as well.
    placeBar(verticalBar, width - vb, t + box, vb,
             height - g - box - hb - t + (horizontalBar ? 1 : 0));
  }
  if (horizontalBar) {
    scrolled->GetHorizontalBarRange(&value, &maximum, &page);
    int32_t box = 0;
    if (leftRightBox_) {
      const bool room = minHalfWidth_ == -1 || minHalfWidth_ < width / 2;
      box = room ? kBoxSize : 0;
      leftRightBox_->Show(room);
      Place(leftRightBox_, l, height - hb, box, hb);
    }
    placeBar(horizontalBar, l + box, height - hb,
             width - g - box - vb - l + (verticalBar ? 1 : 0), hb);
  }

  // 6. Corners, in the room the strips leave.
  int32_t tlW = 0, tlH = 0, trW = 0, trH = 0, blW = 0, blH = 0, brW = 0, brH = 0;
  // Each corner is sized from the two strips that meet there: column header or band for its
  // height, row header or band for its width.
  CornerSize(cornerModes_[kCornerTopLeft], H, W, &tlW, &tlH);
  CornerSize(cornerModes_[kCornerTopRight], H, R, &trW, &trH);
  CornerSize(cornerModes_[kCornerBottomLeft], B, W, &blW, &blH);
  CornerSize(cornerModes_[kCornerBottomRight], B, R, &brW, &brH);
  auto placeCorner = [](VPane* corner, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!corner) return;
    if (w == 0) {
      HideByPlace(corner);
    } else {
      Place(corner, x, y, w, h);
    }
  };
  VPane* const topLeft = views_[kSplitTopLeftCorner];
  VPane* const topRight = views_[kSplitTopRightCorner];
  VPane* const bottomLeft = views_[kSplitBottomLeftCorner];
  VPane* const bottomRight = views_[kSplitBottomRightCorner];
  // A corner without a view must count as 0, or the headers and bands below would leave room for
  // something that is not there.
  if (!topLeft) tlW = tlH = 0;
  if (!topRight) trW = trH = 0;
  if (!bottomLeft) blW = blH = 0;
  if (!bottomRight) brW = brH = 0;
  placeCorner(topLeft, 0, 0, tlW, tlH);
  placeCorner(topRight, width - vb - trW, 0, trW, trH);
  placeCorner(bottomLeft, 0, height - hb - blH, blW, blH);
  placeCorner(bottomRight, width - vb - brW, height - hb - brH, brW, brH);

  // 7. to 10. Headers and bands.
  if (TakesRoom(columnHeader)) {
    // The header starts after the row header or, without one, after the corner. With H = 20, W = 0
    // and a corner view in mode 0, the corner is 20 x 20 and the header begins at x = 20; without
    // a corner view it begins at 0. The right end, and the other three strips, follow the same
    // pattern.
    const int32_t x = W != 0 ? W : tlW;
    Place(columnHeader, x, 0, width - x - vb - (R != 0 ? R : trW), H);
    FollowScroll(columnHeader, scrolled, true);
  }
  if (TakesRoom(rowHeader)) {
    const int32_t y = H != 0 ? H : tlH;
    Place(rowHeader, 0, y, W, height - y - hb - (B != 0 ? B : blH));
    FollowScroll(rowHeader, scrolled, false);
  }
  if (TakesRoom(columnBand)) {
    const int32_t x = W != 0 ? W : blW;
    // H + ch is the lower edge of the scrolled pane, so the band lies directly beneath it even
    // when ch was cut off at 0.
    Place(columnBand, x, H + ch, width - x - vb - (R != 0 ? R : brW), B);
    FollowScroll(columnBand, scrolled, true);
  }
  if (TakesRoom(rowBand)) {
    const int32_t y = H != 0 ? H : trH;
    Place(rowBand, W + cw, y, R, height - y - hb - (B != 0 ? B : brH));
    FollowScroll(rowBand, scrolled, false);
  }

  // 11.
  if (IsVisible()) Invalidate(redrawMode);
}

void VSplitPane::LayoutSplit(int32_t redrawMode) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // A split pane has no bar corner of its own, so DrawContent must not ask for a grow box here;
  // the halves work this out for themselves.
  atGrowBoxCorner_ = false;
  firstHalf_->MoveTo(0, 0, kRedrawLater);
  int32_t firstWidth = 0;
  int32_t firstHeight = 0;
  firstHalf_->GetSize(&firstWidth, &firstHeight);
  const int32_t own = splitTopBottom_ ? height : width;
  const int32_t first = splitTopBottom_ ? firstHeight : firstWidth;
  const int32_t second = splitTopBottom_ ? HeightOf(secondHalf_) : WidthOf(secondHalf_);
  // The old sizes give the proportion, so they have to be read before any SetSize below. With
  // first = 50, total = 200 and own = 300, extra is 100 and the first half gains 100 * 50 / 200 =
  // 25, making 75. The second half gets whatever remains after the separator, including what the
  // division rounds off.
  const int32_t total = first + kSeparatorSize + second;
  const int32_t extra = own - total;
  // The halves keep their proportions; neither goes below 0.
  const int32_t newFirst =
      std::clamp(first + extra * first / total, 0, std::max(own - kSeparatorSize, 0));
  const int32_t secondAt = newFirst + kSeparatorSize;
  const int32_t newSecond = std::max(own - secondAt, 0);
  if (splitTopBottom_) {
    firstHalf_->SetSize(width, newFirst, kRedrawLater);
    separatorBar_->MoveTo(0, newFirst, kRedrawLater);
    separatorBar_->SetSize(width, kSeparatorSize, kRedrawLater);
    secondHalf_->MoveTo(0, secondAt, kRedrawLater);
    secondHalf_->SetSize(width, newSecond, kRedrawLater);
  } else {
    firstHalf_->SetSize(newFirst, height, kRedrawLater);
    separatorBar_->MoveTo(newFirst, 0, kRedrawLater);
    separatorBar_->SetSize(kSeparatorSize, height, kRedrawLater);
    secondHalf_->MoveTo(secondAt, 0, kRedrawLater);
    secondHalf_->SetSize(newSecond, height, kRedrawLater);
  }
  if (IsVisible()) Invalidate(redrawMode);
}

// --- Drawing ----------------------------------------------------------------------------------

void VSplitPane::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetPaintColor(kBackgroundColorCode);
  port->SetPaintPatternIndex(kSolidPattern);
  port->PaintRect(0, 0, width, height);
  // The flag dates from the last layout. The parent draws the grow box, with the port handed over
  // as the message argument.
  if ((GetHorizontalBar() || GetVerticalBar()) && atGrowBoxCorner_ && GetParent()) {
    GetParent()->HandleMessage(this, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(port));
  }
}

// --- Splitting ---------------------------------------------------------------------------------

void VSplitPane::MoveChildren(VContainerPane* from, VContainerPane* to, const VPane* except) {
  // Child numbers start at 1. The children are collected before the first one moves, since
  // changing parents during the walk would shift the numbering and skip some.
  std::vector<VPane*> moving;
  for (int32_t index = 1; index <= from->CountChildren(); ++index) {
    VPane* child = from->GetChild(index);
    if (child != except) moving.push_back(child);
  }
  // Quietly: a detach message would take the focus from the content.
  for (VPane* child : moving) {
    child->SetParentQuiet(to);
    child->UpdateOrigin(false);
  }
}

// Moves content, bars, views and boxes to another pane without copying them, in either direction:
// down into a new half for Split, up from the kept half for Unsplit. The settings flag decides
// whether minimum sizes and corner modes go along.
void VSplitPane::HandContentTo(VSplitPane* to, bool settings) {
  const bool horizontal = GetHorizontalBar() != nullptr;
  const bool vertical = GetVerticalBar() != nullptr;
  VScrollablePane* scrolled = VScrollerPane::GetScrolledPane();
  // The bars are the scroller's own: they are made anew on the other side.
  VScrollerPane::ShowHorizontalBar(false, false);
  // The base versions are called on purpose. This class's ShowVerticalBar would run UpdateBox,
  // find no bar and delete the box that is about to be handed over. On the receiving side it could
  // also pass the call to halves just taken over.
  VScrollerPane::ShowVerticalBar(false, false);
  to->views_ = views_;
  // Cleared before the children move, so that this pane holds no pointers to views and boxes that
  // now belong to the other one.
  views_.fill(nullptr);
  to->leftRightBox_ = leftRightBox_;
  to->topBottomBox_ = topBottomBox_;
  leftRightBox_ = topBottomBox_ = nullptr;
  to->leftRightSplittable_ = leftRightSplittable_;
  to->topBottomSplittable_ = topBottomSplittable_;
  leftRightSplittable_ = topBottomSplittable_ = false;
  if (settings) {
    to->minHalfWidth_ = minHalfWidth_;
    to->minHalfHeight_ = minHalfHeight_;
    to->cornerModes_ = cornerModes_;
    minHalfWidth_ = minHalfHeight_ = -1;
    cornerModes_.fill(5);
  }
  // When splitting, the receiver is itself a child of this pane and must not be made its own
  // parent, so it is left out of the move.
  MoveChildren(this, to, to);
  if (scrolled) to->SetScrolledPane(scrolled, false);
  to->VScrollerPane::ShowHorizontalBar(horizontal, false);
  to->VScrollerPane::ShowVerticalBar(vertical, false);
}

void VSplitPane::MoveIntoHalves() {
  // The first half starts without bars or split directions because HandContentTo brings them. The
  // clone is made only after that, when the first half is complete; until it returns, secondHalf_
  // is still null.
  auto* first = new VSplitPane(this, false, false, false, false);
  HandContentTo(first, true);
  firstHalf_ = first;
  // Some content measures text while it is copied: the clone gets a port
  // of its own, gone with this scope.
  const auto port = std::make_unique<VBitmapPort>();
  secondHalf_ = static_cast<VSplitPane*>(first->Clone(this, reinterpret_cast<intptr_t>(port.get())));
}

// Position is the size of the first half along the split axis. A refusal leaves the pane
// unchanged: it is already split, has no content, got a negative position, or cannot give both
// halves the minimum.
bool VSplitPane::Split(bool topBottom, int32_t position) {
  if (IsSplit() || !VScrollerPane::GetScrolledPane() || position < 0) return false;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const int32_t own = topBottom ? height : width;
  const int32_t minimum = topBottom ? minHalfHeight_ : minHalfWidth_;
  if (minimum != -1 && (own - kSeparatorSize) / 2 < minimum) return false;

  // Guarded because the focused pane might not survive the move. At the end the focus goes back to
  // it only if it still exists and has lost it.
  const VPaneGuard focus(GetFocus());
  MoveIntoHalves();
  firstHalf_->enclosingPane_ = this;
  secondHalf_->enclosingPane_ = this;
  splitTopBottom_ = topBottom;
  separatorBar_ = new VSplitSeparator(this, topBottom);

  // The check above guarantees that both limits can hold together. With 200 to share and a minimum
  // of 60, position 20 becomes 60, and position 180, which leaves 20, becomes 140.
  if (minimum != -1) {
    position = std::max(position, minimum);
    if (own - position - kSeparatorSize < minimum) position = own - minimum - kSeparatorSize;
  }
  position = std::clamp(position, 0, std::max(own - kSeparatorSize, 0));
  const int32_t rest = std::max(own - position - kSeparatorSize, 0);
  if (topBottom) {
    Place(separatorBar_, 0, position, width, kSeparatorSize);
    Place(firstHalf_, 0, 0, width, position);
    Place(secondHalf_, 0, position + kSeparatorSize, width, rest);
    // Scrolls the second half on by the size of the first, so the two do not start from the same
    // offset. OffsetScroll takes the strips beside the content along.
    secondHalf_->OffsetScroll(0, position);
  } else {
    Place(separatorBar_, position, 0, kSeparatorSize, height);
    Place(firstHalf_, 0, 0, position, height);
    Place(secondHalf_, position + kSeparatorSize, 0, rest, height);
    secondHalf_->OffsetScroll(position, 0);
  }

  const bool active = IsActiveWindow();
  firstHalf_->Activate(active);
  secondHalf_->Activate(active);
  VPane* remembered = focus.Get();
  if (remembered && GetFocus() != remembered) remembered->RequestFocus();
  return true;
}

// Removes one half and lets this pane become what the other one was: plain content, or a further
// split. The pane object itself stays, so pointers to it from outside and from enclosing panes
// remain valid.
void VSplitPane::Unsplit(bool removeFirst) {
  if (!IsSplit()) return;
  const VPaneGuard self(this);
  VSplitterBar* separator = separatorBar_;
  separatorBar_ = nullptr;
  separator->Close();
  delete separator;

  VSplitPane* removed = removeFirst ? firstHalf_ : secondHalf_;
  VSplitPane* kept = removeFirst ? secondHalf_ : firstHalf_;
  // Cleared before any focus change or Close, so messages arriving meanwhile do not run into
  // halves that are being taken apart.
  firstHalf_ = secondHalf_ = nullptr;
  VSplitPane* leaf = kept;
  while (leaf->IsSplit()) leaf = leaf->firstHalf_;
  // Focus and default focus inside the doomed half move to the first content of the kept half
  // while both still exist. RequestFocus can run other code, hence the guard check that follows.
  if (VScrollablePane* content = leaf->VScrollerPane::GetScrolledPane()) {
    VPane* defaultFocus = GetDefaultFocus();
    if (defaultFocus && removed->IsAncestorOf(defaultFocus, false)) content->MakeDefaultFocus();
    VPane* focus = GetFocus();
    if (focus && removed->IsAncestorOf(focus, false)) content->RequestFocus();
  }
  if (!self.IsAlive()) return;
  const VPaneGuard keptGuard(kept);
  {
    const VPaneGuard removedGuard(removed);
    removed->Close();
    if (!self.IsAlive()) return;
    if (removedGuard.IsAlive()) delete removed;
  }
  if (!keptGuard.IsAlive()) return;
  const VPaneGuard focus(GetFocus());

  // This pane takes over the kept half, split or not.
  splitTopBottom_ = kept->splitTopBottom_;
  firstHalf_ = kept->firstHalf_;
  secondHalf_ = kept->secondHalf_;
  separatorBar_ = kept->separatorBar_;
  // Kept must let go of its halves and separator before it is closed, as they live on under this
  // pane. HandContentTo then moves them over with the other children.
  kept->firstHalf_ = kept->secondHalf_ = nullptr;
  kept->separatorBar_ = nullptr;
  // Without the new link, messages and GetTopPane would climb through the kept pane after it has
  // been deleted.
  if (firstHalf_) firstHalf_->enclosingPane_ = this;
  if (secondHalf_) secondHalf_->enclosingPane_ = this;
  kept->HandContentTo(this, false);
  kept->Close();
  if (!self.IsAlive()) return;
  if (keptGuard.IsAlive()) delete kept;

  VPane* remembered = focus.Get();
  if (remembered && GetFocus() != remembered) remembered->RequestFocus();
  if (!self.IsAlive()) return;
  Layout(kRedrawNow);
}

void VSplitPane::SetMinimumHalfSizes(int32_t width, int32_t height) {
  minHalfWidth_ = width;
  minHalfHeight_ = height;
}

void VSplitPane::GetMinimumHalfSizeSettings(int32_t* width, int32_t* height) const {
  *width = minHalfWidth_;
  *height = minHalfHeight_;
}

void VSplitPane::GetMinimumHalfSizes(int32_t* left, int32_t* top, int32_t* right,
                                     int32_t* bottom) {
  // These are the limits below which a drag removes a half: 16, or 32 on the right or bottom when
  // this pane has a visible bar there. They are separate from the minimums stored by
  // SetMinimumHalfSizes, which limit the halves without removing them.
  const VScrollBarPane* vertical = GetVerticalBar();
  const VScrollBarPane* horizontal = GetHorizontalBar();
  *left = kSmallestHalf;
  *top = kSmallestHalf;
  *right = kSmallestHalf + (vertical && vertical->IsVisible() ? kSmallestHalf : 0);
  *bottom = kSmallestHalf + (horizontal && horizontal->IsVisible() ? kSmallestHalf : 0);
}

void VSplitPane::MoveSplitBy(int32_t delta) {
  if (!IsSplit()) return;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  GetMinimumHalfSizes(&left, &top, &right, &bottom);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t x = 0;
  int32_t y = 0;
  separatorBar_->GetPosition(&x, &y);
  // In a pane 400 wide with the separator at 100, moving by -90 leaves 10 on the left, less than
  // 16, so the first half goes. Moving by 290 leaves 10 on the right and the second half goes. A
  // delta of 0 counts as forward.
  bool tooFar = false;
  if (splitTopBottom_) {
    tooFar = y + delta < top || height - (y + HeightOf(separatorBar_) + delta) < bottom;
  } else {
    // The separator counts to the right half here.
    tooFar = x + delta < left || width - (x + delta) < right;
  }
  if (tooFar) {
    Unsplit(delta < 0);
    return;
  }
  ApplySplitMove(delta);
}

void VSplitPane::ApplySplitMove(int32_t delta) {
  if (!IsSplit()) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t firstWidth = 0;
  int32_t firstHeight = 0;
  firstHalf_->GetSize(&firstWidth, &firstHeight);
  const int32_t own = splitTopBottom_ ? height : width;
  const int32_t first = splitTopBottom_ ? firstHeight : firstWidth;
  const int32_t second = splitTopBottom_ ? HeightOf(secondHalf_) : WidthOf(secondHalf_);
  const int32_t minimum = splitTopBottom_ ? minHalfHeight_ : minHalfWidth_;
  // The move is cut so that the shrinking half keeps its minimum. With first = 100 and a minimum
  // of 60, a delta of -70 becomes -40; with second = 80, at most 20 is allowed the other way.
  if (minimum != -1) {
    delta = delta < 0 ? std::max(delta, minimum - first) : std::min(delta, second - minimum);
  }
  const int32_t newFirst = std::clamp(first + delta, 0, std::max(own - kSeparatorSize, 0));
  const int32_t secondAt = newFirst + kSeparatorSize;
  // The separator is only moved, because its thickness and length do not change when it shifts
  // along the axis.
  if (splitTopBottom_) {
    firstHalf_->SetSize(width, newFirst, kRedrawLater);
    separatorBar_->MoveTo(0, newFirst, kRedrawLater);
    secondHalf_->MoveTo(0, secondAt, kRedrawLater);
    secondHalf_->SetSize(width, std::max(own - secondAt, 0), kRedrawLater);
  } else {
    firstHalf_->SetSize(newFirst, height, kRedrawLater);
    separatorBar_->MoveTo(newFirst, 0, kRedrawLater);
    secondHalf_->MoveTo(secondAt, 0, kRedrawLater);
    secondHalf_->SetSize(std::max(own - secondAt, 0), height, kRedrawLater);
  }
  Invalidate(kRedrawNow);
}

bool VSplitPane::SplitFromBox(VSplitterBar* box, VEventState& event) {
  VScrollablePane* scrolled = VScrollerPane::GetScrolledPane();
  if (!box || !scrolled) return false;
  int32_t boxX = 0;
  int32_t boxY = 0;
  box->GetPosition(&boxX, &boxY);
  // The event is shifted by the box's position so that it matches the coordinates of this pane, in
  // which the drag limits are given.
  const VEventState local = ShiftedEvent(event, boxX, boxY);
  int32_t x = 0;
  int32_t y = 0;
  scrolled->GetPosition(&x, &y);
  const bool topBottom = box->IsHorizontal();
  const int32_t distance =
      topBottom ? TrackBand(this, local, true, boxY, 0, y + HeightOf(scrolled) - kSeparatorSize)
                : TrackBand(this, local, false, boxX, 0, x + WidthOf(scrolled) - kSeparatorSize);
  // Movement of no more than the box's own size counts as a click and does not split. A longer
  // drag backwards is turned down by Split, which refuses negative positions.
  if (std::abs(distance) <= kBoxSize) return false;
  return Split(topBottom, distance);
}

void VSplitPane::DragSeparator(VEventState& event) {
  if (!IsSplit()) return;
  int32_t x = 0;
  int32_t y = 0;
  separatorBar_->GetPosition(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const VEventState local = ShiftedEvent(event, x, y);
  // The drag may outlast this pane, so the guard is checked before the result is applied.
  const VPaneGuard self(this);
  const int32_t distance = splitTopBottom_
                               ? TrackBand(this, local, true, y, 0, height - kSeparatorSize)
                               : TrackBand(this, local, false, x, 0, width - kSeparatorSize);
  if (!self.IsAlive()) return;
  MoveSplitBy(distance);
}

// --- Queries --------------------------------------------------------------------------------------

void VSplitPane::CollectLeaves(std::vector<VSplitPane*>& leaves) {
  if (!IsSplit()) {
    leaves.push_back(this);
    return;
  }
  firstHalf_->CollectLeaves(leaves);
  secondHalf_->CollectLeaves(leaves);
}

VScrollablePane* VSplitPane::GetFocusedScrolledPane() {
  VPane* answer = nullptr;
  // This pane names itself as sender, so the message first climbs to the top pane. The answer thus
  // covers the whole tree, not just this branch, and stays null if no content has the focus.
  HandleMessage(this, kMsgGetFocusedScrolledPane, reinterpret_cast<intptr_t>(&answer));
  return static_cast<VScrollablePane*>(answer);
}

// Follows the links set by Split and Unsplit; a pane that is not a half of another answers itself.
VSplitPane* VSplitPane::GetTopPane() {
  VSplitPane* top = this;
  while (top->enclosingPane_) top = top->enclosingPane_;
  return top;
}

namespace {

struct Box {
  int32_t x, y, width, height;
};

Box WindowBox(const VPane* pane) {
  Box box{};
  pane->GetOrigin(&box.x, &box.y);
  pane->GetSize(&box.width, &box.height);
  return box;
}

}  // namespace

bool VSplitPane::IsAtTopEdge() const {
  // Only leaves can be at an edge. The origins of the leaf and of the top pane are compared, so
  // nesting depth does not matter, and a pane that was never split is at all four edges.
  if (IsSplit()) return false;
  return WindowBox(this).y == WindowBox(const_cast<VSplitPane*>(this)->GetTopPane()).y;
}

bool VSplitPane::IsAtBottomEdge() const {
  if (IsSplit()) return false;
  const Box own = WindowBox(this);
  const Box top = WindowBox(const_cast<VSplitPane*>(this)->GetTopPane());
  // A leaf at y = 120 with height 80 ends at 200 and so touches the bottom of a top pane at y = 0
  // with height 200.
  return own.y + own.height == top.y + top.height;
}

bool VSplitPane::IsAtLeftEdge() const {
  if (IsSplit()) return false;
  return WindowBox(this).x == WindowBox(const_cast<VSplitPane*>(this)->GetTopPane()).x;
}

bool VSplitPane::IsAtRightEdge() const {
  if (IsSplit()) return false;
  const Box own = WindowBox(this);
  const Box top = WindowBox(const_cast<VSplitPane*>(this)->GetTopPane());
  return own.x + own.width == top.x + top.width;
}

// --- Messages ------------------------------------------------------------------------------------

bool VSplitPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (!GetParent()) return false;
  switch (code) {
    case kMsgRelayoutScroller:
      // The sender tells the direction. Coming from anyone but the enclosing pane, the message
      // climbs; each pane names itself as sender, so the halves recognise it on the way down and
      // do not send it back up, which would never end.
      if (enclosingPane_ && sender != enclosingPane_) {
        return enclosingPane_->HandleMessage(this, code, argument);
      }
      if (!IsSplit()) {
        Layout(static_cast<int32_t>(argument));
        return true;
      }
      firstHalf_->HandleMessage(this, code, argument);
      // The second half can be missing for a while, since MoveIntoHalves sets the first before it
      // clones the second.
      if (secondHalf_) secondHalf_->HandleMessage(this, code, argument);
      return true;
    case kMsgSplitFromBox: {
      // The sender must be one of this pane's two boxes; otherwise box stays null and SplitFromBox
      // answers false.
      VSplitterBar* box = nullptr;
      if (sender == leftRightBox_) box = leftRightBox_;
      if (sender == topBottomBox_) box = topBottomBox_;
      return SplitFromBox(box, *reinterpret_cast<VEventState*>(argument));
    }
    case kMsgDragSeparator:
      DragSeparator(*reinterpret_cast<VEventState*>(argument));
      return true;
    case kMsgRemoveAtDivider:
      Unsplit(true);
      return true;
    case kMsgGetFocusedScrolledPane: {
      if (enclosingPane_ && sender != enclosingPane_) {
        return enclosingPane_->HandleMessage(this, code, argument);
      }
      auto* out = reinterpret_cast<VPane**>(argument);
      if (!IsSplit()) {
        VScrollablePane* scrolled = VScrollerPane::GetScrolledPane();
        *out = scrolled && scrolled->HasFocus() ? scrolled : nullptr;
        return true;
      }
      firstHalf_->HandleMessage(this, code, argument);
      // Each leaf writes its result even when that is null, so the second half is asked only while
      // nothing has been found; otherwise it would erase the first half's answer.
      if (!*out && secondHalf_) secondHalf_->HandleMessage(this, code, argument);
      return true;
    }
    default:
      return VScrollerPane::HandleMessage(sender, code, argument);
  }
}

// --- Scrolling with the strips ------------------------------------------------------------------

void VSplitPane::ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  VScrollerPane::ScrollContentBy(port, dx, dy);
  // Remembered because drawing a strip may change the port's look; it is put back after each strip
  // so that the next one starts from the same look.
  const int32_t look = port->GetLookIndex();
  auto follow = [&](VPane* view, int32_t delta, bool horizontal) {
    if (!view || !view->IsScrollingPane()) return;
    auto* strip = static_cast<VScrollablePane*>(view);
    const int32_t sx = horizontal ? delta : 0;
    const int32_t sy = horizontal ? 0 : delta;
    // A hidden strip still has to keep pace with the content, so its position changes without any
    // drawing.
    if (!strip->IsVisible()) {
      strip->VScrollablePane::OffsetScroll(sx, sy);
      return;
    }
    if (delta == 0) {
      strip->SetRedrawMark(false);
      return;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    strip->GetPosition(&x, &y);
    strip->GetScrollPosition(&scrollX, &scrollY);
    // The origin is set for the position after the scroll: a strip at x = 40, scrolled to 100 and
    // moving by 10, gets 40 - 100 - 10 = -70. Push and pop must stay paired, or later drawing on
    // this port would be displaced.
    port->PushOrigin(x - scrollX - sx, y - scrollY - sy);
    strip->ScrollContentBy(port, sx, sy);
    port->PopOrigin();
    port->SetLookIndex(look);
  };
  follow(views_[kSplitColumnHeader], dx, true);
  follow(views_[kSplitColumnBand], dx, true);
  follow(views_[kSplitRowHeader], dy, false);
  follow(views_[kSplitRowBand], dy, false);
}

// Changes positions without a port. Halves move by the same amount, while column strips follow dx
// alone and row strips dy alone.
void VSplitPane::OffsetScroll(int32_t dx, int32_t dy) {
  VScrollerPane::OffsetScroll(dx, dy);
  if (firstHalf_ || secondHalf_) {
    if (firstHalf_) firstHalf_->OffsetScroll(dx, dy);
    if (secondHalf_) secondHalf_->OffsetScroll(dx, dy);
  }
  auto shift = [](VPane* view, int32_t sx, int32_t sy) {
    if (view && view->IsScrollingPane() && (sx != 0 || sy != 0)) {
      static_cast<VScrollablePane*>(view)->OffsetScroll(sx, sy);
    }
  };
  shift(views_[kSplitColumnHeader], dx, 0);
  shift(views_[kSplitColumnBand], dx, 0);
  shift(views_[kSplitRowHeader], 0, dy);
  shift(views_[kSplitRowBand], 0, dy);
}

// --- Copies ---------------------------------------------------------------------------------------

VPane* VSplitPane::Clone(VContainerPane* newParent, intptr_t argument) {
  // Bars and split directions come from the constructor arguments; CopyFrom then fills in views,
  // content and settings. The argument is handed through to each nested Clone, which is how the
  // port from MoveIntoHalves reaches the content.
  auto* pane = new VSplitPane(newParent, GetVerticalBar() != nullptr,
                              GetHorizontalBar() != nullptr, topBottomSplittable_,
                              leftRightSplittable_);
  pane->CopyFrom(newParent, this, argument);
  return pane;
}

// The source must be a VSplitPane, since it is cast without a check. Views and content are cloned
// with this pane as their parent, never shared, so either pane can later delete its own.
void VSplitPane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* from = static_cast<VSplitPane*>(source);
  for (int32_t point = 0; point < kSplitViewCount; ++point) {
    VPane* view = from->views_[point];
    if (!view) continue;
    VPane* copy = view->Clone(this, argument);
    // Relayout is off here and in the calls below, so no layout runs on a half-copied pane; the
    // caller places or lays out the copy afterwards.
    SetView(static_cast<VSplitView>(point), copy, false);
  }
  if (VScrollablePane* scrolled = from->VScrollerPane::GetScrolledPane()) {
    SetScrolledPane(static_cast<VScrollablePane*>(scrolled->Clone(this, argument)), false);
  }
  SetChildScroll(from->IsChildScroll());
  minHalfWidth_ = from->minHalfWidth_;
  minHalfHeight_ = from->minHalfHeight_;
  SetTopBottomSplittable(from->topBottomSplittable_, false);
  SetLeftRightSplittable(from->leftRightSplittable_, false);
  cornerModes_ = from->cornerModes_;
}
