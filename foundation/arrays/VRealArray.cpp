/*
 * Holds doubles that can be read and written as several other value types, and works out
 * statistics over them. The getters fetch one element and convert it, while the typed setters all
 * end in SetReal, which hands the value to Store. The statistics build on one another, from Sum
 * through Mean and SumOfSquaredDeviations to Variance, and the storage is locked while they walk
 * it.
 */
#include "foundation/arrays/VRealArray.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"

VValue* VRealArray::Clone() { return new VRealArray(*this); }

bool VRealArray::GetBoolean(int32_t index) {
  const double element = Element(index);
  // A NaN fails both comparisons and so reads as false, where a plain test against zero with !=
  // would make it true.
  return element < 0.0 || element > 0.0;
}

int16_t VRealArray::GetShort(int32_t index) {
  // Truncation comes first and narrowing second: 70000.7 becomes 70000, whose low 16 bits are
  // 4464.
  return static_cast<int16_t>(TruncateRealToInteger(Element(index)));
}

int32_t VRealArray::GetLong(int32_t index) {
  return static_cast<int32_t>(TruncateRealToInteger(Element(index)));
}

int32_t VRealArray::GetTime(int32_t index) { return GetLong(index); }
double VRealArray::GetReal(int32_t index) { return Element(index); }

void VRealArray::GetText(VString& text, VValue* format, int32_t index) {
  text.SetReal(Element(index), -1);
  ApplyNumberFormatValue(text, format);
}

void VRealArray::ConvertTo(VValue& destination, int32_t index) {
  destination.SetReal(Element(index), -1);
}

void VRealArray::CopyTo(VValue& destination, int32_t index) {
  destination.SetReal(Element(index), -1);
}

int32_t VRealArray::Compare(VValue& other, bool, int32_t index) {
  return VElementTraits<double>::Order(Element(index), other.GetReal(-1));
}

void VRealArray::SetBoolean(bool value, int32_t index) { SetReal(value ? 1.0 : 0.0, index); }
void VRealArray::SetShort(int16_t value, int32_t index) { SetReal(value, index); }
void VRealArray::SetLong(int32_t value, int32_t index) { SetReal(value, index); }
void VRealArray::SetTime(int32_t seconds, int32_t index) { SetReal(seconds, index); }
void VRealArray::SetReal(double value, int32_t index) { Store(index, value, true); }

void VRealArray::AssignFromValue(VValue& source, int32_t index) {
  SetReal(source.GetReal(-1), index);
}

void VRealArray::SetFromString(VString& text, int32_t index) { SetReal(text.GetReal(-1), index); }

void VRealArray::AssignFrom(VValue& source, int32_t index) { SetReal(source.GetReal(-1), index); }

int32_t VRealArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  return Find(value.GetReal(-1), from, forward, kind);
}

void VRealArray::SetFromBuffer(const double* values, int32_t count) {
  FillFromBuffer(values, count, 0);
}

void VRealArray::AppendFromBuffer(const double* values, int32_t count) {
  // Filling starts behind the count_ elements already there, where SetFromBuffer starts at 0.
  FillFromBuffer(values, count, count_);
}

double VRealArray::Sum() {
  double sum = 0.0;
  if (count_ == 0) return sum;
  LockedStorage storage(*this);
  if (!storage) return sum;
  for (int32_t i = 1; i <= count_; ++i) sum += Read(storage.At(i));
  return sum;
}

double VRealArray::Mean() { return count_ == 0 ? 0.0 : Sum() / count_; }

double VRealArray::SumOfSquaredDeviations() {
  double sum = 0.0;
  if (count_ == 0) return sum;
  // Mean locks the storage itself through Sum, so it is taken before this method's own lock. For
  // 1, 2, 3, 4 the mean is 2.5, and the squares 2.25, 0.25, 0.25 and 2.25 add up to 5.
  const double mean = Mean();
  LockedStorage storage(*this);
  if (!storage) return sum;
  for (int32_t i = 1; i <= count_; ++i) {
    const double deviation = Read(storage.At(i)) - mean;
    sum += deviation * deviation;
  }
  return sum;
}

double VRealArray::Variance() { return count_ == 0 ? 0.0 : SumOfSquaredDeviations() / count_; }

void VRealArray::ReadElements(VStream& stream, uint8_t* data, int32_t count) {
  stream.ReadReals(reinterpret_cast<double*>(data), &count);
}

void VRealArray::WriteElements(VStream& stream, const uint8_t* data, int32_t count) {
  stream.PutReals(reinterpret_cast<const double*>(data), count);
}
