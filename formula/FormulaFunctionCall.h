#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/values/VValue.h"

class CellArea;
class FormulaContent;
class FormulaValueStack;

/// What a built-in function's handler works on: the evaluator's stack (the
/// count word on top, then the first argument), the formula and the area
/// that owns it, and the formula cell.
struct FormulaFunctionCall {
  int16_t id;
  FormulaValueStack& stack;
  FormulaContent& content;
  CellArea& area;
  int32_t column;
  int32_t row;

  /// Pops the count word against the id's bounds and that many arguments,
  /// first argument first, each resolved when resolve is set (a cell in
  /// error reads as its value, null). Throws 15 for a missing one.
  std::vector<std::unique_ptr<VValue>> PopArguments(bool resolve);
};

/// A handler pops what it consumes and pushes exactly one value, or throws
/// lumoSyntaxError / lumoRuntimeError with what it popped already freed.
using FormulaFunctionHandler = void (*)(FormulaFunctionCall& call);

struct FormulaFunctionEntry {
  int16_t id;
  FormulaFunctionHandler handler;
};

/// The handler registered for a built-in id, or null: an id without one
/// raises 29 when called.
FormulaFunctionHandler FindFormulaFunctionHandler(int16_t id);

// Each family registers its ids in its own file; FindFormulaFunctionHandler
// looks through them all.
/// Scalar functions: logic, text, rounding, mathematics, dates, references
/// from text, host evaluation, finance, window, random.
std::span<const FormulaFunctionEntry> ScalarFormulaFunctions();
/// Range aggregates and lookups.
std::span<const FormulaFunctionEntry> RangeFormulaFunctions();
