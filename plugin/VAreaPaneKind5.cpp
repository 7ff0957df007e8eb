#include "plugin/VAreaPaneKind5.h"

#include "plugin/VAreaInstancesPrivate.h"
#include "plugin/VPackage.h"

namespace {

constexpr AreaInstanceList kPrintingList{&VPackage::AddPrintingInstance,
                                         &VPackage::RemovePrintingInstance};

}  // namespace

VAreaPaneKind5::VAreaPaneKind5(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = EnterAreaInstance(this, kPrintingList, hostAreaBlock);
}

VAreaPaneKind5::~VAreaPaneKind5() {
  // The list was left on event 17; one deleted without it must not stay
  // listed.
  LeaveAreaInstance(this, kPrintingList, instanceToken_);
}

void VAreaPaneKind5::OnAreaOpened(void*, int32_t) {}

void VAreaPaneKind5::OnAreaClosing() {}

void VAreaPaneKind5::HandleHostEvent(void* hostAreaBlock) {
  HandleOpenAndClose(*this, kPrintingList, hostAreaBlock);
}
