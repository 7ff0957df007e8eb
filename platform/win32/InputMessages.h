#pragma once

#include <cstdint>

#include "platform/win32/Windows.h"

// The messages the input timeline posts, and their dispatch to window
// procedures. A step of the timeline posts its messages when it is taken;
// DispatchTimelineMessages takes them in order and sends each where Windows
// would deliver it:
// - a mouse button goes to the capture window in its client form, else to
//   the frontmost visible window (a child before its parent) whose frame
//   holds the point: the client form inside the client area (lParam the
//   client point, wParam the MK_ buttons down), the non-client form in the
//   frame (lParam the screen point, wParam HTCAPTION in the caption band,
//   else HTBORDER); a point on no window goes nowhere;
// - key and character messages go to the focus window (wParam the virtual
//   key or the character; lParam a repeat count of 1, and for the key-up
//   forms bits 30 and 31), nowhere without one;
// - the deactivation sends WM_ACTIVATEAPP (FALSE) to the host's main window
//   (the porting layer's main-window record), then WM_ACTIVATE (WA_INACTIVE)
//   to the active window: the top-level window of the focus window, else
//   the foreground window. Focus and foreground stay as they were.
// Then every visible window whose update region is not empty gets
// WM_PAINT, front to back, once per dispatch: DefWindowProcA validates
// nothing, so a window whose procedure does not paint gets it again on the
// next dispatch.
namespace w32 {

// Messages.
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_IME_KEYDOWN = 0x0290;

// WM_ACTIVATE's wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// The buttons in a client mouse message's wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Hit-test codes in a non-client mouse message's wParam.
constexpr WPARAM HTCAPTION = 2;
constexpr WPARAM HTBORDER = 18;

/// The low 16 bits x, the next 16 y, as a mouse message carries a point.
LPARAM MakePointParam(int32_t x, int32_t y);
/// The point of a mouse message, each coordinate sign-extended from 16 bits.
POINT PointOfParam(LPARAM lParam);

/// Takes the installed timeline's posted messages and sends each to its
/// window procedure, then WM_PAINT to the windows with an update region.
/// Without a timeline only the paint pass runs. Answers the messages sent.
int32_t DispatchTimelineMessages();
/// The window a mouse message at the screen point goes to without a
/// capture, and whether the point lies in its client area; 0 for none.
HWND WindowUnderPoint(POINT screen, bool* inClient);

}  // namespace w32
