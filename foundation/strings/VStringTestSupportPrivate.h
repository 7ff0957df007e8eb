#pragma once

// Helpers shared by the string tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/streams/VHandleStream.h"
#include "foundation/streams/VMemoryStream.h"
#include "foundation/strings/VString.h"

namespace string_test {

using Bytes = std::vector<uint8_t>;

/// The bytes a string writes to a stream in document (big-endian) or the
/// machine's order.
inline Bytes WrittenBytes(VString& text, int32_t tag, bool bigEndian = true) {
  VMemoryHandle handle = 0;
  Bytes bytes;
  {
    VHandleStream stream(&handle);
    stream.OpenForWriting();
    if (bigEndian) stream.SetByteOrders(kLittleEndian, kBigEndian);
    text.WriteTo(stream, tag);
    stream.CloseWriting(true);
  }
  bytes.resize(gMemoryManager->GetHandleSize(handle));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), gMemoryManager->LockHandle(handle), bytes.size());
    gMemoryManager->UnlockHandle(handle);
  }
  gMemoryManager->DisposeHandle(handle);
  return bytes;
}

/// A reading stream over bytes the caller keeps.
class ReadingStream {
 public:
  explicit ReadingStream(const Bytes& bytes, bool bigEndian = true)
      : stream_(bytes.data(), static_cast<int32_t>(bytes.size())) {
    stream_.OpenForReading();
    if (bigEndian) stream_.SetByteOrders(kBigEndian, kLittleEndian);
  }
  VStream& operator*() { return stream_; }
  VStream* operator->() { return &stream_; }

 private:
  VMemoryStream stream_;
};

/// Sets ASCII text without conversion: it is the same in every set.
inline void PutAscii(VString& text, std::string_view ascii) {
  if (text.IsUnicode()) {
    const std::u16string units(ascii.begin(), ascii.end());
    text.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
    return;
  }
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(ascii.data()), 0,
                     static_cast<int32_t>(ascii.size()), kOwnCharset);
}

/// The string's raw units, in its own set.
inline std::vector<uint16_t> Units(VString& text) {
  std::vector<uint16_t> units;
  const int32_t length = text.GetLength();
  if (length == 0) return units;
  const void* chars = text.LockChars();
  for (int32_t i = 0; i < length; ++i) {
    units.push_back(text.IsUnicode() ? static_cast<const char16_t*>(chars)[i]
                                     : static_cast<const uint8_t*>(chars)[i]);
  }
  text.UnlockChars();
  return units;
}

/// The raw units as ASCII text.
inline std::string Ascii(VString& text) {
  std::string ascii;
  for (uint16_t unit : Units(text)) ascii.push_back(static_cast<char>(unit));
  return ascii;
}

/// The unit just past the last character: the terminator.
inline uint16_t UnitAfterText(VString& text) {
  const void* chars = text.LockChars();
  const int32_t length = text.GetLength();
  const uint16_t unit = text.IsUnicode() ? static_cast<const char16_t*>(chars)[length]
                                         : static_cast<const uint8_t*>(chars)[length];
  text.UnlockChars();
  return unit;
}

/// Big-endian 32-bit integer, for byte images.
inline Bytes Be32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
          static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
}

/// Byte images are written as pieces joined together.
inline Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

}  // namespace string_test
