#pragma once

#include "plugin/VWindowEventLoop.h"

class VDockHost;

/// The process window a dock host makes for its floating bars: named after
/// the dock host, stack 16000, local, host window kind 2.
class VDockProcessWindow : public VProcessWindow {
 public:
  explicit VDockProcessWindow(VDockHost* dockHost);
  ~VDockProcessWindow() override = default;
};

/// The dock hosts' process-window maker (DockProcessWindowMaker): a new
/// VDockProcessWindow for the host.
VProcessWindow* MakeDockProcessWindow(VDockHost* host);
