#pragma once

#include <cstdint>

class VString;

// The built-in function ids 1 to 51, shared by the compiler, the text
// writer and the evaluator. A call token is the id + 1279.

enum FormulaFunctionId : int16_t {
  kFunctionIf = 1,
  kFunctionAnd = 2,
  kFunctionOr = 3,
  kFunctionTrue = 4,
  kFunctionFalse = 5,
  kFunctionNot = 6,
  kFunctionIsEmpty = 7,
  kFunctionText = 8,
  kFunctionMid = 9,
  kFunctionLen = 10,
  kFunctionNow = 11,
  kFunctionDateAdd = 12,
  kFunctionTime = 13,
  kFunctionMin = 14,
  kFunctionMax = 15,
  kFunctionAverage = 16,
  kFunctionSum = 17,
  kFunctionCount = 18,
  kFunctionVarP = 19,
  kFunctionStdevP = 20,
  kFunctionRand = 21,
  kFunctionAbs = 22,
  kFunctionRound = 23,
  kFunctionSqrt = 24,
  kFunctionLn = 25,
  kFunctionExp = 26,
  kFunctionPi = 27,
  kFunctionSin = 28,
  kFunctionCos = 29,
  kFunctionTan = 30,
  kFunctionAsin = 31,
  kFunctionAcos = 32,
  kFunctionAtan = 33,
  kFunctionWindow = 34,
  kFunctionType = 35,
  kFunctionLookup = 36,
  kFunctionMatchText = 37,
  kFunctionColumnName = 38,
  kFunctionRowName = 39,
  kFunctionRef = 40,
  kFunctionRange = 41,
  kFunctionEvaluate = 42,
  kFunctionPvAnnuity = 43,
  kFunctionPvAmount = 44,
  kFunctionFvAnnuity = 45,
  kFunctionFvAmount = 46,
  kFunctionNperLoan = 47,
  kFunctionNperGrowth = 48,
  kFunctionRateAnnuity = 49,
  kFunctionRateGrowth = 50,
  kFunctionPayment = 51,
};

constexpr int16_t kFirstFunctionId = kFunctionIf;
constexpr int16_t kLastFunctionId = kFunctionPayment;
/// The call code of id 1; id i is called by kFunctionCallBase + i.
constexpr int16_t kFunctionCallBase = 1279;

/// The argument counts a function's handler accepts. IF takes 3 at compile
/// time; its handler checks only the condition.
struct FunctionArgumentBounds {
  int16_t minimum = 0;
  int16_t maximum = 0;
};

/// The bounds of an id; {0, 0} outside 1..51.
FunctionArgumentBounds GetFunctionArgumentBounds(int16_t id);
/// Ids 11, 13, 21, 40, 41 and 42: their calls make a formula volatile.
bool IsVolatileFunction(int16_t id);
/// id + 1279, or 0 outside 1..51.
uint16_t FunctionCallCode(int16_t id);
/// code - 1279 for 1280..1330, else 0.
int16_t FunctionIdOfCode(uint16_t code);
/// The constant token the compiler writes for ids 4, 5 and 27 (768, 769,
/// 770); 0 for every other id.
uint16_t FunctionConstantToken(int16_t id);

/// The fixed English name of one of the twenty ids that have one into
/// name; false (name untouched) for the others.
bool FindEnglishFunctionName(int16_t id, VString& name);
/// The id whose fixed English name the name is, compared case-blind but
/// literally; 0 when none.
int16_t FindFunctionIdByEnglishName(VString& name);
