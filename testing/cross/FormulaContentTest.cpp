/*
 * Compiles formula texts against a test host and checks what comes out: the compiled words, the
 * error code, the unresolved and volatile counts and the host calls made on the way. Many tests go
 * through the fixture's Compile helper, which copies the outcome out of a short-lived
 * FormulaContent, and then read the image through CompiledFormula. An image holds two counts, then
 * the token words in reading order, then a program that names tokens by their word position in
 * evaluation order. Settings, the character map and area flags are shared state, so tests that
 * change them put them back. The host logs its calls, so a test that checks them clears the log
 * first.
 */
#include "formula/FormulaContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/NamedCell.h"
#include "formula/FormulaCharMap.h"
#include "formula/FormulaLexer.h"
#include "formula/FormulaSettings.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "host/VHostCallBlock.h"
#include "routines/SheetPackage.h"
#include "testing/SheetSession.h"
#include "testing/host/HostValueCodec.h"

namespace formula_content_test {

namespace {

// The length is passed explicitly and counts UTF-16 units, so an empty text becomes a string of
// length zero and no terminator is looked for.
VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Puts a global back as it was when the test ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& value) : value_(value), saved_(value) {}
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
  // changed setting does not leak into later tests.
  ~Restore() { value_ = saved_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  // A reference, not a copy: the guarded object must outlive this one, because the destructor
  // writes through it.
  T& value_;
  T saved_;
};

// Gives each test a fresh host and a 20 by 20 sheet. References are not held to that size:
// "=Total2023" still compiles to a column in the millions.
class FormulaContentTest : public ::testing::Test {
 protected:
  // Plain copies of what a compile left behind, so they stay usable after the FormulaContent is
  // gone. The error code is filled in on success too, which lets tests print it when an
  // expectation fails.
  struct Result {
    bool ok = false;
    int16_t error = 0;
    std::vector<uint8_t> image;
    int16_t unresolved = 0;
    int16_t volatileCount = 0;
  };

  // The formula sits at column 3, row 3 unless told otherwise, so relative references are stored
  // as distances from there: A1 becomes -2, -2 and B2 becomes -1, -1. The exchange flag picks the
  // R1C1 reader with comma separators instead of the A1 one. A failed compile is returned, not
  // asserted, so the same helper serves tests of errors.
  Result Compile(const std::u16string& text, int32_t column = 3, int32_t row = 3,
                 bool exchange = false, int32_t columnShift = 0, int32_t rowShift = 0) {
    FormulaContent content;
    VUniHandleString source = Text(text);
    Result result;
    result.ok = exchange
                    ? content.CompileExchangeText(session_.GetArea(), source, column, row,
                                                  columnShift, rowShift)
                    : content.Compile(session_.GetArea(), source, column, row, columnShift,
                                      rowShift, false);
    result.error = content.GetErrorCode();
    result.image = content.GetCompiled();
    result.unresolved = content.GetUnresolvedCount();
    result.volatileCount = content.GetVolatileCount();
    return result;
  }

  // Selectors in call order since the last ClearCalls, so comparing the list checks both which
  // host calls were made and their sequence.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const auto& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }

  // Names a cell by absolute column and row. The new object is handed to the area's list and no
  // pointer to it is kept here.
  void AddNamedCell(const std::u16string& name, int32_t column, int32_t row) {
    VUniHandleString text = Text(name);
    session_.GetArea().GetNamedCells().InsertAt(new NamedCell(column, row, text), 0);
  }

  // Must stay declared before session_, which is built with a reference to it: members are
  // constructed in this order and destroyed in reverse.
  standin::StandInHost host_;
  SheetSession session_{host_, 20, 20};
};

TEST_F(FormulaContentTest, CompiledImagesMatchTheirBytes) {
  struct Case {
    const char16_t* text;
    std::vector<uint8_t> image;
  };
  // Words are little-endian. For "=A1+B2", 0x000F and 0x0005 say 15 token words and 5 program
  // words follow. The tokens are the kind (1), six words for A1, one for the plus, six for B2 and
  // a closing 0. The program is 1, 8, -3, 7, -1000: the operand at word 1, the operand at word 8,
  // a count meaning two arguments, the operator at word 7, and the end mark.
  const Case cases[] = {
      {u"=A1+B2",
       {0x0F, 0x00, 0x05, 0x00, 0x01, 0x00, 0x07, 0x04, 0xFE, 0xFF, 0xFF, 0xFF,
        0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x02, 0x08, 0x02, 0x07, 0x04, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x02, 0x00, 0x00, 0x01, 0x00,
        0x08, 0x00, 0xFD, 0xFF, 0x07, 0x00, 0x18, 0xFC}},
      {u"=PI", {0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00, 0x01, 0x00, 0x18, 0xFC}},
      // Without "=" the kind is 1 all the same; blanks are skipped.
      {u" pi ", {0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0x02, 0x03, 0x00, 0x00, 0x01, 0x00, 0x18, 0xFC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.text).size());
    const Result result = Compile(c.text);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.image, c.image);
  }
}

// Pins the layout of a conditional: the condition comes first, then the "else" part, then the
// "then" part, with jump distances between them so that only one part is run.
TEST_F(FormulaContentTest, IfProgramJumpsOverItsParts) {
  const Result result = Compile(u"=IF(A1>0;1;2)");
  ASSERT_TRUE(result.ok) << result.error;
  CompiledFormula formula(result.image);
  ASSERT_TRUE(formula.IsValid());
  // Kind 1, IF 1, "(" 1, A1 6, ">" 1, three numbers of 5 words each, two ";" 2, ")" 1 and the
  // closing 0 make 29.
  EXPECT_EQ(formula.TokenWordCount(), 29);
  // 3, 10, -3, 9 compares A1 with 0; -2, 1 applies IF to that one value. A jump distance counts
  // from its own word: the 4 at index 6 leads to index 10, where 16 is the "then" number, and the
  // 2 after -2000 at index 9 leads to index 11, the end mark. The 22 between them is the "else"
  // number.
  const std::vector<int16_t> expected{3, 10, -3, 9, -2, 1, 4, 22, -2000, 2, 16, -1000};
  ASSERT_EQ(formula.ProgramWordCount(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(formula.ProgramWord(static_cast<int32_t>(i)), expected[i]) << i;
  }
}

// A failed compile leaves no image but does leave a cached result holding the source text
// unchanged, so the cell can still show what was typed.
TEST_F(FormulaContentTest, FailuresAnswerTheirCodesAndKeepTheText) {
  struct Case {
    std::u16string text;
    int16_t error;
  };
  // The code depends on where reading stops as well as on what is missing: "=1+" gives 15 but "=+"
  // gives 5, and a lone "=" gives 8 just like an empty text. Keep the exact numbers when touching
  // the lexer or parser.
  const Case cases[] = {
      {u"=---1", 5},        {u"=A1&-3", 15},      {u"=A1|-3", 15},   {u"=50%-3", 9},
      {u"=!abc!", 17},      {u"=!1/2/2001", 17},  {u"=\"abc", 17},   {u"='abc", 17},
      {u"=\u00ABx", 17},    {u"=A1 B1", 1},       {u"=()", 8},       {u"=1+", 15},
      {u"=+", 5},           {u"=*1", 4},          {u"=(1", 13},      {u"=1;2", 13},
      {u"=2~3", 9},         {u"=", 8},            {u"", 8},          {u"=PI()", 1},
      {u"=$", 2},           {u"=$5", 2},          {u"=Q1.", 2},      {u"=A1,2", 17},
      {u"=IF(1;2)", 8},     {u"=IF(1;2;3;4)", 14}, {u"=C[1", 17},    {u"=A{2}", 17},
      {u"=A1:", 17},        {u"=?99:99:99?", 17}, {u"=@", 17},
  };
  for (const Case& c : cases) {
    // Narrowing to char is only for the trace label; characters beyond one byte are cut there,
    // while the formula compiled is the full UTF-16 text.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    FormulaContent content;
    VUniHandleString source = Text(c.text);
    EXPECT_FALSE(content.CompileText(session_.GetArea(), source, 3, 3));
    EXPECT_EQ(content.GetErrorCode(), c.error);
    EXPECT_FALSE(content.HasCompiled());
    // Asserted first because the next lines dereference it. It is expected even for the empty
    // formula.
    ASSERT_NE(content.GetCachedResult(), nullptr);
    VUniHandleString shown;
    content.GetCachedResult()->GetText(shown, nullptr);
    EXPECT_EQ(shown.Compare(source, true), 0);
  }
}

TEST_F(FormulaContentTest, OperatorsAndUnarySignsAreReadByWhatComesBefore) {
  struct Case {
    std::u16string text;
    // Word index of the token to check. In "=2*-3" the kind is word 0, the number 2 takes words 1
    // to 5 and "*" is word 6, which puts the sign at 7.
    int32_t position;
    uint16_t code;
  };
  const Case cases[] = {
      {u"=2*-3", 7, kTokenUnaryMinus}, {u"=--1", 1, kTokenMinus}, {u"=--1", 2, kTokenUnaryMinus},
      {u"=2^-1", 7, kTokenUnaryMinus}, {u"=2^+1", 7, kTokenUnaryPlus},
      {u"=A1&-3", 7, kTokenMinus},     {u"=1<>2", 6, kTokenNotEqual}, {u"=1\u22602", 6, kTokenNotEqual},
      {u"=1<=2", 6, kTokenLessOrEqual}, {u"=1\u22652", 6, kTokenGreaterOrEqual},
      {u"=1\u00F72", 6, kTokenIntegerDivide}, {u"=1\\2", 6, kTokenRemainder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Result result = Compile(c.text);
    if (c.text == u"=A1&-3") {
      // Fails in the parser; the lexer's choice is checked through the
      // code of the error (15: a binary minus without its left operand).
      EXPECT_EQ(result.error, 15);
      continue;
    }
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(CompiledFormula(result.image).TokenWord(c.position), c.code);
  }
}

// In A1 syntax "1,5" is 15 when the comma groups thousands and 1.5 when it is the decimal
// separator. Exchange syntax reads "1.5" as 1.5 under either setting.
TEST_F(FormulaContentTest, NumbersFollowTheLocaleInA1AndNotInExchangeSyntax) {
  // The installed settings are global and read by reference, so the two guards below are needed
  // before the loop starts changing them.
  FormulaSettings& settings = *FormulaSettings::GetInstalled();
  Restore<char16_t> decimal(settings.decimalSeparator);
  Restore<char16_t> thousands(settings.thousandsSeparator);
  struct Case {
    char16_t decimal;
    char16_t thousands;
    std::u16string text;
    bool exchange;
    double value;
  };
  const Case cases[] = {
      {u'.', u',', u"=1,5", false, 15.0},
      {u'.', u',', u"=1.5", false, 1.5},
      {u',', u'.', u"=1,5", false, 1.5},
      {u',', u'.', u"=1.5", true, 1.5},
      {u'.', u',', u"=1.5", true, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    settings.decimalSeparator = c.decimal;
    settings.thousandsSeparator = c.thousands;
    const Result result = Compile(c.text, 3, 3, c.exchange);
    ASSERT_TRUE(result.ok) << result.error;
    CompiledFormula formula(result.image);
    ASSERT_EQ(formula.TokenWord(1), kTokenNumber);
    // The value lies right behind its token: the code is word 1 and the four words of the double
    // start at word 2.
    EXPECT_EQ(formula.Number(2), c.value);
  }
  settings.decimalSeparator = u'.';
  settings.thousandsSeparator = u',';
  // A thousands separator must be followed by more of the number; at its end it is an error.
  EXPECT_EQ(Compile(u"=1,").error, 17);
  // Exchange numbers take no thousands separator: the "," separates.
  const Result ifResult = Compile(u"=IF(R1C1>0,1,2)", 3, 3, true);
  ASSERT_TRUE(ifResult.ok) << ifResult.error;
  // As many program words as "=IF(A1>0;1;2)" has, which shows that "1,2" was taken as two
  // arguments and not as the number 12.
  EXPECT_EQ(CompiledFormula(ifResult.image).ProgramWordCount(), 12);
}

// Covers how each spelling maps to a stored column, row and pair of kinds, and which of them the
// shifts move.
TEST_F(FormulaContentTest, ReferencesAreStoredByTheirKinds) {
  struct Case {
    std::u16string text;
    bool exchange;
    int32_t columnShift;
    int32_t rowShift;
    FormulaRef ref;
  };
  // With the formula at 3, 3, "b$2" stores column 2 - 3 = -1 and the absolute row 2. In A1 syntax
  // the shifts are added to absolute parts: "$A$1" with shifts 2 and 3 becomes 3, 4. In exchange
  // syntax "R1C1" stays 1, 1 despite shifts of 5. Bracketed numbers are offsets already and are
  // stored as written.
  const Case cases[] = {
      {u"=A1", false, 0, 0, {-2, -2, kColumnRelative, kRowRelative}},
      {u"=$A$1", false, 2, 3, {3, 4, kColumnAbsolute, kRowAbsolute}},
      {u"=b$2", false, 0, 0, {-1, 2, kColumnRelative, kRowAbsolute}},
      {u"=B{N}", false, 0, 0, {-1, kRowIndexLast, kColumnRelative, kRowIndex}},
      {u"=A{1}", false, 0, 0, {-2, kRowIndexFirst, kColumnRelative, kRowIndex}},
      {u"=C[-1]R[2]", false, 0, 0, {-1, 2, kColumnBracket, kRowBracket}},
      {u"=R[2]C[-1]", false, 0, 0, {-1, 2, kColumnBracket, kRowBracket}},
      {u"=C[4]{N}", false, 0, 0, {4, kRowIndexLast, kColumnBracket, kRowIndex}},
      {u"=Total2023", false, 0, 0, {0, 2020, kColumnRelative, kRowRelative}},
      {u"=R[-1]C", true, 0, 0, {0, -1, kColumnRelative, kRowRelative}},
      {u"=RC[2]", true, 0, 0, {2, 0, kColumnRelative, kRowRelative}},
      {u"=R1C1", true, 5, 5, {1, 1, kColumnAbsolute, kRowAbsolute}},
      {u"=r2c[-3]", true, 0, 0, {-3, 2, kColumnRelative, kRowAbsolute}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Result result = Compile(c.text, 3, 3, c.exchange, c.columnShift, c.rowShift);
    ASSERT_TRUE(result.ok) << result.error;
    CompiledFormula formula(result.image);
    ASSERT_EQ(formula.TokenWord(1), kTokenCellReference);
    // A copy, because the table leaves the column of "=Total2023" at 0 for the code below to fill
    // in.
    FormulaRef expected = c.ref;
    if (c.text == u"=Total2023") {
      // TOTAL as a column number, relative to column 3.
      const int64_t total = ((((20 * 26 + 15) * 26 + 20) * 26 + 1) * 26) + 12;
      expected.column = static_cast<int32_t>(total - 3);
    }
    EXPECT_EQ(formula.Ref(2), expected);
  }
}

// References to another area carry its name as text in front of the cell positions and cause no
// host calls here, even though nothing in the test sets up an area called Q1.
TEST_F(FormulaContentTest, RangesAndOtherAreasKeepTheirNames) {
  const Result range = Compile(u"=A1:B2");
  ASSERT_TRUE(range.ok) << range.error;
  CompiledFormula rangeFormula(range.image);
  EXPECT_EQ(rangeFormula.TokenWord(1), kTokenRangeReference);
  // A reference takes five words: two for the column, two for the row, one for the kinds. The
  // first starts at word 2, so the second starts at word 7.
  EXPECT_EQ(rangeFormula.Ref(7), (FormulaRef{-1, -1, kColumnRelative, kRowRelative}));

  const Result other = Compile(u"=Q1.B3:C4");
  ASSERT_TRUE(other.ok) << other.error;
  CompiledFormula otherFormula(other.image);
  ASSERT_EQ(otherFormula.TokenWord(1), kTokenAreaRangeReference);
  EXPECT_EQ(otherFormula.String(2), u"Q1");
  // The string "Q1" fills words 2 to 4, a length word and two characters, so the first corner
  // starts at 5 and the second at 10. The same sum puts "Total" at word 5 further down.
  EXPECT_EQ(otherFormula.Ref(5), (FormulaRef{-1, 0, kColumnRelative, kRowRelative}));
  EXPECT_EQ(otherFormula.Ref(10), (FormulaRef{0, 1, kColumnRelative, kRowRelative}));

  const Result named = Compile(u"=Q1.Total");
  ASSERT_TRUE(named.ok) << named.error;
  CompiledFormula namedFormula(named.image);
  ASSERT_EQ(namedFormula.TokenWord(1), kTokenAreaNamedCell);
  EXPECT_EQ(namedFormula.String(2), u"Q1");
  EXPECT_EQ(namedFormula.String(5), u"Total");
  EXPECT_TRUE(Selectors().empty());
}

// Text shaped like a reference falls back to being a name when its column or row does not fit in
// 32 bits, instead of wrapping round to some valid cell.
TEST_F(FormulaContentTest, OverlongReferencesAreNames) {
  // REVENUE alone is more than 18 * 26^6, about 5.6 billion. Fourteen A's still fit in 64 bits but
  // not in 32, the letters up to T overflow even 64 bits, and the 25 nines overflow the row
  // instead.
  const std::u16string cases[] = {
      u"Revenue2024",
      u"ABCDEFGHIJKLMNOPQRST1",
      u"A" + std::u16string(25, u'9'),
      u"AAAAAAAAAAAAAA1",
  };
  for (const std::u16string& name : cases) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const Result result = Compile(u"=" + name);
    ASSERT_TRUE(result.ok) << result.error;
    const uint16_t code = CompiledFormula(result.image).TokenWord(1);
    // Either name token will do: the point is only that no cell reference came out.
    EXPECT_TRUE(code == kTokenNamedCell || code == kTokenUnresolvedName) << code;
  }
  // Bracketed offsets past the 32-bit range are no reference either; what
  // is left is no name and cannot be read.
  EXPECT_EQ(Compile(u"=C[99999999999]R[1]").error, 17);
}

// The lookup order shows in the host calls. A named cell of the area is found without asking the
// host; other plain names cost one call, -19, to look for a variable. When that finds nothing, a
// text that is a valid cell name, such as "Zz", becomes a named cell, and "ab_c" stays unresolved
// and is counted as such. Built-in functions need no call.
TEST_F(FormulaContentTest, NamesResolveInOrderWithTheHostCallsTheyNeed) {
  AddNamedCell(u"Total", 2, 2);
  host_.Variables().Set(standin::VariableModel::Scope::kProcess, "Qty",
                        standin::HostValue::Real(4));
  // The host finds its methods whatever the case and answers its own
  // spelling.
  host_.Language().AddName(standin::LanguageModel::NameList::kMethods, 7, "PROC");
  // Answers 7 for the spelling "Proc" and 0 for others. The 7 must match the number registered
  // above, since the stored name "PROC" comes from that list and not from the formula.
  host_.Override(-508, [](standin::BlockView block) {
    block.SetI16(VHostCallBlock::kFirstLong, block.Text(10) == "Proc" ? 7 : 0);
  });
  host_.ClearCalls();
  struct Case {
    std::u16string text;
    uint16_t code;
    std::u16string stored;
    int16_t volatileCount;
    int16_t unresolved;
    std::vector<int32_t> selectors;
  };
  const Case cases[] = {
      {u"=Total", kTokenNamedCell, u"Total", 1, 0, {}},
      {u"=Qty", kTokenProcessVariable, u"Qty", 2, 0, {-19}},
      {u"=Zz", kTokenNamedCell, u"Zz", 1, 0, {-19}},
      {u"=ab_c", kTokenUnresolvedName, u"ab_c", 1, 1, {-19}},
      {u"=\u00A9Proc", kTokenHostMethod, u"PROC", 2, 0, {-508, -509}},
      {u"=sum(a1:a3)", 1296, u"", 0, 0, {}},
      {u"=now", 1290, u"", 1, 0, {}},
      {u"=_x", kTokenUnderscoreName, u"x", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // Cleared for each case, otherwise the calls of earlier formulas would be compared too.
    host_.ClearCalls();
    const Result result = Compile(c.text);
    ASSERT_TRUE(result.ok) << result.error;
    CompiledFormula formula(result.image);
    EXPECT_EQ(formula.TokenWord(1), c.code);
    // An empty entry means the token carries no text to check, as with the built-in functions.
    if (!c.stored.empty()) {
      EXPECT_EQ(formula.String(2), c.stored);
    }
    EXPECT_EQ(result.volatileCount, c.volatileCount);
    EXPECT_EQ(result.unresolved, c.unresolved);
    EXPECT_EQ(Selectors(), c.selectors);
  }
}

// By default the leading underscore is dropped and only "x" is stored; with this flag on the area
// the text keeps it.
TEST_F(FormulaContentTest, UnderscoreNamesKeepTheirMarkWhenTheAreaSaysSo) {
  session_.GetArea().SetKeepUnderscore(true);
  const Result result = Compile(u"=_x");
  // Reset before the assertion below, which would leave the test early on failure.
  session_.GetArea().SetKeepUnderscore(false);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(CompiledFormula(result.image).String(2), u"_x");
}

// Refusal needs both the restricted area and the package's command flag; either one alone is not
// what the error tests set up.
TEST_F(FormulaContentTest, RestrictedAreasRefuseHostCallsWhileTheFlagIsSet) {
  session_.GetArea().SetRestricted(true, false);
  EXPECT_TRUE(Compile(u"=\u00A9Proc").ok) << "the flag is clear";
  session_.Package().SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 1);
  // The permitted compile above may have reached the host, so its calls are dropped before
  // checking that the refused ones make none.
  host_.ClearCalls();
  EXPECT_EQ(Compile(u"=\u00A9Proc").error, 18);
  EXPECT_EQ(Compile(u"=EVALUATE(\"1\")").error, 18);
  // The refusal comes before any lookup: error 18 is given without a single host call. Functions
  // such as SUM still compile.
  EXPECT_TRUE(Selectors().empty());
  EXPECT_TRUE(Compile(u"=SUM(1)").ok);
  session_.Package().SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 0);
  session_.GetArea().SetRestricted(false, false);
}

// The separator is fixed by the syntax: a comma divides arguments and a semicolon is an error, the
// reverse of what the A1 tests use. Function names match in any case.
TEST_F(FormulaContentTest, ExchangeSyntaxTakesCommasAndEnglishNames) {
  struct Case {
    std::u16string text;
    bool ok;
    int16_t error;
  };
  const Case cases[] = {
      {u"=SUM(R1C1,R2C1)", true, 0}, {u"=sum(1,2)", true, 0}, {u"=Average(1)", true, 0},
      {u"=SUM(1;2)", false, 17},
      // No C part: no reference, and "[" starts no token.
      {u"=R[1]", false, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Result result = Compile(c.text, 3, 3, true);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.error, c.error);
  }
}

// The map changes how a character is classified, not the text that is kept: the comma acts as a
// semicolon between arguments but stays a comma inside quotes.
TEST_F(FormulaContentTest, TheCharacterMapTranslatesWhatTheLexerClassifies) {
  FormulaCharMap* saved = gFormulaCharMap;
  FormulaCharMap map(std::u16string(u","), std::u16string(u";"));
  gFormulaCharMap = &map;
  const Result sum = Compile(u"=SUM(1,2)");
  const Result text = Compile(u"=\"a,b\"");
  // The map is a local object, so the global pointer goes back before the first ASSERT can return
  // and leave it dangling.
  gFormulaCharMap = saved;
  ASSERT_TRUE(sum.ok) << sum.error;
  CompiledFormula formula(sum.image);
  EXPECT_EQ(formula.ProgramWord(2), -3);  // two arguments
  ASSERT_TRUE(text.ok) << text.error;
  EXPECT_EQ(CompiledFormula(text.image).String(2), u"a,b");
}

// Probes the limits from both sides, so that a change to a buffer size or a word layout shows up
// as a shifted boundary.
TEST_F(FormulaContentTest, LongFormulasAndCallsAreRefused) {
  // n numbers added up take 1 + 5n + (n - 1) + 1 token words: 682 of them
  // fit in 4096 words, 683 do not.
  std::u16string sum = u"=1";
  // Gives 682 numbers: 1 + 3410 + 681 + 1 = 4093 words. One more number with its plus makes 4099.
  for (int i = 1; i < 682; ++i) sum += u"+1";
  EXPECT_TRUE(Compile(sum).ok);
  EXPECT_EQ(Compile(sum + u"+1").error, 17);

  // As deep as the token list lets parentheses go.
  const std::u16string deep =
      u"=" + std::u16string(2040, u'(') + u"1" + std::u16string(2040, u')');
  // 2040 pairs of parentheses, five words for the number, the kind and the closing word come to
  // 4087.
  EXPECT_TRUE(Compile(deep).ok);
  EXPECT_EQ(Compile(u"=" + std::u16string(5000, u'(') + u"1").error, 17);

  std::u16string percent = u"=1" + std::u16string(2100, u'%');
  // At one word per sign the tokens need only 1 + 5 + 2100 + 1 = 2107 words, so this failure is
  // not the token list running full.
  EXPECT_EQ(Compile(percent).error, 17);

  // An argument count n is written to the program as -(n + 1). For 999 arguments that would be
  // -1000, the word that ends a program, so exactly this count is refused while 1000 arguments,
  // written as -1001, compile.
  std::u16string call = u"=SUM(PI";
  for (int i = 1; i < 999; ++i) call += u";PI";
  EXPECT_EQ(Compile(call + u")").error, 14);
  EXPECT_TRUE(Compile(call + u";PI)").ok);
}

// Each kind of literal has its own delimiters, and text may use either quote, so the other kind
// can appear inside it unescaped.
TEST_F(FormulaContentTest, LiteralsCompile) {
  struct Case {
    std::u16string text;
    uint16_t code;
  };
  const Case cases[] = {
      {u"=\"x\"", kTokenText},      {u"='say \"hi\"'", kTokenText}, {u"=!1/2/2001!", kTokenDate},
      {u"=?10:30:00?", kTokenTime}, {u"=\u202010:30\u2020", kTokenTime},
      {u"=TRUE", kTokenTrue},       {u"=false", kTokenFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const Result result = Compile(c.text);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(CompiledFormula(result.image).TokenWord(1), c.code);
  }
  EXPECT_EQ(CompiledFormula(Compile(u"='say \"hi\"'").image).String(2), u"say \"hi\"");
  // The date is stored as the date value's seconds (month first here).
  VDateRecord date{2, 1, 2001};
  const int64_t seconds = VDateRef(&date, false).ToSeconds();
  EXPECT_EQ(CompiledFormula(Compile(u"=!1/2/2001!").image).Date(2), seconds);
}

// A clone must stand on its own after both a good and a failed compile.
TEST_F(FormulaContentTest, CloneCopiesTheBlockAndTheCounts) {
  FormulaContent content;
  VUniHandleString source = Text(u"=Zz+1");
  ASSERT_TRUE(content.CompileText(session_.GetArea(), source, 1, 1));
  std::unique_ptr<CellContent> copy(content.Clone());
  auto* formula = static_cast<FormulaContent*>(copy.get());
  EXPECT_TRUE(formula->IsFormula());
  EXPECT_EQ(formula->GetCompiled(), content.GetCompiled());
  EXPECT_EQ(formula->GetVolatileCount(), content.GetVolatileCount());

  VUniHandleString bad = Text(u"=1+");
  // Compiling again on the same object replaces the earlier outcome, so the second clone is taken
  // from a failed formula.
  EXPECT_FALSE(content.CompileText(session_.GetArea(), bad, 1, 1));
  std::unique_ptr<CellContent> failed(content.Clone());
  auto* failedFormula = static_cast<FormulaContent*>(failed.get());
  EXPECT_EQ(failedFormula->GetErrorCode(), 15);
  ASSERT_NE(failedFormula->GetCachedResult(), nullptr);
  // The pointers must differ: each object has its own cached result, so the clone does not depend
  // on the original's lifetime.
  EXPECT_NE(failedFormula->GetCachedResult(), content.GetCachedResult());
}

// A field between the guillemets is stored as table and field numbers, not as text, so the names
// have to be known to the host at compile time; an unknown field is error 17.
TEST_F(FormulaContentTest, HostFieldsAreResolvedByTheHost) {
  host_.Tables().AddTable(2, "Orders");
  host_.Tables().AddField(2, 3, standin::HostKind::kReal, "Total");
  host_.ClearCalls();
  const Result result = Compile(u"=\u00AB[Orders]Total\u00BB*2");
  ASSERT_TRUE(result.ok) << result.error;
  CompiledFormula formula(result.image);
  ASSERT_EQ(formula.TokenWord(1), kTokenHostField);
  // Table 2 and field 3, as registered above, follow the token code as one word each.
  EXPECT_EQ(formula.TokenWord(2), 2);
  EXPECT_EQ(formula.TokenWord(3), 3);
  EXPECT_EQ(result.volatileCount, 1);
  ASSERT_FALSE(Selectors().empty());
  EXPECT_EQ(Selectors().front(), -50);
  EXPECT_EQ(Compile(u"=\u00AB[Orders]Nothing\u00BB").error, 17);
}

// An area with this window number compiles without asking the host: the method mark alone decides
// the token, and built-in function names are not recognised.
TEST_F(FormulaContentTest, LumoAreasLookNothingUpInA1) {
  SheetArea lumo(nullptr, SheetArea::kTaloWindowId + 1);
  lumo.SetColumnCount(5, false);
  lumo.SetRowCount(5, false);
  host_.ClearCalls();
  FormulaContent content;
  VUniHandleString hostCall = Text(u"=\u00A9Proc");
  ASSERT_TRUE(content.CompileText(lumo, hostCall, 1, 1));
  EXPECT_EQ(CompiledFormula(content.GetCompiled()).TokenWord(1), kTokenHostMethod);
  EXPECT_TRUE(Selectors().empty());
  // SUM is no function name here: a name followed by "(".
  VUniHandleString sum = Text(u"=SUM(1)");
  EXPECT_FALSE(content.CompileText(lumo, sum, 1, 1));
  EXPECT_EQ(content.GetErrorCode(), 1);
}

// Uses its own host instead of the fixture, because these strings are set before the session is
// created and the fixture's session already exists when a test body starts.
TEST(FormulaHostStringsTest, PrefixesOfTheHostStartTheirForms) {
  standin::StandInHost host;
  host.SetNameByNumber(15, "#=");
  // The same two characters as the not-equal operator, so what comes before them has to decide the
  // meaning.
  host.SetNameByNumber(39, "<>");
  host.Variables().Set(standin::VariableModel::Scope::kInterprocess, "<>shared",
                       standin::HostValue::Real(1));
  SheetSession session(host, 5, 5);
  struct Case {
    std::u16string text;
    uint16_t kind;
    uint16_t code;
    int16_t volatileCount;
  };
  // At the start or after an operator "<>" opens a variable name. In "=1-<>shared" word 1 is only
  // the number, so the volatile count of 2 is what shows that the variable was recognised.
  const Case cases[] = {
      {u"#=1", kTokenFormulaKindHostPrefix, kTokenNumber, 0},
      {u"=<>shared+1", kTokenFormulaKindEquals, kTokenInterprocessVariable, 2},
      {u"=1-<>shared", kTokenFormulaKindEquals, kTokenNumber, 2},
      // After an operand the prefix's characters are the operator.
      {u"=1<>2", kTokenFormulaKindEquals, kTokenNumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    FormulaContent content;
    VUniHandleString text = Text(c.text);
    ASSERT_TRUE(content.CompileText(session.GetArea(), text, 1, 1)) << content.GetErrorCode();
    CompiledFormula formula(content.GetCompiled());
    EXPECT_EQ(formula.TokenWord(0), c.kind);
    EXPECT_EQ(formula.TokenWord(1), c.code);
    EXPECT_EQ(content.GetVolatileCount(), c.volatileCount);
  }
  FormulaContent content;
  // The prefix with no name behind it is an error, not an operator.
  VUniHandleString empty = Text(u"=<>");
  EXPECT_FALSE(content.CompileText(session.GetArea(), empty, 1, 1));
  EXPECT_EQ(content.GetErrorCode(), 17);
}

// Names may hold inner spaces and accented letters, but not dots, underscores, operator signs or
// blanks alone. "AB1" is refused as a reference, while "Total2023" passes here even though a
// formula reads it as a cell reference.
TEST(IsValidCellNameTest, NamesFollowTheCharacterRules) {
  struct Case {
    std::u16string name;
    bool valid;
  };
  const Case cases[] = {
      {u"Sum 1", true}, {u"AB1", false}, {u"a_b", false},   {u"Total2023", true},
      {u"\u00D7", false}, {u"", false},   {u"   ", false},   {u"Zz", true},
      {u"a b c1", true}, {u"x.y", false}, {u"\u00E9t\u00E9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    EXPECT_EQ(IsValidCellName(c.name), c.valid);
  }
}

}  // namespace

}  // namespace formula_content_test
