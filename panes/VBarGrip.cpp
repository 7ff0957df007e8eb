#include "panes/VBarGrip.h"

#include "graphics/looks/VLook.h"
#include "graphics/port/VGraphicsPort.h"
#include "panes/VEventState.h"
#include "panes/VPaneMessage.h"

VBarGrip::VBarGrip(VContainerPane* parent) : VControl(parent, 0) { SetCursorId(kCursorId); }

void VBarGrip::DrawContent(VGraphicsPort* port) {
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  port->DrawElement(kElementGrip, kStateOff, 0, 0, width, height, nullptr);
}

bool VBarGrip::MouseDown(VEventState& event) {
  // The dock host may move the bar, and this grip with it, to another
  // window: nothing of the grip is touched after the send.
  HandleMessage(this, kMsgBarGripDrag, reinterpret_cast<intptr_t>(&event));
  return true;
}

VPane* VBarGrip::Clone(VContainerPane* newParent, intptr_t argument) {
  auto* copy = new VBarGrip(newParent);
  copy->CopyFrom(newParent, this, argument);
  return copy;
}
