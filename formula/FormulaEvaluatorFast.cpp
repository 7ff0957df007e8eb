#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "cells/CellArea.h"
#include "cells/CellContent.h"
#include "cells/CompiledFormula.h"
#include "cells/ConstantContent.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaEvaluatorPrivate.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaOperators.h"
#include "foundation/values/VNull.h"
#include "foundation/values/VScalarValues.h"
#include "grid/VGridArea.h"

// Programs of numbers, references into the own area, the arithmetic and
// comparison operators and SUM, AVERAGE, MIN or MAX of one range of the own
// area run here with their numbers kept as doubles: no
// value is made for an operand unless its kind needs one. Each step does
// what the general run does, in its order (the same cells read, the same
// formulas evaluated, the same errors raised); a program with anything else
// in it, or one the general run would refuse, goes to the general run whole
// before a cell is read.

namespace formula_evaluation {

namespace {

bool gFastPath = true;  // only tests turn it off

constexpr double kPercent = 0.01;

bool IsComparison(uint16_t code) { return code >= kTokenEqual && code <= kTokenLessOrEqual; }

bool IsFastOperator(uint16_t code) {
  if (IsComparison(code)) return true;
  switch (code) {
    case kTokenPlus:
    case kTokenMinus:
    case kTokenMultiply:
    case kTokenDivide:
    case kTokenPercent:
    case kTokenUnaryPlus:
    case kTokenUnaryMinus:
      return true;
    default:
      return false;
  }
}

// One value of the run: inline for a real, an empty operand and a boolean,
// a reference not yet read, or a value of another kind, owned.
struct Slot {
  enum Tag : uint8_t { kReal, kNull, kBoolean, kCell, kBoxed };
  Tag tag = kNull;
  bool boolean = false;
  int32_t column = 0;
  int32_t row = 0;
  double real = 0.0;
  VValue* boxed = nullptr;
};

class SlotStack {
 public:
  // The slots are left unset: a run fills only the few it uses.
  SlotStack() {}
  ~SlotStack() {
    for (int32_t i = 0; i < count_; ++i) delete slots_[i].boxed;
  }
  SlotStack(const SlotStack&) = delete;
  SlotStack& operator=(const SlotStack&) = delete;

  Slot& Push() {
    slots_[count_] = Slot();
    return slots_[count_++];
  }
  Slot& At(int32_t index) { return slots_[index]; }
  int32_t Count() const { return count_; }
  /// Drops the top n; their boxes must have been taken.
  void Drop(int32_t n) { count_ -= n; }

 private:
  union {
    Slot slots_[kFastProgramSlots];
  };
  int32_t count_ = 0;
};

// The value becomes the slot's: a plain real inline, anything else boxed.
void TakeValue(Slot& slot, VValue* value) {
  if (!value) {
    slot.tag = Slot::kNull;
    return;
  }
  if (value->GetKind() == kRealKind && !value->IsNull()) {
    slot.tag = Slot::kReal;
    slot.real = value->GetReal();
    delete value;
    return;
  }
  slot.tag = Slot::kBoxed;
  slot.boxed = value;
}

// Reads the referenced cell into the slot as ResolveReferenceValue does:
// a linked cell from its column source, a formula evaluated first, a cell
// in error or an empty one as null. Answers the referenced formula's code.
int16_t ReadCell(CellArea& area, Slot& slot) {
  const int32_t column = slot.column;
  const int32_t row = slot.row;
  if (area.IsLinkedCell(column, row)) {
    TakeValue(slot, area.GetCellValue(column, row));
    return kFormulaNoError;
  }
  VGridItem* item = area.GetGrid().GetCell(column, row);
  CellContent* content = item ? item->AsContent() : nullptr;
  if (!content) {
    slot.tag = Slot::kNull;
    return kFormulaNoError;
  }
  if (content->IsFormula()) {
    // NewValue without the copy.
    auto* formula = static_cast<FormulaContent*>(content);
    VValue* cached = nullptr;
    double real = 0.0;
    if (formula->GetErrorCode() == 0) {
      if (!formula->HasCachedResult()) formula->Evaluate(area, column, row);
      if (formula->GetCachedReal(real)) {
        slot.tag = Slot::kReal;
        slot.real = real;
        return kFormulaNoError;
      }
      cached = formula->GetCachedResult();
    }
    if (!cached) {
      slot.tag = Slot::kNull;
    } else if (cached->GetKind() == kRealKind && !cached->IsNull()) {
      slot.tag = Slot::kReal;
      slot.real = cached->GetReal();
    } else {
      slot.tag = Slot::kBoxed;
      slot.boxed = cached->Clone();
    }
    return static_cast<int16_t>(formula->GetErrorCode() != 0 ? formula->GetErrorCode()
                                                             : formula->GetLastError());
  }
  if (content->IsConstant()) {
    VValue* value = static_cast<ConstantContent*>(content)->GetValue();
    if (value && value->GetKind() == kRealKind && !value->IsNull()) {
      slot.tag = Slot::kReal;
      slot.real = value->GetReal();
      return kFormulaNoError;
    }
  }
  TakeValue(slot, content->NewValue(area, column, row));
  return kFormulaNoError;
}

// The slot's value as the general run holds it; the slot gives it up.
FormulaOperand Boxed(Slot& slot) {
  switch (slot.tag) {
    case Slot::kReal:
      return std::make_unique<VReal>(slot.real);
    case Slot::kBoolean:
      return std::make_unique<VBoolean>(slot.boolean ? 1 : 0);
    case Slot::kBoxed: {
      FormulaOperand value(slot.boxed);
      slot.boxed = nullptr;
      return value;
    }
    default:
      return std::make_unique<VNull>();
  }
}

void SetReal(Slot& slot, double value) {
  slot.tag = Slot::kReal;
  slot.real = value;
}

// The operator on inline operands, as the operator tables answer for reals
// and empty operands; false when the kinds need the tables themselves.
bool ApplyInline(uint16_t code, int32_t count, Slot& left, Slot& right, Slot& result) {
  const bool realRight = right.tag == Slot::kReal;
  const bool nullRight = right.tag == Slot::kNull;
  if (count == 1) {
    if (!realRight) return false;
    switch (code) {
      case kTokenPercent:
        SetReal(result, right.real * kPercent);
        return true;
      case kTokenMinus:
      case kTokenUnaryMinus:
        SetReal(result, -right.real);
        return true;
      default:
        SetReal(result, right.real);
        return true;
    }
  }
  const bool realLeft = left.tag == Slot::kReal;
  const bool nullLeft = left.tag == Slot::kNull;
  if (!(realLeft || nullLeft) || !(realRight || nullRight)) return false;
  const double a = left.real;
  const double b = right.real;
  switch (code) {
    case kTokenPlus:
      // An empty operand gives the other one as it is.
      if (nullLeft) {
        result = right;
      } else if (nullRight) {
        result = left;
      } else {
        SetReal(result, a + b);
      }
      return true;
    case kTokenMinus:
      if (nullLeft && nullRight) {
        result.tag = Slot::kNull;
      } else if (nullLeft) {
        SetReal(result, -b);
      } else if (nullRight) {
        result = left;
      } else {
        SetReal(result, a - b);
      }
      return true;
    case kTokenMultiply:
    case kTokenDivide:
      if (nullLeft && nullRight) return false;
      if (nullLeft || nullRight) {
        SetReal(result, 0.0);
      } else if (code == kTokenMultiply) {
        SetReal(result, a * b);
      } else {
        if (b == 0.0) throw lumoRuntimeError{kFormulaErrorDivisionByZero};
        SetReal(result, a / b);
      }
      return true;
    default:
      break;
  }
  if (!IsComparison(code) || !realLeft || !realRight) return false;
  // Unordered reals compare equal.
  const int32_t comparison = a > b ? 1 : (a < b ? -1 : 0);
  result.tag = Slot::kBoolean;
  result.boolean = ComparisonHolds(code, comparison);
  return true;
}

void ApplyOperator(CellArea& area, SlotStack& stack, uint16_t code, int32_t count) {
  const int32_t top = stack.Count();
  Slot& right = stack.At(top - 1);
  Slot none;
  Slot& left = count > 1 ? stack.At(top - 2) : none;
  // A cell in error reads as null here: the codes are not looked at.
  if (IsComparison(code)) {
    if (right.tag == Slot::kCell) ReadCell(area, right);
    if (left.tag == Slot::kCell) ReadCell(area, left);
  } else {
    if (left.tag == Slot::kCell) ReadCell(area, left);
    if (right.tag == Slot::kCell) ReadCell(area, right);
  }
  Slot result;
  if (!ApplyInline(code, count, left, right, result)) {
    FormulaOperand rightValue = Boxed(right);
    FormulaOperand leftValue;
    if (count > 1) leftValue = Boxed(left);
    FormulaOperand value;
    const int16_t error = ApplyFormulaOperator(code, count, std::move(leftValue), std::move(rightValue), value);
    if (error != kOperatorSucceeded) {
      if (error < kFormulaErrorWrongKind) throw lumoSyntaxError{error};
      throw lumoRuntimeError{error};
    }
    result = Slot();
    TakeValue(result, value.release());
  }
  stack.Drop(count);
  stack.Push() = result;
}

FormulaRef RefOf(const FastOp& op) {
  FormulaRef ref;
  ref.column = op.cell.column;
  ref.row = op.cell.row;
  ref.columnKind = op.columnKind;
  ref.rowKind = op.rowKind;
  return ref;
}

}  // namespace

bool DecodeFastProgram(const std::vector<uint8_t>& image, std::vector<FastOp>& program) {
  program.clear();
  const BlockReader block(image);
  if (!block.IsWhole()) return false;
  // The kinds left on the stack as the general run would leave them: -1 a
  // value, n >= 0 the count word of n arguments.
  int32_t kinds[kFastProgramSlots];
  int32_t depth = 0;
  for (int32_t pc = 0;; ++pc) {
    int16_t word = 0;
    if (!block.Program(pc, word)) return false;
    if (word == kProgramEnd) break;
    if (word == kProgramJump) return false;
    if (word < 0) {
      if (depth == kFastProgramSlots) return false;
      kinds[depth++] = static_cast<int16_t>(-word) - 1;
      continue;
    }
    if (word >= block.TokenCount()) return false;
    const uint16_t code = block.Token(word);
    if (code == kTokenEnd) break;
    if (block.TokenWords(word) == 0) return false;
    FastOp op;
    op.code = code;
    if (code == kTokenRangeReference) {
      // Only as the single argument of a function that walks it.
      int16_t countWord = 0;
      int16_t call = 0;
      if (depth == kFastProgramSlots || !block.Program(pc + 1, countWord) || countWord != -2 ||
          !block.Program(pc + 2, call) || call < 0 || call >= block.TokenCount()) {
        return false;
      }
      const uint16_t callCode = block.Token(call);
      if (callCode < kTokenFirstFunction || callCode > kTokenLastFunction || block.TokenWords(call) == 0) {
        return false;
      }
      const int16_t id = FunctionIdOfCode(callCode);
      const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
      if (!IsSingleRangeFunction(id) || bounds.minimum > 1 || bounds.maximum < 1) return false;
      FastOp second = op;
      for (FastOp* corner : {&op, &second}) {
        const FormulaRef ref = block.Ref(word + 1 + (corner == &op ? 0 : FormulaRef::kWords));
        corner->cell = {ref.column, ref.row};
        corner->columnKind = ref.columnKind;
        corner->rowKind = ref.rowKind;
        corner->count = static_cast<uint8_t>(id);
      }
      program.push_back(op);
      program.push_back(second);
      kinds[depth++] = -1;
      pc += 2;
      continue;
    }
    if (code == kTokenNumber || code == kTokenCellReference) {
      if (depth == kFastProgramSlots) return false;
      if (code == kTokenNumber) {
        op.number = std::bit_cast<double>(block.Eight(word + 1));
      } else {
        const FormulaRef ref = block.Ref(word + 1);
        op.cell = {ref.column, ref.row};
        op.columnKind = ref.columnKind;
        op.rowKind = ref.rowKind;
      }
      kinds[depth++] = -1;
    } else if (IsFastOperator(code)) {
      if (depth == 0) return false;
      const int32_t count = kinds[--depth];
      const FunctionArgumentBounds bounds = GetOperatorArgumentBounds(code);
      if (count < bounds.minimum || count > bounds.maximum || count > depth) return false;
      for (int32_t i = 0; i < count; ++i) {
        if (kinds[depth - 1 - i] != -1) return false;
      }
      depth -= count;
      kinds[depth++] = -1;
      op.count = static_cast<uint8_t>(count);
    } else {
      return false;
    }
    program.push_back(op);
  }
  if (depth != 1 || kinds[0] != -1) return false;
  program.back().last = 1;
  return true;
}

void RunFastProgram(const FastOp* program, FormulaContent& content, CellArea& area, int32_t column,
                    int32_t row) {
  SlotStack stack;
  for (const FastOp* op = program;; ++op) {
    switch (op->code) {
      case kTokenNumber: {
        Slot& slot = stack.Push();
        slot.tag = Slot::kReal;
        slot.real = op->number;
        break;
      }
      case kTokenCellReference: {
        int32_t cellColumn = 0;
        int32_t cellRow = 0;
        const int16_t error = ResolveFormulaCell(area, RefOf(*op), column, row, &cellColumn, &cellRow);
        if (error != kFormulaNoError) throw lumoRuntimeError{error};
        Slot& slot = stack.Push();
        slot.tag = Slot::kCell;
        slot.column = cellColumn;
        slot.row = cellRow;
        break;
      }
      case kTokenRangeReference: {
        // Both corners are resolved before a cell is read.
        int32_t corners[2][2] = {};
        for (int32_t i = 0; i < 2; ++i) {
          if (i == 1) ++op;
          const int16_t error = ResolveFormulaCell(area, RefOf(*op), column, row, &corners[i][0], &corners[i][1]);
          if (error != kFormulaNoError) throw lumoRuntimeError{error};
        }
        Slot& slot = stack.Push();
        double real = 0.0;
        VValue* result = ApplySingleRangeFunction(op->count, area, corners[0][0], corners[0][1],
                                                  corners[1][0], corners[1][1], real);
        if (result) {
          TakeValue(slot, result);
        } else {
          SetReal(slot, real);
        }
        break;
      }
      default:
        ApplyOperator(area, stack, op->code, op->count);
        break;
    }
    if (op->last != 0) break;
  }
  Slot& last = stack.At(0);
  int16_t code = kFormulaNoError;
  if (last.tag == Slot::kCell) code = ReadCell(area, last);
  // Another cell's error, syntax codes included, is a condition of this
  // evaluation: nothing is cached, and the next read looks again.
  if (code != kFormulaNoError) throw lumoRuntimeError{code};
  if (last.tag == Slot::kReal) {
    content.SetCachedReal(last.real);
  } else {
    content.KeepResult(Boxed(last).release());
  }
}

bool RunFast(FormulaContent& content, CellArea& area, int32_t column, int32_t row) {
  if (!gFastPath) return false;
  const FastOp* program = content.GetFastProgram();
  if (!program) return false;
  RunFastProgram(program, content, area, column, row);
  return true;
}

}  // namespace formula_evaluation

void SetFormulaFastPath(bool enabled) { formula_evaluation::gFastPath = enabled; }

namespace {

/// The decoded program kept with a shared image.
struct FastProgramHolder final : FormulaImageDerived {
  explicit FastProgramHolder(const std::vector<formula_evaluation::FastOp>& ops)
      : program(new formula_evaluation::FastOp[ops.size()]) {
    std::copy(ops.begin(), ops.end(), program.get());
  }
  std::unique_ptr<formula_evaluation::FastOp[]> program;
};

}  // namespace

const formula_evaluation::FastOp* FormulaContent::GetFastProgram() {
  FormulaImage* image = image_.Get();
  if (!image) return nullptr;
  if (!image->IsDerivedKnown()) {
    // Decoding happens outside any run, so one scratch serves the thread.
    thread_local std::vector<formula_evaluation::FastOp> scratch;
    std::unique_ptr<FormulaImageDerived> holder;
    if (formula_evaluation::DecodeFastProgram(image->Bytes(), scratch)) {
      holder = std::make_unique<FastProgramHolder>(scratch);
    }
    image->SetDerived(std::move(holder));
  }
  const FormulaImageDerived* derived = image->Derived();
  return derived ? static_cast<const FastProgramHolder*>(derived)->program.get() : nullptr;
}
