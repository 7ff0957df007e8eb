/*
 * Takes a built-in function's arguments off the evaluator's stack and finds its handler by id,
 * scalar table first, then the range table.
 */
#include "formula/FormulaFunctionCall.h"

#include "formula/FormulaEvaluator.h"
#include "formula/FormulaFunctions.h"

std::vector<std::unique_ptr<VValue>> FormulaFunctionCall::PopArguments(bool resolve) {
  const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
  const int32_t count = CheckArgumentCount(stack, bounds.minimum, bounds.maximum);
  std::vector<std::unique_ptr<VValue>> arguments;
  arguments.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    VValue* value = stack.Pop();
    if (!value) throw lumoSyntaxError{kFormulaErrorMissingOperand};
    arguments.emplace_back(value);
  }
  if (!resolve) return arguments;
  // Resolving starts only after the last pop, so a missing operand is reported before any
  // reference is read. The raw pointer is handed over and whatever it holds afterwards is owned
  // again.
  for (auto& argument : arguments) {
    VValue* value = argument.release();
    ResolveReferenceValue(value);
    argument.reset(value);
  }
  return arguments;
}

FormulaFunctionHandler FindFormulaFunctionHandler(int16_t id) {
  for (auto family : {ScalarFormulaFunctions(), RangeFormulaFunctions()}) {
    for (const FormulaFunctionEntry& entry : family) {
      if (entry.id == id) return entry.handler;
    }
  }
  return nullptr;
}
