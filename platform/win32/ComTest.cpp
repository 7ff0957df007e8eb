/*
 * Tests that COM starts and ends balance, that a surplus end is counted apart, and that a refused
 * start leaves no trace. The counts are process-wide, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include "platform/win32/Com.h"

namespace w32 {
namespace {

class Win32ComTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetCom(); }
};

TEST_F(Win32ComTest, EveryStartWantsItsOwnEnd) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(hooks::ComStartCount(), 2);
  CoUninitialize();
  EXPECT_EQ(hooks::ComStartCount(), 1);
  CoUninitialize();
  EXPECT_EQ(hooks::ComStartCount(), 0);
  EXPECT_EQ(hooks::UnmatchedComEndCount(), 0);

  // Started afresh once every start was undone.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST_F(Win32ComTest, AnEndWithoutAStartIsCountedAndUndoesNothing) {
  CoUninitialize();
  EXPECT_EQ(hooks::UnmatchedComEndCount(), 1);
  EXPECT_EQ(hooks::ComStartCount(), 0);
  // S_OK shows that the surplus end did not push the start count below 0.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
}

TEST_F(Win32ComTest, AReservedArgumentIsRefused) {
  int reserved = 0;
  EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
  EXPECT_EQ(hooks::ComStartCount(), 0);
}

}  // namespace
}  // namespace w32
