/*
 * Turns raw block and record bytes into numbers and texts and back, and moves bytes in and out of
 * memory handles. Whole numbers pass through Read and Write, which pick bytes by the machine's
 * order and so need no alignment. The handle helpers lock a handle just for the copy and unlock it
 * before returning.
 */
#include "testing/host/BlockView.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/tbport/Memory.h"

namespace standin {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Gathers the value from its highest byte down. On a little-endian machine a width of 4 takes
// bytes 3, 2, 1 and 0.
uint32_t Read(const uint8_t* at, int32_t width) {
  uint32_t value = 0;
  for (int32_t i = 0; i < width; ++i)
    value = (value << 8) | at[kLittleEndian ? width - 1 - i : i];
  return value;
}

void Write(uint8_t* at, int32_t width, uint32_t value) {
  for (int32_t i = 0; i < width; ++i) {
    at[kLittleEndian ? i : width - 1 - i] = static_cast<uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace

uint32_t ReadWord(const uint8_t* at) { return Read(at, 4); }
void WriteWord(uint8_t* at, uint32_t value) { Write(at, 4, value); }
int16_t ReadShort(const uint8_t* at) { return static_cast<int16_t>(Read(at, 2)); }
void WriteShort(uint8_t* at, int16_t value) { Write(at, 2, static_cast<uint16_t>(value)); }

double ReadReal(const uint8_t* at) {
  double value = 0.0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void WriteReal(uint8_t* at, double value) { std::memcpy(at, &value, sizeof value); }

uint32_t NewHandleWith(const void* bytes, size_t count) {
  const uint32_t handle = tbport::NewHandle(static_cast<int32_t>(count));
  // A handle of size zero is a valid result and differs from 0, which means that none could be
  // had.
  if (handle == 0 || count == 0) return handle;
  void* data = tbport::HLock(handle);
  if (data) std::memcpy(data, bytes, count);
  tbport::HUnlock(handle);
  return handle;
}

std::vector<uint8_t> HandleBytes(uint32_t handle) {
  const int32_t size = handle ? tbport::GetHandleSize(handle) : 0;
  if (size <= 0) return {};
  const auto* data = static_cast<const uint8_t*>(tbport::HLock(handle));
  std::vector<uint8_t> bytes;
  if (data) bytes.assign(data, data + size);
  tbport::HUnlock(handle);
  return bytes;
}

std::string HandleText(uint32_t handle) {
  const std::vector<uint8_t> bytes = HandleBytes(handle);
  return std::string(bytes.begin(), bytes.end());
}

void FillHandle(uint32_t handle, const std::string& text) {
  // The size is set before the lock, as the resizing may move the data. If it fails, nothing is
  // written; for an empty text the new size is all that is needed.
  if (!tbport::SetHandleSize(handle, static_cast<int32_t>(text.size())) || text.empty()) return;
  void* data = tbport::HLock(handle);
  if (data) std::memcpy(data, text.data(), text.size());
  tbport::HUnlock(handle);
}

uint8_t BlockView::U8(int32_t offset) const { return bytes_[offset]; }
int16_t BlockView::I16(int32_t offset) const { return ReadShort(bytes_ + offset); }
int32_t BlockView::I32(int32_t offset) const {
  return static_cast<int32_t>(ReadWord(bytes_ + offset));
}
uint32_t BlockView::U32(int32_t offset) const { return ReadWord(bytes_ + offset); }

void BlockView::SetI16(int32_t offset, int16_t value) { WriteShort(bytes_ + offset, value); }
void BlockView::SetI32(int32_t offset, int32_t value) {
  WriteWord(bytes_ + offset, static_cast<uint32_t>(value));
}
void BlockView::SetU32(int32_t offset, uint32_t value) { WriteWord(bytes_ + offset, value); }

std::string BlockView::Text(int32_t offset) const {
  // A count byte of 200 at offset 400 yields 51 characters, since 452 - 400 - 1 are left in the
  // block.
  const int32_t count = std::min<int32_t>(bytes_[offset], kBlockSize - offset - 1);
  return std::string(reinterpret_cast<const char*>(bytes_ + offset + 1),
                     static_cast<size_t>(count));
}

void BlockView::SetText(int32_t offset, std::string_view text, int32_t max) {
  // The smallest limit wins. With a max of 255, a text of 20 characters at offset 440 is cut to
  // 452 - 440 - 1 = 11.
  const int32_t count = std::min<int32_t>(
      {static_cast<int32_t>(text.size()), max, 255, kBlockSize - offset - 1});
  bytes_[offset] = static_cast<uint8_t>(count);
  std::copy_n(text.begin(), count, bytes_ + offset + 1);
}

}  // namespace standin
