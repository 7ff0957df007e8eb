#pragma once

#include <cstdint>

#include "panes/VContainerPane.h"

class VCommand;
class VValue;

/// The base of every control: a container pane bound to one command of the
/// window's command list by its number. The binding gives the control its
/// value (the command's), its enabled state (mirrored from the command) and
/// its name. The command does not own the control, nor the control the
/// command; whichever goes first unbinds.
class VControl : public VContainerPane {
 public:
  /// Binds to the command of that number when the chain knows one.
  VControl(VContainerPane* parent, int32_t commandNumber);
  /// Unbinds from the command.
  ~VControl() override;

  bool IsControl() const override { return true; }

  /// Gives the command a value (the long 0) when it has none.
  virtual void EnsureCommandValue();
  /// The command's value into the caller's; null when unbound.
  virtual void ReadCommandValue(VValue& value);
  /// The command's value changed: marks it and redraws a visible control.
  virtual void CommandChanged(int32_t redrawMode);
  /// The command's enabled state changed: stores it and redraws a visible
  /// control when it differs.
  virtual void SetEnabled(bool enabled, int32_t redrawMode);

  /// Leaves the bound command; with a number other than 0 binds to the
  /// command FindCommand gives and takes its enabled state (redraw mode 1).
  void AttachCommand(int32_t commandNumber);
  VCommand* GetCommand() const { return command_; }
  /// 0 when unbound.
  int32_t GetCommandId() const;
  /// The command is being deleted: forget it without telling it.
  void ForgetCommand() { command_ = nullptr; }

  bool IsEnabled() const { return enabled_; }
  /// Set by CommandChanged; cleared by subclasses that pulled the value.
  bool IsValueChanged() const { return valueChanged_; }
  void SetValueChanged(bool changed) { valueChanged_ = changed; }

 private:
  VCommand* command_ = nullptr;  // not owned
  bool valueChanged_ = false;
  bool enabled_ = true;
};
