#include "panes/VControl.h"

#include "foundation/values/VValue.h"
#include "panes/VCommand.h"

VControl::VControl(VContainerPane* parent, int32_t commandNumber) : VContainerPane(parent) {
  AttachCommand(commandNumber);
}

VControl::~VControl() {
  if (command_ != nullptr) command_->RemovePane(this);
  command_ = nullptr;
}

void VControl::EnsureCommandValue() {
  if (command_ == nullptr || command_->GetValue() != nullptr) return;
  command_->SetLongValue(nullptr, 0, kRedrawLater);
}

void VControl::ReadCommandValue(VValue& value) {
  EnsureCommandValue();
  if (command_ == nullptr) {
    value.SetNull(true);
    return;
  }
  command_->CopyValueTo(value);
}

void VControl::CommandChanged(int32_t redrawMode) {
  valueChanged_ = true;
  if (IsVisible()) Invalidate(redrawMode);
}

void VControl::SetEnabled(bool enabled, int32_t redrawMode) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (IsVisible()) Invalidate(redrawMode);
}

void VControl::AttachCommand(int32_t commandNumber) {
  if (command_ != nullptr) {
    command_->RemovePane(this);
    command_ = nullptr;
  }
  if (commandNumber == 0) return;
  VCommand* command = FindCommand(commandNumber);
  if (command == nullptr) return;
  command_ = command;
  command->AddPane(this);
  SetEnabled(command->IsEnabled(), kRedrawLater);
}

int32_t VControl::GetCommandId() const { return command_ != nullptr ? command_->GetId() : 0; }
