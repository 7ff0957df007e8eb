#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FormulaFunctionList;
class VString;

/// Turns a formula of the older document format into formula text in A1
/// syntax. The older form is a length byte, then a postfix program of code
/// bytes with their operands; 16- and 32-bit integers are swapped when the
/// stream says so, extended reals are always big-endian.
///
/// The text is parenthesised so that the expression parser reads it as the
/// postfix program meant: every operand that the parser would bind
/// differently is put in parentheses. A formula that cannot be converted
/// (an operand stack past its limit, an operator without its operands, an
/// element cut short by the length byte or by the end of the caller's
/// bytes, operands left over at the end) throws LumoLanguageErrorKind
/// kUnconvertibleFormula.
class LegacyFormulaConverter {
 public:
  /// The kind thrown for a formula that cannot be converted.
  static constexpr int32_t kUnconvertibleFormula = 18;
  /// The deepest operand stack an older formula may build.
  static constexpr size_t kMaxOperands = 64;

  /// list names the built-in functions (the area's list); taloArea marks
  /// host method calls with "©"; (column, row) is the formula cell, which
  /// relative references are offsets from.
  LegacyFormulaConverter(const FormulaFunctionList& list, bool taloArea, bool swaps,
                         int32_t column, int32_t row);
  LegacyFormulaConverter(const LegacyFormulaConverter&) = delete;
  LegacyFormulaConverter& operator=(const LegacyFormulaConverter&) = delete;

  /// Replaces out by the text of the formula at bytes (its length byte
  /// first); size is how many bytes the caller can give. Throws
  /// LumoLanguageErrorKind kUnconvertibleFormula.
  void Convert(const uint8_t* bytes, size_t size, VString& out);

 private:
  // An operand's text runs from start to the start of the next operand (or
  // the end of the text). legacyRank is the older format's precedence (0 for
  // a plain operand), parserRank the expression parser's.
  struct Operand {
    size_t start;
    int32_t legacyRank;
    int32_t parserRank;
  };

  struct Popped {
    std::u16string text;
    int32_t legacyRank;
    int32_t parserRank;
  };

  struct LegacyReference {
    int32_t rowValue;
    int32_t columnValue;
    bool rowRelative;
    bool columnRelative;
  };

  // Reading within the formula.
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadLong();
  std::u16string ReadPascalText();
  LegacyReference ReadReference();

  // One element; false when its code ends the conversion.
  bool ConvertElement(uint8_t code);
  void PushOperand(const std::u16string& text, int32_t parserRank);
  void BinaryOperator(uint8_t code);
  void BuiltInFunction(int16_t id);
  void RangeFunction(int16_t id, int32_t rangeCount);
  void LookupFunction();
  void AppendRangeArguments(std::u16string& text, int32_t count, bool afterArgument);
  void HostMethodCall();
  void LogicalNot();
  void Negation();
  void Percent();

  /// Takes the top count operands off the stack and out of the text, first
  /// one first; refuses the formula when fewer are there.
  std::vector<Popped> PopOperands(size_t count);
  std::u16string FunctionName(int16_t id) const;
  void AppendReference(std::u16string& out, const LegacyReference& reference, bool standalone) const;
  void AppendRange(std::u16string& out, const LegacyReference& first,
                   const LegacyReference& second) const;
  [[noreturn]] static void Refuse();

  const FormulaFunctionList& list_;
  bool taloArea_;
  bool swaps_;
  int32_t column_;
  int32_t row_;

  const uint8_t* bytes_ = nullptr;
  size_t position_ = 0;
  size_t end_ = 0;
  std::u16string text_;
  std::vector<Operand> operands_;
};
