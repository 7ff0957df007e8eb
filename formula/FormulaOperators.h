#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formula/FormulaFunctions.h"
#include "foundation/values/VValue.h"

// The operators of the formula language (tokens 514 to 532) and the two
// logical built-ins AND and OR, as pure operations on values. The evaluator
// keeps the frame: it checks the count word against
// GetOperatorArgumentBounds, pops the right operand and then the left one,
// resolves cell references (the right one first for the comparisons, the
// left one first elsewhere), ignores what the resolution answers (a cell in
// error reads as null) and pushes the result. An empty cell reaches an
// operator as a null value (kind 0).
//
// Sixteen- and 32-bit integers (kinds 2 and 3) count as the real of their
// value wherever a real is allowed. Dates are counted by their day number:
// a date is GetDayNumber x 86400 seconds, and seconds become the date of
// their day rounded down.

/// What an operation answers: 0 with a result, or the formula error code the
/// evaluator raises (below 19 a syntax error, from 19 on a runtime error).
enum FormulaOperatorError : int16_t {
  kOperatorSucceeded = 0,
  kOperatorTooFewArguments = 8,
  kOperatorUnknownToken = 13,
  kOperatorTooManyArguments = 14,
  kOperatorOperandMissing = 15,
  kOperatorWrongKind = 19,
  kOperatorDivisionByZero = 23,
  kOperatorOutOfRange = 24,  // a date whose year does not fit 16 bits
};

/// An operand or a result: owned, deleted by the operation or handed on as
/// its result.
using FormulaOperand = std::unique_ptr<VValue>;

/// The operand counts the handler of an operator token accepts: 1 or 2 for
/// 520 and 521, 1 for 529 to 532, 2 for the others; {0, 0} for a code
/// outside 514..532.
FunctionArgumentBounds GetOperatorArgumentBounds(uint16_t code);

/// The comparisons (514 to 519) resolve their right operand first.
bool ResolvesRightOperandFirst(uint16_t code);

/// Applies operator token code to operandCount operands, as the count word
/// gave it. With one operand (the prefix signs, "%", "~", 531, 532) it is
/// right and left is empty. Both operands are consumed whatever happens. On
/// success result holds the value to push and 0 is answered; otherwise
/// result is empty and the answer is the error code: 15 for a missing
/// operand, 19 for a wrong kind, 23 for a division by zero, 24 for a date
/// out of range, 8 or 14 for a count outside the bounds, 13 for a code that
/// is no operator.
int16_t ApplyFormulaOperator(uint16_t code, int32_t operandCount, FormulaOperand left,
                             FormulaOperand right, FormulaOperand& result);

/// AND (id 2) or OR (id 3) over the arguments in call order, first to last,
/// as the evaluator pops them: taken as they are, never resolved, so a cell
/// reference is a wrong kind (19). An empty slot is a missing argument
/// (15). AND stops checking at the first false argument. The arguments are
/// consumed; the answers are those of ApplyFormulaOperator, with 13 for
/// another id and 8 or 14 for a count outside 2..1000.
int16_t ApplyFormulaLogic(int16_t functionId, std::vector<FormulaOperand>& arguments,
                          FormulaOperand& result);

/// Compares two resolved operands for the comparison operators: exactly one
/// null is replaced by the empty value of the other's kind (false, 0, the
/// empty time, date or text), integers count as reals, the kinds must then
/// agree (else 19), and two nulls are equal. On success comparison is -1, 0
/// or 1 (left against right); the operands may have been replaced.
int16_t CompareOperands(FormulaOperand& left, FormulaOperand& right, int32_t* comparison);
/// Whether the comparison operator code holds for a comparison of -1, 0
/// or 1 (CompareOperands's answer).
bool ComparisonHolds(uint16_t code, int32_t comparison);
