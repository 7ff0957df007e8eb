/*
 * Checks the function-name list and the character map used with formulas. The list tests run
 * tables of typed names against expected ids through Find, covering letter case, literal matching
 * and names around the string capacities. The map tests translate characters from the typed set to
 * the read set and back, including characters that belong to neither.
 */
#include "formula/FormulaFunctionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/FormulaCharMap.h"
#include "foundation/strings/VUniStr.h"

namespace formula_function_list_test {

namespace {

// Each unit is cast to one char, which is enough for the ASCII names used here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

int16_t Find(const FormulaFunctionList& list, const char* text) {
  VUniStr255 name;
  name.SetFromWinCString(text);
  return FindFunctionIdInList(list, name);
}

TEST(FormulaFunctionList, LooksUpByTheNameBeforeTheParenthesisCaseBlindAndLiterally) {
  // The items are deliberately unsorted, so an id that came from the sorted position instead of
  // the list position would fail.
  const FormulaFunctionList list({u"ZETA(;)", u"alpha", u"Mid(;;)", u"BETA()", u"AB@()"});
  struct Case {
    const char* text;
    int16_t id;
  };
  // "ZETA(" finds nothing because the stored name ends before the parenthesis. "A@" must not match
  // "AB@" or "alpha", which shows that "@" has no wildcard meaning.
  const Case kCases[] = {{"zeta", 1},  {"ALPHA", 2}, {"mid", 3},  {"Beta", 4}, {"AB@", 5},
                         {"ZETA(", 0}, {"ZETA(;)", 0}, {"A@", 0}, {"AB", 0},  {"", 0},
                         {"GAMMA", 0}, {"0", 0}};
  for (const Case& c : kCases) EXPECT_EQ(Find(list, c.text), c.id) << c.text;

  VUniStr31 text;
  EXPECT_TRUE(list.GetItem(3, text));
  EXPECT_EQ(Narrow(text), "Mid(;;)");
  EXPECT_TRUE(list.GetName(3, text));
  EXPECT_EQ(Narrow(text), "Mid");
  // The marker text proves that a refused id, just below or just above the five items, leaves the
  // output untouched.
  text.SetFromWinCString("kept");
  EXPECT_FALSE(list.GetName(0, text));
  EXPECT_FALSE(list.GetItem(6, text));
  EXPECT_EQ(Narrow(text), "kept");
  EXPECT_EQ(Find(FormulaFunctionList(), "SUM"), 0);
}

TEST(FormulaFunctionList, LongNamesAreComparedWholeUpToTheLongestName) {
  const std::u16string d256(256, u'D');
  // Lengths 31 and 32 lie on either side of the switch between the two string sizes in the list.
  // The 256-unit name is stored cut to 255, so 255 typed letters find id 4 and 254 do not.
  const FormulaFunctionList list({std::u16string(31, u'A') + u"(;)", std::u16string(32, u'B'),
                                  std::u16string(40, u'C') + u"()", d256});
  struct Case {
    std::string text;
    int16_t id;
  };
  const Case kCases[] = {{std::string(31, 'a'), 1}, {std::string(30, 'a'), 0},
                         {std::string(32, 'a'), 0}, {std::string(32, 'b'), 2},
                         {std::string(31, 'b'), 0}, {std::string(33, 'b'), 0},
                         {std::string(40, 'c'), 3}, {std::string(39, 'c'), 0},
                         {std::string(255, 'd'), 4}, {std::string(254, 'd'), 0}};
  for (const Case& c : kCases) EXPECT_EQ(Find(list, c.text.c_str()), c.id) << c.text.size();
}

TEST(FormulaCharMapTest, TranslatesByPlaceAndBack) {
  const FormulaCharMap map(u",.", u";,");
  struct Case {
    char16_t typed;
    char16_t read;
  };
  const Case kCases[] = {{u',', u';'}, {u'.', u','}, {u'A', u'A'}, {u';', u';'}};
  for (const Case& c : kCases) EXPECT_EQ(map.Translate(c.typed), c.read) << char(c.typed);
  // Going back, ";" gives "," by the first pair and "," gives "." by the second. "." is no read
  // character, so it stays as it is.
  EXPECT_EQ(map.Untranslate(u';'), u',');
  EXPECT_EQ(map.Untranslate(u','), u'.');
  EXPECT_EQ(map.Untranslate(u'.'), u'.');

  // A typed list longer than the read one maps only as far as both go.
  const FormulaCharMap uneven(u"ab", u"x");
  EXPECT_EQ(uneven.Translate(u'a'), u'x');
  EXPECT_EQ(uneven.Translate(u'b'), u'b');

  VUniStr15 typed;
  typed.SetFromWinCString(",");
  VUniStr15 read;
  read.SetFromWinCString(";");
  const FormulaCharMap fromStrings(typed, read);
  EXPECT_EQ(fromStrings.Translate(u','), u';');
  EXPECT_EQ(fromStrings.Untranslate(u';'), u',');
}

TEST(FormulaCharMapTest, MapsCharactersOnBothSidesOfTheQuickTable) {
  const FormulaCharMap map(u"\u007F\u0080\u00F7\u2260", u"abcd");
  struct Case {
    char16_t typed;
    char16_t read;
  };
  // The first two cases are neighbours at 0x7F and 0x80, and 0x7E and 0x81 beside them must pass
  // through unchanged. "a" is only a read character, so translating it changes nothing.
  const Case kCases[] = {{u'\u007F', u'a'}, {u'\u0080', u'b'}, {u'\u00F7', u'c'},
                         {u'\u2260', u'd'}, {u'\u007E', u'\u007E'}, {u'\u0081', u'\u0081'},
                         {u'a', u'a'}};
  for (const Case& c : kCases) EXPECT_EQ(map.Translate(c.typed), c.read) << int(c.typed);
}

}  // namespace

}  // namespace formula_function_list_test
