/*
 * Passes the parent pane on to the container base.
 */
#include "windows/VDockHost.h"

VDockHost::VDockHost(VContainerPane* parent) : VContainerPane(parent) {}
