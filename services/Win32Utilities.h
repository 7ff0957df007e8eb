#pragma once

#include "platform/win32/Windows.h"

/// Puts a new procedure on the window; answers the one it replaced, null
/// when the window does not exist or the procedure is null.
w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure);
