/*
 * Turns the messages posted by the input timeline into direct SendMessageA calls on the windows
 * that should get them, then sends WM_PAINT to visible windows with an update region. Mouse
 * buttons are routed by capture or by a hit test through the window tree, keys and characters by
 * focus. Dispatching does not advance the timeline, so a step has to be taken first for its
 * messages to be found. Window procedures run inside these calls and may destroy windows, so
 * handles gathered beforehand are checked again before use.
 */
#include "platform/win32/InputMessages.h"

#include <vector>

#include "platform/core/Timeline.h"
#include "platform/win32/Capture.h"
#include "platform/win32/Input.h"

namespace w32 {
namespace {

constexpr LPARAM kRepeatOnce = 1;
// Key-up forms: the key was down before and is changing.
constexpr LPARAM kKeyUpBits = LPARAM{1} << 30 | LPARAM{1} << 31;
constexpr uint32_t kLow16 = 0xFFFF;

struct ButtonMessages {
  int32_t key;
  UINT down;
  UINT up;
  UINT nonClientDown;
  UINT nonClientUp;
};

constexpr ButtonMessages kButtonMessages[] = {
    {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP},
    {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP},
    {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP},
};

/// The client area on the screen.
RECT ClientOnScreen(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The client rectangle starts at (0, 0), so its right and bottom are the width and height. An
  // origin of (11, 11) with a 100 x 80 client gives (11, 11)-(111, 91).
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

bool InClient(HWND window, POINT screen) {
  const RECT client = ClientOnScreen(window);
  // PtInRect leaves out the right and bottom edges: with a client ending at x = 111, the point x =
  // 110 is inside and 111 belongs to the frame.
  return PtInRect(&client, screen);
}

/// The frontmost visible window among `first` and its next siblings whose
/// frame holds the point, descending into its children.
HWND FindAmong(HWND first, POINT screen) {
  for (HWND window = first; window != 0; window = GetWindow(window, GW_HWNDNEXT)) {
    if (!IsWindowVisible(window)) continue;
    RECT frame{};
    if (!GetWindowRect(window, &frame) || !PtInRect(&frame, screen)) continue;
    // Children are searched only when the point is in the client area, so a point on the parent's
    // frame stays with the parent even if a child's rectangle reaches there.
    if (InClient(window, screen)) {
      const HWND child = FindAmong(GetTopWindow(window), screen);
      if (child != 0) return child;
    }
    return window;
  }
  return 0;
}

/// The visible windows among `first` and its next siblings, each before its
/// children, front to back.
void CollectVisible(HWND first, std::vector<HWND>& windows) {
  for (HWND window = first; window != 0; window = GetWindow(window, GW_HWNDNEXT)) {
    // Skipping a hidden window skips its whole subtree, so visible children of a hidden parent are
    // not collected.
    if (!IsWindowVisible(window)) continue;
    windows.push_back(window);
    CollectVisible(GetTopWindow(window), windows);
  }
}

WPARAM ButtonsDown() {
  const int16_t kDown = static_cast<int16_t>(0x8000);
  WPARAM buttons = 0;
  // GetKeyState is used because GetAsyncKeyState would advance the timeline when asked for the
  // left button. The buttons are those held at dispatch time.
  if (GetKeyState(VK_LBUTTON) & kDown) buttons |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & kDown) buttons |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) & kDown) buttons |= MK_MBUTTON;
  return buttons;
}

bool SendButton(const standin::TimelineMessage& posted) {
  const ButtonMessages* names = nullptr;
  for (const ButtonMessages& candidate : kButtonMessages) {
    if (candidate.key == posted.code) names = &candidate;
  }
  if (!names) return false;
  const POINT screen{posted.x, posted.y};
  HWND target = GetCapture();
  // Stays true under a capture, so the capturing window gets the client form even for a point
  // outside it, with coordinates that may be negative.
  bool inClient = true;
  if (target == 0) target = WindowUnderPoint(screen, &inClient);
  if (target == 0) return false;
  if (!inClient) {
    // WS_CAPTION is made of two style bits, one of them WS_BORDER, so the whole mask is compared;
    // a plain nonzero test would give bordered windows a caption. Every frame point above the
    // client area then counts as caption.
    const bool inCaption = (GetWindowLongPtrA(target, GWL_STYLE) & WS_CAPTION) == WS_CAPTION &&
                           screen.y < ClientOnScreen(target).top;
    SendMessageA(target, posted.down ? names->nonClientDown : names->nonClientUp,
                 inCaption ? HTCAPTION : HTBORDER, MakePointParam(screen.x, screen.y));
    return true;
  }
  POINT client = screen;
  ScreenToClient(target, &client);
  SendMessageA(target, posted.down ? names->down : names->up, ButtonsDown(),
               MakePointParam(client.x, client.y));
  return true;
}

bool SendToFocus(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND focus = GetFocus();
  if (focus == 0) return false;
  SendMessageA(focus, message, wParam, lParam);
  return true;
}

/// The window of the focus's top-level ancestor, else the foreground one.
HWND ActiveWindow() {
  HWND window = GetFocus();
  while (window != 0 && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0) {
    window = GetParent(window);
  }
  return window != 0 ? window : GetForegroundWindow();
}

int32_t Deactivate() {
  // The active window is found before anything is sent, because the procedures called below may
  // move the focus.
  const HWND active = ActiveWindow();
  // Every top-level window of the application hears that it went inactive.
  std::vector<HWND> topLevel;
  for (HWND window = GetTopWindow(0); window != 0; window = GetWindow(window, GW_HWNDNEXT)) {
    topLevel.push_back(window);
  }
  int32_t sent = 0;
  for (HWND window : topLevel) {
    // The list is a snapshot, and an earlier procedure may have destroyed a window in it.
    if (!IsWindow(window)) continue;
    SendMessageA(window, WM_ACTIVATEAPP, 0, 0);
    ++sent;
  }
  if (active != 0 && IsWindow(active)) {
    SendMessageA(active, WM_ACTIVATE, WA_INACTIVE, 0);
    ++sent;
  }
  return sent;
}

int32_t Send(const standin::TimelineMessage& posted) {
  switch (posted.kind) {
    case standin::TimelineMessage::kMouseButton:
      return SendButton(posted) ? 1 : 0;
    case standin::TimelineMessage::kKey: {
      // Only the two key-up messages carry bits 30 and 31, giving 0xC0000001; other key messages
      // carry just the repeat count of 1.
      const bool up = posted.message == WM_KEYUP || posted.message == WM_SYSKEYUP;
      return SendToFocus(posted.message, static_cast<WPARAM>(posted.code),
                         up ? kRepeatOnce | kKeyUpBits : kRepeatOnce)
                 ? 1
                 : 0;
    }
    case standin::TimelineMessage::kChar:
      return SendToFocus(WM_CHAR, static_cast<WPARAM>(posted.code), kRepeatOnce) ? 1 : 0;
    case standin::TimelineMessage::kDeactivateApp:
      return Deactivate();
    case standin::TimelineMessage::kToWindow:
      if (!IsWindow(posted.window)) return 0;
      SendMessageA(posted.window, posted.message, posted.wParam, posted.lParam);
      return 1;
  }
  return 0;
}

int32_t PaintPass() {
  // The windows are gathered before any WM_PAINT goes out, so a procedure that creates, destroys
  // or reorders windows cannot disturb the walk.
  std::vector<HWND> windows;
  CollectVisible(GetTopWindow(0), windows);
  int32_t sent = 0;
  for (HWND window : windows) {
    // An earlier procedure may have destroyed or painted it.
    if (!IsWindow(window) || !GetUpdateRect(window, nullptr, 0)) continue;
    SendMessageA(window, WM_PAINT, 0, 0);
    ++sent;
  }
  return sent;
}

}  // namespace

LPARAM MakePointParam(int32_t x, int32_t y) {
  // Masking drops the sign bits of a negative x, which would otherwise overwrite y. For (-63, -42)
  // the halves are 0xFFC1 and 0xFFD6, packed as 0xFFD6FFC1.
  return static_cast<LPARAM>((static_cast<uint32_t>(y) & kLow16) << 16 |
                             (static_cast<uint32_t>(x) & kLow16));
}

POINT PointOfParam(LPARAM lParam) {
  const auto packed = static_cast<uint32_t>(lParam);
  // The 16-bit casts bring the sign back, 0xFFC1 becoming -63. Coordinates outside -32768 to 32767
  // do not survive: 40000 returns as -25536.
  return {static_cast<int16_t>(packed & kLow16), static_cast<int16_t>(packed >> 16)};
}

int32_t DispatchTimelineMessages() {
  int32_t sent = 0;
  if (standin::Timeline* timeline = standin::InstalledTimeline()) {
    for (const standin::TimelineMessage& posted : timeline->TakeMessages()) sent += Send(posted);
  }
  // Painting comes last so that regions invalidated by the input messages are painted in the same
  // dispatch.
  return sent + PaintPass();
}

HWND WindowUnderPoint(POINT screen, bool* inClient) {
  const HWND window = FindAmong(GetTopWindow(0), screen);
  if (inClient) *inClient = window != 0 && InClient(window, screen);
  return window;
}

}  // namespace w32
