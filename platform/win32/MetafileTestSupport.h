#pragma once

// Hand-written enhanced metafiles for tests, built field by field from the
// public EMF layout. Included by tests only.

#include <cstdint>
#include <vector>

namespace metafile_test {

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

struct Frame {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

/// An 88-byte header record and a 20-byte end record: 108 bytes. Bounds
/// (0, 0, 99, 49), device 1280 x 960 pixels, 320 x 240 mm.
inline std::vector<uint8_t> MinimalMetafile(Frame frame) {
  std::vector<uint8_t> out;
  Put32(out, 1);   // EMR_HEADER
  Put32(out, 88);  // record size
  for (uint32_t edge : {0u, 0u, 99u, 49u}) Put32(out, edge);
  for (int32_t edge : {frame.left, frame.top, frame.right, frame.bottom})
    Put32(out, static_cast<uint32_t>(edge));
  Put32(out, 0x464D4520);  // " EMF"
  Put32(out, 0x10000);     // version
  Put32(out, 108);         // bytes
  Put32(out, 2);           // records
  Put16(out, 1);           // handles
  Put16(out, 0);
  Put32(out, 0);  // description: none
  Put32(out, 0);
  Put32(out, 0);  // palette entries
  Put32(out, 1280);
  Put32(out, 960);
  Put32(out, 320);
  Put32(out, 240);
  Put32(out, 14);  // EMR_EOF
  Put32(out, 20);
  Put32(out, 0);   // palette entries
  Put32(out, 16);  // their offset
  Put32(out, 20);  // the record's size again
  return out;
}

}  // namespace metafile_test
