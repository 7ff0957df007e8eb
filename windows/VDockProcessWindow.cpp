/*
 * Builds a local process window named after its dock host; a null host gives a null title.
 */
#include "windows/VDockProcessWindow.h"

#include "plugin/VDockHost.h"

VDockProcessWindow::VDockProcessWindow(VDockHost* dockHost)
    : VProcessWindow(dockHost, dockHost ? dockHost->GetTitle() : nullptr, kDefaultStackSize,
                     true) {
  hostWindowKind_ = kDockHostWindow;
}

VProcessWindow* MakeDockProcessWindow(VDockHost* host) { return new VDockProcessWindow(host); }
