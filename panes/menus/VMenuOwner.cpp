/*
 * Answers a menu's questions by passing them on, either to the pane that owns it or, for a
 * sub-menu, to its parent menu. In a chain of sub-menus a question climbs from parent to parent
 * until a menu with another kind of owner answers it. The pane side asks its guard anew on each
 * call, because the pane can be deleted while the menu still exists.
 */
#include "panes/menus/VMenuOwner.h"

#include "panes/VPane.h"
#include "panes/menus/VMenu.h"

VPaneMenuOwner::VPaneMenuOwner(VPane* pane) : guard_(pane) {}

VCommand* VPaneMenuOwner::FindCommand(int32_t commandId) {
  VPane* pane = guard_.Get();
  return pane != nullptr ? pane->FindCommand(commandId) : nullptr;
}

// False means either that the pane is gone or that it didn't handle the message; the caller can't
// tell which.
bool VPaneMenuOwner::SendCommand(VStreamable* sender, int32_t code, intptr_t argument) {
  VPane* pane = guard_.Get();
  return pane != nullptr && pane->HandleMessage(sender, code, argument);
}

VKeyBinding* VPaneMenuOwner::FindKeyBinding(int32_t commandId) {
  VPane* pane = guard_.Get();
  return pane != nullptr ? pane->FindKeyBinding(commandId) : nullptr;
}

VGraphicsPort* VPaneMenuOwner::GetOwnerPort() {
  VPane* pane = guard_.Get();
  return pane != nullptr ? pane->GetPort() : nullptr;
}

void VPaneMenuOwner::ReleaseOwnerPort() {
  // The port is given back by flushing the pane; with the pane gone nothing is done.
  if (VPane* pane = guard_.Get()) pane->Flush();
}

ToolboxPort VPaneMenuOwner::GetOwnerMacPort() {
  VPane* pane = guard_.Get();
  return pane != nullptr ? pane->GetMacPort() : ToolboxPort();
}

w32::HWND VPaneMenuOwner::GetOwnerHwnd() {
  VPane* pane = guard_.Get();
  return pane != nullptr ? pane->GetHwnd() : w32::HWND();
}

VCommand* VParentMenuOwner::FindCommand(int32_t commandId) {
  return parent_->FindCommand(commandId);
}

bool VParentMenuOwner::SendCommand(VStreamable* sender, int32_t code, intptr_t argument) {
  return parent_->SendCommand(sender, code, argument);
}

VKeyBinding* VParentMenuOwner::FindKeyBinding(int32_t commandId) {
  return parent_->FindKeyBinding(commandId);
}

VGraphicsPort* VParentMenuOwner::GetOwnerPort() { return parent_->GetOwnerPort(); }

void VParentMenuOwner::ReleaseOwnerPort() { parent_->ReleaseOwnerPort(); }

ToolboxPort VParentMenuOwner::GetOwnerMacPort() { return parent_->GetOwnerMacPort(); }

w32::HWND VParentMenuOwner::GetOwnerHwnd() { return parent_->GetOwnerHwnd(); }

VPane* VParentMenuOwner::GetOwnerPane() const { return parent_->GetOwner(); }
