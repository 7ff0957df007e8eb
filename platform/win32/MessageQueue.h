#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/GdiObjects.h"
#include "platform/win32/Windows.h"

// The message queue of the one thread the system runs on. Posted messages
// wait in order until PeekMessageA takes them; nothing dispatches them by
// itself. A message for a window destroyed since it was posted is dropped
// when a peek meets it, as the window's messages go with it.
namespace w32 {

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};

// PeekMessageA options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

/// Queues the message for the window (a thread message for 0); FALSE with
/// ERROR_INVALID_WINDOW_HANDLE for a window that does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/// The oldest message for `window` (its own and its children's; every
/// message, thread messages too, for 0) whose number lies in [first, last]
/// (every number when both are 0). With PM_REMOVE it leaves the queue.
/// FALSE when there is none.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT options);
/// The thread's active window: here the foreground window, since every
/// window belongs to the one thread; 0 for none.
HWND GetActiveWindow();

namespace hooks {

/// Messages waiting, for any window.
size_t QueuedMessageCount();
/// Drops every waiting message.
void ResetMessageQueue();

}  // namespace hooks
}  // namespace w32
