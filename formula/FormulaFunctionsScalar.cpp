#include "formula/FormulaFunctionCall.h"

std::span<const FormulaFunctionEntry> ScalarFormulaFunctions() { return {}; }
