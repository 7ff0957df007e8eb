#pragma once

#include <cstdint>
#include <string>

#include "platform/tbport/ToolboxTypes.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Windows.h"

// The windows of the porting layer, and its query for system objects by code
// (the only object the system asks for is the host application's
// main-window record).
//
// A window is a top-level Win32 window with a port on its client area's
// device context, and one number is both: the window is its port, so every
// port operation takes it. Bounds are the content (client) area in screen
// coordinates, as top, left, bottom, right; the port rectangle is the client
// area in the window's own coordinates, (0, 0) at its top-left. The window's
// device context is taken when the window is made and given back when it is
// disposed, with the port and the HWND.
namespace tbport {

/// A window of the porting layer: the number of its port, 0 meaning none.
using ToolboxWindow = ToolboxPort;

/// Definition ids of the windows the stand-in makes: they pick the frame.
enum WindowDefinition : int16_t {
  kDocumentWindow = 0,  // caption and sizing frame
  kDialogBox = 1,       // dialog frame, no caption
  kPlainBox = 2,        // one-pixel border, no caption
  kShadowBox = 3,       // one-pixel border, no caption
  kNoGrowDocument = 4,  // caption, no sizing frame
  kMovableDialog = 5,   // caption, no sizing frame
  kZoomDocument = 8,    // caption and sizing frame
  kZoomNoGrow = 12,     // caption, no sizing frame
  // Any other id: one-pixel border, no caption.
};

/// A new window in front of all others, its content at `bounds` on the
/// screen, with the title, shown when `visible`; 0 when Win32 refuses. The
/// reference value starts as `refCon`. Titles keep their bytes: the stand-in
/// converts no character set.
ToolboxWindow NewWindow(const ToolboxRect& bounds, const std::string& title, bool visible,
                        int16_t definition, int32_t refCon);
/// Destroys the HWND, gives back the device context and forgets the port.
/// An unknown window changes nothing.
void DisposeWindow(ToolboxWindow window);

/// The window's HWND; 0 for an unknown window.
w32::HWND GetWindowHwnd(ToolboxWindow window);
/// The window of an HWND; 0 for an HWND that is no window of the layer.
ToolboxWindow GetHwndWindow(w32::HWND hwnd);

/// The client area in the window's own coordinates; zeros for a port that is
/// no window.
ToolboxRect GetPortRect(ToolboxPort port);

/// Puts the content's top-left at (h, v) on the screen; `front` brings the
/// window to the front too.
void MoveWindow(ToolboxWindow window, int16_t h, int16_t v, bool front);
/// Gives the content area the size. `update` marks the whole new area for
/// update.
void SizeWindow(ToolboxWindow window, int16_t width, int16_t height, bool update);
void ShowWindow(ToolboxWindow window);
void HideWindow(ToolboxWindow window);
bool IsWindowVisible(ToolboxWindow window);
/// In front of all other windows.
void BringToFront(ToolboxWindow window);

/// The title; at most 255 bytes are kept.
void SetWTitle(ToolboxWindow window, const std::string& title);
std::string GetWTitle(ToolboxWindow window);

/// A 32-bit value the window keeps for its owner (a pane token).
void SetWRefCon(ToolboxWindow window, int32_t value);
int32_t GetWRefCon(ToolboxWindow window);

// --- Finding windows, coordinates and the desktop ---

/// Parts of the screen FindWindow tells apart.
enum WindowPart : int16_t {
  kInNoWindow = 0,  // the desk, or a part of a window not told apart yet
  kInContent = 3,
};

/// Front to back over the layer's visible windows: the first whose frame
/// holds the screen point. In its content area the answer is kInContent
/// with the window; anywhere else kInNoWindow with 0.
int16_t FindWindow(ToolboxPoint point, ToolboxWindow* window);
/// A screen point into the current port's coordinates: the client area's
/// for a window, unchanged for any other port (the desktop's is the screen).
void GlobalToLocal(ToolboxPoint* point);
/// The other way.
void LocalToGlobal(ToolboxPoint* point);
/// A port over the screen's device context, 0 when the screen cannot be
/// had. Each goes back with CloseDesktopPort, which gives the context back.
ToolboxPort OpenDesktopPort();
/// Forgets the port and releases its screen device context; nothing for a
/// port that is no desktop port.
void CloseDesktopPort(ToolboxPort port);

namespace hooks {

/// Windows of the layer made and not yet disposed.
size_t LiveToolboxWindowCount();

}  // namespace hooks

/// The code of the host application's main-window record.
constexpr int16_t kMainWindowRecordCode = 158;

/// The host application's instance and main window.
struct MainWindowRecord {
  w32::HINSTANCE instance = 0;
  w32::HWND window = 0;
};

/// For kMainWindowRecordCode the record the host set (null while none is);
/// null for every other code.
const MainWindowRecord* GetSystemObject(int16_t code);

/// Set by the host, which owns the record and its main window; null
/// withdraws it.
void SetMainWindowRecord(const MainWindowRecord* record);

// --- Update events, highlighting ---
// Every window of the layer gets the layer's own window procedure. On
// WM_PAINT it queues an update event for the window (what kUpdateEvent,
// message the window), unless one is already waiting; the window's update
// region stays the HWND's own, so that it keeps growing until an update
// takes it. Every other message goes to DefWindowProcA.

/// The layer's window procedure, which NewWindow installs.
w32::LRESULT LayerWindowProc(w32::HWND hwnd, w32::UINT message, w32::WPARAM wParam,
                             w32::LPARAM lParam);
/// Starts the update of the window: the port's clip becomes the clip
/// within the window's update region as it is now, which the update takes.
/// Nothing for an unknown window or while an update of it runs.
void BeginUpdate(ToolboxWindow window);
/// Ends the update: the clip goes back to what it was and the region the
/// update took is validated (what was marked since stays marked).
void EndUpdate(ToolboxWindow window);
/// The hilite byte of the record: an active window is highlighted.
void HiliteWindow(ToolboxWindow window, bool hilite);
/// False for an unknown window.
bool GetWindowHilite(ToolboxWindow window);

}  // namespace tbport
