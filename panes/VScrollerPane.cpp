/*
 * Holds one scrollable content and up to two bars together: it lays them out, moves the bar values
 * with the content and draws the result. Scroll, relayout and batch requests enter through
 * HandleMessage; scrolls go on to ScrollBy, which asks the content how far it may move, then
 * either marks it or draws at once. Immediate scrolls take a port through TakeDrawingPort and
 * return it through GiveBackDrawingPort. The shared batchPort_ changes that: while it is set,
 * GetPort hands it out and Flush does nothing.
 */
#include "panes/VScrollerPane.h"

#include <algorithm>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/VClippedPort.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"

namespace {

constexpr int32_t kBackgroundColorCode = 18;
constexpr int32_t kSolidPattern = 6;
// Appearance values at or below this one carry no look of their own; DrawingLook then takes the
// port's.
constexpr int16_t kAppearanceAsParent = -2;

}  // namespace

VScrollerPane::VScrollerPane(VContainerPane* parent, bool verticalBar, bool horizontalBar)
    : VContainerPane(parent) {
  ShowHorizontalBar(horizontalBar, true);
  ShowVerticalBar(verticalBar, true);
}

// While the base class is still whole, a batch left open is ended; after Close this does nothing,
// because batchPort_ is already null.
VScrollerPane::~VScrollerPane() { EndBatch(); }

// --- Content and bars ------------------------------------------------------------

void VScrollerPane::SetScrolledPane(VScrollablePane* pane, bool relayout) {
  if (scrolledPane_ && scrolledPane_ != pane) {
    VScrollablePane* previous = scrolledPane_;
    // Cleared before Close so that nothing called from there can reach the outgoing content
    // through this field.
    scrolledPane_ = nullptr;
    const VPaneGuard self(this);
    const VPaneGuard guard(previous);
    previous->Close();
    // Close may bring down the scroller itself, after which no member may be touched. It may also
    // delete the content, so the second guard prevents a double delete.
    if (!self.IsAlive()) return;
    if (guard.IsAlive()) delete previous;
  }
  scrolledPane_ = pane;
  if (pane) pane->SetParent(this);
  if (relayout) Layout(kRedrawLater);
}

void VScrollerPane::ShowHorizontalBar(bool show, bool relayout) {
  if (show && !horizontalBar_) horizontalBar_ = new VScrollBarPane(this, true);
  if (!show && horizontalBar_) {
    VScrollBarPane* bar = horizontalBar_;
    // The field is emptied first, so a Layout or draw started by Close no longer finds the bar.
    horizontalBar_ = nullptr;
    bar->Close();
    delete bar;
  }
  if (relayout) Layout(kRedrawLater);
}

void VScrollerPane::ShowVerticalBar(bool show, bool relayout) {
  if (show && !verticalBar_) verticalBar_ = new VScrollBarPane(this, false);
  if (!show && verticalBar_) {
    VScrollBarPane* bar = verticalBar_;
    verticalBar_ = nullptr;
    bar->Close();
    delete bar;
  }
  if (relayout) Layout(kRedrawLater);
}

void VScrollerPane::RemoveChild(VPane* pane) {
  // A child that goes by any other path is forgotten here.
  if (pane == scrolledPane_) scrolledPane_ = nullptr;
  if (pane == horizontalBar_) horizontalBar_ = nullptr;
  if (pane == verticalBar_) verticalBar_ = nullptr;
  VContainerPane::RemoveChild(pane);
}

// --- Layout ---------------------------------------------------------------------------

void VScrollerPane::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  VContainerPane::SetSize(width, height, kRedrawNone);
  Layout(redrawMode);
}

void VScrollerPane::LayoutBar(VScrollBarPane* bar, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t value, int32_t maximum, int32_t page) {
  bar->MoveTo(x, y, kRedrawLater);
  bar->SetSize(width, height, kRedrawLater);
  // The bar is placed even without a range, so the next Layout can still read its thickness; page,
  // maximum and value keep their earlier numbers.
  if (maximum == 0) {
    bar->SetActive(false, kRedrawLater);
    return;
  }
  bar->SetActive(true, kRedrawLater);
  bar->SetPage(page, kRedrawLater);
  bar->SetMaximum(maximum, kRedrawLater);
  bar->SetValue(value, kRedrawLater);
}

void VScrollerPane::Layout(int32_t redrawMode) {
  if (!scrolledPane_) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t barWidth = 0;
  int32_t barHeight = 0;
  int32_t hb = 0;
  int32_t vw = 0;
  // The thickness comes from the bar's present size and goes back unchanged through LayoutBar; a
  // missing bar leaves 0, which gives its strip to the content.
  if (horizontalBar_) horizontalBar_->GetSize(&barWidth, &hb);
  if (verticalBar_) verticalBar_->GetSize(&vw, &barHeight);
  growBoxRoom_ = IsAtGrowBoxCorner();
  // Bars of one thickness meet in a square the grow box takes; otherwise
  // the longer side keeps clear of it.
  const int32_t corner = growBoxRoom_ && hb != vw ? std::max(hb, vw) : 0;
  // For 300 x 200 with 16-thick bars the content gets 284 x 184; the clamp keeps a scroller
  // smaller than its bars from yielding negative sizes.
  const int32_t contentHeight = std::max(height - hb, 0);
  const int32_t contentWidth = std::max(width - vw, 0);
  scrolledPane_->MoveTo(0, 0, kRedrawLater);
  scrolledPane_->SetSize(contentWidth, contentHeight, kRedrawLater);

  int32_t value = 0;
  int32_t maximum = 0;
  int32_t page = 0;
  // Asked after SetSize, because page and maximum depend on the content's new size.
  scrolledPane_->GetVerticalBarRange(&value, &maximum, &page);
  if (verticalBar_) {
    // One extra unit makes crossing bars overlap: 184 + 1 gives 185. A lone 16-thick vertical bar
    // at the grow box has corner 16, so its length is 200 - 16 = 184.
    const int32_t length = contentHeight + (horizontalBar_ ? 1 : 0) - corner;
    LayoutBar(verticalBar_, contentWidth, 0, vw, length, value, maximum, page);
  }
  scrolledPane_->GetHorizontalBarRange(&value, &maximum, &page);
  if (horizontalBar_) {
    const int32_t length = contentWidth + (verticalBar_ ? 1 : 0) - corner;
    LayoutBar(horizontalBar_, 0, contentHeight, length, hb, value, maximum, page);
  }
  if (IsVisible()) Invalidate(redrawMode);
}

// --- Drawing ----------------------------------------------------------------------------

void VScrollerPane::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->SetPaintColor(kBackgroundColorCode);
  port->SetPaintPatternIndex(kSolidPattern);
  port->PaintRect(0, 0, width, height);
  if ((horizontalBar_ || verticalBar_) && growBoxRoom_ && GetParent()) {
    GetParent()->HandleMessage(this, kMsgDrawGrowBox, reinterpret_cast<intptr_t>(port));
  }
}

int32_t VScrollerPane::DrawingLook(const VGraphicsPort* port) const {
  return GetAppearance() <= kAppearanceAsParent ? port->GetLookIndex() : GetAppearance();
}

void VScrollerPane::DrawBar(VScrollBarPane* bar) {
  if (!bar) return;
  if (!batchPort_) {
    bar->Invalidate(kRedrawNow);
    return;
  }
  VGraphicsPort* port = batchPort_;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bar->GetPosition(&x, &y);
  bar->GetSize(&width, &height);
  // Read before the port's look is set below, because an inheriting scroller takes its look from
  // the port.
  const int32_t look = DrawingLook(port);
  port->SaveClip(false);
  port->PushOrigin(x, y);
  port->ClipToPane(*bar, nullptr, true);
  port->SetLookIndex(look);
  bar->Draw(port);
  port->PopOrigin();
  port->RestoreClip();
  port->EndDrawRect(VRectShape(x, y, width, height), true);
}

// --- Ports --------------------------------------------------------------------------------

VGraphicsPort* VScrollerPane::GetPort() {
  if (batchPort_) return batchPort_;
  return VContainerPane::GetPort();
}

void VScrollerPane::Flush() {
  if (batchPort_) return;
  VContainerPane::Flush();
}

void VScrollerPane::BeginBatch() {
  if (batchPort_) return;
  VGraphicsPort* port = CheckOutClippedPort(*this);
  if (!port) return;
  batchPort_ = port;
}

void VScrollerPane::EndBatch() {
  if (!batchPort_) return;
  VGraphicsPort* port = batchPort_;
  port->DropBuffer();
  port->RestoreClip();
  // Flush returns early while batchPort_ is set, so it must be cleared before the call that gives
  // the port back.
  batchPort_ = nullptr;
  Flush();
}

VGraphicsPort* VScrollerPane::TakeDrawingPort(bool* batch) {
  *batch = batchPort_ != nullptr;
  if (batchPort_) return batchPort_;
  return CheckOutClippedPort(*this);
}

void VScrollerPane::GiveBackDrawingPort(VGraphicsPort* port, bool batch) {
  if (batch) return;
  port->RestoreClip();
  Flush();
}

// --- Messages -------------------------------------------------------------------------------

bool VScrollerPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (!GetParent()) return false;
  switch (code) {
    case kMsgScrollH:
      ScrollBy(static_cast<int32_t>(argument), 0, kRedrawNow);
      return true;
    case kMsgScrollV:
      ScrollBy(0, static_cast<int32_t>(argument), kRedrawNow);
      return true;
    case kMsgScrollBoth: {
      int32_t dx = 0;
      int32_t dy = 0;
      UnpackScroll(argument, &dx, &dy);
      ScrollBy(dx, dy, kRedrawNow);
      return true;
    }
    case kMsgRelayoutScroller:
      Layout(static_cast<int32_t>(argument));
      return true;
    case kMsgBeginBatchDraw:
      BeginBatch();
      return true;
    case kMsgEndBatchDraw:
      EndBatch();
      return true;
    default:
      return VContainerPane::HandleMessage(sender, code, argument);
  }
}

void VScrollerPane::Close() {
  EndBatch();
  const VPaneGuard self(this);
  VContainerPane::Close();
  if (!self.IsAlive()) return;
  scrolledPane_ = nullptr;
  horizontalBar_ = nullptr;
  verticalBar_ = nullptr;
}

// --- Scrolling --------------------------------------------------------------------------------

void VScrollerPane::ScrollBy(int32_t dx, int32_t dy, int32_t redrawMode) {
  if (!scrolledPane_) return;
  // Only reports how far the content can go; OffsetScroll or ScrollContentBy makes the move. At
  // position 0 a dx of -40 gives 0.
  const int32_t allowedX = scrolledPane_->ScrollHorizontallyBy(dx);
  if (horizontalBar_ && allowedX != 0) {
    // The bar follows the allowed distance, not the requested one. It is not redrawn here, because
    // the immediate paths below draw the bars themselves.
    horizontalBar_->SetValue(horizontalBar_->GetValue() + allowedX, kRedrawNone);
  }
  const int32_t allowedY = scrolledPane_->ScrollVerticallyBy(dy);
  if (verticalBar_ && allowedY != 0) {
    verticalBar_->SetValue(verticalBar_->GetValue() + allowedY, kRedrawNone);
  }
  if (redrawMode != kRedrawNow) {
    OffsetScroll(allowedX, allowedY);
    return;
  }
  if (childScroll_) {
    ScrollNowByChildren(allowedX, allowedY);
    return;
  }
  ScrollNowWhole(allowedX, allowedY);
}

void VScrollerPane::ScrollNowWhole(int32_t dx, int32_t dy) {
  bool batch = false;
  VGraphicsPort* port = TakeDrawingPort(&batch);
  // Without a port the content is only marked, so the scroll is not lost.
  if (!port) {
    OffsetScroll(dx, dy);
    return;
  }
  const VPaneGuard self(this);
  // The position moves before Draw, so the content is painted at its new place. The guard covers
  // the chance that this call ends the scroller.
  OffsetScroll(dx, dy);
  if (!self.IsAlive()) return;
  Draw(port);
  port->EndDrawAll(batch);
  GiveBackDrawingPort(port, batch);
}

void VScrollerPane::ScrollNowByChildren(int32_t dx, int32_t dy) {
  bool batch = false;
  VGraphicsPort* port = TakeDrawingPort(&batch);
  if (!port) {
    OffsetScroll(dx, dy);
    return;
  }
  // Each visible child starts out marked. Content that moves its own pixels clears its mark during
  // ScrollContentBy, and the second loop draws just those still marked. Children count from 1.
  for (int32_t index = 1; index <= CountChildren(); ++index) {
    VPane* child = GetChild(index);
    if (child->IsVisible()) child->SetRedrawMark(true);
  }
  // Taken once: a child's Draw may leave another look on the port, which an inheriting scroller
  // would then read back.
  const int32_t look = DrawingLook(port);
  port->SetLookIndex(look);
  ScrollContentBy(port, dx, dy);
  VRegionShape drawn;
  for (int32_t index = 1; index <= CountChildren(); ++index) {
    VPane* child = GetChild(index);
    if (!child->IsVisible() || !child->GetRedrawMark()) continue;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    child->GetPosition(&x, &y);
    child->GetSize(&width, &height);
    port->PushOrigin(x, y);
    port->SetLookIndex(look);
    child->Draw(port);
    port->PopOrigin();
    child->SetRedrawMark(false);
    drawn.UnionRectLTWH(x, y, width, height);
  }
  if (!drawn.IsEmpty()) {
    port->EndDrawRegion(&drawn, batch);
  } else if (!batch) {
    // Nothing was drawn, so the buffer begun with the port is discarded; in a batch EndBatch does
    // that.
    port->DropBuffer();
  }
  GiveBackDrawingPort(port, batch);
}

void VScrollerPane::ScrollContentBy(VGraphicsPort* port, int32_t dx, int32_t dy) {
  if (!scrolledPane_ || (dx == 0 && dy == 0)) return;
  int32_t x = 0;
  int32_t y = 0;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  scrolledPane_->GetPosition(&x, &y);
  scrolledPane_->GetScrollPosition(&scrollX, &scrollY);
  // The origin is set for the position after the scroll: with the pane at (0, 0), scrolled to
  // (100, 100), a dy of 50 gives (-100, -150).
  port->PushOrigin(x - scrollX - dx, y - scrollY - dy);
  scrolledPane_->ScrollContentBy(port, dx, dy);
  port->PopOrigin();
}

void VScrollerPane::OffsetScroll(int32_t dx, int32_t dy) {
  if (scrolledPane_) scrolledPane_->OffsetScroll(dx, dy);
}
