#include "panes/menus/VColorMenu.h"

VColorMenu::VColorMenu(VPane* owner, VGraphicsPort*, int32_t commandId)
    : VGridMenu(owner, commandId) {}

VColorMenu::VColorMenu(VMenu* parent, VGraphicsPort*, int32_t commandId)
    : VGridMenu(parent, commandId) {}
