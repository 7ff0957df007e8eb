#include "panes/menus/VPatternMenu.h"

VPatternMenu::VPatternMenu(VPane* owner, VGraphicsPort*, int32_t commandId)
    : VGridMenu(owner, commandId) {}

VPatternMenu::VPatternMenu(VMenu* parent, VGraphicsPort*, int32_t commandId)
    : VGridMenu(parent, commandId) {}
