/*
 * Turns a parsed colour icon, given as a legend of one-character keys and rows of such characters,
 * into the bytes of an 8-bit indexed icon resource. The legend is read first because the pixel
 * rows are translated through it, and the pixel rows give the width and height that an optional
 * silhouette must match. Problems go to the shared diagnostics, and reading continues past them so
 * that one run can report several. Bytes are written only if reading added no error: header, mask,
 * black-and-white bitmap, colour table, then pixels.
 */
#include "tools/rescomp/ColorIconEncoder.h"

#include <array>
#include <string>

#include "tools/rescomp/BigEndian.h"

namespace rescomp {
namespace {

constexpr size_t kLargestSide = 1024;
// Index 0 is the transparent key's white; the legend's colours follow.
constexpr size_t kMostColors = 255;
// Negative, so it cannot collide with a colour index, which runs from 0 to 255.
constexpr int16_t kNotInLegend = -1;
constexpr uint8_t kTransparentIndex = 0;

// The top bit of the row bytes marks a colour pixel map rather than a plain bitmap. Rows take at
// most 1024 bytes, so the length never reaches this bit.
constexpr uint16_t kPixMapFlag = 0x8000;
// A 16.16 fixed-point number: 0x0048 is 72, with no fraction.
constexpr uint32_t kResolution72Dpi = 0x00480000;
constexpr uint16_t kPixelSize = 8;
constexpr uint16_t kComponentCount = 1;
constexpr uint16_t kWhiteComponent = 0xFFFF;
// 8-bit components stored as 16-bit ones: 0xAB becomes 0xABAB.
constexpr uint16_t kComponentScale = 257;

constexpr char kSilhouetteBlack = '#';
constexpr char kSilhouetteWhite = '.';

void Append16(uint32_t value, std::vector<uint8_t>* data) { AppendBigEndian(value, 2, data); }
void Append32(uint32_t value, std::vector<uint8_t>* data) { AppendBigEndian(value, 4, data); }

// Rows are padded to whole 16-bit words: 5 bytes become 6, and 6 stay 6.
size_t EvenUp(size_t bytes) { return (bytes + 1) / 2 * 2; }

std::string Quoted(uint8_t byte) {
  std::string text = "'";
  text.push_back(static_cast<char>(byte));
  return text + "'";
}

struct Color {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

// Encodes one icon per instance, since Run adds to the legend and rows without clearing them. The
// icon, location and resolver are held by reference and must outlive the instance.
class Encoder {
 public:
  Encoder(const ColorIconSource& icon, const SourceLocation& location,
          const ComponentResolver& resolve, Diagnostics* diagnostics)
      : icon_(icon), location_(location), resolve_(resolve), diagnostics_(diagnostics) {
    indexOf_.fill(kNotInLegend);
  }

  std::vector<uint8_t> Run() {
    // The diagnostics may already hold errors from elsewhere, so success is judged by whether the
    // count grew. The writers index rows by width and height without checks and rely on this test
    // to keep incomplete rows from them.
    const size_t errorsBefore = diagnostics_->Errors().size();
    ReadLegend();
    ReadPixels();
    ReadSilhouette();
    if (diagnostics_->Errors().size() != errorsBefore) return {};
    std::vector<uint8_t> data;
    WriteHeader(&data);
    WriteBits([this](size_t x, size_t y) { return indices_[y][x] != kTransparentIndex; }, &data);
    WriteBits([this](size_t x, size_t y) { return Silhouette(x, y); }, &data);
    WriteColorTable(&data);
    WritePixels(&data);
    return data;
  }

 private:
  void Error(const SourceLocation& location, const std::string& message) {
    diagnostics_->Error(location, message);
  }

  void ReadLegend() {
    bool sawTransparent = false;
    for (const ColorKey& key : icon_.colors) {
      if (key.key.size() != 1) {
        Error(key.location, "a colour key is one character, not \"" + key.key + "\"");
        continue;
      }
      // Through uint8_t, because a plain char may be signed and a byte above 0x7F would give a
      // negative array index.
      const auto byte = static_cast<uint8_t>(key.key[0]);
      if (indexOf_[byte] != kNotInLegend) {
        Error(key.location, "colour key " + Quoted(byte) + " is defined twice");
        continue;
      }
      if (key.transparent) {
        if (sawTransparent) Error(key.location, "only one colour key can be 'none'");
        sawTransparent = true;
        // The transparent key takes no place in colors_, so it does not count towards the 255
        // colours.
        indexOf_[byte] = kTransparentIndex;
        continue;
      }
      const std::optional<int64_t> red = resolve_(key.red);
      const std::optional<int64_t> green = resolve_(key.green);
      const std::optional<int64_t> blue = resolve_(key.blue);
      // With index 0 reserved, the 255th colour gets index 255, the last that fits in a pixel
      // byte.
      if (colors_.size() == kMostColors) {
        Error(key.location, "a colour icon has at most 255 colours besides 'none'");
        continue;
      }
      // A component without a value becomes 0 and the key still enters the legend, so pixels that
      // use it are not reported as unknown. The largest 8-bit component, 255, scales to 65535 and
      // just fits.
      colors_.push_back({static_cast<uint16_t>(red.value_or(0) * kComponentScale),
                         static_cast<uint16_t>(green.value_or(0) * kComponentScale),
                         static_cast<uint16_t>(blue.value_or(0) * kComponentScale)});
      // Taken after the push, so the first colour gets index 1 and colors_[i] belongs to index i +
      // 1. WriteColorTable numbers its entries the same way.
      indexOf_[byte] = static_cast<int16_t>(colors_.size());
    }
  }

  /// Rows all of one width, 1 to 1024 each way.
  bool CheckRows(const std::vector<LocatedText>& rows, const std::string& section) {
    if (rows.empty() || rows.size() > kLargestSide) {
      // With no rows there is nothing to point at but the icon itself; with too many, the error
      // points at the first row past the limit.
      Error(rows.empty() ? location_ : rows[kLargestSide].location,
            "the '" + section + "' section needs 1 to 1024 rows");
      return false;
    }
    bool ok = true;
    for (const LocatedText& row : rows) {
      if (row.bytes.size() != rows[0].bytes.size()) {
        Error(row.location, "row of " + std::to_string(row.bytes.size()) +
                                " pixels where the first row of '" + section + "' has " +
                                std::to_string(rows[0].bytes.size()));
        ok = false;
      }
    }
    // Checking the first row is enough, as a row of any other width was reported above.
    if (rows[0].bytes.empty() || rows[0].bytes.size() > kLargestSide) {
      Error(rows[0].location, "the '" + section + "' rows are 1 to 1024 pixels wide");
      ok = false;
    }
    return ok;
  }

  void ReadPixels() {
    if (!CheckRows(icon_.pixels, "pixels")) return;
    width_ = icon_.pixels[0].bytes.size();
    height_ = icon_.pixels.size();
    for (const LocatedText& row : icon_.pixels) {
      std::vector<uint8_t> indices;
      for (char c : row.bytes) {
        const int16_t index = indexOf_[static_cast<uint8_t>(c)];
        if (index == kNotInLegend) {
          Error(row.location, "pixel " + Quoted(static_cast<uint8_t>(c)) +
                                  " is not a key of the 'colors' section");
          // One error per row is enough. The row stays short, which does no harm because Run then
          // writes nothing.
          break;
        }
        indices.push_back(static_cast<uint8_t>(index));
      }
      indices_.push_back(std::move(indices));
    }
  }

  void ReadSilhouette() {
    if (!icon_.hasSilhouette || !CheckRows(icon_.silhouette, "silhouette")) return;
    if (icon_.silhouette.size() != height_ || icon_.silhouette[0].bytes.size() != width_) {
      Error(icon_.silhouette[0].location, "the silhouette is " +
                                              std::to_string(icon_.silhouette[0].bytes.size()) +
                                              " x " + std::to_string(icon_.silhouette.size()) +
                                              ", the pixels " + std::to_string(width_) + " x " +
                                              std::to_string(height_));
      return;
    }
    for (const LocatedText& row : icon_.silhouette) {
      for (char c : row.bytes) {
        if (c == kSilhouetteBlack || c == kSilhouetteWhite) continue;
        Error(row.location, "silhouette rows hold '#' (black) and '.' (white), not " +
                                Quoted(static_cast<uint8_t>(c)));
        break;
      }
    }
  }

  // Without a silhouette of its own, the icon is black wherever it is not transparent, so both
  // bitmaps come out the same.
  bool Silhouette(size_t x, size_t y) const {
    if (!icon_.hasSilhouette) return indices_[y][x] != kTransparentIndex;
    return icon_.silhouette[y].bytes[x] == kSilhouetteBlack;
  }

  size_t PixelRowBytes() const { return EvenUp(width_); }
  // One bit per pixel, rounded up to bytes and then to an even count: 17 pixels need 3 bytes and
  // take 4.
  size_t BitRowBytes() const { return EvenUp((width_ + 7) / 8); }

  void WriteBitMapRecord(uint32_t rowBytes, std::vector<uint8_t>* data) const {
    Append32(0, data);  // base address
    Append16(rowBytes, data);
    Append16(0, data);  // top
    Append16(0, data);  // left
    Append16(static_cast<uint32_t>(height_), data);
    Append16(static_cast<uint32_t>(width_), data);
  }

  // The fields have fixed sizes and order: 50 bytes for the pixel map, 14 for each of the two
  // bitmap records and 4 for the data reference, 82 in all.
  void WriteHeader(std::vector<uint8_t>* data) const {
    WriteBitMapRecord(static_cast<uint32_t>(PixelRowBytes()) | kPixMapFlag, data);
    Append16(0, data);  // version
    Append16(0, data);  // pack type: unpacked
    Append32(0, data);  // pack size
    Append32(kResolution72Dpi, data);
    Append32(kResolution72Dpi, data);
    Append16(0, data);  // pixel type: indexed
    Append16(kPixelSize, data);
    Append16(kComponentCount, data);
    Append16(kPixelSize, data);  // component size
    Append32(0, data);           // plane bytes
    Append32(0, data);           // colour table reference
    Append32(0, data);           // reserved
    WriteBitMapRecord(static_cast<uint32_t>(BitRowBytes()), data);  // mask
    WriteBitMapRecord(static_cast<uint32_t>(BitRowBytes()), data);  // black and white
    Append32(0, data);  // icon data reference
  }

  template <typename IsSet>
  void WriteBits(IsSet isSet, std::vector<uint8_t>* data) const {
    for (size_t y = 0; y < height_; ++y) {
      std::vector<uint8_t> row(BitRowBytes(), 0);
      for (size_t x = 0; x < width_; ++x) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Bits past the width
        // stay 0.
        if (isSet(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      data->insert(data->end(), row.begin(), row.end());
    }
  }

  void WriteColorTable(std::vector<uint8_t>* data) const {
    Append32(0, data);  // seed
    Append16(0, data);  // flags
    // The white entry for index 0 is not in colors_, so its size is already the count less one: 3
    // colours write 3 and are followed by 4 entries.
    Append16(static_cast<uint32_t>(colors_.size()), data);  // entries less one
    const auto entry = [data](uint32_t value, const Color& color) {
      Append16(value, data);
      Append16(color.red, data);
      Append16(color.green, data);
      Append16(color.blue, data);
    };
    entry(kTransparentIndex, {kWhiteComponent, kWhiteComponent, kWhiteComponent});
    for (size_t i = 0; i < colors_.size(); ++i) entry(static_cast<uint32_t>(i + 1), colors_[i]);
  }

  void WritePixels(std::vector<uint8_t>* data) const {
    for (const std::vector<uint8_t>& row : indices_) {
      data->insert(data->end(), row.begin(), row.end());
      // The row is already in data, so this adds just the padding: none for an even width, one
      // byte for an odd one.
      data->resize(data->size() + PixelRowBytes() - row.size(), kTransparentIndex);
    }
  }

  const ColorIconSource& icon_;
  const SourceLocation& location_;
  const ComponentResolver& resolve_;
  Diagnostics* diagnostics_;
  // Colour index by key byte, kNotInLegend where the legend has no such key.
  std::array<int16_t, 256> indexOf_{};
  std::vector<Color> colors_;
  // Colour indices by row, then column.
  std::vector<std::vector<uint8_t>> indices_;
  size_t width_ = 0;
  size_t height_ = 0;
};

}  // namespace

// Returns an empty vector if the icon has errors, which are then in the diagnostics; a successful
// result is never empty, as it holds at least the header.
std::vector<uint8_t> EncodeColorIcon(const ColorIconSource& icon, const SourceLocation& location,
                                     const ComponentResolver& resolve, Diagnostics* diagnostics) {
  return Encoder(icon, location, resolve, diagnostics).Run();
}

}  // namespace rescomp
