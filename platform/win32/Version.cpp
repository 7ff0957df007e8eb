/*
 * Answers which Windows the process runs on from one record guarded by a mutex, which starts as
 * XP. The hooks write the record under the lock; the queries copy it out through Current and work
 * on the copy, so one answer cannot mix two settings. VerifyVersionInfoA refuses malformed
 * questions first, then compares the version and service pack numbers through VersionPasses and
 * the build and platform on their own. A hook's change lasts for the whole process until another
 * hook replaces it.
 */
#include "platform/win32/Version.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/win32/ErrorCodes.h"

namespace w32 {
namespace {

constexpr DWORD kXpMajor = 5;
constexpr DWORD kXpMinor = 1;
constexpr DWORD kXpBuild = 2600;
// Width of one condition in the mask. kConditionField must cover exactly this many bits, and
// VerSetConditionMask writes the same layout, so the three change together.
constexpr DWORD kConditionBits = 3;
constexpr DWORDLONG kConditionField = 7;
constexpr DWORD kKnownFields = VER_MINORVERSION | VER_MAJORVERSION | VER_BUILDNUMBER |
                               VER_PLATFORMID | VER_SERVICEPACKMINOR | VER_SERVICEPACKMAJOR;

// The member defaults are also the reset state, since ResetVersion assigns a fresh object.
struct SystemVersion {
  DWORD platform = VER_PLATFORM_WIN32_NT;
  DWORD major = kXpMajor;
  DWORD minor = kXpMinor;
  DWORD build = kXpBuild;
  bool verifyPresent = true;
  bool failGetVersion = false;
};

struct VersionState {
  std::mutex mutex;
  SystemVersion version;
};

VersionState& State() {
  static VersionState state;
  return state;
}

SystemVersion Current() {
  // The copy is made before the guard unlocks. The mutex is not recursive, so code holding it must
  // not call Current.
  std::lock_guard lock(State().mutex);
  return State().version;
}

template <typename Info>
BOOL FillVersion(Info* info, DWORD expectedSize) {
  // Tested before anything is written, so a refused record stays as the caller left it.
  if (!info || info->dwOSVersionInfoSize != expectedSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const SystemVersion version = Current();
  if (version.failGetVersion) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = version.build;
  info->dwPlatformId = version.platform;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  return 1;
}

// The field must be a single set bit, or the loop finds no match. VER_MAJORVERSION (2) is bit 1,
// so a mask of 0x1B is shifted right by 3 and gives condition 3.
BYTE ConditionOf(DWORDLONG conditionMask, DWORD field) {
  int32_t bit = 0;
  while ((DWORD{1} << bit) != field) ++bit;
  return static_cast<BYTE>((conditionMask >> (bit * kConditionBits)) & kConditionField);
}

/// -1, 0 or 1 for the system's value against the asked one.
int32_t Order(uint64_t system, uint64_t asked) {
  if (system < asked) return -1;
  return system > asked ? 1 : 0;
}

bool Passes(int32_t order, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return order == 0;
    case VER_GREATER: return order > 0;
    case VER_GREATER_EQUAL: return order >= 0;
    case VER_LESS: return order < 0;
    case VER_LESS_EQUAL: return order <= 0;
    default: return false;
  }
}

struct Field {
  DWORD bit;
  uint64_t system;
  uint64_t asked;
};

/// The version fields of the mask, most significant first. Sharing one
/// condition they compare as one number, so 6.0 passes ">= 5.1".
bool VersionPasses(const std::vector<Field>& fields, DWORDLONG conditionMask) {
  // Happens when only the build or the platform is asked about.
  if (fields.empty()) return true;
  const BYTE shared = ConditionOf(conditionMask, fields.front().bit);
  bool sameCondition = true;
  for (const Field& field : fields)
    sameCondition = sameCondition && ConditionOf(conditionMask, field.bit) == shared;
  // With mixed conditions each field must pass alone: major >= 5 with minor = 1 fails on 6.0,
  // because 0 is not 1.
  if (!sameCondition) {
    for (const Field& field : fields)
      if (!Passes(Order(field.system, field.asked), ConditionOf(conditionMask, field.bit)))
        return false;
    return true;
  }
  // The first field that differs decides and the rest are not looked at. Against 5.1, a 5.0 system
  // ties on major, then minor gives -1.
  for (const Field& field : fields) {
    const int32_t order = Order(field.system, field.asked);
    if (order != 0) return Passes(order, shared);
  }
  return Passes(0, shared);
}

}  // namespace

DWORD GetVersion() {
  constexpr DWORD kBuildBits = 0x7FFF;
  constexpr DWORD kNotNt = 0x8000;
  const SystemVersion version = Current();
  // Keeping 15 bits leaves the top one free for the family flag.
  DWORD high = version.build & kBuildBits;
  if (version.platform != VER_PLATFORM_WIN32_NT) high |= kNotNt;
  return (high << 16) | ((version.minor & 0xFF) << 8) | (version.major & 0xFF);
}

BOOL GetVersionExA(OSVERSIONINFOA* info) { return FillVersion(info, sizeof(OSVERSIONINFOA)); }

BOOL GetVersionExA(OSVERSIONINFOEXA* info) {
  if (!FillVersion(info, sizeof(OSVERSIONINFOEXA))) return 0;
  info->wServicePackMajor = 0;
  info->wServicePackMinor = 0;
  info->wSuiteMask = 0;
  info->wProductType = 0;
  info->wReserved = 0;
  return 1;
}

BOOL VerifyVersionInfoA(OSVERSIONINFOEXA* info, DWORD typeMask, DWORDLONG conditionMask) {
  const bool validMask = typeMask != 0 && (typeMask & ~kKnownFields) == 0;
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA) || !validMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The mask check above ruled out higher bits, so this loop reaches each requested field.
  for (DWORD bit = 1; bit <= VER_SERVICEPACKMAJOR; bit <<= 1) {
    if ((typeMask & bit) && ConditionOf(conditionMask, bit) == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  const SystemVersion version = Current();
  // Listed by significance, which VersionPasses relies on. The system's service pack is 0.0.
  const Field kVersionOrder[] = {
      {VER_MAJORVERSION, version.major, info->dwMajorVersion},
      {VER_MINORVERSION, version.minor, info->dwMinorVersion},
      {VER_SERVICEPACKMAJOR, 0, info->wServicePackMajor},
      {VER_SERVICEPACKMINOR, 0, info->wServicePackMinor},
  };
  std::vector<Field> asked;
  for (const Field& field : kVersionOrder)
    if (typeMask & field.bit) asked.push_back(field);
  bool passes = VersionPasses(asked, conditionMask);
  // The build stays outside the combined comparison: 6.0 build 100 fails >= 5.1 build 2600.
  if (typeMask & VER_BUILDNUMBER)
    passes = passes && Passes(Order(version.build, info->dwBuildNumber),
                              ConditionOf(conditionMask, VER_BUILDNUMBER));
  if (typeMask & VER_PLATFORMID)
    passes = passes && Passes(Order(version.platform, info->dwPlatformId),
                              ConditionOf(conditionMask, VER_PLATFORMID));
  if (!passes) SetLastError(ERROR_OLD_WIN_VERSION);
  return passes ? 1 : 0;
}

namespace hooks {

void SetWindowsVersion(DWORD platform, DWORD major, DWORD minor, DWORD build) {
  std::lock_guard lock(State().mutex);
  State().version.platform = platform;
  State().version.major = major;
  State().version.minor = minor;
  State().version.build = build;
}

void SetVerifyVersionInfoPresent(bool present) {
  std::lock_guard lock(State().mutex);
  State().version.verifyPresent = present;
}

void FailGetVersionEx(bool fail) {
  std::lock_guard lock(State().mutex);
  State().version.failGetVersion = fail;
}

void ResetVersion() {
  std::lock_guard lock(State().mutex);
  State().version = SystemVersion{};
}

}  // namespace hooks

namespace detail {

// Affects only this answer; VerifyVersionInfoA itself does not read the flag.
bool VerifyVersionInfoExported() { return Current().verifyPresent; }

}  // namespace detail
}  // namespace w32
