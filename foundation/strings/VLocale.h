#pragma once

#include <cstdint>

#include "foundation/strings/VUniStr.h"

class VString;

/// The local date and time as the locale answers it.
struct VDateTimeRecord {
  int16_t year = 0;
  int16_t month = 0;      // 1 to 12
  int16_t day = 0;        // 1 to 31
  int16_t dayOfWeek = 0;  // 0 Sunday
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  int16_t millisecond = 0;
};

/// Orders of day, month and year in a date. The locale gives the first
/// three; parsers accept all six.
enum VDateOrder : int32_t {
  kMonthDayYear = 0,
  kDayMonthYear = 1,
  kYearMonthDay = 2,
  kMonthYearDay = 3,
  kDayYearMonth = 4,
  kYearDayMonth = 5,
};

/// What strings and values read of the user's settings: the separators,
/// the order of a date, the 12-hour suffixes, the texts for true and false
/// and the local clock. The environment is the locale while it lives.
class VLocale {
 public:
  virtual char16_t GetDecimalSeparator() const = 0;
  virtual char16_t GetGroupingSeparator() const = 0;
  virtual char16_t GetDateSeparator() const = 0;
  virtual char16_t GetTimeSeparator() const = 0;
  /// A VDateOrder code.
  virtual int32_t GetDateOrder() const = 0;
  /// Appended to times on a 12-hour clock: a space, then the locale's text
  /// (empty when the locale has none).
  virtual VUniStr8& GetAmSuffix() = 0;
  virtual VUniStr8& GetPmSuffix() = 0;
  /// The local date and time now.
  virtual void GetLocalDateTime(VDateTimeRecord& record) = 0;
  /// Sets text to the user's text for true or for false.
  virtual void GetBooleanText(VString& text, bool value) = 0;

 protected:
  ~VLocale() = default;
};

/// The machine's local date and time: the clock the environment answers
/// with.
void ReadMachineClock(VDateTimeRecord& record);

/// Installs the locale (not owned); null removes it.
void SetLocale(VLocale* locale);
/// The installed locale; null when there is none.
VLocale* GetLocale();

// What strings and values read, from the installed locale. With none
// (before start-up, after shut-down) the United States settings hold, there
// are no AM and PM suffixes, no boolean texts and no clock to ask.
namespace current_locale {

char16_t DecimalSeparator();
char16_t GroupingSeparator();
char16_t DateSeparator();
char16_t TimeSeparator();
/// A VDateOrder code.
int32_t DateOrder();
/// The suffixes, each with its leading space; null without a locale.
VString* AmSuffix();
VString* PmSuffix();
/// The local date and time; false, record untouched, without a locale.
bool LocalDateTime(VDateTimeRecord& record);
/// The year the locale's clock says it is; without a locale, the machine's.
int32_t CurrentYear();
/// Sets text to the locale's text for the value; false, text untouched,
/// without a locale.
bool BooleanText(VString& text, bool value);

}  // namespace current_locale
