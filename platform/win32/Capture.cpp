/*
 * Keeps the capture and focus windows as two atomic numbers and checks them with IsWindow on
 * reading, so a destroyed window is answered as 0 although its number stays stored.
 */
#include "platform/win32/Capture.h"

#include <atomic>
#include <utility>

#include "platform/win32/ErrorCodes.h"

namespace w32 {
namespace {

std::atomic<HWND> gCapture{0};
std::atomic<HWND> gFocus{0};

/// The window held, or 0 once it went.
HWND Live(const std::atomic<HWND>& held) {
  // Loaded once, so the window checked is also the one answered.
  const HWND window = held.load();
  return window != 0 && IsWindow(window) ? window : 0;
}

}  // namespace

HWND SetCapture(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const HWND previous = Live(gCapture);
  gCapture.store(window);
  return previous;
}

BOOL ReleaseCapture() {
  gCapture.store(0);
  return 1;
}

HWND GetCapture() { return Live(gCapture); }

HWND SetFocus(HWND window) {
  // Unlike in SetCapture, 0 is accepted and clears the focus.
  if (window != 0 && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const HWND previous = Live(gFocus);
  gFocus.store(window);
  return previous;
}

HWND GetFocus() { return Live(gFocus); }

namespace hooks {

void ResetCaptureAndFocus() {
  gCapture.store(0);
  gFocus.store(0);
}

}  // namespace hooks
}  // namespace w32
