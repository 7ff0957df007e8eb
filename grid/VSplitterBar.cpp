/*
 * Draws the bars of a split pane and turns mouse presses on them into messages, leaving the split
 * itself to whoever handles those. The direction given at construction drives the rest: cursor,
 * look elements and the edge that gets the separator's line. Since handling a press can destroy
 * the bar, each mouse method sends its message last and then returns a constant.
 */
#include "grid/VSplitterBar.h"

#include "graphics/port/VGraphicsPort.h"
#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"

namespace {

constexpr int32_t kElementBackground = 0;
constexpr int32_t kElementSeparator = 16;
constexpr int32_t kElementBoxOnVerticalBar = 24;
constexpr int32_t kElementBoxOnHorizontalBar = 25;
constexpr int32_t kLineColorCode = 10;

}  // namespace

VSplitterBar::VSplitterBar(VContainerPane* parent, bool horizontal)
    : VPane(parent, nullptr), horizontal_(horizontal) {
  SetCursorId(horizontal ? kUpDownCursor : kLeftRightCursor);
}

// --- Splitter box -----------------------------------------------------------------

void VSplitterBox::DrawContent(VGraphicsPort* port) {
  DrawLookPart(port, IsHorizontal() ? kElementBoxOnVerticalBar : kElementBoxOnHorizontalBar, 0,
               nullptr, nullptr, 0);
}

bool VSplitterBox::MouseDown(VEventState& event) {
  // The split may delete this box: nothing of it is touched afterwards.
  if (GetParent()) GetParent()->HandleMessage(this, kMsgSplitFromBox, reinterpret_cast<intptr_t>(&event));
  return true;
}

VPane* VSplitterBox::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* box = new VSplitterBox(newParent, IsHorizontal());
  // The qualified call runs only the pane's own copying, which cannot reach the private direction
  // flag; the constructor call above has already carried that over.
  box->VPane::CopyFrom(newParent, this, argument);
  return box;
}

// --- Separator ------------------------------------------------------------------------

void VSplitSeparator::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The last pixel along the length is left free for the line drawn below. A horizontal separator
  // of 200 by 8 gets a body 199 wide and a line at x = 199, 8 long.
  const VRectShape body = IsHorizontal() ? VRectShape(0, 0, width - 1, height)
                                         : VRectShape(0, 0, width, height - 1);
  DrawLookPart(port, kElementBackground, 0, &body, nullptr, 0);
  DrawLookPart(port, kElementSeparator, 0, &body, nullptr, 0);
  port->SetLineColor(kLineColorCode);
  port->SetLineWidth(1);
  if (IsHorizontal()) {
    port->DrawLineBy(width - 1, 0, 0, height);
  } else {
    port->DrawLineBy(0, height - 1, width, 0);
  }
}

bool VSplitSeparator::MouseDown(VEventState& event) {
  // Either message may delete the separator (the split goes): nothing of
  // it is touched afterwards.
  if (event.IsDoubleClick()) {
    HandleMessage(this, kMsgRemoveAtDivider, 0);
  } else if (GetParent()) {
    // The event travels as a bare address, so the receiver must cast it back to the same type.
    GetParent()->HandleMessage(this, kMsgDragSeparator, reinterpret_cast<intptr_t>(&event));
  }
  return true;
}

VPane* VSplitSeparator::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* separator = new VSplitSeparator(newParent, IsHorizontal());
  separator->VPane::CopyFrom(newParent, this, argument);
  return separator;
}
