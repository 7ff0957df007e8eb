#pragma once

#include <cstdint>
#include <vector>

class CellArea;
class VValue;

/// Formula error codes. Codes below 19 are syntax errors: a formula's own
/// stays until it is compiled again. From 19 on they are runtime errors of
/// one evaluation, recomputed at the next read.
enum FormulaErrorCode : int16_t {
  kFormulaNoError = 0,
  kFormulaErrorNoValue = 8,          // no value left, too few arguments
  kFormulaErrorBadToken = 13,        // a code or a program word that cannot stand here
  kFormulaErrorTooManyValues = 14,   // more than one value left, too many arguments
  kFormulaErrorMissingOperand = 15,  // an operand or the count word missing
  kFormulaErrorUnderscoreName = 16,  // a "_" name was evaluated
  kFormulaErrorCannotEncode = 17,
  kFormulaErrorRestricted = 18,      // a host call in a restricted Talo area
  kFormulaErrorWrongKind = 19,       // the first runtime code
  kFormulaErrorFieldUnreadable = 20,
  kFormulaErrorOutsideSheet = 21,    // also an unknown named cell
  kFormulaErrorNoArea = 22,
  kFormulaErrorDivisionByZero = 23,
  kFormulaErrorDomain = 24,
  kFormulaErrorNoSolution = 27,
  kFormulaErrorCircular = 28,
  kFormulaErrorNoResult = 29,        // also a reference to a deleted row or column
};

// The formula exceptions, thrown by value and caught by the evaluation that
// runs the formula.
/// A syntax code (below 19).
struct lumoSyntaxError {
  int32_t code;
};
/// A runtime code (19 and up).
struct lumoRuntimeError {
  int32_t code;
};
/// A text the lexer could not encode; stored as code 17.
struct lumoEncodeError {};

/// The evaluator's stack of owned values; the top is the last pushed. What
/// is left on it when it goes is deleted.
class FormulaValueStack {
 public:
  FormulaValueStack() = default;
  ~FormulaValueStack();
  FormulaValueStack(const FormulaValueStack&) = delete;
  FormulaValueStack& operator=(const FormulaValueStack&) = delete;

  /// Takes the value over.
  void Push(VValue* value) { values_.push_back(value); }
  /// The top value, now the caller's; null when the stack is empty.
  VValue* Pop();
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }
  /// Deletes every value.
  void Clear();

 private:
  std::vector<VValue*> values_;
};

/// Pops the count word (a 16-bit integer value, else lumoSyntaxError 15,
/// also on an empty stack) and answers the number of arguments it counts;
/// fewer than minimum throws lumoSyntaxError 8, more than maximum 14.
int32_t CheckArgumentCount(FormulaValueStack& stack, int32_t minimum, int32_t maximum);

/// A cell reference becomes a new value of the cell it names (a linked
/// cell's from its column source; a formula evaluated first; a missing or
/// empty cell null) and the reference is deleted; any other value stays.
/// Answers 0, or the error code of a referenced formula in error.
int16_t ResolveReferenceValue(VValue*& value);

/// Tests only: false sends every formula through the general run, so that
/// both runs can be compared.
void SetFormulaFastPath(bool enabled);

/// How many evaluations run nested on this thread (each host process runs
/// on a thread of its own).
int32_t FormulaEvaluationNesting();
