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
  kFloatingWindow = 720,  // caption, no sizing frame
  // Any other id: one-pixel border, no caption.
  // 8 and 12 have a zoom box.
};

/// A new window in front of all others, its content at `bounds` on the
/// screen, with the title, shown when `visible`; 0 when Win32 refuses. The
/// reference value starts as `refCon`; `closeBox` gives a window with a
/// caption a close box. Titles keep their bytes: the stand-in converts no
/// character set.
ToolboxWindow NewWindow(const ToolboxRect& bounds, const std::string& title, bool visible,
                        int16_t definition, int32_t refCon, bool closeBox = false);
/// Destroys the HWND, gives back the device context and forgets the port.
/// An unknown window changes nothing.
void DisposeWindow(ToolboxWindow window);

/// The window's HWND; 0 for an unknown window.
w32::HWND GetWindowHwnd(ToolboxWindow window);
/// The window of an HWND; 0 for an HWND that is no window of the layer.
ToolboxWindow GetHwndWindow(w32::HWND hwnd);

/// The client area in the window's own coordinates; the screen for a
/// desktop port; zeros for any other port.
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
  kInNoWindow = 0,  // the desk, or the frame of a window without a caption
  kInMenuBar = 1,
  kInContent = 3,
  kInDrag = 4,
  kInGrow = 5,
  kInGoAway = 6,   // the close box
  kInZoomIn = 7,   // the zoom box of a zoomed window
  kInZoomOut = 8,  // the zoom box
};

// The frame of a window, by its definition:
// - a caption is a band of SM_CYCAPTION rows above the content. Its right
//   end holds the close box (a window made with one), left of that the
//   zoom box (definitions 8 and 12), each a square of the caption's height.
//   The rest of the caption, and the frame of a window without a sizing
//   frame, is the drag part;
// - a sizing frame (definitions 0 and 8), and the 16 x 16 corner at the
//   content's bottom right, where the grow box is drawn, is the grow part;
// - the frame of a window without a caption is no part.
// The layer keeps no zoom state: the zoom box answers kInZoomOut.
// The menu bar is the band of SM_CYMENU rows at the top of the host's main
// window's client area.

/// Front to back over the layer's visible windows: the first whose frame
/// holds the screen point gives the part and the window; a frame without a
/// part, and a point on no window, answer kInNoWindow with 0, except on the
/// menu bar (kInMenuBar with 0).
int16_t FindWindow(ToolboxPoint point, ToolboxWindow* window);
/// The frontmost visible window; 0 for none.
ToolboxWindow FrontWindow();
/// The next visible window behind this one; 0 at the end.
ToolboxWindow NextWindow(ToolboxWindow window);
/// The window's frame on the screen (its structure); empty for a hidden or
/// unknown window.
void GetWindowStructureRgn(ToolboxWindow window, w32::HRGN region);
/// The desktop: the screen's rectangle.
void GetDesktopRgn(w32::HRGN region);

// --- Tracking: each loop below runs while the button is still down, every
// query taking one step of the test timeline; the mouse is read on the
// screen. ---

/// Follows the mouse over the window's close box (kInGoAway) or zoom box
/// (kInZoomIn, kInZoomOut); true when the button is released inside it.
bool TrackBox(ToolboxWindow window, ToolboxPoint start, int16_t part);
/// Lets the user grow the window from `start` (a point on the screen): the
/// content's bottom-right corner follows the mouse, kept within `limit`
/// (screen coordinates) and at least one pixel from the content's top-left.
/// Answers the new width in the low and height in the high 16 bits; 0 when
/// the size is unchanged. The window itself is not sized.
int32_t GrowWindow(ToolboxWindow window, ToolboxPoint start, const ToolboxRect& limit);
/// Drags a grey outline of the region's bounding box from `start` in the
/// current port, both axes, inverting it at each position and once more at
/// the end, so that nothing stays drawn. Answers the offset of the release
/// from `start`, vertical in the high and horizontal in the low 16 bits
/// (0 for none); 0x80008000 when released outside `limit`. Moves nothing.
int32_t DragGrayRgn(w32::HRGN region, ToolboxPoint start, const ToolboxRect& limit);
constexpr int32_t kDragOutside = static_cast<int32_t>(0x80008000u);
/// Tracks the menu bar. The stand-in's menu bar has no menus: the answer
/// is 0, no choice.
int32_t MenuSelect(ToolboxPoint start);
/// Highlights the title of the menu; 0 highlights none.
void HiliteMenu(int16_t menu);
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
/// A screen point in the part of the window (for kInMenuBar: on the menu
/// bar) at which FindWindow answers that part and window; false when there
/// is none, the window lacking the part or another window covering it.
bool PointInPart(ToolboxWindow window, int16_t part, ToolboxPoint* point);
/// The menu HiliteMenu highlighted last; 0 for none.
int16_t HilitedMenu();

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
/// The record's definition id, close-box and zoom-box bytes, for whoever
/// wraps a window it did not make; 0 and false for an unknown window.
int16_t GetWindowDefinition(ToolboxWindow window);
bool GetWindowGoAwayFlag(ToolboxWindow window);
bool GetWindowZoomFlag(ToolboxWindow window);
// --- host-form dialogs ---

/// Brings the window to the front and makes it the active (foreground)
/// one, as a click on it would.
void SelectWindow(ToolboxWindow window);

}  // namespace tbport
