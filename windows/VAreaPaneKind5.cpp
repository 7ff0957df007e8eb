/*
 * Ties a pane to a host area through a token in the host's slot and an entry in the package's
 * printing list. The closing event takes it off the list, and the destructor covers a pane deleted
 * without that event.
 */
#include "windows/VAreaPaneKind5.h"

#include "host/VHostAreaBlock.h"
#include "host/VPackage.h"
#include "platform/tbport/Drawing.h"

VAreaPaneKind5::VAreaPaneKind5(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = IssueInstanceToken(this);
  if (VPackage* package = VPackage::GetPackage()) package->AddPrintingInstance(this);
  VHostAreaBlock(hostAreaBlock).SetInstance(instanceToken_);
}

VAreaPaneKind5::~VAreaPaneKind5() {
  // The list was left on event 17; one deleted without it must not stay
  // listed.
  if (VPackage* package = VPackage::GetPackage()) package->RemovePrintingInstance(this);
  ReleaseInstanceToken(instanceToken_);
}

void VAreaPaneKind5::OnAreaOpened(void*, int32_t) {}

void VAreaPaneKind5::OnAreaClosing() {}

void VAreaPaneKind5::HandleHostEvent(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* event = block.GetEvent();
  if (!event) return;
  // Saved before the switch and restored after it, so the host gets its drawing port back
  // whichever case ran. An event block without an event returns earlier, with the port untouched.
  const ToolboxPort port = tbport::GetPort();
  switch (VHostAreaEvent(event).GetCode()) {
    case kAreaOpened:
    case kAreaOpenedWithRecord:
      OnAreaOpened(nullptr, 0);
      block.SetInstance(instanceToken_);
      break;
    case kAreaClosing:
      if (VPackage* package = VPackage::GetPackage()) package->RemovePrintingInstance(this);
      OnAreaClosing();
      Close();
      break;
    default:
      break;
  }
  tbport::SetPort(port);
}
