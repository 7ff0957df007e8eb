/*
 * Checks that compiling a formula text through an ExchangeFormulaCache leaves a cell in the same
 * state as compiling it directly. Each Step is compiled both ways into separate FormulaContent
 * objects, and Read reduces each to an Outcome so that the two can be compared. Steps given to one
 * cache run in order, so a later step can meet whatever an earlier one left there. Both ways work
 * on the fixture's one area and host, so a name or variable added midway is there for both.
 */
#include "formula/ExchangeFormulaCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cells/NamedCell.h"
#include "formula/FormulaContent.h"
#include "foundation/strings/VHandleString.h"
#include "testing/SheetSession.h"
#include "testing/host/HostValueCodec.h"

namespace exchange_formula_cache_test {

namespace {

// The length comes from the string itself, in 16-bit units; an empty string gives an empty result
// without GetUniChars being called.
std::u16string Units(VString& text) {
  std::u16string out(static_cast<size_t>(text.GetLength()), u'\0');
  if (!out.empty()) text.GetUniChars(out.data(), static_cast<int32_t>(out.size()));
  return out;
}

/// Everything a compilation leaves in the cell that a reader can see.
struct Outcome {
  bool compiled = false;
  int32_t error = 0;
  std::vector<uint8_t> block;
  int32_t unresolved = 0;
  int32_t volatileCount = 0;
  std::u16string text;

  // The defaulted comparison covers every field, so a field added to the struct is compared at
  // once, but it has to be added to the printing below by hand.
  bool operator==(const Outcome&) const = default;
};

// Prints the sizes of the block and the text, not their contents, so two outcomes that differ in a
// single byte look alike in a failure message.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "compiled " << outcome.compiled << ", error " << outcome.error << ", "
             << outcome.block.size() << " block bytes, unresolved " << outcome.unresolved
             << ", volatile " << outcome.volatileCount << ", text of "
             << outcome.text.size() << " units";
}

/// One compilation: the text's bytes for the cell (column, row) with the
/// import's shifts.
struct Step {
  // Not owned: the characters must outlive the step, as the string literals used here do.
  const char* text;
  int32_t column;
  int32_t row;
  int32_t columnShift = 0;
  int32_t rowShift = 0;
};

class ExchangeFormulaCacheTest : public ::testing::Test {
 protected:
  // Asks for the text at the cell the formula was compiled for, because a relative reference such
  // as R[-1]C has meaning only from a given cell. A failed compilation is read in the same way, so
  // its error code and leftovers are compared too.
  Outcome Read(FormulaContent& content, bool compiled, int32_t column, int32_t row) {
    Outcome outcome;
    outcome.compiled = compiled;
    outcome.error = content.GetErrorCode();
    outcome.block = content.GetCompiled();
    outcome.unresolved = content.GetUnresolvedCount();
    outcome.volatileCount = content.GetVolatileCount();
    VUniHandleString text;
    content.GetText(text, Area(), column, row);
    outcome.text = Units(text);
    return outcome;
  }

  /// What the cell gets without the cache.
  Outcome Fresh(const Step& step) {
    const std::string bytes = step.text;
    VUniHandleString source;
    source.SetFromChars8(reinterpret_cast<const uint8_t*>(bytes.data()), 0,
                         static_cast<int32_t>(bytes.size()), kWindowsCharset);
    FormulaContent content;
    const bool compiled = content.CompileExchangeText(Area(), source, step.column, step.row,
                                                      step.columnShift, step.rowShift);
    return Read(content, compiled, step.column, step.row);
  }

  // The content and the scratch string are new for each call, which leaves the cache as the
  // carrier of state from one step to the next.
  Outcome Cached(ExchangeFormulaCache& cache, const Step& step) {
    VUniHandleString scratch;
    FormulaContent content;
    const bool compiled = cache.Compile(content, step.text, scratch, step.column, step.row,
                                        step.columnShift, step.rowShift);
    return Read(content, compiled, step.column, step.row);
  }

  /// Each step through one cache gives what a fresh compilation gives.
  void ExpectFresh(ExchangeFormulaCache& cache, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(step.text) + " at (" + std::to_string(step.column) + ", " +
                   std::to_string(step.row) + ") shifted (" + std::to_string(step.columnShift) +
                   ", " + std::to_string(step.rowShift) + ")");
      EXPECT_EQ(Cached(cache, step), Fresh(step));
    }
  }

  // Puts the name straight into the area's list; the cache gets no call that tells it of the
  // change.
  void AddName(const std::u16string& name, int32_t column, int32_t row) {
    VUniHandleString text;
    text.SetFromUniChars(name.data(), 0, static_cast<int32_t>(name.size()));
    Area().GetNamedCells().InsertAt(new NamedCell(column, row, text), 0);
  }

  SheetArea& Area() { return session_.GetArea(); }

  // Declared before the session, which is built on it and destroyed before it.
  standin::StandInHost host_;
  SheetSession session_{host_, 20, 20};
};

TEST_F(ExchangeFormulaCacheTest, EveryCellGetsWhatAFreshCompilationGives) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // The numbers after each text are column, then row. R[-1]C at (1, 1) points to row 0, above the
  // sheet, and at (1, 2) to row 1; R[-3]C[-2] at (3, 4) points to column 1, row 1.
  const Case cases[] = {
      {"a column filled down, beside another",
       {{"R[-1]C+1", 1, 2}, {"RC[-1]*2", 2, 2}, {"R[-1]C+1", 1, 3}, {"RC[-1]*2", 2, 3},
        {"R[-1]C+1", 1, 4}}},
      {"a reference above the first row, then below it",
       {{"R[-1]C", 1, 1}, {"R[-1]C", 1, 2}, {"R[-3]C[-2]", 1, 1}, {"R[-3]C[-2]", 3, 4}}},
      {"absolute references, which the shifts leave alone",
       {{"R1C1*2", 2, 2}, {"R1C1*2", 2, 3, 3, 4}, {"R2C[-1]", 4, 1}, {"R2C[-1]", 4, 9, 1, 1}}},
      {"texts that do not compile, before and after one that does",
       {{"R[-1]C+", 1, 2}, {"R[-1]C+", 1, 3}, {"R[-1]C", 1, 4}, {"1;;2", 1, 5}, {"1;;2", 1, 6},
        {"R[1", 1, 7}}},
      {"A1 references, which the cell and the shifts decide",
       {{"$A$1+1", 2, 2}, {"$A$1+1", 2, 2, 2, 5}, {"$A$1+1", 3, 3}, {"B$2*2", 3, 3},
        {"B$2*2", 4, 6, 1, 1}}},
      {"references into another area by its name",
       {{"Q1.A1+1", 2, 2}, {"Q1.A1+1", 3, 5}, {"Q1.R1C1", 1, 1}, {"Q1.R1C1", 2, 2}}},
      {"functions, in any case, and the same text in another case",
       {{"sum(R[-2]C:R[-1]C)", 1, 3}, {"SUM(R[-2]C:R[-1]C)", 1, 4}, {"sum(R[-2]C:R[-1]C)", 2, 5},
        {"IF(RC[-1]>0,\"pos\",\"neg\")", 2, 2}, {"IF(RC[-1]>0,\"pos\",\"neg\")", 2, 3}}},
      {"names that are no function, and numbers and texts",
       {{"Total*2", 1, 1}, {"Total*2", 1, 2}, {"Missing1", 1, 3}, {"1.5+\"a\"&R[-1]C", 1, 4},
        {"1.5+\"a\"&R[-1]C", 1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new cache for each case keeps one case's texts from influencing the next.
    ExchangeFormulaCache cache(Area());
    ExpectFresh(cache, c.steps);
  }
}

TEST_F(ExchangeFormulaCacheTest, ANameDefinedOrRemovedBetweenCellsIsSeen) {
  // PI reads as the function until a cell takes the name.
  ExchangeFormulaCache cache(Area());
  const Step atFour{"PI*R[-1]C", 1, 4};
  ExpectFresh(cache, {{"PI*R[-1]C", 1, 2}, {"PI*R[-1]C", 1, 3}});
  // Kept as the reference for the same text at the same cell: the outcome must change once the
  // name exists and return once it is gone.
  const Outcome function = Cached(cache, atFour);
  AddName(u"PI", 5, 5);
  ExpectFresh(cache, {{"PI*R[-1]C", 1, 5}, {"PI*R[-1]C", 1, 6}});
  // Agreement with a fresh compilation would also hold if the name had no effect at all, so the
  // outcome must differ from the earlier one as well.
  EXPECT_NE(Cached(cache, atFour), function) << "the named cell, not the function";
  Area().GetNamedCells().RemoveAll(false);
  ExpectFresh(cache, {{"PI*R[-1]C", 1, 8}});
  EXPECT_EQ(Cached(cache, atFour), function);
}

// The same text is compiled before and after Qty gets a value in the host, through one cache, so
// an outcome kept from the first step would show up as a difference if the variable matters.
TEST_F(ExchangeFormulaCacheTest, HostVariablesAreAskedForEveryCell) {
  ExchangeFormulaCache cache(Area());
  ExpectFresh(cache, {{"Qty+R[-1]C", 1, 2}});
  host_.Variables().Set(standin::VariableModel::Scope::kProcess, "Qty",
                        standin::HostValue::Real(4));
  ExpectFresh(cache, {{"Qty+R[-1]C", 1, 3}, {"Qty+R[-1]C", 1, 4}});
}

}  // namespace

}  // namespace exchange_formula_cache_test
