/*
 * Supplies the fallback behaviour that a concrete kind inherits until it overrides it: getters
 * answer zero, setters do nothing, and the buffer calls move no bytes. Null handling is the
 * working part, since SetNull stores the flag and then calls the Changed hook, and TakeNullFrom
 * builds on it for the assigning overrides. Two free functions map between element kinds and array
 * kinds.
 */
#include "foundation/values/VValue.h"

#include "foundation/strings/VString.h"

namespace {

// The array kinds are the element kinds shifted by this much.
constexpr int32_t kArrayKindOffset = 99;
// The two ranges do not mirror each other: element kinds 11 to 13 map to 110 to 112, which
// ElementKindOfArrayKind answers with 0.
constexpr int32_t kFirstArrayKind = 100;
constexpr int32_t kLastArrayKind = 109;
constexpr int32_t kFirstElementKind = 1;
constexpr int32_t kLastElementKind = 13;

}  // namespace

bool VValue::IsArray() { return false; }
bool VValue::IsNumeric() { return false; }
void VValue::Changed(bool) {}
bool VValue::IsChanged() { return false; }

// The hook hears of every SetNull, even one that leaves the flag as it was.
void VValue::SetNull(bool isNull, int32_t) {
  null_ = isNull;
  Changed(true);
}

bool VValue::IsNull(int32_t) { return null_; }
void VValue::Clear() {}

bool VValue::GetBoolean(int32_t) { return false; }
int16_t VValue::GetShort(int32_t) { return 0; }
int32_t VValue::GetLong(int32_t) { return 0; }
int64_t VValue::GetLongLong(int32_t) { return 0; }
int32_t VValue::GetTime(int32_t) { return 0; }
double VValue::GetReal(int32_t) { return 0.0; }

// A kind without a numeric meaning lets the destination take what it can.
void VValue::ConvertTo(VValue& destination, int32_t) { destination.AssignFrom(*this, -1); }

VDateRecord& VValue::GetDate(VDateRecord& date, int32_t) {
  date = VDateRecord{};
  return date;
}

void VValue::GetText(VString& text, VValue*, int32_t) { text.Clear(); }

void VValue::CopyTo(VValue& destination, int32_t) { destination.Clear(); }

void VValue::SetBoolean(bool, int32_t) {}
void VValue::SetShort(int16_t, int32_t) {}
void VValue::SetLong(int32_t, int32_t) {}
void VValue::SetLongLong(uint32_t, int32_t, int32_t) {}
void VValue::SetTime(int32_t, int32_t) {}
void VValue::SetReal(double, int32_t) {}
void VValue::AssignFromValue(VValue&, int32_t) {}
void VValue::SetDate(const VDateRecord&, int32_t) {}
void VValue::SetFromString(VString&, int32_t) {}
void VValue::AssignFrom(VValue&, int32_t) {}

// The pointer comes back unmoved, in step with a flat size of 0.
const uint8_t* VValue::ReadFromBuffer(const uint8_t* buffer, int32_t) { return buffer; }
uint8_t* VValue::WriteToBuffer(uint8_t* buffer, int32_t) { return buffer; }
int32_t VValue::GetFlatSize() { return 0; }

// Both calls are virtual, so the answer is this value's own state after an override has had its
// say, not merely the source's flag.
bool VValue::TakeNullFrom(VValue& source) {
  SetNull(source.IsNull(-1), -1);
  return IsNull(-1);
}

int32_t ElementKindOfArrayKind(int32_t kind) {
  if (kind < kFirstArrayKind || kind > kLastArrayKind) return 0;
  return kind - kArrayKindOffset;
}

int32_t ArrayKindOfElementKind(int32_t kind) {
  // Checking the range first also keeps the addition from overflowing for a kind near INT32_MAX.
  if (kind < kFirstElementKind || kind > kLastElementKind) return 0;
  return kind + kArrayKindOffset;
}
