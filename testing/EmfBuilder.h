#pragma once

// Hand-written enhanced metafiles for tests and seed corpora: the header
// record, any records with their data, and the end record, laid out as the
// public format has them (little-endian) rather than as the system's own
// writers do. The header's byte and record counts follow what was added
// unless a test gives its own. Header-only, like PictBuilder.h.

#include <cstdint>
#include <vector>

namespace emf_test {

using Bytes = std::vector<uint8_t>;

inline void PutLe32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutLe16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

class EmfBuilder {
 public:
  static constexpr uint32_t kHeaderType = 1;
  static constexpr uint32_t kEofType = 14;
  static constexpr uint32_t kHeaderSize = 88;
  static constexpr uint32_t kEofSize = 20;
  static constexpr uint32_t kSignature = 0x464D4520;  // " EMF"

  /// The frame in hundredths of a millimetre: left, top, right, bottom.
  EmfBuilder(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : frame_{left, top, right, bottom} {}

  /// The bounds in device pixels (0 0 0 0 unless given).
  EmfBuilder& Bounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    bounds_[0] = left;
    bounds_[1] = top;
    bounds_[2] = right;
    bounds_[3] = bottom;
    return *this;
  }

  /// The reference device: 1280 x 960 pixels on 320 x 240 mm unless given.
  EmfBuilder& Device(int32_t widthPx, int32_t heightPx, int32_t widthMm, int32_t heightMm) {
    device_[0] = widthPx;
    device_[1] = heightPx;
    device_[2] = widthMm;
    device_[3] = heightMm;
    return *this;
  }

  /// A record: type, size (8 + the data), then the data as it is. Data
  /// whose length is not a multiple of 4 makes a damaged record on purpose.
  EmfBuilder& Record(uint32_t type, const Bytes& data = {}) {
    PutLe32(records_, type);
    PutLe32(records_, static_cast<uint32_t>(8 + data.size()));
    records_.insert(records_.end(), data.begin(), data.end());
    ++recordCount_;
    return *this;
  }

  /// Bytes as they are, counted as no record: for damaged data.
  EmfBuilder& Raw(const Bytes& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  /// The header's total size field instead of the real size.
  EmfBuilder& TotalBytes(uint32_t bytes) {
    totalBytes_ = bytes;
    totalGiven_ = true;
    return *this;
  }

  /// The end record: type 14, size 20, no palette (its offset 16), the
  /// record's size again.
  EmfBuilder& End() {
    Bytes eof;
    PutLe32(eof, 0);
    PutLe32(eof, 16);
    PutLe32(eof, kEofSize);
    return Record(kEofType, eof);
  }

  /// The whole metafile: the header, then the records as added.
  Bytes Build() const {
    Bytes out;
    PutLe32(out, kHeaderType);
    PutLe32(out, kHeaderSize);
    for (const int32_t edge : bounds_) PutLe32(out, static_cast<uint32_t>(edge));
    for (const int32_t edge : frame_) PutLe32(out, static_cast<uint32_t>(edge));
    PutLe32(out, kSignature);
    PutLe32(out, 0x10000);  // version
    PutLe32(out, totalGiven_ ? totalBytes_
                             : static_cast<uint32_t>(kHeaderSize + records_.size()));
    PutLe32(out, recordCount_ + 1);  // the header counts
    PutLe16(out, 1);                 // handles: the metafile's own
    PutLe16(out, 0);                 // reserved
    PutLe32(out, 0);                 // no description
    PutLe32(out, 0);
    PutLe32(out, 0);  // no palette
    for (const int32_t size : device_) PutLe32(out, static_cast<uint32_t>(size));
    out.insert(out.end(), records_.begin(), records_.end());
    return out;
  }

 private:
  int32_t frame_[4];
  int32_t bounds_[4] = {0, 0, 0, 0};
  int32_t device_[4] = {1280, 960, 320, 240};
  Bytes records_;
  uint32_t recordCount_ = 0;
  uint32_t totalBytes_ = 0;
  bool totalGiven_ = false;
};

}  // namespace emf_test
