/*
 * Checks the conversion between column numbers and letters in both directions, and the reading of
 * a whole cell reference, against tables of worked cases. The tables gather round the points where
 * another letter is needed (26 to 27, 702 to 703, 18278 to 18279) and round the 32-bit limit
 * 2147483647. Text turns a literal into the string under test, while Narrow makes plain text for
 * failure messages.
 */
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
    // The string starts with other text, so the cases 0 and -5 pass only if ColumnLetters empties
    // it rather than leaving it alone.
    letters.SetFromWinCString("old");
    ColumnLetters(letters, c.column);
    std::string text;
    // Characters are numbered from 1, so the last one sits at GetLength().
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

// Cuts each 16-bit unit to one char, so text beyond ASCII comes out altered; that is enough to
// name a case in a message.
std::string Narrow(const char16_t* text) {
  const std::u16string units(text);
  return std::string(units.begin(), units.end());
}

VUniStr255 Text(const char16_t* text) {
  VUniStr255 string;
  const std::u16string units(text);
  string.SetFromUniChars(units.data(), 0, static_cast<int32_t>(units.size()));
  return string;
}

TEST(ColumnLettersTest, ColumnNumberReadsTheLetters) {
  struct Case {
    const char16_t* text;
    int32_t column;
  };
  // FXSHRXX is the column right after 2147483647, and fourteen Z pass even 64 bits, where
  // unchecked arithmetic could wrap to a number that looks valid.
  const Case kCases[] = {
      {u"A", 1},         {u"Z", 26},           {u"AA", 27},        {u"AZ", 52},
      {u"BA", 53},       {u"ZZ", 702},         {u"AAA", 703},      {u"aa", 27},
      {u"aB", 28},       {u"FXSHRXW", 2147483647},
      // Not a column: another character, or past the last column.
      {u"A1", 0},        {u"", 0},             {u"A B", 0},        {u"\u00c4", 0},
      {u"FXSHRXX", 0},   {u"ZZZZZZZZZZZZZZ", 0},
  };
  for (const Case& c : kCases) {
    VUniStr255 text = Text(c.text);
    EXPECT_EQ(ColumnNumber(text), c.column) << Narrow(c.text);
  }
}

TEST(ColumnLettersTest, ColumnNumberReversesTheLettersOfAWindowsString) {
  for (const int32_t column : {1, 26, 27, 52, 53, 702, 703, 18279, 2147483647}) {
    VWinStr15 letters;
    ColumnLetters(letters, column);
    EXPECT_EQ(ColumnNumber(letters), column);
  }
}

TEST(ColumnLettersTest, ParseCellReference) {
  struct Case {
    const char16_t* text;
    bool read;
    int32_t column;
    int32_t row;
  };
  const Case kCases[] = {
      {u"b12", true, 2, 12},
      {u"AB", true, 28, 0},
      {u"A1", true, 1, 1},
      {u"xfd1048576", true, 16384, 1048576},
      {u"A2147483647", true, 1, 2147483647},
      {u"FXSHRXW1", true, 2147483647, 1},
      {u"", true, 0, 0},
      // Refused, the outs left as they were.
      {u"12", false, -7, -7},
      {u"A1B", false, -7, -7},
      {u"A-1", false, -7, -7},
      {u" A1", false, -7, -7},
      {u"A1 ", false, -7, -7},
      {u"$A$1", false, -7, -7},
      {u"A2147483648", false, -7, -7},
      {u"FXSHRXX1", false, -7, -7},
      {u"A99999999999999999999", false, -7, -7},
      {u"ZZZZZZZZZZZZZZZZZZZZZ1", false, -7, -7},
  };
  for (const Case& c : kCases) {
    const std::string name = Narrow(c.text);
    VUniStr255 text = Text(c.text);
    // No accepted case yields -7, so a refused text that writes either number is noticed, and so
    // is the empty text if it fails to write its two zeros.
    int32_t column = -7;
    int32_t row = -7;
    EXPECT_EQ(ParseCellReference(text, column, row), c.read) << name;
    EXPECT_EQ(column, c.column) << name;
    EXPECT_EQ(row, c.row) << name;
  }
}

}  // namespace
