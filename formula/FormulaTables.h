#pragma once

#include <cstdint>

class FormulaCharMap;
class FormulaFunctionList;

// The formula language's tables, built from the plug-in's resource file
// when the package is made and freed with it; null before and after. A
// test may put its own in place for its duration and restore the former.
extern FormulaCharMap* gFormulaCharMap;        // STR# 12257 items 1 and 2
extern FormulaFunctionList* gLumoFunctionList;  // STR# 12258
extern FormulaFunctionList* gTaloFunctionList;  // STR# 12280

enum FormulaResourceId : int16_t {
  kFormulaCharMapList = 12257,
  kLumoFunctionList = 12258,
  kTaloFunctionList = 12280,
};

/// Builds the three tables (missing lists give empty ones).
void InitFormulaTables();
void FreeFormulaTables();
