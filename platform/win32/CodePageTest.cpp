/*
 * Checks the lead-byte ranges, the conversion tables and both text conversions, with the
 * double-byte switch on and off. The switch is process-wide, so whichever test or fixture turns it
 * on turns it off again, and later tests rely on that. The conversion tests go through Widen and
 * Narrow, which measure with room 0 first and then convert into a buffer of exactly that size.
 */
#include "platform/win32/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace w32 {
namespace code_page_test {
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
  // Together the ranges cover all 256 byte values, with a break at each edge where the answer
  // changes.
  const Range kRanges[] = {
      {0x00, 0x80, 0}, {0x81, 0x9F, 1}, {0xA0, 0xDF, 0}, {0xE0, 0xFC, 1}, {0xFD, 0xFF, 0},
  };
  // The counter is wider than a byte: a uint8_t would wrap from 0xFF to 0 and the last range would
  // not end.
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
  // The two failing cases show that both bytes count, and their order too: 0x95 0x5D shares only
  // its lead with a known pair, and 0x5C 0x95 is a known pair reversed.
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

// Uses no fixture, so its first checks see the state the process starts with or the one earlier
// tests left.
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
}  // namespace code_page_test
}  // namespace w32

namespace w32 {
namespace code_page_test {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::u16string Widen(uint32_t codePage, const std::vector<uint8_t>& bytes) {
  const auto count = static_cast<int32_t>(bytes.size());
  const int32_t needed = MultiByteToWideChar(codePage, 0, bytes.data(), count, nullptr, 0);
  std::u16string units(static_cast<size_t>(needed), u'\0');
  // Measuring and writing must agree on the length; a difference between the two passes fails
  // here, in whichever test called the helper.
  EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), count, units.data(), needed), needed);
  return units;
}

std::vector<uint8_t> Narrow(uint32_t codePage, const std::u16string& units) {
  const auto count = static_cast<int32_t>(units.size());
  const int32_t needed = WideCharToMultiByte(codePage, 0, units.data(), count, nullptr, 0);
  std::vector<uint8_t> bytes(static_cast<size_t>(needed));
  EXPECT_EQ(WideCharToMultiByte(codePage, 0, units.data(), count, bytes.data(), needed), needed);
  return bytes;
}

TEST(Win32CodePageConversionTest, TheAnsiCodePageFollowsTheSwitch) {
  struct Case {
    const char* name;
    bool doubleByte;
    uint32_t codePage;
    std::string bytes;
    std::u16string units;
  };
  // Some literals are split, as in "\x82\xA0" "a", because a hex escape takes in every hex digit
  // that follows and would swallow the 'a'. The same bytes 0x83 0x5C appear under both pages: one
  // unit under 932, two under 1252.
  const Case kCases[] = {
      {"1252 by the ANSI page", false, CP_ACP, "\x82\xA0" "a\x80", u"\u201A\u00A0a\u20AC"},
      {"932 by the ANSI page", true, CP_ACP, "\x82\xA0" "a\x95\x5C\xB1",
       u"\u3042a\u8868\uFF71"},
      {"932 named while the switch is off", false, kJapaneseCodePage, "\x83\x5C", u"\u30BD"},
      {"1252 named while the switch is on", true, kWesternCodePage, "\x83\x5C", u"\u0192\\"},
      {"a pair the table lacks", true, CP_ACP, "\x95\x5D" "b", u"?b"},
      {"a lead byte at the end", true, CP_ACP, "a\x95", u"a?"},
      {"a byte 932 leaves unused", true, CP_ACP, "\xA0", u"?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    hooks::SetDoubleByteCodePage(c.doubleByte);
    EXPECT_EQ(Widen(c.codePage, Bytes(c.bytes)), c.units);
    // Reached even when the comparison fails, since EXPECT_EQ does not leave the loop, so no case
    // passes its setting on.
    hooks::SetDoubleByteCodePage(false);
  }
}

TEST(Win32CodePageConversionTest, UnitsBackToBytes) {
  hooks::SetDoubleByteCodePage(true);
  EXPECT_EQ(Narrow(CP_ACP, u"\u3042a\u8868\uFF71"), Bytes("\x82\xA0" "a\x95\x5C\xB1"));
  // U+00E9 is a character of 1252, yet it becomes '?' here because the page in force decides.
  EXPECT_EQ(Narrow(CP_ACP, u"\u00E9\u4E00"), Bytes("??")) << "units 932's table lacks";
  hooks::SetDoubleByteCodePage(false);
  EXPECT_EQ(Narrow(CP_ACP, u"\u20AC\u00E9\u3042"), Bytes("\x80\xE9?"));
}

TEST(Win32CodePageConversionTest, RoomAndUnknownCodePages) {
  hooks::SetDoubleByteCodePage(true);
  const std::vector<uint8_t> text = Bytes("\x82\xA0" "ab");
  char16_t units[3] = {u'x', u'x', u'x'};
  // The four bytes make three units, since 0x82 0xA0 counts as one.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text.data(), 4, units, 2), 0) << "three need room 3";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text.data(), 4, units, 3), 3);
  uint8_t bytes[3] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u3042ab", 3, bytes, 3), 0) << "four need room 4";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u3042", 2, bytes, 2), 0)
      << "a pair is never split";
  hooks::SetDoubleByteCodePage(false);
  // The room would be enough for this text, so the 0 comes from the unknown page.
  EXPECT_EQ(MultiByteToWideChar(437, 0, text.data(), 4, units, 3), 0);
  EXPECT_EQ(WideCharToMultiByte(437, 0, u"a", 1, bytes, 3), 0);
}

}  // namespace
}  // namespace code_page_test
}  // namespace w32
