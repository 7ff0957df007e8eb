#pragma once

#include <cstdint>

class VCommand;
class VNativeWindow;
class VStreamable;

/// What native windows belong to, above the panes (the area windows):
/// told when a window attaches or detaches, asked for a window's commands
/// first, and for the messages that the window and its supervisor leave
/// unhandled. Not owned by the window.
class VNativeWindowOwner {
 public:
  virtual ~VNativeWindowOwner() = default;

  virtual void AttachWindow(VNativeWindow* window) = 0;
  virtual void DetachWindow(VNativeWindow* window) = 0;
  /// The command of that number for the window, or null.
  virtual VCommand* FindWindowCommand(VNativeWindow* window, int32_t command) = 0;
  /// A pane message of the window; true when handled. The window may be
  /// gone when it returns.
  virtual bool HandleWindowMessage(VNativeWindow* window, VStreamable* sender, int32_t code,
                                   intptr_t argument) = 0;
};
