#include "services/VNativeWindow.h"

#include "graphics/shapes/VRectShape.h"
#include "panes/VContainerPane.h"
#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Windows.h"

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

VContainerPane* VNativeWindow::FindByWindow(ToolboxPort window) {
  const auto token = static_cast<uint32_t>(tbport::GetWRefCon(window));
  auto* pane =
      static_cast<VPane*>(standin::Tokens().Resolve(token, standin::TokenKind::kPane));
  // Only a window pane puts its token there, but a reference value is
  // anybody's 32 bits: the pane must be a container to be one.
  return pane && pane->IsContainer() ? static_cast<VContainerPane*>(pane) : nullptr;
}
