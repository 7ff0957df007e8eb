#pragma once

class VDockHost;
class VProcessWindow;

/// Makes the process window that serves a dock host's floating bars: a
/// new, unstarted loop owned by the caller, named after the host. The
/// windows give it (windows/VDockProcessWindow.h); start-up installs it and
/// shut-down removes it, and tests install their own.
using DockProcessWindowMaker = VProcessWindow* (*)(VDockHost* host);

/// Installs the maker; null removes it.
void SetDockProcessWindowMaker(DockProcessWindowMaker maker);
/// The installed maker; null when there is none.
DockProcessWindowMaker GetDockProcessWindowMaker();
