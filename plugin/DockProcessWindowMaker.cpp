/*
 * Holds one process-wide function pointer, null until installed, which later calls replace.
 */
#include "plugin/DockProcessWindowMaker.h"

namespace {

DockProcessWindowMaker gMaker = nullptr;

}  // namespace

void SetDockProcessWindowMaker(DockProcessWindowMaker maker) { gMaker = maker; }

DockProcessWindowMaker GetDockProcessWindowMaker() { return gMaker; }
