#pragma once

#include <cstdint>

// Rotation of uncompressed pixel buffers, used to draw text at an angle.
// Rows run top to bottom, each padded to the row alignment; depths 1, 2 and
// 4 are packed with the leftmost pixel in the most significant bits.

/// Bytes per row of `width` pixels at `depth` bits, rounded up to the
/// alignment when it is 2, 4, 8 or 16; 0 for an unsupported depth.
int16_t RowBytesForDepth(int32_t width, int32_t depth, int32_t alignment);

/// Rotates the pixels of a source rectangle given relative to the rotation
/// origin (y down) by `angle` degrees counter-clockwise. Quarter turns are
/// exact; other angles sample the nearest source pixel. The outputs give the
/// rotated rectangle's top-left corner relative to the origin and its size;
/// they are set even when the answer is null. The new buffer comes from
/// gMemoryManager->NewPointer (the caller disposes of it); null when memory
/// runs out. Uncovered pixels are set at depth 1 and `fill` bytes above it;
/// at depth 1 only the clear (black) source bits are transferred.
uint8_t* RotateBitmap(float angle, const uint8_t* source, int32_t sourceRowBytes, int16_t left,
                      int16_t top, int16_t width, int16_t height, int16_t* offsetX,
                      int16_t* offsetY, int16_t* newWidth, int16_t* newHeight, int16_t depth,
                      int16_t alignment, uint8_t fill);
