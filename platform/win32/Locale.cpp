#include "platform/win32/Locale.h"

#include <atomic>

namespace w32 {
namespace {

std::atomic<LCID> userLocale{kEnglishUnitedStates};
std::atomic<LCID> systemLocale{kEnglishUnitedStates};

}  // namespace

LCID GetUserDefaultLCID() { return userLocale.load(); }

LCID GetSystemDefaultLCID() { return systemLocale.load(); }

namespace hooks {

void SetUserDefaultLCID(LCID locale) { userLocale.store(locale); }

void SetSystemDefaultLCID(LCID locale) { systemLocale.store(locale); }

void ResetLocales() {
  userLocale.store(kEnglishUnitedStates);
  systemLocale.store(kEnglishUnitedStates);
}

}  // namespace hooks
}  // namespace w32
