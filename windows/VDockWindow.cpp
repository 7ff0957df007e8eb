#include "windows/VDockWindow.h"

#include "host/VHostAreaBlock.h"
#include "host/VPackage.h"

VDockWindow::VDockWindow(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId), inAreaList_(true) {
  instanceToken_ = IssueInstanceToken(this);
  if (VPackage* package = VPackage::GetPackage()) package->AddAreaWindow(this);
  VHostAreaBlock(hostAreaBlock).SetInstance(instanceToken_);
}

VDockWindow::VDockWindow(int32_t windowId)
    : VPane(nullptr, nullptr), windowId_(windowId), inAreaList_(false) {
  instanceToken_ = IssueInstanceToken(this);
  if (VPackage* package = VPackage::GetPackage()) package->AddDetachedWindow(this);
}

VDockWindow::~VDockWindow() {
  if (VPackage* package = VPackage::GetPackage()) {
    if (inAreaList_)
      package->RemoveAreaWindow(this);
    else
      package->RemoveDetachedWindow(this);
  }
  // Released last: a host that names the window from now on finds nothing.
  ReleaseInstanceToken(instanceToken_);
}

void VDockWindow::OnAreaClosing() {}

bool VDockWindow::CanClose(bool) { return true; }

void VDockWindow::HandleAreaEvent(void* hostAreaBlock) {
  VHostAreaBlock block(hostAreaBlock);
  uint8_t* event = block.GetEvent();
  if (!event) return;
  switch (VHostAreaEvent(event).GetCode()) {
    case kAreaOpened:
    case kAreaOpenedWithRecord:
      block.SetInstance(instanceToken_);
      return;
    case kAreaClosing:
      HandleClosing(event);
      return;
    default:
      return;
  }
}

void VDockWindow::HandleClosing(uint8_t* event) {
  VHostAreaEvent record(event);
  const bool forced = record.GetMessage() == kForcedClose;
  if (!CanClose(!forced) && !forced) {
    record.SetMessage(kCloseRefused);
    return;
  }
  OnAreaClosing();
  Close();
  deleteAfterClose_ = true;
}
