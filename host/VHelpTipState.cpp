/*
 * Passes each tip straight to the host bridge and stores none.
 */
#include "host/VHelpTipState.h"

#include "host/VHostBridge.h"

VHelpTipState* gHelpTipState = nullptr;

void VHelpTipState::ShowTip(VString& text, VPanePlace& pane, const VPoint* point) {
  VHostBridge::ShowHelpTip(text, pane, point);
}
