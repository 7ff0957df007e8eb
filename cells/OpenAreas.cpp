#include "cells/OpenAreas.h"

#include "plugin/VPackage.h"

// They run with the package: starting it makes them reachable and stopping
// it ends that, so nothing else installs or removes them.
OpenAreas* OpenAreas::GetRunning() { return dynamic_cast<OpenAreas*>(VPackage::GetPackage()); }
