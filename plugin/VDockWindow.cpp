#include "plugin/VDockWindow.h"

#include "platform/core/TokenRegistry.h"
#include "plugin/VAreaInstancesPrivate.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VHostDialog.h"
#include "plugin/VPackage.h"

namespace {

constexpr AreaInstanceList kAreaWindowList{&VPackage::AddAreaWindow, &VPackage::RemoveAreaWindow};
constexpr AreaInstanceList kDetachedList{&VPackage::AddDetachedWindow,
                                         &VPackage::RemoveDetachedWindow};

}  // namespace

VDockWindow::VDockWindow(int32_t windowId, void* hostAreaBlock)
    : VDockHost(nullptr), windowId_(windowId), inAreaList_(true) {
  instanceToken_ = EnterAreaInstance(this, kAreaWindowList, hostAreaBlock);
}

VDockWindow::VDockWindow(int32_t windowId)
    : VDockHost(nullptr), windowId_(windowId), inAreaList_(false) {
  // No area: no slot to stand in.
  instanceToken_ = EnterAreaInstance(this, kDetachedList, nullptr);
}

// --- host-form dialogs ---

VDockWindow::VDockWindow(VHostDialog* dialog, VString& name, void* hostAreaBlock)
    : VDockHost(nullptr),
      windowId_(0),
      inAreaList_(true),
      dialogToken_(dialog != nullptr ? dialog->GetToken() : 0),
      dialogWindow_(true),
      noOwnerDialog_(dialog == nullptr) {
  title_.Assign(name);
  instanceToken_ = EnterAreaInstance(this, kAreaWindowList, hostAreaBlock);
  if (dialog != nullptr) dialog->AddPane(this);
}

VHostDialog* VDockWindow::GetOwnerDialog() const {
  return static_cast<VHostDialog*>(
      standin::Tokens().Resolve(dialogToken_, standin::TokenKind::kHostDialog));
}

void VDockWindow::GetTitle(VString& title) { title.Assign(title_); }

void VDockWindow::SetTitle(VString& title) {
  VDockHost::SetTitle(title);
  title_.Assign(title);
}

VDockWindow::~VDockWindow() {
  // The dialog may have gone first: its token then resolves to nothing.
  if (VHostDialog* dialog = GetOwnerDialog()) dialog->RemovePane(this);
  LeaveAreaInstance(this, inAreaList_ ? kAreaWindowList : kDetachedList, instanceToken_);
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
