// Texts from the host's formatting routines: dates, times, and number and
// text formats applied to a string.

#include <cstdint>

#include "foundation/strings/VHostTextServices.h"
#include "foundation/strings/VString.h"
#include "foundation/strings/VStringFormatValue.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VScalarRef.h"

namespace {

// A count byte and up to 255 Mac characters: every text the routines see.
constexpr int32_t kRoutineTextMax = 255;
constexpr int32_t kRoutineTextRoom = kRoutineTextMax + 1;
constexpr int32_t kMacText = 0;
constexpr int32_t kHostFormat0 = 0;

// The string's text as the routines take it: the Mac set, cut to 255.
void MacCopy(VString& text, uint8_t (&out)[kRoutineTextRoom]) {
  out[0] = static_cast<uint8_t>(text.GetChars8(out + 1, kRoutineTextMax, kMacCharset));
}

// The routine rewrites the text in place; with no routine the string keeps
// its text untouched, rather than lose what the Mac set or 255 characters
// cannot hold.
void ApplyFormat(VString& text, VString& format, HostTextRoutine (*routineOf)()) {
  if (format.GetLength() == 0) return;
  const HostTextRoutine routine = routineOf();
  if (!routine) return;
  uint8_t macText[kRoutineTextRoom];
  uint8_t macFormat[kRoutineTextRoom];
  MacCopy(text, macText);
  MacCopy(format, macFormat);
  routine(macText, macFormat);
  text.SetFromMacPascal(macText);
}

// A format value that is no text formats by the text it renders.
void ApplyFormatValue(VString& text, VValue* format, void (VString::*apply)(VString&)) {
  if (!format) return;
  if (auto* formatText = dynamic_cast<VString*>(format)) {
    (text.*apply)(*formatText);
    return;
  }
  VUniStr255 rendered;
  format->GetText(rendered, nullptr, -1);
  (text.*apply)(rendered);
}

}  // namespace

void ApplyNumberFormatValue(VString& text, VValue* format) {
  ApplyFormatValue(text, format, &VString::ApplyNumberFormat);
}

void ApplyTextFormatValue(VString& text, VValue* format) {
  ApplyFormatValue(text, format, &VString::ApplyTextFormat);
}

void VString::AppendDateText(const VDateRecord& date, int32_t format) {
  const HostDateRoutine routine = host_text::DateFormatter();
  if (!routine) return;
  uint8_t record[VFlatForm<VDateRecord>::kSize];
  VFlatForm<VDateRecord>::Write(record, date);
  uint8_t text[kRoutineTextRoom] = {};
  routine(record, text, static_cast<int16_t>(format));
  AppendPascal8(text, kMacText);
}

void VString::FormatTime(VValue& time, int32_t format) {
  const HostTimeRoutine routine = host_text::TimeFormatter();
  if (!routine) return;
  uint8_t text[kRoutineTextRoom] = {};
  routine(time.GetTime(-1), text, static_cast<int16_t>(format));
  AppendPascal8(text, kMacText);
}

void VString::AppendTimeText(int32_t seconds, int32_t format) {
  VTime time(seconds);
  FormatTime(time, format);
}

void VString::AppendDateValueText(VValue& date, int32_t format) {
  VDateRecord record;
  AppendDateText(date.GetDate(record, -1), format);
}

void VString::SetFromDate(const VDateRecord& date, int32_t format) {
  Clear();
  AppendDateText(date, format);
}

void VString::SetFromTimeRef(int32_t seconds, int32_t format) {
  Clear();
  AppendTimeText(seconds, format);
}

void VString::SetFromDateValue(VValue& date, int32_t format) {
  Clear();
  AppendDateValueText(date, format);
}

void VString::SetFromTimeValue(VValue& time, int32_t format) {
  Clear();
  FormatTime(time, format);
}

void VString::SetTime(int32_t seconds, int32_t) {
  SetEmpty(false);
  AppendTimeText(seconds, kHostFormat0);
  SetNull(false, -1);
}

void VString::SetDate(const VDateRecord& date, int32_t) {
  SetEmpty(false);
  AppendDateText(date, kHostFormat0);
  SetNull(false, -1);
}

void VString::ApplyNumberFormat(VString& format) {
  ApplyFormat(*this, format, &host_text::NumberFormatter);
}

void VString::ApplyTextFormat(VString& format) {
  ApplyFormat(*this, format, &host_text::TextFormatter);
}
