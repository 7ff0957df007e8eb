// The pane's command helpers: each finds the command up the chain.

#include "foundation/strings/VString.h"
#include "foundation/values/VValue.h"
#include "panes/VCommand.h"
#include "panes/VPane.h"

// Looks a command number up through the virtual FindCommand on every call and forwards the request
// to the command found, so an override of FindCommand redirects all these helpers. Nothing is
// cached between calls. A number without a command is no error: setters change nothing and getters
// give an empty, zero, false or null answer.
void VPane::SetCommandEnabled(int32_t command, bool enabled, int32_t redrawMode) {
  VCommand* found = FindCommand(command);
  // An equal state also drops the redraw: enabling an enabled command with kRedrawNow draws
  // nothing.
  if (found == nullptr || found->IsEnabled() == enabled) return;
  found->SetEnabled(enabled, redrawMode);
}

void VPane::SetCommandName(int32_t command, VString& name, int32_t redrawMode) {
  if (VCommand* found = FindCommand(command)) found->SetName(name, redrawMode);
}

void VPane::GetCommandName(VString& name, int32_t command) {
  VCommand* found = FindCommand(command);
  if (found == nullptr) {
    name.SetEmpty(false);
    return;
  }
  found->GetName(name);
}

bool VPane::SetCommandValue(int32_t command, int32_t value, int32_t redrawMode) {
  VCommand* found = FindCommand(command);
  if (found == nullptr) return false;
  found->SetLongValue(nullptr, value, redrawMode);
  // Tells only that the command was found, not that its value changed.
  return true;
}

int32_t VPane::GetCommandValue(int32_t command) {
  VCommand* found = FindCommand(command);
  if (found == nullptr) return 0;
  return found->GetLongValue();
}

void VPane::SetCommandText(int32_t command, VString& text, int32_t redrawMode) {
  if (VCommand* found = FindCommand(command)) found->SetTextValue(nullptr, text, redrawMode);
}

void VPane::GetCommandText(VString& text, int32_t command) {
  // Emptied before the lookup, so the early return below cannot leave the caller's old text.
  text.SetEmpty(false);
  VCommand* found = FindCommand(command);
  if (found == nullptr || found->GetValue() == nullptr) return;
  found->GetValue()->GetText(text, nullptr);
}

bool VPane::IsCommandEnabled(int32_t command) {
  VCommand* found = FindCommand(command);
  // False for a missing command as well as a disabled one.
  return found != nullptr && found->IsEnabled();
}

VString* VPane::GetCommandNameString(int32_t command) {
  VCommand* found = FindCommand(command);
  return found != nullptr ? found->GetNameString() : nullptr;
}
