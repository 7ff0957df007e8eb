/*
 * Keeps times as 32-bit counts of seconds and converts them to and from the other value types.
 * Getters read through Element, while the setters and assignments all end in SetTime, whose single
 * call to Store applies a change. Stream transfer bypasses both and moves whole runs of elements
 * at once.
 */
#include "foundation/arrays/VTimeArray.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"

VValue* VTimeArray::Clone() { return new VTimeArray(*this); }

bool VTimeArray::GetBoolean(int32_t index) { return Element(index) != 0; }
// Only the low 16 bits survive the cast, so 45296 comes back as -20240.
int16_t VTimeArray::GetShort(int32_t index) { return static_cast<int16_t>(Element(index)); }
int32_t VTimeArray::GetLong(int32_t index) { return Element(index); }
int32_t VTimeArray::GetTime(int32_t index) { return Element(index); }
double VTimeArray::GetReal(int32_t index) { return Element(index); }

void VTimeArray::GetText(VString& text, VValue* format, int32_t index) {
  // The -1 is an index for the destination; this array's own index has already been used by
  // Element.
  text.SetTime(Element(index), -1);
  ApplyTextFormatValue(text, format);
}

void VTimeArray::ConvertTo(VValue& destination, int32_t index) {
  destination.SetLong(Element(index), -1);
}

void VTimeArray::CopyTo(VValue& destination, int32_t index) {
  destination.SetTime(Element(index), -1);
}

int32_t VTimeArray::Compare(VValue& other, bool, int32_t index) {
  // The flag is ignored. With 45296 stored, comparing with 50000 gives -1 and with 45296 gives 0.
  return VElementTraits<int32_t>::Order(Element(index), other.GetTime(-1));
}

void VTimeArray::SetBoolean(bool value, int32_t index) { SetTime(value ? 1 : 0, index); }
void VTimeArray::SetShort(int16_t value, int32_t index) { SetTime(value, index); }
void VTimeArray::SetLong(int32_t value, int32_t index) { SetTime(value, index); }
void VTimeArray::SetTime(int32_t seconds, int32_t index) { Store(index, seconds, true); }

void VTimeArray::SetReal(double value, int32_t index) {
  // The fraction is dropped toward zero, so -1.5 is stored as -1.
  SetTime(static_cast<int32_t>(TruncateRealToInteger(value)), index);
}

void VTimeArray::AssignFromValue(VValue& source, int32_t index) {
  SetTime(source.GetTime(-1), index);
}

void VTimeArray::SetFromString(VString& text, int32_t index) { SetTime(text.GetTime(-1), index); }

void VTimeArray::AssignFrom(VValue& source, int32_t index) { SetTime(source.GetTime(-1), index); }

int32_t VTimeArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  return Find(value.GetTime(-1), from, forward, kind);
}

void VTimeArray::ReadElements(VStream& stream, uint8_t* data, int32_t count) {
  // The data must have room for count 32-bit values and be aligned for them.
  stream.ReadLongs(reinterpret_cast<int32_t*>(data), &count);
}

void VTimeArray::WriteElements(VStream& stream, const uint8_t* data, int32_t count) {
  stream.PutLongs(reinterpret_cast<const int32_t*>(data), count);
}
