/*
 * Answers locale queries from two default locale ids and one table of setting texts held in
 * process memory. GetLocaleInfoA checks the asked locale against the ids, then looks the type up
 * in the table under settingsMutex, while the hooks change the ids, single entries or the whole
 * table. The ids are atomics outside that mutex, so a query running beside UseLocaleSettings or
 * ResetLocales can meet new ids with old texts. Both of those hooks build a fresh table, which
 * drops earlier overrides and removals.
 */
#include "platform/win32/Locale.h"

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

namespace w32 {
namespace {

std::atomic<LCID> userLocale{kEnglishUnitedStates};
std::atomic<LCID> systemLocale{kEnglishUnitedStates};

// One set of settings serves the machine: the user's and the system's
// locales answer alike.
std::mutex settingsMutex;

constexpr const char* kDayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
constexpr const char* kAbbreviatedDayNames[] = {"Mon", "Tue", "Wed", "Thu",
                                                "Fri", "Sat", "Sun"};
constexpr const char* kAbbreviatedMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// German texts in the Windows character set (0xE4 is a-umlaut).
constexpr const char* kGermanDayNames[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                           "Freitag", "Samstag",  "Sonntag"};
constexpr const char* kGermanAbbreviatedDayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// A hex escape runs on while hex digits follow; the r after \xE4 ends it, so this March is four
// bytes long.
constexpr const char* kGermanMonthNames[] = {"Januar",  "Februar",   "M\xE4rz",    "April",
                                             "Mai",     "Juni",      "Juli",       "August",
                                             "September", "Oktober", "November", "Dezember"};
constexpr const char* kGermanAbbreviatedMonthNames[] = {"Jan", "Feb", "M\xE4r", "Apr",
                                                        "Mai", "Jun", "Jul",     "Aug",
                                                        "Sep", "Okt", "Nov",     "Dez"};
// AddNames hands out consecutive types, so an array must fill its run exactly: 0x30 - 0x2A + 1 = 7
// days, 0x43 - 0x38 + 1 = 12 months. The count is checked here, not the order of the names.
static_assert(std::size(kDayNames) == LOCALE_SDAYNAME7 - LOCALE_SDAYNAME1 + 1);
static_assert(std::size(kAbbreviatedDayNames) ==
              LOCALE_SABBREVDAYNAME7 - LOCALE_SABBREVDAYNAME1 + 1);
static_assert(std::size(kMonthNames) == LOCALE_SMONTHNAME12 - LOCALE_SMONTHNAME1 + 1);
static_assert(std::size(kAbbreviatedMonthNames) ==
              LOCALE_SABBREVMONTHNAME12 - LOCALE_SABBREVMONTHNAME1 + 1);
// Equal sizes make both builders fill the same types, so a switch of locale leaves no name of the
// old one behind and none missing.
static_assert(std::size(kGermanDayNames) == std::size(kDayNames));
static_assert(std::size(kGermanAbbreviatedDayNames) == std::size(kDayNames));
static_assert(std::size(kGermanMonthNames) == std::size(kMonthNames));
static_assert(std::size(kGermanAbbreviatedMonthNames) == std::size(kMonthNames));

// Gives the names consecutive types from first on: with first 0x2A the third day name lands on
// 0x2C. An entry already under such a type is overwritten. N comes from the array itself, so no
// length can be passed wrongly.
template <size_t N>
void AddNames(std::map<LCTYPE, std::string>& settings, LCTYPE first,
              const char* const (&names)[N]) {
  LCTYPE type = first;
  for (const char* name : names) settings[type++] = name;
}

std::map<LCTYPE, std::string> UnitedStatesSettings() {
  std::map<LCTYPE, std::string> settings = {
      {LOCALE_SDECIMAL, "."}, {LOCALE_STHOUSAND, ","}, {LOCALE_SDATE, "/"},
      {LOCALE_STIME, ":"},    {LOCALE_ILDATE, "0"},    {LOCALE_S1159, "AM"},
      {LOCALE_S2359, "PM"},   {LOCALE_IFIRSTDAYOFWEEK, "6"},
  };
  AddNames(settings, LOCALE_SDAYNAME1, kDayNames);
  AddNames(settings, LOCALE_SABBREVDAYNAME1, kAbbreviatedDayNames);
  AddNames(settings, LOCALE_SMONTHNAME1, kMonthNames);
  AddNames(settings, LOCALE_SABBREVMONTHNAME1, kAbbreviatedMonthNames);
  return settings;
}

std::map<LCTYPE, std::string> GermanSettings() {
  std::map<LCTYPE, std::string> settings = {
      {LOCALE_SDECIMAL, ","}, {LOCALE_STHOUSAND, "."}, {LOCALE_SDATE, "."},
      {LOCALE_STIME, ":"},    {LOCALE_ILDATE, "1"},    {LOCALE_S1159, ""},
      {LOCALE_S2359, ""},     {LOCALE_IFIRSTDAYOFWEEK, "0"},
  };
  AddNames(settings, LOCALE_SDAYNAME1, kGermanDayNames);
  AddNames(settings, LOCALE_SABBREVDAYNAME1, kGermanAbbreviatedDayNames);
  AddNames(settings, LOCALE_SMONTHNAME1, kGermanMonthNames);
  AddNames(settings, LOCALE_SABBREVMONTHNAME1, kGermanAbbreviatedMonthNames);
  return settings;
}

// Built on first use, so it does not depend on the order in which static objects are set up. The
// reference leaves here unguarded: callers take settingsMutex before the call and keep it as long
// as they use the map or an entry of it.
std::map<LCTYPE, std::string>& Settings() {
  static std::map<LCTYPE, std::string> settings = UnitedStatesSettings();
  return settings;
}

// Accepts the two placeholder ids and whatever the defaults are now. After
// UseLocaleSettings(kGermanGermany) 1031 passes and 1033 no longer does.
bool IsMachineLocale(LCID locale) {
  return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
         locale == userLocale.load() || locale == systemLocale.load();
}

}  // namespace

LCID GetUserDefaultLCID() { return userLocale.load(); }

LCID GetSystemDefaultLCID() { return systemLocale.load(); }

// Drops the bits above the language: 0x10407 answers 0x0407.
LANGID GetSystemDefaultLangID() { return static_cast<LANGID>(systemLocale.load() & 0xFFFF); }

int32_t GetLocaleInfoA(LCID locale, LCTYPE type, uint8_t* data, int32_t size) {
  if (!IsMachineLocale(locale) || size < 0) return 0;
  // Held until the copy is done, because text refers into the map and a hook could replace or
  // erase the entry meanwhile.
  std::lock_guard<std::mutex> lock(settingsMutex);
  const auto found = Settings().find(type);
  if (found == Settings().end()) return 0;
  const std::string& text = found->second;
  // The closing 0 counts, so "AM" needs 3 bytes. A found entry thus answers at least 1, which
  // keeps 0 free to mean failure.
  const auto needed = static_cast<int32_t>(text.size()) + 1;
  // Comes before the check of data, so a caller may pass null to learn the size.
  if (size == 0) return needed;
  // A short buffer is refused before the first byte is written; no cut-off text is ever left in
  // it.
  if (!data || size < needed) return 0;
  for (size_t i = 0; i < text.size(); ++i) data[i] = static_cast<uint8_t>(text[i]);
  data[text.size()] = 0;
  return needed;
}

namespace hooks {

// Changes the id alone. The table keeps its texts, which are then answered for the new id too.
void SetUserDefaultLCID(LCID locale) { userLocale.store(locale); }

void SetSystemDefaultLCID(LCID locale) { systemLocale.store(locale); }

// Adds the entry if the type had none, so a type unknown before becomes answerable. The text is
// copied and need not outlive the call.
void SetLocaleInfo(LCTYPE type, std::string_view text) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  Settings()[type] = std::string(text);
}

// Removing a type that has no entry changes nothing.
void RemoveLocaleInfo(LCTYPE type) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  Settings().erase(type);
}

void UseLocaleSettings(LCID locale) {
  userLocale.store(locale);
  systemLocale.store(locale);
  std::lock_guard<std::mutex> lock(settingsMutex);
  Settings() = locale == kGermanGermany ? GermanSettings() : UnitedStatesSettings();
}

void ResetLocales() {
  userLocale.store(kEnglishUnitedStates);
  systemLocale.store(kEnglishUnitedStates);
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    Settings() = UnitedStatesSettings();
  }
  // Called after the lock's block has ended, so settingsMutex is not held across a call into the
  // comparison's code.
  FailCompareString(false);
}

}  // namespace hooks
}  // namespace w32
