#pragma once

// What the native document's reader and its block readers share.

#include <cstdint>

class VStream;

namespace native_document {

/// Moves to the position when it lies ahead, never back. A position past
/// the stream's end leaves the stream ended, as a cut document; false then
/// or when the stream had failed already.
bool MoveForwardTo(VStream& stream, int64_t target);

/// Stored twips as the grid's 16-bit pixels at the resolution, saturated.
int16_t StoredPixels(int64_t twips, int32_t pixelsPerInch);

}  // namespace native_document
