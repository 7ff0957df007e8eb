#pragma once

#include <cstdint>

#include "panes/VContainerPane.h"

class VCommand;
class VControlTemplate;
class VValue;

/// States of a control's help tip.
enum VTipState : uint8_t {
  kTipIdle = 0,
  kTipWaiting = 1,  // the mouse is in; the tip shows once it rests
  kTipShown = 2,
  kTipDone = 3,     // ended; no tip until the mouse leaves and comes back
  kTipOff = 255,
};

/// How a control draws: plain controls (tool bars, the dock) draw their
/// element in its normal state whatever the value, press or enabled state;
/// a control drawing nothing leaves its box to what lies behind it.
enum VDrawingStyle : uint8_t {
  kDrawingStandard = 0,
  kDrawingPlain = 1,
  kDrawingNothing = 2,
};

/// The base of every control: a container pane bound to one command of the
/// window's command list by its number. The binding gives the control its
/// value (the command's), its enabled state (mirrored from the command) and
/// its name, which its help tip shows. The command does not own the
/// control, nor the control the command; whichever goes first unbinds.
///
/// A click sends the command number up the pane chain. The help tip shows
/// the command's name and its shortcut once the mouse has rested on the
/// control for the environment's tip delay, and ends when the mouse leaves,
/// on a click, or after ten delays.
class VControl : public VContainerPane {
 public:
  /// Binds to the command of that number when the chain knows one.
  VControl(VContainerPane* parent, int32_t commandNumber);
  /// Binds to the creator's command, or the template's when the creator
  /// passes 0. The subclass places the control (VControlTemplate::Place)
  /// once it knows its size.
  VControl(VContainerPane* parent, const VControlTemplate& source, int32_t commandNumber);
  /// Unbinds from the command.
  ~VControl() override;

  // --- Pane slots ---
  /// Only a real change shows or hides; then the control pulls its value
  /// (CommandChanged, redraw mode 1).
  void Show(bool shown) override;
  /// Ends the tip, then sends the command number (argument 0) up the chain
  /// when bound and enabled. Handled.
  bool MouseDown(VEventState& event) override;
  /// Shown, enabled, focusable and not hidden by an ancestor.
  bool CanTakeFocus() override;
  /// Runs the help tip: shows it once the mouse has rested, ends it when
  /// the mouse is out or it has shown for ten delays.
  void Idle(bool mouseDown) override;
  void MouseEnter(VEventState& event) override;
  void MouseWithin(VEventState& event) override;
  void MouseLeave(VEventState& event) override;
  /// The container's copy, then the source's command and enabled state.
  void CopyFrom(VContainerPane* newParent, VPane* source, intptr_t argument) override;
  bool IsControl() const override { return true; }
  /// Nothing while the control draws nothing (SetDrawMode).
  void Draw(VGraphicsPort* port) override;

  // --- The control's own slots ---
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
  /// A command the control is bound to is being deleted: forget it without
  /// telling it. A control may be bound to more than its own command.
  virtual void ForgetCommand(VCommand* command) {
    if (command_ == command) command_ = nullptr;
  }

  bool IsEnabled() const { return enabled_; }
  /// Set by CommandChanged; cleared by subclasses that pulled the value.
  bool IsValueChanged() const { return valueChanged_; }
  void SetValueChanged(bool changed) { valueChanged_ = changed; }

  /// A VDrawingStyle.
  void SetDrawingStyle(int32_t style) { drawingStyle_ = static_cast<uint8_t>(style); }
  int32_t GetDrawingStyle() const { return drawingStyle_; }
  bool IsPlain() const { return drawingStyle_ == kDrawingPlain; }
  /// The mode a bar hands its items: 0 normal, 1 neutral (plain, no
  /// command state), any other value draws nothing, the items included.
  void SetDrawMode(int32_t mode);

  // --- Help tip ---
  /// Enabling starts idle; disabling turns tips off for good.
  void EnableHelpTip(bool enable);
  bool IsHelpTipEnabled() const { return tipState_ != kTipOff; }
  /// A VTipState.
  int32_t GetTipState() const { return tipState_; }
  /// A click ends the tip until the mouse leaves and comes back; every
  /// subclass click calls this before it sends.
  void EndHelpTip();
  /// The tip's text: the command's name, then " (shortcut)" when a key
  /// binding runs the command. Empty when unbound.
  void GetHelpTipText(VString& text);

 private:
  /// The tip shows when the chain allows it and the mouse has rested.
  void IdleWaitingTip();
  /// The shown tip ends when the mouse is out or its time is up.
  void IdleShownTip();

  VCommand* command_ = nullptr;  // not owned
  uint32_t tipTick_ = 0;         // ticks, compared unsigned
  uint8_t tipState_ = kTipIdle;
  bool valueChanged_ = false;
  bool enabled_ = true;
  uint8_t drawingStyle_ = kDrawingStandard;
};
