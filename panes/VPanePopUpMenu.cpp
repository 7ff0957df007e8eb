#include <memory>

#include "graphics/port/VGraphicsPort.h"
#include "panes/VPane.h"
#include "panes/menus/VResourceMenu.h"

void VPane::PopUpMenuAt(VResourceFile* file, int16_t menuId, int32_t x, int32_t y,
                        bool markCurrent) {
  VGraphicsPort* port = GetPort();
  // The menu is this call's own, whatever the chosen command does.
  auto menu = std::make_unique<VResourceMenu>(this, port, 0, file, menuId);
  if (port != nullptr) {
    menu->SetLook(port->GetLookIndex());
    Flush();
  }
  int32_t screenX = 0;
  int32_t screenY = 0;
  GetScreenOrigin(&screenX, &screenY);
  menu->SetMarked(markCurrent);
  // The chosen command may close the window and delete this pane: nothing
  // below touches the pane again, and the menu asks its owner through the
  // pane's guard.
  menu->PopUp(screenX + x, screenY + y, false);
}
