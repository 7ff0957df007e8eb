#include "platform/tbport/Windows.h"

#include <gtest/gtest.h>

namespace tbport {
namespace {

class TbportWindowsTest : public ::testing::Test {
 protected:
  void TearDown() override { SetMainWindowRecord(nullptr); }
};

TEST_F(TbportWindowsTest, OnlyCode158AnswersTheHostsRecord) {
  EXPECT_EQ(GetSystemObject(kMainWindowRecordCode), nullptr);  // none set yet

  const MainWindowRecord record{0x1234, 77};
  SetMainWindowRecord(&record);
  const MainWindowRecord* answer = GetSystemObject(158);
  ASSERT_EQ(answer, &record);
  EXPECT_EQ(answer->instance, 0x1234u);
  EXPECT_EQ(answer->window, 77u);

  for (int16_t code : {int16_t{0}, int16_t{157}, int16_t{159}, int16_t{-158}, int16_t{INT16_MAX}}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GetSystemObject(code), nullptr);
  }

  SetMainWindowRecord(nullptr);
  EXPECT_EQ(GetSystemObject(158), nullptr);
}

}  // namespace
}  // namespace tbport
