/*
 * Packs and unpacks rows in the PackBits scheme through pointers that move along with the work.
 * Packing scans for runs and holds other bytes back until a run or the row's end flushes them.
 * Unpacking checks both limits before each read and write.
 */
#include "platform/tbport/PackBits.h"

#include <algorithm>
#include <cstring>

namespace tbport {
namespace {

constexpr int32_t kMaxPacket = 128;
// A pair costs two bytes either way, and a repeat packet for it could split a literal and cost a
// further flag.
constexpr int32_t kShortestRun = 3;
constexpr uint8_t kNoPacket = 0x80;

int32_t RunLength(const uint8_t* at, int32_t left) {
  // Needs at least one byte at `at`. The cap keeps a run within one packet; the rest of a longer
  // run is found by the next call.
  const int32_t limit = std::min(left, kMaxPacket);
  int32_t length = 1;
  while (length < limit && at[length] == at[0]) ++length;
  return length;
}

void WriteLiteral(const uint8_t* from, int32_t count, uint8_t** dest) {
  // A count of 0 writes nothing, not even a flag. A count of 300 gives chunks of 128, 128 and 44,
  // with flags 127, 127 and 43.
  while (count > 0) {
    const int32_t chunk = std::min(count, kMaxPacket);
    *(*dest)++ = static_cast<uint8_t>(chunk - 1);
    std::memcpy(*dest, from, static_cast<size_t>(chunk));
    *dest += chunk;
    from += chunk;
    count -= chunk;
  }
}

}  // namespace

void PackBits(const uint8_t** source, uint8_t** dest, int32_t sourceBytes) {
  const uint8_t* at = *source;
  const uint8_t* const end = at + std::max(sourceBytes, 0);
  // The first byte read but not yet written; everything from here up to `at` is waiting for a
  // literal packet.
  const uint8_t* literal = at;
  while (at < end) {
    const int32_t run = RunLength(at, static_cast<int32_t>(end - at));
    if (run < kShortestRun) {
      at += run;
      continue;
    }
    // The waiting bytes come before the run in the row, so they go out first. The flag after them
    // is 1 - run: 3 gives 0xFE and the longest, 128, gives 0x81, so 0x80 is not produced.
    WriteLiteral(literal, static_cast<int32_t>(at - literal), dest);
    *(*dest)++ = static_cast<uint8_t>(1 - run);
    *(*dest)++ = *at;
    at += run;
    literal = at;
  }
  WriteLiteral(literal, static_cast<int32_t>(at - literal), dest);
  *source = at;
}

bool UnpackBits(const uint8_t** source, int32_t sourceBytes, uint8_t** dest, int32_t destBytes) {
  const uint8_t* in = *source;
  const uint8_t* const inEnd = in + std::max(sourceBytes, 0);
  uint8_t* out = *dest;
  uint8_t* const outEnd = out + std::max(destBytes, 0);
  bool whole = true;
  // Ends as soon as the row is full, so the next row's packets stay unread.
  while (out < outEnd) {
    if (in >= inEnd) {
      whole = false;
      break;
    }
    const uint8_t flag = *in++;
    if (flag == kNoPacket) continue;
    const auto outLeft = outEnd - out;
    if (flag < kNoPacket) {
      const int32_t count = flag + 1;
      // The smallest of the packet, the room and the source left: flag 5 with two bytes remaining
      // asks for 6 and copies 2.
      const auto fits = std::min<std::ptrdiff_t>({count, outLeft, inEnd - in});
      std::memcpy(out, in, static_cast<size_t>(fits));
      out += fits;
      in += fits;
      if (fits < count) whole = false;
      if (!whole) break;
      continue;
    }
    // 0xFE is 254 and gives 3; 0x81 is 129 and gives 128.
    const int32_t count = 257 - flag;  // 1 - n for n = flag - 256
    if (in >= inEnd) {
      whole = false;
      break;
    }
    const uint8_t value = *in++;
    const auto fits = std::min<std::ptrdiff_t>(count, outLeft);
    std::memset(out, value, static_cast<size_t>(fits));
    out += fits;
    // The row is filled by now, but the packet held more, which counts as a failure.
    if (fits < count) {
      whole = false;
      break;
    }
  }
  *source = in;
  *dest = out;
  return whole;
}

}  // namespace tbport
