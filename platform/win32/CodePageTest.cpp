#include "platform/win32/CodePage.h"

#include <gtest/gtest.h>

namespace w32 {
namespace {

// Turns the switch on for the test's life.
class DoubleByteCodePage : public ::testing::Test {
 protected:
  void SetUp() override { hooks::SetDoubleByteCodePage(true); }
  void TearDown() override { hooks::SetDoubleByteCodePage(false); }
};

TEST_F(DoubleByteCodePage, LeadBytesAreThoseOfCodePage932) {
  EXPECT_EQ(GetACP(), 932u);
  struct Range {
    int32_t first;
    int32_t last;
    BOOL lead;
  };
  const Range kRanges[] = {
      {0x00, 0x80, 0}, {0x81, 0x9F, 1}, {0xA0, 0xDF, 0}, {0xE0, 0xFC, 1}, {0xFD, 0xFF, 0},
  };
  for (const Range& range : kRanges)
    for (int32_t byte = range.first; byte <= range.last; ++byte)
      EXPECT_EQ(IsDBCSLeadByte(static_cast<uint8_t>(byte)), range.lead) << "byte " << byte;
}

TEST_F(DoubleByteCodePage, TheTableConvertsItsCharactersAndNothingElse) {
  struct Case {
    uint8_t lead;
    uint8_t trail;
    int32_t unit;
  };
  const Case kCases[] = {
      {0x95, 0x5C, 0x8868}, {0x83, 0x5C, 0x30BD}, {0x82, 0xA0, 0x3042},
      {0x81, 0x40, 0x3000}, {0x95, 0x5D, -1},     {0x5C, 0x95, -1},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(Cp932PairToUnicode(c.lead, c.trail), c.unit) << int(c.lead) << " " << int(c.trail);
  EXPECT_EQ(Cp932ByteToUnicode(0x5C), 0x5C);
  EXPECT_EQ(Cp932ByteToUnicode(0xA1), 0xFF61);
  EXPECT_EQ(Cp932ByteToUnicode(0xDF), 0xFF9F);
  EXPECT_EQ(Cp932ByteToUnicode(0x95), -1) << "a lead byte alone is no character";
}

TEST(Win32CodePageSwitchTest, OffByDefaultAndOffAgainAfterTheSwitch) {
  EXPECT_FALSE(hooks::IsDoubleByteCodePage());
  EXPECT_EQ(GetACP(), 1252u);
  hooks::SetDoubleByteCodePage(true);
  EXPECT_NE(IsDBCSLeadByte(0x95), 0);
  hooks::SetDoubleByteCodePage(false);
  EXPECT_EQ(IsDBCSLeadByte(0x95), 0);
  EXPECT_EQ(GetACP(), 1252u);
}

}  // namespace
}  // namespace w32
