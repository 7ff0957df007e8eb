#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cells/CompiledFormula.h"

class CellArea;
class VString;

/// The compiler's first pass: reads formula text into the token list and
/// the start word of each token, resolving names against the area, the
/// function lists and the host. Errors are thrown as FormulaSyntaxError.
class FormulaLexer {
 public:
  /// (column, row) is the formula cell; the shifts are added to "$"
  /// columns and rows.
  FormulaLexer(CellArea& area, VString& text, int32_t column, int32_t row, int32_t columnShift,
               int32_t rowShift, bool exchange);
  FormulaLexer(const FormulaLexer&) = delete;
  FormulaLexer& operator=(const FormulaLexer&) = delete;

  /// The whole text; throws FormulaSyntaxError on the first fault.
  void Run();

  const std::vector<uint16_t>& Tokens() const { return tokens_; }
  const std::vector<int32_t>& Positions() const { return positions_; }
  int16_t UnresolvedCount() const { return unresolvedCount_; }
  int16_t VolatileCount() const { return volatileCount_; }
  /// Whether the tokens came from the text alone (with the installed
  /// character map and host names) and the named cells asked of the area:
  /// not from the cell, the shifts, the host or the area's other settings.
  bool DependsOnTextOnly() const { return textOnly_; }
  /// The names asked of the area's named cells, each with the answer.
  const std::vector<std::pair<std::u16string, bool>>& NamesAsked() const { return namesAsked_; }

 private:
  char16_t Raw(size_t index) const;
  /// Through the character map and folded to upper case, for classifying.
  char16_t Read(size_t index) const;
  bool StartsWith(const std::u16string& prefix) const;
  void BeginToken(uint16_t code);
  void CheckLength() const;
  void AppendString(const std::u16string& text);
  void Operator(uint16_t code, size_t length);
  void ReadNumber();
  void ReadText(char16_t quote);
  void ReadDate();
  void ReadTime(char16_t mark);
  void ReadField(bool fromOpening);
  std::u16string ReadName();
  void ReadNameToken();
  void ReadHostCall();
  void ReadUnderscoreName();
  void ReadInterprocessVariable();
  void ReadDollarReference();
  bool ResolveArea(const std::u16string& areaName);
  /// A cell or range reference at start, as token 1031/1032 (or with an
  /// area name 1034/1035); the characters read, 0 for none.
  size_t ReadReference(size_t start, bool exchange, bool shifted, const std::u16string* areaName);
  void ResolveName(size_t start, std::u16string name);
  bool IsRestrictedHere() const;

  CellArea& area_;
  std::u16string text_;
  int32_t column_;
  int32_t row_;
  int32_t columnShift_;
  int32_t rowShift_;
  bool exchange_;
  size_t cursor_ = 0;
  uint16_t lastCode_ = kTokenEnd;
  std::vector<uint16_t> tokens_;
  std::vector<int32_t> positions_;
  int16_t unresolvedCount_ = 0;
  int16_t volatileCount_ = 0;
  bool textOnly_ = true;
  std::vector<std::pair<std::u16string, bool>> namesAsked_;
};


/// One reference at position of text (A1, or R1C1 in exchange syntax); the
/// characters read, 0 when none starts there. Relative A1 references are
/// stored as offsets from (column, row), "$" ones with the shifts added.
/// A value that does not fit its 32-bit field makes it no reference.
/// Throws FormulaSyntaxError 17 for a malformed bracket.
size_t ParseFormulaReference(const std::u16string& text, size_t position, bool exchange,
                             int32_t column, int32_t row, int32_t columnShift, int32_t rowShift,
                             FormulaRef& out);

/// Blanks removed, no digit among the first three characters and none of
/// the characters names may not hold.
bool IsValidCellName(VString& name);
bool IsValidCellName(const std::u16string& name);
