#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Modules.h"

// Windows of the Win32 user interface, as the system uses them. A window is a
// 32-bit number of the stand-in's window table, 0 meaning none; numbers are
// never reused in a run, so a destroyed window's number finds nothing.
//
// There is no class registry: the class name is kept as given and every new
// window starts with DefWindowProcA, which callers replace with
// SetWindowLongPtrA(GWLP_WNDPROC). A window created with WS_CHILD lives in
// its parent's client area; any other window is top-level, and the parent
// given for it is its owner. New windows go to the top of the Z order among
// their siblings.
//
// A window's rectangle is kept relative to its parent's client area (to the
// screen for a top-level window). The frame takes fixed widths from the
// style: a sizing frame 4 pixels, a dialog frame (or a caption) 3, a plain
// border 1, and a caption adds 19 above the client area.
//
// Drawing: GetDC gives a memory device context of the GDI stand-in with the
// window's client bitmap selected, made on the first GetDC and kept until the
// window is destroyed. GetDC(0) gives the screen's one device context, on a
// screen bitmap the size of the GDI stand-in's screen (HORZRES x VERTRES),
// made at the first GetDC(0) and kept for the process as a screen is: its
// pixels stay from one GetDC(0) to the next, and a screen of another size
// starts afresh. The last ReleaseDC(0) puts the context back to GDI's
// defaults on its bitmap, so the next caller finds it as a fresh one and
// nothing a caller selected stays held; leak counts leave the screen's
// context and bitmap out. Nested GetDC calls for one window answer the same
// device context, counted: the last ReleaseDC deletes it. The client bitmap
// follows the client area's size: a resized window gets a new one, its old
// pixels copied over where they still fit.
//
// Each window keeps an update region, a real region in client coordinates
// cut to the client area, grown by InvalidateRect and InvalidateRgn and
// shrunk by ValidateRect and ValidateRgn. Nothing paints by itself: whoever
// plays the window's owner reads the region and validates it.
namespace w32 {

using HWND = uint32_t;
using HMENU = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// GetWindowLongPtrA and SetWindowLongPtrA.
constexpr int32_t GWLP_WNDPROC = -4;
constexpr int32_t GWLP_ID = -12;
constexpr int32_t GWLP_USERDATA = -21;
// Read only: the style the window was made with.
constexpr int32_t GWL_STYLE = -16;

// GetWindow commands.
constexpr UINT GW_HWNDNEXT = 2;

// ShowWindow commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_SHOWNA = 8;

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_USER = 0x0400;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

/// A new window, or 0: with ERROR_INVALID_WINDOW_HANDLE for a parent that is
/// not a window, ERROR_TLW_WITH_WSCHILD for WS_CHILD without a parent.
/// `menu` is the control id of a child window; a top-level window ignores it.
/// Negative sizes count as 0.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);
/// Sends WM_DESTROY, destroys the child and owned windows, sends
/// WM_NCDESTROY and frees the window with its device context and bitmap.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
/// The parent of a child window, the owner of a WS_POPUP window, else 0.
HWND GetParent(HWND window);
/// The child at the top of the window's Z order; for 0 the topmost
/// top-level window; 0 when there is none.
HWND GetTopWindow(HWND parent);
HWND GetForegroundWindow();
/// With GW_HWNDNEXT the window below in the Z order among its siblings, 0
/// for the last; 0 for any other command.
HWND GetWindow(HWND window, UINT command);
/// Makes the window's top-level ancestor the foreground window and brings it
/// to the top of the Z order.
BOOL SetForegroundWindow(HWND window);

/// GWLP_WNDPROC, GWLP_USERDATA, GWLP_ID or GWL_STYLE; 0 with
/// ERROR_INVALID_INDEX for another index.
LONG_PTR GetWindowLongPtrA(HWND window, int32_t index);
/// Answers the previous value. A null window procedure is refused (0, with
/// ERROR_INVALID_PARAMETER).
LONG_PTR SetWindowLongPtrA(HWND window, int32_t index, LONG_PTR value);
/// Calls the procedure now; 0 for a null procedure.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam);
/// Calls the window's procedure now; 0 for a window that does not exist.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// The procedure every window starts with; it answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Origin (0, 0) and the client area's size.
BOOL GetClientRect(HWND window, RECT* rect);
/// The window's frame rectangle in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
/// Turns a point of the window's client area into screen coordinates.
BOOL ClientToScreen(HWND window, POINT* point);

/// A device context on the window's client area, or on the screen for 0;
/// null when the window does not exist or GDI fails.
HDC GetDC(HWND window);
/// The window whose device context GetDC gave and is still out; 0 for any
/// other context, the screen's included.
HWND WindowFromDC(HDC dc);
/// 1 when the device context was the window's (the screen's for 0) and is
/// released; 0 otherwise.
int32_t ReleaseDC(HWND window, HDC dc);

/// Grows a client rectangle by the frame a window of the style has.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
/// Turns a point of the screen into the window's client coordinates.
BOOL ScreenToClient(HWND window, POINT* point);
/// Places the window's frame at (x, y) of its parent's client area (of the
/// screen for a top-level window) with that size. `repaint` marks the whole
/// new client area for update.
BOOL MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);
/// SW_HIDE hides; the other commands show. Answers whether the window was
/// visible before.
BOOL ShowWindow(HWND window, int32_t command);
/// Whether the window and all its parents have WS_VISIBLE.
BOOL IsWindowVisible(HWND window);
BOOL SetWindowTextA(HWND window, const char* text);
/// Copies the text, cut to `capacity` - 1 bytes and terminated; answers the
/// bytes copied.
int32_t GetWindowTextA(HWND window, char* text, int32_t capacity);

/// Adds the rectangle (client coordinates; the whole client area for null)
/// to the update region. `erase` is kept by nobody here.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
/// Takes the rectangle (the whole client area for null) off the update
/// region.
BOOL ValidateRect(HWND window, const RECT* rect);
/// As InvalidateRect with a region; null means the whole client area.
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
/// As ValidateRect with a region; null means the whole client area.
BOOL ValidateRgn(HWND window, HRGN region);
/// Sets `region` to a copy of the update region; answers its kind
/// (NULLREGION, SIMPLEREGION, COMPLEXREGION), ERROR for a bad window or
/// region.
int32_t GetUpdateRgn(HWND window, HRGN region, BOOL erase);
/// The update region's bounding box in `rect` (zeros when empty; null
/// allowed); answers whether the region is not empty.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

/// Moves the pixels of `scroll` (the whole surface for null) by (dx, dy),
/// in logical coordinates. Only pixels inside `clip` (everywhere for null)
/// and the context's own clip region are read or written. Sets `update`
/// (when given) to the uncovered part, the pixels of scroll and clip not
/// written by the move, and `updateRect` (when given) to its box.
BOOL ScrollDC(HDC dc, int32_t dx, int32_t dy, const RECT* scroll, const RECT* clip, HRGN update,
              RECT* updateRect);

/// Sounds nothing: the call is counted (hooks::MessageBeeps).
BOOL MessageBeep(UINT type);

/// Observations of the stand-in, for tests.
namespace hooks {

/// The types of the MessageBeep calls so far, oldest first.
std::vector<UINT> MessageBeeps();

/// Windows created and not yet destroyed.
size_t LiveWindowCount();
/// The screen's pixels start afresh: the screen's context and bitmap, kept
/// for the process, are released, unless a screen context is out.
void ResetScreen();
/// The window's update region as its rectangles, band by band from the top
/// and each band's from the left (the region's own order); empty for a
/// window that does not exist.
std::vector<RECT> UpdateRegionRects(HWND window);

}  // namespace hooks
}  // namespace w32
