/*
 * Checks BuildFormulaProgram against token lists written by hand, with no lexer involved. A test
 * fills a TokenList, which keeps the words and the start of each token in step, and Build passes
 * both to the parser and gathers what comes back. Accepted formulas are compared word for word
 * with the expected postfix program, refused ones by error code. The later tests generate long
 * lists to reach the limits on argument count, program length and nesting.
 */
#include "formula/FormulaExpression.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace formula_expression_test {

namespace {

// A token list written by hand: each token is its code followed by as many
// zero operand words as it takes, and the list starts with kind 1 and ends
// with the 0 word, as the lexer leaves it.
struct TokenList {
  std::vector<uint16_t> words{1};
  // Entry 0 stands for the kind word, so the first token added gets index 1, where the parser's
  // cursor starts.
  std::vector<int32_t> positions{0};

  TokenList& Add(uint16_t code, int32_t operandWords = 0) {
    // Taken before the code is pushed, so it is the index of the code itself. Operand words get no
    // entry: after a number at 1 the next token starts at 6.
    positions.push_back(static_cast<int32_t>(words.size()));
    words.push_back(code);
    words.insert(words.end(), static_cast<size_t>(operandWords), 0);
    return *this;
  }
  TokenList& Number() { return Add(772, 4); }
  TokenList& Cell() { return Add(1031, 5); }
  TokenList& End() { return Add(0); }
};

// Only 772 and 1031 receive operand words; another code, even the unknown 600, takes one word. The
// end word is added here, so callers leave it out.
TokenList Tokens(std::initializer_list<uint16_t> codes) {
  TokenList list;
  for (uint16_t code : codes) {
    if (code == 772) list.Number();
    else if (code == 1031) list.Cell();
    else list.Add(code);
  }
  return list.End();
}

struct Built {
  bool ok;
  std::vector<int16_t> program;
  int16_t error;
};

Built Build(const TokenList& list) {
  // The error starts at -1, which no case expects, so a refusal that left it unset would fail the
  // comparison.
  Built built{false, {}, -1};
  built.ok = BuildFormulaProgram(list.words, list.positions, built.program, built.error);
  return built;
}

constexpr uint16_t kNum = 772, kCell = 1031, kSep = 256, kOpen = 257, kClose = 258;
// Minus has two codes: 521 ranks with "+", while 532 binds tighter than "^" and "*". The cases
// choose between them by hand.
constexpr uint16_t kPlus = 520, kMinus = 521, kBar = 522, kPow = 523, kTimes = 524, kAmp = 528,
                   kPercent = 529, kNot = 530, kUMinus = 532, kEqual = 514, kGreater = 516;
constexpr uint16_t kPi = 770, kIf = 1280, kMax = 1294, kSum = 1296, kNow = 1290;

TEST(FormulaExpressionTest, ProgramsFollowPrecedenceAndGroupFromTheLeft) {
  struct Case {
    const char* formula;
    TokenList tokens;
    std::vector<int16_t> program;
  };
  // Operands are token positions, and an operator or call is a negative count word followed by its
  // own position. "^" and "*" share a rank, so =2*3^2 groups as (2*3)^2. Call arguments come out
  // last first, hence 15, 9, 3 for MAX. In the IF case the 4 at index 6 leads to index 10, the
  // then-part, and the 2 at index 9 leads to index 11, the end word.
  const Case cases[] = {
      // Positions: a number takes five words, so 1 + 2 * 3 puts the numbers at
      // 1, 7, 13 and the operators at 6, 12.
      {"=1+2*3", Tokens({kNum, kPlus, kNum, kTimes, kNum}), {1, 7, 13, -3, 12, -3, 6, -1000}},
      {"=2^3^2", Tokens({kNum, kPow, kNum, kPow, kNum}), {1, 7, -3, 6, 13, -3, 12, -1000}},
      {"=2*3^2", Tokens({kNum, kTimes, kNum, kPow, kNum}), {1, 7, -3, 6, 13, -3, 12, -1000}},
      // The prefix minus (521) is applied after "^".
      {"=-2^2", Tokens({kMinus, kNum, kPow, kNum}), {2, 8, -3, 7, -2, 1, -1000}},
      {"=2*-3", Tokens({kNum, kTimes, kUMinus, kNum}), {1, 8, -2, 7, -3, 6, -1000}},
      // A comparison binds more loosely than "+": A1 against B1+1.
      {"=A1=B1+1", Tokens({kCell, kEqual, kCell, kPlus, kNum}), {1, 8, 15, -3, 14, -3, 7, -1000}},
      {"=A1+1>B1", Tokens({kCell, kPlus, kNum, kGreater, kCell}), {1, 8, -3, 7, 14, -3, 13, -1000}},
      {"=--1", Tokens({kMinus, kUMinus, kNum}), {3, -2, 2, -2, 1, -1000}},
      {"=(1+2)*3", Tokens({kOpen, kNum, kPlus, kNum, kClose, kTimes, kNum}),
       {2, 8, -3, 7, 15, -3, 14, -1000}},
      {"=50%", Tokens({kNum, kPercent}), {1, -2, 6, -1000}},
      {"=MAX(1;2;3)", Tokens({kMax, kOpen, kNum, kSep, kNum, kSep, kNum, kClose}),
       {15, 9, 3, -4, 1, -1000}},
      {"=NOW", Tokens({kNow}), {-1, 1, -1000}},
      {"=NOW()", Tokens({kNow, kOpen, kClose}), {-1, 1, -1000}},
      {"=PI", Tokens({kPi}), {1, -1000}},
      {"=IF(A1>0;1;2)",
       Tokens({kIf, kOpen, kCell, kGreater, kNum, kSep, kNum, kSep, kNum, kClose}),
       {3, 10, -3, 9, -2, 1, 4, 22, -2000, 2, 16, -1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const Built built = Build(c.tokens);
    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_EQ(built.program, c.program);
  }
}

TEST(FormulaExpressionTest, StructuralFaultsAnswerTheirCodes) {
  struct Case {
    const char* formula;
    TokenList tokens;
    int16_t error;
  };
  // The code depends on which operand runs out first. In =1+ the 1 is popped as the right operand
  // and the left is missing, giving 15; in =+ there is nothing to pop, giving 5. An unclosed
  // parenthesis gives 13, because the inner expression meets the end word before the check for the
  // closing one is reached.
  const Case cases[] = {
      {"=A1 B1", Tokens({kCell, kCell}), 1},
      {"=PI()", Tokens({kPi, kOpen, kClose}), 1},
      {"=1(2)", Tokens({kNum, kOpen, kNum, kClose}), 1},
      {"=()", Tokens({kOpen, kClose}), 8},
      {"=", Tokens({}), 8},
      {"=A1|-3", Tokens({kCell, kBar, kMinus, kNum}), 15},
      {"=A1&-3", Tokens({kCell, kAmp, kMinus, kNum}), 15},
      {"=50%-3", Tokens({kNum, kPercent, kUMinus, kNum}), 9},
      {"=2~3", Tokens({kNum, kNot, kNum}), 9},
      {"=1+", Tokens({kNum, kPlus}), 15},
      {"=+", Tokens({kPlus}), 5},
      {"=---1", Tokens({kMinus, kUMinus, kUMinus, kNum}), 5},
      {"=*1", Tokens({kTimes, kNum}), 4},
      {"=%", Tokens({kPercent}), 4},
      {"=(1", Tokens({kOpen, kNum}), 13},
      {"=SUM(1", Tokens({kSum, kOpen, kNum}), 13},
      {"=1;2", Tokens({kNum, kSep, kNum}), 13},
      {"=)", Tokens({kClose}), 13},
      {"=(1;2)", Tokens({kOpen, kNum, kSep, kNum, kClose}), 13},
      {"=IF(1;2)", Tokens({kIf, kOpen, kNum, kSep, kNum, kClose}), 8},
      {"=IF", Tokens({kIf}), 8},
      {"=IF(1;2;3;4)", Tokens({kIf, kOpen, kNum, kSep, kNum, kSep, kNum, kSep, kNum, kClose}), 14},
      {"unknown code", Tokens({kNum, 600, kNum}), 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const Built built = Build(c.tokens);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, c.error);
    EXPECT_TRUE(built.program.empty());
  }
}

// PI is a leaf of one token word and one program word, so even 1998 arguments need only 2001
// program words and stay clear of the length limit.
TokenList CallWithArguments(size_t count) {
  TokenList list;
  list.Add(kSum).Add(kOpen);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list.Add(kSep);
    list.Add(kPi);
  }
  return list.Add(kClose).End();
}

TEST(FormulaExpressionTest, CountWordsThatWouldReadAsControlWordsAreRefused) {
  struct Case {
    size_t arguments;
    bool ok;
  };
  // 999 arguments make the count word -1000 (the end), 1999 make -2000.
  const Case cases[] = {{998, true}, {999, false}, {1000, true}, {1998, true}, {1999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Built built = Build(CallWithArguments(c.arguments));
    EXPECT_EQ(built.ok, c.ok);
    if (c.ok) {
      ASSERT_GE(built.program.size(), 3u);
      // The program closes with count word, call position and end word, so the count word is third
      // from last: -999 for 998 arguments.
      EXPECT_EQ(built.program[built.program.size() - 3], -static_cast<int16_t>(c.arguments + 1));
    } else {
      EXPECT_EQ(built.error, 14);
    }
  }
}

// 2047 signs fill the limit exactly, 1 + 4094 + 1 = 4096, so the end word is counted too.
TEST(FormulaExpressionTest, ProgramLongerThanItsBufferFailsWith17) {
  // Each "%" costs one token word and two program words.
  for (const size_t signs : {2046u, 2047u, 2100u}) {
    SCOPED_TRACE(signs);
    TokenList list;
    list.Number();
    for (size_t i = 0; i < signs; ++i) list.Add(kPercent);
    list.End();
    const Built built = Build(list);
    // 1 + 2 * signs words, then the end word: 4096 is the most.
    if (1 + 2 * signs + 1 <= 4096) {
      ASSERT_TRUE(built.ok) << built.error;
      EXPECT_EQ(built.program.size(), 1 + 2 * signs + 1);
    } else {
      EXPECT_FALSE(built.ok);
      EXPECT_EQ(built.error, 17);
    }
  }
}

TEST(FormulaExpressionTest, DeepParenthesesParse) {
  TokenList list;
  const int depth = 2000;
  for (int i = 0; i < depth; ++i) list.Add(kOpen);
  list.Number();
  for (int i = 0; i < depth; ++i) list.Add(kClose);
  const Built built = Build(list.End());
  ASSERT_TRUE(built.ok) << built.error;
  // Parentheses leave no words in the program. The number follows 2000 opening ones, so it sits at
  // position 2001.
  EXPECT_EQ(built.program, (std::vector<int16_t>{static_cast<int16_t>(depth + 1), -1000}));
}

}  // namespace

}  // namespace formula_expression_test
