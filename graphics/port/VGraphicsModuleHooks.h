#pragma once

#include <cstdint>

class VLook;

// Test support of the graphics module, kept apart from its public header.
namespace graphics_hooks {

/// Puts a look into an entry of the appearance table and answers the look
/// it held; null and no change for an index outside the table. The caller
/// keeps ownership of both and puts the former look back before
/// ReleaseGraphics, which deletes what the table holds.
VLook* SwapLook(int32_t index, VLook* look);

}  // namespace graphics_hooks
