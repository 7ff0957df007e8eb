#pragma once

#include <cstdint>

#include "foundation/memory/VStreamable.h"

class VCommand;
class VPane;

/// The framework's menu, so far as commands see it: its own command, the
/// notice a command sends the menus that follow it, and the notices for
/// menus that show a command as an item. The native menu and its items
/// come later.
class VMenu : public VStreamable {
 public:
  /// The command of that number as the owner's chain finds it; may be
  /// null.
  VMenu(VPane* owner, int32_t commandId);
  /// Stops following its command.
  ~VMenu() override;
  VMenu(const VMenu&) = delete;
  VMenu& operator=(const VMenu&) = delete;

  /// The command the menu follows changed.
  virtual void Rebuild(VCommand* command);
  /// The command is going: an item showing it must let it go.
  virtual void DropItemCommand(VCommand* command);
  /// The enabled state or the name of a command shown as an item changed.
  virtual void UpdateItem(VCommand* command);

  VCommand* GetCommand() const { return command_; }
  /// 0 without a command.
  int32_t GetCommandId() const;
  /// Its command is being deleted: forget it without telling it.
  void ForgetCommand() { command_ = nullptr; }
  VPane* GetOwner() const { return owner_; }

 private:
  VPane* owner_;                 // not owned
  VCommand* command_ = nullptr;  // not owned
};
