#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panes/VContainerPane.h"
#include "platform/tbport/ToolboxTypes.h"

class VOffscreenPort;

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
class TestWindowPane : public VContainerPane {
 public:
  /// A window whose client area lies at `bounds` on the screen.
  TestWindowPane(const ToolboxRect& bounds, int16_t look);
  /// Closes the tree first, so every -999 reaches a whole window.
  ~TestWindowPane() override;

  VPane* GetWindow() const override;
  w32::HWND GetHwnd() const override { return hwnd_; }
  ToolboxPort GetMacPort() const override { return window_; }
  VGraphicsPort* GetPort() override;
  void Flush() override;
  bool HandleMessage(VStreamable* sender, int32_t code, intptr_t argument) override;
  bool IsWindow() const override { return true; }
  bool IsActiveWindow() const override { return active_; }

  /// Ports handed out and not yet flushed back: 0 or 1.
  int32_t PortsOut() const { return portOut_ ? 1 : 0; }
  /// GetPort calls that handed the port out.
  int32_t Checkouts() const { return checkouts_; }
  /// The port itself, for drawing outside the checkout (updates).
  VOffscreenPort& Port() { return *port_; }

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
};

}  // namespace pane_testing
