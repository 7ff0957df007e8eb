#pragma once

// The 42-byte PICT used by the picture tests, written out by hand in both
// of its byte orders. Included by tests only.

#include <cstdint>
#include <vector>

namespace picture_images {

using Bytes = std::vector<uint8_t>;

/// Frame (0, 0, 100, 200): size 42, version 2, the header opcode with 72
/// dpi and the source rectangle, end. Big-endian, as streams, hexadecimal
/// text and QuickTime handles carry it.
inline const Bytes kBigEndian42 = {
    0x00, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8,  // size, frame
    0x00, 0x11, 0x02, 0xFF,                                      // version 2
    0x0C, 0x00, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x48, 0x00, 0x00,  // header
    0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64,
    0x00, 0xC8, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xFF,  // end
};

/// The same with its head in host order, as memory and toolbox handles
/// hold it.
inline const Bytes kHostOrder42 = [] {
  Bytes bytes = kBigEndian42;
  const Bytes head = {0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x00};
  for (size_t i = 0; i < head.size(); ++i) bytes[i] = head[i];
  return bytes;
}();

}  // namespace picture_images
