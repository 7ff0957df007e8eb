#pragma once

// 'cicn' data for tests, in the machine's order as the resource layer hands
// it over, written field by field from the documented layout. Included by
// tests only.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/VMemoryManager.h"
#include "foundation/resources/VMemoryResourceSet.h"
#include "foundation/strings/VUniStr.h"

namespace icon_test {

using Bytes = std::vector<uint8_t>;

struct ColorEntry {
  int16_t value = 0;
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

/// Pixels are hexadecimal digits (the colour index), one per pixel; mask
/// and silhouette rows hold '#' for a set bit. Without silhouette rows the
/// silhouette is the mask.
struct IconSpec {
  std::vector<std::string> pixels;
  std::vector<std::string> mask;
  std::vector<std::string> silhouette;
  std::vector<ColorEntry> colors;
  int16_t pixelSize = 8;
};

inline void Put16(Bytes& data, size_t at, int32_t value) {
  const auto v = static_cast<int16_t>(value);
  std::memcpy(data.data() + at, &v, sizeof v);
}

inline void Put32(Bytes& data, size_t at, int32_t value) {
  std::memcpy(data.data() + at, &value, sizeof value);
}

inline int32_t HexIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return c - 'a' + 10;
}

inline size_t EvenUp(size_t bytes) { return (bytes + 1) / 2 * 2; }

/// A bit map record at `at`: row bytes and bounds (0, 0, height, width).
inline void PutBitMapRecord(Bytes& data, size_t at, size_t rowBytes, size_t width, size_t height) {
  Put16(data, at + 4, static_cast<int32_t>(rowBytes));
  Put16(data, at + 10, static_cast<int32_t>(height));
  Put16(data, at + 12, static_cast<int32_t>(width));
}

inline Bytes BitRows(const std::vector<std::string>& rows, size_t rowBytes) {
  Bytes bits;
  for (const std::string& row : rows) {
    Bytes line(rowBytes, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      if (row[x] == '#') line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    bits.insert(bits.end(), line.begin(), line.end());
  }
  return bits;
}

inline Bytes ColorIconData(const IconSpec& spec) {
  const size_t height = spec.pixels.size();
  const size_t width = height ? spec.pixels[0].size() : 0;
  const size_t bitRowBytes = EvenUp((width + 7) / 8);
  const size_t pixelRowBytes = EvenUp((width * static_cast<size_t>(spec.pixelSize) + 7) / 8);
  Bytes data(82, 0);
  PutBitMapRecord(data, 0, pixelRowBytes | 0x8000, width, height);
  Put32(data, 22, 0x00480000);
  Put32(data, 26, 0x00480000);
  Put16(data, 32, spec.pixelSize);
  Put16(data, 34, 1);
  Put16(data, 36, spec.pixelSize);
  PutBitMapRecord(data, 50, bitRowBytes, width, height);
  PutBitMapRecord(data, 64, bitRowBytes, width, height);
  const Bytes mask = BitRows(spec.mask, bitRowBytes);
  const Bytes silhouette = BitRows(spec.silhouette.empty() ? spec.mask : spec.silhouette, bitRowBytes);
  data.insert(data.end(), mask.begin(), mask.end());
  data.insert(data.end(), silhouette.begin(), silhouette.end());

  const size_t table = data.size();
  data.resize(table + 8 + 8 * spec.colors.size(), 0);
  Put16(data, table + 6, static_cast<int32_t>(spec.colors.size()) - 1);
  for (size_t i = 0; i < spec.colors.size(); ++i) {
    const size_t entry = table + 8 + 8 * i;
    Put16(data, entry, spec.colors[i].value);
    Put16(data, entry + 2, spec.colors[i].red);
    Put16(data, entry + 4, spec.colors[i].green);
    Put16(data, entry + 6, spec.colors[i].blue);
  }

  const auto perByte = static_cast<size_t>(8 / spec.pixelSize);
  for (const std::string& row : spec.pixels) {
    Bytes line(pixelRowBytes, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      const size_t shift = 8 - static_cast<size_t>(spec.pixelSize) * (x % perByte + 1);
      line[x / perByte] |= static_cast<uint8_t>(HexIndex(row[x]) << shift);
    }
    data.insert(data.end(), line.begin(), line.end());
  }
  return data;
}

/// An empty in-memory resource container over a handle that lives with it.
class MemorySet {
 public:
  static constexpr uint32_t kColorIconType = 0x6369636E;  // cicn

  MemorySet() : image_(gMemoryManager->NewEmptyHandle()), set_(new VMemoryResourceSet(image_, true)) {}
  ~MemorySet() {
    delete set_;
    gMemoryManager->DisposeHandle(image_);
  }
  MemorySet(const MemorySet&) = delete;
  MemorySet& operator=(const MemorySet&) = delete;

  /// Adds a 'cicn'; false when the set did not take it under that id.
  bool Add(int16_t id, const std::string& name, const Bytes& data) {
    VUniStr255 text;
    text.SetFromWinCString(name.c_str());
    return set_->AddResource(kColorIconType, id, name.empty() ? nullptr : &text, data.data(),
                             static_cast<int32_t>(data.size())) == id;
  }
  bool Remove(int16_t id) { return set_->RemoveResource(kColorIconType, id); }
  VMemoryResourceSet* get() { return set_; }

 private:
  VMemoryHandle image_;
  VMemoryResourceSet* set_;
};

}  // namespace icon_test
