/*
 * Moves integers, raw bytes and counted texts in and out of one fixed byte array at offsets the
 * caller gives. Each accessor asks Fits first and leaves the array alone when its range does not
 * lie inside; integers then pass through ReadNative or WriteNative, while bytes and texts are
 * copied. The bytes are the only state, so calls may come in any order and fields that overlap see
 * each other's bytes.
 */
#include "host/VHostCallBlock.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The host reads the block in the machine's order; the bytes are assembled
// one by one so that no field needs to be aligned.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// What one count byte can say.
constexpr int32_t kCountByteMax = 255;

uint32_t ReadNative(const uint8_t* at, int32_t width) {
  uint32_t value = 0;
  for (int32_t i = 0; i < width; ++i) {
    // On a little-endian machine byte i weighs 8 * i bits, so 34 12 reads as 0x1234; otherwise the
    // first byte takes the highest shift.
    const int32_t shift = kLittleEndian ? 8 * i : 8 * (width - 1 - i);
    value |= static_cast<uint32_t>(at[i]) << shift;
  }
  return value;
}

void WriteNative(uint8_t* at, int32_t width, uint32_t value) {
  for (int32_t i = 0; i < width; ++i) {
    const int32_t shift = kLittleEndian ? 8 * i : 8 * (width - 1 - i);
    at[i] = static_cast<uint8_t>(value >> shift);
  }
}

}  // namespace

VHostCallBlock::VHostCallBlock() : bytes_{} {}

bool VHostCallBlock::Fits(int32_t offset, int32_t count) {
  // Subtracting cannot overflow once both are known not to be negative: count 4 fits at offset
  // 448, not at 449.
  return offset >= 0 && count >= 0 && count <= kSize - offset;
}

int16_t VHostCallBlock::GetI16(int32_t offset) const {
  if (!Fits(offset, 2)) return 0;
  return static_cast<int16_t>(ReadNative(bytes_ + offset, 2));
}

void VHostCallBlock::SetI16(int32_t offset, int16_t value) {
  if (!Fits(offset, 2)) return;
  WriteNative(bytes_ + offset, 2, static_cast<uint16_t>(value));
}

int32_t VHostCallBlock::GetI32(int32_t offset) const {
  return static_cast<int32_t>(GetU32(offset));
}

void VHostCallBlock::SetI32(int32_t offset, int32_t value) {
  SetU32(offset, static_cast<uint32_t>(value));
}

uint32_t VHostCallBlock::GetU32(int32_t offset) const {
  if (!Fits(offset, 4)) return 0;
  return ReadNative(bytes_ + offset, 4);
}

void VHostCallBlock::SetU32(int32_t offset, uint32_t value) {
  if (!Fits(offset, 4)) return;
  WriteNative(bytes_ + offset, 4, value);
}

bool VHostCallBlock::GetBytes(int32_t offset, void* out, int32_t count) const {
  if (!Fits(offset, count)) return false;
  // An empty copy skips memcpy, which must not get a null pointer even for no bytes.
  if (count > 0) std::memcpy(out, bytes_ + offset, static_cast<size_t>(count));
  return true;
}

bool VHostCallBlock::SetBytes(int32_t offset, const void* bytes, int32_t count) {
  if (!Fits(offset, count)) return false;
  if (count > 0) std::memcpy(bytes_ + offset, bytes, static_cast<size_t>(count));
  return true;
}

void VHostCallBlock::SetPascal(int32_t offset, const uint8_t* chars, int32_t count,
                               int32_t max) {
  if (!Fits(offset, 1)) return;
  // The smallest limit wins: 20 characters at offset 440 are cut to 452 - 440 - 1 = 11. A negative
  // count or max gives an empty text.
  const int32_t n = std::max(0, std::min({count, max, kSize - offset - 1, kCountByteMax}));
  bytes_[offset] = static_cast<uint8_t>(n);
  if (n > 0) std::memcpy(bytes_ + offset + 1, chars, static_cast<size_t>(n));
}

int32_t VHostCallBlock::GetPascal(int32_t offset, uint8_t* out, int32_t max) const {
  if (!Fits(offset, 1)) return 0;
  const int32_t n = std::min({static_cast<int32_t>(bytes_[offset]), max, kSize - offset - 1});
  if (n <= 0) return 0;
  std::memcpy(out, bytes_ + offset + 1, static_cast<size_t>(n));
  return n;
}
