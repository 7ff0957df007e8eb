#include "foundation/values/VWideInteger.h"

#include <cmath>
#include <cstdlib>

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"

namespace {

constexpr int32_t kBitsPerByte = 8;
constexpr uint8_t kSignBit = 0x80;
constexpr int32_t kDecimalBase = 10;
constexpr int32_t kByteValues = 256;
constexpr double kByteRange = 256.0;

// --- Byte strings of n bytes, least significant first --------------------

// One's complement of (x - 1), which is -x; the most negative value maps to
// itself.
void NegateBytes(uint8_t* bytes, int32_t n) {
  int32_t borrow = 1;
  for (int32_t i = 0; i < n; ++i) {
    int32_t d = bytes[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += kByteValues;
    bytes[i] = static_cast<uint8_t>(d ^ 0xFF);
  }
}

bool IsZero(const uint8_t* bytes, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The bytes as unsigned numbers, from the top: 1, 0 or -1.
int32_t CompareUnsigned(const uint8_t* a, const uint8_t* b, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  }
  return 0;
}

// a = a - b, modulo 2^(8n).
void SubtractBytes(uint8_t* a, const uint8_t* b, int32_t n) {
  int32_t borrow = 0;
  for (int32_t i = 0; i < n; ++i) {
    int32_t d = a[i] - b[i] - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += kByteValues;
    a[i] = static_cast<uint8_t>(d);
  }
}

void ShiftLeftOneBit(uint8_t* bytes, int32_t n) {
  for (int32_t i = n - 1; i > 0; --i) {
    bytes[i] = static_cast<uint8_t>((bytes[i] << 1) | (bytes[i - 1] >> 7));
  }
  bytes[0] = static_cast<uint8_t>(bytes[0] << 1);
}

// Divides the unsigned number in place by a small divisor; answers the
// remainder.
int32_t DivideBySmall(uint8_t* bytes, int32_t n, int32_t divisor) {
  int32_t remainder = 0;
  for (int32_t i = n - 1; i >= 0; --i) {
    const int32_t t = remainder * kByteValues + bytes[i];
    bytes[i] = static_cast<uint8_t>(t / divisor);
    remainder = t % divisor;
  }
  return remainder;
}

bool BitAt(const uint8_t* bytes, int32_t bit) {
  return ((bytes[bit / kBitsPerByte] >> (bit % kBitsPerByte)) & 1) != 0;
}

int32_t WiderOf(int32_t a, int32_t b) { return a > b ? a : b; }

}  // namespace

VWideInteger::VWideInteger(int32_t width, uint8_t* data, bool clear)
    : width_(width < kMinWidth ? kMinWidth : (width > kMaxWidth ? kMaxWidth : width)), data_(data) {
  if (clear) Clear();
}

// --- Value protocol ----------------------------------------------------------

VValue* VWideInteger::Clone() {
  auto* copy = new VWideInteger16(VWideInteger16::OfWidth(width_));
  copy->CopyBytes(*this);
  copy->null_ = null_;
  return copy;
}

void VWideInteger::Clear() {
  Fill(0);
  SetNull(false, -1);
}

bool VWideInteger::GetBoolean(int32_t) { return GetLow32() != 0; }
int16_t VWideInteger::GetShort(int32_t) { return static_cast<int16_t>(GetLow32()); }
int32_t VWideInteger::GetLong(int32_t) { return GetLow32(); }
int64_t VWideInteger::GetLongLong(int32_t) { return GetLow64(); }
int32_t VWideInteger::GetTime(int32_t) { return GetLow32(); }

// Read back from the exact text, so the answer is the nearest double.
double VWideInteger::GetReal(int32_t) {
  char text[kTextRoom + 1];
  text[FormatDecimal(text)] = '\0';
  return std::strtod(text, nullptr);
}

void VWideInteger::ConvertTo(VValue& destination, int32_t index) {
  if (auto* wide = dynamic_cast<VWideInteger*>(&destination)) {
    wide->CopyBytes(*this);
    return;
  }
  // Any other destination takes what it can, as for a kind without a
  // numeric meaning: its bytes are not a wide integer's.
  VValue::ConvertTo(destination, index);
}

// A format value would reformat the text through the string's number
// formatting, which the strings do not offer yet; the plain text stands.
void VWideInteger::GetText(VString& text, VValue* format, int32_t) {
  char digits[kTextRoom];
  const int32_t count = FormatDecimal(digits);
  text.SetFromChars8(reinterpret_cast<const uint8_t*>(digits), 0, count, kWindowsCharset);
  ApplyNumberFormatValue(text, format);
}

void VWideInteger::SetBoolean(bool value, int32_t) { SetLong(value ? 1 : 0); }
void VWideInteger::SetShort(int16_t value, int32_t) { SetLong(value); }

void VWideInteger::SetLong(int32_t value, int32_t) {
  Fill(value < 0 ? 0xFF : 0x00);
  const auto bits = static_cast<uint32_t>(value);
  for (int32_t i = 0; i < 4; ++i) data_[i] = static_cast<uint8_t>(bits >> (kBitsPerByte * i));
}

void VWideInteger::SetLongLong(uint32_t low, int32_t high, int32_t) {
  Fill(high < 0 ? 0xFF : 0x00);
  const auto highBits = static_cast<uint32_t>(high);
  for (int32_t i = 0; i < 4; ++i) {
    data_[i] = static_cast<uint8_t>(low >> (kBitsPerByte * i));
    data_[i + 4] = static_cast<uint8_t>(highBits >> (kBitsPerByte * i));
  }
}

// Straight from the double: a detour through its text would lose the digits
// past the fourteenth and run the exponent's digits into the number.
void VWideInteger::SetReal(double value, int32_t) {
  SetNull(false, -1);
  Fill(0);
  if (std::isnan(value)) return;
  const bool negative = value < 0.0;
  double magnitude = std::trunc(std::fabs(value));
  if (magnitude >= std::ldexp(1.0, kBitsPerByte * width_ - 1)) {
    // The top magnitude a negative value holds is the saturation itself.
    Fill(negative ? 0x00 : 0xFF);
    data_[width_ - 1] = negative ? kSignBit : static_cast<uint8_t>(~kSignBit);
    return;
  }
  // Division by 256 and the remainder are exact on integral doubles.
  for (int32_t i = 0; i < width_ && magnitude > 0.0; ++i) {
    data_[i] = static_cast<uint8_t>(std::fmod(magnitude, kByteRange));
    magnitude = std::floor(magnitude / kByteRange);
  }
  if (negative) NegateInPlace();
}

void VWideInteger::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  if (auto* wide = dynamic_cast<VWideInteger*>(&source)) {
    CopyBytes(*wide);
    return;
  }
  // Any other kind hands itself over as it would to a wide destination.
  VWideInteger16 working;
  source.ConvertTo(working, -1);
  CopyBytes(working);
}

void VWideInteger::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  Fill(0);
  bool negative = false;
  const int32_t length = text.GetLength();
  for (int32_t position = 1; position <= length; ++position) {
    const char16_t c = text.GetCharAt(position);
    if (c == u'-') negative = true;
    if (c < u'0' || c > u'9') continue;
    // this = this x 10 + digit, wrapping at the width.
    int32_t carry = c - u'0';
    for (int32_t i = 0; i < width_; ++i) {
      const int32_t t = data_[i] * kDecimalBase + carry;
      data_[i] = static_cast<uint8_t>(t);
      carry = t >> kBitsPerByte;
    }
  }
  if (negative) NegateInPlace();
}

int32_t VWideInteger::Compare(VValue& other, bool, int32_t) {
  VWideInteger16 working;
  other.ConvertTo(working, -1);
  if (IsEqual(working)) return 0;
  return IsGreater(working) ? 1 : -1;
}

const uint8_t* VWideInteger::ReadFromBuffer(const uint8_t* buffer, int32_t) {
  for (int32_t i = 0; i < width_; ++i) data_[i] = buffer[i];
  return buffer + width_;
}

uint8_t* VWideInteger::WriteToBuffer(uint8_t* buffer, int32_t) {
  for (int32_t i = 0; i < width_; ++i) buffer[i] = data_[i];
  return buffer + width_;
}

// --- Bytes and comparison ----------------------------------------------------

void VWideInteger::CopyBytes(const VWideInteger& other) {
  // Upward, so copying from itself is harmless.
  for (int32_t i = 0; i < width_; ++i) data_[i] = other.ByteAt(i);
}

int32_t VWideInteger::GetLow32() const {
  uint32_t bits = 0;
  for (int32_t i = 3; i >= 0; --i) bits = (bits << kBitsPerByte) | data_[i];
  return static_cast<int32_t>(bits);
}

int64_t VWideInteger::GetLow64() const {
  uint64_t bits = 0;
  for (int32_t i = 7; i >= 0; --i) bits = (bits << kBitsPerByte) | data_[i];
  return static_cast<int64_t>(bits);
}

bool VWideInteger::IsEqual(const VWideInteger& other) const {
  const int32_t width = WiderOf(width_, other.width_);
  for (int32_t i = 0; i < width; ++i) {
    if (ByteAt(i) != other.ByteAt(i)) return false;
  }
  return true;
}

// Of two values with the same sign, the unsigned order of their two's
// complement bytes is their order.
bool VWideInteger::IsGreater(const VWideInteger& other) const {
  if (IsNegative() != other.IsNegative()) return other.IsNegative();
  const int32_t width = WiderOf(width_, other.width_);
  for (int32_t i = width - 1; i >= 0; --i) {
    if (ByteAt(i) != other.ByteAt(i)) return ByteAt(i) > other.ByteAt(i);
  }
  return false;
}

bool VWideInteger::IsLess(const VWideInteger& other) const { return other.IsGreater(*this); }

// --- Arithmetic --------------------------------------------------------------

VWideInteger16 VWideInteger::Add(const VWideInteger& other) const {
  VWideInteger16 result = VWideInteger16::OfWidth(WiderOf(width_, other.width_));
  VWideInteger& out = result;
  int32_t carry = 0;
  for (int32_t i = 0; i < out.width_; ++i) {
    const int32_t s = ByteAt(i) + other.ByteAt(i) + carry;
    out.data_[i] = static_cast<uint8_t>(s);
    carry = s >> kBitsPerByte;
  }
  return result;
}

VWideInteger16 VWideInteger::Subtract(const VWideInteger& other) const {
  VWideInteger16 result = VWideInteger16::OfWidth(WiderOf(width_, other.width_));
  VWideInteger& out = result;
  out.CopyBytes(*this);
  uint8_t subtrahend[kMaxWidth];
  for (int32_t i = 0; i < out.width_; ++i) subtrahend[i] = other.ByteAt(i);
  SubtractBytes(out.data_, subtrahend, out.width_);
  return result;
}

// Schoolbook, keeping only the low bytes: modulo 2^(8N) the product of the
// sign-extended operands is the signed product.
VWideInteger16 VWideInteger::Multiply(const VWideInteger& other) const {
  VWideInteger16 result = VWideInteger16::OfWidth(WiderOf(width_, other.width_));
  VWideInteger& out = result;
  const int32_t width = out.width_;
  for (int32_t i = 0; i < width; ++i) {
    int32_t carry = 0;
    for (int32_t j = 0; j < width - i; ++j) {
      const int32_t t = out.data_[i + j] + ByteAt(j) * other.ByteAt(i) + carry;
      out.data_[i + j] = static_cast<uint8_t>(t);
      carry = t >> kBitsPerByte;
    }
  }
  return result;
}

// Restoring long division of the magnitudes, one bit at a time from the top.
// A magnitude is at most 2^(8N-1) (the most negative value's, read unsigned),
// so the remainder, below the divisor, never overflows when shifted.
VWideInteger16 VWideInteger::Divide(const VWideInteger& other) const {
  VWideInteger16 result = VWideInteger16::OfWidth(WiderOf(width_, other.width_));
  VWideInteger& out = result;
  const int32_t width = out.width_;
  uint8_t dividend[kMaxWidth];
  uint8_t divisor[kMaxWidth];
  uint8_t remainder[kMaxWidth] = {};
  for (int32_t i = 0; i < width; ++i) {
    dividend[i] = ByteAt(i);
    divisor[i] = other.ByteAt(i);
  }
  if (IsZero(divisor, width)) {
    out.null_ = true;
    return result;
  }
  if (IsNegative()) NegateBytes(dividend, width);
  if (other.IsNegative()) NegateBytes(divisor, width);
  for (int32_t bit = kBitsPerByte * width - 1; bit >= 0; --bit) {
    ShiftLeftOneBit(remainder, width);
    if (BitAt(dividend, bit)) remainder[0] |= 1;
    if (CompareUnsigned(remainder, divisor, width) < 0) continue;
    SubtractBytes(remainder, divisor, width);
    out.data_[bit / kBitsPerByte] |= static_cast<uint8_t>(1 << (bit % kBitsPerByte));
  }
  if (IsNegative() != other.IsNegative()) NegateBytes(out.data_, width);
  return result;
}

VWideInteger16 VWideInteger::Negated() const {
  VWideInteger16 result = VWideInteger16::OfWidth(width_);
  result.CopyBytes(*this);
  result.NegateInPlace();
  return result;
}

VWideInteger16 VWideInteger::ShiftedLeft(int32_t count) const {
  VWideInteger16 result = VWideInteger16::OfWidth(width_);
  VWideInteger& out = result;
  if (count < 0) count = 0;
  const int32_t byteShift = count / kBitsPerByte;
  const int32_t bitShift = count % kBitsPerByte;
  for (int32_t i = width_ - 1; i >= byteShift; --i) {
    const int32_t from = i - byteShift;
    int32_t bits = data_[from] << bitShift;
    if (bitShift != 0 && from > 0) bits |= data_[from - 1] >> (kBitsPerByte - bitShift);
    out.data_[i] = static_cast<uint8_t>(bits);
  }
  return result;
}

void VWideInteger::AddInPlace(const VWideInteger& other) { CopyBytes(Add(other)); }
void VWideInteger::SubtractInPlace(const VWideInteger& other) { CopyBytes(Subtract(other)); }
void VWideInteger::MultiplyInPlace(const VWideInteger& other) { CopyBytes(Multiply(other)); }

void VWideInteger::DivideInPlace(const VWideInteger& other) {
  VWideInteger16 quotient = Divide(other);
  CopyBytes(quotient);
  if (quotient.IsNull()) SetNull(true, -1);
}

void VWideInteger::NegateInPlace() { NegateBytes(data_, width_); }

void VWideInteger::ShiftLeftOne() { ShiftLeftOneBit(data_, width_); }

void VWideInteger::ShiftLeftOneFrom(VWideInteger& other) {
  const bool entering = other.IsNegative();
  ShiftLeftOne();
  if (entering) data_[0] |= 1;
  other.ShiftLeftOne();
}

void VWideInteger::SetUnsignedLong(uint32_t value) {
  if (value <= static_cast<uint32_t>(INT32_MAX)) {
    SetLong(static_cast<int32_t>(value));
    return;
  }
  // Exact: every 32-bit integer is a double.
  SetReal(static_cast<double>(value));
}

// The bytes directly: the nearest double of a value from 2^63 up may lose its
// low digits.
void VWideInteger::SetUnsignedLongLong(uint32_t low, uint32_t high) {
  if (high <= static_cast<uint32_t>(INT32_MAX)) {
    SetLongLong(low, static_cast<int32_t>(high));
    return;
  }
  Fill(0);
  for (int32_t i = 0; i < 4; ++i) {
    data_[i] = static_cast<uint8_t>(low >> (kBitsPerByte * i));
    data_[i + 4] = static_cast<uint8_t>(high >> (kBitsPerByte * i));
  }
  SetNull(false, -1);
}

// --- Helpers -----------------------------------------------------------------

uint8_t VWideInteger::SignFill() const { return IsNegative() ? 0xFF : 0x00; }

void VWideInteger::TakeWide(const VWideInteger& other) {
  SetNull(other.null_, -1);
  if (!null_) CopyBytes(other);
}

void VWideInteger::Fill(uint8_t byte) {
  for (int32_t i = 0; i < width_; ++i) data_[i] = byte;
}

// The digits come from the unsigned magnitude, so the most negative value,
// whose negation is itself, still has all of them.
int32_t VWideInteger::FormatDecimal(char* out) const {
  uint8_t magnitude[kMaxWidth];
  for (int32_t i = 0; i < width_; ++i) magnitude[i] = data_[i];
  const bool negative = IsNegative();
  if (negative) NegateBytes(magnitude, width_);
  char reversed[kTextRoom];
  int32_t digits = 0;
  do {
    reversed[digits++] = static_cast<char>('0' + DivideBySmall(magnitude, width_, kDecimalBase));
  } while (!IsZero(magnitude, width_));
  int32_t length = 0;
  if (negative) out[length++] = '-';
  while (digits > 0) out[length++] = reversed[--digits];
  return length;
}
