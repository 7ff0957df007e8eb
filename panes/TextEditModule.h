#pragma once

#include "platform/tbport/Offscreen.h"

/// The offscreen world the text-edit panes share for buffered drawing: made
/// by the first pane that draws, 0 while none exists. No pane keeps it
/// between draws: a pane marked as sharing looks it up at every draw (and
/// makes it again when it is gone), as a text field may replace a world too
/// small for it. Panes never dispose of it; the module tear-down does.
extern ToolboxOffscreenWorld gTextEditSharedWorld;

/// The module start-up hook: the shared world is made on demand, so there is
/// nothing to prepare.
void TextEditModuleInit();
/// The module tear-down hook: disposes of the shared world, if any, and
/// forgets it.
void TextEditModuleTeardown();
