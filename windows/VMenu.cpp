/*
 * Finds its command through the owner pane, and on destruction leaves the command's listeners
 * unless ForgetCommand has already cleared the pointer.
 */
#include "windows/VMenu.h"

#include "panes/VCommand.h"
#include "panes/VPane.h"

VMenu::VMenu(VPane* owner, int32_t commandId) : owner_(owner) {
  if (owner != nullptr && commandId != 0) command_ = owner->FindCommand(commandId);
}

VMenu::~VMenu() {
  if (command_ != nullptr) command_->RemoveListener(this);
}

void VMenu::Rebuild(VCommand*) {}

void VMenu::DropItemCommand(VCommand*) {}

void VMenu::UpdateItem(VCommand*) {}

int32_t VMenu::GetCommandId() const { return command_ != nullptr ? command_->GetId() : 0; }
