#pragma once

#include <cstdint>

#include "panes/menus/VMenuOwner.h"

class VHostDialog;

/// A dialog as a menu's owner: its commands, key bindings and message hook
/// (OnAreaCommand), its window for the window-system questions, and no
/// port. The dialog is held through its object token: once it is deleted
/// the owner answers as if there were none.
class VDialogMenuOwner : public VMenuOwner {
 public:
  explicit VDialogMenuOwner(VHostDialog* dialog);

  VCommand* FindCommand(int32_t commandId) override;
  bool SendCommand(VStreamable* sender, int32_t code, intptr_t argument) override;
  VKeyBinding* FindKeyBinding(int32_t commandId) override;
  VGraphicsPort* GetOwnerPort() override { return nullptr; }
  void ReleaseOwnerPort() override {}
  ToolboxPort GetOwnerMacPort() override;
  w32::HWND GetOwnerHwnd() override;
  /// The dialog while it lives; null after.
  VHostDialog* GetDialog() const;

 private:
  uint32_t token_;
};
