#include "formula/FormulaExpression.h"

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

template <typename T>
std::unique_ptr<T> Pop(std::vector<std::unique_ptr<T>>& stack) {
  std::unique_ptr<T> top = std::move(stack.back());
  stack.pop_back();
  return top;
}

}  // namespace

void FormulaLeafNode::Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) {
  Append(program, positions[static_cast<size_t>(tokenIndex_)]);
}

void FormulaOperatorNode::SetOperands(std::unique_ptr<FormulaNode> left,
                                      std::unique_ptr<FormulaNode> right) {
  left_ = std::move(left);
  right_ = std::move(right);
}

void FormulaOperatorNode::Check() const {
  const bool binaryOnly = (code_ >= kTokenEqual && code_ <= kTokenLessOrEqual) ||
                          (code_ >= kTokenOr && code_ <= kTokenPercent);
  if (binaryOnly && !left_) Fail(kMissingLeftOperand);
  if (code_ >= kTokenNot && code_ <= kTokenUnaryMinus && left_) Fail(kSignAfterOperand);
  if (code_ != kTokenPercent && !right_) Fail(kMissingRightOperand);
}

void FormulaOperatorNode::Emit(const std::vector<int32_t>& positions,
                               std::vector<int16_t>& program) {
  if (left_) left_->Emit(positions, program);
  if (right_) right_->Emit(positions, program);
  Append(program, left_ && right_ ? kTwoOperands : kOneOperand);
  Append(program, positions[static_cast<size_t>(tokenIndex_)]);
}

void FormulaExpression::Parse(const std::vector<uint16_t>& tokens,
                              const std::vector<int32_t>& positions, int32_t& cursor,
                              bool inParentheses, bool inArgument) {
  std::vector<std::unique_ptr<FormulaNode>> operands;
  std::vector<std::unique_ptr<FormulaOperatorNode>> operators;
  operators.push_back(std::make_unique<FormulaOperatorNode>(kStartOperator, -1, false));
  bool operandRead = false;
  for (;;) {
    const int32_t code = CodeAt(tokens, positions, cursor);
    if (code == kTokenOpenParenthesis) {
      if (operandRead) Fail(kOperandAfterOperand);
      ++cursor;
      auto inner = std::make_unique<FormulaExpression>();
      inner->Parse(tokens, positions, cursor, true, false);
      if (CodeAt(tokens, positions, cursor) != kTokenCloseParenthesis) Fail(kUnclosedParenthesis);
      ++cursor;
      operands.push_back(std::move(inner));
      operandRead = true;
      continue;
    }
    if (IsLeaf(code) || IsCall(code)) {
      if (operandRead) Fail(kOperandAfterOperand);
      if (IsLeaf(code)) {
        operands.push_back(std::make_unique<FormulaLeafNode>(code, cursor));
        ++cursor;
      } else {
        auto call = std::make_unique<FormulaCallNode>(code, cursor);
        call->Parse(tokens, positions, cursor);
        operands.push_back(std::move(call));
      }
      operandRead = true;
      continue;
    }
    if (code == kTokenPercent) {
      if (operands.empty()) Fail(kMissingLeftOperand);
      auto percent = std::make_unique<FormulaOperatorNode>(kTokenPercent, cursor, true);
      percent->SetOperands(Pop(operands), nullptr);
      ++cursor;
      operands.push_back(std::move(percent));
      operandRead = true;
      continue;
    }
    const bool atEnd = (inParentheses && code == kTokenCloseParenthesis) ||
                       (inArgument && (code == kTokenSeparator || code == kTokenCloseParenthesis)) ||
                       (!inParentheses && !inArgument && code == kTokenEnd);
    if (!atEnd && (code < kStartOperator || code > kTokenUnaryMinus)) Fail(kMisplacedToken);
    const int32_t newCode = atEnd ? kEndOperator : code;
    auto node = std::make_unique<FormulaOperatorNode>(newCode, cursor, operandRead);
    if (!atEnd) ++cursor;
    for (;;) {
      if (operators.empty()) Fail(kStackMissing);
      std::unique_ptr<FormulaOperatorNode> top = Pop(operators);
      if (Precedence(top->GetCode()) < Precedence(newCode)) {
        operators.push_back(std::move(top));
        break;
      }
      if (operands.empty()) Fail(kMissingRightOperand);
      std::unique_ptr<FormulaNode> right = Pop(operands);
      std::unique_ptr<FormulaNode> left;
      if (top->TakesLeft()) {
        if (operands.empty()) Fail(kStackMissing);
        left = Pop(operands);
      }
      top->SetOperands(std::move(left), std::move(right));
      top->Check();
      operands.push_back(std::move(top));
    }
    if (atEnd) {
      if (operators.empty() || operators.back()->GetCode() != kStartOperator) Fail(kStackMissing);
      if (operands.empty()) Fail(kEmptyExpression);
      if (operands.size() > 1) Fail(kTooManyValues);
      value_ = Pop(operands);
      return;
    }
    operators.push_back(std::move(node));
    operandRead = false;
  }
}

void FormulaExpression::Emit(const std::vector<int32_t>& positions,
                             std::vector<int16_t>& program) {
  value_->Emit(positions, program);
}

void FormulaCallNode::Parse(const std::vector<uint16_t>& tokens,
                            const std::vector<int32_t>& positions, int32_t& cursor) {
  ++cursor;
  if (CodeAt(tokens, positions, cursor) == kTokenOpenParenthesis) {
    ++cursor;
    if (CodeAt(tokens, positions, cursor) == kTokenCloseParenthesis) {
      ++cursor;
    } else {
      for (;;) {
        auto argument = std::make_unique<FormulaExpression>();
        argument->Parse(tokens, positions, cursor, false, true);
        arguments_.push_back(std::move(argument));
        const int32_t code = CodeAt(tokens, positions, cursor);
        ++cursor;
        if (code == kTokenCloseParenthesis) break;
        if (code != kTokenSeparator) Fail(kMisplacedToken);
      }
    }
  }
  // IF has no defined result with other than three arguments.
  if (code_ == kIfCall && arguments_.size() < kIfArguments) Fail(kEmptyExpression);
  if (code_ == kIfCall && arguments_.size() > kIfArguments) Fail(kTooManyValues);
  // The count word of these would read as the end or the jump.
  if (arguments_.size() == kCountHitsEnd || arguments_.size() >= kCountHitsJump) {
    Fail(kTooManyValues);
  }
}

void FormulaCallNode::Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) {
  const int32_t position = positions[static_cast<size_t>(tokenIndex_)];
  if (code_ != kIfCall) {
    for (size_t i = arguments_.size(); i > 0; --i) arguments_[i - 1]->Emit(positions, program);
    Append(program, -static_cast<int32_t>(arguments_.size() + 1));
    Append(program, position);
    return;
  }
  arguments_[0]->Emit(positions, program);
  Append(program, kOneOperand);
  Append(program, position);
  const size_t elseDistance = program.size();
  Append(program, 0);
  arguments_[2]->Emit(positions, program);
  Append(program, kProgramJump);
  const size_t thenDistance = program.size();
  Append(program, 0);
  arguments_[1]->Emit(positions, program);
  // Distances count from their own word: over E and the jump pair onto T,
  // and over T.
  program[elseDistance] = static_cast<int16_t>(thenDistance - elseDistance + 1);
  program[thenDistance] = static_cast<int16_t>(program.size() - thenDistance);
}

bool BuildFormulaProgram(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
                         std::vector<int16_t>& program, int16_t& error) {
  program.clear();
  error = 0;
  try {
    FormulaExpression top;
    int32_t cursor = 1;
    top.Parse(tokens, positions, cursor, false, false);
    top.Emit(positions, program);
    Append(program, kProgramEnd);
  } catch (const FormulaSyntaxError& failure) {
    program.clear();
    error = failure.code;
    return false;
  }
  return true;
}
