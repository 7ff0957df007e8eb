#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/streams/ByteOrder.h"

/// The host's kinds of values, as its value records and fields carry them.
enum HostValueKind : int32_t {
  kHostStringKind = 0,        // i16 length at 2, count byte and 255 characters at 4
  kHostRealKind = 1,          // 8-byte real at 2
  kHostTextKind = 2,          // i16 length at 2, handle at 4, no terminator
  kHostFieldPictureKind = 3,  // the picture kind of table fields
  kHostDateKind = 4,          // day, month, year at 2, 4, 6
  kHostUndefinedKind = 5,
  kHostBooleanKind = 6,       // byte at 2, stored as a 32-bit 0 or 1
  kHostShortKind = 8,         // 32-bit value at 2 whose low half is the integer
  kHostLongKind = 9,          // at 2
  kHostPictureKind = 10,      // size at 2, handle at 6
  kHostTimeKind = 11,         // seconds at 2
  kHostTwoDimensionalKind = 13,  // a row table of 12-byte array records
  kHostRealArrayKind = 14,
  kHostShortArrayKind = 15,
  kHostLongArrayKind = 16,
  kHostDateArrayKind = 17,
  kHostTextArrayKind = 18,     // 6-byte elements: i16 length, handle
  kHostPictureArrayKind = 19,  // 4-byte elements: a handle
  kHostNoArrayKind = 20,       // not converted
  kHostFixedTextArrayKind = 21,  // i16 width word, then the texts
  kHostBooleanArrayKind = 22,    // one bit an element
  kHostReferenceKind = 23,       // a variable reference: a 38-byte handle at 2
  kHostPascalStringKind = 24,    // as kind 0
  kHostWideIntegerKind = 25,
  kHostArray26Kind = 26,       // a numeric array the host does not describe further
  kHostReal28Kind = 28,          // as kind 1
  kHostArray29Kind = 29,       // read as a real array of zeros
  kHostBlobKind = 30,            // size at 2, handle at 6
};

/// The host's value record: a kind byte at 0 and a payload from 2, in the
/// machine's own byte order. A record is 260 bytes as a whole (and as a
/// method's argument slot); an array record needs only its first 12 bytes,
/// which is all a two-dimensional array's row table gives each row. The
/// record is read and written through these offsets, never as a struct.
///
/// The bytes are the object's only member, so a record's address is the
/// address of its first byte; the bridge takes records as that address.
class VHostValue {
 public:
  static constexpr int32_t kSize = 260;
  /// An array record: kind, last element, data handle, current element.
  static constexpr int32_t kArrayRecordSize = 12;

  enum Field : int32_t {
    kKind = 0,
    kPayload = 2,
    // Single values.
    kStringLength = 2,  // kinds 0 and 24
    kStringText = 4,    // count byte, then up to 255 characters
    kTextLength = 2,    // kind 2: a text slot (i16 length, handle)
    kTextHandle = 4,
    kDateDay = 2,
    kDateMonth = 4,
    kDateYear = 6,
    kDataSize = 2,      // kinds 10 and 30
    kDataHandle = 6,
    kReferenceHandle = 2,  // kind 23
    // Arrays.
    kLastElement = 2,
    kArrayHandle = 6,
    kCurrentElement = 10,
  };

  /// Most characters a string record holds.
  static constexpr int32_t kStringMax = 255;

  /// A text slot: the count of the characters, then the handle that holds
  /// them, without a terminator. Kind 2 has one at 2, kind 18 one an element.
  enum TextSlotField : int32_t {
    kTextSlotLength = 0,
    kTextSlotHandle = 2,
    kTextSlotSize = 6,
  };

  /// The elements of an array in its data handle: element i of a
  /// fixed-size kind at i x its size, element 0 included.
  enum ElementSize : int32_t {
    kRealElementSize = 8,
    kShortElementSize = 2,
    kLongElementSize = 4,
    kDateElementSize = 6,
    kTextElementSize = kTextSlotSize,
    kPictureElementSize = 4,  // a handle
  };
  enum ElementField : int32_t {
    kElementValue = 0,  // numbers and pictures: the element as a whole
    kDateElementDay = 0,
    kDateElementMonth = 2,
    kDateElementYear = 4,
  };

  /// Kind 21: a width word, then element i at kWidthWordSize + i x stride,
  /// each a count byte and at most width - 1 characters.
  static constexpr int32_t kWidthWord = 0;
  static constexpr int32_t kWidthWordSize = 2;
  /// Odd widths are laid out one byte further apart, as the host does.
  static int32_t FixedTextStride(int16_t width) { return (int32_t{width} + 1) & ~1; }
  /// Most characters an element of the width takes: width - 1, and never
  /// more than its count byte can say.
  static int32_t FixedTextMaxChars(int16_t width) {
    return std::min<int32_t>(int32_t{width} - 1, kStringMax);
  }
  /// The width word of a kind-21 handle's bytes; 0 when they cannot hold one.
  static int16_t FixedTextWidth(const uint8_t* data, int32_t size) {
    return size >= kWidthWordSize ? GetI16(data, kWidthWord) : int16_t{0};
  }

  /// Kind 22: one bit an element, element i in bit i % 8 of byte i / 8.
  static constexpr int32_t kBitsPerByte = 8;
  static bool GetElementBit(const uint8_t* data, int32_t index) {
    return (data[index / kBitsPerByte] >> (index % kBitsPerByte)) & 1;
  }
  static void SetElementBit(uint8_t* data, int32_t index, bool flag) {
    const auto mask = static_cast<uint8_t>(1u << (index % kBitsPerByte));
    uint8_t& byte = data[index / kBitsPerByte];
    byte = flag ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
  }

  VHostValue() { std::memset(bytes_, 0, sizeof bytes_); }

  // Fields of any record (one in this object, one the host lent, a row of a
  // two-dimensional table) and of array elements, in the machine's order
  // and at any alignment.
  static int16_t GetI16(const uint8_t* record, int32_t offset) {
    return LoadNative<int16_t>(record + offset);
  }
  static int32_t GetI32(const uint8_t* record, int32_t offset) {
    return LoadNative<int32_t>(record + offset);
  }
  static uint32_t GetU32(const uint8_t* record, int32_t offset) {
    return LoadNative<uint32_t>(record + offset);
  }
  static double GetReal(const uint8_t* record, int32_t offset) {
    return LoadNative<double>(record + offset);
  }
  static void SetI16(uint8_t* record, int32_t offset, int16_t value) {
    StoreNative(record + offset, value);
  }
  static void SetI32(uint8_t* record, int32_t offset, int32_t value) {
    StoreNative(record + offset, value);
  }
  static void SetU32(uint8_t* record, int32_t offset, uint32_t value) {
    StoreNative(record + offset, value);
  }
  static void SetReal(uint8_t* record, int32_t offset, double value) {
    StoreNative(record + offset, value);
  }

  uint8_t* Bytes() { return bytes_; }
  const uint8_t* Bytes() const { return bytes_; }
  uint8_t Kind() const { return bytes_[kKind]; }
  void SetKind(uint8_t kind) { bytes_[kKind] = kind; }

 private:
  uint8_t bytes_[kSize];
};

static_assert(sizeof(VHostValue) == VHostValue::kSize);
