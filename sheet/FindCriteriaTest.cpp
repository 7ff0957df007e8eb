/*
 * Checks both kinds of search criteria through their public methods, mostly with tables of cases.
 * The text tests build criteria from a C string and three option bytes, then look at the match,
 * the activity or the prepared text. The format tests start from one wanted set of attributes,
 * switch on chosen flags and compare cells that differ from it in known fields. Row parity is
 * passed in by the test, as Matches expects.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "foundation/strings/VHandleString.h"
#include "sheet/FindCriteria.h"

namespace find_criteria_test {

namespace {

VUniHandleString Text(const char* text) {
  VUniHandleString out;
  out.SetFromWinCString(text);
  return out;
}

// Characters are numbered from 1. Each is narrowed to a char, so this suits only the plain ASCII
// texts used here.
std::string Plain(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The search string ends with this function, and the criteria returned stay usable because they
// hold a copy of the text.
FindCriteria Criteria(const char* text, uint8_t enabled, uint8_t inFormulas, uint8_t partOfCell) {
  VUniHandleString search = Text(text);
  const uint8_t options[FindCriteria::kOptionCount] = {enabled, inFormulas, partOfCell};
  return FindCriteria(search, options);
}

TEST(FindCriteriaTest, MatchesWholeCellsOrPartsWithoutCase) {
  struct Case {
    const char* search;
    uint8_t partOfCell;
    const char* cell;
    bool matches;
  };
  // With partOfCell 0 the lengths count as well: "abc" matches neither "abcd" nor "ab". A leading
  // apostrophe is an ordinary character, so "123" does not match "'123" while "'123" does.
  const std::vector<Case> cases = {
      {"abc", 0, "ABC", true},
      {"abc", 0, "abcd", false},
      {"abc", 0, "ab", false},
      {"ab@", 0, "ABCD", true},  // a trailing wildcard takes any continuation
      {"ab@", 0, "xab", false},
      {"b", 1, "ABC", true},
      {"b", 1, "abc", true},
      {"b", 1, "acd", false},
      {"bc", 1, "xxBC", true},
      {"123", 0, "'123", false},
      {"'123", 0, "'123", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " in " + c.cell);
    FindCriteria criteria = Criteria(c.search, 1, 0, c.partOfCell);
    VUniHandleString cell = Text(c.cell);
    EXPECT_EQ(criteria.Matches(cell), c.matches);
  }
}

TEST(FindCriteriaTest, IsActiveWhenEnabledWithText) {
  // Each FALSE line takes away one of the two conditions: first the enabled byte, then the text.
  EXPECT_TRUE(Criteria("a", 1, 0, 0).IsActive());
  EXPECT_FALSE(Criteria("a", 0, 0, 0).IsActive());
  EXPECT_FALSE(Criteria("", 1, 0, 0).IsActive());
}

TEST(FindCriteriaTest, AWholeCellSearchOfFormulasGetsTheFormulaMark) {
  struct Case {
    const char* search;
    uint8_t inFormulas;
    uint8_t partOfCell;
    const char* prepared;
  };
  // Only inFormulas 1 with partOfCell 0 may add the mark. The second row has it already and must
  // not become "==SUM(A1:A3)".
  const std::vector<Case> cases = {
      {"SUM(A1:A3)", 1, 0, "=SUM(A1:A3)"},
      {"=SUM(A1:A3)", 1, 0, "=SUM(A1:A3)"},
      {"SUM", 1, 1, "SUM"},  // part of a formula: the text stays
      {"SUM", 0, 0, "SUM"},  // values: the text stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    FindCriteria criteria = Criteria(c.search, 1, c.inFormulas, c.partOfCell);
    criteria.PrepareForSearch();
    EXPECT_EQ(Plain(criteria.GetText()), c.prepared);
  }
}

TEST(FindCriteriaTest, TheTextIsCutTo255Characters) {
  // 45 characters more than the text holds, so a length of 255 shows the cut.
  const std::string longText(300, 'x');
  FindCriteria criteria = Criteria(longText.c_str(), 1, 0, 0);
  EXPECT_EQ(criteria.GetText().GetLength(), 255);
}

// Wanted: font 3, size 12, even text colour red, odd text colour green.
class FormatCriteriaTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kRed = 0x0000FF;
  static constexpr uint32_t kGreen = 0x00FF00;
  static constexpr uint32_t kBlue = 0xFF0000;

  // Even and odd text colours differ, so a comparison with the wrong parity's colour shows up as a
  // wrong result. Fields not set here keep what CellAttributes gives them.
  static CellAttributes Wanted() {
    CellAttributes wanted;
    wanted.font = 3;
    wanted.size = 12;
    wanted.textEven = kRed;
    wanted.textOdd = kGreen;
    wanted.backgroundEven = kBlue;
    wanted.backgroundOdd = kBlue;
    return wanted;
  }
  static FormatCriteria With(std::vector<FormatCriteria::Flag> on) {
    // The initializer sets element 0, which is kEnabled, and leaves the other twelve flags zero
    // until the loop turns on those asked for.
    uint8_t flags[FormatCriteria::kFlagCount] = {1};
    for (FormatCriteria::Flag flag : on) flags[flag] = 1;
    return FormatCriteria(Wanted(), flags);
  }
  // Only the two text colours vary; the rest equals the wanted attributes, so a mismatch can come
  // from nothing else.
  static CellAttributes Colours(uint32_t even, uint32_t odd) {
    CellAttributes cell = Wanted();
    cell.textEven = even;
    cell.textOdd = odd;
    return cell;
  }
};

TEST_F(FormatCriteriaTest, EachRowParityIsComparedWithItsOwnColours) {
  struct Case {
    const char* what;
    std::vector<FormatCriteria::Flag> flags;
    int32_t row;
    CellAttributes cell;
    bool matches;
  };
  using F = FormatCriteria;
  // In the second row the cell is blue for even rows and red for odd ones. Row 4 is even, so blue
  // is compared with the wanted red and the match fails. In the third row, row 5 is odd and the
  // only flag is an even one, so no colour is compared and the cell matches.
  const std::vector<Case> cases = {
      {"row 4, even colour wanted", {F::kEvenText}, 4, Colours(kRed, kBlue), true},
      {"row 4, even colour differs", {F::kEvenText}, 4, Colours(kBlue, kRed), false},
      {"row 5 under an even flag alone", {F::kEvenText}, 5, Colours(kBlue, kBlue), true},
      {"row 5, odd colour wanted", {F::kEvenText, F::kOddText}, 5, Colours(kBlue, kGreen), true},
      {"row 5, odd colour differs", {F::kEvenText, F::kOddText}, 5, Colours(kGreen, kRed),
       false},
      {"row 4 ignores the odd colour", {F::kEvenText, F::kOddText}, 4, Colours(kRed, kBlue),
       true},
      {"row 4 under an odd flag alone", {F::kOddText}, 4, Colours(kBlue, kBlue), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Matches takes the parity, not the row number: 4 % 2 is 0 and gives true, 5 % 2 is 1 and
    // gives false.
    EXPECT_EQ(With(c.flags).Matches(c.cell, c.row % 2 == 0), c.matches);
  }
}

TEST_F(FormatCriteriaTest, EachFlagComparesItsOwnField) {
  using F = FormatCriteria;
  struct Case {
    F::Flag flag;
    void (*change)(CellAttributes&);
    bool evenRow;
  };
  // Each change must give a value other than the wanted one, such as font 4 against 3 or size 9
  // against 12. The two odd flags are tested with an odd row, because on an even row Matches would
  // skip them and the changed cell would still match.
  const std::vector<Case> cases = {
      {F::kFont, [](CellAttributes& a) { a.font = 4; }, true},
      {F::kSize, [](CellAttributes& a) { a.size = 9; }, true},
      {F::kFace, [](CellAttributes& a) { a.face = CellAttributes::StyleToFace(1); }, true},
      {F::kEvenText, [](CellAttributes& a) { a.textEven = 1; }, true},
      {F::kEvenBackground, [](CellAttributes& a) { a.backgroundEven = 1; }, true},
      {F::kOddText, [](CellAttributes& a) { a.textOdd = 1; }, false},
      {F::kOddBackground, [](CellAttributes& a) { a.backgroundOdd = 1; }, false},
      {F::kNumericFormat, [](CellAttributes& a) { a.numericFormat = 5; }, true},
      {F::kTextFormat, [](CellAttributes& a) { a.stringFormat = 5; }, true},
      {F::kDateTimeFormat, [](CellAttributes& a) { a.dateTimeFormat = 5; }, true},
      {F::kBooleanFormat, [](CellAttributes& a) { a.booleanFormat = 5; }, true},
      {F::kPictureFormat, [](CellAttributes& a) { a.pictureFormat = 5; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    CellAttributes cell = Wanted();
    // The unchanged cell has to match first; otherwise the failure after the change would prove
    // nothing about this field.
    EXPECT_TRUE(With({c.flag}).Matches(cell, c.evenRow));
    c.change(cell);
    EXPECT_FALSE(With({c.flag}).Matches(cell, c.evenRow));
    // The field counts only under its flag.
    EXPECT_TRUE(With({}).Matches(cell, c.evenRow));
  }
}

TEST_F(FormatCriteriaTest, IsActiveWhenEnabledWhateverTheOtherFlags) {
  uint8_t flags[FormatCriteria::kFlagCount] = {};
  EXPECT_FALSE(FormatCriteria(Wanted(), flags).IsActive());
  // A field flag without kEnabled leaves the criteria inactive.
  flags[FormatCriteria::kFont] = 1;
  EXPECT_FALSE(FormatCriteria(Wanted(), flags).IsActive());
  // Cleared again so that kEnabled stands alone in the last check.
  flags[FormatCriteria::kFont] = 0;
  flags[FormatCriteria::kEnabled] = 1;
  EXPECT_TRUE(FormatCriteria(Wanted(), flags).IsActive());
}

}  // namespace

}  // namespace find_criteria_test
