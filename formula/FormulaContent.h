#pragma once

#include <cstdint>
#include <vector>

#include "cells/CellContent.h"

class SheetArea;
class VString;
class VValue;

/// A cell holding a formula: its compiled block (the little-endian byte
/// image of the token list and the program), the counts the compiler
/// leaves, the error code of the last compilation and the cached result.
/// Until the formula is evaluated the other operations keep CellContent's
/// behaviour.
class FormulaContent : public CellContent {
 public:
  FormulaContent() = default;
  /// Copies the compiled block, the counts, the error and the cached result.
  FormulaContent(const FormulaContent& other);
  FormulaContent& operator=(const FormulaContent&) = delete;
  ~FormulaContent() override;

  CellContent* Clone() override { return new FormulaContent(*this); }
  bool IsFormula() override { return true; }

  /// Compiles text for the cell (column, row): relative references are
  /// stored as offsets from it, the shifts are added to "$" columns and rows.
  /// exchange reads R1C1 references, "," between arguments and the English
  /// function names. On failure the block is gone, the cached result is a
  /// copy of the text and the error code says why.
  bool Compile(SheetArea& area, VString& text, int32_t column, int32_t row,
               int32_t columnShift, int32_t rowShift, bool exchange);
  /// A1 syntax, no shifts: cell entry and the legacy converter.
  bool CompileText(SheetArea& area, VString& text, int32_t column, int32_t row);
  /// Exchange syntax with the importer's shifts; false on failure.
  bool CompileExchangeText(SheetArea& area, VString& text, int32_t column, int32_t row,
                           int32_t columnShift, int32_t rowShift);

  /// The compiled block, empty when there is none.
  const std::vector<uint8_t>& GetCompiled() const { return compiled_; }
  bool HasCompiled() const { return !compiled_.empty(); }
  /// 0 after a successful compilation.
  int16_t GetErrorCode() const { return errorCode_; }
  int16_t GetUnresolvedCount() const { return unresolvedCount_; }
  int16_t GetVolatileCount() const { return volatileCount_; }
  /// Still owned by the content; null when none.
  VValue* GetCachedResult() const { return cachedResult_; }

  // Formula text
  /// Replaces out by the formula's text for the cell (column, row); the
  /// table rows are the area's table link (0 without one). exchange writes
  /// R1C1 references, "," between arguments and the English function names;
  /// list is the area's function-name list. Empty without a block.
  void WriteFormulaText(VString& out, int32_t column, int32_t row, int32_t tableFirstRow,
                        int32_t tableLastRow, bool exchange, const class FormulaFunctionList& list);

 private:
  void ClearCompiled();

  std::vector<uint8_t> compiled_;
  VValue* cachedResult_ = nullptr;
  int16_t errorCode_ = 0;
  int16_t unresolvedCount_ = 0;
  int16_t volatileCount_ = 0;
};
