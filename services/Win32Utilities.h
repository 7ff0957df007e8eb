#pragma once

#include "platform/win32/Fonts.h"
#include "platform/win32/Windows.h"

class VString;

/// Puts a new procedure on the window; answers the one it replaced, null
/// when the window does not exist or the procedure is null.
w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure);

/// The first record of the environment's font record list whose face name
/// equals the name without regard to case; null when there is none or the
/// list has not been made.
w32::LOGFONTA* FindFontRecord(VString& faceName);
