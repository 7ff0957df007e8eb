#pragma once

#include <cstdint>

#include "platform/win32/GlobalMemory.h"

// The version role of the Win32 kernel: which Windows the process runs on.
// The stand-in answers Windows XP (NT 5.1, build 2600) until a test sets
// another version. VerifyVersionInfoA is reached through GetProcAddress of
// the built-in "kernel32" module (platform/win32/Modules.h), as callers that
// must also run on systems without it reach it.
namespace w32 {

using WORD = uint16_t;
using BYTE = uint8_t;
using DWORDLONG = uint64_t;

/// Platforms of OSVERSIONINFOA::dwPlatformId.
constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

/// Fields VerifyVersionInfoA tests (its type mask).
constexpr DWORD VER_MINORVERSION = 0x0001;
constexpr DWORD VER_MAJORVERSION = 0x0002;
constexpr DWORD VER_BUILDNUMBER = 0x0004;
constexpr DWORD VER_PLATFORMID = 0x0008;
constexpr DWORD VER_SERVICEPACKMINOR = 0x0010;
constexpr DWORD VER_SERVICEPACKMAJOR = 0x0020;

/// Conditions of the condition mask.
constexpr BYTE VER_EQUAL = 1;
constexpr BYTE VER_GREATER = 2;
constexpr BYTE VER_GREATER_EQUAL = 3;
constexpr BYTE VER_LESS = 4;
constexpr BYTE VER_LESS_EQUAL = 5;

/// VerifyVersionInfoA's answer when the system does not pass the test.
constexpr DWORD ERROR_OLD_WIN_VERSION = 1150;

constexpr int32_t kVersionTextSize = 128;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[kVersionTextSize];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[kVersionTextSize];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

/// The running Windows in one number: the major version in the lowest byte,
/// the minor in the next, and in the high word the build number (15 bits)
/// with the top bit set for a system outside the NT family.
DWORD GetVersion();

/// Fills the record whose size field says 148; FALSE with
/// ERROR_INVALID_PARAMETER for any other size.
BOOL GetVersionExA(OSVERSIONINFOA* info);
/// The same for the extended record, whose size field says 156.
BOOL GetVersionExA(OSVERSIONINFOEXA* info);

/// Three bits per field of the type mask, at the place of the field's bit:
/// the condition that field is tested with.
constexpr DWORDLONG VerSetConditionMask(DWORDLONG mask, DWORD typeMask, BYTE condition) {
  for (int32_t bit = 0; bit < 8; ++bit) {
    if (typeMask & (DWORD{1} << bit)) mask |= DWORDLONG{condition & 7u} << (bit * 3);
  }
  return mask;
}

/// TRUE when the running system passes the test of every field in the type
/// mask against the record. The major and minor versions and the service
/// pack numbers compare as one version, most significant first, when they
/// share a condition. FALSE with ERROR_OLD_WIN_VERSION when the system does
/// not pass, with ERROR_INVALID_PARAMETER for an empty mask, a field without
/// a condition or a record whose size is not 156.
BOOL VerifyVersionInfoA(OSVERSIONINFOEXA* info, DWORD typeMask, DWORDLONG conditionMask);

using VerifyVersionInfoAProc = decltype(&VerifyVersionInfoA);

/// Controls of the stand-in, for tests.
namespace hooks {

/// The Windows answered from now on.
void SetWindowsVersion(DWORD platform, DWORD major, DWORD minor, DWORD build = 0);
/// Whether kernel32 exports VerifyVersionInfoA (it does until a test says
/// not): systems before Windows 2000 lack it.
void SetVerifyVersionInfoPresent(bool present);
/// While on, GetVersionExA fails.
void FailGetVersionEx(bool fail);
/// Windows XP again, VerifyVersionInfoA present, GetVersionExA succeeding.
void ResetVersion();

}  // namespace hooks

namespace detail {
/// Whether GetProcAddress hands out VerifyVersionInfoA.
bool VerifyVersionInfoExported();
}  // namespace detail

}  // namespace w32
