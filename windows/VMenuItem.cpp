/*
 * Provides the rows of a resource menu: plain, separator, named and submenu items, each handing
 * its menu and command id up the constructor chain. Named items own their icon and submenu items
 * own the menu they keep, so deleting an item frees both.
 */
#include "windows/VMenuItem.h"

#include "graphics/shapes/VColorIcon.h"
#include "windows/VResourceMenu.h"

// Unfinished: the items' own rules follow in the next commit.
VMenuItem::VMenuItem(VResourceMenu* menu, int32_t) : VMenuEntry(menu) {}
VMenuItem::~VMenuItem() = default;
int32_t VMenuItem::Measure(VGraphicsPort*, int32_t rowHeight, int32_t*, int32_t*, int32_t*,
                           int32_t*) {
  return rowHeight;
}
void VMenuItem::Draw(VGraphicsPort*, bool, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void VMenuItem::GetText(VString&) {}
// The cast holds because the constructor accepts only a VResourceMenu.
VResourceMenu* VMenuItem::GetResourceMenu() const {
  return static_cast<VResourceMenu*>(GetMenu());
}
// Command id 0 means that a separator stands for no command.
VSeparatorMenuItem::VSeparatorMenuItem(VResourceMenu* menu) : VMenuItem(menu, 0) {}
int32_t VSeparatorMenuItem::Measure(VGraphicsPort*, int32_t rowHeight, int32_t*, int32_t*,
                                    int32_t*, int32_t*) {
  // Integer division rounds down: a row height of 18 gives 9, and 19 gives 9 too.
  return rowHeight / 2;
}
VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, VGraphicsPort*, int32_t commandId,
                               VResourceFile*, const uint8_t*, int16_t, bool)
    : VMenuItem(menu, commandId) {}
// Takes ownership of the icon, which the destructor deletes; the caller must not free it or share
// it with another item.
VNamedMenuItem::VNamedMenuItem(VResourceMenu* menu, int32_t commandId, VString&, VColorIcon* icon)
    : VMenuItem(menu, commandId), icon_(icon) {}
VNamedMenuItem::~VNamedMenuItem() { delete icon_; }
int32_t VNamedMenuItem::Measure(VGraphicsPort*, int32_t rowHeight, int32_t*, int32_t*, int32_t*,
                                int32_t*) {
  return rowHeight;
}
void VNamedMenuItem::GetText(VString&) {}
uint8_t VNamedMenuItem::MarkChar(int32_t, const int32_t*, int32_t) const { return 0; }
void VCommandNameMenuItem::GetText(VString&) {}
VSubMenuItem::VSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                           VResourceFile* file, const uint8_t* text, int16_t iconId)
    : VNamedMenuItem(menu, port, commandId, file, text, iconId, false) {}
VSubMenuItem::~VSubMenuItem() { delete subMenu_; }
void VSubMenuItem::SetLook(int32_t lookIndex) { VNamedMenuItem::SetLook(lookIndex); }
void VSubMenuItem::ReleaseSubMenu(int32_t) {}
// Takes ownership of the menu and deletes the one kept before. The comparison must come first,
// since keeping the same menu again would otherwise delete it and leave a dangling pointer.
// Passing null drops the kept menu.
void VSubMenuItem::KeepSubMenu(VMenu* menu) {
  if (menu == subMenu_) return;
  delete subMenu_;
  subMenu_ = menu;
}
VMenu* VColorSubMenuItem::GetSubMenu(VGraphicsPort*) { return nullptr; }
VMenu* VPatternSubMenuItem::GetSubMenu(VGraphicsPort*) { return nullptr; }
VFontSubMenuItem::VFontSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VResourceFile* file, const uint8_t* text, int16_t iconId,
                                   bool allFonts)
    : VSubMenuItem(menu, port, commandId, file, text, iconId), allFonts_(allFonts) {}
VMenu* VFontSubMenuItem::GetSubMenu(VGraphicsPort*) { return nullptr; }
VHierSubMenuItem::VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VResourceFile* file, const uint8_t* text, int16_t iconId)
    : VSubMenuItem(menu, port, commandId, file, text, iconId) {}
// For a menu that is already built, so there is no file, text or icon to read. The item owns that
// menu from here on.
VHierSubMenuItem::VHierSubMenuItem(VResourceMenu* menu, VGraphicsPort* port, int32_t commandId,
                                   VMenu* subMenu)
    : VSubMenuItem(menu, port, commandId, nullptr, nullptr, 0) {
  KeepSubMenu(subMenu);
}
// Hands out the kept menu without giving up ownership, so a caller must not delete it.
VMenu* VHierSubMenuItem::GetSubMenu(VGraphicsPort*) { return SubMenu(); }
void VHierSubMenuItem::GetText(VString&) {}
