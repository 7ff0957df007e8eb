/*
 * Keeps an output pane in the package's output list from construction to destruction and passes
 * host events, with that same list, to the shared open-and-close handling.
 */
#include "plugin/VAreaPaneKind4.h"

#include "plugin/VAreaInstancesPrivate.h"
#include "plugin/VPackage.h"

namespace {

constexpr AreaInstanceList kOutputList{&VPackage::AddOutputInstance,
                                       &VPackage::RemoveOutputInstance};

}  // namespace

VAreaPaneKind4::VAreaPaneKind4(int32_t windowId, void* hostAreaBlock)
    : VPane(nullptr, nullptr), windowId_(windowId) {
  instanceToken_ = EnterAreaInstance(this, kOutputList, hostAreaBlock);
}

VAreaPaneKind4::~VAreaPaneKind4() {
  // The list was left on event 17; one deleted without it must not stay
  // listed.
  LeaveAreaInstance(this, kOutputList, instanceToken_);
}

// Both hooks do nothing here, so a derived instance may override either without calling the base.
void VAreaPaneKind4::OnAreaOpened(void*, int32_t) {}

void VAreaPaneKind4::OnAreaClosing() {}

void VAreaPaneKind4::HandleHostEvent(void* hostAreaBlock) {
  HandleOpenAndClose(*this, kOutputList, hostAreaBlock);
}
