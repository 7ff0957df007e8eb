/*
 * Holds one process-wide host pointer, so installing a second host replaces the first.
 */
#include "services/VEnvironmentHost.h"

namespace {

VEnvironmentHost* gEnvironmentHost = nullptr;

}  // namespace

VEnvironmentHost* GetEnvironmentHost() { return gEnvironmentHost; }

void SetEnvironmentHost(VEnvironmentHost* host) { gEnvironmentHost = host; }
