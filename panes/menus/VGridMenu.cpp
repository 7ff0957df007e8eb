/*
 * Wraps a grid in a native menu with one owner-drawn item, whose item data is the entry that leads
 * back to the menu. Entry and native menu are created together in Build and go together in
 * ReleaseNativeOnly.
 */
#include "panes/menus/VGridMenu.h"

#include "panes/VCommand.h"
#include "panes/menus/MenuModule.h"
#include "platform/win32/Menus.h"

VGridMenuEntry::VGridMenuEntry(VGridMenu* menu) : VMenuEntry(menu) {}

VGridMenu* VGridMenuEntry::GetGridMenu() const { return static_cast<VGridMenu*>(GetMenu()); }

VGridMenu::VGridMenu(VPane* owner, int32_t commandId) : VMenu(owner, commandId) {
  WatchCommand();
}

VGridMenu::VGridMenu(VMenu* parent, int32_t commandId) : VMenu(parent, commandId) {
  WatchCommand();
}

VGridMenu::~VGridMenu() { ReleaseNativeOnly(); }

void VGridMenu::Build(VGraphicsPort*, bool popup, int32_t) {
  // Building again first frees the earlier entry and native menu, which would otherwise be
  // overwritten and lost.
  ReleaseNativeOnly();
  entry_ = new VGridMenuEntry(this);
  const w32::HMENU native = popup ? w32::CreatePopupMenu() : w32::CreateMenu();
  SetNativeMenu(native);
  // A popup does not register here, yet ReleaseNative calls RemoveListener for both kinds.
  if (!popup && GetCommand() != nullptr) GetCommand()->AddListener(this);
  w32::MENUITEMINFOA info;
  info.fMask = w32::MIIM_TYPE | w32::MIIM_STATE | w32::MIIM_DATA | w32::MIIM_ID | w32::MIIM_SUBMENU;
  info.fType = w32::MFT_OWNERDRAW;
  info.dwItemData = reinterpret_cast<uintptr_t>(entry_);
  w32::InsertMenuItemA(native, 0, 1, &info);
  LoadResources();
}

void VGridMenu::ReleaseNative(int32_t) {
  ReleaseResources();
  ReleaseNativeOnly();
  if (GetCommand() != nullptr) GetCommand()->RemoveListener(this);
}

void VGridMenu::ReleaseNativeOnly() {
  MenuCommandTable::RemoveMenu(this);
  delete entry_;
  entry_ = nullptr;
  DestroyNative();
}
