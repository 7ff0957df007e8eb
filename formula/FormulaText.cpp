#include "formula/FormulaText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <string>
#include <utility>

#include "cells/CompiledFormula.h"
#include "cells/HostLanguageNames.h"
#include "formula/FormulaCharMap.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaFunctions.h"
#include "formula/FormulaSettings.h"
#include "formula/FormulaTables.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "grid/ColumnLetters.h"
#include "host/VHostBridge.h"

namespace {

// Characters of the tokens that are not plain ASCII.
constexpr char16_t kNotEqualSign = u'\u2260';
constexpr char16_t kIntegerDivisionSign = u'\u00F7';
constexpr char16_t kTimeQuote = u'\u2020';
constexpr char16_t kHostCallMark = u'\u00A9';

constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kSingleQuote = u'\'';
constexpr char16_t kUnderscore = u'_';

// The numbered text styles of the literals.
constexpr int32_t kNumberTextFormat = 3;  // the general real notation
constexpr int32_t kNumberPrecision = -1;  // the default digits
constexpr int32_t kDateLiteralFormat = 7;
constexpr int32_t kTimeLiteralFormat = 1;
constexpr int32_t kDecimalFormat = 0;

constexpr char16_t kExponentMark = u'E';
// The longest fixed text of a double: 309 digits before the point, or 324
// places after it.
constexpr size_t kFullNumberRoom = 400;

// Exchange files are read on machines of any locale.
constexpr char16_t kExchangeDecimalSeparator = u'.';

constexpr int64_t kFirstCellNumber = 1;
constexpr int64_t kLastCellNumber = std::numeric_limits<int32_t>::max();

void AppendText(VString& out, const char16_t* text) { out.AppendUniCString(text); }

void AppendUnits(VString& out, const std::u16string& units) {
  for (const char16_t unit : units) out.AppendUniChar(unit);
}

// A character the lexer classifies: the user sees the one they type.
void AppendMapped(VString& out, char16_t character) {
  out.AppendUniChar(UntranslateFormulaChar(character));
}

void AppendReferenceError(VString& out) { AppendText(out, u"#REF!"); }

bool IsCellNumber(int64_t number) {
  return number >= kFirstCellNumber && number <= kLastCellNumber;
}

// The single characters the lexer reads as operators and punctuation.
struct OperatorText {
  uint16_t token;
  const char16_t* text;
  bool mapped;  // a single character the character map may have changed
};

constexpr OperatorText kOperatorTexts[] = {
    {kTokenSeparator, u";", true},  // "," in exchange syntax, handled apart
    {kTokenOpenParenthesis, u"(", true},
    {kTokenCloseParenthesis, u")", true},
    {kTokenEqual, u"=", true},
    {kTokenNotEqual, u"\u2260", true},
    {kTokenGreater, u">", true},
    {kTokenLess, u"<", true},
    {kTokenGreaterOrEqual, u">=", false},
    {kTokenLessOrEqual, u"<=", false},
    {kTokenPlus, u"+", true},
    {kTokenMinus, u"-", true},
    {kTokenOr, u"|", true},
    {kTokenPower, u"^", true},
    {kTokenMultiply, u"*", true},
    {kTokenDivide, u"/", true},
    {kTokenIntegerDivide, u"\u00F7", true},
    {kTokenRemainder, u"\\", true},
    {kTokenAnd, u"&", true},
    {kTokenPercent, u"%", true},
    {kTokenNot, u"~", true},
    {kTokenUnaryPlus, u"+", false},
    {kTokenUnaryMinus, u"-", false},
};

const OperatorText* FindOperatorText(uint16_t token) {
  for (const OperatorText& entry : kOperatorTexts) {
    if (entry.token == token) return &entry;
  }
  return nullptr;
}

// --- References ---------------------------------------------------------------

void AppendSignedInBrackets(VString& out, int32_t number, bool mapped) {
  if (mapped) {
    AppendMapped(out, u'[');
  } else {
    out.AppendUniChar(u'[');
  }
  out.AppendNumber(number, kDecimalFormat);
  if (mapped) {
    AppendMapped(out, u']');
  } else {
    out.AppendUniChar(u']');
  }
}

void AppendColumnLetters(VString& out, int64_t column) {
  VUniStr15 letters;
  ColumnLetters(letters, static_cast<int32_t>(column));
  out.Append(letters);
}

// The column part of an A1 reference into part; false when it names no
// column of the sheet. Sums are taken in 64 bits: a stored offset may be
// anything a document holds.
bool WriteA1Column(VString& part, const FormulaRef& reference, int32_t column) {
  switch (reference.columnKind) {
    case kColumnBracket:
      if (!IsCellNumber(int64_t{column} + reference.column)) return false;
      AppendMapped(part, u'C');
      AppendSignedInBrackets(part, reference.column, true);
      return true;
    case kColumnAbsolute:
      if (!IsCellNumber(reference.column)) return false;
      AppendMapped(part, u'$');
      AppendColumnLetters(part, reference.column);
      return true;
    case kColumnRelative: {
      const int64_t target = int64_t{column} + reference.column;
      if (!IsCellNumber(target)) return false;
      AppendColumnLetters(part, target);
      return true;
    }
    default:
      return false;
  }
}

bool WriteA1Row(VString& part, const FormulaRef& reference, int32_t row) {
  switch (reference.rowKind) {
    case kRowIndex:
      if (reference.row != kRowIndexFirst && reference.row != kRowIndexLast) return false;
      AppendMapped(part, u'{');
      AppendMapped(part, reference.row == kRowIndexFirst ? u'1' : u'N');
      AppendMapped(part, u'}');
      return true;
    case kRowBracket:
      if (!IsCellNumber(int64_t{row} + reference.row)) return false;
      AppendMapped(part, u'R');
      AppendSignedInBrackets(part, reference.row, true);
      return true;
    case kRowAbsolute:
      if (!IsCellNumber(reference.row)) return false;
      AppendMapped(part, u'$');
      part.AppendNumber(reference.row, kDecimalFormat);
      return true;
    case kRowRelative: {
      const int64_t target = int64_t{row} + reference.row;
      if (!IsCellNumber(target)) return false;
      part.AppendLongLong(target, kDecimalFormat);
      return true;
    }
    default:
      return false;
  }
}

// Exchange syntax keeps offsets as offsets, but the cell they name must
// still lie in the sheet, as in A1 syntax.
bool WriteExchangeRow(VString& part, const FormulaRef& reference, int32_t row,
                      int32_t tableFirstRow, int32_t tableLastRow) {
  part.AppendUniChar(u'R');
  switch (reference.rowKind) {
    case kRowAbsolute:
      if (!IsCellNumber(reference.row)) return false;
      part.AppendNumber(reference.row, kDecimalFormat);
      return true;
    case kRowIndex: {
      // The table row itself: an offset in brackets would read back as
      // relative to the formula cell.
      int32_t tableRow = 0;
      if (reference.row == kRowIndexFirst) tableRow = tableFirstRow;
      if (reference.row == kRowIndexLast) tableRow = tableLastRow;
      if (!IsCellNumber(tableRow)) return false;
      part.AppendNumber(tableRow, kDecimalFormat);
      return true;
    }
    case kRowRelative:
    case kRowBracket:
      if (!IsCellNumber(int64_t{row} + reference.row)) return false;
      AppendSignedInBrackets(part, reference.row, false);
      return true;
    default:
      return false;
  }
}

bool WriteExchangeColumn(VString& part, const FormulaRef& reference, int32_t column) {
  part.AppendUniChar(u'C');
  switch (reference.columnKind) {
    case kColumnAbsolute:
      if (!IsCellNumber(reference.column)) return false;
      part.AppendNumber(reference.column, kDecimalFormat);
      return true;
    case kColumnRelative:
    case kColumnBracket:
      if (!IsCellNumber(int64_t{column} + reference.column)) return false;
      AppendSignedInBrackets(part, reference.column, false);
      return true;
    default:
      return false;
  }
}

// --- Tokens -------------------------------------------------------------------

// Between double quotes unless that would not read back: the lexer ends a
// literal at the next quote of the kind that opened it, so a text holding
// a double quote and no "'" goes between "'".
void AppendTextLiteral(VString& out, const std::u16string& text) {
  const bool hasDouble = text.find(kDoubleQuote) != std::u16string::npos;
  const bool hasSingle = text.find(kSingleQuote) != std::u16string::npos;
  const char16_t quote = hasDouble && !hasSingle ? kSingleQuote : kDoubleQuote;
  out.AppendUniChar(quote);
  AppendUnits(out, text);
  out.AppendUniChar(quote);
}

bool HasExponent(VString& number) {
  for (int32_t position = 1; position <= number.GetLength(); ++position) {
    if (number.GetCharAt(position) == kExponentMark) return true;
  }
  return false;
}

// The date is read back from the seconds exactly as the compiler stored
// them, so every reader of the block agrees on the day.
void AppendDateLiteral(VString& out, int64_t seconds) {
  VDate date;
  date.SetFromSeconds(seconds);
  VDateRecord record;
  date.GetDate(record);
  out.AppendUniChar(u'!');
  out.AppendDateText(record, kDateLiteralFormat);
  out.AppendUniChar(u'!');
}

void AppendTimeLiteral(VString& out, int32_t time) {
  out.AppendUniChar(kTimeQuote);
  out.AppendTimeText(time, kTimeLiteralFormat);
  out.AppendUniChar(kTimeQuote);
}

// An area that drops the "_" of such names stores them without it; the
// text needs it back, or it would read as a plain name.
void AppendUnderscoreName(VString& out, const std::u16string& name) {
  if (name.empty() || name.front() != kUnderscore) out.AppendUniChar(kUnderscore);
  AppendUnits(out, name);
}

// The host's name of the field in its shown numbering; a field the host
// no longer knows is written so that it stands out.
void AppendHostField(VString& out, int16_t table, int16_t field) {
  VUniStr255 name;
  if (VHostBridge::MapFieldNumbers(&table, &field)) {
    VHostBridge::GetFieldDisplayName(name, table, field, true);
  }
  if (name.GetLength() == 0) {
    AppendText(out, u"[??]??");
    return;
  }
  out.Append(name);
}

void AppendFunctionName(VString& out, int16_t id, bool exchange, const FormulaFunctionList& list) {
  VUniStr255 name;
  if (exchange && FindEnglishFunctionName(id, name)) {
    out.Append(name);
    return;
  }
  if (list.GetName(id, name)) out.Append(name);
}

void AppendListItem(VString& out, int16_t id, const FormulaFunctionList& list) {
  VUniStr255 item;
  if (list.GetItem(id, item)) out.Append(item);
}

bool IsTaloList(const FormulaFunctionList& list) { return &list == gTaloFunctionList; }

void AppendHostCommand(VString& out, uint16_t code, const FormulaFunctionList& list) {
  if (IsTaloList(list)) out.AppendUniChar(kHostCallMark);
  VUniStr255 name;
  VHostBridge::NameFromNumber507(name, code - (kTokenFirstHostCommand - 1));
  out.Append(name);
}

// The operands of a token start one word after its code.
constexpr int32_t kOperandWord = 1;
constexpr int32_t kStringWords = 1;  // the count word before the units

struct WriteContext {
  const CompiledFormula& formula;
  int32_t column;
  int32_t row;
  int32_t tableFirstRow;
  int32_t tableLastRow;
  bool exchange;
  const FormulaFunctionList& list;
};

void AppendReference(VString& out, const WriteContext& context, int32_t position) {
  WriteFormulaReference(out, context.formula.Ref(position), context.column, context.row,
                        context.tableFirstRow, context.tableLastRow, context.exchange);
}

// The words the counted string at position takes.
int32_t StringWords(const CompiledFormula& formula, int32_t position) {
  return kStringWords + formula.StringLength(position);
}

// Appends one token with its operands; false for a code no token has.
bool AppendToken(VString& out, const WriteContext& context, uint16_t code, int32_t position) {
  const CompiledFormula& formula = context.formula;
  const int32_t operand = position + kOperandWord;
  if (code == kTokenSeparator) {
    AppendMapped(out, context.exchange ? u',' : u';');
    return true;
  }
  if (const OperatorText* entry = FindOperatorText(code)) {
    if (entry->mapped) {
      AppendMapped(out, entry->text[0]);
    } else {
      AppendText(out, entry->text);
    }
    return true;
  }
  if (code >= kTokenFirstFunction && code <= kTokenLastFunction) {
    AppendFunctionName(out, FunctionIdOfCode(code), context.exchange, context.list);
    return true;
  }
  if (code >= kTokenFirstHostCommand && code <= kTokenLastHostCommand) {
    AppendHostCommand(out, code, context.list);
    return true;
  }
  switch (code) {
    case kTokenTrue:
      AppendListItem(out, kFunctionTrue, context.list);
      return true;
    case kTokenFalse:
      AppendListItem(out, kFunctionFalse, context.list);
      return true;
    case kTokenPi:
      AppendListItem(out, kFunctionPi, context.list);
      return true;
    case kTokenText:
      AppendTextLiteral(out, formula.String(operand));
      return true;
    case kTokenNumber:
      AppendNumberLiteral(out, formula.Number(operand), context.exchange);
      return true;
    case kTokenDate:
      AppendDateLiteral(out, formula.Date(operand));
      return true;
    case kTokenTime:
      AppendTimeLiteral(out, formula.Time(operand));
      return true;
    case kTokenUnresolvedName:
    case kTokenProcessVariable:
    case kTokenNamedCell:
      AppendUnits(out, formula.String(operand));
      return true;
    case kTokenUnderscoreName:
      AppendUnderscoreName(out, formula.String(operand));
      return true;
    case kTokenHostMethod:
      out.AppendUniChar(kHostCallMark);
      AppendUnits(out, formula.String(operand));
      return true;
    case kTokenHostMethodByName:
      if (IsTaloList(context.list)) out.AppendUniChar(kHostCallMark);
      AppendUnits(out, formula.String(operand));
      return true;
    case kTokenInterprocessVariable:
      if (VString* prefix = HostLanguageNames::InterprocessPrefix()) out.Append(*prefix);
      AppendUnits(out, formula.String(operand));
      return true;
    case kTokenHostField:
      AppendHostField(out, static_cast<int16_t>(formula.TokenWord(operand)),
                      static_cast<int16_t>(formula.TokenWord(operand + 1)));
      return true;
    case kTokenCellReference:
      AppendReference(out, context, operand);
      return true;
    case kTokenRangeReference:
      AppendReference(out, context, operand);
      out.AppendUniChar(u':');
      AppendReference(out, context, operand + FormulaRef::kWords);
      return true;
    case kTokenAreaNamedCell: {
      AppendUnits(out, formula.String(operand));
      out.AppendUniChar(u'.');
      AppendUnits(out, formula.String(operand + StringWords(formula, operand)));
      return true;
    }
    case kTokenAreaCellReference: {
      AppendUnits(out, formula.String(operand));
      out.AppendUniChar(u'.');
      AppendReference(out, context, operand + StringWords(formula, operand));
      return true;
    }
    case kTokenAreaRangeReference: {
      AppendUnits(out, formula.String(operand));
      out.AppendUniChar(u'.');
      const int32_t first = operand + StringWords(formula, operand);
      AppendReference(out, context, first);
      out.AppendUniChar(u':');
      AppendReference(out, context, first + FormulaRef::kWords);
      return true;
    }
    default:
      return false;
  }
}

bool AppendFormulaKind(VString& out, uint16_t kind) {
  if (kind == kTokenFormulaKindEquals) {
    AppendMapped(out, u'=');
    return true;
  }
  if (kind == kTokenFormulaKindHostPrefix) {
    if (VString* prefix = HostLanguageNames::FormulaPrefix()) out.Append(*prefix);
    return true;
  }
  return false;
}

}  // namespace

// The general form writes very large and very small magnitudes with an
// exponent, which the lexer does not read: the formula would fail when it
// is compiled again from its text. Those are written in full, in the
// shortest digits that read back as the same number.
void AppendNumberLiteral(VString& out, double value, bool exchange) {
  const char16_t separator =
      exchange ? kExchangeDecimalSeparator : FormulaSettings::Current().decimalSeparator;
  VUniStr63 general;
  general.AppendRealWithSeparator(value, kNumberTextFormat, separator, kNumberPrecision);
  if (!HasExponent(general)) {
    out.Append(general);
    return;
  }
  char digits[kFullNumberRoom];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  if (result.ec != std::errc()) {
    out.Append(general);
    return;
  }
  for (const char* c = digits; c != result.ptr; ++c) {
    out.AppendUniChar(*c == '.' ? separator : static_cast<char16_t>(*c));
  }
}

char16_t UntranslateFormulaChar(char16_t character) {
  return gFormulaCharMap ? gFormulaCharMap->Untranslate(character) : character;
}

void WriteFormulaReference(VString& out, const FormulaRef& reference, int32_t column, int32_t row,
                           int32_t tableFirstRow, int32_t tableLastRow, bool exchange) {
  if (reference.IsDeleted()) {
    AppendReferenceError(out);
    return;
  }
  // Built apart, so that a reference that names no cell leaves no half.
  VUniStr63 part;
  const bool written =
      exchange ? WriteExchangeRow(part, reference, row, tableFirstRow, tableLastRow) &&
                     WriteExchangeColumn(part, reference, column)
               : WriteA1Column(part, reference, column) && WriteA1Row(part, reference, row);
  if (!written) {
    AppendReferenceError(out);
    return;
  }
  out.Append(part);
}

bool WriteCompiledFormulaText(VString& out, const CompiledFormula& formula, int32_t column,
                              int32_t row, int32_t tableFirstRow, int32_t tableLastRow,
                              bool exchange, const FormulaFunctionList& list) {
  out.Clear();
  if (!formula.IsValid() || formula.TokenWordCount() == 0) return false;
  if (!AppendFormulaKind(out, formula.TokenWord(0))) {
    out.Clear();
    return false;
  }
  const WriteContext context{formula, column, row, tableFirstRow, tableLastRow, exchange, list};
  const int32_t tokenWords = formula.TokenWordCount();
  int32_t position = 1;
  while (position < tokenWords) {
    const uint16_t code = formula.TokenWord(position);
    if (code == kTokenEnd) return true;
    const int32_t words = formula.TokenWords(position);
    if (words == 0 || !AppendToken(out, context, code, position)) break;
    position += words;
  }
  // Past the list without its 0 word, or a token that cannot be read.
  out.Clear();
  return false;
}

void FormulaContent::WriteFormulaText(VString& out, int32_t column, int32_t row,
                                      int32_t tableFirstRow, int32_t tableLastRow, bool exchange,
                                      const FormulaFunctionList& list) {
  out.Clear();
  if (!HasCompiled()) return;
  const CompiledFormula formula(std::as_const(*this).GetCompiled());
  WriteCompiledFormulaText(out, formula, column, row, tableFirstRow, tableLastRow, exchange, list);
}
