#pragma once

#include <cstdint>

#include "platform/win32/DcAttributes.h"
#include "platform/win32/Fonts.h"
#include "platform/win32/Windows.h"

class VString;

/// A new palette of the stock palette's colours followed by the 6 x 6 x 6
/// colour cube (red outermost, blue innermost, steps of 51); the caller
/// deletes it. Null when GDI refuses it.
w32::HPALETTE MakeDefaultPalette();

/// The first record of the environment's font record list whose face name
/// equals the name without regard to case; null when there is none or the
/// list has not been made.
w32::LOGFONTA* FindFontRecord(VString& faceName);

/// The window's control id, user data and procedure; each setter answers the
/// value it replaced (0 or null when the window does not exist).
w32::LONG_PTR GetWindowControlId(w32::HWND window);
w32::LONG_PTR SetWindowControlId(w32::HWND window, w32::LONG_PTR id);
w32::LONG_PTR GetWindowUserData(w32::HWND window);
w32::LONG_PTR SetWindowUserData(w32::HWND window, w32::LONG_PTR data);
w32::WNDPROC GetWindowProc(w32::HWND window);
/// Puts a new procedure on the window; null when the procedure is null.
w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure);

/// The framework's key code of a Windows virtual key: digits, capital
/// letters, space, tab and return keep their codes, the other keys take
/// codes from 128 up; 0 for a key without one.
int16_t VirtualKeyToKeyCode(int32_t virtualKey);
