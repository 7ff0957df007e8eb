#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "formula/FormulaExpression.h"

namespace formula_expression_groups_test {

namespace {

// Tokens of one word each (numbers and references without their operand
// words, which the parser does not read), from kind 1 to the 0 word.
struct Tokens {
  std::vector<uint16_t> words{1};
  std::vector<int32_t> positions{0};

  Tokens(std::initializer_list<uint16_t> codes) {
    for (uint16_t code : codes) {
      positions.push_back(static_cast<int32_t>(words.size()));
      words.push_back(code);
    }
    positions.push_back(static_cast<int32_t>(words.size()));
    words.push_back(0);
  }
};

constexpr uint16_t kNum = 772, kSep = 256, kOpen = 257, kClose = 258, kPlus = 520, kTimes = 524,
                   kPercent = 529, kSum = 1296;

// A group or an argument counts only its own operands: one the enclosing
// expression already holds may not stand in for one missing inside.
TEST(FormulaExpressionGroupsTest, AGroupDoesNotBorrowTheEnclosingOperands) {
  struct Case {
    const char* formula;
    Tokens tokens;
    int16_t error;
  };
  const Case cases[] = {
      {"=1+()", {kNum, kPlus, kOpen, kClose}, 8},
      {"=1+(%)", {kNum, kPlus, kOpen, kPercent, kClose}, 4},
      {"=1+(+)", {kNum, kPlus, kOpen, kPlus, kClose}, 5},
      {"=2*(3+)", {kNum, kTimes, kOpen, kNum, kPlus, kClose}, 15},
      {"=1+SUM(1;)", {kNum, kPlus, kSum, kOpen, kNum, kSep, kClose}, 8},
      {"=1+SUM(%)", {kNum, kPlus, kSum, kOpen, kPercent, kClose}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    std::vector<int16_t> program{7};
    int16_t error = -1;
    EXPECT_FALSE(BuildFormulaProgram(c.tokens.words, c.tokens.positions, program, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(program.empty());
  }
}

}  // namespace

}  // namespace formula_expression_groups_test
