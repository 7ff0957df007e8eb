#pragma once

// Hand-written enhanced metafiles of any size and the layout of the pictures
// the porting layer records, written from the published PICT and EMF
// layouts. Included by tests only.

#include <cstdint>
#include <vector>

#include "platform/win32/MetafileTestSupport.h"

namespace picture_layout {

using Bytes = std::vector<uint8_t>;

/// The byte at `i` of a test metafile's comment data: it differs between
/// any two chunks of 32,000 bytes, so chunks out of order show.
inline uint8_t PatternByte(size_t i) { return static_cast<uint8_t>(i % 251); }

/// A metafile of `size` bytes (a multiple of 4, at least 120): the 88-byte
/// header of metafile_test::MinimalMetafile with `frame`, one comment
/// record (EMR_GDICOMMENT) whose data follows PatternByte, and the end
/// record.
inline Bytes MetafileOfSize(uint32_t size, metafile_test::Frame frame) {
  constexpr uint32_t kHeader = 88;
  constexpr uint32_t kCommentHead = 12;
  constexpr uint32_t kEnd = 20;
  Bytes minimal = metafile_test::MinimalMetafile(frame);
  Bytes out(minimal.begin(), minimal.begin() + kHeader);
  const uint32_t data = size - kHeader - kCommentHead - kEnd;
  // nBytes at 48, nRecords at 52.
  for (int i = 0; i < 4; ++i) out[48 + i] = static_cast<uint8_t>(size >> (8 * i));
  out[52] = 3;
  metafile_test::Put32(out, 70);  // EMR_GDICOMMENT
  metafile_test::Put32(out, kCommentHead + data);
  metafile_test::Put32(out, data);
  for (uint32_t i = 0; i < data; ++i) out.push_back(PatternByte(i));
  out.insert(out.end(), minimal.end() - kEnd, minimal.end());
  return out;
}

/// Big-endian words of a PICT's opcodes.
inline void PutBE16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

/// The head of a recorded picture, in host order (little-endian here): the
/// size word, then the frame's top, left, bottom and right.
inline Bytes Head(uint16_t size, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  Bytes out;
  for (int16_t word : {static_cast<int16_t>(size), top, left, bottom, right}) {
    out.push_back(static_cast<uint8_t>(word));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(word) >> 8));
  }
  return out;
}

/// The version and the version 2 header (0x0C00: version -1, the frame as
/// fixed-point left, top, right and bottom, then a reserved long): 30 bytes.
inline Bytes VersionAndHeader(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  Bytes out;
  for (uint16_t word : {0x0011, 0x02FF, 0x0C00, 0xFFFF, 0xFFFF}) PutBE16(out, word);
  for (int16_t edge : {left, top, right, bottom}) {
    PutBE16(out, static_cast<uint16_t>(edge));  // the integer half, then the fraction
    PutBE16(out, 0);
  }
  PutBE16(out, 0);
  PutBE16(out, 0);
  return out;
}

/// A long comment of the metafile kind ('EM') with the data, and its pad
/// byte when the data's length is odd.
inline Bytes MetafileComment(const uint8_t* data, size_t size) {
  Bytes out;
  for (uint16_t word : {uint16_t{0x00A1}, uint16_t{0x454D}, static_cast<uint16_t>(size)})
    PutBE16(out, word);
  out.insert(out.end(), data, data + size);
  if (size % 2 != 0) out.push_back(0);
  return out;
}

}  // namespace picture_layout
