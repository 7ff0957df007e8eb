#pragma once

#include "platform/win32/Windows.h"

// Mouse capture and keyboard focus of the one thread the system runs on.
// The capture window takes every mouse message whatever lies under the
// point; the focus window takes the key and character messages. Both are
// plain numbers: a window destroyed while it holds either is answered as 0
// from then on, so neither outlives its window. Nothing is sent when they
// change (the system asks for no WM_CAPTURECHANGED, WM_SETFOCUS or
// WM_KILLFOCUS).
namespace w32 {

/// The window takes the mouse capture; answers the window that had it (0
/// for none). A window that does not exist takes nothing: 0, with
/// ERROR_INVALID_WINDOW_HANDLE.
HWND SetCapture(HWND window);
/// No window has the capture afterwards.
BOOL ReleaseCapture();
/// The capture window; 0 for none.
HWND GetCapture();
/// The window takes the keyboard focus (0: no window has it); answers the
/// window that had it. A window that does not exist takes nothing: 0, with
/// ERROR_INVALID_WINDOW_HANDLE, and the focus stays.
HWND SetFocus(HWND window);
/// The focus window; 0 for none.
HWND GetFocus();

namespace hooks {

/// Neither capture nor focus.
void ResetCaptureAndFocus();

}  // namespace hooks
}  // namespace w32
