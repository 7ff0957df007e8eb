#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cells/CellContent.h"
#include "cells/FormulaImage.h"

class CellArea;
class ExchangeFormulaCache;
class FormulaFunctionList;
class VStream;
class VString;
class VValue;
namespace formula_evaluation {
struct FastOp;
}

/// A cell holding a formula: its compiled block (the little-endian byte
/// image of the token list and the program), the counts the compiler
/// leaves, the formula error, the cached result and the bookkeeping of
/// recomputation: the stamp of the last change notice, the recursion depth
/// and the runtime error of the last evaluation. With the formula error set
/// the cached result is a text holding the formula's text.
class FormulaContent : public CellContent {
 public:
  /// 'FORM', the tag of the stream form.
  static constexpr uint32_t kFormulaTag = 0x464F524D;
  /// The version written; readers take 0 to 3.
  static constexpr int16_t kFormulaVersion = 3;

  /// An empty formula: every field 0 or none.
  FormulaContent() = default;
  /// Reads the body of a 'FORM' record (the tag has been read). A version
  /// above 3 throws LumoLanguageErrorKind 24, a block without memory 18. A
  /// block that is not one the evaluator can run is dropped and the
  /// formula error becomes 13, its text kept.
  /// (column, row) is the cell the record belongs to, for the text of a
  /// formula in error.
  /// With lastBlock, the block of the formula read before is shared when
  /// the bytes are the same (a formula filled down a column): that block
  /// is neither checked nor stored again. lastBlock then holds this block.
  FormulaContent(int32_t column, int32_t row, VStream& stream,
                 FormulaImageRef* lastBlock = nullptr);
  /// Copies the block, the counts and the formula error, the cached result
  /// only with the formula error set; stamp, depth and last error start at
  /// 0, the deleted flags come from the references.
  FormulaContent(const FormulaContent& other);
  FormulaContent& operator=(const FormulaContent&) = delete;
  ~FormulaContent() override;

  CellContent* Clone() override { return new FormulaContent(*this); }
  bool IsFormula() override { return true; }

  // --- Cell content ---------------------------------------------------------
  /// Registers the references unless one of them is deleted.
  void Attached(VGridArea& grid, int32_t column, int32_t row) override;
  void Detached(VGridArea& grid, int32_t column, int32_t row) override;
  /// With show formulas the formula's text; otherwise the value, evaluated
  /// when needed; error texts are drawn without the five formats.
  void Draw(CellArea& area, int32_t column, int32_t row, VGraphicsPort& port,
            const CellAttributes& attributes, bool evenRow, bool showReferences, int32_t left,
            int32_t top, int32_t width, int32_t height, bool zoomed) override;
  /// The error text (sign class 1), or the result formatted, evaluated when
  /// needed; empty while the formula is being evaluated.
  int16_t GetDisplayText(VString& out, CellArea& area, int32_t column, int32_t row,
                         const CellAttributes& attributes) override;
  /// 'FORM' in the stream's byte order, the block swapped as the reader
  /// swaps it; a cached result without a stream form is written as null.
  void WriteContent(VStream& stream) override;
  VValueKind GetValueKind(CellArea& area, int32_t column, int32_t row) override;
  VValue* NewValue(CellArea& area, int32_t column, int32_t row) override;
  /// True with the result when it is a real.
  bool GetNumber(double& out, CellArea& area, int32_t column, int32_t row) override;
  /// The formula's text, or the cached text with the formula error set.
  bool GetText(VString& out, CellArea& area, int32_t column, int32_t row) override;
  /// A new stamp drops the cached result (an error keeps its text), and
  /// the cell's own dependents hear of it with the same stamp.
  void DependencyNotice(CellArea& area, int32_t column, int32_t row, int64_t stamp) override;
  // Relative references of the own area follow the band; one whose target
  // is deleted becomes a deleted reference.
  void ColumnsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsDeleted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void ColumnsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;
  void RowsInserted(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last) override;

  // --- Compilation ------------------------------------------------------
  /// Compiles text for the cell (column, row): relative references are
  /// stored as offsets from it, the shifts are added to "$" columns and rows.
  /// exchange reads R1C1 references, "," between arguments and the English
  /// function names. On failure the block is gone, the cached result is a
  /// copy of the text and the error code says why.
  bool Compile(CellArea& area, VString& text, int32_t column, int32_t row,
               int32_t columnShift, int32_t rowShift, bool exchange);
  /// A1 syntax, no shifts: cell entry and the legacy converter.
  bool CompileText(CellArea& area, VString& text, int32_t column, int32_t row);
  /// Exchange syntax with the importer's shifts; false on failure.
  bool CompileExchangeText(CellArea& area, VString& text, int32_t column, int32_t row,
                           int32_t columnShift, int32_t rowShift);

  // --- Older documents (LegacyFormulaConverter.cpp) -------------------------
  /// Converts a formula of the older document format (its length byte
  /// first; size is how many bytes the caller can give; swaps as the
  /// stream says) and compiles the text for the cell (column, row), which
  /// CompileText answers. A text that does not compile is kept as a formula
  /// in error; a formula that cannot be converted throws
  /// LumoLanguageErrorKind 18.
  bool SetFromLegacyFormula(CellArea& area, const uint8_t* formula, size_t size, bool swaps,
                            int32_t column, int32_t row);

  // --- Evaluation (FormulaEvaluator.cpp) ----------------------------------
  /// The block decoded for the fast run (FormulaEvaluatorFast.cpp), kept
  /// with the image and shared with it: decoded at the first call after
  /// the block was compiled, read or changed; null when the fast run does
  /// not cover it.
  const formula_evaluation::FastOp* GetFastProgram();
  /// Evaluates the formula of the cell and leaves its result cached;
  /// answers the formula error, else the last error, else 0.
  int16_t Evaluate(CellArea& area, int32_t column, int32_t row);
  /// The text a formula error shows: the heading, ": ", the message of the
  /// code for the area's edition.
  static void FormatError(CellArea& area, int32_t code, VString& out);

  // --- References ---------------------------------------------------------
  /// Registers with the area what the formula reads: its volatile key,
  /// its cell and range references, and those into other areas by the
  /// area name they give.
  void RegisterReferences(CellArea& area, int32_t column, int32_t row);
  /// Deleted references whose column (row) lies in first..last again come
  /// back; the formula registers again once none is left.
  void RestoreDeletedColumns(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  void RestoreDeletedRows(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last);
  bool HasDeletedColumn() const { return deletedColumn_ != 0; }
  bool HasDeletedRow() const { return deletedRow_ != 0; }

  // --- Texts --------------------------------------------------------------
  /// The cached result handed to the caller and cleared; null with the
  /// formula error set or without one.
  VValue* TakeResult();
  /// The text for editing, cut to maximum characters: the cached text with
  /// the formula error set, else the formula's text in A1 syntax.
  void GetEntryText(VString& out, int32_t maximum, int32_t column, int32_t row,
                    const FormulaFunctionList& list);
  /// The formula's text in exchange syntax with the area's function list
  /// and table link; the cached text with the formula error set.
  void GetExchangeText(VString& out, CellArea& area, int32_t column, int32_t row);
  /// Replaces out by the formula's text for the cell (column, row): A1
  /// syntax, or exchange; the area's function list and table link rows.
  void WriteAreaFormulaText(VString& out, CellArea& area, int32_t column, int32_t row,
                            bool exchange);
  /// Replaces out by the formula's text for the cell (column, row); the
  /// table rows are the area's table link (0 without one). exchange writes
  /// R1C1 references, "," between arguments and the English function names;
  /// list is the area's function-name list. Empty without a block.
  void WriteFormulaText(VString& out, int32_t column, int32_t row, int32_t tableFirstRow,
                        int32_t tableLastRow, bool exchange, const FormulaFunctionList& list);
  /// The area's function-name list: the Talo list in a Talo area.
  static const FormulaFunctionList& FunctionListFor(CellArea& area);

  // --- State --------------------------------------------------------------
  /// The compiled block, empty when there is none. The block given for
  /// changing is the cell's own (no longer shared) and is decoded again
  /// before the next run.
  const std::vector<uint8_t>& GetCompiled() const { return image_.Bytes(); }
  std::vector<uint8_t>& GetCompiled() { return image_.Mutable(); }
  bool HasCompiled() const { return !image_.Bytes().empty(); }
  /// The image the block is held in, shared with the cells of the area
  /// whose blocks are the same.
  const FormulaImage* GetImage() const { return image_.Get(); }
  /// The formula error: 0, or a syntax code that stays until the formula
  /// is compiled again.
  int32_t GetErrorCode() const { return formulaError_; }
  void SetErrorCode(int32_t code) { formulaError_ = code; }
  int32_t GetUnresolvedCount() const { return unresolvedCount_; }
  int32_t GetVolatileCount() const { return volatileCount_; }
  /// Still owned by the content; null when none. A real kept inline is
  /// given a value of its own here, kept until the result goes.
  VValue* GetCachedResult() const;
  bool HasCachedResult() const { return cachedForm_ != kCachedValue || cachedResult_ != nullptr; }
  /// Takes the value over (null: none), deleting the former.
  void SetCachedResult(VValue* value);
  /// A real result, kept without a value of its own.
  void SetCachedReal(double value);
  /// A result of evaluation, taken over: a real, a boolean or a short
  /// that is not marked null is kept without a value of its own, any other
  /// value as it is.
  void KeepResult(VValue* value);
  /// True with the result when it is a real kept inline.
  bool GetCachedReal(double& out) const {
    if (cachedForm_ != kCachedReal) return false;
    out = cachedReal_;
    return true;
  }
  /// The runtime error of the last evaluation, 0 when none.
  int16_t GetLastError() const { return lastError_; }
  void SetLastError(int16_t code) { lastError_ = code; }
  /// 1 while the formula is being evaluated.
  int32_t GetRecursionDepth() const { return recursionDepth_; }
  void SetRecursionDepth(int32_t depth) { recursionDepth_ = depth; }
  /// The stamp of the last change notice handled.
  int64_t GetChangeStamp() const { return changeStamp_; }
  void SetChangeStamp(int64_t stamp) { changeStamp_ = stamp; }
  /// The precedent walk that holds the cell on its stack, 0 when none.
  uint32_t GetWalkMark() const { return walkMark_; }
  void SetWalkMark(uint32_t mark) { walkMark_ = mark; }

 private:
  friend class ExchangeFormulaCache;

  /// What the lexer says of a compilation: whether it came from the text
  /// alone, and the named cells it asked for.
  struct CompileSource {
    bool textOnly = false;
    std::vector<std::pair<std::u16string, bool>> namesAsked;
  };
  bool Compile(CellArea& area, VString& text, int32_t column, int32_t row, int32_t columnShift,
               int32_t rowShift, bool exchange, CompileSource* source);
  /// As a compilation that gave this block and these counts leaves the cell.
  void TakeCompiled(CellArea& area, const FormulaImageRef& image, int32_t unresolvedCount,
                    int32_t volatileCount);
  void ClearCompiled();
  /// Shares the block with the area's cells whose blocks are the same.
  void ShareImage(CellArea& area);
  /// The two deleted flags from the references of the own area.
  void ComputeDeletedFlags();
  /// Reads the record's block of length bytes; false when it is damaged.
  bool ReadBlock(VStream& stream, int32_t length, FormulaImageRef* lastBlock);
  /// use (the result as a value, null when none): a compact result is
  /// handed out as a value made on the stack.
  template <typename Use>
  auto WithCachedValue(Use use) const;
  /// Moves the cell's volatile key and registrations from (oldColumn,
  /// oldRow) to (column, row), the references as they were in before.
  /// Columns or rows first..last were inserted or deleted; (column, row)
  /// is the cell's position after the change.
  void BandChanged(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last,
                   bool columns, bool inserted);
  void RestoreBand(CellArea& area, int32_t column, int32_t row, int32_t first, int32_t last,
                   bool columns);
  void MoveRegistrations(CellArea& area, const FormulaImageRef& before, int32_t oldColumn,
                         int32_t oldRow, int32_t column, int32_t row);

  // The fields are ordered by size so that a formula cell takes the
  // block heap's size class below the next.
  int32_t unresolvedCount_ = 0;
  FormulaImageRef image_;
  // The cached result: a value (kCachedValue; null when none), or a real,
  // boolean or short kept inline until a value is asked for.
  union {
    mutable VValue* cachedResult_ = nullptr;
    double cachedReal_;
    int16_t cachedShort_;
    uint8_t cachedBoolean_;
  };
  int64_t changeStamp_ = 0;
  int32_t volatileCount_ = 0;
  int32_t formulaError_ = 0;
  int32_t recursionDepth_ = 0;
  uint32_t walkMark_ = 0;
  int16_t lastError_ = 0;
  uint8_t deletedColumn_ = 0;
  uint8_t deletedRow_ = 0;
  enum CachedForm : uint8_t { kCachedValue, kCachedReal, kCachedBoolean, kCachedShort };
  mutable CachedForm cachedForm_ = kCachedValue;
};
