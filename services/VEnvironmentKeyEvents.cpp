/*
 * Holds the one process-wide pointer to the installed key events, null until one is set.
 */
#include "services/VEnvironmentKeyEvents.h"

namespace {

VEnvironmentKeyEvents* gEnvironmentKeyEvents = nullptr;

}  // namespace

VEnvironmentKeyEvents* GetEnvironmentKeyEvents() { return gEnvironmentKeyEvents; }

void SetEnvironmentKeyEvents(VEnvironmentKeyEvents* events) { gEnvironmentKeyEvents = events; }
