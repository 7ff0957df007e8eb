/*
 * Checks the version query with its error answers, and the random numbers by known values,
 * repeatability and spread. The fixture resets only after a test, so the first test to run relies
 * on the initial state: version 7 and seed 1.
 */
#include "platform/tbport/System.h"

#include <gtest/gtest.h>

#include <vector>

namespace tbport {
namespace {

class TbportSystemTest : public ::testing::Test {
 protected:
  void TearDown() override { hooks::ResetSystem(); }

  static std::vector<int16_t> Draw(int32_t count) {
    std::vector<int16_t> numbers;
    for (int32_t i = 0; i < count; ++i) numbers.push_back(Random());
    return numbers;
  }
};

TEST_F(TbportSystemTest, SystemVersionAnswersTheSetKind) {
  struct Case {
    const char* name;
    bool set;
    int32_t version;
  };
  // The order matters: the first case sets nothing and must see the default before the others
  // change it.
  const Case kCases[] = {
      {"default: Windows XP or later", false, 7},
      {"Windows NT 4", true, 4},
      {"a version beyond the kinds", true, 4096},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.set) hooks::SetSystemVersion(c.version);
    int32_t response = -1;
    EXPECT_EQ(Gestalt(gestaltSystemVersion, &response), gestaltNoErr);
    EXPECT_EQ(response, c.version);
  }
}

TEST_F(TbportSystemTest, UnknownSelectorAndMissingResponseFail) {
  int32_t response = 12345;
  EXPECT_EQ(Gestalt(0x71643320, &response), gestaltUndefSelectorErr);  // 'qd3 '
  EXPECT_EQ(response, 12345);
  EXPECT_EQ(Gestalt(gestaltSystemVersion, nullptr), gestaltParamErr);
}

// The third state, 1622650073, has the low 16 bits 44249, which read as signed is 44249 - 65536 =
// -21287.
TEST_F(TbportSystemTest, RandomSequenceDependsOnTheSeedAlone) {
  // The first states from seed 1 are 16807, 282475249 and 1622650073; the
  // numbers are their low 16 bits, signed.
  EXPECT_EQ(Draw(3), (std::vector<int16_t>{16807, 15089, -21287}));

  hooks::SetRandomSeed(1);
  const std::vector<int16_t> fromOne = Draw(50);
  hooks::SetRandomSeed(0);
  EXPECT_EQ(Draw(50), fromOne);
  hooks::SetRandomSeed(99);
  EXPECT_NE(Draw(50), fromOne);
}

TEST_F(TbportSystemTest, RandomNumbersSpreadOverTheWholeSignedRange) {
  // The fixed seed makes the draws the same on every run. Of 10000 evenly spread numbers about 117
  // would fall below -32000.
  hooks::SetRandomSeed(20240);
  int16_t lowest = 0;
  int16_t highest = 0;
  for (int16_t number : Draw(10000)) {
    if (number < lowest) lowest = number;
    if (number > highest) highest = number;
  }
  EXPECT_LT(lowest, -32000);
  EXPECT_GT(highest, 32000);
}

}  // namespace
}  // namespace tbport
