#include "grid/ColumnLetters.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VUniStr.h"
#include "foundation/strings/VWinStr.h"

namespace {

TEST(ColumnLettersTest, BijectiveBaseTwentySix) {
  struct Case {
    int32_t column;
    const char* letters;
  };
  const Case kCases[] = {{1, "A"},      {26, "Z"},      {27, "AA"},     {52, "AZ"},
                         {53, "BA"},    {702, "ZZ"},    {703, "AAA"},   {18278, "ZZZ"},
                         {18279, "AAAA"}, {2147483647, "FXSHRXW"}, {0, ""}, {-5, ""}};
  for (const Case& c : kCases) {
    VUniStr15 letters;
    letters.SetFromWinCString("old");
    ColumnLetters(letters, c.column);
    std::string text;
    for (int32_t i = 1; i <= letters.GetLength(); ++i) text.push_back(static_cast<char>(letters.GetCharAt(i)));
    EXPECT_EQ(text, c.letters) << c.column;
  }
}

TEST(ColumnLettersTest, FillsAWindowsString) {
  VWinStr15 letters;
  ColumnLetters(letters, 703);
  EXPECT_EQ(letters.GetLength(), 3);
  EXPECT_EQ(letters.GetCharAt(1), u'A');
}

}  // namespace
