/*
 * Converts five scalar kinds to and from other values, streams and text, all on one pattern.
 * Getters cast what Stored() gives, which is zero without storage. Setters convert and go through
 * Set, which also makes the value not null. Stream reads, assignments and SetFromString use Put
 * instead, which leaves the null flag alone; the latter two then take the flag from their source
 * with TakeNullFrom. AssignFromValue takes it first and stops at a null, while AssignFrom first
 * stores whatever the source's getter gives.
 */
#include "foundation/values/VScalarValues.h"

#include <cmath>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VScalarSupportPrivate.h"

using scalar::JoinWords;
using scalar::Order;
using scalar::PutKindFor;
using scalar::SetLongLongOf;
using scalar::SkipData;

namespace {

// Stream widths of the data when there is no storage to read into.
constexpr int32_t kShortWidth = 2;
constexpr int32_t kLongWidth = 4;
constexpr int32_t kLongLongWidth = 8;
constexpr int32_t kDoubleWidth = 8;
constexpr int32_t kExtendedWidth = 10;

// A boolean setter given a number: 1 for anything but zero.
uint8_t TruthOf(bool value) { return value ? 1 : 0; }

// Zero and NaN are false.
bool RealIsTrue(double value) { return value != 0.0 && !std::isnan(value); }

// The width of one real as the stream reads it.
int32_t RealWidthFor(VStream& stream) {
  // GetByteOrders fills both orders, but the width depends on the first alone.
  int16_t from = 0;
  int16_t to = 0;
  stream.GetByteOrders(&from, &to);
  return from == kBigEndianExtended ? kExtendedWidth : kDoubleWidth;
}

}  // namespace

// --- Boolean ------------------------------------------------------------------

VBooleanRef::VBooleanRef(uint8_t* data, bool clear) : VScalarRef(data) {
  // The base has already set the data pointer, so clearing can write through it. VOwnedScalar
  // passes false because its own value member is constructed only after this constructor has run.
  if (clear) Clear();
}

int32_t VBooleanRef::ReadFrom(VStream& stream, int32_t) {
  // Without storage the data is still stepped over, so that whatever follows in the stream is read
  // from the right place. The width is 2 although the value takes one byte in memory.
  if (data_ == nullptr) return SkipData(stream, kShortWidth);
  // Reading data does not make a null value not null, because Put leaves the flag as it was.
  Put(TruthOf(stream.GetShort() != 0));
  return stream.GetStatus();
}

int32_t VBooleanRef::WriteTo(VStream& stream, int32_t tag) {
  // ReadFrom ignores its tag and does not take this kind back, so a reader of the tagged form must
  // have consumed it before calling ReadFrom.
  PutKindFor(stream, tag, GetKind());
  // The byte goes out unreduced: a stored 7 is written as 7, and ReadFrom turns it into 1.
  stream.PutShort(Stored());
  return stream.GetStatus();
}

// The clone has storage of its own, so it does not depend on the memory this value points at.
// Without storage here, it starts from 0.
VValue* VBooleanRef::Clone() { return new VBoolean(Stored()); }

bool VBooleanRef::GetBoolean(int32_t) { return Stored() != 0; }
// The number getters give the byte itself, so a stored 7 is 7 here and true in GetBoolean.
int16_t VBooleanRef::GetShort(int32_t) { return Stored(); }
int32_t VBooleanRef::GetLong(int32_t) { return Stored(); }
int64_t VBooleanRef::GetLongLong(int32_t) { return Stored(); }
int32_t VBooleanRef::GetTime(int32_t) { return Stored(); }
double VBooleanRef::GetReal(int32_t) { return Stored(); }

void VBooleanRef::ConvertTo(VValue& destination, int32_t) { destination.SetLong(Stored(), -1); }
void VBooleanRef::CopyTo(VValue& destination, int32_t) { destination.SetBoolean(Stored() != 0, -1); }

void VBooleanRef::SetBoolean(bool value, int32_t) { Set(TruthOf(value)); }
void VBooleanRef::SetShort(int16_t value, int32_t) { Set(TruthOf(value != 0)); }
void VBooleanRef::SetLong(int32_t value, int32_t) { Set(TruthOf(value != 0)); }
// Both words count: 4294967296 arrives as low 0 and high 1, and must still be true.
void VBooleanRef::SetLongLong(uint32_t low, int32_t high, int32_t) { Set(TruthOf(low != 0 || high != 0)); }
void VBooleanRef::SetTime(int32_t seconds, int32_t) { Set(TruthOf(seconds != 0)); }
void VBooleanRef::SetReal(double value, int32_t) { Set(TruthOf(RealIsTrue(value))); }

void VBooleanRef::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  // Truth is judged on the source's 32-bit integer. A real of 0.5 truncates to 0 and is stored as
  // false, whereas AssignFrom asks for the boolean and stores true.
  Put(TruthOf(source.GetLong(-1) != 0));
}

void VBooleanRef::AssignFrom(VValue& source, int32_t) {
  // A null source overwrites the byte as well, and the flag follows after.
  Put(TruthOf(source.GetBoolean(-1)));
  TakeNullFrom(source);
}

int32_t VBooleanRef::Compare(VValue& other, bool, int32_t) {
  const uint8_t mine = Stored();
  // The byte is compared unreduced: 1 equals a true, while 7 differs from 1 and ranks above it.
  // Neither side's null flag is looked at.
  if (mine == TruthOf(other.GetBoolean(-1))) return 0;
  return mine != 0 ? 1 : -1;
}

void VBooleanRef::GetText(VString& text, VValue* format, int32_t) {
  // The plain text has to be in place first, since the format is applied to that same text.
  text.SetBoolean(Stored() != 0, -1);
  ApplyTextFormatValue(text, format);
}

void VBooleanRef::SetFromString(VString& text, int32_t) {
  TakeNullFrom(text);
  Put(TruthOf(text.GetBoolean(-1)));
}

// --- 16-bit -------------------------------------------------------------------

VShortRef::VShortRef(int16_t* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VShortRef::ReadFrom(VStream& stream, int32_t) {
  if (data_ == nullptr) return SkipData(stream, kShortWidth);
  Put(stream.GetShort());
  return stream.GetStatus();
}

int32_t VShortRef::WriteTo(VStream& stream, int32_t tag) {
  PutKindFor(stream, tag, GetKind());
  stream.PutShort(Stored());
  return stream.GetStatus();
}

VValue* VShortRef::Clone() { return new VShort(Stored()); }

bool VShortRef::GetBoolean(int32_t) { return Stored() != 0; }
int16_t VShortRef::GetShort(int32_t) { return Stored(); }
int32_t VShortRef::GetLong(int32_t) { return Stored(); }
int64_t VShortRef::GetLongLong(int32_t) { return Stored(); }
int32_t VShortRef::GetTime(int32_t) { return Stored(); }
double VShortRef::GetReal(int32_t) { return Stored(); }

void VShortRef::ConvertTo(VValue& destination, int32_t) { destination.SetShort(Stored(), -1); }
void VShortRef::CopyTo(VValue& destination, int32_t) { destination.SetShort(Stored(), -1); }

void VShortRef::SetBoolean(bool value, int32_t) { Set(TruthOf(value)); }
void VShortRef::SetShort(int16_t value, int32_t) { Set(value); }
// Keeps the low 16 bits with no range check: 70000 is stored as 4464.
void VShortRef::SetLong(int32_t value, int32_t) { Set(static_cast<int16_t>(value)); }
// The high word has no influence, since the 16 bits kept all come from the low one.
void VShortRef::SetLongLong(uint32_t low, int32_t, int32_t) { Set(static_cast<int16_t>(low)); }
void VShortRef::SetTime(int32_t seconds, int32_t) { Set(static_cast<int16_t>(seconds)); }
// Goes through a wider integer because casting an out-of-range double straight to 16 bits is
// undefined. So 70000.9 becomes 70000 and then 4464.
void VShortRef::SetReal(double value, int32_t) { Set(static_cast<int16_t>(TruncateRealToInteger(value))); }

void VShortRef::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  // The 32-bit number is narrowed here, whereas AssignFrom leaves the narrowing to the source's
  // GetShort.
  Put(static_cast<int16_t>(source.GetLong(-1)));
}

void VShortRef::AssignFrom(VValue& source, int32_t) {
  Put(source.GetShort(-1));
  TakeNullFrom(source);
}

int32_t VShortRef::Compare(VValue& other, bool, int32_t) {
  // Compared in 32 bits, so the other side is not cut down first: 4464 against 70000 gives -1,
  // where 16-bit values would look equal.
  return Order<int32_t>(Stored(), other.GetLong(-1));
}

void VShortRef::GetText(VString& text, VValue* format, int32_t) {
  text.SetShort(Stored(), -1);
  ApplyNumberFormatValue(text, format);
}

void VShortRef::SetFromString(VString& text, int32_t) {
  // A null text leaves the old number in storage and changes the flag alone.
  if (TakeNullFrom(text)) return;
  Put(text.GetShort(-1));
}

// --- 32-bit -------------------------------------------------------------------

VLongRef::VLongRef(int32_t* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VLongRef::ReadFrom(VStream& stream, int32_t) {
  if (data_ == nullptr) return SkipData(stream, kLongWidth);
  // The result is stored before the status is looked at, so after a failed read the old number may
  // be gone. The caller has to check the answer.
  Put(stream.GetLong());
  return stream.GetStatus();
}

int32_t VLongRef::WriteTo(VStream& stream, int32_t tag) {
  PutKindFor(stream, tag, GetKind());
  stream.PutLong(Stored());
  return stream.GetStatus();
}

VValue* VLongRef::Clone() { return new VLong(Stored()); }

bool VLongRef::GetBoolean(int32_t) { return Stored() != 0; }
int16_t VLongRef::GetShort(int32_t) { return static_cast<int16_t>(Stored()); }
int32_t VLongRef::GetLong(int32_t) { return Stored(); }
int64_t VLongRef::GetLongLong(int32_t) { return Stored(); }
int32_t VLongRef::GetTime(int32_t) { return Stored(); }
double VLongRef::GetReal(int32_t) { return Stored(); }

void VLongRef::ConvertTo(VValue& destination, int32_t) { destination.SetLong(Stored(), -1); }
void VLongRef::CopyTo(VValue& destination, int32_t) { destination.SetLong(Stored(), -1); }

void VLongRef::SetBoolean(bool value, int32_t) { Set(TruthOf(value)); }
void VLongRef::SetShort(int16_t value, int32_t) { Set(value); }
void VLongRef::SetLong(int32_t value, int32_t) { Set(value); }
// The low word alone is kept and taken as signed: -1 arrives as low 0xFFFFFFFF and high -1, and is
// stored as -1.
void VLongRef::SetLongLong(uint32_t low, int32_t, int32_t) { Set(static_cast<int32_t>(low)); }
void VLongRef::SetTime(int32_t seconds, int32_t) { Set(seconds); }
// Values beyond 32 bits wrap rather than stop at the limit: 3000000000.0 is stored as -1294967296.
void VLongRef::SetReal(double value, int32_t) { Set(static_cast<int32_t>(TruncateRealToInteger(value))); }

void VLongRef::AssignFromValue(VValue& source, int32_t) {
  // On a null source the stored number survives behind the null flag, unlike in AssignFrom.
  if (TakeNullFrom(source)) return;
  Put(source.GetLong(-1));
}

void VLongRef::AssignFrom(VValue& source, int32_t) {
  Put(source.GetLong(-1));
  TakeNullFrom(source);
}

// The other side is brought to this kind first, so the answer depends on which side is asked. A 5
// against a real of 5.9 compares 5 with 5 and gives 0; the real asked about the 5 gives 1.
int32_t VLongRef::Compare(VValue& other, bool, int32_t) { return Order(Stored(), other.GetLong(-1)); }

void VLongRef::GetText(VString& text, VValue* format, int32_t) {
  text.SetLong(Stored(), -1);
  ApplyNumberFormatValue(text, format);
}

void VLongRef::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  Put(text.GetLong(-1));
}

// --- Real ---------------------------------------------------------------------

VRealRef::VRealRef(double* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VRealRef::ReadFrom(VStream& stream, int32_t) {
  // Unlike the other kinds, the width here follows the stream's real format, so it is worked out
  // at each call.
  if (data_ == nullptr) return SkipData(stream, RealWidthFor(stream));
  Put(stream.GetReal());
  return stream.GetStatus();
}

int32_t VRealRef::WriteTo(VStream& stream, int32_t tag) {
  PutKindFor(stream, tag, GetKind());
  stream.PutReal(Stored());
  return stream.GetStatus();
}

VValue* VRealRef::Clone() { return new VReal(Stored()); }

bool VRealRef::GetBoolean(int32_t) { return RealIsTrue(Stored()); }
int16_t VRealRef::GetShort(int32_t) { return static_cast<int16_t>(TruncateRealToInteger(Stored())); }
// Truncates to an integer first and then keeps its low 32 bits, so 5.9 gives 5 and -5.9 gives -5.
int32_t VRealRef::GetLong(int32_t) { return static_cast<int32_t>(TruncateRealToInteger(Stored())); }
int64_t VRealRef::GetLongLong(int32_t) { return TruncateRealToInteger(Stored()); }
int32_t VRealRef::GetTime(int32_t) { return static_cast<int32_t>(TruncateRealToInteger(Stored())); }
double VRealRef::GetReal(int32_t) { return Stored(); }

void VRealRef::ConvertTo(VValue& destination, int32_t) { destination.SetReal(Stored(), -1); }
void VRealRef::CopyTo(VValue& destination, int32_t) { destination.SetReal(Stored(), -1); }

void VRealRef::SetBoolean(bool value, int32_t) { Set(TruthOf(value)); }
void VRealRef::SetShort(int16_t value, int32_t) { Set(value); }
void VRealRef::SetLong(int32_t value, int32_t) { Set(value); }
void VRealRef::SetLongLong(uint32_t low, int32_t high, int32_t) {
  // The words are joined before the conversion, so low 0 and high 1 give 4294967296.0. Beyond 2 to
  // the 53rd a double cannot hold every integer, and the value is rounded.
  Set(static_cast<double>(JoinWords(low, high)));
}
void VRealRef::SetTime(int32_t seconds, int32_t) { Set(seconds); }
void VRealRef::SetReal(double value, int32_t) { Set(value); }

void VRealRef::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  Put(source.GetReal(-1));
}

void VRealRef::AssignFrom(VValue& source, int32_t) {
  // No integer step in between, so the fraction of a real source survives.
  Put(source.GetReal(-1));
  TakeNullFrom(source);
}

// Unordered counts as equal: neither comparison holds for a NaN.
int32_t VRealRef::Compare(VValue& other, bool, int32_t) { return Order(Stored(), other.GetReal(-1)); }

void VRealRef::GetText(VString& text, VValue* format, int32_t) {
  text.SetReal(Stored(), -1);
  ApplyNumberFormatValue(text, format);
}

void VRealRef::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  Put(text.GetReal(-1));
}

// --- 64-bit -------------------------------------------------------------------

VLongLongRef::VLongLongRef(int64_t* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VLongLongRef::ReadFrom(VStream& stream, int32_t) {
  if (data_ == nullptr) return SkipData(stream, kLongLongWidth);
  // Put stores all 64 bits and leaves the null flag to the caller.
  Put(stream.GetLongLong());
  return stream.GetStatus();
}

int32_t VLongLongRef::WriteTo(VStream& stream, int32_t tag) {
  PutKindFor(stream, tag, GetKind());
  stream.PutLongLong(Stored());
  return stream.GetStatus();
}

VValue* VLongLongRef::Clone() { return new VLongLong(Stored()); }

bool VLongLongRef::GetBoolean(int32_t) { return Stored() != 0; }
int16_t VLongLongRef::GetShort(int32_t) { return static_cast<int16_t>(Stored()); }
// Keeps the low 32 bits: 4294967301 gives 5.
int32_t VLongLongRef::GetLong(int32_t) { return static_cast<int32_t>(Stored()); }
int64_t VLongLongRef::GetLongLong(int32_t) { return Stored(); }
int32_t VLongLongRef::GetTime(int32_t) { return static_cast<int32_t>(Stored()); }
double VLongLongRef::GetReal(int32_t) { return static_cast<double>(Stored()); }

void VLongLongRef::ConvertTo(VValue& destination, int32_t) { SetLongLongOf(destination, Stored()); }
void VLongLongRef::CopyTo(VValue& destination, int32_t) { SetLongLongOf(destination, Stored()); }

void VLongLongRef::SetBoolean(bool value, int32_t) { Set(TruthOf(value)); }
void VLongLongRef::SetShort(int16_t value, int32_t) { Set(value); }
void VLongLongRef::SetLong(int32_t value, int32_t) { Set(value); }
// Joining treats the low word as unsigned, so its top bit does not spill into the high word: low
// 0x80000000 and high 0 give 2147483648.
void VLongLongRef::SetLongLong(uint32_t low, int32_t high, int32_t) { Set(JoinWords(low, high)); }
void VLongLongRef::SetTime(int32_t seconds, int32_t) { Set(seconds); }
void VLongLongRef::SetReal(double value, int32_t) { Set(TruncateRealToInteger(value)); }

void VLongLongRef::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  Put(source.GetLongLong(-1));
}

void VLongLongRef::AssignFrom(VValue& source, int32_t) {
  Put(source.GetLongLong(-1));
  TakeNullFrom(source);
}

int32_t VLongLongRef::Compare(VValue& other, bool, int32_t) {
  // Both sides are compared in 64 bits, so 4294967301 against a 32-bit 5 gives 1. Asked from the
  // 32-bit side, the larger number is first cut to 5 and the answer is 0.
  return Order(Stored(), other.GetLongLong(-1));
}

void VLongLongRef::GetText(VString& text, VValue* format, int32_t) {
  // The text receives the number as two words, through the same setter that any destination value
  // gets in ConvertTo and CopyTo.
  SetLongLongOf(text, Stored());
  ApplyNumberFormatValue(text, format);
}

void VLongLongRef::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  // Reached only for a text that is not null; TakeNullFrom has already brought the flag into line,
  // so Put need not touch it.
  Put(text.GetLongLong(-1));
}
