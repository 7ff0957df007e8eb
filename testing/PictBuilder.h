#pragma once

// Hand-written PICT version 2 images for tests and seed corpora: the head,
// the version and header opcodes, any opcode with its data and pad byte,
// LongComments and the end, laid out as the format has them rather than as
// the system's own writers do. Header-only so the fuzz corpus generator can
// use it too.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace pict_test {

using Bytes = std::vector<uint8_t>;

/// The 16-bit value big-endian.
inline Bytes Be16(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

/// The 32-bit value big-endian.
inline Bytes Be32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// Builds one picture opcode by opcode. The head's size word is the whole
/// picture's length (its low 16 bits) unless one was given.
class PictBuilder {
 public:
  static constexpr int kHeadSize = 10;
  static constexpr int kFileHeaderSize = 512;

  PictBuilder(int16_t top, int16_t left, int16_t bottom, int16_t right)
      : frame_{top, left, bottom, right} {}

  /// A size word of its own instead of the length.
  PictBuilder& SizeWord(uint16_t size) {
    size_ = size;
    sizeGiven_ = true;
    return *this;
  }

  /// 0x0011 0x02FF.
  PictBuilder& Version2() { return Raw(Join({Be16(0x0011), Be16(0x02FF)})); }

  /// 0x0C00 and its 24 bytes: version -2, 72 dpi both ways, the frame as
  /// the source rectangle.
  PictBuilder& Header() {
    return Op(0x0C00, Join({Be16(0xFFFE), Be16(0), Be32(0x00480000), Be32(0x00480000),
                            Be16(static_cast<uint16_t>(frame_[0])),
                            Be16(static_cast<uint16_t>(frame_[1])),
                            Be16(static_cast<uint16_t>(frame_[2])),
                            Be16(static_cast<uint16_t>(frame_[3])), Be32(0)}));
  }

  /// The opcode word, its data, and a pad byte after odd data.
  PictBuilder& Op(uint16_t opcode, const Bytes& data = {}) {
    Raw(Be16(opcode));
    Raw(data);
    if (data.size() % 2 != 0) ops_.push_back(0);
    return *this;
  }

  /// 0x00A1: kind, length, the data and a pad byte after odd data.
  PictBuilder& LongComment(uint16_t kind, const Bytes& data) {
    return Op(0x00A1, Join({Be16(kind), Be16(static_cast<uint16_t>(data.size())), data}));
  }

  /// 0x00FF.
  PictBuilder& End() { return Op(0x00FF); }

  /// Bytes as they are, with no pad: for damaged data.
  PictBuilder& Raw(const Bytes& bytes) {
    ops_.insert(ops_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  /// The picture as streams and QuickTime carry it: everything big-endian.
  Bytes BigEndian() const {
    const uint16_t size =
        sizeGiven_ ? size_ : static_cast<uint16_t>(kHeadSize + ops_.size());
    Bytes all = Be16(size);
    for (const int16_t edge : frame_) {
      const Bytes word = Be16(static_cast<uint16_t>(edge));
      all.insert(all.end(), word.begin(), word.end());
    }
    all.insert(all.end(), ops_.begin(), ops_.end());
    return all;
  }

  /// The picture as a holder's handle keeps it: the head's five words in
  /// host order (little-endian), the opcodes big-endian.
  Bytes HostOrder() const {
    Bytes all = BigEndian();
    for (int i = 0; i < kHeadSize; i += 2) std::swap(all[i], all[i + 1]);
    return all;
  }

  /// The picture behind a file header of 512 zero bytes.
  Bytes FileForm() const { return Join({Bytes(kFileHeaderSize, 0), BigEndian()}); }

 private:
  int16_t frame_[4];
  uint16_t size_ = 0;
  bool sizeGiven_ = false;
  Bytes ops_;
};

/// The head, version 2 and the header, ready for more opcodes and the end.
/// Ended at once, the frame (0, 0, 100, 200) gives the 42-byte picture.
inline PictBuilder StartedPicture(int16_t top = 0, int16_t left = 0, int16_t bottom = 100,
                                  int16_t right = 200) {
  PictBuilder picture(top, left, bottom, right);
  picture.Version2().Header();
  return picture;
}

}  // namespace pict_test
