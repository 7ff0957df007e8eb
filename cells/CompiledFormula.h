#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/streams/ByteOrder.h"

// A compiled formula is one block of 16-bit words: T, P, the token list
// (T words, its final 0 word included) and the program (P words, its end
// word included). The block is kept exactly as documents carry it, a
// little-endian byte image, and read and written at offsets: operands are
// only 2-byte aligned, so nothing ever points a struct into it.
//
//   offset 0          u16 T
//   offset 2          u16 P
//   offset 4          token list, T words
//   offset 4 + 2 T    program, P words
//
// Token positions are word indices from the first word of the token list;
// word 0 is the formula kind.

/// Token codes. Codes 1280..1330 are the built-in ids 1..51 (id + 1279) and
/// 1536..8191 the host language commands 1..6656 (number + 1535).
enum FormulaToken : uint16_t {
  kTokenEnd = 0,
  kTokenFormulaKindEquals = 1,     // word 0: text began with "=" or nothing
  kTokenFormulaKindHostPrefix = 2,  // word 0: text began with the host's prefix
  kTokenSeparator = 256,
  kTokenOpenParenthesis = 257,
  kTokenCloseParenthesis = 258,
  kTokenEqual = 514,
  kTokenNotEqual = 515,
  kTokenGreater = 516,
  kTokenLess = 517,
  kTokenGreaterOrEqual = 518,
  kTokenLessOrEqual = 519,
  kTokenPlus = 520,
  kTokenMinus = 521,
  kTokenOr = 522,
  kTokenPower = 523,
  kTokenMultiply = 524,
  kTokenDivide = 525,
  kTokenIntegerDivide = 526,
  kTokenRemainder = 527,
  kTokenAnd = 528,
  kTokenPercent = 529,
  kTokenNot = 530,
  kTokenUnaryPlus = 531,
  kTokenUnaryMinus = 532,
  kTokenTrue = 768,   // id 4 as a constant
  kTokenFalse = 769,  // id 5 as a constant
  kTokenPi = 770,     // id 27 as a constant
  kTokenText = 771,   // counted string
  kTokenNumber = 772,  // double
  kTokenDate = 773,    // i64 seconds from year 0
  kTokenTime = 774,    // i32 time
  kTokenUnresolvedName = 1024,    // counted string
  kTokenHostMethod = 1025,        // counted string, written with "©"
  kTokenInterprocessVariable = 1026,  // counted string
  kTokenProcessVariable = 1027,   // counted string
  kTokenHostField = 1028,         // u16 table, u16 field
  kTokenHostMethodByName = 1029,  // counted string
  kTokenNamedCell = 1030,         // counted string
  kTokenCellReference = 1031,     // FormulaRef
  kTokenRangeReference = 1032,    // two FormulaRef
  kTokenAreaNamedCell = 1033,     // area name, cell name
  kTokenAreaCellReference = 1034,   // area name, FormulaRef
  kTokenAreaRangeReference = 1035,  // area name, two FormulaRef
  kTokenUnderscoreName = 1036,    // counted string
  kTokenFirstFunction = 1280,     // id 1
  kTokenLastFunction = 1330,      // id 51
  kTokenFirstHostCommand = 1536,  // command 1
  kTokenLastHostCommand = 8191,   // command 6656
};

/// The negative program words that are not operand counts.
enum FormulaProgramWord : int16_t {
  kProgramEnd = -1000,
  kProgramJump = -2000,  // the next word is a distance counted from itself
};

/// Column kinds of a FormulaRef. 4 to 6 are the deleted forms of 1 to 3; 0
/// reads as deleted.
enum FormulaColumnKind : uint8_t {
  kColumnAbsolute = 1,
  kColumnRelative = 2,
  kColumnBracket = 3,
  kColumnDeletedAbsolute = 4,
  kColumnDeletedRelative = 5,
  kColumnDeletedBracket = 6,
};

/// Row kinds of a FormulaRef. 5 to 8 are the deleted forms of 1 to 4; 0
/// reads as deleted.
enum FormulaRowKind : uint8_t {
  kRowAbsolute = 1,
  kRowRelative = 2,
  kRowBracket = 3,
  kRowIndex = 4,  // the table link's first ({1}) or last ({N}) row
  kRowDeletedAbsolute = 5,
  kRowDeletedRelative = 6,
  kRowDeletedBracket = 7,
  kRowDeletedIndex = 8,
};

/// The row values of a kRowIndex reference.
enum FormulaRowIndex : int32_t {
  kRowIndexFirst = 1,  // {1}
  kRowIndexLast = 78,  // {N}
};

/// The limits of both word arrays.
constexpr int32_t kMaxTokenWords = 4096;
constexpr int32_t kMaxProgramWords = 4096;

/// A cell reference as the token list holds it: five words.
struct FormulaRef {
  static constexpr int32_t kWords = 5;
  static constexpr size_t kBytes = 10;
  int32_t column = 0;
  int32_t row = 0;
  uint8_t columnKind = 0;
  uint8_t rowKind = 0;

  /// From / to the ten little-endian bytes at data + offset.
  static FormulaRef Read(const uint8_t* data, size_t offset);
  void Write(uint8_t* data, size_t offset) const;
  /// A kind of 0 or a deleted kind in either direction.
  bool IsDeleted() const;
  bool operator==(const FormulaRef&) const = default;
};

/// Appending operands to a token list being built as words (each word the
/// little-endian value of its two bytes, so the words written out
/// little-endian give the image).
void AppendCountedString(std::vector<uint16_t>& words, const char16_t* units, int32_t count);
void AppendNumber(std::vector<uint16_t>& words, double value);
void AppendDate(std::vector<uint16_t>& words, int64_t seconds);
void AppendTime(std::vector<uint16_t>& words, int32_t time);
void AppendFormulaRef(std::vector<uint16_t>& words, const FormulaRef& ref);

/// One compiled formula as its byte image.
class CompiledFormula {
 public:
  static constexpr size_t kHeaderBytes = 4;

  /// The image of the two word arrays. Either holding more than 4096 words
  /// gives no image (IsValid false); the compiler refuses such formulas
  /// before it gets here.
  CompiledFormula(std::span<const uint16_t> tokens, std::span<const int16_t> program);
  /// Takes a stored image in little-endian order. IsValid tells whether its
  /// size agrees with T and P.
  explicit CompiledFormula(std::vector<uint8_t> image);

  /// The image is at least the header and its size is (T + P) x 2 + 4.
  bool IsValid() const {
    return image_.size() >= kHeaderBytes &&
           image_.size() == kHeaderBytes + 2 * (size_t{TokenWordCount()} + ProgramWordCount());
  }
  const std::vector<uint8_t>& Image() const { return image_; }
  std::vector<uint8_t>& Image() { return image_; }

  /// T and P as the header holds them.
  uint16_t TokenWordCount() const {
    return image_.size() < kHeaderBytes ? 0 : ReadLE16(image_.data(), 0);
  }
  uint16_t ProgramWordCount() const {
    return image_.size() < kHeaderBytes ? 0 : ReadLE16(image_.data(), 2);
  }
  /// The word at a token position or program index; 0 outside the array.
  uint16_t TokenWord(int32_t position) const {
    if (!IsValid() || position < 0 || position >= TokenWordCount()) return 0;
    return ReadLE16(image_.data(), TokenOffset(position));
  }
  int16_t ProgramWord(int32_t index) const {
    if (!IsValid() || index < 0 || index >= ProgramWordCount()) return 0;
    return static_cast<int16_t>(ReadLE16(image_.data(), ProgramOffset(index)));
  }
  /// Byte offsets into the image.
  static size_t TokenOffset(int32_t position) { return kHeaderBytes + 2 * static_cast<size_t>(position); }
  size_t ProgramOffset(int32_t index) const {
    return TokenOffset(TokenWordCount()) + 2 * static_cast<size_t>(index);
  }

  // Operands, read at the position of their first word. The caller has
  // checked with TokenWords that the token lies inside the list.
  /// The counted string's length and units.
  int32_t StringLength(int32_t position) const;
  std::u16string String(int32_t position) const;
  double Number(int32_t position) const;
  int64_t Date(int32_t position) const;
  int32_t Time(int32_t position) const;
  FormulaRef Ref(int32_t position) const;
  void SetRef(int32_t position, const FormulaRef& ref);

  /// The words of the token at a position, its code word included; 0 when
  /// its code is unknown or its operands run past the token list.
  int32_t TokenWords(int32_t position) const;

  /// From the cursor, skips tokens to the next cell or range reference
  /// (1031, 1032, 1034, 1035): answers its code and the positions of its
  /// FormulaRef records (second is 0 for a cell), leaves the cursor behind
  /// it and answers true. False at the 0 word, and at a token that cannot
  /// be walked. Start with the cursor at 1.
  bool NextFormulaReference(int32_t& cursor, uint16_t& code, int32_t& first, int32_t& second) const;

 private:
  std::vector<uint8_t> image_;
};

/// Which way SwapFormulaImage turns the image.
enum class FormulaImageOrder {
  kFromForeign,  // the image is byte-reversed and becomes little-endian
  kToForeign,    // the image is little-endian and becomes byte-reversed
};

/// Reverses every field of the image in place, each at its own width: T, P,
/// the code words, the operands (strings by unit, the reference's 32-bit
/// numbers, its two kind bytes left alone, doubles and dates as 8 bytes,
/// times as 4), the program words. A block whose header, a counted string,
/// a reference or an unknown code runs past its end, or whose size does
/// not match T and P, is refused: false, and the bytes are left as they
/// were.
bool SwapFormulaImage(uint8_t* data, size_t size, FormulaImageOrder order);
