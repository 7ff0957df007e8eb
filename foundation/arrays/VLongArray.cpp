/*
 * Stores 32-bit integers and converts them to and from the other value kinds. The setters end in
 * SetLong, which passes the value to Store, and the getters read through Element. Comparing and
 * searching take the other value's GetLong, so numbers beyond 16 bits keep their full value.
 */
#include "foundation/arrays/VLongArray.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"

VValue* VLongArray::Clone() { return new VLongArray(*this); }

bool VLongArray::GetBoolean(int32_t index) { return Element(index) != 0; }
// Only the low 16 bits survive: 70000 is returned as 4464.
int16_t VLongArray::GetShort(int32_t index) { return static_cast<int16_t>(Element(index)); }
int32_t VLongArray::GetLong(int32_t index) { return Element(index); }
int32_t VLongArray::GetTime(int32_t index) { return Element(index); }
double VLongArray::GetReal(int32_t index) { return Element(index); }

void VLongArray::GetText(VString& text, VValue* format, int32_t index) {
  // The plain number is set first, because the format is then applied to the text that holds it.
  text.SetLong(Element(index), -1);
  ApplyNumberFormatValue(text, format);
}

void VLongArray::ConvertTo(VValue& destination, int32_t index) {
  destination.SetLong(Element(index), -1);
}

void VLongArray::CopyTo(VValue& destination, int32_t index) {
  // Same call as ConvertTo, since a long is already the element's own kind.
  destination.SetLong(Element(index), -1);
}

int32_t VLongArray::Compare(VValue& other, bool, int32_t index) {
  return VElementTraits<int32_t>::Order(Element(index), other.GetLong(-1));
}

void VLongArray::SetBoolean(bool value, int32_t index) { SetLong(value ? 1 : 0, index); }
void VLongArray::SetShort(int16_t value, int32_t index) { SetLong(value, index); }
// The true keeps a sorted array sorted, so the value may not stay at the index given.
void VLongArray::SetLong(int32_t value, int32_t index) { Store(index, value, true); }
void VLongArray::SetTime(int32_t seconds, int32_t index) { SetLong(seconds, index); }

void VLongArray::SetReal(double value, int32_t index) {
  // The fraction is dropped toward zero before the cast, so -2.7 is stored as -2.
  SetLong(static_cast<int32_t>(TruncateRealToInteger(value)), index);
}

void VLongArray::AssignFromValue(VValue& source, int32_t index) {
  SetLong(source.GetLong(-1), index);
}

void VLongArray::SetFromString(VString& text, int32_t index) { SetLong(text.GetLong(-1), index); }

void VLongArray::AssignFrom(VValue& source, int32_t index) { SetLong(source.GetLong(-1), index); }

int32_t VLongArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  return Find(value.GetLong(-1), from, forward, kind);
}

void VLongArray::SetFromBuffer(const int32_t* values, int32_t count) {
  FillFromBuffer(values, count, 0);
}

void VLongArray::ReadElements(VStream& stream, uint8_t* data, int32_t count) {
  // Passes the address of the local copy, so the caller's count is not changed by the read.
  stream.ReadLongs(reinterpret_cast<int32_t*>(data), &count);
}

void VLongArray::WriteElements(VStream& stream, const uint8_t* data, int32_t count) {
  stream.PutLongs(reinterpret_cast<const int32_t*>(data), count);
}
