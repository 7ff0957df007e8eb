/*
 * Checks CompareStringW through a table of text pairs with flags and expected order, then its
 * handling of counts, bad arguments and forced failure. The table goes through a helper that
 * passes explicit lengths, while the count and argument tests call the function directly. The
 * failure switch is shared by the whole process, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Locale.h"

namespace w32 {
namespace {

constexpr uint32_t kWidthAndKana = NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;
constexpr uint32_t kAllFolds = kWidthAndKana | NORM_IGNORECASE;

class Win32CompareTest : public ::testing::Test {
 protected:
  // Runs after a failed expectation too, so a test that stops with comparisons switched off does
  // not spoil the next one.
  void TearDown() override { hooks::ResetLocales(); }

  // Passes the strings' own sizes, so the -1 path is not taken here and needs its own test.
  static int32_t Compare(const std::u16string& a, const std::u16string& b, uint32_t flags) {
    return CompareStringW(LOCALE_USER_DEFAULT, flags, a.c_str(), static_cast<int32_t>(a.size()),
                          b.c_str(), static_cast<int32_t>(b.size()));
  }
};

TEST_F(Win32CompareTest, FoldsOnlyWhatTheFlagsAsk) {
  struct Case {
    const char* name;
    std::u16string a;
    std::u16string b;
    uint32_t flags;
    int32_t expected;
  };
  // Most folds need a counterpart that must not match. 0xFF21 stays above "A" when just case is
  // ignored, and 0x00D7 must not meet 0x00F7, which lies 0x20 higher. "abc" against "AB" agrees
  // for two letters after folding, so length makes it greater.
  const Case kCases[] = {
      {"ascii case blind", u"abc", u"ABC", NORM_IGNORECASE, CSTR_EQUAL},
      {"ascii case counts", u"ABC", u"abc", 0, CSTR_LESS_THAN},
      {"latin-1 case blind", u"\u00E9", u"\u00C9", NORM_IGNORECASE, CSTR_EQUAL},
      {"latin-1 multiplication sign is no letter", u"\u00D7", u"\u00F7", NORM_IGNORECASE,
       CSTR_LESS_THAN},
      {"latin-1 y diaeresis", u"\u0178", u"\u00FF", NORM_IGNORECASE, CSTR_EQUAL},
      {"extended-a even capital", u"\u0100", u"\u0101", NORM_IGNORECASE, CSTR_EQUAL},
      {"extended-a odd capital", u"\u0141", u"\u0142", NORM_IGNORECASE, CSTR_EQUAL},
      {"extended-a z caron", u"\u017D", u"\u017E", NORM_IGNORECASE, CSTR_EQUAL},
      {"extended-a small letters stay apart", u"\u0101", u"\u0103", NORM_IGNORECASE,
       CSTR_LESS_THAN},
      {"greek sigma and final sigma", u"\u03A3\u03C2", u"\u03C3\u03C3", NORM_IGNORECASE,
       CSTR_EQUAL},
      {"greek accented alpha", u"\u0386", u"\u03AC", NORM_IGNORECASE, CSTR_EQUAL},
      {"cyrillic de", u"\u0414", u"\u0434", NORM_IGNORECASE, CSTR_EQUAL},
      {"cyrillic io", u"\u0401", u"\u0451", NORM_IGNORECASE, CSTR_EQUAL},
      {"cyrillic case counts", u"\u0414", u"\u0434", 0, CSTR_LESS_THAN},
      {"full width folds to ascii", u"\uFF21", u"A", NORM_IGNOREWIDTH, CSTR_EQUAL},
      {"full width kept without the flag", u"\uFF21", u"A", NORM_IGNORECASE, CSTR_GREATER_THAN},
      {"full width small a against capital", u"\uFF41", u"A", kAllFolds, CSTR_EQUAL},
      {"full width small a, case counts", u"\uFF41", u"A", kWidthAndKana, CSTR_GREATER_THAN},
      {"katakana folds to hiragana", u"\u30A2", u"\u3042", NORM_IGNOREKANATYPE, CSTR_EQUAL},
      {"katakana kept without the flag", u"\u30A2", u"\u3042", NORM_IGNOREWIDTH,
       CSTR_GREATER_THAN},
      {"ideographs stay apart", u"\u4E00", u"\u4E01", kAllFolds, CSTR_LESS_THAN},
      {"shorter text is smaller", u"ab", u"abc", kAllFolds, CSTR_LESS_THAN},
      {"longer text is greater", u"abc", u"AB", kAllFolds, CSTR_GREATER_THAN},
      {"two empty texts", u"", u"", kAllFolds, CSTR_EQUAL},
  };
  for (const Case& c : kCases) {
    // Names the row in a failure message, since every row fails at the same line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compare(c.a, c.b, c.flags), c.expected);
  }
}

TEST_F(Win32CompareTest, CountMinusOneReadsUpToTheZero) {
  // Eight units with the closing 0. Count -1 stops at the inner 0 and gives 3, equal to "abc";
  // count 7 goes past it, so after three equal units 7 against 3 makes the text greater.
  const char16_t text[] = u"abc\0zzz";
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, text, -1, u"abc", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, text, 7, u"abc", -1), CSTR_GREATER_THAN);
}

TEST_F(Win32CompareTest, FailsWithZeroOnBadArgumentsAndWhenTold) {
  struct Case {
    const char* name;
    uint32_t flags;
    const char16_t* a;
    int32_t countA;
    int32_t countB;
  };
  // Each row breaks one rule and keeps the rest valid. 0x2 is outside the known flags, the null
  // text fails although its count of 0 asks for no reading, and -2 lies just below the one
  // negative count allowed.
  const Case kCases[] = {
      {"unknown flag", NORM_IGNORECASE | 0x2, u"a", 1, 1},
      {"null text", 0, nullptr, 0, 1},
      {"count below -1", 0, u"a", -2, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.a, c.countA, u"a", c.countB), 0);
  }

  // Two equal texts without flags would answer CSTR_EQUAL, which is 2, so the 0 can come from the
  // switch alone.
  hooks::FailCompareString(true);
  EXPECT_EQ(Compare(u"a", u"a", 0), 0);
  // Called here and not left to TearDown, to show that the reset itself turns comparisons back on.
  hooks::ResetLocales();
  EXPECT_EQ(Compare(u"a", u"a", 0), CSTR_EQUAL);
}

}  // namespace
}  // namespace w32
