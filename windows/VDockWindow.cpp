/*
 * Keeps a dock window in one of two package lists, the area list when it has a host block and the
 * detached list when it has none. Area events refresh the host's instance slot or start closing,
 * which an unforced close may refuse.
 */
#include "windows/VDockWindow.h"

#include "host/VHostAreaBlock.h"
#include "host/VPackage.h"
#include "windows/VAreaInstancesPrivate.h"

namespace {

constexpr AreaInstanceList kAreaWindowList{&VPackage::AddAreaWindow, &VPackage::RemoveAreaWindow};
constexpr AreaInstanceList kDetachedList{&VPackage::AddDetachedWindow,
                                         &VPackage::RemoveDetachedWindow};

}  // namespace

VDockWindow::VDockWindow(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId), inAreaList_(true) {
  instanceToken_ = EnterAreaInstance(this, kAreaWindowList, hostAreaBlock);
}

VDockWindow::VDockWindow(int32_t windowId)
    : VPane(nullptr, nullptr), windowId_(windowId), inAreaList_(false) {
  // No area: no slot to stand in.
  instanceToken_ = EnterAreaInstance(this, kDetachedList, nullptr);
}

VDockWindow::~VDockWindow() {
  // The list must be the one entered at construction, which inAreaList_ remembers.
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
  // CanClose is asked even when the close is forced, with false as its argument, but then its
  // answer is ignored. Only an unforced close can be refused: the refusal is written into the
  // event and the window stays open.
  if (!CanClose(!forced) && !forced) {
    record.SetMessage(kCloseRefused);
    return;
  }
  OnAreaClosing();
  Close();
  deleteAfterClose_ = true;
}
