/*
 * Turns formula text into a cell's compiled block and looks after the state around it. The public
 * compiling methods all lead to one private Compile, which clears the old state, runs the lexer,
 * has BuildFormulaProgram derive the program from the tokens, and then either keeps a copy of the
 * text with an error code or packs tokens and program into an image shared through the area.
 * TakeCompiled reaches the same end state from a block compiled earlier.
 */
#include "formula/FormulaContent.h"

#include <string>

#include "cells/CellArea.h"
#include "cells/CompiledFormula.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaExpression.h"
#include "formula/FormulaLexer.h"
#include "foundation/strings/VHandleString.h"

namespace {

// Any failure of the lexer that is not a syntax error of its own.
constexpr int16_t kCannotEncode = 17;

}  // namespace

FormulaContent::FormulaContent(const FormulaContent& other)
    : CellContent(other),
      unresolvedCount_(other.unresolvedCount_),
      image_(other.image_),
      cachedResult_(other.formulaError_ != 0 && other.GetCachedResult() ? other.GetCachedResult()->Clone()
                                                                        : nullptr),
      volatileCount_(other.volatileCount_),
      formulaError_(other.formulaError_) {
  ComputeDeletedFlags();
}

FormulaContent::~FormulaContent() {
  // The pointer shares its bytes with the inline results in a union, so it may be deleted only in
  // this form.
  if (cachedForm_ == kCachedValue) delete cachedResult_;
}

void FormulaContent::ShareImage(CellArea& area) { area.GetFormulaImages().Share(image_); }

void FormulaContent::ClearCompiled() {
  image_.Reset();
  // Also sets cachedForm_ back to kCachedValue with a null pointer; Compile relies on that when it
  // assigns cachedResult_ directly.
  SetCachedResult(nullptr);
  deletedColumn_ = 0;
  deletedRow_ = 0;
}

bool FormulaContent::Compile(CellArea& area, VString& text, int32_t column, int32_t row,
                             int32_t columnShift, int32_t rowShift, bool exchange) {
  return Compile(area, text, column, row, columnShift, rowShift, exchange, nullptr);
}

bool FormulaContent::Compile(CellArea& area, VString& text, int32_t column, int32_t row,
                             int32_t columnShift, int32_t rowShift, bool exchange,
                             CompileSource* source) {
  ClearCompiled();
  FormulaLexer lexer(area, text, column, row, columnShift, rowShift, exchange);
  int16_t error = 0;
  std::vector<int16_t> program;
  try {
    lexer.Run();
    BuildFormulaProgram(lexer.Tokens(), lexer.Positions(), program, error);
  } catch (const FormulaSyntaxError& failure) {
    error = failure.code;
  } catch (...) {
    error = kCannotEncode;
  }
  // Taken after a failure too: RegisterReferences looks at volatileCount_ even when there is no
  // block.
  unresolvedCount_ = lexer.UnresolvedCount();
  volatileCount_ = lexer.VolatileCount();
  formulaError_ = error;
  if (source) {
    source->textOnly = lexer.DependsOnTextOnly();
    source->namesAsked = lexer.NamesAsked();
  }
  if (error != 0) {
    // The cell shows what was typed.
    cachedResult_ = new VUniHandleString(text);
    return false;
  }
  CompiledFormula formula(lexer.Tokens(), program);
  image_ = FormulaImageRef(std::move(formula.Image()));
  ShareImage(area);
  // Called for its effect: the decoded program is kept with the image, so this comes after
  // ShareImage has settled which image the cell holds.
  GetFastProgram();
  return true;
}

void FormulaContent::TakeCompiled(CellArea& area, const FormulaImageRef& image,
                                  int32_t unresolvedCount, int32_t volatileCount) {
  ClearCompiled();
  unresolvedCount_ = unresolvedCount;
  volatileCount_ = volatileCount;
  formulaError_ = 0;
  image_ = image;
  ShareImage(area);
  GetFastProgram();
}

bool FormulaContent::CompileText(CellArea& area, VString& text, int32_t column, int32_t row) {
  return Compile(area, text, column, row, 0, 0, false);
}

bool FormulaContent::CompileExchangeText(CellArea& area, VString& text, int32_t column,
                                         int32_t row, int32_t columnShift, int32_t rowShift) {
  return Compile(area, text, column, row, columnShift, rowShift, true);
}
