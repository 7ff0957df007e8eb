#pragma once

#include <cstdint>
#include <vector>

// What the porting layer is told about QuickTime at start-up.
namespace tbport {

/// Tells the layer which QuickTime version the framework found; 0 means the
/// layer must not rely on QuickTime for anything. The stand-in records it.
void NoteQuickTimeVersion(int32_t version);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Every version passed to NoteQuickTimeVersion since the reset, in order.
std::vector<int32_t> NotedQuickTimeVersions();
void ResetQuickTimeSupport();

}  // namespace hooks
}  // namespace tbport
