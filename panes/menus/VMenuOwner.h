#pragma once

#include <cstdint>

#include "panes/VPaneGuard.h"
#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Windows.h"

class VCommand;
class VGraphicsPort;
class VKeyBinding;
class VMenu;
class VPane;
class VStreamable;

/// Whatever a menu reaches the rest of the system through: commands, the
/// command message, key bindings, a port to measure with and the native
/// window. A menu has exactly one; with none it answers null, false or
/// nothing. Host-form dialogs answer through VDialogMenuOwner, a floor up.
class VMenuOwner {
 public:
  VMenuOwner() = default;
  VMenuOwner(const VMenuOwner&) = delete;
  VMenuOwner& operator=(const VMenuOwner&) = delete;
  virtual ~VMenuOwner() = default;

  virtual VCommand* FindCommand(int32_t commandId) = 0;
  /// The message (sender, code, argument) to the owner; its answer.
  virtual bool SendCommand(VStreamable* sender, int32_t code, intptr_t argument) = 0;
  virtual VKeyBinding* FindKeyBinding(int32_t commandId) = 0;
  /// A port checked out for measuring; null when none is free. Every
  /// port taken goes back with ReleaseOwnerPort.
  virtual VGraphicsPort* GetOwnerPort() = 0;
  virtual void ReleaseOwnerPort() = 0;
  virtual ToolboxPort GetOwnerMacPort() = 0;
  virtual w32::HWND GetOwnerHwnd() = 0;
  /// The pane that owns the menu; null for other owners.
  virtual VPane* GetOwnerPane() const { return nullptr; }
  /// The parent menu of a sub-menu; null for other owners.
  virtual VMenu* GetParentMenu() const { return nullptr; }
};

/// A pane as a menu's owner. The pane is held through its guard: once it
/// is deleted the owner answers as if there were none.
class VPaneMenuOwner : public VMenuOwner {
 public:
  explicit VPaneMenuOwner(VPane* pane);

  VCommand* FindCommand(int32_t commandId) override;
  bool SendCommand(VStreamable* sender, int32_t code, intptr_t argument) override;
  VKeyBinding* FindKeyBinding(int32_t commandId) override;
  VGraphicsPort* GetOwnerPort() override;
  void ReleaseOwnerPort() override;
  ToolboxPort GetOwnerMacPort() override;
  w32::HWND GetOwnerHwnd() override;
  VPane* GetOwnerPane() const override { return guard_.Get(); }

 private:
  VPaneGuard guard_;
};

/// The menu a sub-menu belongs to: every question goes to it.
class VParentMenuOwner : public VMenuOwner {
 public:
  explicit VParentMenuOwner(VMenu* parent) : parent_(parent) {}

  VCommand* FindCommand(int32_t commandId) override;
  bool SendCommand(VStreamable* sender, int32_t code, intptr_t argument) override;
  VKeyBinding* FindKeyBinding(int32_t commandId) override;
  VGraphicsPort* GetOwnerPort() override;
  void ReleaseOwnerPort() override;
  ToolboxPort GetOwnerMacPort() override;
  w32::HWND GetOwnerHwnd() override;
  VPane* GetOwnerPane() const override;
  VMenu* GetParentMenu() const override { return parent_; }

 private:
  VMenu* parent_;  // not owned; it owns this menu
};
