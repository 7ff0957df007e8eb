/*
 * Draws the pane through an offscreen world and handles its idle time, clicks and drag scrolling.
 * A draw points the record at the world for a moment, lets it update there, restores it and copies
 * the result to the port. A click records the pane's token in gClickedPane and hands over to the
 * record, which calls ClickLoop while the button is down; that finds the pane again and lets
 * FollowDrag scroll it. Focus changes and scrolling may delete the pane, so these paths check a
 * guard before going on.
 */
#include <cstdint>

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "graphics/shapes/VRegionShape.h"
#include "panes/TextEditModule.h"
#include "panes/VEventState.h"
#include "panes/VPaneGuard.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollerPane.h"
#include "panes/VTextEditPane.h"
#include "panes/VTextEditPanePrivate.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Clipping.h"
#include "platform/tbport/PortColors.h"
#include "services/VEnvironment.h"

using namespace text_edit_pane;

namespace {

// The pane whose click the record is tracking, as its registry token: a
// pane deleted meanwhile resolves to nothing.
uint32_t gClickedPane = 0;

// CopyBits' plain copy.
constexpr int32_t kCopyMode = 0;

bool IsBarVisible(const VScrollBarPane* bar) { return bar != nullptr && bar->IsVisible(); }

// Both opposite edges move by the same amount, so the size is kept. The sums are made in 64 bits
// and only then passed to ToEdge.
ToolboxRect Shifted(const ToolboxRect& rect, int64_t dh, int64_t dv) {
  ToolboxRect moved;
  moved.left = ToEdge(rect.left + dh);
  moved.right = ToEdge(rect.right + dh);
  moved.top = ToEdge(rect.top + dv);
  moved.bottom = ToEdge(rect.bottom + dv);
  return moved;
}

}  // namespace

// --- The offscreen world ---------------------------------------------------------------

// No pane keeps the shared world between draws: a marked pane looks it up
// here every time, as a text field may have replaced it meanwhile.
ToolboxOffscreenWorld VTextEditPane::WorldForDrawing(int32_t width, int32_t height) {
  // A world larger than the pane will do, so shrinking a pane does not cost a new one.
  const auto fits = [width, height](ToolboxOffscreenWorld world) {
    return tbport::GetWorldWidth(world) >= width && tbport::GetWorldHeight(world) >= height;
  };
  ToolboxRect bounds;
  bounds.right = ToEdge(width);
  bounds.bottom = ToEdge(height);
  if (sharesWorld_) {
    if (gTextEditSharedWorld == 0) gTextEditSharedWorld = tbport::NewOffscreenWorld(bounds);
    if (gTextEditSharedWorld != 0 && fits(gTextEditSharedWorld)) return gTextEditSharedWorld;
    // Too small: the pane goes on with a world of its own.
    sharesWorld_ = false;
  }
  if (privateWorld_ != 0 && !fits(privateWorld_)) {
    tbport::DisposeOffscreenWorld(privateWorld_);
    privateWorld_ = 0;
  }
  if (privateWorld_ != 0) return privateWorld_;
  // A pane that draws for the first time while there is no shared world creates it and is marked
  // as sharing. One whose first draw comes when the world already exists gets a private world
  // instead. If creation fails, 0 goes back and DrawContent draws nothing this time.
  if (gTextEditSharedWorld == 0 && !everDrawn_) {
    gTextEditSharedWorld = tbport::NewOffscreenWorld(bounds);
    sharesWorld_ = gTextEditSharedWorld != 0;
    everDrawn_ = true;
    return gTextEditSharedWorld;
  }
  everDrawn_ = true;
  privateWorld_ = tbport::NewOffscreenWorld(bounds);
  return privateWorld_;
}

// --- Drawing -------------------------------------------------------------------------

void VTextEditPane::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (width <= 0 || height <= 0 || !port) return;
  const ToolboxOffscreenWorld world = WorldForDrawing(width, height);
  if (world == 0) return;
  // The rectangles have to be current before they are saved below, because the saved values are
  // what the record gets back after the update.
  SyncRects();
  tbport::ToolboxTextEditRecord* fields = tbport::Record(record_);
  if (!fields) return;
  const ToolboxPort recordPort = fields->port;
  const ToolboxRect destination = fields->destRect;
  const ToolboxRect view = fields->viewRect;
  const ToolboxRect selection = fields->selRect;
  {
    tbport::WorldScope scope(world);
    ToolboxRect box;
    box.right = ToEdge(width);
    box.bottom = ToEdge(height);
    tbport::ClipRect(box);
    tbport::RGBBackColor(ToRgb(background_));
    tbport::EraseRect(box);
    // The rectangles in the world's coordinates for this one draw, from
    // the box itself so that a pane far down an image still draws.
    int32_t originX = 0;
    int32_t originY = 0;
    GetOrigin(&originX, &originY);
    // The shift that brings the view's corner to the inset. With an inset of 4, a view top of 304
    // and a destination top of 204, dv is -300: the view starts at 4 and the text at -96, still
    // 100 above it, so the scrolled part stays the same.
    const int64_t dh = int64_t{insetH_} - view.left;
    const int64_t dv = int64_t{insetV_} - view.top;
    fields->port = tbport::GetWorldPort(world);
    fields->viewRect = ToolboxRect{insetV_, insetH_, ToEdge(int64_t{height} - insetV_),
                                   ToEdge(int64_t{width} - insetH_)};
    fields->destRect = Shifted(destination, dh, dv);
    fields->destRect.bottom = destination.bottom;
    fields->selRect = Shifted(selection, dh, dv);
    tbport::Update(record_, fields->viewRect);
    // The record is looked up again, since the pointer taken earlier may not hold across Update.
    // Its port and rectangles are then put back because clicks and idling work in the record's own
    // coordinates, not the world's.
    fields = tbport::Record(record_);
    fields->destRect = destination;
    fields->viewRect = view;
    fields->selRect = selection;
    fields->port = recordPort;
  }
  // The box's top-left corner is the scroll position in content
  // coordinates.
  VGraphicsPort worldPort(tbport::GetWorldDC(world));
  worldPort.CopyBits(VRectShape(0, 0, width, height), *port,
                     VRectShape(scrollH_, scrollV_, width, height), kCopyMode);
}

void VTextEditPane::IdleTree(bool mouseDown) {
  if (IsLive()) {
    PortScope scope(RecordPort());
    ClipScope clip;
    VRegionShape visible;
    GetVisibleRegion(&visible);
    // Idling blinks the caret outside any normal draw, so it is clipped to the visible region to
    // keep it off whatever covers the pane.
    tbport::SetClip(visible.GetHandle(false));
    tbport::Idle(record_);
  }
  VScrollablePane::IdleTree(mouseDown);
}

// --- Clicks --------------------------------------------------------------------------

bool VTextEditPane::MouseDown(VEventState& event) {
  if (keyFilter_) {
    FilterMouseDown(event);
  } else {
    Click(event);
  }
  return true;
}

void VTextEditPane::Click(VEventState& event) {
  if (!IsVisible()) return;
  const VPaneGuard guard(this);
  if (!HasFocus()) {
    RequestFocus();
    // Taking the focus can run other code that deletes this pane or refuses the change. In either
    // case the click is dropped.
    if (!guard.IsAlive() || !HasFocus()) return;
  }
  int32_t x = 0;
  int32_t y = 0;
  VContainerPane::GetMousePosition(&x, &y);
  int32_t originX = 0;
  int32_t originY = 0;
  GetOrigin(&originX, &originY);
  ToolboxPoint point;
  // The mouse position is relative to the pane, and the origin is added to get the coordinates the
  // record uses.
  point.h = ToEdge(int64_t{originX} + x);
  point.v = ToEdge(int64_t{originY} + y);
  const bool extend = gEnvironment ? gEnvironment->IsShiftDown() : event.IsShift();
  const tbport::ToolboxTextEdit record = record_;
  const uint32_t previous = gClickedPane;
  gClickedPane = GetPaneToken();
  {
    PortScope scope(RecordPort());
    tbport::SetClickLoop(record, &VTextEditPane::ClickLoop);
    tbport::Click(record, point, extend);
    tbport::SetClickLoop(record, nullptr);
  }
  // The earlier token is put back rather than cleared, so if this click ran inside another pane's
  // tracking, that pane is found again.
  gClickedPane = previous;
}

// Called by the record while the button stays down: outside the view the
// pane scrolls one line step a pass, and shows it at once.
bool VTextEditPane::ClickLoop(tbport::ToolboxTextEdit) {
  auto* pane = dynamic_cast<VTextEditPane*>(
      static_cast<VPane*>(standin::Tokens().Resolve(gClickedPane, standin::TokenKind::kPane)));
  // Returning false ends the record's tracking, as there is no pane left to follow.
  if (!pane) return false;
  return pane->FollowDrag();
}

// Scrolls after the mouse during a drag and returns false only when the pane has been deleted. The
// inset counts as outside: with a width of 300 and an inset of 4, x scrolls left below 4 and right
// from 296 on. Each direction also needs a scroller as parent and its bar visible.
bool VTextEditPane::FollowDrag() {
  int32_t x = 0;
  int32_t y = 0;
  VContainerPane::GetMousePosition(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  const bool left = x < insetH_;
  const bool right = x >= width - insetH_;
  const bool above = y < insetV_;
  const bool below = y >= height - insetV_;
  if (!left && !right && !above && !below) return true;
  auto* scroller = dynamic_cast<VScrollerPane*>(GetParent());
  if (!scroller) return true;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  GetImageSize(&imageWidth, &imageHeight);
  const VPaneGuard guard(this);
  bool scrolled = false;
  if (IsBarVisible(scroller->GetVerticalBar())) {
    // The end is reached when the pane's bottom meets the image's: an image 500 high in a pane 100
    // high stops scrolling down at 400.
    if (below && scrollV_ < imageHeight - height) {
      ScrollTo(scrollH_, scrollV_ + GetVerticalLineStep(false), true, kRedrawLater);
      scrolled = true;
    } else if (above && scrollV_ > 0) {
      ScrollTo(scrollH_, scrollV_ - GetVerticalLineStep(true), true, kRedrawLater);
      scrolled = true;
    }
  }
  // The first scroll may have deleted the pane, so this comes before its members are used again
  // for the horizontal one.
  if (!guard.IsAlive()) return false;
  if (IsBarVisible(scroller->GetHorizontalBar())) {
    if (right) {
      ScrollTo(scrollH_ + GetHorizontalLineStep(false), scrollV_, true, kRedrawLater);
      scrolled = true;
    } else if (left) {
      ScrollTo(scrollH_ - GetHorizontalLineStep(true), scrollV_, true, kRedrawLater);
      scrolled = true;
    }
  }
  if (!guard.IsAlive()) return false;
  if (!scrolled) return true;
  // Both scrolls asked for a later redraw, so a diagonal drag is drawn once, here. The clip is
  // opened wide first so that one set during tracking does not cut the redraw short.
  PortScope scope(RecordPort());
  ClipScope clip;
  tbport::ClipRect(tbport::kWideOpen);
  Invalidate(kRedrawNow);
  return guard.IsAlive();
}
