/*
 * Keeps a pane in the package's design-instance list from construction to destruction, and gives
 * the host its token instead of its address. Host events then reach the opening or closing hook,
 * and the ending event also closes the pane.
 */
#include "windows/VAreaPaneKind1.h"

#include "host/VHostAreaBlock.h"
#include "host/VPackage.h"
#include "platform/tbport/Drawing.h"

VAreaPaneKind1::VAreaPaneKind1(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = IssueInstanceToken(this);
  if (VPackage* package = VPackage::GetPackage()) package->AddDesignInstance(this);
  // A kept design instance must be found again at 606.
  VHostAreaBlock(hostAreaBlock).SetInstance(instanceToken_);
}

VAreaPaneKind1::~VAreaPaneKind1() {
  if (VPackage* package = VPackage::GetPackage()) package->RemoveDesignInstance(this);
  ReleaseInstanceToken(instanceToken_);
}

void VAreaPaneKind1::OnDesignOpened(void*, int32_t) {}

void VAreaPaneKind1::OnDesignClosing() {}

void VAreaPaneKind1::HandleHostEvent(void* hostAreaBlock) {
  uint8_t* event = VHostAreaBlock(hostAreaBlock).GetEvent();
  if (!event) return;
  // The current port is put back after the event, so drawing done by a hook cannot leave the host
  // on another port.
  const ToolboxPort port = tbport::GetPort();
  switch (VHostAreaEvent(event).GetCode()) {
    case kDesignKept:
      OnDesignOpened(nullptr, 0);
      break;
    case kDesignEnds:
      OnDesignClosing();
      Close();
      break;
    default:
      break;
  }
  tbport::SetPort(port);
}
