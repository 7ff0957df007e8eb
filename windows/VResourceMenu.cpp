/*
 * Derives a menu from VMenu that hangs either from a pane or from a parent menu, and leaves the
 * command id to the base class. Changes of look, size and native state go through to the base
 * class, as does the notice that an item's command is going.
 */
#include "windows/VResourceMenu.h"

#include "windows/VMenuItem.h"

// Unfinished: reading, building and choosing follow in the next commit.
VResourceMenu::VResourceMenu(VPane* owner, VGraphicsPort*, int32_t commandId, VResourceFile*,
                             int16_t)
    : VMenu(owner, commandId) {}
VResourceMenu::VResourceMenu(VMenu* parent, VGraphicsPort*, int32_t commandId, VResourceFile*,
                             int16_t)
    : VMenu(parent, commandId) {}
VResourceMenu::~VResourceMenu() = default;
void VResourceMenu::LoadFromResource(VGraphicsPort*, VResourceFile*, int16_t) {}
void VResourceMenu::AddItem(VMenuItem*) {}
void VResourceMenu::RemoveItem(VMenuItem*, bool) {}
void VResourceMenu::RemoveAllItems(bool) {}
VMenu* VResourceMenu::FindSubMenu(int32_t) const { return nullptr; }
// The result can be null, so a caller must test it before use.
VMenuItem* VResourceMenu::FindItem(int32_t) const { return nullptr; }
void VResourceMenu::Build(VGraphicsPort*, bool, int32_t) {}
// The override calls the base by its qualified name; an unqualified call would come back here
// without end.
void VResourceMenu::ReleaseNative(int32_t flag) { VMenu::ReleaseNative(flag); }
void VResourceMenu::Rebuild(VCommand*) {}
void VResourceMenu::ChooseItem(int32_t) {}
void VResourceMenu::SetSmall(bool small) { VMenu::SetSmall(small); }
void VResourceMenu::MeasureMenu(VGraphicsPort*, int32_t*, int32_t*) {}
void VResourceMenu::SetLook(int32_t lookIndex) { VMenu::SetLook(lookIndex); }
int32_t VResourceMenu::ItemCount() const { return 0; }
// Pairs with ItemCount: a loop bounded by that count does not ask for an item beyond it.
VMenuItem* VResourceMenu::ItemAt(int32_t) const { return nullptr; }
int32_t VResourceMenu::TotalWidth() const { return 0; }
void VResourceMenu::DropItemCommand(VCommand* command) { VMenu::DropItemCommand(command); }
void VResourceMenu::UpdateItem(VCommand*) {}
void VResourceMenu::WatchItemCommand(VCommand*) {}
void VResourceMenu::Fill(VGraphicsPort*, bool) {}
void VResourceMenu::Refresh() {}
void VResourceMenu::RefreshNative() {}
