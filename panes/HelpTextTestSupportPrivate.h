#pragma once

// Help-text images for the tests, written field by field from the documented
// layouts (HelpTextForms.h, TextEditStyleImages.h), never by the engine's
// own encoders.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace help_text_test {

using Bytes = std::vector<uint8_t>;

/// A little-endian image built field by field.
class Image {
 public:
  Image& I32(int64_t v) {
    for (int32_t i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    return *this;
  }
  Image& I16(int32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8));
    return *this;
  }
  Image& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Image& Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Image& Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  /// A 20-byte style run of a scrap: start, line height 0, ascent 0, font,
  /// face, spare, size, colour.
  Image& ScrapRun(int32_t start, int16_t font, uint8_t face, uint8_t spare, int16_t size,
                  uint16_t red = 0, uint16_t green = 0, uint16_t blue = 0) {
    return I32(start).I16(0).I16(0).I16(font).U8(face).U8(spare).I16(size).I16(red).I16(green).I16(blue);
  }
  /// A 20-byte style-table entry: use count, line height 0, ascent 0, font,
  /// face, pad, size, colour.
  Image& TableEntry(int32_t uses, int16_t font, uint8_t face, int16_t size, uint16_t red = 0,
                    uint16_t green = 0, uint16_t blue = 0) {
    return I32(uses).I16(0).I16(0).I16(font).U8(face).U8(0).I16(size).I16(red).I16(green).I16(blue);
  }
  const Bytes& bytes() const { return bytes_; }
  int32_t size() const { return static_cast<int32_t>(bytes_.size()); }

 private:
  Bytes bytes_;
};

/// The bytes in a heap block of exactly their size, so that the sanitizer
/// sees a read past the end.
class ExactBlock {
 public:
  explicit ExactBlock(const Bytes& bytes) : size_(static_cast<int32_t>(bytes.size())), data_(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]) {
    if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  }
  const uint8_t* data() const { return data_.get(); }
  int32_t size() const { return size_; }

 private:
  int32_t size_;
  std::unique_ptr<uint8_t[]> data_;
};

/// The stream form: tag bytes 4F 43 45 48, version, the scrap, the text
/// and the trailer with the selection.
inline Bytes StreamImage(const Image& scrap, const std::string& text, int32_t selStart,
                         int32_t selEnd, int32_t version = 128) {
  return Image()
      .Raw({0x4F, 0x43, 0x45, 0x48})
      .I32(version)
      .I32(scrap.size())
      .Raw(scrap.bytes())
      .I32(static_cast<int32_t>(text.size()))
      .Text(text)
      .I32(0)
      .I32(0)
      .I32(selStart)
      .I32(selEnd)
      .bytes();
}

/// The packed form around a text, a style-record image and a style-table
/// image, each padded to even as the layout asks.
inline Bytes PackedImage(const std::string& text, const Image& record, const Image& table) {
  Image image;
  image.I32(0x00010000).I32(static_cast<int32_t>(text.size())).Text(text);
  if (text.size() % 2) image.U8(0);
  image.I32(record.size()).Raw(record.bytes());
  if (record.size() % 2) image.U8(0);
  image.I32(table.size()).Raw(table.bytes());
  return image.bytes();
}

}  // namespace help_text_test
