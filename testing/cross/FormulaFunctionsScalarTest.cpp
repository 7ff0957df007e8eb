/*
 * Checks the scalar worksheet functions by value, result kind and error code. Formulas reach them
 * by three routes: text compiled into cell C3 and evaluated, a hand-built program put in place of
 * a compiled one, and a direct handler call on a value stack. Each route ends in an Outcome, which
 * holds either an error code or a copied value, so the tables can compare them alike. The tests
 * share a small sheet and a test host through the fixture, and place their input cells before
 * evaluating. The last test stands apart: it builds its own long sheet and evaluates it inside a
 * host process, passing data through globals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaFunctionCall.h"
#include "formula/FormulaFunctions.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "host/VHostBridge.h"
#include "host/VHostBridgeTestSupport.h"
#include "platform/tbport/System.h"
#include "services/pictures/VEmptyPictureData.h"
#include "testing/SheetSession.h"
#include "testing/host/HostValueCodec.h"

namespace formula_functions_scalar_test {

namespace {

using standin::HostValue;

// The formula cell is C3, and the tables depend on it: COLUMNNAME() without an argument expects
// "C" and ROWNAME() expects "3". Input cells are placed elsewhere, because every Evaluate call
// overwrites C3.
constexpr int32_t kColumn = 3;
constexpr int32_t kRow = 3;
// An area created with this window id answers "V" for the type of a null value, where the
// session's own area answers an empty text.
constexpr int32_t kLumoWindowId = 2;

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// GetCharAt counts from 1, so the loop runs from 1 up to and including the length.
std::u16string UnitsOf(VValue& value) {
  VUniHandleString text;
  value.GetText(text, nullptr);
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// Cuts each unit to one char, which is enough for trace labels because the formulas in the tables
// are plain ASCII.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// What one evaluation left: its code and a copy of its value.
struct Outcome {
  int16_t code = 0;
  std::unique_ptr<VValue> value;

  // A missing value reports the null kind, the same as a real null would, so the tests compare the
  // code before the kind.
  VValueKind Kind() const { return value ? value->GetKind() : kNullKind; }
  // NaN stands for "no real here". It compares unequal to everything, so a wrong kind fails a
  // numeric check instead of passing as 0.
  double Real() const { return value && value->GetKind() == kRealKind ? value->GetReal() : std::nan(""); }
  // The marker text keeps a missing value apart from an empty text, which several cases expect as
  // a valid answer.
  std::u16string Letters() const { return value ? UnitsOf(*value) : u"(none)"; }
};

class FormulaFunctionsScalarTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }

  // Compiles the text for C3, places it there and evaluates it at once. The content pointer is
  // still used after SetCell, so the area must keep this very object and not a copy.
  Outcome Evaluate(const std::u16string& text, SheetArea* area = nullptr) {
    SheetArea& target = area ? *area : Area();
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    content->CompileText(target, source, kColumn, kRow);
    target.SetCell(kColumn, kRow, content, true);
    Outcome outcome;
    outcome.code = content->Evaluate(target, kColumn, kRow);
    // The result is cloned because the cached one stays with the content, while the outcome has to
    // outlive the next formula put into C3. On an error no value is copied, even if one is cached.
    if (content->GetCachedResult() && outcome.code == 0) outcome.value.reset(content->GetCachedResult()->Clone());
    return outcome;
  }
  /// Runs a hand-built program on the formula cell.
  Outcome EvaluateBlock(const std::vector<uint16_t>& tokens, const std::vector<int16_t>& program) {
    // Compiling "=1" first gives a complete content; its compiled image is then replaced by the
    // hand-built one before the cell is placed. This reaches count words that formula text cannot
    // produce, such as a constant with an argument.
    auto* content = new FormulaContent();
    VUniHandleString source = Text(u"=1");
    content->CompileText(Area(), source, kColumn, kRow);
    content->GetCompiled() = CompiledFormula(tokens, program).Image();
    Area().SetCell(kColumn, kRow, content, true);
    Outcome outcome;
    outcome.code = content->Evaluate(Area(), kColumn, kRow);
    if (content->GetCachedResult() && outcome.code == 0) outcome.value.reset(content->GetCachedResult()->Clone());
    return outcome;
  }
  /// Calls the id's handler with the values (taken over), the first on top.
  Outcome Call(int16_t id, std::vector<VValue*> arguments, SheetArea* area = nullptr) {
    // Pushes in reverse so that the first argument ends up nearest the top, below the count word.
    // It skips compiling, so a test can pass kinds that a formula text has no literal for, such as
    // a 64-bit stamp.
    FormulaValueStack stack;
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) stack.Push(*it);
    // The count word is one more than the number of arguments: two arguments push 3, none push 1.
    // It goes on last because it must lie on top.
    stack.Push(new VShort(static_cast<int16_t>(arguments.size() + 1)));
    FormulaContent content;
    FormulaFunctionCall call{id, stack, content, area ? *area : Area(), kColumn, kRow};
    Outcome outcome;
    // Called directly, a handler reports failure by throwing. Both error types are turned into the
    // code here, so an outcome looks the same as one from Evaluate.
    try {
      FindFormulaFunctionHandler(id)(call);
      // A handler must consume the count word and all its arguments and leave just its result.
      // Anything else would shift the operands of the surrounding formula.
      EXPECT_EQ(stack.Count(), 1);
      outcome.value.reset(stack.Pop());
    } catch (const lumoSyntaxError& error) {
      outcome.code = static_cast<int16_t>(error.code);
    } catch (const lumoRuntimeError& error) {
      outcome.code = static_cast<int16_t>(error.code);
    }
    return outcome;
  }
  void PlaceValue(int32_t column, int32_t row, VValue* value) {
    Area().SetCell(column, row, new ConstantContent(value), true);
  }
  void PlaceFormula(int32_t column, int32_t row, const std::u16string& text) {
    // Compiles for the target cell's own position, not C3, and leaves the evaluation to whichever
    // formula reads the cell.
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    content->CompileText(Area(), source, column, row);
    Area().SetCell(column, row, content, true);
  }

  // Must be declared before the session, which is constructed with it; members are destroyed in
  // reverse, so the host also outlives the session.
  standin::StandInHost host_;
  // The 20 by 20 size matters: the reference test counts on Z99 lying outside.
  SheetSession session_{host_, 20, 20};
};

// Each id once valid and once with a wrong count, kind or domain. A real
// result is checked when expected is a number; a text result when letters
// is set.
TEST_F(FormulaFunctionsScalarTest, EachIdAnswersItsValueOrItsError) {
  struct Case {
    std::u16string text;
    int16_t code;
    VValueKind kind;
    double real;             // for reals
    std::u16string letters;  // for texts
  };
  // As an expected real, NaN means that the number is not compared, as for RAND, whose value is
  // not predictable.
  const double nan = std::nan("");
  // Some rows sit exactly on a boundary. NPERLOAN(0.1;100;1000) has no solution because the
  // payment of 100 only covers the interest, 0.1 * 1000. RATEANNUITY(12;100;1200) has none because
  // 12 * 100 already equals 1200, which means rate 0. TAN(PI/2) expects a huge finite number,
  // since pi/2 is not exact in binary.
  const Case cases[] = {
      {u"=NOT(1=1)", 0, kBooleanKind, nan, u""},
      {u"=NOT(1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=ISEMPTY(A1)", 0, kBooleanKind, nan, u""},
      {u"=ISEMPTY()", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=TEXT(\"ab\")", 0, kTextKind, nan, u"ab"},
      {u"=TEXT(A1)", kFormulaErrorWrongKind, kNullKind, nan, u""},  // null is no data
      {u"=TEXT(1;1=1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=MID(\"abcdef\";3)", 0, kTextKind, nan, u"cdef"},
      {u"=MID(\"abcdef\";1;2;3)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=MID(1;1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=LEN(\"abc\")", 0, kRealKind, 3, u""},
      {u"=LEN(3)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=NOW", 0, kDateKind, nan, u""},
      {u"=NOW(1)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=DATEADD(B3;1)", 0, kDateKind, nan, u""},
      {u"=DATEADD(1;1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=DATEADD(B3;\"1\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=TIME", 0, kTimeKind, nan, u""},
      {u"=TIME(1)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=RAND", 0, kRealKind, nan, u""},
      {u"=RAND(1)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=ABS(-2)", 0, kRealKind, 2, u""},
      {u"=ABS(\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=ROUND(2.5;0)", 0, kRealKind, 3, u""},
      {u"=ROUND(2.5)", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=SQRT(4)", 0, kRealKind, 2, u""},
      {u"=SQRT()", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=SQRT(-1)", kFormulaErrorDomain, kNullKind, nan, u""},
      {u"=LN(1)", 0, kRealKind, 0, u""},
      {u"=LN(0)", kFormulaErrorDomain, kNullKind, nan, u""},
      {u"=EXP(0)", 0, kRealKind, 1, u""},
      {u"=EXP(\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=SIN(0)", 0, kRealKind, 0, u""},
      {u"=SIN(1;2)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=COS(0)", 0, kRealKind, 1, u""},
      {u"=COS(\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=TAN(PI/2)", 0, kRealKind, std::tan(std::numbers::pi / 2), u""},
      {u"=TAN(\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=ASIN(1)", 0, kRealKind, std::numbers::pi / 2, u""},
      {u"=ASIN(1.0000001)", kFormulaErrorDomain, kNullKind, nan, u""},
      {u"=ACOS(-1)", 0, kRealKind, std::numbers::pi, u""},
      {u"=ACOS(-1.0000001)", kFormulaErrorDomain, kNullKind, nan, u""},
      {u"=ATAN(0)", 0, kRealKind, 0, u""},
      {u"=ATAN(\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=WINDOW", 0, kRealKind, 0, u""},
      {u"=WINDOW(1)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=TYPE(1)", 0, kTextKind, nan, u"N"},
      {u"=TYPE()", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=COLUMNNAME()", 0, kTextKind, nan, u"C"},
      {u"=COLUMNNAME(1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=ROWNAME()", 0, kTextKind, nan, u"3"},
      {u"=ROWNAME(\"A1\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=REF(\"B2\")", 0, kRealKind, 7, u""},
      {u"=REF(1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=COLUMNNAME(RANGE(\"B1\";\"B3\"))", 0, kTextKind, nan, u"B"},
      {u"=RANGE(\"A1\")", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=EVALUATE(1)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=PVANNUITY(0.01;12;100)", 0, kRealKind, 1125.50774734846, u""},
      {u"=PVANNUITY(0.01;12)", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=PVAMOUNT(0.05;10;1000)", 0, kRealKind, 613.913253540759, u""},
      {u"=PVAMOUNT(\"x\";10;1000)", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=FVANNUITY(0.01;12;100)", 0, kRealKind, 1268.25030131970, u""},
      {u"=FVANNUITY(0.01;12;\"x\")", kFormulaErrorWrongKind, kNullKind, nan, u""},
      {u"=FVAMOUNT(0.05;10;1000)", 0, kRealKind, 1628.89462677744, u""},
      {u"=FVAMOUNT(0.05;10;1000;1)", kFormulaErrorTooManyValues, kNullKind, nan, u""},
      {u"=NPERLOAN(0.01;100;1000)", 0, kRealKind, 10.5886444594232, u""},
      {u"=NPERLOAN(0.1;100;1000)", kFormulaErrorNoSolution, kNullKind, nan, u""},
      {u"=NPERGROWTH(0.05;200;100)", 0, kRealKind, 14.2066990828905, u""},
      {u"=NPERGROWTH(0;200;100)", kFormulaErrorNoSolution, kNullKind, nan, u""},
      {u"=RATEANNUITY(12;100;1000)", 0, kRealKind, 0.0285490350984586, u""},
      {u"=RATEANNUITY(12;100;1200)", kFormulaErrorNoSolution, kNullKind, nan, u""},
      {u"=RATEGROWTH(10;200;100)", 0, kRealKind, 0.0717734625362931, u""},
      {u"=RATEGROWTH(10;200)", kFormulaErrorNoValue, kNullKind, nan, u""},
      {u"=PAYMENT(0.01;12;1000)", 0, kRealKind, 88.8487886783416, u""},
      {u"=PAYMENT(0;12;1000)", kFormulaErrorNoSolution, kNullKind, nan, u""},
  };
  // B2 feeds REF("B2") and the date in B3 feeds the DATEADD rows. A1 must stay empty for
  // ISEMPTY(A1) and TEXT(A1).
  PlaceValue(2, 2, new VReal(7));
  PlaceValue(2, 3, new VDate(VDateRecord{1, 1, 2001}));
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Outcome outcome = Evaluate(c.text);
    // A wrong code ends the whole test, so the rows after it are not tried in that run.
    ASSERT_EQ(outcome.code, c.code);
    if (c.code != 0) continue;
    ASSERT_EQ(outcome.Kind(), c.kind);
    if (c.kind == kRealKind && !std::isnan(c.real)) {
      // The tolerance is relative: 1125.5 allows about 1.1e-9. For an expected 0 it is 0 as well,
      // so LN(1), SIN(0), ATAN(0) and WINDOW must be exact.
      EXPECT_NEAR(outcome.Real(), c.real, std::fabs(c.real) * 1e-12);
    }
    if (c.kind == kTextKind) {
      EXPECT_EQ(outcome.Letters(), c.letters);
    }
  }
}

TEST_F(FormulaFunctionsScalarTest, ConstantIdsByTheirCallCodes) {
  struct Case {
    const char* what;
    uint16_t code;
    // Negative here, but its size again is one more than the number of arguments: -1 is none, -2
    // is one.
    int16_t countWord;
    int16_t result;
    VValueKind kind;
  };
  const Case cases[] = {
      {"true", 1283, -1, 0, kBooleanKind},   {"false", 1284, -1, 0, kBooleanKind},
      {"pi", 1306, -1, 0, kRealKind},        {"true with an argument", 1283, -2, kFormulaErrorTooManyValues, kNullKind},
      {"false with an argument", 1284, -2, kFormulaErrorTooManyValues, kNullKind},
      {"pi with an argument", 1306, -2, kFormulaErrorTooManyValues, kNullKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows for one call code differ only in the count word, so the error has to come from the
    // count and not from the rest of the program.
    const Outcome outcome = EvaluateBlock({1, c.code, 0}, {c.countWord, 1, kProgramEnd});
    ASSERT_EQ(outcome.code, c.result);
    if (c.result == 0) {
      EXPECT_EQ(outcome.Kind(), c.kind);
    }
  }
  // Compared exactly, without a tolerance, because the constant should be the nearest double to
  // pi.
  EXPECT_EQ(EvaluateBlock({1, 1306, 0}, {-1, 1, kProgramEnd}).Real(), std::numbers::pi);
  // From text the constant takes no argument list at all.
  auto* content = new FormulaContent();
  VUniHandleString source = Text(u"=PI(1)");
  content->CompileText(Area(), source, kColumn, kRow);
  Area().SetCell(kColumn, kRow, content, true);
  // Read without calling Evaluate: the content already carries the error once it is compiled and
  // placed.
  EXPECT_EQ(content->GetErrorCode(), 1);
}

TEST_F(FormulaFunctionsScalarTest, RoundingHalvesAwayFromZeroOnTheBinaryValue) {
  struct Case {
    double x;
    double places;
    double expected;
  };
  // 1.005 is stored slightly below its decimal value, so two places give 1.0 and not 1.01, while
  // 0.125 is exact in binary and its half goes up to 0.13. Negative places round left of the
  // point: 1234.5 at -2 is 12.345 hundreds, hence 1200.
  const Case cases[] = {
      {2.5, 0, 3},        {-2.5, 0, -3},       {1234.5, -2, 1200},    {1.005, 2, 1.0},
      {0.125, 2, 0.13},   {-0.125, 2, -0.13},  {0.4999, 0, 0},         {-0.5, 0, -1},
      {2.75, 1.9, 2.8},  // places truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " to " + std::to_string(c.places));
    const Outcome outcome = Call(kFunctionRound, {new VReal(c.x), new VReal(c.places)});
    ASSERT_EQ(outcome.code, 0);
    // Allows a few units in the last place, since results such as 0.13 and 2.8 have no exact
    // double.
    EXPECT_DOUBLE_EQ(outcome.Real(), c.expected);
  }
  // An integer first argument is read as a real.
  EXPECT_EQ(Call(kFunctionRound, {new VLong(15), new VReal(-1)}).Real(), 20.0);
}

TEST_F(FormulaFunctionsScalarTest, SubstringKeepsOnlyCharactersThatExist) {
  struct Case {
    double start;
    double count;  // NaN: none given
    std::u16string expected;
  };
  const double none = std::nan("");
  // The count runs from the given start even where no character exists: start 0 with count 2
  // covers positions 0 and 1 and yields "a", and start -5 with count 8 covers -5 to 2 and yields
  // "ab". 4294967297 is 2^32 + 1; cut to 32 bits it would become 1 and wrongly return "ab". A
  // start of 2.9 counts as 2.
  const Case cases[] = {
      {3, none, u"cdef"}, {3, 2, u"cd"},  {9, none, u""},         {2.9, 2, u"bc"},
      {0, 2, u"a"},       {2, -1, u""},   {4294967297.0, 2, u""}, {-5, 8, u"ab"},
      {1, 100, u"abcdef"}, {6, 1, u"f"},  {2, 0, u""},            {1e300, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " for " + std::to_string(c.count));
    std::vector<VValue*> arguments{new VUniHandleString(Text(u"abcdef")), new VReal(c.start)};
    // Without a count the handler sees a count word of 3, with one it sees 4; that is how the two
    // forms differ.
    if (!std::isnan(c.count)) arguments.push_back(new VReal(c.count));
    const Outcome outcome = Call(kFunctionMid, arguments);
    ASSERT_EQ(outcome.code, 0);
    ASSERT_EQ(outcome.Kind(), kTextKind);
    EXPECT_EQ(outcome.Letters(), c.expected);
  }
}

TEST_F(FormulaFunctionsScalarTest, DateShiftMovesDaysMonthsAndYears) {
  struct Case {
    const char* what;
    VDateRecord from;
    double days;
    double months;
    double years;
    VDateRecord expected;
  };
  // Months and years are applied before days: 1 March 2001 less one year and one day is 29
  // February 2000, where taking the day first would give the 28th. A day beyond the month's end
  // carries over, so 31 February 2001 becomes 3 March. The shifts of 40,000 exceed the 16-bit
  // limit of 32,767, which shows they are not narrowed.
  const Case cases[] = {
      {"31 January plus a month rolls past February", {31, 1, 2001}, 0, 1, 0, {3, 3, 2001}},
      {"40,000 days do not wrap", {1, 1, 2000}, 40000, 0, 0, {8, 7, 2109}},
      {"into a leap day", {28, 2, 2004}, 1, 0, 0, {29, 2, 2004}},
      {"into the next year", {31, 12, 2004}, 1, 0, 0, {1, 1, 2005}},
      {"months roll into years", {15, 11, 2000}, 0, 14, 0, {15, 1, 2002}},
      {"backward", {1, 3, 2001}, -1, 0, -1, {29, 2, 2000}},
      {"40,000 months do not wrap", {1, 1, 2000}, 0, 40000, 0, {1, 5, 5333}},
      {"year 0 is a year", {1, 1, 0}, 1, 0, 0, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome =
        Call(kFunctionDateAdd, {new VDate(c.from), new VReal(c.days), new VReal(c.months), new VReal(c.years)});
    ASSERT_EQ(outcome.code, 0);
    ASSERT_EQ(outcome.Kind(), kDateKind);
    VDateRecord got;
    outcome.value->GetDate(got);
    EXPECT_EQ(got.day, c.expected.day);
    EXPECT_EQ(got.month, c.expected.month);
    EXPECT_EQ(got.year, c.expected.year);
  }
  // A stamp keeps its time of day.
  VDate day(VDateRecord{10, 6, 2010});
  // A stamp counts seconds: the day number times 86400 plus the time of day, here 10:30.
  const int64_t stamp = day.GetDayNumber() * 86400 + 10 * 3600 + 30 * 60;
  const Outcome moved = Call(kFunctionDateAdd, {new VLongLong(stamp), new VReal(1)});
  ASSERT_EQ(moved.code, 0);
  // The answer must keep the stamp's kind; turning it into a date would lose the 10:30.
  ASSERT_EQ(moved.Kind(), kLongLongKind);
  EXPECT_EQ(moved.value->GetLongLong(), stamp + 86400);
  // Beyond the 16-bit year, and a shift without an integer.
  EXPECT_EQ(Call(kFunctionDateAdd, {new VDate(VDateRecord{1, 1, 2000}), new VReal(0), new VReal(0), new VReal(40000)}).code,
            kFormulaErrorDomain);
  // 1e300 fits no integer type, so it must be refused before any conversion.
  EXPECT_EQ(Call(kFunctionDateAdd, {new VDate(VDateRecord{1, 1, 2000}), new VReal(1e300)}).code, kFormulaErrorDomain);
  // This shift does fit in 32 bits, but it leads millions of years back, so the resulting date
  // must be checked as well as the argument.
  EXPECT_EQ(Call(kFunctionDateAdd, {new VDate(VDateRecord{1, 1, 2000}), new VReal(-1e9)}).code, kFormulaErrorDomain);
  EXPECT_EQ(Call(kFunctionDateAdd, {new VDate(), new VReal(1)}).code, kFormulaErrorDomain);  // no date
  // A day more than INT64_MAX has no 64-bit value, so the sum must end in an error and not wrap.
  EXPECT_EQ(Call(kFunctionDateAdd, {new VLongLong(INT64_MAX), new VReal(1)}).code, kFormulaErrorDomain);
}

TEST_F(FormulaFunctionsScalarTest, FinancialRatesWithoutAnAnswer) {
  struct Case {
    const char* what;
    int16_t id;
    double a1, a2, a3;
    int16_t code;
    double expected;  // NaN: any value
  };
  const double any = std::nan("");
  // At rate 0 the annuity formulas would divide by zero, so the plain product 12 * 100 = 1200 is
  // expected. Growth at rate 0 would divide by ln 1 = 0, and a ratio of -200/100 has no logarithm.
  // 2^2000 exceeds the double range and stays infinity with code 0. The payment at rate -1 divides
  // -1000 by 1 minus infinity, which gives 0.
  const Case cases[] = {
      {"present annuity at rate 0: payment times periods", kFunctionPvAnnuity, 0, 12, 100, 0, 1200},
      {"future annuity at rate 0", kFunctionFvAnnuity, 0, 12, 100, 0, 1200},
      {"present amount at rate -1", kFunctionPvAmount, -1, 10, 1000, kFormulaErrorNoSolution, any},
      {"periods of growth at rate 0", kFunctionNperGrowth, 0, 200, 100, kFormulaErrorNoSolution, any},
      {"periods of growth from a negative ratio", kFunctionNperGrowth, 0.05, -200, 100, kFormulaErrorNoSolution, any},
      {"periods of a loan at rate -1", kFunctionNperLoan, -1, 100, 1000, kFormulaErrorNoSolution, any},
      {"future amount overflows, no error", kFunctionFvAmount, 1, 2000, 1, 0, HUGE_VAL},
      {"payment at rate -1 is what the arithmetic gives", kFunctionPayment, -1, 12, 1000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Call(c.id, {new VReal(c.a1), new VReal(c.a2), new VReal(c.a3)});
    ASSERT_EQ(outcome.code, c.code);
    if (c.code == 0 && !std::isnan(c.expected)) {
      // This comparison accepts two equal infinities, which the overflow row needs.
      EXPECT_DOUBLE_EQ(outcome.Real(), c.expected);
    }
  }
}

TEST_F(FormulaFunctionsScalarTest, TypeLettersNameTheKind) {
  // The formula in A1 fails, yet TYPE(A1) must succeed with "E": the function describes an error
  // in its argument and does not pass it on.
  PlaceFormula(1, 1, u"=1/0");
  PlaceValue(1, 2, new VEmptyPictureData());
  PlaceValue(2, 1, new VDate(VDateRecord{1, 1, 2001}));
  // Two days after B1, so B2-B1 gives the duration that the "U" row needs.
  PlaceValue(2, 2, new VDate(VDateRecord{3, 1, 2001}));
  struct Case {
    std::u16string text;
    std::u16string letter;
  };
  const Case cases[] = {
      {u"=TYPE(A1)", u"E"},        {u"=TYPE(A5)", u""},       {u"=TYPE(1)", u"N"},
      {u"=TYPE(B2-B1)", u"U"},     {u"=TYPE(1=1)", u"B"},     {u"=TYPE(TIME)", u"H"},
      {u"=TYPE(NOW)", u"D"},       {u"=TYPE(\"x\")", u"S"},   {u"=TYPE(A2)", u"P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Outcome outcome = Evaluate(c.text);
    ASSERT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.Letters(), c.letter);
  }
  // Goes through Call because the stamp kind is passed as a value, not written as formula text.
  EXPECT_EQ(Call(kFunctionType, {new VLongLong(5)}).Letters(), u"T");
  // An empty cell of a Lumo area.
  SheetArea lumo(nullptr, kLumoWindowId);
  lumo.SetColumnCount(5, false);
  lumo.SetRowCount(5, false);
  const Outcome empty = Call(kFunctionType, {new VNull()}, &lumo);
  ASSERT_EQ(empty.code, 0);
  EXPECT_EQ(empty.Letters(), u"V");
  // The same null value as above but in the fixture's area: the letter depends on the area, not
  // only on the value.
  EXPECT_EQ(Call(kFunctionType, {new VNull()}).Letters(), u"");
}

TEST_F(FormulaFunctionsScalarTest, ColumnAndRowNames) {
  struct Case {
    std::u16string text;
    int16_t code;
    std::u16string name;
  };
  // A range has a column name only if it is one column wide, and a row name only if it is one row
  // high: B1:B4 answers "B", A1:B1 is a domain error.
  const Case cases[] = {
      {u"=COLUMNNAME(B7)", 0, u"B"},    {u"=ROWNAME(B7)", 0, u"7"},
      {u"=COLUMNNAME(B1:B4)", 0, u"B"}, {u"=COLUMNNAME(A1:B1)", kFormulaErrorDomain, u""},
      {u"=ROWNAME(A4:C4)", 0, u"4"},    {u"=ROWNAME(A1:A2)", kFormulaErrorDomain, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Outcome outcome = Evaluate(c.text);
    ASSERT_EQ(outcome.code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(outcome.Letters(), c.name);
    }
  }
}

TEST_F(FormulaFunctionsScalarTest, ReferencesBuiltFromText) {
  // B2 and B3 hold different numbers, so a REF that lands one row off is noticed.
  PlaceValue(2, 2, new VReal(7));
  PlaceValue(2, 3, new VReal(8));
  struct Case {
    std::u16string text;
    int16_t code;
    double value;
  };
  const double nan = std::nan("");
  // A range is accepted as an argument, as in ROWNAME(RANGE("A2";"C2")), but not as the cell's
  // final result. Texts that name no cell give REF the same code as a cell beyond the sheet. For
  // RANGE, "x y" and "x" end in different codes, and both are pinned here.
  const Case cases[] = {
      {u"=REF(\"B2\")", 0, 7},
      {u"=REF(\"$B$3\")", 0, 8},
      {u"=REF(\"R2C2\")", 0, 7},          // exchange syntax
      {u"=REF(\"B\")", kFormulaErrorOutsideSheet, nan},
      {u"=REF(\"x y\")", kFormulaErrorOutsideSheet, nan},
      {u"=REF(\"B2x\")", kFormulaErrorOutsideSheet, nan},
      {u"=REF(\"Z99\")", kFormulaErrorOutsideSheet, nan},  // outside the 20 x 20 sheet
      {u"=ROWNAME(RANGE(\"A2\";\"C2\"))", 0, nan},
      {u"=RANGE(\"A1\";\"B3\")", kFormulaErrorWrongKind, nan},  // a range is no result
      {u"=RANGE(\"A1\";\"x y\")", kFormulaErrorWrongKind, nan},
      {u"=RANGE(\"A1\";\"x\")", kFormulaErrorOutsideSheet, nan},
      {u"=RANGE(\"A1\";1)", kFormulaErrorWrongKind, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text));
    const Outcome outcome = Evaluate(c.text);
    ASSERT_EQ(outcome.code, c.code);
    // NaN marks the error rows and also the ROWNAME row, whose result is a text and is checked by
    // its code alone.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(outcome.Real(), c.value);
    }
  }
}

TEST_F(FormulaFunctionsScalarTest, EvaluateAsksTheHost) {
  // The host answers only for the exact expression text defined here, so the string inside
  // EVALUATE must match it.
  host_.Language().Define("2+3", [] { return HostValue::Long(5); });
  host_.Language().Define("nothing", [] { return HostValue::Undefined(); });
  const Outcome five = Evaluate(u"=EVALUATE(\"2+3\")");
  ASSERT_EQ(five.code, 0);
  EXPECT_EQ(five.Kind(), kRealKind);  // the integer made a cell value
  EXPECT_EQ(five.Real(), 5.0);
  // An undefined answer has no cell value to become, so it is reported as a domain error.
  EXPECT_EQ(Evaluate(u"=EVALUATE(\"nothing\")").code, kFormulaErrorDomain);
}

TEST_F(FormulaFunctionsScalarTest, RandomStepsRepeatForASeed) {
  // Takes twenty values in a row, so that the comparison covers the sequence and not just the
  // first step after seeding.
  auto draw = [&] {
    std::vector<double> values;
    for (int32_t i = 0; i < 20; ++i) {
      const Outcome outcome = Call(kFunctionRand, {});
      EXPECT_EQ(outcome.code, 0);
      values.push_back(outcome.Real());
    }
    return values;
  };
  tbport::hooks::SetRandomSeed(7);
  const std::vector<double> first = draw();
  tbport::hooks::SetRandomSeed(7);
  EXPECT_EQ(draw(), first);
  // Drops the seed again so that tests running later do not inherit it.
  tbport::hooks::ResetSystem();
  for (double value : first) {
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
    // Each value must be a whole number of 1/65536 steps; 0.5 for example is step 32768. Scaling
    // by a power of two is exact, so the comparison needs no tolerance.
    EXPECT_EQ(value * 65536, std::trunc(value * 65536));
  }
}

TEST_F(FormulaFunctionsScalarTest, TextFormatsByDisplayFormatNumber) {
  // The stand-in host's formatter shows the format or style it was given in
  // brackets.
  struct Case {
    const char* what;
    // Created once with the table and taken over by Call, so each pointer may be used in one call
    // only; rows must not share a value.
    VValue* value;
    VValue* format;  // null: none given
    std::u16string text;
  };
  // Numbers from 19 to 39 select date formats, offset by 18: 19 gives 1 and 39 gives 21. A date
  // shown with 18 stays plain because that is still a number format.
  const Case cases[] = {
      {"no format: the plain text", new VReal(1000.5), nullptr, u"1000.5"},
      {"format 0 leaves every format unset", new VReal(1000.5), new VReal(0), u"1000.5"},
      {"number format 4", new VReal(1000.5), new VReal(4), u"1000.5[###,##0.00]"},
      {"number format 2, truncated from 2.9", new VReal(1000.5), new VReal(2.9), u"1000.5[0.00]"},
      {"40 and up: none", new VReal(1000.5), new VReal(45), u"1000.5"},
      {"19 is date format 1", new VDate(VDateRecord{3, 1, 2001}), new VReal(19), u"3/1/2001 [1]"},
      {"18 is a number format, not a date one", new VDate(VDateRecord{3, 1, 2001}), new VReal(18), u"3/1/2001"},
      {"39 is date/time format 21", new VTime(3600), new VReal(39), u"1:00:00 [5]"},
      {"a format text", new VReal(1000.5), new VUniHandleString(Text(u"###,##0.00")), u"1000.5[###,##0.00]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<VValue*> arguments{c.value};
    if (c.format) arguments.push_back(c.format);
    const Outcome outcome = Call(kFunctionText, arguments);
    ASSERT_EQ(outcome.code, 0);
    ASSERT_EQ(outcome.Kind(), kTextKind);
    EXPECT_EQ(outcome.Letters(), c.text);
  }
  // Adding a format does not make null printable; the error is the same as for TEXT of an empty
  // cell.
  EXPECT_EQ(Call(kFunctionText, {new VNull(), new VReal(1)}).code, kFormulaErrorWrongKind);
}

// A chain of cells each reading the one above through REF nests one
// evaluation per cell, which the walk of precedents cannot see ahead: the
// nesting guard stops it before the process's stack ends.
constexpr int32_t kChainLength = 5000;
// The process entry function takes no arguments, so the area goes in and the code comes out
// through these two globals.
SheetArea* gChainArea = nullptr;
int16_t gChainCode = 0;

void EvaluateChainEnd() {
  // The cast relies on the test having placed a FormulaContent in the last row. Evaluating that
  // cell pulls in every cell above it, one inside the other.
  auto* last = static_cast<FormulaContent*>(gChainArea->GetCell(1, kChainLength));
  gChainCode = last->Evaluate(*gChainArea, 1, kChainLength);
}

TEST(FormulaFunctionsNestingTest, AReferenceChainFromTextStopsAsCircular) {
  standin::StandInHost host;
  SheetSession session(host, 2, kChainLength);
  SheetArea& area = session.GetArea();
  // A1 holds a constant, so the chain does have an end. The circular code can therefore only come
  // from the nesting depth and not from a real circle.
  area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  // Starts at row 2, so that A2 reads A1, A3 reads A2 and so on up to the last row.
  for (int32_t row = 2; row <= kChainLength; ++row) {
    const std::string above = "=REF(\"A" + std::to_string(row - 1) + "\")";
    VUniHandleString source = Text(std::u16string(above.begin(), above.end()));
    auto* content = new FormulaContent();
    content->CompileText(area, source, 1, row);
    area.SetCell(1, row, content, true);
  }
  gChainArea = &area;
  // Cleared first, so a process that never ran the entry function leaves 0 and fails the
  // comparison below.
  gChainCode = 0;
  host_bridge_test::Entry entry(&EvaluateChainEnd);
  VUniHandleString name = Text(u"Chain");
  const int32_t process = VHostBridge::StartProcess(entry.Token(), name, 0, false);
  ASSERT_NE(process, 0);
  // The evaluation happens inside this call, so the code may be read only after it.
  EXPECT_TRUE(host.Processes().RunUntilEnded(process));
  EXPECT_EQ(gChainCode, kFormulaErrorCircular);
  // The nesting counter must be back at 0 even after a stop partway, or later evaluations would
  // reach the limit too early.
  EXPECT_EQ(FormulaEvaluationNesting(), 0);
  // The area belongs to the local session, so the global must not keep pointing at it after the
  // test.
  gChainArea = nullptr;
  host.Processes().EndAll();
}

}  // namespace

}  // namespace formula_functions_scalar_test
