#include "foundation/strings/VLocale.h"

#include "foundation/strings/VString.h"
#include "platform/win32/Time.h"

namespace {

VLocale* gLocale = nullptr;

}  // namespace

void SetLocale(VLocale* locale) { gLocale = locale; }

VLocale* GetLocale() { return gLocale; }

namespace current_locale {

char16_t DecimalSeparator() { return gLocale ? gLocale->GetDecimalSeparator() : u'.'; }
char16_t GroupingSeparator() { return gLocale ? gLocale->GetGroupingSeparator() : u','; }
char16_t DateSeparator() { return gLocale ? gLocale->GetDateSeparator() : u'/'; }
char16_t TimeSeparator() { return gLocale ? gLocale->GetTimeSeparator() : u':'; }
int32_t DateOrder() { return gLocale ? gLocale->GetDateOrder() : kMonthDayYear; }
VString* AmSuffix() { return gLocale ? &gLocale->GetAmSuffix() : nullptr; }
VString* PmSuffix() { return gLocale ? &gLocale->GetPmSuffix() : nullptr; }

bool LocalDateTime(VDateTimeRecord& record) {
  if (!gLocale) return false;
  gLocale->GetLocalDateTime(record);
  return true;
}

int32_t CurrentYear() {
  VDateTimeRecord now;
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
