#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tbport/ToolboxTypes.h"

/// An offscreen drawing world of the porting layer: a 32-bit number the
/// layer issues, 0 meaning none.
using ToolboxOffscreenWorld = uint32_t;

// The offscreen role of the porting layer: worlds that code draws into
// before copying the result to the screen.
namespace tbport {

/// A new world covering the bounds; 0 for empty bounds.
ToolboxOffscreenWorld NewOffscreenWorld(const ToolboxRect& bounds);
/// Ends the world; unknown numbers (0 included) are ignored.
void DisposeOffscreenWorld(ToolboxOffscreenWorld world);

/// Controls of the stand-in, for tests.
namespace hooks {

/// Worlds made and not yet disposed of.
size_t LiveOffscreenWorldCount();
/// Forgets every world; numbers are not reused.
void ResetOffscreen();

}  // namespace hooks
}  // namespace tbport
