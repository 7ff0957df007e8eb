/*
 * Checks the module path answers in one sequence: default, configured, cut short, unknown module,
 * forced failure and reset. The steps share process-wide state, so their order matters.
 */
#include "platform/win32/Process.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/ErrorCodes.h"
#include "platform/win32/FileSystem.h"

namespace w32 {
namespace {

class Win32ProcessTest : public ::testing::Test {
 protected:
  // The state outlives a test, so it is put back even after a failed assertion.
  void TearDown() override { hooks::ResetProcess(); }
};

TEST_F(Win32ProcessTest, TheProgramPathIsTheConfiguredHostPath) {
  char path[260];
  EXPECT_EQ(GetModuleFileNameA(0, path, sizeof path), std::strlen("C:\\Host\\Host.exe"));
  EXPECT_STREQ(path, "C:\\Host\\Host.exe");

  hooks::SetModuleFileName("M:\\Apps\\Norvo.exe");
  EXPECT_EQ(GetModuleFileNameA(0, path, sizeof path), 17u);
  EXPECT_STREQ(path, "M:\\Apps\\Norvo.exe");

  char small[5];
  EXPECT_EQ(GetModuleFileNameA(0, small, sizeof small), 5u) << "a buffer too small";
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Four characters and the zero fill the five bytes.
  EXPECT_STREQ(small, "M:\\A");

  EXPECT_EQ(GetModuleFileNameA(7, path, sizeof path), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

  hooks::FailGetModuleFileName(true);
  EXPECT_EQ(GetModuleFileNameA(0, path, sizeof path), 0u);
  // Module 0 is valid here, so the failure comes from the hook alone.
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);

  hooks::ResetProcess();
  EXPECT_GT(GetModuleFileNameA(0, path, sizeof path), 0u);
  EXPECT_STREQ(path, "C:\\Host\\Host.exe");
}

}  // namespace
}  // namespace w32
