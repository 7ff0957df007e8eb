#include "plugin/VDockHost.h"

VDockHost::VDockHost(VContainerPane* parent) : VContainerPane(parent) {}
