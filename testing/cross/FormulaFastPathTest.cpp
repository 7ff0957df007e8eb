#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cells/CellAttributes.h"
#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "cells/NextChangeStamp.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaFunctions.h"
#include "foundation/arrays/VRealArray.h"
#include "foundation/streams/StreamTestSupport.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "sheet/ColumnSource.h"
#include "sheet/LineInfo.h"
#include "sheet/SheetArea.h"
#include "sheet/TableLink.h"
#include "testing/StubColumnSource.h"
#include "testing/SheetSession.h"

namespace formula_fast_path_test {

namespace {

VUniHandleString Text(const std::u16string& text) {
  VUniHandleString out;
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
  return out;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::u16string Utf16(VString& text) {
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetCharAt(i));
  return out;
}

// Column C of rows 3 to 5 comes from a table: record 1 a number, record 2
// a text, record 3 a number marked null. The records asked for are logged.
class RecordSource : public StubColumnSource {
 public:
  RecordSource() : StubColumnSource(3) {}
  VValue* GetValue(SheetArea&, int32_t record, TableLink&) override {
    asked.push_back(record);
    if (record == 1) return new VReal(5);
    if (record == 2) return new VUniHandleString(Text(u"t"));
    auto* marked = new VReal(7);
    marked->SetNull(true);
    return marked;
  }
  bool GetNumber(double& out, int32_t record, TableLink&) override {
    asked.push_back(record);
    out = 5;
    return record == 1;
  }

  std::vector<int32_t> asked;
};

// What an evaluation leaves: its answer, the content's codes, the cached
// result, and what it asked of the host and the table.
struct Outcome {
  int16_t answer = 0;
  int32_t formulaError = 0;
  int16_t lastError = 0;
  std::optional<VValueKind> kind;
  bool null = false;
  std::u16string text;
  std::vector<int32_t> selectors;
  std::vector<int32_t> records;
  // What the cell's readers answer afterwards.
  VValueKind valueKind = kNullKind;
  std::optional<uint64_t> number;  // its bits: NaN is a result too
  std::optional<VValueKind> copyKind;
  std::u16string copyText;
  int16_t sign = 0;
  std::u16string shown;
  std::vector<uint8_t> stored;
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
  std::string out = "answer " + std::to_string(o.answer) + " error " + std::to_string(o.formulaError) +
                    " last " + std::to_string(o.lastError);
  if (o.kind) out += " kind " + std::to_string(*o.kind) + (o.null ? " null" : "") + " \"" + Narrow(o.text) + "\"";
  out += " host calls " + std::to_string(o.selectors.size()) + " records " + std::to_string(o.records.size());
  out += " reads kind " + std::to_string(o.valueKind) + (o.number ? " number " + std::to_string(std::bit_cast<double>(*o.number)) : "");
  if (o.copyKind) out += " copy " + std::to_string(*o.copyKind) + " \"" + Narrow(o.copyText) + "\"";
  out += " shown " + std::to_string(o.sign) + " \"" + Narrow(o.shown) + "\" stored " + std::to_string(o.stored.size());
  return out;
}

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << Describe(outcome); }

// Numbers, a text, an empty cell, formulas in error, a large number, a
// boolean, a 16-bit integer, a real marked null, a circular pair, formulas
// of each result kind, formulas only ranges read, and two linked cells.
class Sheet {
 public:
  static constexpr int32_t kFirstFormulaRow = 1;
  static constexpr int32_t kFormulaColumn = 10;

  Sheet() {
    auto* link = new TableLink(3);
    link->SetRowCount(3);
    link->AddSource(&source_);
    Area().SetTableLink(link);
    static_cast<ColumnInfo*>(Area().GetOrCreateColumnItem(3))->SetLinkSource(&source_, true);
    PlaceValue(1, 1, new VReal(5));
    PlaceValue(1, 2, new VUniHandleString(Text(u"abc")));
    Place(1, 4, u"=1/0");
    Place(1, 5, u"=ab_c");
    PlaceValue(1, 6, new VReal(1e308));
    PlaceValue(1, 7, new VBoolean(1));
    PlaceValue(1, 8, new VReal(0));
    PlaceValue(1, 9, new VShort(3));
    auto* nullReal = new VReal(4);
    nullReal->SetNull(true);
    PlaceValue(1, 10, nullReal);
    PlaceValue(1, 11, new VReal(-2.5));
    Place(2, 1, u"=B2+1");
    Place(2, 2, u"=B1+1");
    Place(2, 3, u"=A1*2");
    Place(2, 4, u"=\"x\"");
    Place(2, 5, u"=A1>2");
    Place(2, 6, u"=A3");
    Place(2, 7, u"=A6*10");
    // Formulas only ranges read first: two reals and a text.
    Place(4, 1, u"=A1*3");
    Place(4, 2, u"=A11*2");
    Place(4, 3, u"=A2");
  }

  SheetArea& Area() { return session_.GetArea(); }

  FormulaContent* Place(int32_t column, int32_t row, const std::u16string& text) {
    auto* content = new FormulaContent();
    VUniHandleString source = Text(text);
    content->CompileText(Area(), source, column, row);
    Area().SetCell(column, row, content, true);
    return content;
  }
  void PlaceValue(int32_t column, int32_t row, VValue* value) {
    Area().SetCell(column, row, new ConstantContent(value), true);
  }

  /// Places a formula in its own row and evaluates it.
  Outcome Run(int32_t index, const std::function<FormulaContent*(Sheet&, int32_t row)>& place) {
    const int32_t row = kFirstFormulaRow + index;
    FormulaContent* content = place(*this, row);
    host_.ClearCalls();
    source_.asked.clear();
    Outcome out;
    out.answer = content->Evaluate(Area(), kFormulaColumn, row);
    out.formulaError = content->GetErrorCode();
    out.lastError = content->GetLastError();
    for (const auto& call : host_.Calls()) out.selectors.push_back(call.selector);
    out.records = source_.asked;
    // The readers that answer from the result as it is kept, before it is
    // asked for as a value.
    out.valueKind = content->GetValueKind(Area(), kFormulaColumn, row);
    double number = 0;
    if (content->GetNumber(number, Area(), kFormulaColumn, row)) out.number = std::bit_cast<uint64_t>(number);
    if (std::unique_ptr<VValue> copy{content->NewValue(Area(), kFormulaColumn, row)}) {
      out.copyKind = copy->GetKind();
      VUniHandleString text;
      copy->GetText(text, nullptr);
      out.copyText = Utf16(text);
    }
    VUniHandleString shown;
    out.sign = content->GetDisplayText(shown, Area(), kFormulaColumn, row, CellAttributes());
    out.shown = Utf16(shown);
    stream_test::Writing writing;
    content->WriteContent(writing.stream());
    out.stored = writing.Close();
    if (VValue* result = content->GetCachedResult()) {
      out.kind = result->GetKind();
      out.null = result->IsNull();
      VUniHandleString shown;
      result->GetText(shown, nullptr);
      out.text = Utf16(shown);
    }
    return out;
  }

 private:
  RecordSource& source_ = *new RecordSource();  // the column's item owns it
  standin::StandInHost host_;
  SheetSession session_{host_, 30, 400};
};

// Evaluates every text on a fresh sheet, once with the fast run and once
// with the general run alone, and compares what each leaves.
struct Placed {
  std::string what;
  std::function<FormulaContent*(Sheet&, int32_t row)> place;
};

void ExpectSameThroughBothRuns(const std::vector<Placed>& formulas) {
  std::vector<Outcome> fast;
  {
    Sheet sheet;
    for (size_t i = 0; i < formulas.size(); ++i) fast.push_back(sheet.Run(static_cast<int32_t>(i), formulas[i].place));
  }
  std::vector<Outcome> general;
  SetFormulaFastPath(false);
  {
    Sheet sheet;
    for (size_t i = 0; i < formulas.size(); ++i) {
      general.push_back(sheet.Run(static_cast<int32_t>(i), formulas[i].place));
    }
  }
  SetFormulaFastPath(true);
  for (size_t i = 0; i < formulas.size(); ++i) {
    EXPECT_EQ(fast[i], general[i]) << formulas[i].what;
  }
}

void ExpectSameThroughBothRuns(const std::vector<std::u16string>& texts) {
  std::vector<Placed> formulas;
  for (const std::u16string& text : texts) {
    formulas.push_back({Narrow(text), [text](Sheet& sheet, int32_t row) {
                          return sheet.Place(Sheet::kFormulaColumn, row, text);
                        }});
  }
  ExpectSameThroughBothRuns(formulas);
}

struct PathCase {
  std::u16string text;
  bool fast;  // whether the fast run takes it
};

const std::vector<PathCase>& OperatorCases() {
  static const std::vector<PathCase> cases = {
      // Numbers and the four operators.
      {u"=1+2*3-4/5", true},
      {u"=A1+1", true},
      {u"=A1-1", true},
      {u"=A1*2", true},
      {u"=A1/4", true},
      {u"=-A1", true},
      {u"=+A1", true},
      {u"=A1%", true},
      {u"=A1*-A11", true},
      {u"=A1", true},
      {u"=A11", true},
      // The empty cell on either side.
      {u"=A3", true},
      {u"=A3+A1", true},
      {u"=A1+A3", true},
      {u"=A3+A3", true},
      {u"=A3-A1", true},
      {u"=A1-A3", true},
      {u"=A3-A3", true},
      {u"=A3*A1", true},
      {u"=A1*A3", true},
      {u"=A3*A3", true},
      {u"=A3/A1", true},
      {u"=A3/A8", true},
      {u"=A1/A3", true},
      {u"=A3/A3", true},
      {u"=-A3", true},
      {u"=A3%", true},
      {u"=B6", true},
      {u"=B6+1", true},
      // Division by zero, overflow.
      {u"=A1/0", true},
      {u"=A1/A8", true},
      {u"=A1/-A8", true},
      {u"=A6*10", true},
      {u"=A6+A6", true},
      {u"=-A6*A6", true},
      {u"=B7", true},
      {u"=B7-B7", true},
      {u"=B7*0", true},
      // A text, a boolean, a 16-bit integer, a real marked null.
      {u"=A2", true},
      {u"=A2+1", true},
      {u"=1+A2", true},
      {u"=A2*1", true},
      {u"=A2+A3", true},
      {u"=A3+A2", true},
      {u"=A2-A2", true},
      {u"=-A2", true},
      {u"=A7", true},
      {u"=A7+1", true},
      {u"=A7*A3", true},
      {u"=A9", true},
      {u"=A9+1", true},
      {u"=A9/A9", true},
      {u"=A10", true},
      {u"=A10+1", true},
      {u"=A10+A3", true},
      {u"=A3+A10", true},
      // Cells in error: read as empty by an operator, their code answered
      // when read alone.
      {u"=A4", true},
      {u"=A4+1", true},
      {u"=1-A4", true},
      {u"=A5", true},
      {u"=A5+1", true},
      {u"=A5*A4", true},
      // A circular chain and formulas of other kinds.
      {u"=B1", true},
      {u"=B1+1", true},
      {u"=B2*2", true},
      {u"=J1", true},
      {u"=J1+1", true},
      {u"=B3+1", true},
      {u"=B4", true},
      {u"=B4+1", true},
      {u"=B5", true},
      {u"=B5+1", true},
      {u"=B5*B5", true},
      // Linked cells: a number and a text from the table.
      {u"=C3", true},
      {u"=C3+1", true},
      {u"=C4", true},
      {u"=C4+1", true},
      {u"=C3*C4", true},
      {u"=C5", true},
      {u"=C5+1", true},
      {u"=C5+A3", true},
      {u"=A3-C5", true},
      // References outside the sheet.
      {u"=AZ1", true},
      {u"=A1+AZ1", true},
      {u"=AZ1+A4", true},
      // Comparisons.
      {u"=A1>2", true},
      {u"=A1<2", true},
      {u"=A1=5", true},
      {u"=A1<>5", true},
      {u"=A1>=5", true},
      {u"=A1<=4", true},
      {u"=A3=0", true},
      {u"=0=A3", true},
      {u"=A3<A1", true},
      {u"=A3=A3", true},
      {u"=A1=A7", true},
      {u"=A7=A7", true},
      {u"=A2>A3", true},
      {u"=A9>A1", true},
      {u"=A10=4", true},
      {u"=A4=A3", true},
      {u"=C4<>C3", true},
      {u"=(A1>2)+1", true},
      {u"=-(A1>2)", true},
      {u"=A1/0>1", true},
      // Everything else goes to the general run.
      {u"=A1^2", false},
      {u"=A1&\"x\"", false},
      {u"=\"abc\"=A2", false},
      {u"=NOT(A1>2)", false},
      {u"=A1>2 & A1<9", false},
      {u"=A1:A3", false},
      {u"=A1+TRUE", false},
      {u"=PI()*A1", false},
      {u"=IF(A1>0;A1*2;\"neg\")", false},
      // A function of one range: numbers, a text, an empty cell, cells in
      // error, a boolean, a 16-bit integer, a real marked null, formulas of
      // each kind, linked cells, corners reversed or outside the sheet.
      {u"=SUM(A1:A3)", true},
      {u"=SUM(A1:A1)", true},
      {u"=SUM(A3:A1)", true},
      {u"=SUM(B3:A1)", true},
      {u"=SUM(A6:A11)", true},
      {u"=SUM(A8:A11)", true},
      {u"=SUM(A9:A10)", true},
      {u"=SUM(A4:A5)", true},
      {u"=SUM(A3:A3)", true},
      {u"=SUM(A7:A7)", true},
      {u"=SUM(A1:B3)+1", true},
      {u"=SUM(B1:B2)", true},
      {u"=SUM(B3:B3)*2", true},
      {u"=SUM(B4:B4)", true},
      {u"=SUM(B5:B5)", true},
      {u"=SUM(C1:C6)", true},
      {u"=SUM(C3:C3)", true},
      {u"=SUM(C5:C5)", true},
      {u"=SUM(J1:J2)", true},
      {u"=SUM(A1:AZ1)", true},
      {u"=SUM(AZ1:A1)", true},
      {u"=SUM(A1:A1000)", true},
      {u"=A1+SUM(A1:A3)", true},
      {u"=SUM(A1:A3)>4", true},
      {u"=AVERAGE(A1:A3)", true},
      {u"=AVERAGE(A3:A3)", true},
      {u"=AVERAGE(A6:A11)", true},
      {u"=AVERAGE(A9:A11)", true},
      {u"=AVERAGE(C1:C6)", true},
      {u"=AVERAGE(A2:A2)", true},
      {u"=MIN(A1:A11)", true},
      {u"=MIN(A3:A3)", true},
      {u"=MIN(B1:B7)", true},
      {u"=MIN(C1:C6)", true},
      {u"=MAX(A11:A1)", true},
      {u"=MAX(A2:A5)", true},
      {u"=MAX(C3:C5)", true},
      {u"=MAX(A1:AZ1)", true},
      {u"=-MAX(A1:A3)", true},
      // Formulas read first by a range, then with their results kept.
      {u"=SUM(D1:D2)", true},
      {u"=SUM(D1:D2)", true},
      {u"=AVERAGE(D2:D1)", true},
      {u"=MIN(D1:D3)", true},
      {u"=MAX(D1:D3)", true},
      {u"=SUM(D3:D3)", true},
      {u"=AVERAGE(D3:D3)", true},
      // Column parts around the length whose rows are looked up one by one,
      // and columns without cells.
      {u"=SUM(A1:A16)", true},
      {u"=SUM(A1:A17)", true},
      {u"=SUM(A11:A26)", true},
      {u"=MAX(A11:A27)", true},
      {u"=MIN(A2:A17)", true},
      {u"=SUM(E1:E3)", true},
      {u"=MAX(E1:F3)", true},
      // Other arguments and other functions of a range stay general.
      {u"=SUM(A1:A3;A1)", false},
      {u"=SUM(A1;A1:A3)", false},
      {u"=SUM(A1)", false},
      {u"=COUNT(A1:A3)", false},
      {u"=VARP(A1:A3)", false},
      {u"=_x", false},
      {u"=ab_c+1", false},
  };
  return cases;
}

TEST(FormulaFastPathTest, OperatorsAndEdgesAnswerAsTheGeneralRun) {
  std::vector<std::u16string> texts;
  for (const PathCase& c : OperatorCases()) texts.push_back(c.text);
  ExpectSameThroughBothRuns(texts);
}

TEST(FormulaFastPathTest, TheFastRunTakesExactlyItsPrograms) {
  Sheet sheet;
  for (size_t i = 0; i < OperatorCases().size(); ++i) {
    const PathCase& c = OperatorCases()[i];
    SCOPED_TRACE(Narrow(c.text));
    FormulaContent* content = sheet.Place(Sheet::kFormulaColumn, static_cast<int32_t>(i) + 1, c.text);
    EXPECT_EQ(content->GetFastProgram() != nullptr, c.fast);
  }
}

// The decoded program follows the block as insertions and deletions
// rewrite it.
TEST(FormulaFastPathTest, RewrittenReferencesAreDecodedAgain) {
  Sheet sheet;
  SheetArea& area = sheet.Area();
  sheet.PlaceValue(12, 1, new VReal(7));
  FormulaContent* content = sheet.Place(14, 1, u"=L1+1");
  auto number = [&](int32_t column) {
    content->SetCachedResult(nullptr);
    EXPECT_EQ(content->Evaluate(area, column, 1), 0);
    VValue* result = content->GetCachedResult();
    return result && result->GetKind() == kRealKind ? result->GetReal() : -1.0;
  };
  ASSERT_NE(content->GetFastProgram(), nullptr);
  EXPECT_EQ(number(14), 8);
  // A column between them: the offset grows.
  area.ColumnStore().InsertSlots(13, 1);
  content->ColumnsInserted(area, 15, 1, 13, 13);
  EXPECT_EQ(number(15), 8);
  // The referenced column goes: the reference is deleted.
  area.ColumnStore().DeleteSlots(12, 1, false);
  content->ColumnsDeleted(area, 14, 1, 12, 12);
  content->SetCachedResult(nullptr);
  EXPECT_EQ(content->Evaluate(area, 14, 1), kFormulaErrorNoResult);
}

// A result kept inline goes as a boxed one does: on a full recalculation
// and on a change notice.
TEST(FormulaFastPathTest, AnInlineResultGoesWithTheChanges) {
  Sheet sheet;
  SheetArea& area = sheet.Area();
  FormulaContent* content = sheet.Place(14, 1, u"=A1+1");
  auto number = [&] {
    double value = -1;
    EXPECT_TRUE(content->GetNumber(value, area, 14, 1));
    return value;
  };
  EXPECT_EQ(number(), 6);
  sheet.PlaceValue(1, 1, new VReal(7));
  area.Recalculate(true);
  EXPECT_FALSE(content->HasCachedResult());
  EXPECT_EQ(number(), 8);
  sheet.PlaceValue(1, 1, new VReal(9));
  area.NotifyCellChanged(1, 1, NextChangeStamp());
  EXPECT_EQ(number(), 10);
}

// A full recalculation drops the result of every formula, in every leaf of
// the cell stores; a formula in error keeps the text it shows.
TEST(FormulaFastPathTest, AFullRecalculationDropsEveryResult) {
  Sheet sheet;
  SheetArea& area = sheet.Area();
  struct Cell {
    int32_t column;
    int32_t row;
  };
  const Cell cells[] = {{14, 1}, {14, 256}, {14, 257}, {14, 400}, {30, 399}};
  std::vector<FormulaContent*> formulas;
  for (const Cell& cell : cells) {
    formulas.push_back(sheet.Place(cell.column, cell.row, u"=A1+1"));
    EXPECT_EQ(formulas.back()->Evaluate(area, cell.column, cell.row), 0);
    EXPECT_TRUE(formulas.back()->HasCachedResult());
  }
  FormulaContent* broken = sheet.Place(15, 300, u"=1+");
  ASSERT_NE(broken->GetErrorCode(), 0);
  area.Recalculate(true);
  for (size_t i = 0; i < formulas.size(); ++i) {
    SCOPED_TRACE(cells[i].row);
    EXPECT_FALSE(formulas[i]->HasCachedResult());
  }
  EXPECT_TRUE(broken->HasCachedResult());
}

// Programs the compiler never writes: the fast run must refuse each one
// the general run refuses, before it reads a cell.
TEST(FormulaFastPathTest, DamagedProgramsAnswerAsTheGeneralRun) {
  // A1, 1, "+", "*": the reference at 1, the number at 7, "+" at 12, "*"
  // at 13, the 0 word at 14.
  std::vector<uint16_t> tokens = {kTokenFormulaKindEquals, kTokenCellReference};
  AppendFormulaRef(tokens, FormulaRef{1, 1, kColumnAbsolute, kRowAbsolute});
  tokens.push_back(kTokenNumber);
  AppendNumber(tokens, 1.0);
  tokens.push_back(kTokenPlus);
  tokens.push_back(kTokenMultiply);
  tokens.push_back(kTokenEnd);
  ASSERT_EQ(tokens.size(), 15u);
  // A number whose operand runs past the list.
  const std::vector<uint16_t> cut = {kTokenFormulaKindEquals, kTokenNumber, 0x3FF0, kTokenEnd};
  struct Case {
    const char* what;
    std::vector<int16_t> program;
    const std::vector<uint16_t>* list = nullptr;  // the one above when null
  };
  const Case cases[] = {
      {"whole", {1, 7, -3, 12, kProgramEnd}},
      {"the 0 word ends it", {1, 7, -3, 12, 14}},
      {"no end word", {1, 7, -3, 12}},
      {"no count word", {1, 7, 12, kProgramEnd}},
      {"one operand counted of two", {1, 7, -2, 12, kProgramEnd}},
      {"three operands counted", {1, 7, -4, 12, kProgramEnd}},
      {"no operand counted", {1, 7, -1, 12, kProgramEnd}},
      {"a missing operand", {1, -3, 12, kProgramEnd}},
      {"a count word above an operand", {1, -3, 7, 12, kProgramEnd}},
      {"a count word taken as an operand", {1, -1, -3, 12, kProgramEnd}},
      {"one operand for a binary operator", {1, -2, 13, kProgramEnd}},
      {"a number cut short", {1, kProgramEnd}, &cut},
      {"two values left", {1, 7, kProgramEnd}},
      {"no value left", {kProgramEnd}},
      {"a count word left", {-2, kProgramEnd}},
      {"a position past the list", {40, kProgramEnd}},
      {"the formula kind as a token", {0, kProgramEnd}},
      {"a position inside an operand", {3, kProgramEnd}},
      {"a jump", {1, kProgramJump, 2, 7, -3, 12, kProgramEnd}},
  };
  std::vector<Placed> formulas;
  for (const Case& c : cases) {
    const std::vector<uint8_t> image = CompiledFormula(c.list ? *c.list : tokens, c.program).Image();
    formulas.push_back({c.what, [image](Sheet& sheet, int32_t row) {
                          auto* content = new FormulaContent();
                          content->GetCompiled() = image;
                          sheet.Area().SetCell(Sheet::kFormulaColumn, row, content, true);
                          return content;
                        }});
  }
  ExpectSameThroughBothRuns(formulas);
}

// A range handed to SUM with a count word that does not say one argument.
TEST(FormulaFastPathTest, DamagedRangeCallsAnswerAsTheGeneralRun) {
  std::vector<uint16_t> tokens = {kTokenFormulaKindEquals, kTokenRangeReference};
  AppendFormulaRef(tokens, FormulaRef{1, 1, kColumnAbsolute, kRowAbsolute});
  AppendFormulaRef(tokens, FormulaRef{1, 3, kColumnAbsolute, kRowAbsolute});
  const auto sum = static_cast<int16_t>(tokens.size());
  tokens.push_back(static_cast<uint16_t>(kFunctionCallBase + kFunctionSum));
  tokens.push_back(kTokenEnd);
  struct Case {
    const char* what;
    std::vector<int16_t> program;
  };
  const Case cases[] = {
      {"whole", {1, -2, sum, kProgramEnd}},
      {"two arguments counted", {1, -3, sum, kProgramEnd}},
      {"none counted", {1, -1, sum, kProgramEnd}},
      {"no count word", {1, sum, kProgramEnd}},
      {"no call", {1, -2, kProgramEnd}},
  };
  std::vector<Placed> formulas;
  for (const Case& c : cases) {
    const std::vector<uint8_t> image = CompiledFormula(tokens, c.program).Image();
    formulas.push_back({c.what, [image](Sheet& sheet, int32_t row) {
                          auto* content = new FormulaContent();
                          content->GetCompiled() = image;
                          sheet.Area().SetCell(Sheet::kFormulaColumn, row, content, true);
                          return content;
                        }});
  }
  ExpectSameThroughBothRuns(formulas);
}

// Every built-in by name, with one, two and three arguments and a range:
// what does not fit the fast run must reach the general one whole.
TEST(FormulaFastPathTest, EveryFunctionAnswersAsTheGeneralRun) {
  std::vector<std::u16string> texts;
  {
    Sheet sheet;
    const FormulaFunctionList& list = FormulaContent::FunctionListFor(sheet.Area());
    for (int16_t id = 1; id <= kTokenLastFunction - kTokenFirstFunction + 1; ++id) {
      VUniHandleString name;
      if (!list.GetName(id, name)) continue;
      // Its numbers differ from one run to the next anyway.
      if (Utf16(name) == u"RAND") continue;
      const std::u16string call = u"=" + Utf16(name);
      for (const char16_t* arguments : {u"()", u"(A1)", u"(A11;A1)", u"(A1;A8;A2)", u"(A1:A11)", u"(A3)"}) {
        texts.push_back(call + arguments);
        texts.push_back(call + arguments + u"+A1");
      }
    }
  }
  ASSERT_GT(texts.size(), 200u);
  ExpectSameThroughBothRuns(texts);
}

}  // namespace

}  // namespace formula_fast_path_test
