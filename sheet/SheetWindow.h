#pragma once

#include <cstdint>

class SheetArea;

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
  /// Above 0 while the area scrolls its panes.
  virtual int32_t& ScrollingCounter() = 0;

  /// The nearest window up the area's parent chain, or null.
  static SheetWindow* Of(const SheetArea& area);

 protected:
  SheetWindow() = default;
  SheetWindow(const SheetWindow&) = default;
  SheetWindow& operator=(const SheetWindow&) = default;
  ~SheetWindow() = default;
};
