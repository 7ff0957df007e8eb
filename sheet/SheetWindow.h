#pragma once

#include <cstdint>

class SheetArea;
class SheetFormulaBar;
class VStreamable;

/// What a sheet area asks of the document window that shows it. The window
/// lives on a higher floor; the area finds it up its parent chain.
class SheetWindow {
 public:
  /// The window's kind: 1 for a Talo window.
  virtual int32_t GetWindowId() const = 0;
  /// What the host's area slot holds for the window.
  virtual uint32_t GetInstanceToken() const = 0;
  /// The id the area's contents watch host objects with: the token of the
  /// watch owner the window holds.
  virtual uint32_t GetAreaWatchToken() const = 0;
  /// now false: refresh the command states a moment later; true: now.
  virtual void UpdateCommandStates(bool now) = 0;
  /// The window's formula bar; null in windows without one.
  virtual SheetFormulaBar* GetFormulaBar() const = 0;
  /// A language routine runs in the window: no alert, no question, no
  /// formula-bar update.
  virtual bool IsRoutineRunning() const = 0;
  /// The window's activation byte, as the focus event methods get it.
  virtual uint8_t GetActivation() const = 0;
  /// Above 0 while the area scrolls its panes.
  virtual int32_t& ScrollingCounter() = 0;
  /// Above 0 while the window ignores host events other than the null and
  /// update events.
  virtual int32_t& EventSuppressionCounter() = 0;
  /// Above 0 while the window's area calls host methods.
  virtual int32_t& NestingCounter() = 0;

  /// Runs a window command; true when handled.
  virtual bool DoCommand(VStreamable* sender, int32_t command, intptr_t argument) = 0;

  /// The nearest window up the area's parent chain, or null.
  static SheetWindow* Of(const SheetArea& area);

 protected:
  SheetWindow() = default;
  SheetWindow(const SheetWindow&) = default;
  SheetWindow& operator=(const SheetWindow&) = default;
  ~SheetWindow() = default;
};
