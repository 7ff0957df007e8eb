/*
 * Turns the text of a formula into a list of token words. The constructor copies the text; Run
 * writes a kind token, walks the text with one cursor and hands each construct to a reader, then
 * closes with kTokenEnd. A reader starts its token through BeginToken, appends the payload and
 * moves the cursor on. Plain names end in ResolveName, which tries a reference, a named cell, a
 * function and a host variable in that order. Bad input throws FormulaSyntaxError, so the list is
 * complete only once Run returns. Counters and textOnly_ record what the result depends on besides
 * the text.
 */
#include "formula/FormulaLexer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "cells/CellArea.h"
#include "cells/HostLanguageNames.h"
#include "formula/FormulaCharMap.h"
#include "formula/FormulaExpression.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaSettings.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/text/VTextEncoding.h"
#include "foundation/values/VDateTime.h"
#include "host/VHostBridge.h"
#include "host/VHostValue.h"

namespace {

// The values travel in FormulaSyntaxError. kBadReference comes from a $ that starts no reference
// and from an area name without a usable cell after its period; kRestrictedCall comes from the two
// places that ask IsRestrictedHere.
enum LexError : int16_t {
  kBadReference = 2,
  kCannotEncode = 17,
  kRestrictedCall = 18,
};

enum Character : char16_t {
  kTab = u'\t',
  kLineFeed = u'\n',
  kReturn = u'\r',
  kSpace = u' ',
  kDateMark = u'!',
  kDoubleQuote = u'"',
  kSingleQuote = u'\'',
  kDollar = u'$',
  kComma = u',',
  kPeriod = u'.',
  kColon = u':',
  kSemicolon = u';',
  kTimeMark = u'?',
  kDagger = u'\u2020',
  kUnderscore = u'_',
  kCopyright = u'\u00A9',
  kFieldOpen = u'\u00AB',
  kFieldClose = u'\u00BB',
  kDivision = u'\u00F7',
  kNotEqualSign = u'\u2260',
  kLessOrEqualSign = u'\u2264',
  kGreaterOrEqualSign = u'\u2265',
  kOpenBrace = u'{',
  kCloseBrace = u'}',
  kOpenBracket = u'[',
  kCloseBracket = u']',
};

// A name passed to the host lookups is cut there anyway.
constexpr int32_t kHostNameMax = 255;

[[noreturn]] void Fail(int16_t code) { throw FormulaSyntaxError{code}; }

char16_t Translate(char16_t c) { return gFormulaCharMap ? gFormulaCharMap->Translate(c) : c; }

// Folds ASCII letters only; an accented letter keeps its case.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Parsing decisions are made on the translated and folded character, and 0 stands for the end of
// the text. Callers can therefore look one or two characters ahead without testing the length
// first.
char16_t ReadAt(const std::u16string& text, size_t index) {
  return index < text.size() ? Fold(Translate(text[index])) : 0;
}

bool IsUpperLetter(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Below 0x80 only letters, digits and the underscore count, so a space, a period or a bracket ends
// a name. Higher characters depend on the text encoding, and without one they do not count as name
// characters.
bool IsNameChar(char16_t c) {
  if (c == kUnderscore || IsDigit(c) || IsUpperLetter(c) || (c >= u'a' && c <= u'z')) return true;
  if (c < 0x80 || !gTextEncoding) return false;
  return gTextEncoding->InClassSet0(c) || gTextEncoding->InClassSet1(c) ||
         gTextEncoding->InClassSet2(c);
}

std::u16string FromVString(VString& text) {
  std::u16string out(static_cast<size_t>(text.GetLength()), u'\0');
  if (!out.empty()) text.GetUniChars(out.data(), static_cast<int32_t>(out.size()));
  return out;
}

std::u16string FromGlobal(VString* text) { return text ? FromVString(*text) : std::u16string(); }

void ToVString(const std::u16string& text, VString& out) {
  out.SetFromUniChars(text.data(), 0, static_cast<int32_t>(text.size()));
}

// Digits and periods of at most this many characters, which any string's
// number reading reads whole, are read without making a string.
constexpr size_t kShortNumber = 32;

// As a string's GetRealWithSeparator(kPeriod) reads them, in the same steps,
// so that the value is the same to the last bit: a second period ends it.
double ShortNumberValue(const std::u16string& digits) {
  double value = 0.0;
  size_t i = 0;
  for (; i < digits.size() && digits[i] != kPeriod; ++i) value = value * 10 + (digits[i] - u'0');
  if (i < digits.size()) {
    // For 12.25 the whole part gives 12; then the divisor 10 adds 0.2 and the divisor 100 adds
    // 0.05. Another order of these operations could round differently in the last bit.
    double divisor = 1.0;
    for (++i; i < digits.size() && digits[i] != kPeriod; ++i) {
      divisor *= 10;
      value += (digits[i] - u'0') / divisor;
    }
  }
  return value;
}

// Bracketed numbers and row digits, kept in 64 bits so that a value past
// the 32-bit range ends the reference instead of wrapping.
constexpr int64_t kMaxValue = std::numeric_limits<int32_t>::max();

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= kMaxValue;
}

// Reads digits at i; false when a value passes the 32-bit maximum.
bool ReadDigits(const std::u16string& text, size_t& i, int64_t& value, bool& any) {
  value = 0;
  any = false;
  while (IsDigit(ReadAt(text, i))) {
    value = value * 10 + (ReadAt(text, i) - u'0');
    // The value is at most 2147483647 before a step, so ten times that plus a digit still fits in
    // 64 bits. 2147483648 is refused at its last digit, with i left on that digit.
    if (value > kMaxValue) return false;
    any = true;
    ++i;
  }
  return true;
}

// "[", an optional sign, digits, "]" at i (after the letter). 0 in
// result: not representable (no reference); -1: malformed.
enum BracketResult { kBracketOk, kBracketTooBig, kBracketMalformed };

BracketResult ReadBracket(const std::u16string& text, size_t& i, int64_t& value) {
  if (ReadAt(text, i) != kOpenBracket) return kBracketMalformed;
  ++i;
  bool negative = false;
  if (ReadAt(text, i) == u'-' || ReadAt(text, i) == u'+') {
    negative = ReadAt(text, i) == u'-';
    ++i;
  }
  bool any = false;
  if (!ReadDigits(text, i, value, any)) return kBracketTooBig;
  // "[]" and "[-]" are malformed because at least one digit is required.
  if (!any || ReadAt(text, i) != kCloseBracket) return kBracketMalformed;
  ++i;
  // The digits stop at 2147483647, so the negated value is at least -2147483647 and callers can
  // narrow it to 32 bits without a further check.
  if (negative) value = -value;
  return kBracketOk;
}

// Exchange syntax: "[n]" (relative), "n" (absolute) or nothing (offset 0).
// False when the part is no reference.
bool ReadExchangePart(const std::u16string& text, size_t& i, int64_t& value, uint8_t& kind) {
  if (ReadAt(text, i) == kOpenBracket) {
    ++i;
    bool negative = false;
    if (ReadAt(text, i) == u'-' || ReadAt(text, i) == u'+') {
      negative = ReadAt(text, i) == u'-';
      ++i;
    }
    bool any = false;
    // Unlike ReadBracket, this makes no difference between a number that is too large and a
    // malformed part: both mean that the text is no reference, and nothing is thrown.
    if (!ReadDigits(text, i, value, any) || !any || ReadAt(text, i) != kCloseBracket) return false;
    ++i;
    if (negative) value = -value;
    kind = kRowRelative;
    return true;
  }
  bool any = false;
  if (!ReadDigits(text, i, value, any)) return false;
  kind = any ? kRowAbsolute : kRowRelative;
  return true;
}

// Returns the number of characters read, or 0 for no reference, in which case out is untouched.
// "R[-1]C3" gives row offset -1 and absolute column 3; plain "RC" gives two offsets of 0, the cell
// itself. The row comes first in the text, but FormulaRef takes the column first.
size_t ParseExchange(const std::u16string& text, size_t position, FormulaRef& out) {
  size_t i = position;
  if (ReadAt(text, i) != u'R') return 0;
  ++i;
  int64_t row = 0;
  uint8_t rowKind = 0;
  if (!ReadExchangePart(text, i, row, rowKind)) return 0;
  if (ReadAt(text, i) != u'C') return 0;
  ++i;
  int64_t column = 0;
  uint8_t columnKind = 0;
  if (!ReadExchangePart(text, i, column, columnKind)) return 0;
  // Row and column kinds share their numbers for absolute and relative.
  out = FormulaRef{static_cast<int32_t>(column), static_cast<int32_t>(row), columnKind, rowKind};
  return i - position;
}

// Reads "<letter>[n]" at i and moves i past it; false when the text has
// another form there or n is too large, so that the text reads as a name.
bool ReadLetterBracket(const std::u16string& text, size_t& i, char16_t letter, int64_t& value) {
  if (ReadAt(text, i) != letter || ReadAt(text, i + 1) != kOpenBracket) return false;
  ++i;
  const BracketResult result = ReadBracket(text, i, value);
  // Once a letter and "[" have been seen, a broken bracket is an error of the whole formula, so
  // "C[x]" throws. A number that is too large merely makes the text no reference.
  if (result == kBracketMalformed) Fail(kCannotEncode);
  return result != kBracketTooBig;
}

// Accepts "R[n]C[n]", "C[n]R[n]" and a column with a row index, "C[n]{1}" or "C[n]{N}". The index
// form exists only behind a column, which is why the R branch returns before the brace is looked
// at.
size_t ParseBracketForm(const std::u16string& text, size_t position, FormulaRef& out) {
  size_t i = position;
  const char16_t first = ReadAt(text, i);
  int64_t value = 0;
  if ((first != u'C' && first != u'R') || !ReadLetterBracket(text, i, first, value)) return 0;
  if (first == u'R') {
    int64_t column = 0;
    if (!ReadLetterBracket(text, i, u'C', column)) return 0;
    out = FormulaRef{static_cast<int32_t>(column), static_cast<int32_t>(value), kColumnBracket,
                     kRowBracket};
    return i - position;
  }
  if (ReadAt(text, i) == kOpenBrace) {
    const char16_t index = ReadAt(text, i + 1);
    if ((index != u'1' && index != u'N') || ReadAt(text, i + 2) != kCloseBrace) Fail(kCannotEncode);
    out = FormulaRef{static_cast<int32_t>(value), index == u'1' ? kRowIndexFirst : kRowIndexLast,
                     kColumnBracket, kRowIndex};
    return i + 3 - position;
  }
  int64_t row = 0;
  if (!ReadLetterBracket(text, i, u'R', row)) return 0;
  out = FormulaRef{static_cast<int32_t>(value), static_cast<int32_t>(row), kColumnBracket,
                   kRowBracket};
  return i - position;
}

}  // namespace

// Returns the length of the reference at position, or 0 when there is none, and may throw on a
// malformed brace or bracket. The exchange form ignores the cell and the shifts, since its offsets
// are written in the text. In the other form a relative part is stored as a distance from the
// given cell and an absolute part as its number plus the shift.
size_t ParseFormulaReference(const std::u16string& text, size_t position, bool exchange,
                             int32_t column, int32_t row, int32_t columnShift, int32_t rowShift,
                             FormulaRef& out) {
  if (exchange) return ParseExchange(text, position, out);
  size_t i = position;
  uint8_t columnKind = kColumnRelative;
  if (ReadAt(text, i) == kDollar) {
    columnKind = kColumnAbsolute;
    ++i;
  }
  int64_t columnNumber = 0;
  bool letters = false;
  while (IsUpperLetter(ReadAt(text, i))) {
    // Letters count in base 26 without a zero: A is 1, Z is 26 and AB is 1 * 26 + 2 = 28.
    columnNumber = columnNumber * 26 + (ReadAt(text, i) - u'A' + 1);
    // Past the 32-bit range the word is a name, not a column.
    if (columnNumber > kMaxValue) return 0;
    letters = true;
    ++i;
  }
  if (letters) {
    // From a cell in column 3, E (5) is stored as offset 2, while $E is stored as 5 plus
    // columnShift. The sum or difference can leave the 32-bit range even when the column number
    // fits, hence the check that follows.
    const int64_t storedColumn = columnKind == kColumnAbsolute ? columnNumber + columnShift
                                                               : columnNumber - column;
    if (!FitsInt32(storedColumn)) return 0;
    // "{1}" and "{N}" name the first or last row instead of a number. ReadAt folds case, so "{n}"
    // is accepted as well.
    if (ReadAt(text, i) == kOpenBrace) {
      const char16_t index = ReadAt(text, i + 1);
      if ((index != u'1' && index != u'N') || ReadAt(text, i + 2) != kCloseBrace) {
        Fail(kCannotEncode);
      }
      out = FormulaRef{static_cast<int32_t>(storedColumn),
                       index == u'1' ? kRowIndexFirst : kRowIndexLast, columnKind, kRowIndex};
      return i + 3 - position;
    }
    uint8_t rowKind = kRowRelative;
    // The row is read with its own index, because the letters may turn out to be no column at all;
    // the bracket form then starts again from position.
    size_t j = i;
    if (ReadAt(text, j) == kDollar) {
      rowKind = kRowAbsolute;
      ++j;
    }
    int64_t rowNumber = 0;
    bool digits = false;
    if (!ReadDigits(text, j, rowNumber, digits)) return 0;
    // Rows count from 1, so A0 is no reference, and neither is A1B, where a letter follows the
    // digits. Other name characters are not tested here; ResolveName compares the length with that
    // of the whole name.
    if (digits && rowNumber >= 1 && !IsUpperLetter(ReadAt(text, j))) {
      const int64_t storedRow = rowKind == kRowAbsolute ? rowNumber + rowShift : rowNumber - row;
      if (!FitsInt32(storedRow)) return 0;
      out = FormulaRef{static_cast<int32_t>(storedColumn), static_cast<int32_t>(storedRow),
                       columnKind, rowKind};
      return j - position;
    }
  }
  // Reached for text such as "C[2]R[-1]", whose first letter was taken as a column above but has
  // no row digits behind it. Ordinary words also end here and give 0.
  return ParseBracketForm(text, position, out);
}

// Spaces are dropped before the tests, so they neither make a name invalid nor count as one of its
// leading characters. "Tax2024" is valid, "Q1" is not, and a name made of spaces alone is not.
bool IsValidCellName(const std::u16string& name) {
  std::u16string compact;
  for (char16_t c : name) {
    if (c != kSpace) compact.push_back(c);
  }
  if (compact.empty()) return false;
  // Digits may not stand among the first three characters.
  constexpr size_t kLeadingWithoutDigits = 3;
  for (size_t i = 0; i < compact.size() && i < kLeadingWithoutDigits; ++i) {
    if (IsDigit(compact[i])) return false;
  }
  struct Band {
    char16_t first;
    char16_t last;
  };
  // Both ends of a band are included. The gaps between them leave the ASCII digits (48 to 57) and
  // letters (65 to 90 and 97 to 122) allowed, while 91 to 96 rules out the underscore.
  static constexpr Band kForbidden[] = {{0, 47},    {58, 64},   {91, 96},   {123, 126},
                                         {160, 162}, {164, 166}, {168, 191}, {215, 215},
                                         {247, 247}};
  for (char16_t c : compact) {
    for (const Band& band : kForbidden) {
      if (c >= band.first && c <= band.last) return false;
    }
  }
  return true;
}

bool IsValidCellName(VString& name) { return IsValidCellName(FromVString(name)); }

// The text is copied here, so later steps do not go back to the caller's string. textOnly_ starts
// true for exchange text alone, and the readers clear it when a token needs something beyond the
// text, such as a host lookup. Questions about cell names do not clear it; they are listed in
// namesAsked_ with their answers.
FormulaLexer::FormulaLexer(CellArea& area, VString& text, int32_t column, int32_t row,
                           int32_t columnShift, int32_t rowShift, bool exchange)
    : area_(area),
      text_(FromVString(text)),
      column_(column),
      row_(row),
      columnShift_(columnShift),
      rowShift_(rowShift),
      exchange_(exchange),
      // A1 references read the cell, names the area's function list.
      textOnly_(exchange) {
  // The text ends at its first 0 character.
  const size_t end = text_.find(u'\0');
  if (end != std::u16string::npos) text_.resize(end);
}

// The character as typed, neither translated nor folded, for text that goes into a token.
char16_t FormulaLexer::Raw(size_t index) const { return index < text_.size() ? text_[index] : 0; }

char16_t FormulaLexer::Read(size_t index) const { return ReadAt(text_, index); }

// Compares the text as typed, so case matters here, unlike in Read. An empty prefix must not
// match: Run would otherwise treat each position as the start of a host variable or field.
bool FormulaLexer::StartsWith(const std::u16string& prefix) const {
  return !prefix.empty() && text_.compare(cursor_, prefix.size(), prefix) == 0;
}

// Has to come before the payload is appended, because positions_ records the word index at which
// the token starts. lastCode_ is what Run looks at to tell operators and operands apart.
void FormulaLexer::BeginToken(uint16_t code) {
  positions_.push_back(static_cast<int32_t>(tokens_.size()));
  tokens_.push_back(code);
  lastCode_ = code;
}

// Run calls this after each step, so the list may pass the limit by the words of one token before
// the formula is refused.
void FormulaLexer::CheckLength() const {
  if (tokens_.size() > static_cast<size_t>(kMaxTokenWords)) Fail(kCannotEncode);
}

void FormulaLexer::AppendString(const std::u16string& text) {
  // Longer than the whole token list could hold: refuse before the count
  // word could wrap.
  if (text.size() > static_cast<size_t>(kMaxTokenWords)) Fail(kCannotEncode);
  AppendCountedString(tokens_, text.data(), static_cast<int32_t>(text.size()));
}

void FormulaLexer::Operator(uint16_t code, size_t length) {
  BeginToken(code);
  cursor_ += length;
}

// A step of the loop moves the cursor forward or throws, which is what makes the loop end. Text
// with neither "=" nor the host's prefix gets the same kind token as text starting with "=".
void FormulaLexer::Run() {
  tokens_.clear();
  positions_.clear();
  // Room for a usual formula at once: a character rarely makes more than
  // three words, and a token takes at least one character.
  tokens_.reserve(std::min(text_.size() * 3 + 8, static_cast<size_t>(kMaxTokenWords) + 1));
  positions_.reserve(std::min(text_.size() + 2, static_cast<size_t>(kMaxTokenWords) + 1));
  uint16_t kind = kTokenFormulaKindEquals;
  if (Read(0) == u'=') {
    cursor_ = 1;
  } else if (const std::u16string formulaPrefix = FromGlobal(HostLanguageNames::FormulaPrefix());
             StartsWith(formulaPrefix)) {
    cursor_ = formulaPrefix.size();
    kind = kTokenFormulaKindHostPrefix;
  }
  BeginToken(kind);
  // The kind token is a header and not part of the expression, so the first real token must not be
  // judged by it.
  lastCode_ = kTokenEnd;
  const std::u16string interprocessPrefix = FromGlobal(HostLanguageNames::InterprocessPrefix());
  const std::u16string fieldOpening = FromGlobal(HostLanguageNames::FieldOpening());
  while (cursor_ < text_.size()) {
    const uint16_t previous = lastCode_;
    const bool afterArithmetic =
        previous == kTokenPlus || previous == kTokenMinus ||
        (previous >= kTokenPower && previous <= kTokenRemainder) || previous == kTokenPercent;
    // After an operand no variable can stand, so a prefix such as "<>" is
    // the operator there.
    const bool afterOperand = previous == kTokenCloseParenthesis || previous == kTokenPercent ||
                              previous >= kTokenTrue;
    // Host prefixes are tested before the switch, since their first character can also be an
    // operator. With "<>" as the prefix, "<>" at the start of a formula opens a variable, but
    // after a closing parenthesis it is kTokenNotEqual.
    if (!afterOperand && StartsWith(interprocessPrefix)) {
      cursor_ += interprocessPrefix.size();
      ReadInterprocessVariable();
    } else if (StartsWith(fieldOpening)) {
      ReadField(true);
    } else {
      const char16_t c = Read(cursor_);
      switch (c) {
        case kTab:
        case kLineFeed:
        case kReturn:
        case kSpace: ++cursor_; break;
        case kDateMark: ReadDate(); break;
        case kDoubleQuote:
        case kSingleQuote: ReadText(c); break;
        case kDollar: ReadDollarReference(); break;
        case u'%': Operator(kTokenPercent, 1); break;
        case u'&': Operator(kTokenAnd, 1); break;
        case u'(': Operator(kTokenOpenParenthesis, 1); break;
        case u')': Operator(kTokenCloseParenthesis, 1); break;
        case u'*': Operator(kTokenMultiply, 1); break;
        // A sign directly after an arithmetic operator belongs to the operand that follows: in
        // "2--3" the first minus becomes kTokenMinus and the second kTokenUnaryMinus. Spaces
        // between them change nothing, because they produce no token and leave lastCode_ alone.
        case u'+': Operator(afterArithmetic ? kTokenUnaryPlus : kTokenPlus, 1); break;
        case u'-': Operator(afterArithmetic ? kTokenUnaryMinus : kTokenMinus, 1); break;
        case u'/': Operator(kTokenDivide, 1); break;
        // Exchange text separates arguments with a comma and other text with a semicolon. The
        // wrong one for the mode is refused.
        case kComma:
          if (!exchange_) Fail(kCannotEncode);
          Operator(kTokenSeparator, 1);
          break;
        case kSemicolon:
          if (exchange_) Fail(kCannotEncode);
          Operator(kTokenSeparator, 1);
          break;
        case u'<':
          if (Read(cursor_ + 1) == u'=') Operator(kTokenLessOrEqual, 2);
          else if (Read(cursor_ + 1) == u'>') Operator(kTokenNotEqual, 2);
          else Operator(kTokenLess, 1);
          break;
        case u'=': Operator(kTokenEqual, 1); break;
        case u'>':
          if (Read(cursor_ + 1) == u'=') Operator(kTokenGreaterOrEqual, 2);
          else Operator(kTokenGreater, 1);
          break;
        case kTimeMark:
        case kDagger: ReadTime(c); break;
        case u'\\': Operator(kTokenRemainder, 1); break;
        case u'^': Operator(kTokenPower, 1); break;
        case kUnderscore: ReadUnderscoreName(); break;
        case u'|': Operator(kTokenOr, 1); break;
        case u'~': Operator(kTokenNot, 1); break;
        case kCopyright: ReadHostCall(); break;
        case kFieldOpen: ReadField(false); break;
        case kDivision: Operator(kTokenIntegerDivide, 1); break;
        case kNotEqualSign: Operator(kTokenNotEqual, 1); break;
        case kLessOrEqualSign: Operator(kTokenLessOrEqual, 1); break;
        case kGreaterOrEqualSign: Operator(kTokenGreaterOrEqual, 1); break;
        default:
          // A number has to start with a digit. Characters without a case of their own also land
          // in ReadNameToken, which throws when they cannot start a name.
          if (IsDigit(c)) ReadNumber();
          else ReadNameToken();
          break;
      }
    }
    CheckLength();
  }
  BeginToken(kTokenEnd);
  CheckLength();
}

void FormulaLexer::ReadNumber() {
  // Exchange numbers do not depend on the locale.
  const FormulaSettings& settings = FormulaSettings::Current();
  const char16_t decimal =
      exchange_ ? static_cast<char16_t>(kPeriod) : settings.decimalSeparator;
  // Exchange text has no thousands separator, so the comma in "1,2" ends the number and is left
  // for Run as an argument separator. The 0 does not match the end of the text, because the loop
  // tests c against 0 first.
  const char16_t thousands = exchange_ ? 0 : settings.thousandsSeparator;
  std::u16string digits;
  bool endsOnSeparator = false;
  for (;;) {
    const char16_t c = Read(cursor_);
    if (IsDigit(c)) {
      digits.push_back(c);
      endsOnSeparator = false;
    } else if (c != 0 && c == decimal) {
      // The locale's separator is stored as a period, the form both conversions below expect. With
      // a comma for thousands and a period for decimals, "1,234.5" is collected as "1234.5".
      digits.push_back(kPeriod);
      endsOnSeparator = true;
    } else if (c != 0 && c == thousands) {
      endsOnSeparator = true;
    } else {
      break;
    }
    ++cursor_;
  }
  // A number may not end on a separator of either kind, so "12." is refused.
  if (digits.empty() || endsOnSeparator) Fail(kCannotEncode);
  BeginToken(kTokenNumber);
  if (digits.size() <= kShortNumber) {
    AppendNumber(tokens_, ShortNumberValue(digits));
    return;
  }
  // The number is read from its first characters only, which a fixed
  // string holds without a handle.
  VUniStr80 number;
  ToVString(digits, number);
  AppendNumber(tokens_, number.GetRealWithSeparator(kPeriod));
}

// The text ends at the next quote of the kind that opened it, so the other kind can stand inside.
// The search uses Read, but the token receives the characters as typed. Empty text is allowed; a
// missing closing quote throws.
void FormulaLexer::ReadText(char16_t quote) {
  const size_t start = cursor_ + 1;
  size_t end = start;
  while (end < text_.size() && Read(end) != quote) ++end;
  if (end >= text_.size()) Fail(kCannotEncode);
  BeginToken(kTokenText);
  AppendString(text_.substr(start, end - start));
  cursor_ = end + 1;
}

void FormulaLexer::ReadDate() {
  textOnly_ = false;
  const size_t start = cursor_ + 1;
  size_t end = start;
  while (end < text_.size() && Read(end) != kDateMark) ++end;
  if (end >= text_.size()) Fail(kCannotEncode);
  VUniHandleString text;
  ToVString(text_.substr(start, end - start), text);
  VDateRecord date;
  text.GetDate(date);
  // A string without a usable day or month is refused here, before it is turned into seconds. Year
  // 0 passes.
  if (date.day < 1 || date.month < 1 || date.year < 0) Fail(kCannotEncode);
  VDateRef ref(&date, false);
  BeginToken(kTokenDate);
  AppendDate(tokens_, ref.ToSeconds());
  cursor_ = end + 1;
}

// The closing mark must be the same as the opening one: a time begun with a dagger does not end at
// a question mark.
void FormulaLexer::ReadTime(char16_t mark) {
  textOnly_ = false;
  const size_t start = cursor_ + 1;
  size_t end = start;
  while (end < text_.size() && Read(end) != mark) ++end;
  if (end >= text_.size()) Fail(kCannotEncode);
  VUniHandleString text;
  ToVString(text_.substr(start, end - start), text);
  const int32_t time = text.GetTime();
  if (time == kNotATime) Fail(kCannotEncode);
  BeginToken(kTokenTime);
  AppendTime(tokens_, time);
  cursor_ = end + 1;
}

// Two spellings lead to the same token. With fromOpening, the host's own opening and closing texts
// are kept in the reference, together with the name characters between and after them. Otherwise
// the text between the two angle marks is taken whole, including spaces.
void FormulaLexer::ReadField(bool fromOpening) {
  textOnly_ = false;
  std::u16string reference;
  if (fromOpening) {
    const std::u16string opening = FromGlobal(HostLanguageNames::FieldOpening());
    const std::u16string closing = FromGlobal(HostLanguageNames::FieldClosing());
    reference = opening;
    cursor_ += opening.size();
    bool closed = false;
    for (;;) {
      // The closing text is accepted once. After it, name characters are still read, so the field
      // name behind the table name joins the reference, and a second closing text ends it.
      if (!closed && StartsWith(closing)) {
        reference += closing;
        cursor_ += closing.size();
        closed = true;
      } else if (cursor_ < text_.size() && IsNameChar(Read(cursor_))) {
        reference.push_back(Raw(cursor_));
        ++cursor_;
      } else {
        break;
      }
    }
  } else {
    const size_t start = cursor_ + 1;
    size_t end = start;
    while (end < text_.size() && Read(end) != kFieldClose) ++end;
    if (end >= text_.size()) Fail(kCannotEncode);
    reference = text_.substr(start, end - start);
    cursor_ = end + 1;
  }
  VUniHandleString text;
  ToVString(reference, text);
  int16_t table = 0;
  int16_t field = 0;
  VHostBridge::ParseFieldReference(text, &table, &field, false);
  // The numbers are mapped only when both are at least 1. The check after it covers a failed parse
  // as well as numbers that the mapping leaves below 1.
  if (table >= 1 && field >= 1) VHostBridge::MapFieldNumbersBack(&table, &field);
  if (table < 1 || field < 1) Fail(kCannotEncode);
  BeginToken(kTokenHostField);
  tokens_.push_back(static_cast<uint16_t>(table));
  tokens_.push_back(static_cast<uint16_t>(field));
  ++volatileCount_;
}

// Returns the characters as typed and leaves the cursor behind them. The result is empty when no
// name starts here, so callers test for that before they use it.
std::u16string FormulaLexer::ReadName() {
  const size_t start = cursor_;
  while (cursor_ < text_.size() && IsNameChar(Read(cursor_))) ++cursor_;
  return text_.substr(start, cursor_ - start);
}

void FormulaLexer::ReadInterprocessVariable() {
  textOnly_ = false;
  const std::u16string name = ReadName();
  if (name.empty()) Fail(kCannotEncode);
  BeginToken(kTokenInterprocessVariable);
  AppendString(name);
  // Once for the variable, once more as a host token.
  volatileCount_ += 2;
}

void FormulaLexer::ReadUnderscoreName() {
  textOnly_ = false;
  ++cursor_;
  const std::u16string name = ReadName();
  if (name.empty()) Fail(kCannotEncode);
  BeginToken(kTokenUnderscoreName);
  // The cursor has already passed the underscore, so it has to be put back for areas that keep it.
  // The token code is the same in both cases.
  AppendString(area_.KeepsUnderscore() ? u"_" + name : name);
}

// A leading $ is read in the letter and number form even in exchange text, which is why textOnly_
// is cleared. This is the only caller that has the shifts applied.
void FormulaLexer::ReadDollarReference() {
  textOnly_ = false;
  const size_t read = ReadReference(cursor_, false, true, nullptr);
  if (read == 0) Fail(kBadReference);
  cursor_ += read;
}

// Reads one reference or a range, appends one token and returns the length read, leaving the
// cursor to the caller. On 0 nothing has been appended. For "A1:B2" it returns 5, with both
// corners behind one token code. With areaName, the name goes between the code and the corners.
size_t FormulaLexer::ReadReference(size_t start, bool exchange, bool shifted,
                                   const std::u16string* areaName) {
  const int32_t columnShift = shifted ? columnShift_ : 0;
  const int32_t rowShift = shifted ? rowShift_ : 0;
  FormulaRef first;
  const size_t firstLength =
      ParseFormulaReference(text_, start, exchange, column_, row_, columnShift, rowShift, first);
  if (firstLength == 0) return 0;
  size_t read = firstLength;
  FormulaRef second;
  const bool range = Read(start + read) == kColon;
  if (range) {
    const size_t secondLength = ParseFormulaReference(text_, start + read + 1, exchange, column_,
                                                      row_, columnShift, rowShift, second);
    // After a colon a second reference is required; "A1:" is an error and does not fall back to
    // the single cell.
    if (secondLength == 0) Fail(kCannotEncode);
    read += 1 + secondLength;
  }
  if (areaName) {
    BeginToken(range ? kTokenAreaRangeReference : kTokenAreaCellReference);
    AppendString(*areaName);
  } else {
    BeginToken(range ? kTokenRangeReference : kTokenCellReference);
  }
  AppendFormulaRef(tokens_, first);
  if (range) AppendFormulaRef(tokens_, second);
  return read;
}

// Three conditions must hold together: the kind of area, its own restriction and the global
// setting.
bool FormulaLexer::IsRestrictedHere() const {
  return area_.IsTaloArea() && area_.IsRestricted() &&
         FormulaSettings::Current().restrictedFormulas;
}

void FormulaLexer::ReadHostCall() {
  textOnly_ = false;
  ++cursor_;
  std::u16string name = ReadName();
  if (name.empty()) Fail(kCannotEncode);
  // Tested before the lookups, so a restricted area refuses the call whether or not the host knows
  // the name.
  if (IsRestrictedHere()) Fail(kRestrictedCall);
  uint16_t code = kTokenHostMethod;
  if (area_.IsTaloArea()) {
    VUniHandleString text;
    ToVString(name.substr(0, kHostNameMax), text);
    // Methods are tried before commands, so a method wins when both carry the name. Its token
    // stores the host's spelling in place of the typed one. Only the lookup text is cut to
    // kHostNameMax; a name that is not found is stored in full.
    const int16_t method = VHostBridge::NumberFromName508(text);
    if (method > 0) {
      VUniHandleString spelled;
      VHostBridge::NameFromNumber509(spelled, method);
      name = FromVString(spelled);
      ++volatileCount_;
    } else {
      const int16_t command = VHostBridge::NumberFromName506(text);
      // Command 1 maps to kTokenFirstHostCommand itself, and the number is the whole token,
      // without a name behind it. A command beyond the reserved codes is stored by name as a host
      // method instead.
      if (command > 0 && command <= kTokenLastHostCommand - kTokenFirstHostCommand + 1) {
        BeginToken(static_cast<uint16_t>(kTokenFirstHostCommand - 1 + command));
        ++volatileCount_;
        return;
      }
    }
  }
  BeginToken(code);
  AppendString(name);
  // Host tokens count once more as written.
  ++volatileCount_;
}

void FormulaLexer::ReadNameToken() {
  const size_t start = cursor_;
  const std::u16string name = ReadName();
  if (name.empty()) Fail(kCannotEncode);
  // A period after a name makes it an area name, and from then on nothing else is tried: without a
  // cell behind the period the formula fails.
  if (Read(cursor_) == kPeriod) {
    ++cursor_;
    if (ResolveArea(name)) return;
    Fail(kBadReference);
  }
  ResolveName(start, name);
}

bool FormulaLexer::ResolveArea(const std::u16string& areaName) {
  textOnly_ = false;
  const size_t read = ReadReference(cursor_, false, false, &areaName);
  if (read > 0) {
    cursor_ += read;
    return true;
  }
  // Reached when the part after the period is no reference, as in "Budget.Total". The token then
  // carries two strings, the area first and the cell second.
  const std::u16string cell = ReadName();
  if (cell.empty()) return false;
  BeginToken(kTokenAreaNamedCell);
  AppendString(areaName);
  AppendString(cell);
  return true;
}

// The cursor stands behind the name on entry. A reference may be longer than the name, as in
// "A1:B2", where the name is just "A1", so the cursor is set again from start. Unless something
// throws, one token has been added on return.
void FormulaLexer::ResolveName(size_t start, std::u16string name) {
  // A reference that covers the whole name wins over every name.
  const size_t end = cursor_;
  const size_t savedTokens = tokens_.size();
  const size_t read = [&] {
    const size_t count = ReadReference(start, exchange_, false, nullptr);
    // "A1_x" reads as A1 with length 2, shorter than the name's 4, so the token just written is
    // taken back from both lists. lastCode_ needs no repair, because the steps below begin another
    // token before returning.
    if (count > 0 && count < name.size()) {
      // Only part of the name: it is no reference after all.
      tokens_.resize(savedTokens);
      positions_.pop_back();
      return static_cast<size_t>(0);
    }
    return count;
  }();
  if (read > 0) {
    cursor_ = start + read;
    return;
  }
  cursor_ = end;
  // The lookups below read the name many times: a name that fits is kept
  // in a fixed string, which reads without locking a handle.
  VUniStr255 shortText;
  std::optional<VUniHandleString> longText;
  VString& text = name.size() <= static_cast<size_t>(VUniStr255::kCapacity)
                      ? static_cast<VString&>(shortText)
                      : longText.emplace();
  ToVString(name, text);
  const bool validName = IsValidCellName(name);
  int32_t cellColumn = 0;
  int32_t cellRow = 0;
  const bool named = validName && area_.FindNamedCell(text, &cellColumn, &cellRow);
  // The answer is recorded even when no cell was found, since the tokens depend on that answer
  // too.
  if (validName) namesAsked_.emplace_back(name, named);
  if (named) {
    BeginToken(kTokenNamedCell);
    AppendString(name);
    ++volatileCount_;
    return;
  }
  int16_t id = 0;
  // Exchange text uses the English function names; other text uses the function list and only in a
  // Talo area. A named cell was tried first, so it hides a function of the same name.
  if (exchange_) {
    id = FindFunctionIdByEnglishName(text);
  } else if (area_.IsTaloArea() && gTaloFunctionList) {
    id = FindFunctionIdInList(*gTaloFunctionList, text);
  }
  if (id > 0) {
    if (id == kFunctionEvaluate) {
      textOnly_ = false;
      if (IsRestrictedHere()) Fail(kRestrictedCall);
    }
    // Functions that stand for a constant have a token of their own: id 27 becomes 770. For id 17
    // the constant is 0, so it takes its call code, 1279 + 17 = 1296.
    const uint16_t constant = FunctionConstantToken(id);
    BeginToken(constant != 0 ? constant : FunctionCallCode(id));
    if (IsVolatileFunction(id)) ++volatileCount_;
    return;
  }
  textOnly_ = false;
  VHostValue record;
  // A successful read is not enough: a variable of the undefined kind counts as absent, and the
  // name goes on to the steps below.
  if (VHostBridge::ReadVariable(record.Bytes(), text, kProcessScope) &&
      record.Bytes()[VHostValue::kKind] != kHostUndefinedKind) {
    BeginToken(kTokenProcessVariable);
    AppendString(name);
    // Once for the variable, once more as a host token.
    volatileCount_ += 2;
    return;
  }
  // A name that could belong to a cell gets the same token as one that was found, although no such
  // cell exists at this moment.
  if (validName) {
    BeginToken(kTokenNamedCell);
    AppendString(name);
    ++volatileCount_;
    return;
  }
  // What remains cannot be a cell name, such as "Q1_x" with its early digit. It does not fail the
  // formula: the name is kept in the token, and unresolvedCount_ tells that it is there.
  BeginToken(kTokenUnresolvedName);
  AppendString(name);
  ++unresolvedCount_;
  ++volatileCount_;
}
