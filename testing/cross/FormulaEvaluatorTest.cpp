/*
 * Places formula texts in a small sheet backed by a scripted host, evaluates them, and checks
 * three things that every test reads: the returned code, the cached result and the error fields.
 * Errors come in two sorts: sticky ones stay in the formula's own error code, while runtime ones
 * show up as the last error and leave that code at 0. The usual path is compile, store in the
 * area, evaluate, then replace a source cell and notify so that readers compute anew. Damaged
 * compiled blocks, long chains, cycles, random graphs, references to other areas and host calls
 * are driven along the same path.
 */
#include "formula/FormulaEvaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "cells/NamedCell.h"
#include "cells/NextChangeStamp.h"
#include "formula/CellReferenceValue.h"
#include "formula/CoerceToCellValue.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VDateTime.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "routines/SheetPackage.h"
#include "testing/SheetSession.h"
#include "testing/host/HostValueCodec.h"

namespace formula_evaluator_test {

namespace {

using standin::HostValue;

// The count passed is in UTF-16 units, so a character outside the basic plane counts as two.
VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

// Widens byte by byte, which is right for ASCII alone; a UTF-8 sequence would turn into several
// wrong characters.
std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// GetCharAt counts from 1, hence the loop bounds. Each unit is cut down to one char, so
// comparisons through this helper are meaningful for ASCII text.
std::string TextOf(VValue& value) {
  VUniHandleString text;
  value.GetText(text, nullptr);
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

// The cell of a row in a column, written A1 style (columns A to Z).
std::u16string CellName(int32_t column, int32_t row) {
  // Column 1 gives A and column 26 gives Z, so CellName(1, 12) is A12. Column 27 would run on into
  // punctuation.
  std::u16string name(1, static_cast<char16_t>(u'A' + column - 1));
  return name + Utf16(std::to_string(row));
}

// The count word holds the number of arguments plus one: 2 stands for one argument, and 1 for
// none. With exactly one argument required, 1 is therefore too few and 3 is too many.
TEST(FormulaValueStackTest, TheCountWordBoundsTheArguments) {
  struct Case {
    const char* what;
    VValue* count;  // null: none pushed
    int32_t minimum;
    int32_t maximum;
    int32_t answer;  // the argument count, or the syntax code thrown
  };
  const Case cases[] = {
      {"an argument where the count word belongs", nullptr, 0, 1, kFormulaErrorMissingOperand},
      {"not a 16-bit integer", new VReal(2), 0, 1, kFormulaErrorMissingOperand},
      {"too few", new VShort(1), 1, 1, kFormulaErrorNoValue},
      {"too many", new VShort(3), 1, 1, kFormulaErrorTooManyValues},
      {"one", new VShort(2), 1, 1, 1},
      {"none allowed", new VShort(1), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormulaValueStack stack;
    stack.Push(new VReal(7));  // an argument below the count word stays
    if (c.count) stack.Push(c.count);
    try {
      // One answer column serves both outcomes: a returned count is compared here, a thrown code
      // in the handler below.
      EXPECT_EQ(CheckArgumentCount(stack, c.minimum, c.maximum), c.answer);
    } catch (const lumoSyntaxError& error) {
      EXPECT_EQ(error.code, c.answer);
    }
    // The word on top is taken off even when the check fails. With a count pushed, the 7 remains;
    // without one, the 7 itself is taken for the count word and the stack ends empty.
    EXPECT_EQ(stack.Count(), c.count ? 1 : 0);
  }
}

// Shared fixture with a 20 by 20 sheet. Its helpers take columns and rows from 1, and a null area
// stands for the session's own.
class FormulaEvaluatorTest : public ::testing::Test {
 protected:
  SheetArea& Area() { return session_.GetArea(); }

  /// Compiles the text for the cell and stores it there.
  FormulaContent* Place(int32_t column, int32_t row, const std::u16string& text,
                        SheetArea* area = nullptr) {
    SheetArea& target = area ? *area : Area();
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    // The compile result is deliberately not asserted here: the content is stored either way, so a
    // test can place a text that fails to compile and then look at its error code.
    content->CompileText(target, source, column, row);
    target.SetCell(column, row, content, true);
    return content;
  }
  void PlaceValue(int32_t column, int32_t row, VValue* value, SheetArea* area = nullptr) {
    (area ? *area : Area()).SetCell(column, row, new ConstantContent(value), true);
  }
  // Call this after replacing a cell that formulas have already read; a fresh stamp goes with each
  // notice.
  void Notify(int32_t column, int32_t row, SheetArea* area = nullptr) {
    (area ? *area : Area()).NotifyCellChanged(column, row, NextChangeStamp());
  }
  // The cast is unchecked, so the cell must hold a formula. An empty cell or a constant must not
  // be fetched this way.
  FormulaContent* At(int32_t column, int32_t row) {
    return static_cast<FormulaContent*>(Area().GetCell(column, row));
  }
  int16_t Evaluate(int32_t column, int32_t row) { return At(column, row)->Evaluate(Area(), column, row); }
  /// The cached real after an evaluation; NaN without one.
  double Number(int32_t column, int32_t row) {
    // The returned code is dropped on purpose. A failed evaluation or a result of another kind
    // ends as NaN, which equals nothing, so an EXPECT_EQ on it fails.
    Evaluate(column, row);
    VValue* result = At(column, row)->GetCachedResult();
    if (!result || result->GetKind() != kRealKind) return std::nan("");
    return result->GetReal();
  }
  void AddNamedCell(const std::u16string& name, int32_t column, int32_t row) {
    VUniHandleString text = Text(name);
    Area().GetNamedCells().InsertAt(new NamedCell(column, row, text), 0);
  }
  // Selectors of the recorded host calls in call order. An empty list after ClearCalls proves that
  // the host was not asked at all.
  std::vector<int32_t> Selectors() const {
    std::vector<int32_t> selectors;
    for (const auto& call : host_.Calls()) selectors.push_back(call.selector);
    return selectors;
  }
  bool Called(int32_t selector) const {
    const std::vector<int32_t> selectors = Selectors();
    return std::find(selectors.begin(), selectors.end(), selector) != selectors.end();
  }

  // Must stay declared before session_, which is built on it: members are constructed in
  // declaration order and destroyed in reverse, so the host outlives the session.
  standin::StandInHost host_;
  SheetSession session_{host_, 20, 20};
};

// Each text is placed in C3, which makes =C3 a reference to itself. The last column of the table
// separates errors that stick to the formula from those that belong to one evaluation.
TEST_F(FormulaEvaluatorTest, ErrorStatesAnswerTheirCodes) {
  struct Case {
    std::u16string text;
    int16_t code;
    bool formulaError;  // a sticky syntax code, else a runtime one
  };
  const Case cases[] = {
      {u"=C3", kFormulaErrorCircular, false},
      {u"=A1:B2", kFormulaErrorWrongKind, false},
      {u"=_x", kFormulaErrorUnderscoreName, true},
      {u"=ab_c", kFormulaErrorNoValue, true},
      {u"=ab_c+1", kFormulaErrorMissingOperand, true},
      {u"=Zz+1", kFormulaErrorOutsideSheet, false},
      {u"=Z1", kFormulaErrorOutsideSheet, false},  // the area has 20 columns
      {u"=A{1}", kFormulaErrorOutsideSheet, false},  // no table link
      {u"=5/0", kFormulaErrorDivisionByZero, false},
      {u"=IF(\"x\";1;2)", kFormulaErrorWrongKind, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    FormulaContent* content = Place(3, 3, c.text);
    // Every text in the table compiles, even the ones with a sticky code, so the codes below arise
    // while evaluating.
    ASSERT_TRUE(content->HasCompiled()) << content->GetErrorCode();
    EXPECT_EQ(content->Evaluate(Area(), 3, 3), c.code);
    // Both nesting counters must be back at 0 after an error too, not just after a normal return.
    EXPECT_EQ(content->GetRecursionDepth(), 0);
    EXPECT_EQ(FormulaEvaluationNesting(), 0);
    if (c.formulaError) {
      EXPECT_EQ(content->GetErrorCode(), c.code);
      ASSERT_NE(content->GetCachedResult(), nullptr);
      // A formula with a sticky error shows its own source text as the result, whereas a runtime
      // error leaves no result.
      EXPECT_EQ(Utf16(TextOf(*content->GetCachedResult())), c.text);
      // A notice leaves a formula in error as it is.
      content->DependencyNotice(Area(), 3, 3, NextChangeStamp());
      EXPECT_EQ(content->Evaluate(Area(), 3, 3), c.code);
    } else {
      EXPECT_EQ(content->GetErrorCode(), 0);
      EXPECT_EQ(content->GetLastError(), c.code);
      EXPECT_EQ(content->GetCachedResult(), nullptr);
    }
  }
}

TEST_F(FormulaEvaluatorTest, DamagedReferencesAndJumpsAreRuntimeOrBlockErrors) {
  struct Case {
    const char* what;
    std::u16string text;
    uint8_t columnKind;
    int32_t column;
    int16_t code;
  };
  const Case cases[] = {
      {"deleted column", u"=B1", kColumnDeletedRelative, -1, kFormulaErrorNoResult},
      {"row index kind as a column", u"=B1", 4, -1, kFormulaErrorNoResult},
      // The offset added to the cell's column leaves 32 bits.
      {"offset beyond 32 bits", u"=B1", kColumnRelative, 2147483647, kFormulaErrorOutsideSheet},
      {"offset below the sheet", u"=B1", kColumnRelative, -2147483647 - 1, kFormulaErrorOutsideSheet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormulaContent* content = Place(3, 1, c.text);
    // Taken by reference: the edits below change the block that the cell evaluates, without
    // compiling again.
    std::vector<uint8_t>& block = content->GetCompiled();
    constexpr int32_t kRefPosition = 2;  // behind the 1031 code at word 1
    FormulaRef ref = FormulaRef::Read(block.data(), CompiledFormula::TokenOffset(kRefPosition));
    ref.columnKind = c.columnKind;
    // In the table, -1 means that the compiled column is kept. The two offset rows are added to
    // column 3: 2147483647 + 3 no longer fits 32 bits, and -2147483648 + 3 fits but lies far below
    // column 1.
    if (c.column != -1) ref.column = c.column;
    ref.Write(block.data(), CompiledFormula::TokenOffset(kRefPosition));
    EXPECT_EQ(content->Evaluate(Area(), 3, 1), c.code);
    EXPECT_EQ(content->GetErrorCode(), 0);
  }
  // A jump out of the program and a position into a string stop the run.
  struct BlockCase {
    const char* what;
    std::vector<uint16_t> tokens;
    std::vector<int16_t> program;
  };
  // Program words that are not negative point into the tokens, counted from 0. In the string row,
  // 3 points at 0x41, inside the text that begins at word 1; 9 lies beyond a list of three words.
  // In the jump row, 40 is outside a program of four words.
  const BlockCase blocks[] = {
      {"jump past the end", {1, kTokenTrue, 0}, {1, -2000, 40, -1000}},
      {"position into a string", {1, kTokenText, 1, 0x41, 0}, {3, -1000}},
      {"position beyond the tokens", {1, kTokenTrue, 0}, {9, -1000}},
      {"program without its end", {1, kTokenTrue, 0}, {1}},
      {"unknown code", {1, 999, 0}, {1, -1000}},
  };
  for (const BlockCase& c : blocks) {
    SCOPED_TRACE(c.what);
    FormulaContent* content = Place(3, 1, u"=1");
    // A valid formula is compiled first, then its whole image is swapped, so the damage is met by
    // the evaluator and not by the compiler.
    content->GetCompiled() = CompiledFormula(c.tokens, c.program).Image();
    EXPECT_EQ(content->Evaluate(Area(), 3, 1), kFormulaErrorBadToken);
    // A broken block sticks to the formula, unlike the damaged references above, which leave this
    // code at 0.
    EXPECT_EQ(content->GetErrorCode(), kFormulaErrorBadToken);
  }
}

// A plain reference hands on the code of the cell it reads, but as a runtime error of the reader.
// If the reader kept it as its own, it could not recover once the source is repaired.
TEST_F(FormulaEvaluatorTest, AnotherCellsSyntaxErrorIsNotKept) {
  Place(1, 1, u"=\"abc");
  ASSERT_EQ(At(1, 1)->GetErrorCode(), kFormulaErrorCannotEncode);
  FormulaContent* reader = Place(2, 1, u"=A1");
  EXPECT_EQ(reader->Evaluate(Area(), 2, 1), kFormulaErrorCannotEncode);
  EXPECT_EQ(reader->GetErrorCode(), 0);
  EXPECT_EQ(reader->GetLastError(), kFormulaErrorCannotEncode);
  EXPECT_EQ(reader->GetCachedResult(), nullptr);
  // Inside an expression the cell in error reads as null.
  Place(3, 1, u"=A1+1");
  EXPECT_EQ(Number(3, 1), 1.0);

  // After the repair and the notice, B1 yields 5 and its last error is cleared, with no new
  // compile of B1.
  Place(1, 1, u"=5");
  Notify(1, 1);
  EXPECT_EQ(Number(2, 1), 5.0);
  EXPECT_EQ(At(2, 1)->GetLastError(), 0);
}

TEST_F(FormulaEvaluatorTest, IfTakesItsBranchByABooleanCondition) {
  struct Case {
    const char* what;
    VValue* a1;  // null: empty
    double expected;
    int16_t code;
  };
  const Case cases[] = {
      {"positive", new VReal(1), 1, 0},
      {"negative", new VReal(-1), 2, 0},
      {"empty reads as 0", nullptr, 2, 0},
      {"text", new VUniHandleString(Text(u"x")), 0, kFormulaErrorWrongKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties A1 first, because the row without a value would otherwise still see the -1 of the
    // row before it.
    Area().SetCell(1, 1, nullptr, true);
    if (c.a1) PlaceValue(1, 1, c.a1);
    Place(2, 1, u"=IF(A1>0;1;2)");
    EXPECT_EQ(Evaluate(2, 1), c.code);
    // The expected number in the text row is a filler, since an evaluation that fails has no
    // number to compare.
    if (c.code == 0) {
      EXPECT_EQ(Number(2, 1), c.expected);
    }
  }
}

// A1 holds a true boolean, yet AND(A1;TRUE) is of the wrong kind: the function sees the reference,
// not the value behind it. The & operator does resolve it. Arguments are judged from left to
// right: AND(FALSE;1) is settled by FALSE and the 1 raises no error, while OR(FALSE;1) gets as far
// as the 1 and fails.
TEST_F(FormulaEvaluatorTest, LogicTakesItsArgumentsUnresolved) {
  PlaceValue(1, 1, new VBoolean(1));
  struct Case {
    std::u16string text;
    int16_t code;
    bool value;
  };
  const Case cases[] = {
      {u"=AND(A1;TRUE)", kFormulaErrorWrongKind, false},
      {u"=AND(FALSE;1)", 0, false},
      {u"=OR(FALSE;TRUE)", 0, true},
      {u"=OR(FALSE;1)", kFormulaErrorWrongKind, false},
      {u"=A1&TRUE", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    FormulaContent* content = Place(2, 1, c.text);
    EXPECT_EQ(content->Evaluate(Area(), 2, 1), c.code);
    if (c.code != 0) continue;
    ASSERT_NE(content->GetCachedResult(), nullptr);
    ASSERT_EQ(content->GetCachedResult()->GetKind(), kBooleanKind);
    EXPECT_EQ(content->GetCachedResult()->GetBoolean(), c.value);
  }
}

// Code 22 is the one that tells the editions apart: it has a text of its own in the second area,
// but shares the text of 29 in the session's area. Code 28 reads the same in both.
TEST_F(FormulaEvaluatorTest, ErrorTextsFollowTheEdition) {
  SheetArea lumo(nullptr, 2);
  struct Case {
    bool talo;
    int32_t code;
    const char* text;
  };
  const Case cases[] = {
      {true, 28, "Formula error: Circular reference"},
      {true, 18, "Formula error: Host calls are not allowed here"},
      {true, 22, "Formula error: Cannot be calculated"},
      {true, 29, "Formula error: Cannot be calculated"},
      {true, 8, "Formula error: Value missing"},
      {false, 22, "Formula error: No open area of that name"},
      {false, 28, "Formula error: Circular reference"},
      {false, 16, "Formula error: Name with a leading _"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    VUniHandleString text;
    // The area passed in selects the wording; no formula has to exist or be evaluated for it.
    FormulaContent::FormatError(c.talo ? Area() : lumo, c.code, text);
    EXPECT_EQ(TextOf(text), c.text);
  }
}

// Integers of each width widen to reals, while boolean, date, time and null keep their kind. A
// reference that was not resolved turns into null when lenient and throws when strict. The 64-bit
// row uses 2 to the power of 40, 1099511627776, which a double holds exactly.
TEST_F(FormulaEvaluatorTest, CoercionKeepsCellKindsAndTurnsIntegersIntoReals) {
  struct Case {
    const char* what;
    VValue* value;
    bool strict;
    VValueKind kind;
    double real;
    bool throws;
  };
  const Case cases[] = {
      {"none", nullptr, true, kNullKind, 0, false},
      {"16-bit", new VShort(7), true, kRealKind, 7, false},
      {"32-bit", new VLong(-40000), true, kRealKind, -40000, false},
      {"64-bit", new VLongLong(int64_t{1} << 40), true, kRealKind, 1099511627776.0, false},
      {"real", new VReal(2.5), true, kRealKind, 2.5, false},
      {"boolean", new VBoolean(1), true, kBooleanKind, 1, false},
      {"date", new VDate(), true, kDateKind, 0, false},
      {"time", new VTime(5), true, kTimeKind, 5, false},
      {"null", new VNull(), true, kNullKind, 0, false},
      {"reference, lenient", new CellReferenceValue(nullptr, 1, 1), false, kNullKind, 0, false},
      {"reference, strict", new CellReferenceValue(nullptr, 1, 1), true, kNullKind, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.throws) {
      EXPECT_THROW(CoerceToCellValue(c.value, c.strict), lumoRuntimeError);
      continue;
    }
    std::unique_ptr<VValue> out(CoerceToCellValue(c.value, c.strict));
    // Even a null pointer as input yields a null value object, so callers get something they can
    // ask for its kind.
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetKind(), c.kind);
    // The number is compared for real rows; the figures beside the boolean and time rows are not
    // checked.
    if (c.kind == kRealKind) {
      EXPECT_EQ(out->GetReal(), c.real);
    }
  }
}

// --- Chains and the walk ---------------------------------------------------------

class FormulaChainTest : public FormulaEvaluatorTest {};

// Reading the last row first makes nothing available beforehand: with one nested call per
// reference, the read would go about 100000 levels deep. Row n evaluates to n, because A1 is 1 and
// each later row adds 1.
TEST_F(FormulaChainTest, ALongChainEvaluatesFromColdAndFollowsItsHead) {
  constexpr int32_t kLength = 100000;
  SheetSession session(host_, 1, kLength);
  SheetArea& area = session.GetArea();
  area.SetCell(1, 1, new ConstantContent(new VReal(1)), true);
  // Relative references are offsets: one compiled formula serves every row.
  FormulaContent model;
  VUniHandleString text = Text(u"=A1+1");
  // Compiled as if in A2, where A1 means one row up. The clone in row 500 therefore reads row 499.
  ASSERT_TRUE(model.CompileText(area, text, 1, 2));
  for (int32_t row = 2; row <= kLength; ++row) area.SetCell(1, row, model.Clone(), true);
  auto* last = static_cast<FormulaContent*>(area.GetCell(1, kLength));
  double value = 0;
  ASSERT_TRUE(last->GetNumber(value, area, 1, kLength));
  EXPECT_EQ(value, kLength);

  area.SetCell(1, 1, new ConstantContent(new VReal(5)), true);
  area.NotifyCellChanged(1, 1, NextChangeStamp());
  ASSERT_TRUE(last->GetNumber(value, area, 1, kLength));
  // The head rose from 1 to 5, and 99999 additions follow it: 100004. The notice at A1 has to
  // reach the far end of the chain for this to come out.
  EXPECT_EQ(value, kLength + 4);
  EXPECT_EQ(FormulaEvaluationNesting(), 0);
}

// The ring is A1 to B1 to C1 and back to A1. Plain references pass the code along, so each cell
// reports the cycle whichever one is evaluated first.
TEST_F(FormulaChainTest, ACycleOfPlainReferencesIsCircularOnEachCell) {
  Place(1, 1, u"=B1");
  Place(2, 1, u"=C1");
  Place(3, 1, u"=A1");
  for (int32_t column = 1; column <= 3; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(Evaluate(column, 1), kFormulaErrorCircular);
    EXPECT_EQ(At(column, 1)->GetCachedResult(), nullptr);
    EXPECT_EQ(At(column, 1)->GetRecursionDepth(), 0);
  }
}

TEST_F(FormulaChainTest, ACycleBeyondTheWalkDepthIsCircularToo) {
  constexpr int32_t kLength = 300;
  SheetSession session(host_, 1, kLength);
  SheetArea& area = session.GetArea();
  for (int32_t row = 1; row <= kLength; ++row) {
    auto* content = new FormulaContent();
    // Row 1 closes the ring by reading the last row; the other rows read the row above them.
    VUniHandleString text = Text(row == 1 ? u"=A" + Utf16(std::to_string(kLength)) + u"+1" : u"=A" + Utf16(std::to_string(row - 1)) + u"+1");
    ASSERT_TRUE(content->CompileText(area, text, 1, row));
    area.SetCell(1, row, content, true);
  }
  auto* last = static_cast<FormulaContent*>(area.GetCell(1, kLength));
  // Inside an expression the circular cell reads as null: the values
  // depend on where the reading started, but the run ends.
  EXPECT_EQ(last->Evaluate(area, 1, kLength), 0);
  EXPECT_EQ(FormulaEvaluationNesting(), 0);
  // The whole ring is checked, since a depth counter could be left raised on a cell other than the
  // one that was asked.
  for (int32_t row = 1; row <= kLength; ++row) {
    EXPECT_EQ(static_cast<FormulaContent*>(area.GetCell(1, row))->GetRecursionDepth(), 0);
  }
}

// Seeded random acyclic graphs over a column: each formula calls a host
// method that counts its calls and adds some earlier cells, so the result
// and the count show every formula evaluated once and in order.
TEST_F(FormulaChainTest, RandomAcyclicGraphsEvaluateEachFormulaOnce) {
  struct Case {
    uint32_t seed;
    int32_t cells;
    int32_t chainEvery;  // every nth cell reads the one before it
  };
  // The second graph reads the previous cell in every row from 2 on, so it contains an unbroken
  // chain of 200 cells; the others mix shorter links with random ones.
  const Case cases[] = {{1, 40, 3}, {7, 200, 1}, {42, 260, 2}};
  int32_t calls = 0;
  host_.Methods().Define("Tick", [&calls](standin::MethodCall& call) {
    ++calls;
    call.result = HostValue::Real(1);
  });
  host_.Language().AddName(standin::LanguageModel::NameList::kMethods, 1, "Tick");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    SheetSession session(host_, 1, c.cells);
    SheetArea& area = session.GetArea();
    // A fixed seed draws the same numbers on each run, so a failing graph can be built again from
    // the seed in the trace.
    std::mt19937 random(c.seed);
    // Indexed by row, with element 0 left unused.
    std::vector<double> expected(static_cast<size_t>(c.cells) + 1, 0);
    for (int32_t row = 1; row <= c.cells; ++row) {
      std::u16string text = u"=\u00A9Tick";
      double value = 1;
      std::vector<int32_t> reads;
      if (row > 1 && row % c.chainEvery == 0) reads.push_back(row - 1);
      // Row 1 has no earlier cell, and the test for it also keeps the remainder by row - 1 below
      // from dividing by zero.
      const int32_t extra = row > 1 ? static_cast<int32_t>(random() % 3) : 0;
      // Gives a row from 1 to row - 1, which is what keeps the graph free of cycles. The same cell
      // may be drawn twice; it is then added twice, but its formula must still run once.
      for (int32_t i = 0; i < extra; ++i) reads.push_back(1 + static_cast<int32_t>(random() % (row - 1)));
      for (int32_t read : reads) {
        text += u"+" + CellName(1, read);
        // Added in the order of the text, starting from the 1 that Tick returns. Should a sum pass
        // the range of exact integers in a double, both sides still round alike.
        value += expected[static_cast<size_t>(read)];
      }
      // A range in a branch not taken: the walk visits its stored cells all
      // the same, and the value does not change.
      if (row > 2 && row % 5 == 0) {
        // Row 10 gets +IF(FALSE;A5:A9;0), which adds 0. The range ends above the current row, so
        // it cannot close a cycle.
        text += u"+IF(FALSE;" + CellName(1, row / 2) + u":" + CellName(1, row - 1) + u";0)";
      }
      expected[static_cast<size_t>(row)] = value;
      auto* content = new FormulaContent();
      VUniHandleString source = Text(text);
      ASSERT_TRUE(content->CompileText(area, source, 1, row)) << content->GetErrorCode();
      area.SetCell(1, row, content, true);
    }
    // Reset after building, so that the count covers the evaluations alone.
    calls = 0;
    // From the last cell, the deepest, then every cell in a shuffled order.
    std::vector<int32_t> order;
    for (int32_t row = c.cells; row >= 1; --row) order.push_back(row);
    // The first element is left out of the shuffle, which keeps the last cell in front: its read
    // starts with no formula evaluated yet.
    std::shuffle(order.begin() + 1, order.end(), random);
    for (int32_t row : order) {
      auto* content = static_cast<FormulaContent*>(area.GetCell(1, row));
      double value = 0;
      ASSERT_TRUE(content->GetNumber(value, area, 1, row)) << row;
      EXPECT_EQ(value, expected[static_cast<size_t>(row)]) << row;
    }
    // Each formula holds one Tick, so a higher count means that a cell was computed again instead
    // of answered from its cached result.
    EXPECT_EQ(calls, c.cells);
  }
  // The handler refers to the local counter, while host_ lives until the fixture is destroyed. It
  // is replaced before the counter goes out of scope.
  host_.Methods().Define("Tick", {});
}

// --- Other areas and the host -------------------------------------------------------

TEST_F(FormulaEvaluatorTest, OtherAreasAreFoundByName) {
  // An area outside the session, which the formula reaches by the name set below.
  SheetArea other;
  other.SetColumnCount(5, false);
  other.SetRowCount(5, false);
  VUniHandleString name = Text(u"Other");
  other.SetName(name);
  PlaceValue(1, 1, new VReal(7), &other);
  Place(1, 1, u"=Other.A1+1");
  EXPECT_EQ(Number(1, 1), 8.0);
  PlaceValue(1, 1, new VReal(10), &other);
  // The notice is given in the other area and has to cross over to the reader in this one: 10 + 1
  // = 11.
  Notify(1, 1, &other);
  EXPECT_EQ(Number(1, 1), 11.0);
  Place(2, 1, u"=Nowhere.A1");
  EXPECT_EQ(Evaluate(2, 1), kFormulaErrorNoArea);
  // A name without an area is a runtime error, so the formula itself stays free of a sticky code.
  EXPECT_EQ(At(2, 1)->GetErrorCode(), 0);
}

TEST_F(FormulaEvaluatorTest, HostValuesBecomeCellValues) {
  using Scope = standin::VariableModel::Scope;
  host_.Variables().Set(Scope::kProcess, "Qty", HostValue::Long(3));
  FormulaContent* variable = Place(1, 1, u"=Qty");
  ASSERT_EQ(variable->Evaluate(Area(), 1, 1), 0);
  ASSERT_NE(variable->GetCachedResult(), nullptr);
  EXPECT_EQ(variable->GetCachedResult()->GetKind(), kRealKind);
  EXPECT_EQ(variable->GetCachedResult()->GetReal(), 3.0);

  // A field the host cannot read: table 9, field 9 do not exist.
  FormulaContent* field = Place(2, 1, u"=1");
  field->GetCompiled() = CompiledFormula(std::vector<uint16_t>{1, kTokenHostField, 9, 9, 0},
                                         std::vector<int16_t>{1, -1000})
                             .Image();
  // Strict mode is off for this one evaluation, because the field is missing on purpose.
  host_.SetStrict(false);
  EXPECT_EQ(field->Evaluate(Area(), 2, 1), kFormulaErrorFieldUnreadable);
  host_.SetStrict(true);
  EXPECT_TRUE(Called(-17));
}

TEST_F(FormulaEvaluatorTest, HostMethodsTakeCellValuesAndNeverReferences) {
  std::vector<HostValue> received;
  host_.Methods().Define("Proc", [&received](standin::MethodCall& call) {
    received = call.arguments;
    call.result = HostValue::Real(2);
  });
  host_.Language().AddName(standin::LanguageModel::NameList::kMethods, 1, "Proc");
  // Time plus date is a 64-bit count of seconds; the host gets its date.
  Place(1, 1, u"=\u00A9Proc(?0:00:10?+!1/2/2001!;\"t\")");
  // C1 evaluates the same date literal alone. Its day, month and year serve as the expected
  // argument, so the test does not depend on which of 1 and 2 is the month.
  Place(3, 1, u"=!1/2/2001!");
  ASSERT_EQ(Evaluate(3, 1), 0);
  VDateRecord date;
  At(3, 1)->GetCachedResult()->GetDate(date);
  host_.ClearCalls();
  EXPECT_EQ(Number(1, 1), 2.0);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], HostValue::Date(date.day, date.month, date.year));
  EXPECT_EQ(received[1].text, "t");

  // Integers of the cells go as reals, as the operators take them.
  PlaceValue(1, 5, new VShort(3));
  PlaceValue(1, 6, new VLong(-40000));
  Place(2, 2, u"=\u00A9Proc(A5;A6)");
  received.clear();
  EXPECT_EQ(Number(2, 2), 2.0);
  EXPECT_EQ(received, (std::vector<HostValue>{HostValue::Real(3), HostValue::Real(-40000)}));

  Place(2, 1, u"=\u00A9Proc(A3:A4)");
  host_.ClearCalls();
  EXPECT_EQ(Evaluate(2, 1), kFormulaErrorWrongKind);
  // The range is refused while the arguments are prepared, before the host hears of the call.
  EXPECT_TRUE(Selectors().empty());
}

TEST_F(FormulaEvaluatorTest, HostCommandsAreCalledByTheirText) {
  host_.Language().AddName(standin::LanguageModel::NameList::kCommands, 5, "Name");
  // A3 is set up here for the refused cases further down; the first command does not read it.
  PlaceValue(1, 3, new VUniHandleString(Text(u"a\"b")));
  FormulaContent* command = Place(1, 1, u"=\u00A9Name(1;!1/1/2001!;\"x\")");
  ASSERT_TRUE(command->HasCompiled()) << command->GetErrorCode();
  // The host looks the call up by its whole text, so the evaluator must write the arguments back
  // exactly like this, with separators, date marks and quotes.
  host_.Language().Define("Name(1;!1/1/2001!;\"x\")", [] { return HostValue::Real(9); });
  host_.ClearCalls();
  EXPECT_EQ(Number(1, 1), 9.0);
  EXPECT_TRUE(Called(-31));
  // Integers of the cells are written as reals.
  PlaceValue(1, 5, new VShort(3));
  PlaceValue(1, 6, new VLong(-40000));
  Place(2, 2, u"=\u00A9Name(A5;A6)");
  // Whole reals are written without a decimal part: A5 becomes 3 and A6 becomes -40000. Any other
  // spelling would miss this definition.
  host_.Language().Define("Name(3;-40000)", [] { return HostValue::Real(4); });
  EXPECT_EQ(Number(2, 2), 4.0);

  // Refused before any host call: a text that would end its quotes, a
  // control character, a range.
  PlaceValue(1, 4, new VUniHandleString(Text(u"a\tb")));
  struct Case {
    const char* what;
    std::u16string text;
  };
  const Case cases[] = {
      {"double quote", u"=\u00A9Name(A3)"},
      {"control character", u"=\u00A9Name(1;A4)"},
      {"range", u"=\u00A9Name(A3:A4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormulaContent* refused = Place(2, 1, c.text);
    // The texts compile because a reference says nothing yet about the content of its cell; the
    // refusal depends on the values found when run.
    ASSERT_TRUE(refused->HasCompiled()) << refused->GetErrorCode();
    host_.ClearCalls();
    EXPECT_EQ(refused->Evaluate(Area(), 2, 1), kFormulaErrorWrongKind);
    EXPECT_TRUE(Selectors().empty());
  }
}

// The formula is compiled before the restriction is switched on, so the refusal has to come from
// the evaluation. Unlike a wrong argument kind, it is also kept as the formula's sticky code, and
// the host must not see a call.
TEST_F(FormulaEvaluatorTest, RestrictedTaloAreasRefuseHostCallsWhenRun) {
  host_.Methods().Define("Proc", [](standin::MethodCall& call) { call.result = HostValue::Real(2); });
  host_.Language().AddName(standin::LanguageModel::NameList::kMethods, 1, "Proc");
  FormulaContent* content = Place(1, 1, u"=\u00A9Proc");
  ASSERT_TRUE(content->HasCompiled());
  Area().SetRestricted(true, false);
  session_.Package().SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 1);
  host_.ClearCalls();
  EXPECT_EQ(content->Evaluate(Area(), 1, 1), kFormulaErrorRestricted);
  EXPECT_EQ(content->GetErrorCode(), kFormulaErrorRestricted);
  EXPECT_TRUE(Selectors().empty());
  session_.Package().SetCommandFlag(SheetPackage::kRestrictedFormulaFlag, 0);
  Area().SetRestricted(false, false);
}

}  // namespace

}  // namespace formula_evaluator_test
