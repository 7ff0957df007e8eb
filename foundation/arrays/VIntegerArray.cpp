/*
 * Stores 16-bit integers and converts them to and from the other value kinds. The setters narrow
 * their argument and end in SetShort, while the getters widen what Element returns. Searching and
 * comparing first reduce the other value to a short, so they see the same narrowed number that
 * storing would.
 */
#include "foundation/arrays/VIntegerArray.h"

#include <algorithm>

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"

VValue* VIntegerArray::Clone() { return new VIntegerArray(*this); }

bool VIntegerArray::GetBoolean(int32_t index) { return Element(index) != 0; }
int16_t VIntegerArray::GetShort(int32_t index) { return Element(index); }
int32_t VIntegerArray::GetLong(int32_t index) { return Element(index); }
int32_t VIntegerArray::GetTime(int32_t index) { return Element(index); }
double VIntegerArray::GetReal(int32_t index) { return Element(index); }

void VIntegerArray::GetText(VString& text, VValue* format, int32_t index) {
  text.SetShort(Element(index), -1);
  ApplyNumberFormatValue(text, format);
}

void VIntegerArray::ConvertTo(VValue& destination, int32_t index) {
  destination.SetLong(Element(index), -1);
}

void VIntegerArray::CopyTo(VValue& destination, int32_t index) {
  destination.SetShort(Element(index), -1);
}

int32_t VIntegerArray::Compare(VValue& other, bool, int32_t index) {
  // The other value is narrowed first, so a long of 70000 is compared as 4464.
  return VElementTraits<int16_t>::Order(Element(index), other.GetShort(-1));
}

void VIntegerArray::SetBoolean(bool value, int32_t index) { SetShort(value ? 1 : 0, index); }
// The true asks Store to keep a sorted array sorted, so the value may end up at a position other
// than the index given.
void VIntegerArray::SetShort(int16_t value, int32_t index) { Store(index, value, true); }

void VIntegerArray::SetLong(int32_t value, int32_t index) {
  // Keeps the low 16 bits: 70000 - 65536 = 4464.
  SetShort(static_cast<int16_t>(value), index);
}

void VIntegerArray::SetTime(int32_t seconds, int32_t index) {
  SetShort(static_cast<int16_t>(seconds), index);
}

void VIntegerArray::SetReal(double value, int32_t index) {
  // The fraction goes first, then the high bits: 100000.5 becomes 100000, then 100000 - 131072 =
  // -31072.
  SetShort(static_cast<int16_t>(TruncateRealToInteger(value)), index);
}

void VIntegerArray::AssignFromValue(VValue& source, int32_t index) {
  SetLong(source.GetLong(-1), index);
}

void VIntegerArray::SetFromString(VString& text, int32_t index) {
  SetShort(text.GetShort(-1), index);
}

void VIntegerArray::AssignFrom(VValue& source, int32_t index) {
  SetShort(source.GetShort(-1), index);
}

int32_t VIntegerArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  return Find(value.GetShort(-1), from, forward, kind);
}

void VIntegerArray::SetFromBuffer(const int16_t* values, int32_t count) {
  FillFromBuffer(values, count, 0);
}

int16_t VIntegerArray::Maximum() {
  // Starting from the lowest short lets arrays of negative numbers work. The same value is
  // returned for an empty array or when the storage can't be locked, so callers can't tell these
  // from a real -32768.
  int16_t largest = INT16_MIN;
  if (count_ == 0) return largest;
  LockedStorage storage(*this);
  if (!storage) return largest;
  for (int32_t i = 1; i <= count_; ++i) largest = std::max(largest, Read(storage.At(i)));
  return largest;
}

void VIntegerArray::ReadElements(VStream& stream, uint8_t* data, int32_t count) {
  // The stream gets the address of the local parameter, so a changed count does not reach the
  // caller.
  stream.ReadShorts(reinterpret_cast<int16_t*>(data), &count);
}

void VIntegerArray::WriteElements(VStream& stream, const uint8_t* data, int32_t count) {
  stream.PutShorts(reinterpret_cast<const int16_t*>(data), count);
}
