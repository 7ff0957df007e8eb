/*
 * Checks the version queries against versions set through the hooks, and how VerifyVersionInfoA is
 * found in kernel32. Most cases are tables: each row sets a version or builds a question, makes
 * the call and compares the result, often with the last error too. The version record is shared by
 * the whole process, so the fixture resets it after each case.
 */
#include <gtest/gtest.h>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/Modules.h"
#include "platform/win32/Version.h"

namespace w32 {
namespace {

class Win32VersionTest : public ::testing::Test {
 protected:
  // Without the reset, a version or failure set by one case would answer the next one's questions.
  void TearDown() override { hooks::ResetVersion(); }

  // The fields not set here are zero, including build, platform and service pack, so a case should
  // put only major and minor in its type mask.
  static OSVERSIONINFOEXA Asked(DWORD major, DWORD minor) {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    return info;
  }

  // The inner call's mask is passed to the outer one, which adds its own bits: for
  // VER_GREATER_EQUAL, 3 << 3 and then 3 give 0x1B.
  static DWORDLONG Both(BYTE condition) {
    return VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, condition),
                               VER_MINORVERSION, condition);
  }
};

TEST_F(Win32VersionTest, GetVersionExAnswersXpUntilSetAndChecksTheSizeField) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_EQ(GetVersionExA(&info), 1);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);

  hooks::SetWindowsVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222);
  OSVERSIONINFOEXA extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  // Planted so that the zero expected below proves the call clears the service pack.
  extended.wServicePackMajor = 9;
  ASSERT_EQ(GetVersionExA(&extended), 1);
  EXPECT_EQ(extended.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(extended.dwMinorVersion, 10u);
  EXPECT_EQ(extended.wServicePackMajor, 0);

  // The size field tells the record: a wrong one fills nothing.
  OSVERSIONINFOA wrong{};
  wrong.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
  EXPECT_EQ(GetVersionExA(&wrong), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(wrong.dwMajorVersion, 0u);

  // The record still has its right size from above, so this failure can come only from the hook.
  hooks::FailGetVersionEx(true);
  EXPECT_EQ(GetVersionExA(&info), 0);
}

TEST_F(Win32VersionTest, ConditionMaskHoldsThreeBitsPerField) {
  EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_GREATER_EQUAL), 3u);
  // VER_MAJORVERSION is bit 1, hence a shift of 3; VER_PLATFORMID is bit 3, hence 9.
  EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 3u << 3);
  EXPECT_EQ(VerSetConditionMask(0, VER_PLATFORMID, VER_EQUAL), 1u << 9);
  EXPECT_EQ(Both(VER_LESS), (4u << 3) | 4u);
}

// Major and minor compare as one version, most significant first: 6.0 is
// later than 5.1 though its minor number is smaller.
TEST_F(Win32VersionTest, VerifyComparesMajorAndMinorAsOneVersion) {
  struct Case {
    DWORD major;
    DWORD minor;
    BYTE condition;
    bool passes;
  };
  // Each row is the system's version; the question is about 5.1 throughout. In the last row 51 is
  // greater than 1, yet 3.51 passes as earlier because the major version decides first.
  const Case kCases[] = {
      {5, 1, VER_GREATER_EQUAL, true}, {5, 0, VER_GREATER_EQUAL, false},
      {6, 0, VER_GREATER_EQUAL, true}, {4, 0, VER_GREATER_EQUAL, false},
      {5, 2, VER_GREATER_EQUAL, true}, {5, 1, VER_EQUAL, true},
      {6, 0, VER_EQUAL, false},        {6, 0, VER_LESS, false},
      {10, 0, VER_GREATER, true},      {5, 1, VER_GREATER, false},
      {3, 51, VER_LESS_EQUAL, true},
  };
  const OSVERSIONINFOEXA xp = Asked(5, 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " condition " +
                 std::to_string(c.condition));
    hooks::SetWindowsVersion(VER_PLATFORM_WIN32_NT, c.major, c.minor);
    OSVERSIONINFOEXA asked = xp;
    // Cleared in each round, so a passing row shows that success leaves the last error alone, and
    // a failing row cannot inherit the previous row's code.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(VerifyVersionInfoA(&asked, VER_MAJORVERSION | VER_MINORVERSION, Both(c.condition)),
              c.passes ? 1 : 0);
    EXPECT_EQ(GetLastError(), c.passes ? ERROR_SUCCESS : ERROR_OLD_WIN_VERSION);
  }
}

TEST_F(Win32VersionTest, VerifyRefusesBadQuestions) {
  struct Case {
    const char* name;
    DWORD size;
    DWORD typeMask;
    DWORDLONG conditions;
  };
  // Each row has one defect. In the second the minor version is requested but its three bits are
  // zero; in the third the mask is valid and only the size is wrong.
  const Case kCases[] = {
      {"no field", sizeof(OSVERSIONINFOEXA), 0, 0},
      {"a field without a condition", sizeof(OSVERSIONINFOEXA), VER_MAJORVERSION | VER_MINORVERSION,
       VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL)},
      {"the short record", sizeof(OSVERSIONINFOA), VER_MAJORVERSION,
       VerSetConditionMask(0, VER_MAJORVERSION, VER_EQUAL)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OSVERSIONINFOEXA asked = Asked(5, 1);
    asked.dwOSVersionInfoSize = c.size;
    EXPECT_EQ(VerifyVersionInfoA(&asked, c.typeMask, c.conditions), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST_F(Win32VersionTest, VerifyIsFoundInKernel32UnlessRemoved) {
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel, 0u);
  EXPECT_EQ(GetModuleHandleA("KERNEL32"), kernel);
  EXPECT_EQ(reinterpret_cast<VerifyVersionInfoAProc>(GetProcAddress(kernel, "VerifyVersionInfoA")),
            &VerifyVersionInfoA);

  hooks::SetVerifyVersionInfoPresent(false);
  // Cleared first, so the code read below must come from the failed lookup.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetProcAddress(kernel, "VerifyVersionInfoA"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

// kernel32 is part of every process: asking for it loads nothing a test
// must free, and freeing it never unloads it.
TEST_F(Win32VersionTest, Kernel32IsAlwaysThereAndNeverCounted) {
  // Taken before kernel32 is touched; the later counts are compared with it, not with zero.
  const size_t loaded = hooks::LoadedModuleCount();
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  EXPECT_EQ(hooks::LoadedModuleCount(), loaded);
  EXPECT_EQ(LoadLibraryA("Kernel32.DLL"), kernel);
  EXPECT_EQ(FreeLibrary(kernel), 1);
  EXPECT_EQ(FreeLibrary(kernel), 1);
  EXPECT_EQ(GetModuleHandleA("kernel32"), kernel);
  EXPECT_NE(GetProcAddress(kernel, "VerifyVersionInfoA"), nullptr);
  EXPECT_EQ(hooks::LoadedModuleCount(), loaded);

  // Other modules are found only while loaded.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetModuleHandleA("msimg32.dll"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // This load is balanced by the single FreeLibrary below, after which the module must be gone
  // again.
  const HMODULE msimg32 = LoadLibraryA("msimg32.dll");
  EXPECT_EQ(GetModuleHandleA("MSIMG32"), msimg32);
  EXPECT_EQ(FreeLibrary(msimg32), 1);
  EXPECT_EQ(GetModuleHandleA("msimg32.dll"), 0u);
  EXPECT_EQ(GetModuleHandleA(nullptr), 0u);
}

TEST_F(Win32VersionTest, GetVersionPacksMajorMinorAndBuildWithTheFamilyInTheTopBit) {
  struct Case {
    DWORD platform;
    DWORD major;
    DWORD minor;
    DWORD build;
    DWORD packed;
  };
  // For the last row, 2222 is 0x08AE, the bit for a system outside NT makes it 0x88AE, and minor
  // 10 and major 4 fill the low word as 0x0A04.
  const Case kCases[] = {
      {VER_PLATFORM_WIN32_NT, 5, 1, 2600, 0x0A280105},
      {VER_PLATFORM_WIN32_NT, 6, 0, 6002, 0x17720006},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, 0x88AE0A04},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.packed);
    hooks::SetWindowsVersion(c.platform, c.major, c.minor, c.build);
    EXPECT_EQ(GetVersion(), c.packed);
  }
}

}  // namespace
}  // namespace w32
