#pragma once

#include <cstdint>
#include <string_view>

// The locale role of the Win32 kernel: which language the user and the
// system run in, the user's settings for numbers, dates and times, the full
// names of days and months, and the locale's comparison of texts. Everything
// answers English (United States) until a test says otherwise.
namespace w32 {

using LCID = uint32_t;
using LCTYPE = uint32_t;

/// The default locale of English (United States).
constexpr LCID kEnglishUnitedStates = 1033;
/// German (Germany), the other set of settings the stand-in knows.
constexpr LCID kGermanGermany = 1031;

/// A language: the low 16 bits of a locale.
using LANGID = uint16_t;

/// Locales that stand for the user's and the system's defaults.
enum DefaultLocale : LCID {
  LOCALE_USER_DEFAULT = 0x0400,
  LOCALE_SYSTEM_DEFAULT = 0x0800,
};

/// The settings GetLocaleInfoA answers.
enum LocaleInfoType : LCTYPE {
  LOCALE_SDECIMAL = 0x0E,
  LOCALE_STHOUSAND = 0x0F,
  LOCALE_SDATE = 0x1D,
  LOCALE_STIME = 0x1E,
  LOCALE_ILDATE = 0x22,  // long-date order: "0" MDY, "1" DMY, "2" YMD
  LOCALE_S1159 = 0x28,  // the text for before noon
  LOCALE_S2359 = 0x29,  // the text for after noon
  LOCALE_SDAYNAME1 = 0x2A,    // full day names: 1 Monday to 7 Sunday
  LOCALE_SDAYNAME7 = 0x30,
  LOCALE_SABBREVDAYNAME1 = 0x31,  // abbreviated day names: 1 Monday to 7 Sunday
  LOCALE_SABBREVDAYNAME7 = 0x37,
  LOCALE_SMONTHNAME1 = 0x38,  // full month names: 1 January to 12 December
  LOCALE_SMONTHNAME12 = 0x43,
  LOCALE_SABBREVMONTHNAME1 = 0x44,  // abbreviated month names
  LOCALE_SABBREVMONTHNAME12 = 0x4F,
  LOCALE_IFIRSTDAYOFWEEK = 0x100C,  // "0" Monday to "6" Sunday
};

/// Flags of CompareStringW; any other bit makes the call fail.
enum CompareFlag : uint32_t {
  NORM_IGNORECASE = 0x00001,
  NORM_IGNOREKANATYPE = 0x10000,
  NORM_IGNOREWIDTH = 0x20000,
};

/// Answers of CompareStringW; 0 means the call failed.
enum CompareResult : int32_t {
  CSTR_LESS_THAN = 1,
  CSTR_EQUAL = 2,
  CSTR_GREATER_THAN = 3,
};

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
/// The language of the system's default locale.
LANGID GetSystemDefaultLangID();

/// Copies the setting, in the Windows character set and zero-terminated,
/// into data and answers the bytes written with the 0. With size 0 it
/// answers the size needed and writes nothing. 0 when the locale is not the
/// machine's, the setting is unknown or size is too small.
int32_t GetLocaleInfoA(LCID locale, LCTYPE type, uint8_t* data, int32_t size);

/// Compares two UTF-16 texts (count -1: up to their 0) code point by code
/// point after folding full-width ASCII to ASCII (NORM_IGNOREWIDTH),
/// katakana to hiragana (NORM_IGNOREKANATYPE) and letters to small letters
/// (NORM_IGNORECASE: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic); a
/// text that ends first is smaller. Every locale compares alike.
int32_t CompareStringW(LCID locale, uint32_t flags, const char16_t* first, int32_t firstCount,
                       const char16_t* second, int32_t secondCount);

/// Controls of the stand-in, for tests.
namespace hooks {

void SetUserDefaultLCID(LCID locale);
void SetSystemDefaultLCID(LCID locale);
/// The text GetLocaleInfoA answers for the setting, as Windows bytes.
void SetLocaleInfo(LCTYPE type, std::string_view text);
/// GetLocaleInfoA fails for the setting from now on.
void RemoveLocaleInfo(LCTYPE type);
/// Every setting back to those of the locale (kEnglishUnitedStates or
/// kGermanGermany; any other gives the English ones), which becomes the
/// user's and the system's default.
void UseLocaleSettings(LCID locale);
/// While on, every CompareStringW call fails.
void FailCompareString(bool fail);
/// Both locales back to kEnglishUnitedStates, the settings back to those of
/// English (United States), comparisons succeeding.
void ResetLocales();

}  // namespace hooks
}  // namespace w32
