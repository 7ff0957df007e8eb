// The help tip of VControl: shown once the mouse has rested on the control
// for the tip delay, ended when the mouse leaves, on a click, or after ten
// delays. Ticks are unsigned and compared unsigned, so the timing holds
// across the clock's wrap.

#include "foundation/strings/VUniStr.h"
#include "host/VHelpTipState.h"
#include "panes/VCommand.h"
#include "panes/VControl.h"
#include "panes/VKeyBinding.h"
#include "panes/VPaneGuard.h"
#include "panes/VPaneMessage.h"
#include "services/VEnvironment.h"

namespace {

// A shown tip ends after this many tip delays.
constexpr uint32_t kShownDelays = 10;

uint32_t Now() { return gEnvironment->ElapsedTicks(); }

uint32_t Delay() { return gEnvironment->GetHelpTipDelay(); }

bool DelayNextTip() { return gHelpTipState != nullptr && gHelpTipState->IsDelayNextTip(); }

void ClearDelayNextTip() {
  if (gHelpTipState != nullptr) gHelpTipState->SetDelayNextTip(false);
}

}  // namespace

void VControl::EnableHelpTip(bool enable) { tipState_ = enable ? kTipIdle : kTipOff; }

void VControl::EndHelpTip() {
  if (tipState_ != kTipOff) tipState_ = kTipDone;
}

void VControl::GetHelpTipText(VString& text) {
  text.Clear();
  if (command_ == nullptr) return;
  command_->GetName(text);
  // A nameless command has nothing to say, whatever its shortcut.
  if (text.GetLength() == 0) return;
  const VKeyBinding* binding = FindKeyBinding(command_->GetId());
  if (binding == nullptr) return;
  VUniStr255 shortcut;
  binding->GetShortcutText(shortcut);
  text.AppendUniCString(u" (");
  text.Append(shortcut);
  text.AppendUniCString(u")");
}

void VControl::MouseEnter(VEventState& event) {
  VContainerPane::MouseEnter(event);
  if (gEnvironment == nullptr) return;
  const uint32_t now = Now();
  // Without the delay flag the tip is due at once.
  tipTick_ = DelayNextTip() ? now : now - Delay();
  if (tipState_ != kTipShown && tipState_ != kTipOff) tipState_ = kTipWaiting;
}

void VControl::MouseWithin(VEventState& event) {
  // The pane's own handling (its cursor) without the pane's way there,
  // which would take the move for an entry and re-arm the tip.
  VContainerPane::MouseEnter(event);
  if (tipState_ != kTipWaiting || gEnvironment == nullptr) return;
  // The mouse has not rested yet.
  tipTick_ = Now();
}

void VControl::MouseLeave(VEventState& event) {
  VContainerPane::MouseLeave(event);
  if (tipState_ == kTipOff) return;
  if (tipState_ == kTipShown) ClearDelayNextTip();
  tipState_ = kTipIdle;
}

void VControl::Idle(bool mouseDown) {
  VContainerPane::Idle(mouseDown);
  if (gEnvironment == nullptr) return;
  if (tipState_ == kTipWaiting) {
    if (!mouseDown) IdleWaitingTip();
    return;
  }
  if (tipState_ == kTipShown) IdleShownTip();
}

void VControl::IdleWaitingTip() {
  if (command_ == nullptr || GetParent() == nullptr || gHelpTipState == nullptr) return;
  const VPaneGuard self(this);
  const bool allowed = GetParent()->HandleMessage(this, kMsgMayShowTip, 0);
  if (!self.IsAlive() || !allowed) return;
  // The answer may have come with changes of its own.
  if (tipState_ != kTipWaiting || command_ == nullptr) return;
  if (Now() - tipTick_ < Delay()) return;
  VUniStr255 text;
  GetHelpTipText(text);
  if (text.GetLength() == 0) return;
  tipState_ = kTipShown;
  gHelpTipState->ShowTip(text, *this, nullptr);
}

void VControl::IdleShownTip() {
  int32_t x = 0;
  int32_t y = 0;
  GetMousePosition(&x, &y);
  int32_t width = 0;
  int32_t height = 0;
  GetSize(&width, &height);
  // The right and bottom edge pixels still count as inside.
  if (x < 0 || x > width || y < 0 || y > height) {
    ClearDelayNextTip();
    tipState_ = kTipIdle;
    return;
  }
  if (Now() - tipTick_ <= kShownDelays * Delay()) return;
  ClearDelayNextTip();
  tipState_ = kTipDone;
}
