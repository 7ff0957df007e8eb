/*
 * Keeps posted messages in a single queue for the whole process, oldest first, behind one mutex.
 * PostMessageA stamps a message with time and cursor position and adds it at the back;
 * PeekMessageA scans from the front for the first that fits the window and range. The hooks count
 * or clear the same queue.
 */
#include "platform/win32/MessageQueue.h"

#include <deque>
#include <mutex>

#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Input.h"
#include "platform/win32/Time.h"

namespace w32 {
namespace {

constexpr BOOL kTrue = 1;
constexpr BOOL kFalse = 0;

struct Queue {
  std::mutex mutex;
  std::deque<MSG> messages;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

/// Whether `target` is the window or one of its descendants.
bool IsWindowOrChild(HWND window, HWND target) {
  for (HWND at = target; at != 0; at = GetParent(at)) {
    if (at == window) return true;
    // A top-level window's "parent" is its owner, not a container.
    if ((GetWindowLongPtrA(at, GWL_STYLE) & WS_CHILD) == 0) return false;
  }
  return false;
}

bool InRange(UINT message, UINT first, UINT last) {
  // Only two zeros lift the filter; 0 and 5 still mean 0 to 5.
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Window 0 is allowed and marks a message for the thread.
  if (window != 0 && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return kFalse;
  }
  MSG posted;
  posted.hwnd = window;
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  posted.time = GetTickCount();
  GetCursorPos(&posted.pt);
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.messages.push_back(posted);
  return kTrue;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT options) {
  Queue& queue = TheQueue();
  // The mutex is not recursive, so nothing called below may post or peek.
  std::lock_guard<std::mutex> lock(queue.mutex);
  for (auto at = queue.messages.begin(); at != queue.messages.end();) {
    // The messages of a destroyed window went with it.
    if (at->hwnd != 0 && !IsWindow(at->hwnd)) {
      at = queue.messages.erase(at);
      continue;
    }
    // A thread message fits only when no window is asked for.
    const bool forWindow = window == 0 || (at->hwnd != 0 && IsWindowOrChild(window, at->hwnd));
    if (!forWindow || !InRange(at->message, first, last)) {
      ++at;
      continue;
    }
    if (message != nullptr) *message = *at;
    if (options & PM_REMOVE) queue.messages.erase(at);
    return kTrue;
  }
  return kFalse;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

namespace hooks {

size_t QueuedMessageCount() {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  // Includes messages of destroyed windows that no peek has dropped yet.
  return queue.messages.size();
}

void ResetMessageQueue() {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.messages.clear();
}

}  // namespace hooks
}  // namespace w32
