/*
 * Keeps a set of grid panes in numbered pane rows and columns and turns scrolling, divider drags
 * and splits into changes to that set. Requests mostly come in as messages, are unpacked into an
 * axis, an index and a distance, and go on to the public methods. The divider positions are the
 * source for the layout: methods change them first and then let PlacePanes derive the pane
 * rectangles. Panes carry their own column and row numbers, so a split or removal has to renumber
 * them, the counts and the current pane together. Panes, and even the container, can go away
 * during a callback, so the longer operations hold guards and test them before touching members
 * again.
 */
#include "grid/VPaneContainer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "graphics/looks/VLook.h"
#include "graphics/port/VBitmapPort.h"
#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRegionShape.h"
#include "grid/VDividerTracker.h"
#include "grid/VGridPane.h"
#include "grid/VPaneDividers.h"
#include "grid/VSplitterBar.h"
#include "panes/VEventState.h"
#include "panes/VClippedPort.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"
#include "panes/VScrollablePane.h"

// The dividers view gets this container as its parent and is not deleted here. RemoveChild clears
// dividers_ when the view goes, which is why the methods below test the pointer first.
VPaneContainer::VPaneContainer(VContainerPane* parent) : VContainerPane(parent) {
  dividers_ = new VPaneDividers(this);
}

// Close has normally released the port already; the second call then finds heldPort_ null and does
// nothing.
VPaneContainer::~VPaneContainer() { ReleaseHeldPort(); }

void VPaneContainer::SetSize(int32_t width, int32_t height, int32_t redrawMode) {
  int32_t oldWidth = 0;
  int32_t oldHeight = 0;
  // The old size has to be read before the base class stores the new one, because Relayout scales
  // from old to new.
  GetSize(&oldWidth, &oldHeight);
  VContainerPane::SetSize(width, height, redrawMode);
  if (width != oldWidth || height != oldHeight) Relayout(oldWidth, oldHeight);
}

void VPaneContainer::Close() {
  // HandleMessage answers false without doing anything when there is no parent, so the direct
  // release after it covers that case. When the message did its work, the direct call does
  // nothing.
  HandleMessage(this, kMsgEndBatchDraw, 0);
  ReleaseHeldPort();
  VContainerPane::Close();
}

bool VPaneContainer::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  if (!GetParent()) return false;
  // Null when the sender is not a grid pane; scroll messages from such senders go on to the base
  // class.
  auto* from = dynamic_cast<VGridPane*>(sender);
  switch (code) {
    case kMsgScrollH:
    case kMsgScrollV:
    case kMsgScrollBoth: {
      if (!from) break;
      int32_t dx = 0;
      int32_t dy = 0;
      if (code == kMsgScrollH) dx = static_cast<int32_t>(argument);
      if (code == kMsgScrollV) dy = static_cast<int32_t>(argument);
      if (code == kMsgScrollBoth) UnpackScroll(argument, &dx, &dy);
      ScrollPanes(dx, dy, from->PaneColumn(), from->PaneRow(), kRedrawNow);
      return true;
    }
    case kMsgRelayoutScroller:
      // An old size of 0 x 0 makes Relayout take the old size from where the last pane ends.
      Relayout(0, 0);
      return true;
    case kMsgGetFocusedScrolledPane: {
      // The argument is the address of the caller's pane pointer, which is written at once and so
      // must not be null. It stays null if no pane answers.
      auto* out = reinterpret_cast<VPane**>(argument);
      *out = nullptr;
      // The loop walks a copy, so a handler that adds or removes panes cannot invalidate the
      // iteration. The first pane in list order that fills in the result ends it.
      for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
        pane->HandleMessage(this, code, argument);
        if (*out) break;
      }
      return true;
    }
    case kMsgSplitFromBox: {
      auto* box = dynamic_cast<VSplitterBar*>(sender);
      if (!box) break;
      return SplitFromBox(box, *reinterpret_cast<VEventState*>(argument));
    }
    case kMsgMoveDivider:
      MoveDivider(argument);
      return true;
    case kMsgRemoveAtDivider:
      RemoveAtDivider(argument);
      return true;
    // Begin and end do not nest: a second begin keeps the port already held, and a single end
    // gives it back.
    case kMsgBeginBatchDraw:
      HoldPort();
      return true;
    case kMsgEndBatchDraw:
      ReleaseHeldPort();
      return true;
    default:
      break;
  }
  return VContainerPane::HandleMessage(sender, code, argument);
}

// The sign of the argument selects the axis: -120 means the row divider at 120, and 120 the column
// divider at 120. An index below 1 is refused by RemoveRowOrColumn.
void VPaneContainer::RemoveAtDivider(intptr_t argument) {
  if (!dividers_) return;
  const auto signedPosition = static_cast<int32_t>(argument);
  const bool row = signedPosition < 0;
  const int32_t position = row ? -signedPosition : signedPosition;
  const int32_t index =
      row ? dividers_->RowDividerIndex(position) : dividers_->ColumnDividerIndex(position);
  RemoveRowOrColumn(row, index);
}

// Hook for derived containers that want to limit or snap a divider. Returning the divider's
// present position makes MoveDivider give up the move.
int32_t VPaneContainer::AdjustDividerPosition(bool, int32_t, int32_t position) {
  return position;
}

void VPaneContainer::DividerMoved(bool, int32_t) {}

// Unpacks a signed position, negative for a row divider, and a distance, then works out the room
// from low to high. With gap 5, no margins and column dividers at 100 and 300, divider 1 may go
// from 0 to 295. Moving it by 50 sets it to 150; moving it by 200 gives 300, past the room, and
// pane column 2 is removed.
void VPaneContainer::MoveDivider(intptr_t argument) {
  if (!dividers_) return;
  int32_t signedPosition = 0;
  int32_t distance = 0;
  UnpackScroll(argument, &signedPosition, &distance);
  const bool row = signedPosition < 0;
  const int32_t position = row ? -signedPosition : signedPosition;
  const int32_t index =
      row ? dividers_->RowDividerIndex(position) : dividers_->ColumnDividerIndex(position);
  if (index < 1) return;
  const int32_t count = row ? dividers_->RowDividerCount() : dividers_->ColumnDividerCount();
  auto at = [&](int32_t i) {
    return row ? dividers_->RowDividerAt(i) : dividers_->ColumnDividerAt(i);
  };
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  // These are the margins of the pane before the divider. As that pane is not in the last row or
  // column, its margins leave out the scroll bar, which is subtracted separately for the last
  // divider.
  GetPaneMargins(row ? 1 : index, row ? index : 1, &left, &top, &right, &bottom);
  const int32_t leading = row ? top : left;
  const int32_t trailing = row ? bottom : right;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  int32_t end = 0;
  if (index < count) {
    end = at(index + 1) - dividerGap_;
  } else {
    // After the last divider the room ends at the container's edge. A width of 500 with gap 5 and
    // a bar 16 wide gives 500 - 5 - 16 = 479.
    end = (row ? height : width) - dividerGap_;
    const VLook* look = GetLook();
    if (look && (row ? HasHorizontalScrollBar() : HasVerticalScrollBar())) {
      end -= look->GetMetric(kMetricScrollBarWidth);
    }
  }
  // The first divider may go back to the container's edge; a later one has to stay behind the end
  // of the divider before it.
  const int32_t low = (index == 1 ? 0 : at(index - 1) + dividerGap_) + leading;
  const int32_t high = end - trailing;
  const int32_t moved = AdjustDividerPosition(row, index, position + distance);
  // An unchanged position returns before DividerMoved, so that hook is not told of drags that led
  // nowhere.
  if (moved == position) return;
  if (moved >= low && moved <= high) {
    if (row) {
      dividers_->SetRowDividerAt(index, moved);
    } else {
      dividers_->SetColumnDividerAt(index, moved);
    }
    PlacePanes();
  } else {
    // Leaving the room on either side removes the pane row or column after the divider, not the
    // one it was dragged over.
    RemoveRowOrColumn(row, index);
  }
  DividerMoved(row, index);
}

// If no port can be had, heldPort_ stays null and ScrollPanes checks out its own port for each
// scroll.
void VPaneContainer::HoldPort() {
  if (heldPort_) return;
  VGraphicsPort* port = CheckOutClippedPort(*this);
  if (!port) return;
  heldPort_ = port;
}

void VPaneContainer::ReleaseHeldPort() {
  if (!heldPort_) return;
  VGraphicsPort* port = heldPort_;
  // Cleared before the port is used, so a call that comes back here during the steps below returns
  // at once instead of releasing twice.
  heldPort_ = nullptr;
  port->DropBuffer();
  port->RestoreClip();
  Flush();
}

namespace {

// Draws the pane at its place, under the port's current origin, and adds its
// rectangle, moved by (offsetX, offsetY) into the container, to drawn.
void DrawInPlace(VGraphicsPort* port, VPane* pane, int32_t look, int32_t offsetX, int32_t offsetY,
                 VRegionShape* drawn) {
  int32_t x = 0, y = 0, width = 0, height = 0;
  pane->GetPosition(&x, &y);
  pane->GetSize(&width, &height);
  port->PushOrigin(x, y);
  // Set again for each pane, so a draw starts from the caller's look index whatever the previous
  // draw left in the port.
  port->SetLookIndex(look);
  pane->Draw(port);
  port->PopOrigin();
  // The pane's position is relative to its parent, while the region is in container coordinates. A
  // child at (0, 20) in a pane at (100, 0) is recorded at (100, 20).
  drawn->UnionRectLTWH(offsetX + x, offsetY + y, width, height);
}

}  // namespace

// --- Scrolling ---------------------------------------------------------------------------------

void VPaneContainer::ScrollPanes(int32_t dx, int32_t dy, int32_t column, int32_t row,
                                 int32_t mode) {
  VGridPane* origin = PaneAt(column, row);
  VScrollablePane* scrolled = origin ? origin->GetScrolledPane() : nullptr;
  if (!scrolled) return;
  // The returned amounts replace the requested ones, so bars and neighbouring panes move exactly
  // as far as this pane allows. If 100 is asked for and 30 returned, everything below works with
  // 30.
  dx = scrolled->ScrollHorizontallyBy(dx);
  dy = scrolled->ScrollVerticallyBy(dy);
  if (dx == 0 && dy == 0) return;
  // When drawing at once, the bars are only given their new value here. Their panes are among the
  // affected ones and are drawn further down.
  const int32_t barMode = mode == kRedrawNow ? kRedrawNone : mode;
  if (dx != 0) {
    // The bar that serves a pane column belongs to its pane in the last row, and the bar of a pane
    // row to its pane in the last column.
    VGridPane* last = PaneAt(column, paneRows_);
    if (VScrollBarPane* bar = last ? last->GetHorizontalBar() : nullptr) {
      bar->SetValue(bar->GetValue() + dx, barMode);
    }
  }
  if (dy != 0) {
    VGridPane* last = PaneAt(paneColumns_, row);
    if (VScrollBarPane* bar = last ? last->GetVerticalBar() : nullptr) {
      bar->SetValue(bar->GetValue() + dy, barMode);
    }
  }
  std::vector<VGridPane*> affected;
  for (VGridPane* pane : panes_) {
    // Scrolling both ways from pane (1, 1) of a 2 x 2 grid affects (1, 1), (1, 2) and (2, 1). The
    // deltas below then move (1, 2) by dx only and (2, 1) by dy only, and (2, 2) stays as it is.
    if ((dx != 0 && pane->PaneColumn() == column) || (dy != 0 && pane->PaneRow() == row)) {
      affected.push_back(pane);
    }
  }
  auto deltaX = [&](const VGridPane* pane) { return pane->PaneColumn() == column ? dx : 0; };
  auto deltaY = [&](const VGridPane* pane) { return pane->PaneRow() == row ? dy : 0; };
  if (mode != kRedrawNow) {
    for (VGridPane* pane : affected) {
      pane->OffsetScroll(deltaX(pane), deltaY(pane));
      if (mode != kRedrawNone) pane->Invalidate(mode);
    }
    return;
  }
  // A port held for a batch is left open for the next scroll; one checked out here has to be
  // finished and given back here.
  const bool held = heldPort_ != nullptr;
  VGraphicsPort* port = heldPort_;
  if (!port) port = CheckOutClippedPort(*this);
  if (!port) return;
  // Drawing can lead to the container's destruction. The local held remains valid then, but Flush
  // is a member call and needs the container alive.
  const VPaneGuard self(this);
  VRegionShape drawn;
  if (blitScroll_) {
    BlitPanes(port, affected, dx, dy, column, row, &drawn);
    // Nothing may be left to draw after a blit, so an empty region is not passed on; a port of our
    // own then just drops its buffer.
    if (!drawn.IsEmpty()) {
      port->EndDrawRegion(&drawn, held);
    } else if (!held) {
      port->DropBuffer();
    }
  } else {
    const int32_t look = port->GetLookIndex();
    for (VGridPane* pane : affected) {
      pane->OffsetScroll(deltaX(pane), deltaY(pane));
      DrawInPlace(port, pane, look, 0, 0, &drawn);
    }
    port->EndDrawRegion(&drawn, held);
  }
  if (!held) {
    port->RestoreClip();
    if (self.IsAlive()) Flush();
  }
}

// Works in three steps for each pane: mark the visible children that may need drawing, let
// ScrollContentBy move the pixels, then draw in full those whose mark is still set. The mark is
// how the pane reports which children remain, so it must be set before the call and read after it.
void VPaneContainer::BlitPanes(VGraphicsPort* port, const std::vector<VGridPane*>& affected,
                               int32_t dx, int32_t dy, int32_t column, int32_t row,
                               VRegionShape* drawn) {
  const int32_t look = port->GetLookIndex();
  for (VGridPane* pane : affected) {
    const int32_t paneDx = pane->PaneColumn() == column ? dx : 0;
    const int32_t paneDy = pane->PaneRow() == row ? dy : 0;
    for (int32_t index = 1; index <= pane->CountChildren(); ++index) {
      VPane* child = pane->GetChild(index);
      if (!child->IsVisible()) continue;
      // A bar along an axis that does not scroll has kept its value, so it is not marked for
      // drawing.
      if (child == pane->GetHorizontalBar() && paneDx == 0) continue;
      if (child == pane->GetVerticalBar() && paneDy == 0) continue;
      child->SetRedrawMark(true);
    }
    int32_t px = 0;
    int32_t py = 0;
    pane->GetPosition(&px, &py);
    port->PushOrigin(px, py);
    port->SetLookIndex(look);
    // Runs under the pane's own origin, which stays pushed for the children because their
    // positions are relative to the pane.
    pane->ScrollContentBy(port, paneDx, paneDy);
    for (int32_t index = 1; index <= pane->CountChildren(); ++index) {
      VPane* child = pane->GetChild(index);
      if (!child->IsVisible() || !child->GetRedrawMark()) continue;
      DrawInPlace(port, child, look, px, py, drawn);
      child->SetRedrawMark(false);
    }
    port->PopOrigin();
  }
}

// Keeps panes_ and dividers_ from pointing at a child that has left. A child that is not a grid
// pane matches nothing in the list.
void VPaneContainer::RemoveChild(VPane* pane) {
  std::erase(panes_, pane);
  if (pane == dividers_) dividers_ = nullptr;
  VContainerPane::RemoveChild(pane);
}

// --- The panes -----------------------------------------------------------------------------------

void VPaneContainer::AddFirstPane(VGridPane* pane, bool relayout) {
  paneColumns_ = paneRows_ = 1;
  currentPaneColumn_ = currentPaneRow_ = 1;
  pane->SetPaneColumn(1);
  pane->SetPaneRow(1);
  JoinPanes(pane);
  if (relayout) Relayout(0, 0);
}

// A pane listed twice would be visited twice by the loops over panes_, and a scroll would shift it
// by double the amount.
void VPaneContainer::JoinPanes(VGridPane* pane) {
  if (!IsPane(pane)) panes_.push_back(pane);
}

VGridPane* VPaneContainer::PaneAt(int32_t column, int32_t row) const {
  for (VGridPane* pane : panes_) {
    if (pane->PaneColumn() == column && pane->PaneRow() == row) return pane;
  }
  return nullptr;
}

// The current pane is stored as a column and row, not as a pointer, so splitting and removing have
// to adjust the numbers. Null is ignored, so SetCurrentPaneAt with an empty place keeps the old
// one.
void VPaneContainer::SetCurrentPane(VGridPane* pane) {
  if (!pane) return;
  currentPaneColumn_ = pane->PaneColumn();
  currentPaneRow_ = pane->PaneRow();
}

void VPaneContainer::SetCurrentPaneAt(int32_t column, int32_t row) {
  SetCurrentPane(PaneAt(column, row));
}

bool VPaneContainer::IsCurrentPane(const VGridPane* pane) const {
  return pane && pane->PaneColumn() == currentPaneColumn_ && pane->PaneRow() == currentPaneRow_;
}

// Compares addresses only, so the pane asked about is never dereferenced and may be null.
bool VPaneContainer::IsPane(const VPane* pane) const {
  return std::find(panes_.begin(), panes_.end(), pane) != panes_.end();
}

// --- Sizes -------------------------------------------------------------------------------------

namespace {

// A missing pane counts as 0. The result is 16 bits wide, so sizes have to stay within 32767.
int16_t WidthOf(const VPane* pane) {
  int32_t width = 0;
  int32_t height = 0;
  if (pane) pane->GetSize(&width, &height);
  return static_cast<int16_t>(width);
}

int16_t HeightOf(const VPane* pane) {
  int32_t width = 0;
  int32_t height = 0;
  if (pane) pane->GetSize(&width, &height);
  return static_cast<int16_t>(height);
}

using ViewSet = std::array<VSplitView, 4>;

// The views at the top of a pane row (at the left of a pane column): they
// go with the pane that comes first.
ViewSet LeadingViews(bool row) {
  // The lead of the vertical bar belongs with the top pane of a row split, the lead of the
  // horizontal bar with the bottom one; for columns it is the other way round.
  if (row) {
    return {kSplitTopLeftCorner, kSplitColumnHeader, kSplitTopRightCorner, kSplitVerticalBarLead};
  }
  return {kSplitTopLeftCorner, kSplitRowHeader, kSplitBottomLeftCorner, kSplitHorizontalBarLead};
}

// The views at the bottom of a pane row (at the right of a pane column).
ViewSet TrailingViews(bool row) {
  if (row) {
    return {kSplitBottomLeftCorner, kSplitColumnBand, kSplitBottomRightCorner,
            kSplitHorizontalBarLead};
  }
  return {kSplitTopRightCorner, kSplitRowBand, kSplitBottomRightCorner, kSplitVerticalBarLead};
}

}  // namespace

// The pane in row 1 speaks for the whole column, because PlacePanes gives the panes of a column
// the same left and right edges.
int16_t VPaneContainer::PaneColumnWidth(int32_t index) const { return WidthOf(PaneAt(index, 1)); }

int16_t VPaneContainer::PaneRowHeight(int32_t index) const { return HeightOf(PaneAt(1, index)); }

void VPaneContainer::SetPaneColumnWidth(int32_t index, int32_t size) {
  SetPaneSize(false, index, size);
}

void VPaneContainer::SetPaneRowHeight(int32_t index, int32_t size) { SetPaneSize(true, index, size); }

// Works by moving the divider after the pane, so the next pane gains or loses the difference. With
// widths 200 and 300, setting column 1 to 250 moves divider 1 by 50 and leaves 250 for column 2.
void VPaneContainer::SetPaneSize(bool row, int32_t index, int32_t size) {
  const int32_t count = row ? paneRows_ : paneColumns_;
  if (count <= 1 || index < 1 || index > count || !dividers_) return;
  auto sizeOf = [&](int32_t i) { return row ? PaneRowHeight(i) : PaneColumnWidth(i); };
  if (index == count) {
    // The last one has no divider after it: the one before gives way.
    SetPaneSize(row, index - 1, sizeOf(index - 1) + sizeOf(index) - size);
    return;
  }
  if (size > sizeOf(index) + sizeOf(index + 1) + dividerGap_) return;
  const int32_t delta = size - sizeOf(index);
  if (row) {
    dividers_->SetRowDividerAt(index, dividers_->RowDividerAt(index) + delta);
  } else {
    dividers_->SetColumnDividerAt(index, dividers_->ColumnDividerAt(index) + delta);
  }
  PlacePanes();
}

// --- Freezing and locks ------------------------------------------------------------------------

bool VPaneContainer::IsColumnFrozen(int32_t index) const {
  // The first pane stands for its column; FreezeColumn sets the flag on all panes of a column so
  // that they agree.
  const VGridPane* pane = PaneAt(index, 1);
  return pane && pane->IsHorizontalFrozen();
}

bool VPaneContainer::IsRowFrozen(int32_t index) const {
  const VGridPane* pane = PaneAt(1, index);
  return pane && pane->IsVerticalFrozen();
}

void VPaneContainer::FreezeColumn(int32_t index, bool frozen) {
  if (index > paneColumns_) return;
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    if (pane->PaneColumn() == index) pane->SetHorizontalFrozen(frozen);
  }
}

void VPaneContainer::FreezeRow(int32_t index, bool frozen) {
  if (index > paneRows_) return;
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    if (pane->PaneRow() == index) pane->SetVerticalFrozen(frozen);
  }
}

bool VPaneContainer::IsColumnDividerLocked(int32_t index) const {
  return dividers_ && dividers_->IsColumnLocked(index);
}

bool VPaneContainer::IsRowDividerLocked(int32_t index) const {
  return dividers_ && dividers_->IsRowLocked(index);
}

void VPaneContainer::SetColumnDividerLocked(int32_t index, bool locked) {
  if (dividers_) dividers_->SetColumnLocked(index, locked);
}

void VPaneContainer::SetRowDividerLocked(int32_t index, bool locked) {
  if (dividers_) dividers_->SetRowLocked(index, locked);
}

void VPaneContainer::SetDividerGap(int32_t gap) {
  if (gap == dividerGap_) return;
  dividerGap_ = static_cast<int16_t>(gap);
  // The divider positions stay, so the pane after each divider pays for the change. With a divider
  // at 100 and the gap going from 5 to 8, column 1 still ends at 100 and column 2 starts at 108
  // instead of 105.
  PlacePanes();
}

// --- Scroll bars -------------------------------------------------------------------------------

void VPaneContainer::ShowHorizontalScrollBars(bool show, bool relayout) {
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    // Only the last pane row carries horizontal bars; panes in other rows are left as they are.
    if (pane->PaneRow() == paneRows_) pane->ShowHorizontalBar(show, relayout);
  }
}

void VPaneContainer::ShowVerticalScrollBars(bool show, bool relayout) {
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    if (pane->PaneColumn() == paneColumns_) pane->ShowVerticalBar(show, relayout);
  }
}

bool VPaneContainer::HasHorizontalScrollBar() {
  // The first pane of the last row answers for the whole row.
  const VGridPane* pane = PaneAt(1, paneRows_);
  return pane && pane->GetHorizontalBar() && pane->GetHorizontalBar()->IsVisible();
}

bool VPaneContainer::HasVerticalScrollBar() {
  const VGridPane* pane = PaneAt(paneColumns_, 1);
  return pane && pane->GetVerticalBar() && pane->GetVerticalBar()->IsVisible();
}

void VPaneContainer::GetPaneMargins(int32_t column, int32_t row, int32_t* left, int32_t* top,
                                    int32_t* right, int32_t* bottom) {
  *left = *top = *right = *bottom = paneMargin_;
  const VLook* look = GetLook();
  // Without a look the bar width is taken as 0. With a margin of 0, a bar 16 wide and two columns,
  // the right margin is 0 for column 1 and 16 for column 2.
  const int32_t bar = look ? look->GetMetric(kMetricScrollBarWidth) : 0;
  if (column == paneColumns_ && HasVerticalScrollBar()) *right += bar;
  if (row == paneRows_ && HasHorizontalScrollBar()) *bottom += bar;
}

// --- Layout ------------------------------------------------------------------------------------

void VPaneContainer::PlacePanes() {
  if (!dividers_) return;
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // Neighbours share a divider: with width 500, a divider at 200 and gap 5, column 1 runs from 0
  // to 200 and column 2 from 205 to 500. The first and last panes run to the container's edges, so
  // the last one takes up any remainder.
  for (VGridPane* pane : std::vector<VGridPane*>(panes_)) {
    const int32_t c = pane->PaneColumn();
    const int32_t r = pane->PaneRow();
    const int32_t x = c == 1 ? 0 : dividers_->ColumnDividerAt(c - 1) + dividerGap_;
    const int32_t right = c == paneColumns_ ? width : dividers_->ColumnDividerAt(c);
    const int32_t y = r == 1 ? 0 : dividers_->RowDividerAt(r - 1) + dividerGap_;
    const int32_t bottom = r == paneRows_ ? height : dividers_->RowDividerAt(r);
    pane->MoveTo(x, y, kRedrawNone);
    // Dividers can be closer together than the gap, or past the edge of a small container; the
    // size then becomes 0 rather than negative.
    pane->SetSize(std::max(0, right - x), std::max(0, bottom - y), kRedrawNone);
  }
  // The panes were moved without drawing, so one request here covers them all.
  Invalidate(kRedrawLater);
}

void VPaneContainer::Relayout(int32_t oldWidth, int32_t oldHeight) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  if (dividers_) dividers_->SetSize(width, height, kRedrawNone);
  if (panes_.empty()) return;
  // A single pane fills the container and needs no dividers.
  if (panes_.size() == 1) {
    panes_.front()->SetSize(width, height, kRedrawLater);
    return;
  }
  if (oldWidth == 0 && oldHeight == 0) {
    if (const VGridPane* last = PaneAt(paneColumns_, paneRows_)) {
      int32_t x = 0;
      int32_t y = 0;
      last->GetPosition(&x, &y);
      // A last pane at x 205 with width 295 gives an old width of 500.
      oldWidth = x + WidthOf(last);
      oldHeight = y + HeightOf(last);
    }
  }
  if (!dividers_) return;
  // The dividers are written one at a time and can be out of order in between: when 100 and 200
  // become 210 and 420, the first write puts 210 ahead of 200. Sorting is off until both axes are
  // done, so that an index keeps meaning the same divider.
  dividers_->SetSorted(false);
  if (paneColumns_ > 1 && width != oldWidth) RelayoutAxis(false, oldWidth, width);
  if (paneRows_ > 1 && height != oldHeight) RelayoutAxis(true, oldHeight, height);
  dividers_->SetSorted(true);
  PlacePanes();
}

// Reads the present pane sizes, which PlacePanes has not changed yet, and writes only dividers.
// Take widths 100 (frozen), 200 and 200 with gap 5, going from 510 to 611: fixed is 110, room 501,
// and the scale 501 / 400 gives 250 twice. The total is 610, so the missing 1 goes to column 2,
// and the dividers land at 100 and 356.
void VPaneContainer::RelayoutAxis(bool row, int32_t oldSize, int32_t newSize) {
  const int32_t count = row ? paneRows_ : paneColumns_;
  const int32_t gaps = (count - 1) * dividerGap_;
  std::vector<int32_t> sizes(count + 1, 0);
  std::vector<bool> frozen(count + 1, false);
  int32_t fixed = gaps;
  int32_t unfrozen = 0;
  for (int32_t i = 1; i <= count; ++i) {
    sizes[i] = row ? PaneRowHeight(i) : PaneColumnWidth(i);
    frozen[i] = row ? IsRowFrozen(i) : IsColumnFrozen(i);
    if (frozen[i]) {
      fixed += sizes[i];
    } else {
      ++unfrozen;
    }
  }
  // Here the frozen sizes and gaps fill the old size. Frozen entries keep their sizes even so; if
  // all are frozen, the dividers stay and PlacePanes lets the last pane absorb the change.
  if (fixed == oldSize) fixed = gaps;
  const int32_t room = newSize - fixed;
  if (oldSize - fixed <= 0) {
    // Nothing to scale from: equal shares, the rest to the first.
    for (int32_t i = 1; i <= count; ++i) {
      // The division is reached only for an entry that is not frozen, so unfrozen is at least 1.
      if (!frozen[i]) sizes[i] = std::max(0, room) / unfrozen;
    }
  } else {
    const double scale = static_cast<double>(room) / (oldSize - fixed);
    for (int32_t i = 1; i <= count; ++i) {
      if (!frozen[i]) sizes[i] = std::max(0, static_cast<int32_t>(sizes[i] * scale));
    }
  }
  int32_t total = gaps;
  for (int32_t i = 1; i <= count; ++i) total += sizes[i];
  for (int32_t i = 1; i <= count; ++i) {
    if (frozen[i]) continue;
    // Adds what truncation lost to the first unfrozen entry. The amount is negative when the
    // frozen ones need more than the new size, hence the lower limit of 0.
    sizes[i] = std::max(0, sizes[i] + newSize - total);
    break;
  }
  int32_t position = 0;
  for (int32_t i = 1; i < count; ++i) {
    position += sizes[i];
    if (row) {
      dividers_->SetRowDividerAt(i, position);
    } else {
      dividers_->SetColumnDividerAt(i, position);
    }
    // A divider sits where its pane ends, and the next pane starts one gap later.
    position += dividerGap_;
  }
}

// --- Removing a pane row or column ---------------------------------------------------------------

void VPaneContainer::RemoveRowOrColumn(bool row, int32_t index) {
  const int32_t count = row ? paneRows_ : paneColumns_;
  if (!dividers_ || count <= 1 || index < 1 || index > count) return;
  const VPaneGuard self(this);
  // Closing panes can move the focus, so the focused pane is remembered and asked to take it back
  // at the end.
  const VPaneGuard focus(GetFocus());
  if (index == count) {
    // The last one has no divider after it: the one above takes its place.
    int32_t x = 0, y = 0, beforeX = 0, beforeY = 0;
    VGridPane* last = row ? PaneAt(1, index) : PaneAt(index, 1);
    VGridPane* before = row ? PaneAt(1, index - 1) : PaneAt(index - 1, 1);
    if (last && last->GetScrolledPane() && before && before->GetScrolledPane()) {
      // The pane before is scrolled to where the last one stood, so the content in view stays the
      // same. This must happen while both panes exist and the counts are still the old ones.
      last->GetScrolledPane()->GetScrollPosition(&x, &y);
      before->GetScrolledPane()->GetScrollPosition(&beforeX, &beforeY);
      if (row) {
        ScrollPanes(0, y - beforeY, 1, index - 1, kRedrawNone);
      } else {
        ScrollPanes(x - beforeX, 0, index - 1, 1, kRedrawNone);
      }
    }
    // From here on the row or column to remove is index + 1 in both cases.
    --index;
  }
  // The current pane stays on the pane row (column) that stays.
  int16_t& current = row ? currentPaneRow_ : currentPaneColumn_;
  // Removing row 2 of 3 has index 1: a current row of 2 becomes 1, 3 becomes 2, and 1 stays.
  if (current > index) --current;

  if (row) {
    dividers_->RemoveRowDivider(index);
  } else {
    dividers_->RemoveColumnDivider(index);
  }
  const int32_t across = row ? paneColumns_ : paneRows_;
  // PaneAt looks panes up by their old numbers, so the renumbering has to wait until this loop is
  // over.
  for (int32_t other = 1; other <= across; ++other) {
    VGridPane* removed = row ? PaneAt(other, index + 1) : PaneAt(index + 1, other);
    VGridPane* staying = row ? PaneAt(other, index) : PaneAt(index, other);
    if (!removed) continue;
    if (index == 1 && staying) {
      for (VSplitView point : LeadingViews(row)) {
        // Only views the removed pane really had are handed over, so an empty place does not
        // overwrite a view of the staying pane.
        if (VPane* view = removed->DetachView(point, false)) staying->SetView(point, view, false);
      }
    }
    // Noted before the pane closes, because its bars go with it; the staying pane then shows a bar
    // in its place.
    const bool hadBar = (row ? removed->GetHorizontalBar() : removed->GetVerticalBar()) != nullptr;
    const VPaneGuard guard(removed);
    removed->Close();
    if (!self.IsAlive()) return;
    // Close may already have destroyed the pane, so it is deleted only if the guard still sees it.
    if (guard.IsAlive()) delete removed;
    if (hadBar && staying) {
      if (row) {
        staying->ShowHorizontalBar(true, false);
      } else {
        staying->ShowVerticalBar(true, false);
      }
    }
  }
  for (VGridPane* pane : panes_) {
    if (row && pane->PaneRow() > index) pane->SetPaneRow(pane->PaneRow() - 1);
    if (!row && pane->PaneColumn() > index) pane->SetPaneColumn(pane->PaneColumn() - 1);
  }
  if (row) {
    --paneRows_;
  } else {
    --paneColumns_;
  }
  PlacePanes();
  // A focus that went with the removed panes is not asked back.
  VPane* remembered = focus.Get();
  if (remembered && GetFocus() != remembered) remembered->RequestFocus();
}

// --- Splitting off a pane row or column ------------------------------------------------------------

bool VPaneContainer::SplitRowOrColumn(bool row, int32_t index, int32_t position, bool adjust,
                                      bool locked) {
  const int32_t count = row ? paneRows_ : paneColumns_;
  if (!dividers_ || index < 1 || index > count) return false;
  if (adjust) position = AdjustDividerPosition(row, index, position);
  if (position < 1) return false;
  // The first pane across stands for the whole row or column in the size checks, as they share
  // that size.
  VGridPane* reference = row ? PaneAt(1, index) : PaneAt(index, 1);
  if (!reference) return false;
  int32_t x = 0, y = 0, width = 0, height = 0;
  reference->GetPosition(&x, &y);
  reference->GetSize(&width, &height);
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  reference->GetMinimumHalfSizeSettings(&minWidth, &minHeight);
  const int32_t size = row ? height : width;
  const int32_t minimum = row ? minHeight : minWidth;
  if (size < position) return false;
  // A minimum of -1 means there is none. Otherwise half of what the gap leaves is tested, not the
  // actual parts: with gap 5 and minimum 100, a size of 205 gives 100 and passes, while 203 gives
  // 99 and is refused.
  if (minimum != -1 && (size - dividerGap_) / 2 < minimum) return false;
  if (row) {
    // The position is local to the pane, while dividers count from the container's edge: a pane at
    // y 105 split at 40 gets a divider at 145.
    dividers_->AddRowDivider(y + position, locked);
  } else {
    dividers_->AddColumnDivider(x + position, locked);
  }

  const VPaneGuard self(this);
  const VPaneGuard focus(GetFocus());
  const bool active = IsActiveWindow();
  {
    // Some content measures text while it is copied: the clones get a port
    // of their own, gone with this scope.
    const auto port = std::make_unique<VBitmapPort>();
    // Makes room for the new panes: splitting row 1 of two turns rows 1 and 2 into 2 and 3, and
    // the clones become row 1. The loop below therefore finds each old pane at index + 1.
    for (VGridPane* pane : panes_) {
      if (row && pane->PaneRow() >= index) pane->SetPaneRow(pane->PaneRow() + 1);
      if (!row && pane->PaneColumn() >= index) pane->SetPaneColumn(pane->PaneColumn() + 1);
    }
    int16_t& current = row ? currentPaneRow_ : currentPaneColumn_;
    // The current pane moves up with the old panes, so the same pane stays current.
    if (current >= index) ++current;
    if (row) {
      ++paneRows_;
    } else {
      ++paneColumns_;
    }
    const int32_t across = row ? paneColumns_ : paneRows_;
    for (int32_t other = 1; other <= across; ++other) {
      VGridPane* old = row ? PaneAt(other, index + 1) : PaneAt(index + 1, other);
      if (old) SplitPane(row, old, other, index, position, port.get(), active);
      // The split had already begun, so the answer is true, but no member may be touched any more.
      if (!self.IsAlive()) return true;
    }
  }
  // SplitPane has placed both halves of each pane itself, so only drawing is left to request.
  Invalidate(kRedrawLater);
  VPane* remembered = focus.Get();
  if (remembered && GetFocus() != remembered) remembered->RequestFocus();
  return true;
}

void VPaneContainer::SplitPane(bool row, VGridPane* old, int32_t other, int32_t index,
                               int32_t position, VGraphicsPort* clonePort, bool active) {
  const ViewSet leading = LeadingViews(row);
  const ViewSet trailing = TrailingViews(row);
  const VPane* header = old->GetView(row ? kSplitColumnHeader : kSplitRowHeader);
  int32_t headerWidth = 0;
  int32_t headerHeight = 0;
  // Measured before the header is detached below, as the size is needed for the scroll offset
  // afterwards.
  if (header) header->GetSize(&headerWidth, &headerHeight);
  std::array<VPane*, 4> leadingViews{};
  std::array<VPane*, 4> trailingViews{};
  // Both sets come off before cloning so that each view exists once. Afterwards the leading ones
  // go to the clone, and the trailing ones return to the old pane.
  for (size_t i = 0; i < leading.size(); ++i) {
    leadingViews[i] = old->DetachView(leading[i], false);
    trailingViews[i] = old->DetachView(trailing[i], false);
  }
  // Detached views stay the old pane's children but are not cloned.
  auto* clone = static_cast<VGridPane*>(old->Clone(this, reinterpret_cast<intptr_t>(clonePort)));
  JoinPanes(clone);
  // The clone stands before the old pane, so it is never in the last row of a row split and gets
  // no horizontal bar. Its vertical bar follows the old pane's; a column split mirrors this.
  if (row) {
    const VScrollBarPane* bar = old->GetVerticalBar();
    clone->ShowVerticalBar(bar && bar->IsVisible(), false);
    clone->ShowHorizontalBar(false, false);
  } else {
    const VScrollBarPane* bar = old->GetHorizontalBar();
    clone->ShowHorizontalBar(bar && bar->IsVisible(), false);
    clone->ShowVerticalBar(false, false);
  }
  for (size_t i = 0; i < leading.size(); ++i) {
    if (leadingViews[i]) clone->SetView(leading[i], leadingViews[i], false);
    if (trailingViews[i]) old->SetView(trailing[i], trailingViews[i], false);
  }
  clone->SetPaneColumn(row ? other : index);
  clone->SetPaneRow(row ? index : other);

  int32_t x = 0, y = 0, width = 0, height = 0;
  old->GetPosition(&x, &y);
  old->GetSize(&width, &height);
  // Take a split at 100 in row 1, with gap 5 and a header 20 high. The old pane moves down by 105;
  // the new one shows 80 of content below the header and the gap covers 5 more, so the old pane
  // scrolls by 85. In later rows there is no header to subtract, and it scrolls by 105.
  const int32_t moved = position + dividerGap_;
  // The old pane's content goes on where the new pane's ends; the header
  // above it has gone to the new pane.
  const int32_t scroll = moved - (index == 1 ? (row ? headerHeight : headerWidth) : 0);
  clone->Activate(active);
  if (row) {
    clone->MoveTo(x, y, kRedrawNone);
    clone->SetSize(width, position, kRedrawNone);
    old->OffsetScroll(0, scroll);
    old->MoveTo(x, y + moved, kRedrawNone);
    // A position close to the pane's end can leave less than the gap: height 100 split at 98 with
    // gap 5 would give -3, so the size stops at 0.
    old->SetSize(width, std::max(0, height - moved), kRedrawNone);
  } else {
    clone->MoveTo(x, y, kRedrawNone);
    clone->SetSize(position, height, kRedrawNone);
    old->OffsetScroll(scroll, 0);
    old->MoveTo(x + moved, y, kRedrawNone);
    old->SetSize(std::max(0, width - moved), height, kRedrawNone);
  }
}

bool VPaneContainer::SplitFromBox(VSplitterBar* box, const VEventState& event) {
  auto* pane = dynamic_cast<VGridPane*>(box->GetParent());
  // The box has to sit directly in one of this container's panes, as the coordinates below add up
  // exactly these two levels.
  if (!pane || !IsPane(pane)) return false;
  const bool row = box->IsHorizontal();
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GetPaneMargins(pane->PaneColumn(), pane->PaneRow(), &left, &top, &right, &bottom);
  int32_t paneX = 0, paneY = 0, width = 0, height = 0;
  pane->GetPosition(&paneX, &paneY);
  pane->GetSize(&width, &height);
  int32_t boxX = 0;
  int32_t boxY = 0;
  box->GetPosition(&boxX, &boxY);
  // The event arrives in the box's coordinates; adding the positions of box and pane brings it
  // into the container's, which the tracker works in.
  const VEventState local = ShiftedEvent(event, boxX + paneX, boxY + paneY);
  const int32_t start = row ? paneY : paneX;
  const int32_t end = start + (row ? height : width);
  const int32_t leading = row ? top : left;
  const int32_t trailing = row ? bottom : right;

  const VPaneGuard self(this);
  const VPaneGuard paneGuard(pane);
  VDividerTracker tracker(this, local, (row ? boxY : boxX) + start, start, end - dividerGap_, row);
  const int32_t distance = tracker.TrackDistance();
  // Panes can go away while the drag is tracked, and the pane's row or column is read again below.
  if (!self.IsAlive() || !paneGuard.IsAlive()) return false;
  // Letting go within a margin cancels the split. For a pane from 0 to 500 with a right margin of
  // 16, a distance of 484 or more is refused.
  if (distance <= leading || start + distance >= end - trailing) return false;
  // The distance counts from the pane's edge, which is the pane-local position expected here; with
  // adjust false it does not pass through AdjustDividerPosition.
  return SplitRowOrColumn(row, row ? pane->PaneRow() : pane->PaneColumn(), distance, false,
                          false);
}
