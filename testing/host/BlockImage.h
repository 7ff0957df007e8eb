/*
 * Builds a parameter block from raw bytes, sends it with CallBack and reads the answer from the
 * same bytes. Numbers are stored lowest byte first. Offsets are used as given, so the caller must
 * leave room for the whole field within kBlockSize.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "testing/host/StandInHost.h"

namespace standin {

// A parameter block as the plug-in hands it over, written and read byte by
// byte in this machine's order without the host's reader.
struct BlockImage {
  std::array<uint8_t, kBlockSize> bytes{};

  void Put16(int32_t offset, int16_t value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  }
  void Put32(int32_t offset, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  // The count byte can express at most 255 characters, so the text must not be longer.
  void PutText(int32_t offset, const std::string& text) {
    bytes[offset] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<uint8_t>(text[i]);
  }
  int16_t Get16(int32_t offset) const {
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  }
  int32_t Get32(int32_t offset) const {
    // The top byte is made unsigned before its shift, because 0x80 or more moved up by 24 bits
    // does not fit a signed int.
    return static_cast<int32_t>(bytes[offset] | (bytes[offset + 1] << 8) |
                                (bytes[offset + 2] << 16) |
                                (static_cast<uint32_t>(bytes[offset + 3]) << 24));
  }
  std::string GetText(int32_t offset) const {
    return std::string(bytes.begin() + offset + 1, bytes.begin() + offset + 1 + bytes[offset]);
  }
  void Send(int32_t selector) {
    CallBack(selector, reinterpret_cast<VHostCallBlock*>(bytes.data()));
  }
};

}  // namespace standin
