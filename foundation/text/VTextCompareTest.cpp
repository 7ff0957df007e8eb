/*
 * Pins down the exact results of the collation code, from single characters through UTF-16 strings
 * to strings in different 8-bit character sets. Most tests walk a table of cases and expect -1, 0
 * or 1 rather than just a sign. The string tests call gTextEncoding, which must exist before they
 * run, while the character tests need no encoding object. The wildcard and the locale hooks are
 * shared by the whole process, so a test that changes them has to leave them as it found them. The
 * fixture does this for the string tests, and the one character test that sets a hook resets it
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VMacStr.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"
#include "foundation/text/VTextEncoding.h"
#include "platform/win32/Locale.h"

namespace vtext_compare_test {

namespace {

constexpr int32_t kCaseBlind = 0;
// Any nonzero value in the low byte would do, because CompareUniStrings only asks whether flags &
// 0xFF is nonzero.
constexpr int32_t kCaseCounts = 1;

void SetUni(VString& string, const std::u16string& text) {
  string.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

void SetBytes(VString& string, const std::vector<uint8_t>& bytes, int32_t charset) {
  string.SetFromChars8(bytes.data(), 0, static_cast<int32_t>(bytes.size()), charset);
}

// Every case leaves the wildcard as the text encoding was made: "@", on.
class VTextCompareTest : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT leaves the test body early, so a changed wildcard cannot alter
  // the results of the tests that follow.
  void TearDown() override {
    gTextEncoding->SetWildcard(u'@', true);
    w32::hooks::ResetLocales();
  }

  // The order of the arguments matters: only b can act as a prefix pattern. The strings are UTF-16
  // already, so this reaches CompareUniStrings without the temporary copies that CompareStrings
  // may make.
  static int32_t CompareUni(const std::u16string& a, const std::u16string& b, int32_t flags) {
    VUniStr255 first;
    VUniStr255 second;
    SetUni(first, a);
    SetUni(second, b);
    return gTextEncoding->CompareUniStrings(&first, &second, flags);
  }
};

// Exact values can be expected on both paths. Weights go through Sign, and the locale's answer of
// 1, 2 or 3 has CSTR_EQUAL, which is 2, subtracted from it.
TEST(CompareCharactersTest, OrdersByWeightsBelow193AndByTheLocaleAbove) {
  struct Case {
    const char* name;
    char16_t a;
    char16_t b;
    bool caseCounts;
    int32_t expected;
  };
  // A pair goes to the locale as soon as one of its codes is above 192, so "a" against e acute
  // does too. Width and kana type are ignored there whether or not case counts, which is why
  // full-width A equals A in both modes, while full-width small a differs from A once case counts.
  const Case kCases[] = {
      {"small letter weighs as its capital", u'a', u'A', false, 0},
      {"capital before small when case counts", u'A', u'a', true, -1},
      {"z weighs 90, below [", u'z', u'[', false, -1},
      {"z is 122, above [ when case counts", u'z', u'[', true, 1},
      {"underscore after the letters case-blind", u'_', u'a', false, 1},
      {"underscore before small letters by code", u'_', u'a', true, -1},
      {"192 after z case-blind", 192, u'z', false, 1},
      {"192 by code when case counts", 192, 191, true, 1},
      {"equal codes", 0x4E00, 0x4E00, false, 0},
      {"e acute against E acute, case-blind", 0x00E9, 0x00C9, false, 0},
      {"E acute before e acute when case counts", 0x00C9, 0x00E9, true, -1},
      {"full-width A against A", 0xFF21, u'A', false, 0},
      {"full-width A against A, case counts", 0xFF21, u'A', true, 0},
      {"full-width a against A, case counts", 0xFF41, u'A', true, 1},
      {"katakana against hiragana", 0x30A2, 0x3042, true, 0},
      {"greek capital and small sigma", 0x03A3, 0x03C3, false, 0},
      {"cyrillic capital and small de", 0x0414, 0x0434, false, 0},
      // The locale path serves every system kind; none has been asked here.
      {"two ideographs stay apart", 0x4E00, 0x4E01, false, -1},
      {"two ideographs, reversed", 0x4E01, 0x4E00, true, 1},
      {"a before e acute", u'a', 0x00E9, false, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareCharacters(c.a, c.b, c.caseCounts), c.expected);
  }
}

TEST(CompareCharactersTest, Code192SortsAfterEveryOtherCodeBelow193CaseBlind) {
  // The bound leaves out 192 itself, which equals itself. The codes tested weigh at most 191
  // against its 256.
  for (char16_t code = 0; code < 192; ++code) {
    SCOPED_TRACE(static_cast<int>(code));
    EXPECT_EQ(CompareCharacters(192, code, false), 1);
    EXPECT_EQ(CompareCharacters(code, 192, false), -1);
  }
}

TEST(CompareCharactersTest, FailedLocaleComparisonFallsBackToCodeOrder) {
  // The hook stays on until ResetLocales. Only pairs with a code above 192 notice it, since the
  // others are decided by weights and never ask the locale.
  w32::hooks::FailCompareString(true);
  struct Case {
    char16_t a;
    char16_t b;
    int32_t expected;
  };
  // The last two rows are compared case-blind, yet E acute and e acute come out different: the
  // fallback looks at the codes alone, 201 against 233, and knows nothing of case.
  const Case kCases[] = {
      {0x4E00, 0x4E01, -1},
      {0x4E01, 0x4E00, 1},
      {0x00C9, 0x00E9, -1},
      {0x00E9, 0x00C9, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.a));
    EXPECT_EQ(CompareCharacters(c.a, c.b, false), c.expected);
  }
  // This test does not use the fixture, so no TearDown would switch the failing hook off. The
  // EXPECT checks above do not return early, so this line is reached even when one of them fails.
  w32::hooks::ResetLocales();
}

// The flags are masked with 0xFF: 0x80 leaves a nonzero value and case counts, so a (97) follows A
// (65), while 0x100 leaves 0 and the texts are equal.
TEST_F(VTextCompareTest, CaseCountsOnlyWithTheLowByteOfTheFlags) {
  struct Case {
    const char* name;
    std::u16string a;
    std::u16string b;
    int32_t flags;
    int32_t expected;
  };
  // In the "first difference" row, a and b tie by weight, then X weighs 88 and y weighs 121 - 32 =
  // 89, which gives -1. In the last row x and X tie by weight, and the locale then orders the
  // ideographs.
  const Case kCases[] = {
      {"case-blind", u"abc", u"ABC", kCaseBlind, 0},
      {"case counts", u"ABC", u"abc", kCaseCounts, -1},
      {"case counts, reversed", u"abc", u"ABC", kCaseCounts, 1},
      {"any low bit counts", u"abc", u"ABC", 0x80, 1},
      {"bits above the low byte do not", u"abc", u"ABC", 0x100, 0},
      {"first difference decides", u"abX", u"ABy", kCaseBlind, -1},
      {"above 192 case-blind", u"caf\u00E9", u"CAF\u00C9", kCaseBlind, 0},
      {"above 192 case counts", u"caf\u00C9", u"caf\u00E9", kCaseCounts, -1},
      {"full width against ascii", u"\uFF21\uFF22", u"ab", kCaseBlind, 0},
      {"weights then locale", u"x\u4E00", u"X\u4E01", kCaseBlind, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareUni(c.a, c.b, c.flags), c.expected);
  }
}

// Past its end a text reads as 0, which sorts before every other code. For "abc" against "abcd"
// the fourth step compares 0 with 68 and gives -1. With an ideograph in that place the weights do
// not apply, and CompareWalk's own checks for 0 decide instead.
TEST_F(VTextCompareTest, AShorterPrefixIsSmaller) {
  struct Case {
    std::u16string a;
    std::u16string b;
    int32_t expected;
  };
  const Case kCases[] = {
      {u"abc", u"abcd", -1}, {u"abcd", u"abc", 1}, {u"", u"a", -1},
      {u"a", u"", 1},        {u"", u"", 0},        {u"\u4E00", u"\u4E00\u4E01", -1},
      {u"\u4E00\u4E01", u"\u4E00", 1},
  };
  for (const Case& c : kCases) {
    // The label keeps only the low part of each unit, which does no harm because the comparison
    // uses the original text.
    SCOPED_TRACE(std::string(c.a.begin(), c.a.end()));
    EXPECT_EQ(CompareUni(c.a, c.b, kCaseBlind), c.expected);
  }
}

// For "abcdef" against "abc@" the pattern is three characters long, so only a, b and c are
// compared and the rest of the first text is ignored. "ab" is shorter than that, so it is walked
// literally and ends, reading 0, where the pattern has c. A wildcard alone leaves a pattern of
// length 0, which equals every text that is not null.
TEST_F(VTextCompareTest, TrailingWildcardMakesTheSecondTextAPrefixPattern) {
  struct Case {
    const char* name;
    std::u16string a;
    std::u16string b;
    int32_t flags;
    int32_t expected;
  };
  const Case kCases[] = {
      {"the text itself", u"abc", u"abc@", kCaseBlind, 0},
      {"a longer text beginning with it", u"abcdef", u"abc@", kCaseBlind, 0},
      {"case-blind prefix", u"ABCdef", u"abc@", kCaseBlind, 0},
      {"case counts in the prefix", u"ABCdef", u"abc@", kCaseCounts, -1},
      {"differs inside the prefix, after", u"abd", u"abc@", kCaseBlind, 1},
      {"differs inside the prefix, before", u"abb", u"abc@", kCaseBlind, -1},
      {"locale characters in the prefix", u"\u00C9clair", u"\u00E9@", kCaseBlind, 0},
      {"shorter text is compared literally", u"ab", u"abc@", kCaseBlind, -1},
      {"empty text against a pattern", u"", u"a@", kCaseBlind, -1},
      {"wildcard alone, empty text", u"", u"@", kCaseBlind, 0},
      {"wildcard alone, any text", u"zebra", u"@", kCaseBlind, 0},
      {"wildcard alone, locale text", u"\u4E00", u"@", kCaseBlind, 0},
      {"not in the first argument", u"abc@", u"abc", kCaseBlind, 1},
      {"not in the middle", u"xay", u"x@y", kCaseBlind, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareUni(c.a, c.b, c.flags), c.expected);
  }
}

TEST_F(VTextCompareTest, WildcardSwitchedOffOrChangedIsALiteralCharacter) {
  // With the wildcard off, "@" is an ordinary character weighing 64, so "abc" ends before it and
  // sorts first.
  gTextEncoding->SetWildcard(u'@', false);
  EXPECT_EQ(CompareUni(u"abcdef", u"abc@", kCaseBlind), 1);  // d weighs 68, @ 64
  EXPECT_EQ(CompareUni(u"abc", u"abc@", kCaseBlind), -1);
  EXPECT_EQ(CompareUni(u"zebra", u"@", kCaseBlind), 1);

  // There is one wildcard code at a time, so choosing "*" turns "@" back into an ordinary
  // character, as the last check shows.
  gTextEncoding->SetWildcard(u'*', true);
  EXPECT_EQ(CompareUni(u"abcdef", u"abc*", kCaseBlind), 0);
  EXPECT_EQ(CompareUni(u"abcdef", u"abc@", kCaseBlind), 1);
}

TEST_F(VTextCompareTest, LiteralFlagTakesTheWildcardAsAnOrdinaryCharacter) {
  struct Case {
    const char* name;
    std::u16string a;
    std::u16string b;
    int32_t flags;
    int32_t expected;
  };
  // Under kCompareLiteral "Abc" against "ab@" gets as far as c (67) against @ (64) and gives 1.
  // The row that expects "ab@" to equal "AB@" also shows that the flag lies outside the low byte,
  // or case would count there.
  const Case kCases[] = {
      {"prefix pattern without the flag", u"Abc", u"ab@", kCaseBlind, 0},
      {"no prefix pattern with it", u"Abc", u"ab@", kCompareLiteral, 1},
      {"wildcard alone without the flag", u"x", u"@", kCaseBlind, 0},
      {"wildcard alone with it", u"x", u"@", kCompareLiteral, 1},
      {"the same text, case-blind", u"ab@", u"AB@", kCompareLiteral, 0},
      {"the same text, case counts", u"ab@", u"AB@", kCompareLiteral | kCaseCounts, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareUni(c.a, c.b, c.flags), c.expected);
  }
  // Strings of other character sets pass the flag through as well.
  VMacStr255 mac;
  // The length of 3 leaves the literal's terminator out of the string.
  mac.SetFromChars8(reinterpret_cast<const uint8_t*>("Abc"), 0, 3, kMacCharset);
  VUniStr255 pattern;
  SetUni(pattern, u"ab@");
  EXPECT_EQ(mac.Compare(pattern, kCaseBlind), 0);
  EXPECT_NE(mac.Compare(pattern, kCompareLiteral), 0);
  // The process-wide switch is left as it was.
  EXPECT_TRUE(gTextEncoding->IsWildcardEnabled());
  EXPECT_EQ(gTextEncoding->GetWildcard(), u'@');
}

// The strings that answer OrdersPlainly compare as one total order, case
// blind and case counting, wildcard on or off; among all of these strings
// no order holds: the long s weighs as "s" by the locale, between "_" and
// "z", which weigh the other way round by themselves, and "ab@" is a
// pattern that "abc" equals only from one side.
TEST_F(VTextCompareTest, StringsThatOrderPlainlyCompareAsOneTotalOrder) {
  const std::u16string texts[] = {u"_",  u"\u017F", u"z",   u"Z",  u"a",  u"", u"\u00C0",
                                  u"ab@", u"abc",     u"ab",  u"aB", u"@",  u"\u00E9", u"a\u0000b"};
  // Each string is held by pointer because the raw pointers gathered below must stay valid through
  // both wildcard rounds.
  std::vector<std::unique_ptr<VUniHandleString>> strings;
  for (const std::u16string& text : texts) {
    strings.push_back(std::make_unique<VUniHandleString>());
    SetUni(*strings.back(), text);
  }
  // Every pair's sign agrees from both sides and every chain of "at most"
  // holds end to end.
  auto consistent = [&](const std::vector<VString*>& among, int32_t flags) {
    auto compare = [&](VString* a, VString* b) {
      return gTextEncoding->CompareStrings(a, b, flags);
    };
    for (VString* a : among) {
      for (VString* b : among) {
        // A string is also paired with itself, where only 0 passes. With the wildcard on, "abc"
        // against "ab@" gives 0, but "ab@" against "abc" compares @ (64) with c (67) and gives -1,
        // so this pair fails the check.
        if (compare(a, b) != -compare(b, a)) return false;
        for (VString* c : among) {
          if (compare(a, b) <= 0 && compare(b, c) <= 0 && compare(a, c) > 0) return false;
        }
      }
    }
    return true;
  };
  for (const bool wildcard : {true, false}) {
    // The plain strings are gathered anew in each round, since OrdersPlainly refuses a trailing
    // "@" only while the wildcard is on.
    gTextEncoding->SetWildcard(u'@', wildcard);
    std::vector<VString*> all;
    std::vector<VString*> plain;
    for (const auto& string : strings) {
      all.push_back(string.get());
      if (gTextEncoding->OrdersPlainly(string.get())) plain.push_back(string.get());
    }
    for (const int32_t flags : {kCaseBlind, kCaseCounts}) {
      SCOPED_TRACE(std::string(wildcard ? "wildcard on" : "wildcard off") +
                   (flags == kCaseBlind ? ", case blind" : ", case counting"));
      // Case counting, the locale weighs the long s as itself.
      if (wildcard || flags == kCaseBlind) {
        EXPECT_FALSE(consistent(all, flags)) << "the strings need a guard at all";
      }
      EXPECT_TRUE(consistent(plain, flags));
      // Of the 14 texts, the long s and e acute never qualify. That leaves 12 with the wildcard
      // off, and 10 with it on, when "@" and "ab@" drop out as well.
      EXPECT_GE(plain.size(), 8u) << "most strings order plainly";
    }
  }
  VUniStr255 null;
  // A null string holds no code above 192 and no trailing wildcard, so only the null check ahead
  // of the scan can refuse it.
  null.SetNull(true);
  EXPECT_FALSE(gTextEncoding->OrdersPlainly(&null)) << "null sorts before the empty string";
}

// Nulls are settled before any character or pattern is looked at. That is why a null sorts before
// "@", although an empty text equals it.
TEST_F(VTextCompareTest, NullSortsBeforeEveryOtherStringAndEqualsNull) {
  VUniStr255 empty;
  VUniStr255 pattern;
  SetUni(pattern, u"@");
  VUniStr255 flaggedNull;
  flaggedNull.SetNull(true);
  VUniStr255 otherNull;
  otherNull.SetNull(true);

  struct Case {
    const char* name;
    VUniString* a;
    VUniString* b;
    int32_t expected;
  };
  const Case kCases[] = {
      {"no string before an empty one", nullptr, &empty, -1},
      {"an empty one after no string", &empty, nullptr, 1},
      {"no string against no string", nullptr, nullptr, 0},
      {"no string against the wildcard alone", nullptr, &pattern, -1},
      {"null flag before an empty one", &flaggedNull, &empty, -1},
      {"two null flags", &flaggedNull, &otherNull, 0},
      {"null flag against no string", &flaggedNull, nullptr, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gTextEncoding->CompareUniStrings(c.a, c.b, kCaseBlind), c.expected);
    // CompareStrings needs its own null check ahead of the copies, because it dereferences both
    // pointers to make them.
    EXPECT_EQ(gTextEncoding->CompareStrings(c.a, c.b, kCaseBlind), c.expected);
  }
}

TEST_F(VTextCompareTest, ComparisonEndsAtTheLengthNotAtAStrayUnitBeyondIt) {
  // Cutting leaves the old characters in the storage past the new length.
  VUniHandleString handle;
  SetUni(handle, u"abcd");
  // The cut must succeed, or the comparisons below would run on "abcd" and say nothing about the
  // units past the end. After it, index 2 reads 0 whatever the storage holds.
  ASSERT_TRUE(handle.SetLength(2));
  VUniStr255 fixed;
  SetUni(fixed, u"abcd");
  ASSERT_TRUE(fixed.SetLength(2));
  VUniStr255 ab;
  SetUni(ab, u"ab");

  EXPECT_EQ(gTextEncoding->CompareUniStrings(&handle, &ab, kCaseBlind), 0);
  EXPECT_EQ(gTextEncoding->CompareUniStrings(&ab, &fixed, kCaseBlind), 0);
  EXPECT_EQ(gTextEncoding->CompareUniStrings(&fixed, &handle, kCaseBlind), 0);
}

// Strings that are not UTF-16 are compared through UTF-16 copies, so 0x8E in the Mac set and 0xC9
// in the Windows set meet as U+00E9 and U+00C9. The UTF-16 string is used in place.
TEST_F(VTextCompareTest, CompareStringsComparesAcrossCharacterSets) {
  VMacStr255 macCafe;  // "café" in the Mac set
  SetBytes(macCafe, {'c', 'a', 'f', 0x8E}, kMacCharset);
  VWinStr255 winCafe;  // "CAFÉ" in the Windows set
  SetBytes(winCafe, {'C', 'A', 'F', 0xC9}, kWindowsCharset);
  VUniStr255 uniCafe;
  SetUni(uniCafe, u"caf\u00E9");
  VWinStr255 winCafes;
  SetBytes(winCafes, {'c', 'a', 'f', 0xE9, 's'}, kWindowsCharset);
  VMacStr255 macPattern;
  SetBytes(macPattern, {'C', 'A', '@'}, kMacCharset);

  struct Case {
    const char* name;
    VString* a;
    VString* b;
    int32_t flags;
    int32_t expected;
  };
  // In the "prefix is smaller" row the shorter text reads 0 where the other has s, which weighs
  // 83. In the last row the pattern is cut to "CA" only after conversion, so it works across
  // character sets.
  const Case kCases[] = {
      {"mac against windows, case-blind", &macCafe, &winCafe, kCaseBlind, 0},
      {"mac against windows, case counts", &macCafe, &winCafe, kCaseCounts, 1},
      {"windows against utf-16", &winCafe, &uniCafe, kCaseBlind, 0},
      {"utf-16 against mac", &uniCafe, &macCafe, kCaseCounts, 0},
      {"prefix is smaller", &macCafe, &winCafes, kCaseBlind, -1},
      {"wildcard in a mac pattern", &winCafes, &macPattern, kCaseBlind, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gTextEncoding->CompareStrings(c.a, c.b, c.flags), c.expected);
  }
}

TEST_F(VTextCompareTest, CompareStringsCopiesLongTextsWhole) {
  // 300 characters do not fit the short copy; the difference is at the end.
  std::vector<uint8_t> lower(300, 'a');
  std::vector<uint8_t> upper(300, 'A');
  upper.push_back('b');
  VMacHandleString macLong;
  SetBytes(macLong, lower, kMacCharset);
  VWinHandleString winLonger;
  SetBytes(winLonger, upper, kWindowsCharset);
  // Guards the premise of the test: from 255 characters on, UniText copies into a handle string
  // instead of a VUniStr255.
  ASSERT_EQ(macLong.GetLength(), 300);

  EXPECT_EQ(gTextEncoding->CompareStrings(&macLong, &winLonger, kCaseBlind), -1);
  EXPECT_EQ(gTextEncoding->CompareStrings(&winLonger, &macLong, kCaseBlind), 1);
  // Both texts are now 301 characters long and differ in case only. Case-blind they are equal, and
  // when case counts the very first pair, a (97) against A (65), gives 1.
  lower.push_back('B');
  SetBytes(macLong, lower, kMacCharset);
  EXPECT_EQ(gTextEncoding->CompareStrings(&macLong, &winLonger, kCaseBlind), 0);
  EXPECT_EQ(gTextEncoding->CompareStrings(&macLong, &winLonger, kCaseCounts), 1);
}

}  // namespace

}  // namespace vtext_compare_test
