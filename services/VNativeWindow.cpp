#include "services/VNativeWindow.h"

#include "graphics/shapes/VRectShape.h"

void InvalidateWindowRect(w32::HWND window, const VRectShape* rect, bool validate) {
  w32::RECT area;
  const w32::RECT* target = nullptr;
  if (rect) {
    rect->ToWinRect(&area);
    target = &area;
  }
  if (validate) {
    w32::ValidateRect(window, target);
    return;
  }
  w32::InvalidateRect(window, target, 0);
}
