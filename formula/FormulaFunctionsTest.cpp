/*
 * Pins down the answers given for formula function ids: argument bounds, volatility, call codes,
 * constant tokens and English names. Ids run from 1 to 51, and three of the tests also ask for ids
 * just outside that range, so the answers there are fixed too. The expected values are spelled out
 * here rather than taken from the code under test, so a changed id, bound or name shows up as a
 * failure.
 */
#include "formula/FormulaFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/strings/VUniStr.h"

namespace formula_functions_test {

namespace {

// Characters are read from position 1 up to the length. The cast keeps a single byte of a
// character, which is enough for the ASCII names compared here.
std::string Narrow(VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(static_cast<char>(text.GetCharAt(i)));
  return out;
}

TEST(FormulaFunctionIds, ArgumentBoundsOfEveryId) {
  // Runs of ids with the same bounds, in id order.
  struct Run {
    int16_t first;
    int16_t last;
    int16_t minimum;
    int16_t maximum;
  };
  const Run kRuns[] = {
      {1, 1, 3, 3},       {2, 3, 2, 1000},    {4, 5, 0, 0},   {6, 7, 1, 1},   {8, 8, 1, 2},
      {9, 9, 2, 3},       {10, 10, 1, 1},     {11, 11, 0, 0}, {12, 12, 2, 4}, {13, 13, 0, 0},
      {14, 20, 1, 1000},  {21, 21, 0, 0},     {22, 22, 1, 1}, {23, 23, 2, 2}, {24, 26, 1, 1},
      {27, 27, 0, 0},     {28, 33, 1, 1},     {34, 34, 0, 0}, {35, 35, 1, 1}, {36, 36, 3, 3},
      {37, 37, 2, 2},     {38, 39, 0, 1},     {40, 40, 1, 1}, {41, 41, 2, 2}, {42, 42, 1, 1},
      {43, 51, 3, 3},
  };
  int16_t expectedId = kFirstFunctionId;
  for (const Run& run : kRuns) {
    // The runs must leave no gap: after the run for ids 2 to 3 the next one has to start at 4.
    // Together with the check after the loop this proves that the table covers the whole id range.
    ASSERT_EQ(run.first, expectedId);
    for (int16_t id = run.first; id <= run.last; ++id) {
      const FunctionArgumentBounds bounds = GetFunctionArgumentBounds(id);
      EXPECT_EQ(bounds.minimum, run.minimum) << "id " << id;
      EXPECT_EQ(bounds.maximum, run.maximum) << "id " << id;
    }
    expectedId = static_cast<int16_t>(run.last + 1);
  }
  EXPECT_EQ(expectedId, kLastFunctionId + 1);
  for (int16_t outside : {int16_t{0}, int16_t{52}, int16_t{-1}}) {
    EXPECT_EQ(GetFunctionArgumentBounds(outside).maximum, 0) << outside;
  }
}

TEST(FormulaFunctionIds, VolatileIdsCallCodesAndConstants) {
  for (int16_t id = -1; id <= kLastFunctionId + 1; ++id) {
    const bool isVolatile = id == 11 || id == 13 || id == 21 || id == 40 || id == 41 || id == 42;
    EXPECT_EQ(IsVolatileFunction(id), isVolatile) << "id " << id;
    const bool inside = id >= 1 && id <= 51;
    // Id 1 gives 1280 and id 51 gives 1330, while -1, 0 and 52, which the loop also visits, give
    // 0.
    EXPECT_EQ(FunctionCallCode(id), inside ? 1279 + id : 0) << "id " << id;
  }
  EXPECT_EQ(FunctionIdOfCode(1280), 1);
  EXPECT_EQ(FunctionIdOfCode(1330), 51);
  EXPECT_EQ(FunctionIdOfCode(1279), 0);
  EXPECT_EQ(FunctionIdOfCode(1331), 0);
  EXPECT_EQ(FunctionConstantToken(4), 768);
  EXPECT_EQ(FunctionConstantToken(5), 769);
  EXPECT_EQ(FunctionConstantToken(27), 770);
  EXPECT_EQ(FunctionConstantToken(17), 0);
}

TEST(FormulaFunctionIds, EnglishNamesAndTheirLookupAreInverse) {
  struct Case {
    int16_t id;
    const char* name;
  };
  const Case kNamed[] = {{1, "IF"},     {2, "AND"},   {3, "OR"},    {11, "NOW"},  {14, "MIN"},
                         {15, "MAX"},   {16, "AVERAGE"}, {17, "SUM"}, {18, "COUNT"}, {22, "ABS"},
                         {24, "SQRT"},  {25, "LN"},   {26, "EXP"},  {27, "PI"},   {28, "SIN"},
                         {29, "COS"},   {30, "TAN"},  {31, "ASIN"}, {32, "ACOS"}, {33, "ATAN"}};
  int32_t named = 0;
  for (int16_t id = 0; id <= kLastFunctionId + 1; ++id) {
    VUniStr31 name;
    // A known text goes in first to show that a lookup without a result leaves the caller's string
    // as it was.
    name.SetFromWinCString("untouched");
    const Case* expected = nullptr;
    for (const Case& c : kNamed) {
      if (c.id == id) expected = &c;
    }
    EXPECT_EQ(FindEnglishFunctionName(id, name), expected != nullptr) << "id " << id;
    if (expected == nullptr) {
      EXPECT_EQ(Narrow(name), "untouched");
      continue;
    }
    ++named;
    EXPECT_EQ(Narrow(name), expected->name);
    EXPECT_EQ(FindFunctionIdByEnglishName(name), id);
  }
  // Catches a listed id that the loop does not visit, which would otherwise go unchecked.
  EXPECT_EQ(named, static_cast<int32_t>(std::size(kNamed)));
}

TEST(FormulaFunctionIds, EnglishLookupIsCaseBlindButLiteral) {
  struct Case {
    const char* text;
    int16_t id;
  };
  // SU@ and S@ expect 0 because @ does not stand for further characters. SUMS, SU and the trailing
  // space show that the whole text has to match.
  const Case kCases[] = {{"sum", 17}, {"Average", 16}, {"aTaN", 33}, {"SU@", 0}, {"S@", 0},
                         {"SUMS", 0}, {"SU", 0},        {"", 0},     {"MID", 0}, {"SUM ", 0}};
  for (const Case& c : kCases) {
    VUniStr31 name;
    name.SetFromWinCString(c.text);
    EXPECT_EQ(FindFunctionIdByEnglishName(name), c.id) << c.text;
  }
}

}  // namespace

}  // namespace formula_functions_test
