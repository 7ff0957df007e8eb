#include "formula/FormulaFunctionCall.h"

std::span<const FormulaFunctionEntry> RangeFormulaFunctions() { return {}; }
