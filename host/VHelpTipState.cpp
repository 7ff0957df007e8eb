#include "host/VHelpTipState.h"

#include "host/VHostBridge.h"

VHelpTipState* gHelpTipState = nullptr;

void VHelpTipState::ShowTip(VString& text, VPane& pane, const VPoint* point) {
  VHostBridge::ShowHelpTip(text, pane, point);
}
