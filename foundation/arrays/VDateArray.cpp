/*
 * Gives the date array its element access, conversions, comparison, search and streaming. Values
 * coming in are reduced to a date record through the source's GetDate, and storing then goes
 * through SetDate.
 */
#include "foundation/arrays/VDateArray.h"

#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"

namespace {

// A date element travels as three 16-bit integers: day, month, year.
constexpr int32_t kShortsPerDate = 3;

}  // namespace

VValue* VDateArray::Clone() { return new VDateArray(*this); }

VDateRecord& VDateArray::GetDate(VDateRecord& date, int32_t index) {
  date = Element(index);
  return date;
}

void VDateArray::GetText(VString& text, VValue* format, int32_t index) {
  text.SetDate(Element(index), -1);
  ApplyTextFormatValue(text, format);
}

// The index is ignored, since the destination is offered the whole array.
void VDateArray::ConvertTo(VValue& destination, int32_t) { destination.AssignFrom(*this, -1); }

void VDateArray::CopyTo(VValue& destination, int32_t index) {
  destination.SetDate(Element(index), -1);
}

int32_t VDateArray::Compare(VValue& other, bool, int32_t index) {
  VDateRecord date;
  return VElementTraits<VDateRecord>::Order(Element(index), other.GetDate(date, -1));
}

// The false keeps a sorted array from being re-sorted, so the date stays at its index.
void VDateArray::SetDate(const VDateRecord& date, int32_t index) { Store(index, date, false); }

void VDateArray::SetFromString(VString& text, int32_t index) {
  VDateRecord date;
  SetDate(text.GetDate(date, -1), index);
}

void VDateArray::AssignFrom(VValue& source, int32_t index) {
  VDateRecord date;
  SetDate(source.GetDate(date, -1), index);
}

int32_t VDateArray::FindValue(VValue& value, int32_t from, bool forward, int32_t kind) {
  VDateRecord date;
  return Find(value.GetDate(date, -1), from, forward, kind);
}

void VDateArray::ReadElements(VStream& stream, uint8_t* data, int32_t count) {
  // The stream counts 16-bit integers, not dates: 2 dates are 6. The cast relies on VDateRecord
  // being three adjacent 16-bit fields with no padding.
  int32_t shorts = count * kShortsPerDate;
  stream.ReadShorts(reinterpret_cast<int16_t*>(data), &shorts);
}

void VDateArray::WriteElements(VStream& stream, const uint8_t* data, int32_t count) {
  stream.PutShorts(reinterpret_cast<const int16_t*>(data), count * kShortsPerDate);
}
