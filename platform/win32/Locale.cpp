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
static_assert(std::size(kDayNames) == LOCALE_SDAYNAME7 - LOCALE_SDAYNAME1 + 1);
static_assert(std::size(kMonthNames) == LOCALE_SMONTHNAME12 - LOCALE_SMONTHNAME1 + 1);

std::map<LCTYPE, std::string> UnitedStatesSettings() {
  std::map<LCTYPE, std::string> settings = {
      {LOCALE_SDECIMAL, "."}, {LOCALE_STHOUSAND, ","}, {LOCALE_SDATE, "/"},
      {LOCALE_STIME, ":"},    {LOCALE_ILDATE, "0"},    {LOCALE_S1159, "AM"},
      {LOCALE_S2359, "PM"},
  };
  LCTYPE type = LOCALE_SDAYNAME1;
  for (const char* name : kDayNames) settings[type++] = name;
  type = LOCALE_SMONTHNAME1;
  for (const char* name : kMonthNames) settings[type++] = name;
  return settings;
}

std::map<LCTYPE, std::string>& Settings() {
  static std::map<LCTYPE, std::string> settings = UnitedStatesSettings();
  return settings;
}

bool IsMachineLocale(LCID locale) {
  return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
         locale == userLocale.load() || locale == systemLocale.load();
}

}  // namespace

LCID GetUserDefaultLCID() { return userLocale.load(); }

LCID GetSystemDefaultLCID() { return systemLocale.load(); }

int32_t GetLocaleInfoA(LCID locale, LCTYPE type, uint8_t* data, int32_t size) {
  if (!IsMachineLocale(locale) || size < 0) return 0;
  std::lock_guard<std::mutex> lock(settingsMutex);
  const auto found = Settings().find(type);
  if (found == Settings().end()) return 0;
  const std::string& text = found->second;
  const auto needed = static_cast<int32_t>(text.size()) + 1;
  if (size == 0) return needed;
  if (!data || size < needed) return 0;
  for (size_t i = 0; i < text.size(); ++i) data[i] = static_cast<uint8_t>(text[i]);
  data[text.size()] = 0;
  return needed;
}

namespace hooks {

void SetUserDefaultLCID(LCID locale) { userLocale.store(locale); }

void SetSystemDefaultLCID(LCID locale) { systemLocale.store(locale); }

void SetLocaleInfo(LCTYPE type, std::string_view text) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  Settings()[type] = std::string(text);
}

void RemoveLocaleInfo(LCTYPE type) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  Settings().erase(type);
}

void ResetLocales() {
  userLocale.store(kEnglishUnitedStates);
  systemLocale.store(kEnglishUnitedStates);
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    Settings() = UnitedStatesSettings();
  }
  FailCompareString(false);
}

}  // namespace hooks
}  // namespace w32
