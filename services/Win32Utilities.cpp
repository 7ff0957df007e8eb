#include "services/Win32Utilities.h"

w32::WNDPROC SetWindowProc(w32::HWND window, w32::WNDPROC procedure) {
  const w32::LONG_PTR previous = w32::SetWindowLongPtrA(
      window, w32::GWLP_WNDPROC, reinterpret_cast<w32::LONG_PTR>(procedure));
  return reinterpret_cast<w32::WNDPROC>(previous);
}
