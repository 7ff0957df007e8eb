#pragma once

#include <cstdint>

// The locale role of the Win32 kernel: which language the user and the
// system run in. Both answer English (United States) until a test says
// otherwise.
namespace w32 {

using LCID = uint32_t;

/// The default locale of English (United States).
constexpr LCID kEnglishUnitedStates = 1033;

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

/// Controls of the stand-in, for tests.
namespace hooks {

void SetUserDefaultLCID(LCID locale);
void SetSystemDefaultLCID(LCID locale);
/// Both back to kEnglishUnitedStates.
void ResetLocales();

}  // namespace hooks
}  // namespace w32
