#include "platform/win32/MessageQueue.h"

// Unfinished: the queue follows in the next commit.
namespace w32 {

BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) { return 0; }
BOOL PeekMessageA(MSG*, HWND, UINT, UINT, UINT) { return 0; }
HWND GetActiveWindow() { return GetForegroundWindow(); }

namespace hooks {
size_t QueuedMessageCount() { return 0; }
void ResetMessageQueue() {}
}  // namespace hooks
}  // namespace w32
