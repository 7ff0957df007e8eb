/*
 * Keeps a time as one signed 32-bit count of seconds, in a field supplied by the caller or, for
 * the owning class, in storage of its own. Getters and conversions start from the stored count,
 * and setters store a new one and make the value not null. Assignments handle the number and the
 * null flag as separate steps, whose order decides what a null source leaves behind. Text differs
 * between the classes: the owning one uses the host's time parser and formatter, the other treats
 * text as a number of seconds.
 */
#include <cstdint>

#include "foundation/streams/VStream.h"
#include "foundation/strings/VHostTextServices.h"
#include "foundation/strings/VLocale.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/values/RealToInteger.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarSupportPrivate.h"

namespace {

constexpr int32_t kTimeWidth = 4;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kSecondsPerHour = 3600;
// What the default constructor of the own-storage time holds.
constexpr int32_t kUnsetTime = -1;

}  // namespace

VTimeRef::VTimeRef(int32_t* data, bool clear) : VScalarRef(data) {
  if (clear) Clear();
}

int32_t VTimeRef::ReadFrom(VStream& stream, int32_t) {
  // The four bytes must still be passed over, or the next value would be read from the wrong
  // position.
  if (data_ == nullptr) return scalar::SkipData(stream, kTimeWidth);
  Put(stream.GetLong());
  return stream.GetStatus();
}

int32_t VTimeRef::WriteTo(VStream& stream, int32_t tag) {
  scalar::PutKindFor(stream, tag, GetKind());
  stream.PutLong(Stored());
  return stream.GetStatus();
}

VValue* VTimeRef::Clone() { return new VTime(Stored()); }

int16_t VTimeRef::GetShort(int32_t) { return static_cast<int16_t>(Stored()); }
int32_t VTimeRef::GetLong(int32_t) { return Stored(); }
int64_t VTimeRef::GetLongLong(int32_t) { return Stored(); }
int32_t VTimeRef::GetTime(int32_t) { return Stored(); }
double VTimeRef::GetReal(int32_t) { return Stored(); }

void VTimeRef::ConvertTo(VValue& destination, int32_t) { destination.SetLong(Stored(), -1); }
void VTimeRef::CopyTo(VValue& destination, int32_t) { destination.SetTime(Stored(), -1); }

void VTimeRef::SetShort(int16_t value, int32_t) { Set(value); }
void VTimeRef::SetLong(int32_t value, int32_t) { Set(value); }
void VTimeRef::SetLongLong(uint32_t low, int32_t, int32_t) { Set(static_cast<int32_t>(low)); }
void VTimeRef::SetTime(int32_t seconds, int32_t) { Set(seconds); }
// Goes through 64 bits because casting an oversized real straight to 32 is undefined. The low half
// is kept: 4294967297.0 gives 1.
void VTimeRef::SetReal(double value, int32_t) { Set(static_cast<int32_t>(TruncateRealToInteger(value))); }

void VTimeRef::AssignFromValue(VValue& source, int32_t) {
  if (TakeNullFrom(source)) return;
  Put(source.GetLong(-1));
}

void VTimeRef::AssignFrom(VValue& source, int32_t) {
  // The number is taken before the flag, so it arrives even from a null source.
  Put(source.GetTime(-1));
  TakeNullFrom(source);
}

int32_t VTimeRef::Compare(VValue& other, bool, int32_t) {
  return scalar::Order(Stored(), other.GetTime(-1));
}

void VTimeRef::GetText(VString& text, VValue* format, int32_t) {
  text.SetTime(Stored(), -1);
  ApplyTextFormatValue(text, format);
}

// Whole seconds of the text's real, as any real becomes a time.
void VTimeRef::SetFromString(VString& text, int32_t) {
  if (TakeNullFrom(text)) return;
  Put(static_cast<int32_t>(TruncateRealToInteger(text.GetReal(-1))));
}

// Hours do not wrap at 24: 90000 seconds are 25 hours. Division cuts toward zero, so -1 is 0
// hours, 0 minutes and -1 seconds.
int32_t VTimeRef::GetHours() { return Stored() / kSecondsPerHour; }
int32_t VTimeRef::GetMinutes() { return Stored() / kSecondsPerMinute % kSecondsPerMinute; }
int32_t VTimeRef::GetSeconds() { return Stored() % kSecondsPerMinute; }

void VTimeRef::SetHours(int16_t hours) { SetParts(hours, GetMinutes(), GetSeconds()); }
// Minutes beyond 59 carry over: 90 set on 3600 seconds gives 9000, which reads as 2 hours and 30
// minutes.
void VTimeRef::SetMinutes(int16_t minutes) { SetParts(GetHours(), minutes, GetSeconds()); }
void VTimeRef::SetSeconds(int16_t seconds) { SetParts(GetHours(), GetMinutes(), seconds); }

// Many hours and a large 16-bit part can pass 32 bits: such a sum is not a
// time rather than a wrapped one.
void VTimeRef::SetParts(int32_t hours, int32_t minutes, int32_t seconds) {
  // Widened before multiplying, so the range check sees the true sum.
  const int64_t total = int64_t{hours} * kSecondsPerHour + int64_t{minutes} * kSecondsPerMinute + seconds;
  const bool fits = total >= INT32_MIN && total <= INT32_MAX;
  Put(fits ? static_cast<int32_t>(total) : kNotATime);
}

// Before start-up there is no clock to ask: the time stays as it is.
void VTimeRef::SetToNow() {
  VDateTimeRecord now;
  if (!current_locale::LocalDateTime(now)) return;
  Set(now.hour * kSecondsPerHour + now.minute * kSecondsPerMinute + now.second);
}

VTime::VTime() : VTime(kUnsetTime) {}
VTime::VTime(int32_t seconds) : VOwnedScalar(seconds) {}

void VTime::SetFromString(VString& text, int32_t) {
  int32_t seconds = 0;
  if (!host_text::ParseTime(text, &seconds)) {
    // Text that does not parse leaves the old number in place under the null flag.
    SetNull(true, -1);
    return;
  }
  SetLong(seconds, -1);
}

void VTime::GetText(VString& text, VValue* format, int32_t) {
  const int32_t formatNumber = format != nullptr ? format->GetLong(-1) : 0;
  host_text::FormatTime(Stored(), formatNumber, text);
}
