#include "formula/FormulaExpression.h"

#include <algorithm>

#include "cells/CompiledFormula.h"

namespace {

// The start and the end of an expression: operators without a token.
enum Sentinel : int32_t {
  kStartOperator = 512,
  kEndOperator = 513,
};

enum SyntaxErrorCode : int16_t {
  kOperandAfterOperand = 1,
  kMissingLeftOperand = 4,
  kMissingRightOperand = 5,
  kUnclosedParenthesis = 7,
  kEmptyExpression = 8,
  kSignAfterOperand = 9,
  kMisplacedToken = 13,
  kTooManyValues = 14,
  kStackMissing = 15,
  kTooLong = 17,
};

// IF is built-in id 1, the first call code.
constexpr int32_t kIfCall = kTokenFirstFunction;
// IF takes exactly condition, then-part and else-part.
constexpr size_t kIfArguments = 3;
// Argument counts whose count word would read as the end or the jump word.
constexpr size_t kCountHitsEnd = 999;
constexpr size_t kCountHitsJump = 1999;
// Count words of one- and two-operand operators.
constexpr int16_t kOneOperand = -2;
constexpr int16_t kTwoOperands = -3;

[[noreturn]] void Fail(int16_t code) { throw FormulaSyntaxError{code}; }

int32_t CodeAt(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
               int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= positions.size()) return kTokenEnd;
  const int32_t position = positions[static_cast<size_t>(index)];
  if (position < 0 || static_cast<size_t>(position) >= tokens.size()) return kTokenEnd;
  return tokens[static_cast<size_t>(position)];
}

bool IsCall(int32_t code) {
  return code == kTokenHostMethod || code == kTokenHostMethodByName ||
         (code >= kTokenFirstFunction && code <= kTokenLastFunction) ||
         (code >= kTokenFirstHostCommand && code <= kTokenLastHostCommand);
}

bool IsLeaf(int32_t code) {
  if (code >= kTokenTrue && code <= kTokenTime) return true;
  return code >= kTokenUnresolvedName && code <= kTokenUnderscoreName && !IsCall(code);
}

int32_t Precedence(int32_t code) {
  if (code == kStartOperator) return 1;
  if (code == kEndOperator) return 2;
  if (code <= kTokenLessOrEqual) return 3;
  if (code <= kTokenOr) return 4;
  if (code <= kTokenAnd) return 5;
  return 6;
}

void Append(std::vector<int16_t>& program, int32_t word) {
  // Checked here so that no formula can write past the program's buffer.
  if (program.size() >= static_cast<size_t>(kMaxProgramWords)) Fail(kTooLong);
  program.push_back(static_cast<int16_t>(word));
}

constexpr int32_t kNoNode = -1;

enum class NodeKind : uint8_t {
  kLeaf,      // one token that pushes a value: a literal, a name or a reference
  kOperator,  // an operator with its operands (512 and 513 have no token)
  kCall,      // a built-in function, a host method or a host command
};

// A node of the tree, kept by index in one array per compilation, so that
// parsing a formula does not allocate node by node.
struct Node {
  NodeKind kind = NodeKind::kLeaf;
  bool takesLeft = false;
  int32_t code = 0;
  int32_t tokenIndex = 0;
  int32_t left = kNoNode;   // a call's last argument
  int32_t right = kNoNode;
  int32_t next = kNoNode;   // as an argument, the one before it
  int32_t arguments = 0;
};

// Arrays kept from one compilation to the next; the parser calls nothing
// that could compile again while they are in use.
struct Scratch {
  std::vector<Node> nodes;
  std::vector<int32_t> operands;
  std::vector<int32_t> operators;
};

// What one formula of the longest kind leaves in the scratch arrays is
// given back rather than kept for the thread's life.
constexpr size_t kKeptNodes = 1024;

class Parser {
 public:
  Parser(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
         std::vector<int16_t>& program, Scratch& scratch)
      : tokens_(tokens), positions_(positions), program_(program), scratch_(scratch) {}

  /// Reads from the token at cursor to the end that fits where the
  /// expression stands; the cursor is left on that end. Answers the node
  /// of the expression's value.
  int32_t ParseExpression(int32_t& cursor, bool inParentheses, bool inArgument);
  void Emit(int32_t index);

 private:
  int32_t Code(int32_t index) const { return CodeAt(tokens_, positions_, index); }
  int32_t Add(NodeKind kind, int32_t code, int32_t tokenIndex, bool takesLeft) {
    Node node;
    node.kind = kind;
    node.code = code;
    node.tokenIndex = tokenIndex;
    node.takesLeft = takesLeft;
    scratch_.nodes.push_back(node);
    return static_cast<int32_t>(scratch_.nodes.size() - 1);
  }
  Node& At(int32_t index) { return scratch_.nodes[static_cast<size_t>(index)]; }
  /// Throws the syntax error of an operand that may not be there.
  void Check(int32_t index);
  void ParseCall(int32_t index, int32_t& cursor);
  void EmitCall(int32_t index);
  int32_t Position(int32_t index) { return positions_[static_cast<size_t>(At(index).tokenIndex)]; }

  const std::vector<uint16_t>& tokens_;
  const std::vector<int32_t>& positions_;
  std::vector<int16_t>& program_;
  Scratch& scratch_;
};

int32_t PopIndex(std::vector<int32_t>& stack) {
  const int32_t top = stack.back();
  stack.pop_back();
  return top;
}

void Parser::Check(int32_t index) {
  const Node& node = At(index);
  const int32_t code = node.code;
  const bool binaryOnly = (code >= kTokenEqual && code <= kTokenLessOrEqual) ||
                          (code >= kTokenOr && code <= kTokenPercent);
  if (binaryOnly && node.left == kNoNode) Fail(kMissingLeftOperand);
  if (code >= kTokenNot && code <= kTokenUnaryMinus && node.left != kNoNode) Fail(kSignAfterOperand);
  if (code != kTokenPercent && node.right == kNoNode) Fail(kMissingRightOperand);
}

int32_t Parser::ParseExpression(int32_t& cursor, bool inParentheses, bool inArgument) {
  // This expression's part of the shared stacks starts here; "empty" means
  // nothing above these marks.
  std::vector<int32_t>& operands = scratch_.operands;
  std::vector<int32_t>& operators = scratch_.operators;
  const size_t operandBase = operands.size();
  const size_t operatorBase = operators.size();
  operators.push_back(Add(NodeKind::kOperator, kStartOperator, -1, false));
  bool operandRead = false;
  for (;;) {
    const int32_t code = Code(cursor);
    if (code == kTokenOpenParenthesis) {
      if (operandRead) Fail(kOperandAfterOperand);
      ++cursor;
      const int32_t inner = ParseExpression(cursor, true, false);
      if (Code(cursor) != kTokenCloseParenthesis) Fail(kUnclosedParenthesis);
      ++cursor;
      operands.push_back(inner);
      operandRead = true;
      continue;
    }
    if (IsLeaf(code) || IsCall(code)) {
      if (operandRead) Fail(kOperandAfterOperand);
      if (IsLeaf(code)) {
        operands.push_back(Add(NodeKind::kLeaf, code, cursor, false));
        ++cursor;
      } else {
        const int32_t call = Add(NodeKind::kCall, code, cursor, false);
        ParseCall(call, cursor);
        operands.push_back(call);
      }
      operandRead = true;
      continue;
    }
    if (code == kTokenPercent) {
      if (operands.size() == operandBase) Fail(kMissingLeftOperand);
      const int32_t percent = Add(NodeKind::kOperator, kTokenPercent, cursor, true);
      At(percent).left = PopIndex(operands);
      ++cursor;
      operands.push_back(percent);
      operandRead = true;
      continue;
    }
    const bool atEnd = (inParentheses && code == kTokenCloseParenthesis) ||
                       (inArgument && (code == kTokenSeparator || code == kTokenCloseParenthesis)) ||
                       (!inParentheses && !inArgument && code == kTokenEnd);
    if (!atEnd && (code < kStartOperator || code > kTokenUnaryMinus)) Fail(kMisplacedToken);
    const int32_t newCode = atEnd ? kEndOperator : code;
    const int32_t tokenIndex = cursor;
    if (!atEnd) ++cursor;
    for (;;) {
      if (operators.size() == operatorBase) Fail(kStackMissing);
      const int32_t top = PopIndex(operators);
      if (Precedence(At(top).code) < Precedence(newCode)) {
        operators.push_back(top);
        break;
      }
      if (operands.size() == operandBase) Fail(kMissingRightOperand);
      const int32_t right = PopIndex(operands);
      int32_t left = kNoNode;
      if (At(top).takesLeft) {
        if (operands.size() == operandBase) Fail(kStackMissing);
        left = PopIndex(operands);
      }
      At(top).left = left;
      At(top).right = right;
      Check(top);
      operands.push_back(top);
    }
    if (atEnd) {
      if (operators.size() == operatorBase || At(operators.back()).code != kStartOperator) {
        Fail(kStackMissing);
      }
      if (operands.size() == operandBase) Fail(kEmptyExpression);
      if (operands.size() > operandBase + 1) Fail(kTooManyValues);
      const int32_t value = PopIndex(operands);
      operators.resize(operatorBase);
      return value;
    }
    operators.push_back(Add(NodeKind::kOperator, newCode, tokenIndex, operandRead));
    operandRead = false;
  }
}

void Parser::ParseCall(int32_t index, int32_t& cursor) {
  ++cursor;
  int32_t last = kNoNode;
  int32_t count = 0;
  if (Code(cursor) == kTokenOpenParenthesis) {
    ++cursor;
    if (Code(cursor) == kTokenCloseParenthesis) {
      ++cursor;
    } else {
      for (;;) {
        const int32_t argument = ParseExpression(cursor, false, true);
        At(argument).next = last;
        last = argument;
        ++count;
        const int32_t code = Code(cursor);
        ++cursor;
        if (code == kTokenCloseParenthesis) break;
        if (code != kTokenSeparator) Fail(kMisplacedToken);
      }
    }
  }
  Node& call = At(index);
  call.left = last;
  call.arguments = count;
  const size_t arguments = static_cast<size_t>(count);
  // IF has no defined result with other than three arguments.
  if (call.code == kIfCall && arguments < kIfArguments) Fail(kEmptyExpression);
  if (call.code == kIfCall && arguments > kIfArguments) Fail(kTooManyValues);
  // The count word of these would read as the end or the jump.
  if (arguments == kCountHitsEnd || arguments >= kCountHitsJump) Fail(kTooManyValues);
}

void Parser::Emit(int32_t index) {
  const Node& node = At(index);
  switch (node.kind) {
    case NodeKind::kLeaf:
      Append(program_, Position(index));
      return;
    case NodeKind::kOperator: {
      const int32_t left = node.left;
      const int32_t right = node.right;
      if (left != kNoNode) Emit(left);
      if (right != kNoNode) Emit(right);
      Append(program_, left != kNoNode && right != kNoNode ? kTwoOperands : kOneOperand);
      Append(program_, Position(index));
      return;
    }
    case NodeKind::kCall:
      EmitCall(index);
      return;
  }
}

void Parser::EmitCall(int32_t index) {
  const int32_t position = Position(index);
  const int32_t count = At(index).arguments;
  // The arguments are linked from the last to the first.
  if (At(index).code != kIfCall) {
    for (int32_t argument = At(index).left; argument != kNoNode; argument = At(argument).next) {
      Emit(argument);
    }
    Append(program_, -(count + 1));
    Append(program_, position);
    return;
  }
  const int32_t elsePart = At(index).left;
  const int32_t thenPart = At(elsePart).next;
  const int32_t condition = At(thenPart).next;
  Emit(condition);
  Append(program_, kOneOperand);
  Append(program_, position);
  const size_t elseDistance = program_.size();
  Append(program_, 0);
  Emit(elsePart);
  Append(program_, kProgramJump);
  const size_t thenDistance = program_.size();
  Append(program_, 0);
  Emit(thenPart);
  // Distances count from their own word: over E and the jump pair onto T,
  // and over T.
  program_[elseDistance] = static_cast<int16_t>(thenDistance - elseDistance + 1);
  program_[thenDistance] = static_cast<int16_t>(program_.size() - thenDistance);
}

}  // namespace

bool BuildFormulaProgram(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
                         std::vector<int16_t>& program, int16_t& error) {
  program.clear();
  error = 0;
  thread_local Scratch scratch;
  scratch.nodes.clear();
  scratch.operands.clear();
  scratch.operators.clear();
  // A leaf or an operator takes one word, a call two and IF four more.
  program.reserve(std::min(positions.size() * 2 + 4, static_cast<size_t>(kMaxProgramWords)));
  bool built = true;
  try {
    Parser parser(tokens, positions, program, scratch);
    int32_t cursor = 1;
    const int32_t top = parser.ParseExpression(cursor, false, false);
    parser.Emit(top);
    Append(program, kProgramEnd);
  } catch (const FormulaSyntaxError& failure) {
    program.clear();
    error = failure.code;
    built = false;
  }
  if (scratch.nodes.capacity() > kKeptNodes) scratch = Scratch();
  return built;
}
