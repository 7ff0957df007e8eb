#include "foundation/resources/SwapRsrcProc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

#include "foundation/resources/SwapRsrcLayoutsPrivate.h"
#include "foundation/resources/VResourceSwapper.h"
#include "foundation/streams/ByteOrder.h"

namespace {

using swaprsrc::Op;
using swaprsrc::Step;

constexpr uint32_t kDirectionMask = 0xFF;  // an 8-bit flag passed in 32 bits
constexpr uint32_t kToStored = 0;
constexpr int64_t kInt16Bytes = 2;
constexpr int64_t kInt32Bytes = 4;
constexpr int16_t kByteTableFlag = 1;  // "macu"/"winu": k = 1 is a full table
constexpr int kByteTableEntries = 256;

uint16_t ReadNative16(const uint8_t* bytes) {
  return std::bit_cast<uint16_t>(std::array<uint8_t, 2>{bytes[0], bytes[1]});
}

// A width that may come out negative counts as nothing, so the position never
// moves backwards.
int64_t EvenWidth(int16_t width) {
  if (width <= 0) return 0;
  return width + (width & 1);
}

// Walks a layout over the data. A field is converted only when it lies wholly
// inside the data; the position passes it either way, and every list stops
// at the end of the data, so nothing outside [data, data + size) is touched.
class Walker {
 public:
  Walker(uint8_t* data, int32_t size, bool toStored)
      : data_(data), end_(size), toStored_(toStored) {}

  void Run(std::span<const Step> steps) {
    int32_t count = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      switch (step.op) {
        case Op::kInt16:
          for (uint16_t n = 0; n < step.arg; ++n) Int16();
          break;
        case Op::kInt32:
          for (uint16_t n = 0; n < step.arg; ++n) Int32();
          break;
        case Op::kBytes:
          pos_ += step.arg;
          break;
        case Op::kCount:
          count = Number16();
          break;
        case Op::kSignedCount:
          count = std::max<int32_t>(0, static_cast<int16_t>(Number16()));
          break;
        case Op::kList:
          RunList(steps.subspan(i + 1, step.arg), count);
          i += step.arg;
          break;
        case Op::kPascalText:
          PascalText();
          break;
        case Op::kWords:
          Words();
          break;
        case Op::kCharToUnicode:
          CharToUnicode();
          break;
        case Op::kUnicodeToChar:
          UnicodeToChar();
          break;
      }
    }
  }

 private:
  bool Fits(int64_t width) const { return pos_ + width <= end_; }
  bool AtEnd() const { return pos_ >= end_; }

  void RunList(std::span<const Step> body, int32_t count) {
    for (int32_t record = 0; record < count && !AtEnd(); ++record) Run(body);
  }

  void Int16() {
    if (Fits(kInt16Bytes)) SwapBytes16(data_ + pos_);
    pos_ += kInt16Bytes;
  }

  void Int32() {
    if (Fits(kInt32Bytes)) SwapBytes32(data_ + pos_);
    pos_ += kInt32Bytes;
  }

  // A number that shapes what follows: read while it is in native order,
  // which is before reversing when storing and after when reading. 0 when
  // it lies outside the data.
  uint16_t Number16() {
    if (!Fits(kInt16Bytes)) {
      pos_ += kInt16Bytes;
      return 0;
    }
    uint8_t* field = data_ + pos_;
    pos_ += kInt16Bytes;
    if (toStored_) {
      const uint16_t value = ReadNative16(field);
      SwapBytes16(field);
      return value;
    }
    SwapBytes16(field);
    return ReadNative16(field);
  }

  void PascalText() {
    const int64_t length = AtEnd() ? 0 : data_[pos_];
    pos_ += 1 + length;
  }

  void Words() {
    if (AtEnd()) return;
    const int64_t words = (end_ - pos_) / kInt16Bytes;
    SwapBytes16Array(data_ + pos_, static_cast<int32_t>(words));
    pos_ += words * kInt16Bytes;
  }

  // k, then either a full byte table or n entries of a code and k bytes.
  void CharToUnicode() {
    const auto k = static_cast<int16_t>(Number16());
    if (k == kByteTableFlag) {
      for (int entry = 0; entry < kByteTableEntries && !AtEnd(); ++entry) Int16();
      return;
    }
    const int64_t width = EvenWidth(k);
    const uint16_t entries = Number16();
    for (int32_t entry = 0; entry < entries && !AtEnd(); ++entry) {
      Int16();
      pos_ += width;
    }
  }

  // w, n, then n ranges of codes first to last with w bytes per code.
  void UnicodeToChar() {
    const int64_t width = EvenWidth(static_cast<int16_t>(Number16()));
    const uint16_t ranges = Number16();
    for (int32_t range = 0; range < ranges && !AtEnd(); ++range) {
      const int64_t first = Number16();
      const int64_t last = Number16();
      pos_ += std::max<int64_t>(0, last - first + 1) * width;
    }
  }

  uint8_t* data_;
  int64_t end_;
  int64_t pos_ = 0;
  bool toStored_;
};

bool AskSwapper(uint32_t direction, uint32_t type, int32_t size, void* data) {
  VResourceSwapper* swapper = GetResourceSwapper();
  if (swapper == nullptr) return false;
  return swapper->SwapResource(direction, type, size, data);
}

}  // namespace

bool SwapRsrcProc(uint32_t direction, uint32_t type, int32_t size, void* data) {
  const swaprsrc::Layout* layout = swaprsrc::FindLayout(type);
  if (layout == nullptr) return AskSwapper(direction, type, size, data);
  if (data == nullptr || size <= 0) return true;
  Walker walker(static_cast<uint8_t*>(data), size, (direction & kDirectionMask) == kToStored);
  walker.Run(layout->steps);
  return true;
}
