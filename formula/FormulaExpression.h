#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// The expression parser: the compiler's second pass. It reads the token
/// list through the start word of each token (positions[0] is the formula
/// kind word), builds a tree by operator precedence with two stacks, checks
/// its structure and writes the postfix program that ends with -1000. The
/// tree lives for one compilation only.
class FormulaNode {
 public:
  FormulaNode() = default;
  FormulaNode(const FormulaNode&) = delete;
  FormulaNode& operator=(const FormulaNode&) = delete;
  virtual ~FormulaNode() = default;

  /// Appends this node's code to the program.
  virtual void Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) = 0;
};

/// One token that pushes a value: a literal, a name or a reference.
class FormulaLeafNode : public FormulaNode {
 public:
  FormulaLeafNode(int32_t code, int32_t tokenIndex) : code_(code), tokenIndex_(tokenIndex) {}
  void Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) override;

 private:
  int32_t code_;
  int32_t tokenIndex_;
};

/// An operator with its operands; 512 and 513 stand for the start and the
/// end of an expression and have no token.
class FormulaOperatorNode : public FormulaNode {
 public:
  FormulaOperatorNode(int32_t code, int32_t tokenIndex, bool takesLeft)
      : code_(code), tokenIndex_(tokenIndex), takesLeft_(takesLeft) {}
  void Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) override;

  int32_t GetCode() const { return code_; }
  bool TakesLeft() const { return takesLeft_; }
  void SetOperands(std::unique_ptr<FormulaNode> left, std::unique_ptr<FormulaNode> right);
  /// Throws the syntax error of an operand that may not be there.
  void Check() const;

 private:
  int32_t code_;
  int32_t tokenIndex_;
  bool takesLeft_;
  std::unique_ptr<FormulaNode> left_;
  std::unique_ptr<FormulaNode> right_;
};

/// A parenthesised expression, an argument or the whole formula.
class FormulaExpression : public FormulaNode {
 public:
  FormulaExpression() = default;
  /// Reads from the token at cursor to the end that fits where the
  /// expression stands; the cursor is left on that end.
  void Parse(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
             int32_t& cursor, bool inParentheses, bool inArgument);
  void Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) override;

 private:
  std::unique_ptr<FormulaNode> value_;
};

/// A built-in function, a host method or a host command with its arguments.
class FormulaCallNode : public FormulaNode {
 public:
  FormulaCallNode(int32_t code, int32_t tokenIndex) : code_(code), tokenIndex_(tokenIndex) {}
  void Parse(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
             int32_t& cursor);
  void Emit(const std::vector<int32_t>& positions, std::vector<int16_t>& program) override;

 private:
  int32_t code_;
  int32_t tokenIndex_;
  std::vector<std::unique_ptr<FormulaExpression>> arguments_;
};

/// Thrown inside the parser with the syntax error's code.
struct FormulaSyntaxError {
  int16_t code;
};

/// The program of the token list into program; on a syntax error the
/// error's code and false.
bool BuildFormulaProgram(const std::vector<uint16_t>& tokens, const std::vector<int32_t>& positions,
                         std::vector<int16_t>& program, int16_t& error);
