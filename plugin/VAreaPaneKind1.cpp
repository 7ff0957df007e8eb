/*
 * Lists a design pane with the package and puts its token in the host's slot on construction,
 * passes two design events to overridable hooks, and leaves the list on destruction.
 */
#include "plugin/VAreaPaneKind1.h"

#include "platform/tbport/Drawing.h"
#include "plugin/VAreaInstancesPrivate.h"
#include "plugin/VHostAreaBlock.h"
#include "plugin/VPackage.h"

namespace {

constexpr AreaInstanceList kDesignList{&VPackage::AddDesignInstance,
                                       &VPackage::RemoveDesignInstance};

}  // namespace

VAreaPaneKind1::VAreaPaneKind1(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  // A kept design instance must be found again at 606.
  instanceToken_ = EnterAreaInstance(this, kDesignList, hostAreaBlock);
}

VAreaPaneKind1::~VAreaPaneKind1() { LeaveAreaInstance(this, kDesignList, instanceToken_); }

void VAreaPaneKind1::OnDesignOpened(void*, int32_t) {}

void VAreaPaneKind1::OnDesignClosing() {}

void VAreaPaneKind1::HandleHostEvent(void* hostAreaBlock) {
  uint8_t* event = VHostAreaBlock(hostAreaBlock).GetEvent();
  if (!event) return;
  // A hook may make another port current, so the port is saved here and restored after the switch.
  const ToolboxPort port = tbport::GetPort();
  switch (VHostAreaEvent(event).GetCode()) {
    case kDesignKept:
      OnDesignOpened(nullptr, 0);
      break;
    case kDesignEnds:
      // The hook runs before Close, so an override still finds the pane open.
      OnDesignClosing();
      Close();
      break;
    default:
      break;
  }
  tbport::SetPort(port);
}
