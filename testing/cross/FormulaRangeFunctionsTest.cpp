/*
 * Runs range formulas in one cell of a small sheet and compares what each leaves: an error code, a
 * number, a time, a date or a text. Check compiles the formula into that cell, evaluates it there
 * and holds the outcome against an Expected made by one of the small factory functions. The
 * linked-range fixture adds a column whose middle rows come from a logging source, so its tests
 * also see which spans the source was asked for and whether records were read singly. Cells must
 * be placed before Check runs, and a later Check in the same test replaces the earlier formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CellContent.h"
#include "cells/ConstantContent.h"
#include "cells/SharedAttributes.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaFunctionCall.h"
#include "formula/FormulaFunctions.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"
#include "testing/SheetSession.h"

namespace formula_range_functions_test {

namespace {

// Built-in numeric formats: "0" and "###,##0.00".
constexpr uint16_t kWholeNumbers = 1;
constexpr uint16_t kGroupedTwoDecimals = 4;

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Cuts each unit to one byte, which is enough for the ASCII formulas used as trace labels.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Character positions in the string count from 1, hence the loop up to and including the length.
std::u16string TextOf(VValue& value) {
  VUniHandleString text;
  value.GetText(text, nullptr);
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

VValue* NewDate(int16_t day, int16_t month, int16_t year) {
  VDateRecord record;
  record.day = day;
  record.month = month;
  record.year = year;
  auto* date = new VDate();
  date->SetDate(record);
  return date;
}

/// What a formula should leave: a runtime or syntax code, or a value of a
/// kind (a real, a time's seconds, a date, a text).
struct Expected {
  // With any other code Check stops after comparing it, so the fields below then have no effect.
  int16_t code = kFormulaNoError;
  VValueKind kind = kNullKind;
  // May be NaN, which Check tests for separately.
  double real = 0;
  int32_t seconds = 0;
  VDateRecord date;
  std::u16string text;
};

Expected Error(int16_t code) {
  Expected expected;
  expected.code = code;
  return expected;
}
Expected Real(double value) {
  Expected expected;
  expected.kind = kRealKind;
  expected.real = value;
  return expected;
}
Expected Time(int32_t seconds) {
  Expected expected;
  expected.kind = kTimeKind;
  expected.seconds = seconds;
  return expected;
}
Expected Date(int16_t day, int16_t month, int16_t year) {
  Expected expected;
  expected.kind = kDateKind;
  expected.date.day = day;
  expected.date.month = month;
  expected.date.year = year;
  return expected;
}
Expected Said(const std::u16string& text) {
  Expected expected;
  expected.kind = kTextKind;
  expected.text = text;
  return expected;
}

class FormulaRangeFunctionsTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }

  // A null area means the session's own; the lookup tests pass a second one.
  void PlaceValue(int32_t column, int32_t row, VValue* value, SheetArea* area = nullptr) {
    (area ? *area : Area()).SetCell(column, row, new ConstantContent(value), true);
  }
  void PlaceText(int32_t column, int32_t row, const std::u16string& text, SheetArea* area = nullptr) {
    PlaceValue(column, row, new VUniHandleString(Text(text)), area);
  }
  // Stores the cell even if the text does not compile; Check asserts the compiled form before it
  // evaluates.
  FormulaContent* PlaceFormula(int32_t column, int32_t row, const std::u16string& text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    content->CompileText(Area(), source, column, row);
    Area().SetCell(column, row, content, true);
    return content;
  }

  /// Runs the formula in a free cell and compares what it leaves.
  void Check(const std::u16string& formula, const Expected& expected) {
    SCOPED_TRACE(Narrow(formula));
    FormulaContent* content = PlaceFormula(kFormulaColumn, kFormulaRow, formula);
    // A failed assertion leaves Check alone, so a loop over cases goes on with the next formula.
    ASSERT_TRUE(content->HasCompiled()) << content->GetErrorCode();
    EXPECT_EQ(content->Evaluate(Area(), kFormulaColumn, kFormulaRow), expected.code);
    // The nesting must be back at zero after failed runs too, or the next formula would start as
    // if inside another.
    EXPECT_EQ(FormulaEvaluationNesting(), 0);
    if (expected.code != kFormulaNoError) return;
    VValue* result = content->GetCachedResult();
    ASSERT_NE(result, nullptr);
    // Asserted, so that the getter chosen below suits the value's kind.
    ASSERT_EQ(result->GetKind(), expected.kind);
    switch (expected.kind) {
      case kRealKind:
        // NaN equals nothing, itself included, so the comparison below could not pass for it.
        if (std::isnan(expected.real)) {
          EXPECT_TRUE(std::isnan(result->GetReal()));
        } else {
          EXPECT_DOUBLE_EQ(result->GetReal(), expected.real);
        }
        break;
      case kTimeKind:
        EXPECT_EQ(result->GetTime(), expected.seconds);
        break;
      case kDateKind: {
        VDateRecord date;
        result->GetDate(date);
        EXPECT_EQ(date.day, expected.date.day);
        EXPECT_EQ(date.month, expected.date.month);
        EXPECT_EQ(date.year, expected.date.year);
        break;
      }
      default:
        EXPECT_EQ(TextOf(*result), expected.text);
        break;
    }
  }

  // The formula stands in T20, outside the ranges the tests read, apart from the T1:T20 cases that
  // include it on purpose.
  static constexpr int32_t kFormulaColumn = 20;
  static constexpr int32_t kFormulaRow = 20;

  standin::StandInHost host_;
  SheetSession session_{host_, 20, 20};
};

TEST_F(FormulaRangeFunctionsTest, AggregatesOfStoredCells) {
  PlaceValue(1, 1, new VReal(1));  // A1:A3 hold 1, 2 and an empty cell
  PlaceValue(1, 2, new VShort(2));  // a host integer counts as a real
  // Creates the cell without giving it a value; it must not count, so the average of A1:A3 is 3 /
  // 2 = 1.5.
  Area().GetOrCreateCell(1, 3);
  PlaceValue(2, 1, new VTime(3600));  // B1:B2 two times
  PlaceValue(2, 2, new VTime(7200));
  PlaceValue(3, 1, NewDate(1, 1, 2001));  // C1:C2 two dates
  PlaceValue(3, 2, NewDate(3, 1, 2001));
  PlaceText(4, 1, u"x");  // D1:D2 a text above a number
  PlaceValue(4, 2, new VReal(5));
  // The sum is 40 and the mean 5; the squared deviations add up to 32, so the variance is 32 / 8 =
  // 4 and the deviation 2.
  const double spread[] = {2, 4, 4, 4, 5, 5, 7, 9};  // E1:E8
  for (int32_t row = 1; row <= 8; ++row) PlaceValue(5, row, new VReal(spread[row - 1]));
  // F1:F5: a text, a boolean, a formula, a cell with only attributes and a
  // missing one.
  PlaceText(6, 1, u"t");
  PlaceValue(6, 2, new VBoolean(1));
  PlaceFormula(6, 3, u"=1+1");
  auto* bare = static_cast<CellContent*>(Area().GetOrCreateCell(6, 4));
  CellAttributes attributes;
  attributes.numericFormat = kWholeNumbers;
  auto* holder = new SharedAttributes(attributes);
  bare->SetAttributes(holder);
  // Drops the test's own hold once the cell has been given the attributes.
  SharedAttributes::Release(holder);

  // A plain number mixes with a time or a date and takes its kind: (1 + 2 + 3600) / 3 is the time
  // 1201. A time with a date fails. MIN, MAX and VARP pass over a text inside a range, but a text
  // given by itself is an error. COUNT takes ranges alone and counts cells with content: F1:F5
  // gives 3 for the text, the boolean and the formula. It does not evaluate what it counts, so its
  // own cell in the range is no circular reference.
  const std::vector<std::pair<std::u16string, Expected>> cases = {
      {u"=SUM(A1:A3)", Real(3)},
      {u"=AVERAGE(A1:A3)", Real(1.5)},
      {u"=AVERAGE(G1:G3)", Real(std::nan(""))},
      {u"=SUM(G1:G3)", Real(0)},
      {u"=SUM(B1;60)", Time(3660)},
      {u"=SUM(C1;1)", Date(2, 1, 2001)},
      {u"=SUM(C1;B1)", Error(kFormulaErrorWrongKind)},
      {u"=SUM(B1:B2;C1)", Error(kFormulaErrorWrongKind)},
      {u"=SUM(B1:C1)", Error(kFormulaErrorWrongKind)},
      {u"=AVERAGE(B1:B2)", Time(5400)},
      {u"=AVERAGE(C1:C2)", Date(2, 1, 2001)},
      {u"=AVERAGE(A1:A2;B1)", Time(1201)},
      {u"=SUM(D1:D2)", Error(kFormulaErrorWrongKind)},
      {u"=SUM(A1;\"x\")", Error(kFormulaErrorWrongKind)},
      {u"=SUM(F2)", Error(kFormulaErrorWrongKind)},
      {u"=MIN(D1:D2)", Real(5)},
      {u"=MAX(D1:D2;E1:E8)", Real(9)},
      {u"=MIN(A1:A2;-3)", Real(-3)},
      {u"=MAX(A1:A3;0.5)", Real(2)},
      {u"=MIN(G1:G3)", Real(0)},
      {u"=MAX(D1)", Error(kFormulaErrorWrongKind)},
      {u"=VARP(E1:E8)", Real(4)},
      {u"=STDEVP(E1:E8)", Real(2)},
      {u"=VARP(D1:D2;5)", Real(0)},
      {u"=STDEVP(G1:G3)", Real(0)},
      {u"=VARP(E1;\"x\")", Error(kFormulaErrorWrongKind)},
      {u"=STDEVP(E1:E8;F2)", Error(kFormulaErrorWrongKind)},
      {u"=AVERAGE(E1;F2)", Error(kFormulaErrorWrongKind)},
      {u"=COUNT(A1)", Error(kFormulaErrorWrongKind)},
      {u"=COUNT(F1:F5)", Real(3)},
      {u"=COUNT(A1:A3;E7:F8)", Real(4)},
      {u"=COUNT(A1:A2;1)", Error(kFormulaErrorWrongKind)},
      // The formula's own cell (T20) inside its range.
      {u"=SUM(T1:T20)", Error(kFormulaErrorCircular)},
      {u"=MAX(T1:T20)", Error(kFormulaErrorCircular)},
      {u"=COUNT(T1:T20)", Real(1)},
  };
  for (const auto& [formula, expected] : cases) Check(formula, expected);
}

TEST_F(FormulaRangeFunctionsTest, ArgumentCountsAreSyntaxErrors) {
  struct Case {
    int16_t id;
    int32_t arguments;
    int16_t code;
  };
  // The arguments are plain numbers, which LOOKUP refuses as keys when it runs; getting a count
  // error for them shows that the count is tested before the kinds.
  const Case cases[] = {
      {kFunctionMin, 0, kFormulaErrorNoValue},       {kFunctionMax, 1001, kFormulaErrorTooManyValues},
      {kFunctionSum, 0, kFormulaErrorNoValue},       {kFunctionAverage, 1001, kFormulaErrorTooManyValues},
      {kFunctionCount, 0, kFormulaErrorNoValue},     {kFunctionVarP, 0, kFormulaErrorNoValue},
      {kFunctionStdevP, 1001, kFormulaErrorTooManyValues},
      {kFunctionLookup, 2, kFormulaErrorNoValue},    {kFunctionLookup, 4, kFormulaErrorTooManyValues},
      {kFunctionMatchText, 1, kFormulaErrorNoValue}, {kFunctionMatchText, 3, kFormulaErrorTooManyValues},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " with " << c.arguments);
    // The handler is called directly with a hand-built stack: the arguments first, then the count
    // on top.
    FormulaValueStack stack;
    for (int32_t i = 0; i < c.arguments; ++i) stack.Push(new VReal(1));
    // The count word includes itself, so two arguments are announced as 3.
    stack.Push(new VShort(static_cast<int16_t>(c.arguments + 1)));  // the count word
    FormulaContent content;
    FormulaFunctionCall call{c.id, stack, content, Area(), kFormulaColumn, kFormulaRow};
    const FormulaFunctionHandler handler = FindFormulaFunctionHandler(c.id);
    ASSERT_NE(handler, nullptr);
    try {
      handler(call);
      // Reached when the handler returns instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const lumoSyntaxError& error) {
      EXPECT_EQ(error.code, c.code);
    }
  }
}

/// A linked column: one number per record, aggregated in one call per
/// span; it logs the spans it is asked for and every single record read.
class SpanSource : public StubColumnSource {
 public:
  SpanSource(int32_t column, std::vector<double> records)
      : StubColumnSource(column), records_(std::move(records)) {}

  // Records count from 1 and the vector from 0; at() throws for a record outside it.
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    singles.push_back(record);
    return new VReal(records_.at(static_cast<size_t>(record - 1)));
  }
  bool GetNumber(double& out, int32_t record, TableLink&) override {
    singles.push_back(record);
    out = records_.at(static_cast<size_t>(record - 1));
    return true;
  }
  // Record 2 shows as "r2", a text unlike its number, so a lookup by shown text can be told from
  // one by value. The call is not logged in singles.
  void GetDisplayText(VString& out, SheetArea&, TableLink&, VPane*, int32_t record,
                      const CellAttributes&) override {
    const std::string text = "r" + std::to_string(record);
    const std::u16string wide(text.begin(), text.end());
    out.SetFromUniChars(wide.data(), 0, static_cast<int32_t>(wide.size()));
  }
  // Records 3..5 start at index 2 and give 5 - 3 + 1 = 3 numbers.
  bool AppendNumbers(SheetArea&, VRealArray& values, int32_t first, int32_t last) override {
    if (!Asked("values", first, last)) return false;
    values.AppendFromBuffer(records_.data() + first - 1, last - first + 1);
    return true;
  }
  // False means the span was refused, and out is then left untouched.
  bool Sum(SheetArea&, double& out, int32_t first, int32_t last) override {
    if (!Asked("sum", first, last)) return false;
    out = 0;
    for (int32_t record = first; record <= last; ++record) out += records_[record - 1];
    return true;
  }
  bool Min(SheetArea&, double& out, int32_t first, int32_t last) override {
    if (!Asked("min", first, last)) return false;
    // The end iterator is exclusive, so records_.begin() + last still takes in record last.
    out = *std::min_element(records_.begin() + first - 1, records_.begin() + last);
    return true;
  }
  bool Max(SheetArea&, double& out, int32_t first, int32_t last) override {
    if (!Asked("max", first, last)) return false;
    out = *std::max_element(records_.begin() + first - 1, records_.begin() + last);
    return true;
  }

  // One entry per request in the order asked, such as "sum 1..5"; tests that loop over formulas
  // clear it between cases.
  std::vector<std::string> spans;
  // Stays empty as long as the aggregates go through spans alone.
  std::vector<int32_t> singles;

 private:
  // Logs before it checks, so a refused span shows up in the list as well. Accepted spans satisfy
  // 1 <= first <= last <= the number of records.
  bool Asked(const std::string& what, int32_t first, int32_t last) {
    spans.push_back(what + " " + std::to_string(first) + ".." + std::to_string(last));
    return first >= 1 && first <= last && last <= static_cast<int32_t>(records_.size());
  }
  std::vector<double> records_;
};

/// Rows 5 to 9 of column B show the five records of a table.
class FormulaLinkedRangeTest : public FormulaRangeFunctionsTest {
 protected:
  // The same source is registered with the link and with column B's item: the link supplies the
  // rows, the item the column. The true hands ownership to the item.
  void SetUp() override {
    auto* link = new TableLink(kLinkFirstRow);
    link->SetRowCount(kLinkRows);
    link->AddSource(&source_);
    Area().SetTableLink(link);
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(2))->SetLinkSource(&source_, true);
  }

  // A row's record is row - 5 + 1, so row 7 shows record 3 and row 9 the last one.
  static constexpr int32_t kLinkFirstRow = 5;
  static constexpr int32_t kLinkRows = 5;
  // Kept as a reference to a heap object, since a plain member would be destroyed with the fixture
  // as well as by its owner. The records add up to 19.
  SpanSource& source_ = *new SpanSource(2, {2, 4, 4, 4, 5});  // the column's item owns it
};

TEST_F(FormulaLinkedRangeTest, TheSourceAggregatesTheLinkedRowsAndTheRestIsReadCellByCell) {
  // With 7 and 9 below the link, the column's numbers are 5, 2, 4, 4, 4, 5, 7 and 9: sum 40, mean
  // 5, variance 4.
  PlaceValue(2, 3, new VReal(5));
  PlaceText(2, 4, u"t");  // above the link: read as a number, so skipped
  PlaceValue(2, 6, new VReal(1000));  // under a linked cell: the source's
  PlaceValue(2, 10, new VReal(7));
  PlaceValue(2, 11, new VReal(9));
  struct Case {
    std::u16string formula;
    Expected expected;
    std::vector<std::string> spans;
  };
  // B7:B12 takes records 3..5, which are 4 + 4 + 5 = 13, and adds 7 and 9 for 29. B1:B6 reaches
  // records 1..2, whose largest is 4, so the 5 in B3 wins. AVERAGE also asks for a sum and gets by
  // without the single values. COUNT does not ask the source: it finds the stored cells B3, B4,
  // B6, B10 and B11, and linked rows without a stored cell do not count.
  const std::vector<Case> cases = {
      {u"=MIN(B3:B12)", Real(2), {"min 1..5"}},
      {u"=MAX(B3:B12)", Real(9), {"max 1..5"}},
      {u"=SUM(B3:B12)", Real(40), {"sum 1..5"}},
      {u"=AVERAGE(B3:B12)", Real(5), {"sum 1..5"}},
      {u"=VARP(B3:B12)", Real(4), {"values 1..5"}},
      {u"=STDEVP(B3:B12)", Real(2), {"values 1..5"}},
      {u"=COUNT(B3:B12)", Real(5), {}},
      {u"=SUM(B7:B12)", Real(29), {"sum 3..5"}},
      {u"=MAX(B1:B6)", Real(5), {"max 1..2"}},
      {u"=SUM(B10:B12)", Real(16), {}},
      {u"=SUM(A3:B12)", Real(40), {"sum 1..5"}},
  };
  for (const Case& c : cases) {
    source_.spans.clear();
    Check(c.formula, c.expected);
    EXPECT_EQ(source_.spans, c.spans) << Narrow(c.formula);
  }
  // Checked once after the loop, as singles is never cleared: no case read a record by itself.
  EXPECT_TRUE(source_.singles.empty());
}

TEST_F(FormulaLinkedRangeTest, ATextBelowTheLinkFailsTheSumButNotTheMinimum) {
  // The text above the link is passed over while the one below is not, so SUM(B3:B11) still gives
  // the records' 19 and reaching B12 fails.
  PlaceText(2, 3, u"above");
  PlaceText(2, 12, u"below");
  Check(u"=SUM(B3:B12)", Error(kFormulaErrorWrongKind));
  Check(u"=AVERAGE(B3:B12)", Error(kFormulaErrorWrongKind));
  Check(u"=SUM(B3:B11)", Real(19));
  Check(u"=MIN(B3:B12)", Real(2));
  // The records' mean is 3.8 and their squared deviations add up to 4.8; 4.8 / 5 = 0.96.
  Check(u"=STDEVP(B3:B12)", Real(std::sqrt(0.96)));
}

TEST_F(FormulaLinkedRangeTest, TheTextLookupSeesLinkedTextsOfStoredCellsOnly) {
  PlaceValue(2, 6, new VReal(1000));  // under record 2
  PlaceText(8, 1, u"r2");
  PlaceText(8, 2, u"r3");
  // B6 is stored and shows "r2", and the result is record 2's value 4, not the 1000 beneath it.
  Check(u"=MATCHTEXT(H1;B1:B12)", Real(4));  // the cell answers through the source
  // Record 3 shows "r3" in row 7, but B7 has no stored cell, so the search does not see it.
  Check(u"=MATCHTEXT(H2;B1:B12)", Error(kFormulaErrorDomain));
}

TEST_F(FormulaLinkedRangeTest, ARecordlessLinkCountsNoRows) {
  Area().GetTableLink()->SetRowCount(0);
  // With no records row 6 is an ordinary cell again, and its own 3 counts.
  PlaceValue(2, 6, new VReal(3));
  Check(u"=SUM(B3:B12)", Real(3));
  Check(u"=AVERAGE(B3:B12)", Real(3));
  EXPECT_TRUE(source_.spans.empty());
}

TEST_F(FormulaRangeFunctionsTest, LookupByValueReadsEachRangeInItsArea) {
  for (int32_t row = 1; row <= 3; ++row) {
    // The gaps between 1, 5 and 9 leave room for a key that equals none of them.
    PlaceValue(1, row, new VReal(1 + 4 * (row - 1)));  // A1:A3 hold 1, 5, 9
  }
  PlaceText(2, 1, u"one");
  PlaceText(2, 2, u"five");
  PlaceText(2, 3, u"nine");
  PlaceValue(8, 1, new VReal(4));
  PlaceValue(8, 2, new VReal(10));
  PlaceValue(8, 4, new VReal(5));
  // Another area with the same coordinates and other contents.
  SheetArea other;
  other.SetColumnCount(5, false);
  other.SetRowCount(5, false);
  VUniHandleString name = Text(u"Other");
  // The formulas below reach this area through the name, as in Other.A1:A3.
  other.SetName(name);
  for (int32_t row = 1; row <= 3; ++row) {
    PlaceValue(1, row, new VReal(10 * row), &other);  // 10, 20, 30
    PlaceText(2, row, std::u16string(1, static_cast<char16_t>(u'a' + row - 1)), &other);
  }
  PlaceValue(3, 1, new VReal(25), &other);

  // The lookup takes the first entry not below the key and returns the cell at the same place in
  // the result range. Key 4 passes 1 and stops at 5, the second entry, giving "five"; key 10 is
  // above 9 and fails. In the other area 4 stops at 10 and gives "a", and 25 stops at 30, the
  // third entry, giving "nine" from this area's B3. The key must be a cell and both ranges must
  // have the same shape.
  const std::vector<std::pair<std::u16string, Expected>> cases = {
      {u"=LOOKUP(H1;A1:A3;B1:B3)", Said(u"five")},
      {u"=LOOKUP(H4;A1:A3;B1:B3)", Said(u"five")},  // an equal value matches
      {u"=LOOKUP(H2;A1:A3;B1:B3)", Error(kFormulaErrorDomain)},
      {u"=LOOKUP(H3;A1:A3;B1:B3)", Error(kFormulaErrorDomain)},  // no key
      {u"=LOOKUP(H1;A1:A3;A1:C1)", Error(kFormulaErrorDomain)},
      {u"=LOOKUP(H1;A1:A3;B1:B2)", Error(kFormulaErrorDomain)},  // 3 rows against 2
      {u"=LOOKUP(4;A1:A3;B1:B3)", Error(kFormulaErrorWrongKind)},
      {u"=LOOKUP(H1;A1;B1:B3)", Error(kFormulaErrorWrongKind)},
      {u"=LOOKUP(H1;A1:A3;\"b\")", Error(kFormulaErrorWrongKind)},
      {u"=LOOKUP(H1;Other.A1:A3;Other.B1:B3)", Said(u"a")},
      {u"=LOOKUP(Other.C1;A1:A3;Other.B1:B3)", Error(kFormulaErrorDomain)},
      {u"=LOOKUP(Other.C1;Other.A1:A3;B1:B3)", Said(u"nine")},
      {u"=LOOKUP(H1;A1:A3;G1:G3)", Error(kFormulaErrorNoResult)},  // a result cell without a value
  };
  for (const auto& [formula, expected] : cases) Check(formula, expected);
}

// A result cell without a value is a condition of one evaluation wherever
// the lookup stands: the formula and what a document keeps of it recover
// once the cell is filled.
TEST_F(FormulaRangeFunctionsTest, AnEmptyResultCellFailsTheRunOnlyAsAnOperandToo) {
  struct Case {
    std::u16string formula;
    double filled;  // the value once I2 holds 7
  };
  const Case cases[] = {
      {u"=LOOKUP(H1;F1:F3;I1:I3)", 7},
      {u"=LOOKUP(H1;F1:F3;I1:I3)+1", 8},
      {u"=2*LOOKUP(H1;F1:F3;I1:I3)", 14},
      {u"=SUM(LOOKUP(H1;F1:F3;I1:I3);1)", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.formula));
    for (int32_t row = 1; row <= 3; ++row) PlaceValue(6, row, new VReal(1 + 4 * (row - 1)));
    PlaceValue(9, 1, new VReal(1));
    // Empties I2 again, because the case before filled it with 7.
    Area().SetCell(9, 2, nullptr, true);
    PlaceValue(9, 3, new VReal(3));
    PlaceValue(8, 1, new VReal(4));  // matches F2, 5
    Check(c.formula, Error(kFormulaErrorNoResult));
    // Check does not return the formula, so it is fetched from the cell where Check left it.
    auto* content = static_cast<FormulaContent*>(Area().GetCell(kFormulaColumn, kFormulaRow));
    // The failure belongs to that run alone; the formula's own code must stay clear, or it could
    // not recover.
    EXPECT_EQ(content->GetErrorCode(), kFormulaNoError);
    // Writes the formula right after the failed run and reads it back, to show that the failure
    // does not travel with the stored form.
    stream_test::Writing writing;
    content->WriteContent(writing.stream());
    stream_test::Bytes record = writing.Close();
    record.erase(record.begin(), record.begin() + 4);  // the tag, the factory's
    stream_test::Reading reading(record);
    // This copy is never placed in the area; it is evaluated below with the position of the
    // original.
    FormulaContent stored(kFormulaColumn, kFormulaRow, reading.stream());
    EXPECT_EQ(stored.GetErrorCode(), kFormulaNoError);

    PlaceValue(9, 2, new VReal(7));
    // Comes after I2 is filled and before the evaluations, which must work from the new 7 and not
    // from the failed run.
    Area().Recalculate(true);
    // Both must now give the full expression's value: 7, 7 + 1 = 8, 2 * 7 = 14 and 7 + 1 = 8.
    for (FormulaContent* formula : {content, &stored}) {
      EXPECT_EQ(formula->Evaluate(Area(), kFormulaColumn, kFormulaRow), kFormulaNoError);
      ASSERT_NE(formula->GetCachedResult(), nullptr);
      EXPECT_EQ(formula->GetCachedResult()->GetReal(), c.filled);
    }
  }
}

TEST_F(FormulaRangeFunctionsTest, LookupByTextMatchesTheDisplayedText) {
  // Numbers show with grouping and two decimals; the stand-in host writes
  // the format it applied after the number.
  CellAttributes defaults;
  // Set as the area's default, so it reaches A1 and H3 alike without attributes of their own.
  defaults.numericFormat = kGroupedTwoDecimals;
  Area().SetDefaultAttributes(defaults);
  PlaceValue(1, 1, new VReal(1000));
  PlaceText(1, 2, u"abc");
  PlaceValue(2, 2, new VReal(7));
  // This is exactly how A1 is shown; H2 holds the bare digits, which must not match.
  PlaceText(8, 1, u"1000[###,##0.00]");
  PlaceText(8, 2, u"1000");
  PlaceValue(8, 3, new VReal(1000));
  PlaceText(8, 4, u"zzz");
  PlaceText(8, 5, u"abc");
  SheetArea other;
  other.SetColumnCount(5, false);
  other.SetRowCount(5, false);
  VUniHandleString name = Text(u"Other");
  other.SetName(name);
  // "zzz" stands in this area and in the key cell H4 but not in A1:B3, so a match proves that the
  // named area was searched.
  PlaceText(3, 3, u"zzz", &other);

  // The result is the matching cell's value, not its shown text: H1 finds A1 and returns the real
  // 1000. A literal key or a single cell in place of the range is refused as the wrong kind, while
  // a text that is not found is a domain error.
  const std::vector<std::pair<std::u16string, Expected>> cases = {
      {u"=MATCHTEXT(H1;A1:B3)", Real(1000)},  // the number by its shown text
      {u"=MATCHTEXT(H2;A1:B3)", Error(kFormulaErrorDomain)},  // not by its raw value
      {u"=MATCHTEXT(H3;A1:B3)", Real(1000)},  // a number key by its shown text
      {u"=MATCHTEXT(H5;A1:B3)", Said(u"abc")},
      {u"=MATCHTEXT(H5;B1:B3)", Error(kFormulaErrorDomain)},
      {u"=MATCHTEXT(H4;Other.A1:E5)", Said(u"zzz")},
      {u"=MATCHTEXT(\"zzz\";A1:B3)", Error(kFormulaErrorWrongKind)},
      {u"=MATCHTEXT(H4;A1)", Error(kFormulaErrorWrongKind)},
  };
  for (const auto& [formula, expected] : cases) Check(formula, expected);
}

}  // namespace

}  // namespace formula_range_functions_test
