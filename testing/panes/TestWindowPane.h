#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/collections/PointerList.h"
#include "panes/VContainerPane.h"
#include "platform/tbport/ToolboxTypes.h"

class VCommandList;
class VCommandTarget;
class VKeyStroke;
class VOffscreenPort;
class VResourceFile;

namespace pane_testing {

/// A pane message that reached the root.
struct LoggedMessage {
  VStreamable* sender = nullptr;
  int32_t code = 0;
  intptr_t argument = 0;
};

/// The root of a pane tree over a porting-layer window: it plays the
/// window's part of the pane contract. Its port is a checkout: GetPort
/// hands out the one offscreen port on the window's context (null while
/// it is out) and Flush takes it back. It answers activation and the grow
/// box and logs every other message; a test may add its own handler.
///
/// Like every window it owns a focus group, which answers the focus
/// messages; the window answers the group's questions itself: -996 as the
/// test scripts it, -993 by idling its tree. Its commands and key bindings
/// come from the test resources; a typed key goes to the focus group
/// first, then to the bindings, whose command the window sends itself.
class TestWindowPane : public VContainerPane {
 public:
  /// A window whose client area lies at `bounds` on the screen.
  TestWindowPane(const ToolboxRect& bounds, int16_t look);
  /// Closes the tree first, so every -999 reaches a whole window and its
  /// focus group; then drops its reference to the group, deleting it when
  /// it was the last.
  ~TestWindowPane() override;

  VPane* GetWindow() const override;
  w32::HWND GetHwnd() const override { return hwnd_; }
  ToolboxPort GetMacPort() const override { return window_; }
  VGraphicsPort* GetPort() override;
  void Flush() override;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  VCommand* FindCommand(int32_t command) override;
  VKeyBinding* FindKeyBinding(int32_t command) override;
  bool IsWindow() const override { return true; }
  bool IsActiveWindow() const override { return active_; }

  /// Ports handed out and not yet flushed back: 0 or 1.
  int32_t PortsOut() const { return portOut_ ? 1 : 0; }
  /// GetPort calls that handed the port out.
  int32_t Checkouts() const { return checkouts_; }
  /// The port itself, for drawing outside the checkout (updates).
  VOffscreenPort& Port() { return *port_; }

  // --- Commands, key bindings and focus group ---
  /// The window's commands and key bindings from the file's 'XCOM' and
  /// 'XKEY' of these ids.
  void LoadCommands(VResourceFile* file, int16_t commandsId, int16_t keysId);
  VCommandList* Commands() const { return commands_; }
  PointerList& KeyBindings() { return keyBindings_; }
  /// A typed key as windows take it: the focus group's HandleKeyDown with
  /// Tab navigation; a key it leaves unhandled that matches a binding is
  /// handled, and an enabled command of the binding is sent to the window
  /// (sender the window, argument 0). A VKeyAnswer.
  int32_t TypeKey(VKeyStroke& key);
  /// The group that serves the window's panes.
  VCommandTarget* FocusGroup() const { return group_; }
  /// Shares another window's group from now on (a reference more); the
  /// window's own group goes when it was its last reference.
  void ShareFocusGroup(VCommandTarget* group);
  /// The answer to -996: may the focus move?
  bool allowFocusMoves = true;
  /// The answer to -993, after idling the tree: handled.
  bool idleAnswer = true;
  /// -993 messages the window answered.
  int32_t idleRequests = 0;

  std::vector<LoggedMessage> messages;
  /// Runs for every logged message after it is logged; its answer is the
  /// window's. It may delete the sender, or the window.
  std::function<bool(VStreamable* sender, int32_t code, intptr_t argument)> onMessage;

 private:
  ToolboxPort window_ = 0;
  w32::HWND hwnd_{};
  std::unique_ptr<VOffscreenPort> port_;
  bool portOut_ = false;
  int32_t checkouts_ = 0;
  bool active_ = true;

  // --- Commands, key bindings and focus group ---
  /// The window's own answer to a logged message: the focus messages go to
  /// the group.
  bool Answer(VStreamable* sender, int32_t code, intptr_t argument);
  /// Drops the window's reference to its group; the last one deletes it.
  void ReleaseFocusGroup();
  VCommandTarget* group_ = nullptr;
  VCommandList* commands_ = nullptr;  // owned
  PointerList keyBindings_;           // VKeyBinding*, owned

  // --- Controls: help tips ---
 public:
  /// The answer to -995: may a help tip show?
  bool allowHelpTips = true;
};

}  // namespace pane_testing
