#pragma once

#include "platform/tbport/Offscreen.h"

/// The offscreen world the text-edit panes share for buffered drawing: made
/// by the first pane that draws, 0 while none exists. Panes never dispose of
/// it; the module tear-down does.
extern ToolboxOffscreenWorld gTextEditSharedWorld;

/// The module start-up hook: the shared world is made on demand, so there is
/// nothing to prepare.
void TextEditModuleInit();
/// The module tear-down hook: disposes of the shared world, if any, and
/// forgets it.
void TextEditModuleTeardown();
