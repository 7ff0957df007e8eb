/*
 * Ties each top-level Win32 window to a drawing port and uses the port's number for both, with one
 * record per window in a shared map behind a mutex. Calls that move, show or measure a window copy
 * its record first and talk to Win32 with the mutex free. Hit testing and mouse tracking work out
 * the frame parts afresh from the live window rectangles, so no geometry is stored. Painting goes
 * through events: WM_PAINT queues one, then BeginUpdate narrows the clip to the update region and
 * EndUpdate restores it and validates that region.
 */
#include "platform/tbport/Windows.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Input.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Regions.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

// Only the pointer is kept, so the record has to stay alive until the host sets another or null.
// Being atomic, it is read without the window mutex.
std::atomic<const MainWindowRecord*> gMainWindowRecord{nullptr};

constexpr const char* kWindowClass = "ToolboxWindow";
// A title of the layer is a Pascal string: at most 255 bytes.
constexpr int32_t kTitleCapacity = 256;

// NewWindow fills the first four fields by position, so their order matters. The style is kept
// because PlaceContent needs it again at every move or resize to work out the frame.
struct WindowRecord {
  w32::HWND hwnd = 0;
  w32::HDC dc;
  w32::DWORD style = 0;
  int32_t refCon = 0;
  int16_t definition = 0;
  bool hilited = false;
  bool closeBox = false;
  bool zoomBox = false;
  // --- Update events ---
  /// While an update runs: the region it took and the clip it replaced.
  bool updating = false;
  w32::HRGN updateTaken{};
  // Holds a usable clip only when hadClip is true; otherwise the port had no clip and this region
  // is just empty.
  w32::HRGN savedClip{};
  bool hadClip = false;
};

// The mutex guards both maps. It is not recursive, so code holding it must not call RecordOf,
// GetWindowHwnd or GetHwndWindow, which take it themselves.
struct WindowState {
  std::mutex mutex;
  std::map<ToolboxWindow, WindowRecord> windows;
  /// The desktop ports out, with their screen device contexts.
  std::map<ToolboxPort, w32::HDC> desktopPorts;
};

WindowState& State() {
  static WindowState state;
  return state;
}

// The caller must hold the mutex, and may use the pointer only while it does: DisposeWindow can
// erase the record as soon as the lock is free.
WindowRecord* Find(WindowState& s, ToolboxWindow window) {
  auto it = s.windows.find(window);
  return it == s.windows.end() ? nullptr : &it->second;
}

/// The frame the definition asks for. Windows start hidden; NewWindow shows
/// them once placed.
w32::DWORD StyleOf(int16_t definition) {
  switch (definition) {
    case kDocumentWindow:
    case kZoomDocument:
      return w32::WS_OVERLAPPED | w32::WS_CAPTION | w32::WS_THICKFRAME;
    case kNoGrowDocument:
    case kZoomNoGrow:
      return w32::WS_OVERLAPPED | w32::WS_CAPTION;
    case kMovableDialog:
    case kFloatingWindow:
      return w32::WS_POPUP | w32::WS_CAPTION;
    case kDialogBox:
      return w32::WS_POPUP | w32::WS_DLGFRAME;
    default:
      return w32::WS_POPUP | w32::WS_BORDER;
  }
}

/// Puts the client area at (left, top) of the screen with the size, the
/// frame around it.
void PlaceContent(w32::HWND hwnd, w32::DWORD style, int32_t left, int32_t top, int32_t width,
                  int32_t height) {
  // Starts from the wanted client rectangle and lets Win32 grow it outwards by the frame of this
  // style, since MoveWindow takes the outer size. The result is right only if the style is the one
  // the window was made with.
  w32::RECT frame{left, top, left + width, top + height};
  w32::AdjustWindowRectEx(&frame, style, 0, 0);
  w32::MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                  0);
}

/// The title as a Pascal string holds it.
std::string Pascal(const std::string& title) { return title.substr(0, kTitleCapacity - 1); }

/// A copy of the window's record; an empty one for an unknown window.
WindowRecord RecordOf(ToolboxWindow window) {
  // Copying lets callers make Win32 calls without the mutex. An unknown window gives hwnd 0, which
  // the callers' own checks or failing Win32 calls turn into no action.
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  const WindowRecord* record = Find(s, window);
  return record ? *record : WindowRecord();
}

}  // namespace

const MainWindowRecord* GetSystemObject(int16_t code) {
  if (code != kMainWindowRecordCode) return nullptr;
  return gMainWindowRecord.load();
}

void SetMainWindowRecord(const MainWindowRecord* record) { gMainWindowRecord.store(record); }

ToolboxWindow NewWindow(const ToolboxRect& bounds, const std::string& title, bool visible,
                        int16_t definition, int32_t refCon, bool closeBox) {
  const w32::DWORD style = StyleOf(definition);
  // Created with no size, because the bounds describe the content; PlaceContent then adds the
  // frame before anything is shown.
  const w32::HWND hwnd = w32::CreateWindowExA(0, kWindowClass, Pascal(title).c_str(), style,
                                              bounds.left, bounds.top, 0, 0, 0, 0, 0, nullptr);
  if (hwnd == 0) return 0;
  PlaceContent(hwnd, style, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top);
  const w32::HDC dc = w32::GetDC(hwnd);
  if (!dc) {
    w32::DestroyWindow(hwnd);
    return 0;
  }
  // The port's number becomes the window's number and the key of its record.
  const ToolboxWindow window = NewPort(dc);
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    WindowRecord& record = s.windows[window];
    record = WindowRecord{hwnd, dc, style, refCon};
    record.definition = definition;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, and the boxless frames each have
    // one of them. Comparing with the full mask keeps a plain border or dialog frame from passing
    // as a caption.
    const bool caption = (style & w32::WS_CAPTION) == w32::WS_CAPTION;
    record.closeBox = caption && closeBox;
    record.zoomBox = caption && (definition == kZoomDocument || definition == kZoomNoGrow);
  }
  // Installed only after the record is stored, since LayerWindowProc finds the window by its HWND
  // and drops a WM_PAINT for one it can't find. The mutex is free again by now, as that lookup
  // takes it.
  w32::SetWindowLongPtrA(hwnd, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(&LayerWindowProc));
  // SW_SHOWNA shows the window without activating it.
  if (visible) w32::ShowWindow(hwnd, w32::SW_SHOWNA);
  return window;
}

void DisposeWindow(ToolboxWindow window) {
  // The record is taken out of the map under the lock and the teardown works on the copy. A second
  // call for the same window finds nothing and returns, so nothing is released twice.
  WindowRecord record;
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return;
    record = it->second;
    s.windows.erase(it);
  }
  // An update that was begun but not ended still owns two regions. The clip need not be restored,
  // as the device context goes too.
  if (record.updating) {
    w32::DeleteObject(record.updateTaken);
    w32::DeleteObject(record.savedClip);
  }
  // The port goes first because it draws on the device context, and the context is released while
  // its HWND still exists.
  DisposePort(window);
  w32::ReleaseDC(record.hwnd, record.dc);
  w32::DestroyWindow(record.hwnd);
}

w32::HWND GetWindowHwnd(ToolboxWindow window) { return RecordOf(window).hwnd; }

ToolboxWindow GetHwndWindow(w32::HWND hwnd) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  // Records start with hwnd 0, so 0 must never count as a match.
  if (hwnd == 0) return 0;
  for (const auto& [window, record] : s.windows) {
    if (record.hwnd == hwnd) return window;
  }
  return 0;
}

ToolboxRect GetPortRect(ToolboxPort port) {
  // The lookup has its own scope so that the mutex is free before GetWindowHwnd below takes it
  // again.
  bool desktop = false;
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    desktop = s.desktopPorts.contains(port);
  }
  if (desktop) {
    // The fields run top, left, bottom, right, so height comes before width: a 1024 by 768 screen
    // gives {0, 0, 768, 1024}.
    return {0, 0, static_cast<int16_t>(w32::GetSystemMetrics(w32::SM_CYSCREEN)),
            static_cast<int16_t>(w32::GetSystemMetrics(w32::SM_CXSCREEN))};
  }
  w32::RECT client;
  if (!w32::GetClientRect(GetWindowHwnd(port), &client)) return {};
  return {0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
}

void MoveWindow(ToolboxWindow window, int16_t h, int16_t v, bool front) {
  const WindowRecord record = RecordOf(window);
  w32::RECT client;
  if (!w32::GetClientRect(record.hwnd, &client)) return;
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height to keep.
  PlaceContent(record.hwnd, record.style, h, v, client.right, client.bottom);
  if (front) w32::SetForegroundWindow(record.hwnd);
}

void SizeWindow(ToolboxWindow window, int16_t width, int16_t height, bool update) {
  const WindowRecord record = RecordOf(window);
  w32::POINT origin;
  if (!w32::ClientToScreen(record.hwnd, &origin)) return;
  PlaceContent(record.hwnd, record.style, origin.x, origin.y, width, height);
  // The null rectangle means the whole client area, already at its new size here; the last 0 asks
  // for no background erase.
  if (update) w32::InvalidateRect(record.hwnd, nullptr, 0);
}

void ShowWindow(ToolboxWindow window) {
  if (const w32::HWND hwnd = GetWindowHwnd(window)) w32::ShowWindow(hwnd, w32::SW_SHOWNA);
}

void HideWindow(ToolboxWindow window) {
  if (const w32::HWND hwnd = GetWindowHwnd(window)) w32::ShowWindow(hwnd, w32::SW_HIDE);
}

bool IsWindowVisible(ToolboxWindow window) {
  const w32::HWND hwnd = GetWindowHwnd(window);
  return hwnd != 0 && w32::IsWindowVisible(hwnd) != 0;
}

void BringToFront(ToolboxWindow window) {
  if (const w32::HWND hwnd = GetWindowHwnd(window)) w32::SetForegroundWindow(hwnd);
}

void SetWTitle(ToolboxWindow window, const std::string& title) {
  const w32::HWND hwnd = GetWindowHwnd(window);
  if (hwnd != 0) w32::SetWindowTextA(hwnd, Pascal(title).c_str());
}

std::string GetWTitle(ToolboxWindow window) {
  const w32::HWND hwnd = GetWindowHwnd(window);
  if (hwnd == 0) return {};
  char text[kTitleCapacity];
  // The buffer holds the 255 bytes a title may have plus the terminating zero, which the returned
  // length leaves out.
  const int32_t length = w32::GetWindowTextA(hwnd, text, kTitleCapacity);
  return std::string(text, static_cast<size_t>(length));
}

void SetWRefCon(ToolboxWindow window, int32_t value) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  if (WindowRecord* record = Find(s, window)) record->refCon = value;
}

int32_t GetWRefCon(ToolboxWindow window) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  const WindowRecord* record = Find(s, window);
  return record ? record->refCon : 0;
}

namespace {

// The grow box in the content's bottom-right corner.
constexpr int32_t kGrowBoxSize = 16;

/// The client area on the screen; empty for an HWND that is no window.
w32::RECT ClientOnScreen(w32::HWND hwnd) {
  w32::RECT client{};
  w32::POINT origin{0, 0};
  if (!w32::GetClientRect(hwnd, &client) || !w32::ClientToScreen(hwnd, &origin)) return {};
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

/// The frame parts of one window on the screen.
struct FrameGeometry {
  w32::RECT frame{};
  w32::RECT content{};
  w32::RECT caption{};  // empty without a caption
  w32::RECT closeBox{};
  w32::RECT zoomBox{};
  bool sizing = false;
};

FrameGeometry GeometryOf(const WindowRecord& record) {
  FrameGeometry g;
  w32::GetWindowRect(record.hwnd, &g.frame);
  g.content = ClientOnScreen(record.hwnd);
  g.sizing = (record.style & w32::WS_THICKFRAME) != 0;
  // Without a caption the caption and box rectangles stay empty. PtInRect never finds a point in
  // an empty rectangle, so PartOf needs no separate check.
  if ((record.style & w32::WS_CAPTION) != w32::WS_CAPTION) return g;
  const int32_t height = w32::GetSystemMetrics(w32::SM_CYCAPTION);
  // Boxes are laid out from the right. With content from x = 100 to 300, its top at 50 and a
  // caption 20 high, the caption covers rows 30 to 49, the close box x = 280 to 299 and the zoom
  // box 260 to 279. Without a close box the zoom box moves into the rightmost place.
  g.caption = {g.content.left, g.content.top - height, g.content.right, g.content.top};
  int32_t right = g.caption.right;
  if (record.closeBox) {
    g.closeBox = {right - height, g.caption.top, right, g.caption.bottom};
    right -= height;
  }
  if (record.zoomBox) g.zoomBox = {right - height, g.caption.top, right, g.caption.bottom};
  return g;
}

/// The part of the window's frame at the screen point, which lies in it.
int16_t PartOf(const FrameGeometry& g, w32::POINT point) {
  if (w32::PtInRect(&g.content, point)) {
    // PtInRect leaves out the right and bottom edges, so content ending at x = 300 has its grow
    // corner in columns 284 to 299. Without a sizing frame the corner is plain content.
    const bool corner = point.x >= g.content.right - kGrowBoxSize &&
                        point.y >= g.content.bottom - kGrowBoxSize;
    return g.sizing && corner ? kInGrow : kInContent;
  }
  // Both boxes lie inside the caption, so they must be tested before it or they would answer as
  // drag.
  if (w32::PtInRect(&g.closeBox, point)) return kInGoAway;
  if (w32::PtInRect(&g.zoomBox, point)) return kInZoomOut;
  if (w32::PtInRect(&g.caption, point)) return kInDrag;
  // Only the border is left at this point.
  if (g.sizing) return kInGrow;
  return g.caption.bottom > g.caption.top ? kInDrag : kInNoWindow;
}

/// The host's menu bar on the screen; empty without a main window.
w32::RECT MenuBarRect() {
  const MainWindowRecord* main = GetSystemObject(kMainWindowRecordCode);
  if (!main) return {};
  w32::RECT bar = ClientOnScreen(main->window);
  // A client area shorter than a menu row cuts the bar off at its own bottom.
  bar.bottom = std::min(bar.bottom, bar.top + w32::GetSystemMetrics(w32::SM_CYMENU));
  return bar;
}

/// The visible windows of the layer, front to back.
std::vector<ToolboxWindow> VisibleWindows() {
  std::vector<ToolboxWindow> windows;
  // Walks all top-level windows in Win32's front-to-back order, which the map doesn't know.
  // Windows of other owners have no record and are skipped.
  for (w32::HWND hwnd = w32::GetTopWindow(0); hwnd != 0;
       hwnd = w32::GetWindow(hwnd, w32::GW_HWNDNEXT)) {
    const ToolboxWindow window = GetHwndWindow(hwnd);
    if (window != 0 && w32::IsWindowVisible(hwnd)) windows.push_back(window);
  }
  return windows;
}

w32::POINT MouseOnScreen() {
  w32::POINT where{0, 0};
  w32::GetCursorPos(&where);
  return where;
}

/// Runs the tracking loop: while the button is still down, `moved` (when
/// given) hears every new mouse position. Answers where the button went up.
w32::POINT TrackWhileDown(w32::POINT from = {},
                          const std::function<void(w32::POINT)>& moved = nullptr) {
  w32::POINT last = from;
  // Unchanged positions are skipped, so `moved` runs only on real movement. The answer is read
  // afresh after the release and can differ from the last position `moved` was given.
  while (StillDown()) {
    const w32::POINT now = MouseOnScreen();
    if (now == last) continue;
    if (moved) moved(now);
    last = now;
  }
  return MouseOnScreen();
}

std::atomic<int16_t> gHilitedMenu{0};

}  // namespace

int16_t FindWindow(ToolboxPoint point, ToolboxWindow* window) {
  *window = 0;
  // A ToolboxPoint stores the vertical first and a Win32 point the horizontal, hence the swap.
  const w32::POINT where{point.h, point.v};
  for (const ToolboxWindow candidate : VisibleWindows()) {
    const FrameGeometry g = GeometryOf(RecordOf(candidate));
    if (!w32::PtInRect(&g.frame, where)) continue;
    const int16_t part = PartOf(g, where);
    if (part != kInNoWindow) *window = candidate;
    // The first frame that holds the point ends the search, even when the answer is kInNoWindow,
    // so a window behind is never reported through the one in front. The menu bar is tried only
    // when no frame holds the point.
    return part;
  }
  const w32::RECT bar = MenuBarRect();
  return w32::PtInRect(&bar, where) ? kInMenuBar : kInNoWindow;
}

ToolboxWindow FrontWindow() {
  const std::vector<ToolboxWindow> windows = VisibleWindows();
  return windows.empty() ? 0 : windows.front();
}

ToolboxWindow NextWindow(ToolboxWindow window) {
  const std::vector<ToolboxWindow> windows = VisibleWindows();
  auto it = std::find(windows.begin(), windows.end(), window);
  // The order of the tests matters: the iterator is advanced only when the window was found, and
  // read only when another follows. A hidden window isn't in the list and gives 0.
  if (it == windows.end() || ++it == windows.end()) return 0;
  return *it;
}

void GetWindowStructureRgn(ToolboxWindow window, w32::HRGN region) {
  // Emptied first, so that each early return leaves an empty region and not the caller's old one.
  w32::SetRectRgn(region, 0, 0, 0, 0);
  const WindowRecord record = RecordOf(window);
  w32::RECT frame;
  if (record.hwnd == 0 || !w32::IsWindowVisible(record.hwnd) ||
      !w32::GetWindowRect(record.hwnd, &frame)) {
    return;
  }
  w32::SetRectRgn(region, frame.left, frame.top, frame.right, frame.bottom);
}

void GetDesktopRgn(w32::HRGN region) {
  w32::SetRectRgn(region, 0, 0, w32::GetSystemMetrics(w32::SM_CXSCREEN),
                  w32::GetSystemMetrics(w32::SM_CYSCREEN));
}

bool TrackBox(ToolboxWindow window, ToolboxPoint /*start*/, int16_t part) {
  // The record and geometry are read after the release, so the point is tested against the box
  // where it is then. A window without the box has an empty rectangle and gives false.
  const w32::POINT end = TrackWhileDown();
  const WindowRecord record = RecordOf(window);
  if (record.hwnd == 0) return false;
  const FrameGeometry g = GeometryOf(record);
  switch (part) {
    case kInGoAway:
      return w32::PtInRect(&g.closeBox, end);
    case kInZoomIn:
    case kInZoomOut:
      return w32::PtInRect(&g.zoomBox, end);
    default:
      return false;
  }
}

int32_t GrowWindow(ToolboxWindow window, ToolboxPoint start, const ToolboxRect& limit) {
  const WindowRecord record = RecordOf(window);
  if (record.hwnd == 0) return 0;
  const w32::POINT end = TrackWhileDown();
  const FrameGeometry g = GeometryOf(record);
  auto corner = [](int32_t edge, int32_t low, int32_t high, int32_t origin) {
    // The upper limit applies first, then the lower, then the one-pixel minimum, so the later ones
    // win if they conflict.
    return std::max(std::max(std::min(edge, high), low), origin + 1);
  };
  // Moving the edge by the mouse's travel keeps the distance between press and corner. With the
  // right edge at 300, a press at 295 and a release at 345 give 350; a limit of 320 cuts that to
  // 320, and content starting at x = 100 is then 220 wide.
  const int32_t right =
      corner(g.content.right + end.x - start.h, limit.left, limit.right, g.content.left);
  const int32_t bottom =
      corner(g.content.bottom + end.y - start.v, limit.top, limit.bottom, g.content.top);
  const int32_t width = right - g.content.left;
  const int32_t height = bottom - g.content.top;
  if (width == g.content.right - g.content.left && height == g.content.bottom - g.content.top) {
    return 0;
  }
  // A width of 220 and a height of 100 pack to 100 * 65536 + 220 = 6553820.
  return static_cast<int32_t>((static_cast<uint32_t>(height & 0xFFFF) << 16) |
                              static_cast<uint32_t>(width & 0xFFFF));
}

int32_t DragGrayRgn(w32::HRGN region, ToolboxPoint start, const ToolboxRect& limit) {
  const w32::HDC dc = GetPortDC(GetPort());
  w32::RECT box{};
  w32::GetRgnBox(region, &box);
  // The outline: the box's one-pixel frame, inverted on and off again.
  const w32::HRGN outline = w32::CreateRectRgn(box.left, box.top, box.right, box.bottom);
  const w32::HRGN inner = w32::CreateRectRgn(box.left + 1, box.top + 1, box.right - 1,
                                             box.bottom - 1);
  // Taking away the rectangle one pixel smaller on each side leaves just the frame.
  w32::CombineRgn(outline, outline, inner, w32::RGN_DIFF);
  w32::DeleteObject(inner);
  // Inverting the same pixels twice restores them, so each call either draws or removes the
  // outline. With no device context the drag still tracks, but draws nothing.
  auto invert = [dc, outline] {
    if (dc) w32::InvertRgn(dc, outline);
  };
  w32::POINT at{start.h, start.v};
  invert();
  const w32::POINT end = TrackWhileDown(at, [&](w32::POINT now) {
    // Remove at the old place, shift, draw at the new one. Shifting first would leave the old
    // outline on the screen. The offset is relative to the last position, so `at` has to follow
    // every step.
    invert();
    w32::OffsetRgn(outline, now.x - at.x, now.y - at.y);
    at = now;
    invert();
  });
  // Removes the last outline where it was drawn, which is why the region is deleted only
  // afterwards.
  invert();
  w32::DeleteObject(outline);
  const w32::RECT allowed{limit.left, limit.top, limit.right, limit.bottom};
  if (!w32::PtInRect(&allowed, end)) return kDragOutside;
  const int32_t dh = end.x - start.h;
  const int32_t dv = end.y - start.v;
  // The masks keep a negative offset out of the other half: dh = -5 and dv = 3 give 0x0003FFFB.
  // Callers must read both halves as signed 16-bit values.
  return static_cast<int32_t>((static_cast<uint32_t>(dv & 0xFFFF) << 16) |
                              static_cast<uint32_t>(dh & 0xFFFF));
}

int32_t MenuSelect(ToolboxPoint /*start*/) {
  // Returns only once the button is up, like the other tracking calls.
  TrackWhileDown();
  return 0;
}

void HiliteMenu(int16_t menu) { gHilitedMenu.store(menu); }

void GlobalToLocal(ToolboxPoint* point) {
  const w32::HWND hwnd = GetWindowHwnd(GetPort());
  // A desktop port has no window record, so its HWND is 0 and the point stays in screen
  // coordinates.
  if (hwnd == 0) return;
  w32::POINT where{point->h, point->v};
  w32::ScreenToClient(hwnd, &where);
  point->h = static_cast<int16_t>(where.x);
  point->v = static_cast<int16_t>(where.y);
}

void LocalToGlobal(ToolboxPoint* point) {
  const w32::HWND hwnd = GetWindowHwnd(GetPort());
  if (hwnd == 0) return;
  w32::POINT where{point->h, point->v};
  w32::ClientToScreen(hwnd, &where);
  point->h = static_cast<int16_t>(where.x);
  point->v = static_cast<int16_t>(where.y);
}

ToolboxPort OpenDesktopPort() {
  const w32::HDC dc = w32::GetDC(0);
  if (!dc) return 0;
  const ToolboxPort port = NewPort(dc);
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  // Kept so that CloseDesktopPort can release the context and GetPortRect can tell this port from
  // a window.
  s.desktopPorts[port] = dc;
  return port;
}

void CloseDesktopPort(ToolboxPort port) {
  w32::HDC dc;
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.desktopPorts.find(port);
    if (it == s.desktopPorts.end()) return;
    dc = it->second;
    // Erased under the lock before the release, so a second close of the same port finds nothing.
    s.desktopPorts.erase(it);
  }
  DisposePort(port);
  w32::ReleaseDC(0, dc);
}

// --- Update events, highlighting ---

namespace {

constexpr uint32_t kMillisecondsPerTenth = 100;
// Six ticks per 100 milliseconds make 60 ticks a second.
constexpr uint32_t kTicksPerTenth = 6;

bool UpdateEventWaits(ToolboxWindow window) {
  for (const ToolboxEventRecord& event : hooks::QueuedEvents()) {
    // The message of an update event is the window's number, so an update waiting for another
    // window doesn't count.
    if (event.What() == kUpdateEvent && event.Message() == static_cast<int32_t>(window)) {
      return true;
    }
  }
  return false;
}

}  // namespace

w32::LRESULT LayerWindowProc(w32::HWND hwnd, w32::UINT message, w32::WPARAM wParam,
                             w32::LPARAM lParam) {
  if (message != w32::WM_PAINT) return w32::DefWindowProcA(hwnd, message, wParam, lParam);
  const ToolboxWindow window = GetHwndWindow(hwnd);
  // Nothing here validates the window, so Win32 keeps sending WM_PAINT until EndUpdate does.
  // Without this check each of those would queue another event.
  if (window == 0 || UpdateEventWaits(window)) return 0;
  ToolboxEventRecord update;
  update.SetWhat(kUpdateEvent);
  update.SetMessage(static_cast<int32_t>(window));
  // Multiplying first keeps the fraction: 250 ms gives 15 ticks, while dividing first would give
  // 12. The product is taken in 64 bits because in 32 it would overflow after about eight days of
  // uptime.
  update.SetWhen(static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * kTicksPerTenth /
                                       kMillisecondsPerTenth));
  PostEvent(update);
  return 0;
}

void BeginUpdate(ToolboxWindow window) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  WindowRecord* record = Find(s, window);
  // A second begin must not go on: it would save the already narrowed clip as the one to restore,
  // and lose the first two regions.
  if (!record || record->updating) return;
  const w32::HRGN taken = w32::CreateRectRgn(0, 0, 0, 0);
  const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
  w32::GetUpdateRgn(record->hwnd, taken, 0);
  // GetClipRgn answers 1 only when a clip is set. EndUpdate needs to know, since restoring the
  // empty saved region would block all drawing, whereas having no clip blocks none.
  record->hadClip = w32::GetClipRgn(record->dc, saved) == 1;
  // Drawing stays inside what the port clipped to, within the update.
  w32::ExtSelectClipRgn(record->dc, taken, w32::RGN_AND);
  record->updating = true;
  record->updateTaken = taken;
  record->savedClip = saved;
}

void EndUpdate(ToolboxWindow window) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  WindowRecord* record = Find(s, window);
  if (!record || !record->updating) return;
  // A null region removes the clip altogether. Win32 copies the region it is given, so the saved
  // one can be deleted below.
  w32::SelectClipRgn(record->dc, record->hadClip ? record->savedClip : w32::HRGN());
  // Validates only the area recorded at the start, so parts marked during the update still bring a
  // new WM_PAINT.
  w32::ValidateRgn(record->hwnd, record->updateTaken);
  w32::DeleteObject(record->updateTaken);
  w32::DeleteObject(record->savedClip);
  record->updating = false;
  record->updateTaken = w32::HRGN();
  record->savedClip = w32::HRGN();
}

void HiliteWindow(ToolboxWindow window, bool hilite) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  // Only the flag changes; the frame is not redrawn and the window is not activated.
  if (WindowRecord* record = Find(s, window)) record->hilited = hilite;
}

bool GetWindowHilite(ToolboxWindow window) { return RecordOf(window).hilited; }

int16_t GetWindowDefinition(ToolboxWindow window) { return RecordOf(window).definition; }

bool GetWindowGoAwayFlag(ToolboxWindow window) { return RecordOf(window).closeBox; }

bool GetWindowZoomFlag(ToolboxWindow window) { return RecordOf(window).zoomBox; }

namespace hooks {

size_t LiveToolboxWindowCount() {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  return s.windows.size();
}

// Works out a likely point for the part, then asks FindWindow whether it really answers so.
// Covered windows and missing parts thus fail without special cases, and `point` is written only
// on success.
bool PointInPart(ToolboxWindow window, int16_t part, ToolboxPoint* point) {
  w32::RECT area{};
  if (part == kInMenuBar) {
    area = MenuBarRect();
  } else {
    const WindowRecord record = RecordOf(window);
    if (record.hwnd == 0) return false;
    const FrameGeometry g = GeometryOf(record);
    switch (part) {
      case kInContent:
        area = g.content;
        break;
      case kInDrag:
        area = g.caption.bottom > g.caption.top ? g.caption : g.frame;
        break;
      case kInGrow:
        // Taken for any window: without a sizing frame FindWindow answers kInContent there, and
        // the check below fails.
        area = {g.content.right - kGrowBoxSize, g.content.bottom - kGrowBoxSize, g.content.right,
                g.content.bottom};
        break;
      case kInGoAway:
        area = g.closeBox;
        break;
      case kInZoomIn:
      case kInZoomOut:
        area = g.zoomBox;
        break;
      default:
        return false;
    }
  }
  // The content's centre would be the grow box only in a tiny window; the
  // caption's first pixels are never a box.
  const ToolboxPoint candidate{
      static_cast<int16_t>(part == kInDrag ? area.top + 1 : (area.top + area.bottom) / 2),
      static_cast<int16_t>(part == kInDrag ? area.left + 1 : (area.left + area.right) / 2)};
  if (area.right <= area.left || area.bottom <= area.top) return false;
  ToolboxWindow found = 0;
  const int16_t answer = FindWindow(candidate, &found);
  const bool zoom = part == kInZoomIn || part == kInZoomOut;
  const ToolboxWindow owner = part == kInMenuBar ? 0 : window;
  // PartOf answers kInZoomOut for the zoom box whatever was asked, so a request for kInZoomIn has
  // to accept it too.
  if ((zoom ? answer != kInZoomOut : answer != part) || found != owner) return false;
  *point = candidate;
  return true;
}

int16_t HilitedMenu() { return gHilitedMenu.load(); }

}  // namespace hooks

// --- host-form dialogs ---

// The foreground window is the active one in the Win32 stand-in.
void SelectWindow(ToolboxWindow window) { BringToFront(window); }

}  // namespace tbport
