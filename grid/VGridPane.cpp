/*
 * Passes a grid pane's messages up to its container and keeps scroll bars and splitter boxes in
 * step with the two frozen flags. Freezing disables the bar and turns the splitter box off after
 * noting whether it was on; unfreezing brings back just what was noted. Showing a bar applies the
 * flag again, so a bar shown after freezing is disabled too.
 */
#include "grid/VGridPane.h"

#include "grid/VPaneContainer.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "panes/VScrollBarPane.h"

VGridPane::VGridPane(VContainerPane* parent) : VSplitPane(parent, false, false, false, false) {}

// Null when the parent is not a pane container, so callers check the result.
VPaneContainer* VGridPane::Container() const { return dynamic_cast<VPaneContainer*>(GetParent()); }

bool VGridPane::IsCurrent() const {
  VPaneContainer* container = Container();
  return container && container->IsCurrentPane(this);
}

bool VGridPane::HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) {
  VContainerPane* parent = GetParent();
  if (!parent) return false;
  switch (code) {
    case kMsgScrollH:
    case kMsgScrollV:
    case kMsgScrollBoth:
    case kMsgBeginBatchDraw:
    case kMsgEndBatchDraw:
      return parent->HandleMessage(this, code, argument);
    case kMsgSplitFromBox:
      // Splitting belongs to the container: the box goes along as sender.
      return parent->HandleMessage(sender, code, argument);
    case kMsgRelayoutScroller:
      // A message from the parent is handled here, since sending it on would hand the container
      // its own message back.
      if (sender != parent) return parent->HandleMessage(this, code, argument);
      if (GetScrolledPane()) Layout(static_cast<int32_t>(argument));
      return true;
    default:
      return VSplitPane::HandleMessage(sender, code, argument);
  }
}

VPane* VGridPane::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* pane = new VGridPane(newParent);
  pane->CopyFrom(newParent, this, argument);
  return pane;
}

void VGridPane::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  if (auto* container = dynamic_cast<VPaneContainer*>(newParent)) container->JoinPanes(this);
  const VPaneGuard self(this);
  VSplitPane::CopyFrom(newParent, source, argument);
  // The base copy can end with this pane destroyed, so no member is touched before this check.
  if (!self.IsAlive()) return;
  // The cast is unchecked: source must be a grid pane, as it is when Clone passes this.
  auto* from = static_cast<VGridPane*>(source);
  paneColumn_ = from->paneColumn_;
  paneRow_ = from->paneRow_;
  horizontalFrozen_ = from->horizontalFrozen_;
  verticalFrozen_ = from->verticalFrozen_;
  savedLeftRightSplittable_ = from->savedLeftRightSplittable_;
  savedTopBottomSplittable_ = from->savedTopBottomSplittable_;
}

void VGridPane::ShowHorizontalBar(bool show, bool relayout) {
  VSplitPane::ShowHorizontalBar(show, relayout);
  if (VScrollBarPane* bar = GetHorizontalBar()) bar->SetDisabled(horizontalFrozen_ != 0);
}

void VGridPane::ShowVerticalBar(bool show, bool relayout) {
  VSplitPane::ShowVerticalBar(show, relayout);
  if (VScrollBarPane* bar = GetVerticalBar()) bar->SetDisabled(verticalFrozen_ != 0);
}

void VGridPane::SetHorizontalFrozen(bool frozen) {
  // Freezing twice must not save again: the splitter box is already off by then, so the saved flag
  // would become 0 and unfreezing would not turn it back on.
  if ((horizontalFrozen_ != 0) == frozen) return;
  horizontalFrozen_ = frozen ? 1 : 0;
  if (VScrollBarPane* bar = GetHorizontalBar()) bar->SetDisabled(frozen);
  if (frozen) {
    savedLeftRightSplittable_ = IsLeftRightSplittable() ? 1 : 0;
    SetLeftRightSplittable(false, true);
  } else if (savedLeftRightSplittable_) {
    SetLeftRightSplittable(true, true);
  }
}

void VGridPane::SetVerticalFrozen(bool frozen) {
  if ((verticalFrozen_ != 0) == frozen) return;
  verticalFrozen_ = frozen ? 1 : 0;
  if (VScrollBarPane* bar = GetVerticalBar()) bar->SetDisabled(frozen);
  if (frozen) {
    // Read before the next line switches the box off, or the saved flag would lose the earlier
    // state.
    savedTopBottomSplittable_ = IsTopBottomSplittable() ? 1 : 0;
    SetTopBottomSplittable(false, true);
  } else if (savedTopBottomSplittable_) {
    SetTopBottomSplittable(true, true);
  }
}
