#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/values/VValue.h"

template <int32_t Capacity>
class VInlineWideInteger;

/// A wide integer with a 16-byte buffer of its own: the factory's kind-4
/// value, every working value and every result of the arithmetic.
using VWideInteger16 = VInlineWideInteger<16>;
/// A wide integer with a 12-byte buffer of its own, as a fixed decimal
/// embeds it.
using VWideInteger12 = VInlineWideInteger<12>;

/// The wide integer (kind 4): a signed integer of N bytes in two's
/// complement, least significant byte first. All arithmetic runs one byte at
/// a time with explicit carries. An operand narrower than the other is read
/// sign-extended, so widths mix freely; results are as wide as the wider
/// operand and wrap modulo 2^(8N).
///
/// This class works on storage it does not own, so it is not copied; the
/// inline variants below carry their own buffer and copy it.
class VWideInteger : public VSingleValue {
 public:
  static constexpr int32_t kMinWidth = 8;
  static constexpr int32_t kMaxWidth = 16;

  /// Over width bytes at data that the caller owns and keeps alive. A width
  /// outside 8..16 is held to that range, which the storage must then hold.
  /// With clear, the bytes become 0 at once.
  VWideInteger(int32_t width, uint8_t* data, bool clear);
  VWideInteger(const VWideInteger&) = delete;
  VWideInteger& operator=(const VWideInteger&) = delete;

  /// A 16-byte-buffer wide integer of the same width, bytes and null flag.
  VValue* Clone() override;
  bool IsData() override { return true; }
  bool IsNumeric() override { return true; }
  VValueKind GetKind() override { return kWideIntegerKind; }
  /// All bytes 0, not null.
  void Clear() override;
  /// True when the low 4 bytes are not all zero.
  bool GetBoolean(int32_t index = -1) override;
  /// The low 2 bytes.
  int16_t GetShort(int32_t index = -1) override;
  /// The low 4 bytes.
  int32_t GetLong(int32_t index = -1) override;
  /// The low 8 bytes.
  int64_t GetLongLong(int32_t index = -1) override;
  /// The low 4 bytes.
  int32_t GetTime(int32_t index = -1) override;
  /// The double nearest to the exact value.
  double GetReal(int32_t index = -1) override;
  /// A wide destination takes the bytes (CopyBytes); any other takes what
  /// it can through its AssignFrom.
  void ConvertTo(VValue& destination, int32_t index = -1) override;
  /// The exact decimal text: a "-" for a negative value, no grouping and no
  /// leading zeros.
  void GetText(VString& text, VValue* format, int32_t index = -1) override;
  /// The argument's low byte; the null flag stays.
  void SetBoolean(bool value, int32_t index = -1) override;
  /// Sign-extended; the null flag stays.
  void SetShort(int16_t value, int32_t index = -1) override;
  /// Sign-extended; the null flag stays.
  void SetLong(int32_t value, int32_t index = -1) override;
  /// The 64-bit integer of the two words, sign-extended; the null flag
  /// stays.
  void SetLongLong(uint32_t low, int32_t high, int32_t index = -1) override;
  /// Truncated toward zero and exact for every integral real the width
  /// holds; beyond the width the largest or smallest value, a NaN 0. The
  /// value becomes not null.
  void SetReal(double value, int32_t index = -1) override;
  /// The null flag from the source; a source then not null gives its number
  /// as it converts itself into a wide integer (texts and dates give 0).
  void AssignFromValue(VValue& source, int32_t index = -1) override;
  /// The null flag from the text; a text then not null gives its digits,
  /// negated when a "-" stands anywhere. Other characters are skipped;
  /// digits beyond the width wrap. A null text leaves the bytes alone.
  void SetFromString(VString& text, int32_t index = -1) override;
  /// Against the other value as it converts itself into a wide integer; the
  /// null flags are not looked at.
  int32_t Compare(VValue& other, bool exact, int32_t index = -1) override;
  /// Takes N bytes; the null flag stays.
  const uint8_t* ReadFromBuffer(const uint8_t* buffer, int32_t index = -1) override;
  uint8_t* WriteToBuffer(uint8_t* buffer, int32_t index = -1) override;
  /// N.
  int32_t GetFlatSize() override { return width_; }

  /// The other's value in this width: sign-extended when narrower, its low
  /// bytes when wider. The null flag is not copied.
  void CopyBytes(const VWideInteger& other);
  /// The low 4 bytes as a signed integer.
  int32_t GetLow32() const;
  /// The low 8 bytes as a signed integer.
  int64_t GetLow64() const;
  bool IsEqual(const VWideInteger& other) const;
  /// Signed: this value is the greater.
  bool IsGreater(const VWideInteger& other) const;
  /// Signed: this value is the smaller.
  bool IsLess(const VWideInteger& other) const;

  // The operations answering a new value give it the wider of the two
  // widths; the null flags are ignored and the result is not null.
  VWideInteger16 Add(const VWideInteger& other) const;
  VWideInteger16 Subtract(const VWideInteger& other) const;
  VWideInteger16 Multiply(const VWideInteger& other) const;
  /// The quotient truncated toward zero. A divisor of zero answers 0, null.
  VWideInteger16 Divide(const VWideInteger& other) const;
  /// -this in this width; the most negative value is its own negation.
  VWideInteger16 Negated() const;
  /// Shifted left by count bits in this width; a negative count shifts
  /// nothing.
  VWideInteger16 ShiftedLeft(int32_t count) const;

  // The in-place forms keep this value's width; the null flag stays, except
  // that a division by zero leaves 0 and null.
  void AddInPlace(const VWideInteger& other);
  void SubtractInPlace(const VWideInteger& other);
  void MultiplyInPlace(const VWideInteger& other);
  void DivideInPlace(const VWideInteger& other);
  void NegateInPlace();
  /// Shifts left by one bit; the top bit is lost.
  void ShiftLeftOne();
  /// Shifts left by one bit taking the other's top bit as the new lowest
  /// bit; then shifts the other left by one bit.
  void ShiftLeftOneFrom(VWideInteger& other);
  /// The unsigned value, exact. A value of 2^31 or more makes this value
  /// not null; below it the null flag stays.
  void SetUnsignedLong(uint32_t value);
  /// The unsigned 64-bit value of the two words, exact. A value of 2^63 or
  /// more makes this value not null; below it the null flag stays.
  void SetUnsignedLongLong(uint32_t low, uint32_t high);

 protected:
  /// Byte i of the value, sign-extended past the width.
  uint8_t ByteAt(int32_t i) const { return i < width_ ? data_[i] : SignFill(); }
  /// 0xFF for a negative value, else 0.
  uint8_t SignFill() const;
  bool IsNegative() const { return (data_[width_ - 1] & 0x80) != 0; }
  /// All bytes the byte.
  void Fill(uint8_t byte);
  /// The other's null flag and value, as AssignFromValue takes them.
  void TakeWide(const VWideInteger& other);
  /// Writes the decimal text with no terminator; answers its length (at
  /// most kTextRoom).
  int32_t FormatDecimal(char* out) const;

  /// Room for the text of the widest value: a sign and 39 digits.
  static constexpr int32_t kTextRoom = 40;

  int32_t width_;
  uint8_t* data_;
};

/// A wide integer whose data pointer aims at a buffer of Capacity bytes in
/// the object itself. A copy takes its own buffer, never the source's.
template <int32_t Capacity>
class VInlineWideInteger : public VWideInteger {
  static_assert(Capacity >= kMinWidth && Capacity <= kMaxWidth);

 public:
  /// Capacity bytes holding 0, not null.
  VInlineWideInteger() : VWideInteger(Capacity, bytes_, false) {}
  /// Capacity bytes holding the integer, not null.
  explicit VInlineWideInteger(int64_t value) : VInlineWideInteger() {
    SetLongLong(static_cast<uint32_t>(value), static_cast<int32_t>(value >> 32));
  }
  /// Capacity bytes holding the other's value, with its null flag.
  explicit VInlineWideInteger(const VWideInteger& other) : VInlineWideInteger() { TakeWide(other); }
  VInlineWideInteger(const VInlineWideInteger& other) : VWideInteger(other.width_, bytes_, false) {
    CopyFrom(other);
  }
  VInlineWideInteger& operator=(const VInlineWideInteger& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  /// Holding 0, not null, in width bytes of the buffer (held to 8..Capacity).
  static VInlineWideInteger OfWidth(int32_t width) { return VInlineWideInteger(width, nullptr); }

 private:
  // The second parameter only tells this constructor from the public ones.
  VInlineWideInteger(int32_t width, std::nullptr_t)
      : VWideInteger(width < Capacity ? width : Capacity, bytes_, false) {}

  void CopyFrom(const VInlineWideInteger& other) {
    width_ = other.width_;
    for (int32_t i = 0; i < width_; ++i) bytes_[i] = other.bytes_[i];
    null_ = other.null_;
  }

  // Zero from the start, so the base never writes bytes not yet made.
  uint8_t bytes_[Capacity] = {};
};
