#pragma once

// Byte images of the cell model's stream forms, written by hand field by
// field in either byte order, and the streams that write and read them.
// Included by tests only.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"

namespace cell_tables_test {

using Bytes = std::vector<uint8_t>;

/// A byte order of the stream forms; documents are little-endian, so that
/// order comes first.
struct Order {
  const char* name;
  int16_t code;
};
inline const Order kOrders[] = {{"little-endian", kLittleEndian}, {"big-endian", kBigEndian}};
inline void PrintTo(const Order& order, std::ostream* out) { *out << order.name; }

/// Builds an image field by field in one byte order.
class Image {
 public:
  explicit Image(int16_t order) : big_(order == kBigEndian) {}

  Image& Byte(uint8_t value) {
    bytes_.push_back(value);
    return *this;
  }
  Image& Repeat(uint8_t value, int32_t count) {
    bytes_.insert(bytes_.end(), static_cast<size_t>(count), value);
    return *this;
  }
  Image& Word(uint16_t value) { return Field(value, 2); }
  Image& Long(uint32_t value) { return Field(value, 4); }
  /// A counted UTF-16 buffer of units units: the length, the characters,
  /// zeros.
  Image& Counted(std::u16string_view text, int32_t units) {
    Word(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) Word(c);
    for (int32_t i = static_cast<int32_t>(text.size()) + 1; i < units; ++i) Word(0);
    return *this;
  }
  Image& Append(const Bytes& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Image& Field(uint32_t value, int32_t width) {
    for (int32_t i = 0; i < width; ++i) {
      const int32_t shift = 8 * (big_ ? width - 1 - i : i);
      bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
    return *this;
  }

  bool big_;
  Bytes bytes_;
};

/// What the body writes through a fresh stream in the order.
inline Bytes Written(int16_t order, const std::function<void(VStream&)>& body) {
  stream_test::Writing writing(order);
  body(writing.stream());
  EXPECT_EQ(writing.stream().GetStatus(), kStreamOK);
  return writing.Close();
}

/// Reads the image in the order with the body; answers the stream's status.
inline int32_t ReadBack(const Bytes& image, int16_t order,
                        const std::function<void(VStream&)>& body) {
  stream_test::Reading reading(image, order);
  body(reading.stream());
  return reading.stream().GetStatus();
}

/// The position a reader stopped at.
inline int32_t PositionAfter(const Bytes& image, int16_t order,
                             const std::function<void(VStream&)>& body) {
  stream_test::Reading reading(image, order);
  body(reading.stream());
  return reading.stream().GetPosition();
}

/// The string's text.
inline std::u16string Text(VString& string) {
  std::u16string text;
  for (int32_t position = 1; position <= string.GetLength(); ++position)
    text.push_back(string.GetCharAt(position));
  return text;
}

/// Whether the body throws LumoLanguageErrorKind 24.
template <typename Body>
bool ThrowsVersionTooNew(Body&& body) {
  try {
    body();
  } catch (const LumoLanguageErrorKind& error) {
    return error.kind == LumoLanguageErrorKind::kVersionTooNew;
  }
  return false;
}

}  // namespace cell_tables_test
