/*
 * Ties a container pane to one command and keeps both sides of that link in step: the control
 * holds a plain pointer, and the command is told whenever the control joins or leaves. Enabled
 * state is copied from the command, while a value change just marks the control and asks for a
 * redraw, leaving the value to be read later.
 */
#include "panes/VControl.h"

#include "foundation/values/VValue.h"
#include "panes/VCommand.h"
#include "panes/VControlTemplate.h"
#include "panes/VPaneGuard.h"

VControl::VControl(VContainerPane* parent, int32_t commandNumber) : VContainerPane(parent) {
  AttachCommand(commandNumber);
}

VControl::VControl(VContainerPane* parent, const VControlTemplate& source, int32_t commandNumber)
    : VControl(parent, source.CommandFor(commandNumber)) {}

VControl::~VControl() {
  // Without this the command would keep a pointer to a deleted control.
  if (command_ != nullptr) command_->RemovePane(this);
  command_ = nullptr;
}

// --- Pane slots ---------------------------------------------------------------------

void VControl::Show(bool shown) {
  if (shown == IsShown()) return;
  VContainerPane::Show(shown);
  CommandChanged(kRedrawLater);
}

bool VControl::MouseDown(VEventState&) {
  // The tip ends first: the command may close the window, control and all.
  EndHelpTip();
  // An unbound or disabled control still answers true, so the press does not fall through to panes
  // behind it.
  if (command_ == nullptr || !enabled_ || GetParent() == nullptr) return true;
  // Nothing of the control may be read after this call, as it may be gone by then.
  HandleMessage(this, command_->GetId(), 0);
  return true;
}

bool VControl::CanTakeFocus() { return IsVisible() && enabled_ && IsFocusable(); }

void VControl::Draw(VGraphicsPort* port) {
  if (drawingStyle_ == kDrawingNothing) return;
  VContainerPane::Draw(port);
}

void VControl::SetDrawMode(int32_t mode) {
  switch (mode) {
    case kDrawingStandard:
    case kDrawingPlain:
      drawingStyle_ = static_cast<uint8_t>(mode);
      return;
    default:
      drawingStyle_ = kDrawingNothing;
  }
}

void VControl::CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) {
  const VPaneGuard self(this);
  VContainerPane::CopyFrom(newParent, source, argument);
  if (!self.IsAlive()) return;
  auto* original = dynamic_cast<VControl*>(source);
  if (original == nullptr) return;
  // Takes the source's command pointer directly, with no lookup by number, and leaves the old
  // command before joining the new one.
  if (command_ != original->command_) {
    if (command_ != nullptr) command_->RemovePane(this);
    command_ = original->command_;
    if (command_ != nullptr) command_->AddPane(this);
  }
  SetEnabled(original->enabled_, kRedrawLater);
}

// --- The control's own slots ------------------------------------------------------------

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
  // Marked even while invisible, so the change is not lost when no redraw is asked for.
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
  // With 0, or a number FindCommand does not know, the control stays unbound and keeps its last
  // enabled state.
  if (commandNumber == 0) return;
  VCommand* command = FindCommand(commandNumber);
  if (command == nullptr) return;
  command_ = command;
  command->AddPane(this);
  SetEnabled(command->IsEnabled(), kRedrawLater);
}

int32_t VControl::GetCommandId() const { return command_ != nullptr ? command_->GetId() : 0; }
