/*
 * Checks that the user's and the system's default locale start as 1033, can be set apart from each
 * other and both return to 1033 on reset.
 */
#include "platform/win32/Locale.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

class LocaleStandInTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetLocales(); }
};

TEST_F(LocaleStandInTest, BothLocalesStartAsEnglishUnitedStates) {
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);
  EXPECT_EQ(GetSystemDefaultLCID(), 1033u);
}

TEST_F(LocaleStandInTest, HooksSetEachLocaleOnItsOwnAndResetRestoresBoth) {
  hooks::SetUserDefaultLCID(0x0419);  // Russian
  EXPECT_EQ(GetUserDefaultLCID(), 0x0419u);
  EXPECT_EQ(GetSystemDefaultLCID(), 1033u);

  // Wider than 16 bits, so this also shows that the id is stored whole and not cut to its
  // language.
  hooks::SetSystemDefaultLCID(0x10407);  // German with phone-book sort
  EXPECT_EQ(GetSystemDefaultLCID(), 0x10407u);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0419u);

  hooks::ResetLocales();
  EXPECT_EQ(GetUserDefaultLCID(), 1033u);
  EXPECT_EQ(GetSystemDefaultLCID(), 1033u);
}

}  // namespace
}  // namespace w32
