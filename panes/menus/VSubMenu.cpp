#include "panes/menus/VSubMenu.h"

#include "panes/VCommand.h"
#include "platform/win32/Menus.h"

VSubMenu::VSubMenu(VPane* owner, VGraphicsPort*, int32_t commandId, bool allFonts)
    : VMenu(owner, commandId), allFonts_(allFonts) {
  WatchCommand();
}

VSubMenu::VSubMenu(VMenu* parent, VGraphicsPort*, int32_t commandId, bool allFonts)
    : VMenu(parent, commandId), allFonts_(allFonts) {
  WatchCommand();
}

VSubMenu::~VSubMenu() = default;

void VSubMenu::Build(VGraphicsPort*, bool popup, int32_t) {
  if (!popup && GetCommand() != nullptr) GetCommand()->AddListener(this);
  // Each showing has a fresh native menu; the family names fill it once
  // the environment lists them.
  DestroyNative();
  SetNativeMenu(popup ? w32::CreatePopupMenu() : w32::CreateMenu());
}
