#pragma once

// The input of fuzz_area_events, shared with the seeds' writer: the host's
// version, its mode, the event that opens the area and the events that
// follow, all big-endian.
//
//   byte 0   the host's version: an index into kHostVersions, modulo its size
//   byte 1   the mode selector 535 answers
//   byte 2   the opening: 0 event 16, 1 event 602 with its record, 2 event
//            602 without one (any other: 16)
//     16:    the table (2 bytes), the page (2), the interprocess byte
//     602:   the format level (2), the table (2), the page (2), the look
//            plus 1 (2); the stored document's length as the record says it
//            (4; at most the bytes the host lends), then its bytes (a size
//            of 2 bytes, then that many)
//   then, until the input ends (at most kMostEvents), one event each:
//     the code (2), the message (4), the value at 6 (4), v and h (2 each),
//     the word at 14 (2); a byte whose bit 0 moves the area to the four
//     numbers that follow (top, left, bottom, right; 2 each)
//     80 to 83 also carry their record: the drag kind (4), the drop point
//     v and h (2 each), the feedback rectangle (4 x 2), the phase (2), the
//     count the type list claims (2; 0xFFFF: its own), the number of
//     types (1) and each type's name (a count byte, then the characters)
// Missing bytes read as zeros.

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace fuzzing::area_input {

inline constexpr uint32_t kHostVersions[] = {0x652, 0x653, 0x670, 0x671, 0x673, 0x682, 0x683};
inline constexpr size_t kHostVersionCount = std::size(kHostVersions);
inline constexpr size_t kMostEvents = 48;
inline constexpr uint16_t kOwnTypeCount = 0xFFFF;

enum Opening : uint8_t {
  kOpenArea = 0,
  kOpenWithRecord = 1,
  kOpenWithoutRecord = 2,
};

/// Writes an input, for the seeds.
class Writer {
 public:
  Writer(uint8_t version, uint8_t mode) : bytes_{version, mode} {}

  Writer& OpenArea(int16_t table, int16_t page, bool interprocess) {
    Byte(kOpenArea).Big(static_cast<uint16_t>(table), 2).Big(static_cast<uint16_t>(page), 2);
    return Byte(interprocess ? 1 : 0);
  }
  Writer& OpenWithRecord(int16_t level, int16_t table, int16_t page, int16_t lookPlusOne,
                         int32_t length, const std::vector<uint8_t>& data) {
    Byte(kOpenWithRecord).Big(static_cast<uint16_t>(level), 2).Big(static_cast<uint16_t>(table), 2);
    Big(static_cast<uint16_t>(page), 2).Big(static_cast<uint16_t>(lookPlusOne), 2);
    Big(static_cast<uint32_t>(length), 4).Big(static_cast<uint32_t>(data.size()), 2);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  Writer& OpenWithoutRecord() { return Byte(kOpenWithoutRecord); }

  /// An event that is no drag.
  Writer& Event(uint16_t code, int32_t message = 0, int32_t value = 0, int16_t v = 0,
                int16_t h = 0, uint16_t word = 0) {
    Head(code, message, value, v, h, word);
    return Byte(0);
  }
  /// The event after the area moved.
  Writer& EventMoved(uint16_t code, std::array<int16_t, 4> rect) {
    Head(code, 0, 0, 0, 0, 0);
    Byte(1);
    for (const int16_t edge : rect) Big(static_cast<uint16_t>(edge), 2);
    return *this;
  }
  /// 80 to 83.
  Writer& Drag(uint16_t code, int16_t v, int16_t h, int32_t kind,
               const std::vector<std::string>& types, uint16_t claimed = kOwnTypeCount,
               std::array<int16_t, 4> rect = {}, int16_t phase = 0) {
    Head(code, 0, 0, v, h, 0);
    Byte(0);
    Big(static_cast<uint32_t>(kind), 4).Big(static_cast<uint16_t>(v), 2).Big(static_cast<uint16_t>(h), 2);
    for (const int16_t edge : rect) Big(static_cast<uint16_t>(edge), 2);
    Big(static_cast<uint16_t>(phase), 2).Big(claimed, 2).Byte(static_cast<uint8_t>(types.size()));
    for (const std::string& type : types) {
      Byte(static_cast<uint8_t>(type.size()));
      bytes_.insert(bytes_.end(), type.begin(), type.end());
    }
    return *this;
  }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void Head(uint16_t code, int32_t message, int32_t value, int16_t v, int16_t h, uint16_t word) {
    Big(code, 2).Big(static_cast<uint32_t>(message), 4).Big(static_cast<uint32_t>(value), 4);
    Big(static_cast<uint16_t>(v), 2).Big(static_cast<uint16_t>(h), 2).Big(word, 2);
  }
  Writer& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Writer& Big(uint32_t value, int32_t size) {
    for (int32_t shift = 8 * (size - 1); shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace fuzzing::area_input
