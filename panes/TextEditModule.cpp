/*
 * Holds the shared world's handle, zeroed after disposal so a second tear-down returns early.
 */
#include "panes/TextEditModule.h"

ToolboxOffscreenWorld gTextEditSharedWorld = 0;

void TextEditModuleInit() {}

void TextEditModuleTeardown() {
  if (gTextEditSharedWorld == 0) return;
  tbport::DisposeOffscreenWorld(gTextEditSharedWorld);
  gTextEditSharedWorld = 0;
}
