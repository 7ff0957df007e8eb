/*
 * Answers what strings ask about the user's settings from one installed locale, with fixed
 * fallbacks when there is none. The pointer is looked up on each call, so a change of locale shows
 * at once, and it must be removed before the locale dies. ReadMachineClock stands apart and reads
 * the system clock without asking the locale.
 */
#include "foundation/strings/VLocale.h"

#include "foundation/strings/VString.h"
#include "platform/win32/Time.h"

namespace {

VLocale* gLocale = nullptr;

}  // namespace

void ReadMachineClock(VDateTimeRecord& record) {
  w32::SYSTEMTIME now;
  w32::GetLocalTime(&now);
  // The system's ranges match the record's, with months from 1 and Sunday as 0, so the fields need
  // only a cast.
  record.year = static_cast<int16_t>(now.wYear);
  record.month = static_cast<int16_t>(now.wMonth);
  record.day = static_cast<int16_t>(now.wDay);
  record.dayOfWeek = static_cast<int16_t>(now.wDayOfWeek);
  record.hour = static_cast<int16_t>(now.wHour);
  record.minute = static_cast<int16_t>(now.wMinute);
  record.second = static_cast<int16_t>(now.wSecond);
  record.millisecond = static_cast<int16_t>(now.wMilliseconds);
}

void SetLocale(VLocale* locale) { gLocale = locale; }

VLocale* GetLocale() { return gLocale; }

namespace current_locale {

char16_t DecimalSeparator() { return gLocale ? gLocale->GetDecimalSeparator() : u'.'; }
char16_t GroupingSeparator() { return gLocale ? gLocale->GetGroupingSeparator() : u','; }
char16_t DateSeparator() { return gLocale ? gLocale->GetDateSeparator() : u'/'; }
char16_t TimeSeparator() { return gLocale ? gLocale->GetTimeSeparator() : u':'; }
int32_t DateOrder() { return gLocale ? gLocale->GetDateOrder() : kMonthDayYear; }
// Points into the locale itself, so the result is not the caller's to delete and lasts no longer
// than the locale.
VString* AmSuffix() { return gLocale ? &gLocale->GetAmSuffix() : nullptr; }
VString* PmSuffix() { return gLocale ? &gLocale->GetPmSuffix() : nullptr; }

bool LocalDateTime(VDateTimeRecord& record) {
  if (!gLocale) return false;
  gLocale->GetLocalDateTime(record);
  return true;
}

int32_t CurrentYear() {
  VDateTimeRecord now;
  // The locale is asked first, so the year agrees with LocalDateTime.
  if (LocalDateTime(now)) return now.year;
  w32::SYSTEMTIME clock;
  w32::GetLocalTime(&clock);
  return clock.wYear;
}

bool BooleanText(VString& text, bool value) {
  if (!gLocale) return false;
  gLocale->GetBooleanText(text, value);
  return true;
}

}  // namespace current_locale
