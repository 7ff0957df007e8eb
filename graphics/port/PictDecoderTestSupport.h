#pragma once

// A small reader of PICT version 2 pictures for tests, written from the
// published opcode descriptions and independent of the code that writes
// them. It knows the opcodes a picture made from a DIB holds (version,
// header, clip region, PackBitsRect, DirectBitsRect, end, and no-op) and
// does its own run-length unpacking. The 10-byte head is read in host order
// (little-endian here), as the picture values keep it.

#include <cstdint>
#include <string>
#include <vector>

namespace pict_test {

struct Rect16 {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  friend bool operator==(const Rect16&, const Rect16&) = default;
};

/// One PackBitsRect or DirectBitsRect, with its pixels decoded.
struct PictImage {
  int32_t opcode = 0;
  /// The row-bytes word without the pixel-map flag, and the flag itself.
  int32_t rowBytes = 0;
  bool pixMapFlag = false;
  uint32_t baseAddress = 0;  // DirectBitsRect only
  Rect16 bounds;
  int32_t version = 0;
  int32_t packType = 0;
  int32_t packSize = 0;
  uint32_t hRes = 0;
  uint32_t vRes = 0;
  int32_t pixelType = 0;
  int32_t pixelSize = 0;
  int32_t cmpCount = 0;
  int32_t cmpSize = 0;
  /// Colour table of a PackBitsRect: the value field of each entry, and its
  /// colour as 0x00RRGGBB from the high bytes of the 16-bit components.
  int32_t ctSize = -1;
  std::vector<int32_t> ctValues;
  std::vector<uint32_t> ctColors;
  /// The components exactly as stored (red, green, blue per entry).
  std::vector<uint16_t> ctComponents;
  Rect16 source;
  Rect16 destination;
  int32_t mode = 0;
  /// Where the pixel rows begin, from the start of the picture.
  size_t dataOffset = 0;
  /// The length each packed row declared; empty for unpacked rows.
  std::vector<int32_t> packedLengths;
  /// Bounds width x height pixels, row by row, as 0x00RRGGBB.
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  uint32_t At(int32_t x, int32_t y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

struct DecodedPict {
  /// The head, in host order.
  int32_t pictureSize = 0;
  Rect16 frame;
  bool version2 = false;
  int32_t headerVersion = 0;
  std::vector<int32_t> headerWords;  // the 24 header bytes as six longs
  bool hasClip = false;
  int32_t clipSize = 0;
  Rect16 clip;
  std::vector<PictImage> images;
  /// Where the end opcode was found, and the picture's whole length.
  size_t endOffset = 0;
  bool ended = false;
  /// Empty when the picture was read to its end without a complaint.
  std::string error;
};

namespace detail {

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Has(size_t count) const { return at_ + count <= bytes_.size(); }
  size_t Position() const { return at_; }
  void Align() { at_ += at_ % 2; }
  uint8_t Byte() { return Has(1) ? bytes_[at_++] : Fail(); }
  int32_t Word() {  // signed, big-endian
    const uint32_t high = Byte();
    return static_cast<int16_t>(high << 8 | Byte());
  }
  uint32_t UWord() { return static_cast<uint16_t>(Word()); }
  uint32_t Long() { return UWord() << 16 | UWord(); }
  int32_t HostWord() {  // little-endian
    const uint32_t low = Byte();
    return static_cast<int16_t>(low | uint32_t{Byte()} << 8);
  }
  Rect16 Rect() {
    Rect16 r;
    r.top = Word();
    r.left = Word();
    r.bottom = Word();
    r.right = Word();
    return r;
  }
  std::vector<uint8_t> Bytes(size_t count) {
    if (!Has(count)) {
      failed_ = true;
      at_ = bytes_.size();
      return {};
    }
    std::vector<uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                             bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
    at_ += count;
    return out;
  }
  bool Failed() const { return failed_; }

 private:
  uint8_t Fail() {
    failed_ = true;
    return 0;
  }

  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

/// The published run-length scheme: a flag byte n; 0..127 copy n + 1 bytes,
/// -1..-127 repeat the next byte 1 - n times, -128 nothing. False when the
/// data does not give exactly `size` bytes.
inline bool Unpack(const std::vector<uint8_t>& packed, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  size_t i = 0;
  while (i < packed.size()) {
    const auto flag = static_cast<int8_t>(packed[i++]);
    if (flag == -128) continue;
    if (flag >= 0) {
      const size_t count = static_cast<size_t>(flag) + 1;
      if (i + count > packed.size()) return false;
      out->insert(out->end(), packed.begin() + static_cast<std::ptrdiff_t>(i),
                  packed.begin() + static_cast<std::ptrdiff_t>(i + count));
      i += count;
    } else {
      if (i >= packed.size()) return false;
      out->insert(out->end(), static_cast<size_t>(1 - flag), packed[i++]);
    }
  }
  return out->size() == size;
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
inline uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }

/// One row's bytes: unpacked when rowBytes < 8 or the pack type says so,
/// else a count (a word above 250 row bytes) and packed data.
inline bool ReadRow(Reader& in, PictImage& image, size_t unpackedSize, std::vector<uint8_t>* row) {
  const bool packed = image.rowBytes >= 8 && image.packType != 1 && image.packType != 2;
  if (!packed) {
    *row = in.Bytes(static_cast<size_t>(image.rowBytes));
    return !in.Failed();
  }
  const int32_t count = image.rowBytes > 250 ? static_cast<int32_t>(in.UWord()) : in.Byte();
  image.packedLengths.push_back(count);
  const std::vector<uint8_t> data = in.Bytes(static_cast<size_t>(count));
  return !in.Failed() && Unpack(data, unpackedSize, row);
}

inline void ReadPixMap(Reader& in, PictImage& image) {
  const uint32_t rowWord = in.UWord();
  image.pixMapFlag = (rowWord & 0x8000) != 0;
  image.rowBytes = static_cast<int32_t>(rowWord & 0x3FFF);
  image.bounds = in.Rect();
  image.version = in.Word();
  image.packType = in.Word();
  image.packSize = static_cast<int32_t>(in.Long());
  image.hRes = in.Long();
  image.vRes = in.Long();
  image.pixelType = in.Word();
  image.pixelSize = in.Word();
  image.cmpCount = in.Word();
  image.cmpSize = in.Word();
  in.Long();  // plane bytes
  in.Long();  // colour table handle
  in.Long();  // reserved
  image.width = image.bounds.right - image.bounds.left;
  image.height = image.bounds.bottom - image.bounds.top;
}

inline std::string ReadIndexedRows(Reader& in, PictImage& image) {
  const int32_t depth = image.pixelSize;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return "indexed pixel size";
  std::vector<uint32_t> colors(256, 0xFFFFFFFF);
  for (size_t i = 0; i < image.ctValues.size(); ++i)
    if (image.ctValues[i] >= 0 && image.ctValues[i] < 256)
      colors[static_cast<size_t>(image.ctValues[i])] = image.ctColors[i];
  std::vector<uint8_t> row;
  for (int32_t y = 0; y < image.height; ++y) {
    if (!ReadRow(in, image, static_cast<size_t>(image.rowBytes), &row)) return "indexed row";
    for (int32_t x = 0; x < image.width; ++x) {
      const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(depth);
      if (bit / 8 >= row.size()) return "row shorter than the bounds";
      const uint32_t index = row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
      image.pixels.push_back(colors[index]);
    }
  }
  return "";
}

inline std::string ReadDirectRows(Reader& in, PictImage& image) {
  std::vector<uint8_t> row;
  const auto width = static_cast<size_t>(image.width);
  for (int32_t y = 0; y < image.height; ++y) {
    if (image.pixelSize == 16) {
      if (!ReadRow(in, image, static_cast<size_t>(image.rowBytes), &row)) return "16-bit row";
      if (row.size() < width * 2) return "16-bit row shorter than the bounds";
      for (size_t x = 0; x < width; ++x) {
        const uint32_t v = uint32_t{row[2 * x]} << 8 | row[2 * x + 1];
        image.pixels.push_back(Rgb(Expand5(v >> 10 & 31), Expand5(v >> 5 & 31), Expand5(v & 31)));
      }
      continue;
    }
    if (image.pixelSize != 32 || image.packType != 4) return "direct format";
    const auto components = static_cast<size_t>(image.cmpCount);
    if (components != 3 && components != 4) return "component count";
    if (!ReadRow(in, image, width * components, &row)) return "32-bit row";
    const size_t red = (components - 3) * width;
    for (size_t x = 0; x < width; ++x)
      image.pixels.push_back(Rgb(row[red + x], row[red + width + x], row[red + 2 * width + x]));
  }
  return "";
}

inline std::string ReadBitsRect(Reader& in, int32_t opcode, DecodedPict& out) {
  PictImage image;
  image.opcode = opcode;
  if (opcode == 0x009A) image.baseAddress = in.Long();
  ReadPixMap(in, image);
  if (opcode == 0x0098) {
    in.Long();  // seed
    in.Word();  // flags
    image.ctSize = in.Word();
    for (int32_t i = 0; i <= image.ctSize && !in.Failed(); ++i) {
      image.ctValues.push_back(in.Word());
      const uint32_t r = in.UWord(), g = in.UWord(), b = in.UWord();
      image.ctComponents.insert(image.ctComponents.end(), {static_cast<uint16_t>(r),
                                                           static_cast<uint16_t>(g),
                                                           static_cast<uint16_t>(b)});
      image.ctColors.push_back(Rgb(r >> 8, g >> 8, b >> 8));
    }
  }
  image.source = in.Rect();
  image.destination = in.Rect();
  image.mode = in.Word();
  image.dataOffset = in.Position();
  if (in.Failed()) return "pixel map cut short";
  const std::string error =
      opcode == 0x0098 ? ReadIndexedRows(in, image) : ReadDirectRows(in, image);
  out.images.push_back(std::move(image));
  return error;
}

}  // namespace detail

/// Reads the picture; `error` says where it stopped when it could not.
inline DecodedPict DecodePict(const std::vector<uint8_t>& bytes) {
  DecodedPict out;
  detail::Reader in(bytes);
  out.pictureSize = in.HostWord();
  out.frame.top = in.HostWord();
  out.frame.left = in.HostWord();
  out.frame.bottom = in.HostWord();
  out.frame.right = in.HostWord();
  while (out.error.empty()) {
    in.Align();
    if (!in.Has(2)) {
      out.error = "no end opcode";
      break;
    }
    const size_t at = in.Position();
    const int32_t opcode = in.Word();
    switch (opcode) {
      case 0x0000:
        break;
      case 0x0011:
        out.version2 = in.UWord() == 0x02FF;
        if (!out.version2) out.error = "not version 2";
        break;
      case 0x0C00:
        for (int i = 0; i < 6; ++i) out.headerWords.push_back(static_cast<int32_t>(in.Long()));
        out.headerVersion = out.headerWords[0];
        break;
      case 0x0001:
        out.hasClip = true;
        out.clipSize = in.Word();
        if (out.clipSize < 10) {
          out.error = "clip region size";
          break;
        }
        out.clip = in.Rect();
        in.Bytes(static_cast<size_t>(out.clipSize - 10));
        break;
      case 0x0098:
      case 0x009A:
        out.error = detail::ReadBitsRect(in, opcode, out);
        break;
      case 0x00FF:
        out.ended = true;
        out.endOffset = at;
        return out;
      default:
        out.error = "unknown opcode ";
        out.error += std::to_string(opcode);
        break;
    }
    if (out.error.empty() && in.Failed()) out.error = "picture cut short";
  }
  return out;
}

}  // namespace pict_test
