/*
 * Ties a pane to a host area: the constructor issues a token, lists the pane as an output instance
 * and writes the token to the host's slot. Events then open or close it.
 */
#include "windows/VAreaPaneKind4.h"

#include "host/VHostAreaBlock.h"
#include "host/VPackage.h"
#include "platform/tbport/Drawing.h"

VAreaPaneKind4::VAreaPaneKind4(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = IssueInstanceToken(this);
  if (VPackage* package = VPackage::GetPackage()) package->AddOutputInstance(this);
  VHostAreaBlock(hostAreaBlock).SetInstance(instanceToken_);
}

VAreaPaneKind4::~VAreaPaneKind4() {
  // The list was left on event 17; one deleted without it must not stay
  // listed.
  if (VPackage* package = VPackage::GetPackage()) package->RemoveOutputInstance(this);
  ReleaseInstanceToken(instanceToken_);
}

void VAreaPaneKind4::OnAreaOpened(void*, int32_t) {}

void VAreaPaneKind4::OnAreaClosing() {}

void VAreaPaneKind4::HandleHostEvent(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* event = block.GetEvent();
  if (!event) return;
  const ToolboxPort port = tbport::GetPort();
  switch (VHostAreaEvent(event).GetCode()) {
    case kAreaOpened:
    case kAreaOpenedWithRecord:
      OnAreaOpened(nullptr, 0);
      // Written again after the constructor did so, because this block belongs to the current
      // event.
      block.SetInstance(instanceToken_);
      break;
    case kAreaClosing:
      // The pane leaves the list before the hook and Close run, so neither finds it still listed.
      if (VPackage* package = VPackage::GetPackage()) package->RemoveOutputInstance(this);
      OnAreaClosing();
      Close();
      break;
    default:
      break;
  }
  tbport::SetPort(port);
}
