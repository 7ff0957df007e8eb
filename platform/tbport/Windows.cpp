#include "platform/tbport/Windows.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/tbport/Drawing.h"
#include "platform/tbport/Events.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/InputMessages.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Time.h"

namespace tbport {
namespace {

std::atomic<const MainWindowRecord*> gMainWindowRecord{nullptr};

constexpr const char* kWindowClass = "ToolboxWindow";
// A title of the layer is a Pascal string: at most 255 bytes.
constexpr int32_t kTitleCapacity = 256;

struct WindowRecord {
  w32::HWND hwnd = 0;
  w32::HDC dc;
  w32::DWORD style = 0;
  int32_t refCon = 0;
  bool hilited = false;
  // --- Update events ---
  /// While an update runs: the region it took and the clip it replaced.
  bool updating = false;
  w32::HRGN updateTaken{};
  w32::HRGN savedClip{};
  bool hadClip = false;
};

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
  w32::RECT frame{left, top, left + width, top + height};
  w32::AdjustWindowRectEx(&frame, style, 0, 0);
  w32::MoveWindow(hwnd, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                  0);
}

/// The title as a Pascal string holds it.
std::string Pascal(const std::string& title) { return title.substr(0, kTitleCapacity - 1); }

/// A copy of the window's record; an empty one for an unknown window.
WindowRecord RecordOf(ToolboxWindow window) {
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
                        int16_t definition, int32_t refCon) {
  const w32::DWORD style = StyleOf(definition);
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
  const ToolboxWindow window = NewPort(dc);
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    s.windows[window] = WindowRecord{hwnd, dc, style, refCon};
  }
  w32::SetWindowLongPtrA(hwnd, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(&LayerWindowProc));
  if (visible) w32::ShowWindow(hwnd, w32::SW_SHOWNA);
  return window;
}

void DisposeWindow(ToolboxWindow window) {
  WindowRecord record;
  {
    WindowState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return;
    record = it->second;
    s.windows.erase(it);
  }
  if (record.updating) {
    w32::DeleteObject(record.updateTaken);
    w32::DeleteObject(record.savedClip);
  }
  DisposePort(window);
  w32::ReleaseDC(record.hwnd, record.dc);
  w32::DestroyWindow(record.hwnd);
}

w32::HWND GetWindowHwnd(ToolboxWindow window) { return RecordOf(window).hwnd; }

ToolboxWindow GetHwndWindow(w32::HWND hwnd) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  if (hwnd == 0) return 0;
  for (const auto& [window, record] : s.windows) {
    if (record.hwnd == hwnd) return window;
  }
  return 0;
}

ToolboxRect GetPortRect(ToolboxPort port) {
  w32::RECT client;
  if (!w32::GetClientRect(GetWindowHwnd(port), &client)) return {};
  return {0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
}

void MoveWindow(ToolboxWindow window, int16_t h, int16_t v, bool front) {
  const WindowRecord record = RecordOf(window);
  w32::RECT client;
  if (!w32::GetClientRect(record.hwnd, &client)) return;
  PlaceContent(record.hwnd, record.style, h, v, client.right, client.bottom);
  if (front) w32::SetForegroundWindow(record.hwnd);
}

void SizeWindow(ToolboxWindow window, int16_t width, int16_t height, bool update) {
  const WindowRecord record = RecordOf(window);
  w32::POINT origin;
  if (!w32::ClientToScreen(record.hwnd, &origin)) return;
  PlaceContent(record.hwnd, record.style, origin.x, origin.y, width, height);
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

int16_t FindWindow(ToolboxPoint point, ToolboxWindow* window) {
  *window = 0;
  const w32::POINT where{point.h, point.v};
  auto inside = [&where](const w32::RECT& r) {
    return where.x >= r.left && where.x < r.right && where.y >= r.top && where.y < r.bottom;
  };
  for (w32::HWND hwnd = w32::GetTopWindow(0); hwnd != 0;
       hwnd = w32::GetWindow(hwnd, w32::GW_HWNDNEXT)) {
    const ToolboxWindow candidate = GetHwndWindow(hwnd);
    if (candidate == 0 || !w32::IsWindowVisible(hwnd)) continue;
    w32::RECT frame;
    if (!w32::GetWindowRect(hwnd, &frame) || !inside(frame)) continue;
    w32::POINT local = where;
    w32::RECT client;
    w32::ScreenToClient(hwnd, &local);
    w32::GetClientRect(hwnd, &client);
    if (local.x < 0 || local.y < 0 || local.x >= client.right || local.y >= client.bottom) {
      return kInNoWindow;
    }
    *window = candidate;
    return kInContent;
  }
  return kInNoWindow;
}

void GlobalToLocal(ToolboxPoint* point) {
  const w32::HWND hwnd = GetWindowHwnd(GetPort());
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
    s.desktopPorts.erase(it);
  }
  DisposePort(port);
  w32::ReleaseDC(0, dc);
}

// --- Update events, highlighting ---

namespace {

constexpr uint32_t kMillisecondsPerTenth = 100;
constexpr uint32_t kTicksPerTenth = 6;

bool UpdateEventWaits(ToolboxWindow window) {
  for (const ToolboxEventRecord& event : hooks::QueuedEvents()) {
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
  if (window == 0 || UpdateEventWaits(window)) return 0;
  ToolboxEventRecord update;
  update.SetWhat(kUpdateEvent);
  update.SetMessage(static_cast<int32_t>(window));
  update.SetWhen(static_cast<uint32_t>(uint64_t{w32::GetTickCount()} * kTicksPerTenth /
                                       kMillisecondsPerTenth));
  PostEvent(update);
  return 0;
}

void BeginUpdate(ToolboxWindow window) {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  WindowRecord* record = Find(s, window);
  if (!record || record->updating) return;
  const w32::HRGN taken = w32::CreateRectRgn(0, 0, 0, 0);
  const w32::HRGN saved = w32::CreateRectRgn(0, 0, 0, 0);
  w32::GetUpdateRgn(record->hwnd, taken, 0);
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
  w32::SelectClipRgn(record->dc, record->hadClip ? record->savedClip : w32::HRGN());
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
  if (WindowRecord* record = Find(s, window)) record->hilited = hilite;
}

bool GetWindowHilite(ToolboxWindow window) { return RecordOf(window).hilited; }

namespace hooks {

size_t LiveToolboxWindowCount() {
  WindowState& s = State();
  std::lock_guard lock(s.mutex);
  return s.windows.size();
}

}  // namespace hooks
}  // namespace tbport
