#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cells/CompiledFormula.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/strings/VString.h"

class CellArea;
class FormulaContent;
class VValue;

// What the evaluator and its walk of precedents share.

namespace formula_evaluation {

constexpr size_t kFormulaHeaderBytes = CompiledFormula::kHeaderBytes;
constexpr size_t kFormulaWordBytes = 2;
constexpr int32_t kFormulaEightByteWords = 4;
constexpr int32_t kFormulaTimeWords = 2;
constexpr int32_t kFormulaFieldWords = 2;

// Read at offsets with every position checked against the block as it is
// now, so a damaged block stops the run (13) instead of being read past.

class BlockReader {
 public:
  explicit BlockReader(const std::vector<uint8_t>& block) : block_(block) {}

  int32_t TokenCount() const { return HeaderWord(0); }
  int32_t ProgramCount() const { return HeaderWord(1); }
  bool IsWhole() const {
    return block_.size() >= kFormulaHeaderBytes &&
           block_.size() == kFormulaHeaderBytes + kFormulaWordBytes * static_cast<size_t>(TokenCount() + ProgramCount());
  }

  uint16_t Token(int32_t position) const {
    if (position < 0 || position >= TokenCount()) return kTokenEnd;
    return ReadLE16(block_.data(), CompiledFormula::TokenOffset(position));
  }
  /// False outside the program.
  bool Program(int32_t index, int16_t& word) const {
    if (!IsWhole() || index < 0 || index >= ProgramCount()) return false;
    const size_t offset = CompiledFormula::TokenOffset(TokenCount()) + kFormulaWordBytes * static_cast<size_t>(index);
    word = static_cast<int16_t>(ReadLE16(block_.data(), offset));
    return true;
  }

  /// The words of the token at the position, its code included; 0 for a
  /// code without a layout or operands past the token list.
  int32_t TokenWords(int32_t position) const {
    const uint16_t code = Token(position);
    int32_t words = 1;
    auto string = [&](int32_t at) { return 1 + static_cast<int32_t>(Token(at)); };
    switch (code) {
      case kTokenText:
      case kTokenUnresolvedName:
      case kTokenHostMethod:
      case kTokenInterprocessVariable:
      case kTokenProcessVariable:
      case kTokenHostMethodByName:
      case kTokenNamedCell:
      case kTokenUnderscoreName:
        words += string(position + 1);
        break;
      case kTokenNumber:
      case kTokenDate:
        words += kFormulaEightByteWords;
        break;
      case kTokenTime:
        words += kFormulaTimeWords;
        break;
      case kTokenHostField:
        words += kFormulaFieldWords;
        break;
      case kTokenCellReference:
        words += FormulaRef::kWords;
        break;
      case kTokenRangeReference:
        words += 2 * FormulaRef::kWords;
        break;
      case kTokenAreaNamedCell: {
        const int32_t area = string(position + 1);
        words += area + string(position + 1 + area);
        break;
      }
      case kTokenAreaCellReference:
        words += string(position + 1) + FormulaRef::kWords;
        break;
      case kTokenAreaRangeReference:
        words += string(position + 1) + 2 * FormulaRef::kWords;
        break;
      default:
        if (!IsOperandless(code)) return 0;
        break;
    }
    if (position < 1 || static_cast<int64_t>(position) + words > TokenCount()) return 0;
    return words;
  }

  /// The counted string at the position into text.
  void String(int32_t position, VString& text) const {
    const int32_t length = Token(position);
    std::u16string units;
    units.reserve(static_cast<size_t>(length));
    for (int32_t i = 1; i <= length; ++i) units.push_back(static_cast<char16_t>(Token(position + i)));
    text.SetFromUniChars(units.data(), 0, length);
  }
  int64_t Eight(int32_t position) const {
    return static_cast<int64_t>(ReadLE64(block_.data(), CompiledFormula::TokenOffset(position)));
  }
  int32_t Four(int32_t position) const {
    return static_cast<int32_t>(ReadLE32(block_.data(), CompiledFormula::TokenOffset(position)));
  }
  FormulaRef Ref(int32_t position) const {
    return FormulaRef::Read(block_.data(), CompiledFormula::TokenOffset(position));
  }

 private:
  int32_t HeaderWord(int32_t index) const {
    if (block_.size() < kFormulaHeaderBytes) return 0;
    return ReadLE16(block_.data(), kFormulaWordBytes * static_cast<size_t>(index));
  }
  static bool IsOperandless(uint16_t code) {
    return (code >= kTokenEqual && code <= kTokenUnaryMinus) ||
           (code >= kTokenTrue && code <= kTokenPi) ||
           (code >= kTokenFirstFunction && code <= kTokenLastFunction) ||
           (code >= kTokenFirstHostCommand && code <= kTokenLastHostCommand);
  }

  const std::vector<uint8_t>& block_;
};

/// The cell a reference names from the formula cell (column, row), the sums
/// taken in 64 bits: 0, 29 for a deleted or unknown kind, 21 outside the
/// sheet.
int16_t ResolveFormulaCell(CellArea& area, const FormulaRef& ref, int32_t column, int32_t row,
                           int32_t* outColumn, int32_t* outRow);
/// The open area of that name, or null.
CellArea* FindOpenArea(VString& name);
/// The cell's formula content, or null.
FormulaContent* FormulaContentAt(CellArea& area, int32_t column, int32_t row);

/// Evaluates the uncached formulas the cell's formula reads, deepest
/// first, on a heap stack; each evaluation it starts knows it.
void WalkUncachedPrecedents(CellArea& area, int32_t column, int32_t row, FormulaContent& root);
/// Whether the walk started the evaluation now starting; asking clears it.
bool TakeStartedByWalk();

// --- The fast run (FormulaEvaluatorFast.cpp) ---------------------------------

/// Whether the function of that id, given one range of the own area, runs
/// on the fast run: SUM, AVERAGE, MIN and MAX.
bool IsSingleRangeFunction(int16_t id);
/// That function over the range between the two corners, walked as the
/// function walks it: null with the total in real when it is a plain real,
/// else the result (a time or a date), owned by the caller.
VValue* ApplySingleRangeFunction(int16_t id, CellArea& area, int32_t column1, int32_t row1,
                                 int32_t column2, int32_t row2, double& real);

/// The deepest stack the fast run keeps; deeper programs take the general
/// run.
constexpr int32_t kFastProgramSlots = 16;

/// One step of a decoded program: a number, a reference into the own area
/// (its FormulaRef), or an operator with its operand count. A function of
/// one range takes two steps, each a corner (its FormulaRef) with the
/// function's id as count. The program's last step is marked.
struct FastOp {
  struct Cell {
    int32_t column;
    int32_t row;
  };
  uint16_t code = 0;
  uint8_t count = 0;
  uint8_t columnKind = 0;
  uint8_t rowKind = 0;
  uint8_t last = 0;
  union {
    double number = 0.0;
    Cell cell;
  };
};

/// Decodes the image when the fast run covers every
/// word of it and the general run would run it without a syntax error;
/// false otherwise.
bool DecodeFastProgram(const std::vector<uint8_t>& image, std::vector<FastOp>& program);
/// Runs a decoded program for the cell and caches its result in the
/// content, or throws the formula exceptions the general run would throw.
void RunFastProgram(const FastOp* program, FormulaContent& content, CellArea& area, int32_t column,
                    int32_t row);
/// The fast run of the content's program; false, before anything is read,
/// when the program is not one it covers.
bool RunFast(FormulaContent& content, CellArea& area, int32_t column, int32_t row);

}  // namespace formula_evaluation
