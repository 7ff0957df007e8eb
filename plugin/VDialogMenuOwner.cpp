/*
 * Answers a menu's questions to its owner by passing them on to a dialog. Only the dialog's token
 * is stored, and each forwarding method resolves it anew through GetDialog, so no pointer is kept
 * between calls. When the token does not resolve, the answer is null, false or an empty handle.
 */
#include "plugin/VDialogMenuOwner.h"

#include "platform/core/TokenRegistry.h"
#include "plugin/VHostDialog.h"

VDialogMenuOwner::VDialogMenuOwner(VHostDialog* dialog)
    : token_(dialog != nullptr ? dialog->GetToken() : 0) {}

VHostDialog* VDialogMenuOwner::GetDialog() const {
  return static_cast<VHostDialog*>(
      standin::Tokens().Resolve(token_, standin::TokenKind::kHostDialog));
}

VCommand* VDialogMenuOwner::FindCommand(int32_t commandId) {
  VHostDialog* dialog = GetDialog();
  return dialog != nullptr ? dialog->GetCommand(commandId) : nullptr;
}

// False means either that no dialog was found or that the dialog did not take the command; the
// caller cannot tell which.
bool VDialogMenuOwner::SendCommand(VStreamable* sender, int32_t code, intptr_t argument) {
  VHostDialog* dialog = GetDialog();
  return dialog != nullptr && dialog->OnAreaCommand(sender, code, argument);
}

VKeyBinding* VDialogMenuOwner::FindKeyBinding(int32_t commandId) {
  VHostDialog* dialog = GetDialog();
  return dialog != nullptr ? dialog->FindKeyBinding(commandId) : nullptr;
}

ToolboxPort VDialogMenuOwner::GetOwnerMacPort() {
  VHostDialog* dialog = GetDialog();
  return dialog != nullptr ? dialog->GetWindow() : ToolboxPort();
}

w32::HWND VDialogMenuOwner::GetOwnerHwnd() {
  VHostDialog* dialog = GetDialog();
  return dialog != nullptr ? dialog->GetWindowHandle() : w32::HWND();
}
