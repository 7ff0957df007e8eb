/*
 * Turns a formula stored in the older byte format into A1 formula text, then compiles that text.
 * The record is in postfix order: values push an operand, while operators and functions pop theirs
 * and push the combined text. text_ holds the operand texts end to end, and operands_ holds where
 * each begins and the two ranks that decide its parentheses. Reading moves position_ up to end_. A
 * cut record, a missing operand or an unknown function name throws through Refuse, whereas an
 * unknown code merely ends the walk.
 */
#include "formula/LegacyFormulaConverter.h"

#include <cmath>
#include <string>

#include "cells/CellArea.h"
#include "cells/CompiledFormula.h"
#include "cells/HostLanguageNames.h"
#include "formula/FormulaContent.h"
#include "formula/FormulaFunctionList.h"
#include "formula/FormulaText.h"
#include "foundation/streams/ByteOrder.h"
#include "foundation/streams/LumoLanguageErrorKind.h"
#include "foundation/strings/VHandleString.h"
#include "foundation/strings/VUniStr.h"
#include "foundation/values/VDateTime.h"
#include "host/VHostBridge.h"

namespace {

// The code bytes of the older format.
enum LegacyCode : uint8_t {
  kCodeSkipByte = '!',
  kCodePercent = '%',
  kCodeSmallInteger = 'B',
  kCodeName = 'C',
  kCodeHostField = 'F',
  kCodeLookup = 'L',
  kCodeReference = 'c',
  kCodeDate = 'd',
  kCodeSkip = 'i',
  kCodeNumber = 'n',
  kCodeText = 's',
  kCodeTextOther = 'z',
  kCodeTime = 't',
  kCodeHostMethod = 169,  // "©"
  kCodeNot = 194,
  kCodeNegation = 208,
};

// Bytes outside this span end the conversion.
constexpr uint8_t kFirstCode = 33;
constexpr uint8_t kLastCode = 247;

// Precedences of the expression parser: an operand whose own is lower than
// the operator's (or equal, on the right) would be read differently.
enum ParserRank : int32_t {
  kParserComparison = 3,
  kParserAdditive = 4,  // and a leading minus
  kParserMultiplicative = 5,
  kParserOperand = 7,  // never split by an operator
};

// The older format's own ranks below which an operand needs no parentheses,
// and the one under which equal ranks get them too.
constexpr int32_t kLegacyPlain = 0;
constexpr int32_t kLegacyFirstOperatorRank = 1;
constexpr size_t kBinaryOperands = 2;
constexpr int32_t kLegacyEqualRankLimit = 3;
constexpr int32_t kLegacyNotBlankRank = 4;

// The two ranks run in opposite directions: legacyRank is lowest for the tightest operator,
// parserRank highest. They are compared only with ranks of their own scale.
struct LegacyOperator {
  uint8_t code;
  char16_t sign;
  int32_t legacyRank;
  int32_t parserRank;
};

// "^" and "/" have legacy ranks of their own but share the parser's multiplicative rank with "*".
// Parentheses the older format could leave out there have to be added, as BinaryOperator does.
constexpr LegacyOperator kBinaryOperators[] = {
    {'^', u'^', 1, kParserMultiplicative},
    {'/', u'/', 2, kParserMultiplicative},
    {'&', u'&', 3, kParserMultiplicative},
    {'*', u'*', 3, kParserMultiplicative},
    {'\\', u'\\', 3, kParserMultiplicative},
    {214, u'\u00F7', 3, kParserMultiplicative},
    {'-', u'-', 4, kParserAdditive},
    {'+', u'+', 5, kParserAdditive},
    {'|', u'|', 5, kParserAdditive},
    {'<', u'<', 6, kParserComparison},
    {'=', u'=', 6, kParserComparison},
    {'>', u'>', 6, kParserComparison},
    {173, u'\u2260', 6, kParserComparison},
    {178, u'\u2264', 6, kParserComparison},
    {179, u'\u2265', 6, kParserComparison},
};

struct FunctionCode {
  uint8_t code;
  int16_t id;
};

// Maps a code to the number of its function in the function list; '#' and 'I' give the same one.
// These functions take their arguments from the operand stack, while those of the two range tables
// read references that follow the code in the record.
constexpr FunctionCode kFunctionCodes[] = {
    {'#', 1},  {'I', 1},  {'$', 8},  {'.', 34}, {'0', 9},  {'1', 43}, {'2', 44},
    {'3', 45}, {'4', 46}, {'5', 51}, {'6', 47}, {'7', 48}, {'8', 49}, {'9', 50},
    {'?', 10}, {'@', 30}, {'D', 11}, {'E', 7},  {'N', 13}, {'R', 21}, {'T', 35},
    {'X', 26}, {'a', 22}, {'e', 42}, {'l', 25}, {'r', 23}, {'x', 29}, {'y', 28},
    {170, 33}, {180, 31}, {185, 27}, {195, 24}, {196, 12}, {197, 32},
};

// Functions over one range (two references) and over counted ranges.
constexpr FunctionCode kSingleRangeCodes[] = {
    {'A', 16}, {'M', 15}, {'S', 17}, {'m', 14}, {215, 19},
};
constexpr FunctionCode kMultipleRangeCodes[] = {
    {129, 16}, {247, 15}, {167, 17}, {181, 14}, {182, 20},
};

constexpr int16_t kNotFunction = 6;
constexpr int16_t kLookupFunction = 36;

// The array size is deduced, so a table can grow without a count to keep in step. Null means that
// the code is not in this table, and ConvertElement then tries the next.
template <size_t N>
const FunctionCode* FindCode(const FunctionCode (&table)[N], uint8_t code) {
  for (const FunctionCode& entry : table) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

const LegacyOperator* FindBinaryOperator(uint8_t code) {
  for (const LegacyOperator& entry : kBinaryOperators) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

// Reference words: bit 15 marks a relative value, bits 0 to 14 hold it
// with bit 14 as its sign.
constexpr uint16_t kRelativeBit = 0x8000;
constexpr uint16_t kValueBits = 0x7FFF;
constexpr int32_t kValueSignBit = 0x4000;
constexpr int32_t kValueRange = 0x8000;

constexpr uint8_t kInterprocessMark = 198;
constexpr int32_t kNoTableRow = 0;

// Dates and times count seconds from the start of this year.
constexpr int32_t kLegacyBaseYear = 1904;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int32_t kHalfBits = 32;  // the high half of the seconds
constexpr int32_t kDateLiteralFormat = 7;
constexpr int32_t kTimeLiteralFormat = 1;
constexpr char16_t kDateQuote = u'!';
constexpr char16_t kTimeQuote = u'\u2020';
constexpr char16_t kHostCallMark = u'\u00A9';
constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kSingleQuote = u'\'';

constexpr size_t kExtendedBytes = 10;
constexpr size_t kMaxPascalLength = 255;
// The lookup's key, then the range searched and the range answered.
constexpr int32_t kLookupRanges = 2;

// The text made here is compiled as if a user had typed it, so its punctuation must be the
// characters the user would type, not the ones the lexer works with.
char16_t Mapped(char16_t character) { return UntranslateFormulaChar(character); }

// String positions count from 1, so the last character is at GetLength() itself.
std::u16string Units(VString& text) {
  std::u16string units;
  for (int32_t position = 1; position <= text.GetLength(); ++position) {
    units.push_back(text.GetCharAt(position));
  }
  return units;
}

// Passing false takes the decimal separator of the current settings rather than the "." of
// exchange files, in keeping with the A1 text around it.
std::u16string NumberText(double value) {
  VUniHandleString text;
  AppendNumberLiteral(text, value, false);
  return Units(text);
}

std::u16string Parenthesised(const std::u16string& text) {
  std::u16string out;
  out.push_back(Mapped(u'('));
  out += text;
  out.push_back(Mapped(u')'));
  return out;
}

}  // namespace

// The cell's position is needed because the record holds relative references as offsets, while A1
// text names the cell they lead to.
LegacyFormulaConverter::LegacyFormulaConverter(const FormulaFunctionList& list, bool taloArea,
                                               bool swaps, int32_t column, int32_t row)
    : list_(list), taloArea_(taloArea), swaps_(swaps), column_(column), row_(row) {}

// Leaves by an exception, so the checks below need no return after it and the code behind them can
// rely on what was checked.
void LegacyFormulaConverter::Refuse() { throw LumoLanguageErrorKind{kUnconvertibleFormula}; }

// The bytes are not copied and must stay valid during the call. out is written only at the end, so
// a refused formula leaves it as it was. Clearing the text and the operands first lets one
// converter be used again.
void LegacyFormulaConverter::Convert(const uint8_t* bytes, size_t size, VString& out) {
  text_.clear();
  operands_.clear();
  if (bytes == nullptr || size == 0) Refuse();
  bytes_ = bytes;
  position_ = 1;
  // The first byte counts those after it: a 3 gives end_ 4, with the elements at 1 to 3. Bytes the
  // caller has beyond that are ignored.
  end_ = size_t{1} + bytes[0];
  // A length byte that promises more than the caller has is a cut record.
  if (end_ > size) Refuse();
  while (position_ < end_) {
    if (!ConvertElement(ReadByte())) break;
  }
  // Two operands left side by side would read as one other value.
  if (operands_.size() > 1) Refuse();
  // A record that yields no operand leaves the text empty and becomes "=" alone. Only the first
  // character is compared, so a text that already starts with the sign does not get a second one.
  const char16_t equals = Mapped(u'=');
  if (text_.empty() || text_.front() != equals) text_.insert(text_.begin(), equals);
  out.SetFromUniChars(text_.data(), 0, static_cast<int32_t>(text_.size()));
}

// --- Reading -------------------------------------------------------------------

uint8_t LegacyFormulaConverter::ReadByte() {
  if (position_ >= end_) Refuse();
  return bytes_[position_++];
}

uint16_t LegacyFormulaConverter::ReadWord() {
  // position_ never passes end_, so the difference is the number of bytes left and cannot wrap
  // below zero. The same holds for the other reads.
  if (end_ - position_ < sizeof(uint16_t)) Refuse();
  uint16_t value = LoadNative<uint16_t>(bytes_ + position_);
  // swaps_ says that the record's byte order differs from this machine's, so the value is turned
  // round after loading.
  if (swaps_) SwapBytes16(&value);
  position_ += sizeof(uint16_t);
  return value;
}

uint32_t LegacyFormulaConverter::ReadLong() {
  if (end_ - position_ < sizeof(uint32_t)) Refuse();
  uint32_t value = LoadNative<uint32_t>(bytes_ + position_);
  if (swaps_) SwapBytes32(&value);
  position_ += sizeof(uint32_t);
  return value;
}

// A length byte and Mac characters; a leading 198 stands for the host's
// interprocess prefix.
std::u16string LegacyFormulaConverter::ReadPascalText() {
  const uint8_t length = ReadByte();
  // The length includes a leading interprocess mark, so this one check covers every byte used
  // below.
  if (end_ - position_ < length) Refuse();
  const uint8_t* characters = bytes_ + position_;
  position_ += length;
  std::u16string prefix;
  uint8_t pascal[1 + kMaxPascalLength];
  uint8_t kept = length;
  const uint8_t* from = characters;
  if (length > 0 && characters[0] == kInterprocessMark) {
    if (VString* interprocess = HostLanguageNames::InterprocessPrefix()) {
      prefix = Units(*interprocess);
    }
    // The mark is dropped even when the host gives no prefix. The length shrinks with it: 5 with
    // the mark becomes 4 characters to convert.
    ++from;
    --kept;
  }
  pascal[0] = kept;
  // kept is at most 255, so the buffer has room for the length byte and all characters, and the
  // 8-bit counter reaches its end without wrapping.
  for (uint8_t i = 0; i < kept; ++i) pascal[1 + i] = from[i];
  VUniStr255 text;
  text.SetFromMacPascal(pascal);
  return prefix + Units(text);
}

LegacyFormulaConverter::LegacyReference LegacyFormulaConverter::ReadReference() {
  // 0xFFFF has its low 15 bits at 0x7FFF; bit 14 is set, so 0x8000 is taken off and the value is
  // -1, relative because of bit 15. 0x8002 is a relative +2, and 0x0004 an absolute 4.
  const auto decode = [](uint16_t word) {
    int32_t value = word & kValueBits;
    if (value & kValueSignBit) value -= kValueRange;
    return value;
  };
  // The row is stored before the column. Two statements fix the order of the reads.
  const uint16_t rowWord = ReadWord();
  const uint16_t columnWord = ReadWord();
  return {decode(rowWord), decode(columnWord), (rowWord & kRelativeBit) != 0,
          (columnWord & kRelativeBit) != 0};
}

// --- Elements ------------------------------------------------------------------

bool LegacyFormulaConverter::ConvertElement(uint8_t code) {
  // False stops the walk without refusing the formula: Convert keeps the text built so far if it
  // is at most one operand. An unknown code inside the span does the same at the end of the
  // switch.
  if (code < kFirstCode || code > kLastCode) return false;
  // No code occurs in two of the tables or in both a table and the switch, so the order of these
  // lookups does not matter. A new code must keep it that way.
  if (FindBinaryOperator(code)) {
    BinaryOperator(code);
    return true;
  }
  if (const FunctionCode* entry = FindCode(kFunctionCodes, code)) {
    BuiltInFunction(entry->id);
    return true;
  }
  if (const FunctionCode* entry = FindCode(kSingleRangeCodes, code)) {
    RangeFunction(entry->id, 1);
    return true;
  }
  if (const FunctionCode* entry = FindCode(kMultipleRangeCodes, code)) {
    // The byte after the code says how many ranges follow; with 0 the function is written with
    // empty parentheses.
    RangeFunction(entry->id, ReadByte());
    return true;
  }
  switch (code) {
    // This code carries one byte that must be consumed, or it would be taken for the next element.
    // kCodeSkip carries none.
    case kCodeSkipByte:
      ReadByte();
      return true;
    case kCodeSkip:
      return true;
    case kCodePercent:
      Percent();
      return true;
    case kCodeSmallInteger: {
      const uint8_t value = ReadByte();
      std::u16string text;
      for (char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
      PushOperand(text, kParserOperand);
      return true;
    }
    case kCodeName:
      PushOperand(ReadPascalText(), kParserOperand);
      return true;
    case kCodeText:
    case kCodeTextOther: {
      const std::u16string text = ReadPascalText();
      // The lexer ends a text at the next quote of the kind that opened it, so a text such as 5"
      // goes between single quotes.
      const char16_t quote =
          text.find(kDoubleQuote) == std::u16string::npos ? kDoubleQuote : kSingleQuote;
      PushOperand(quote + text + quote, kParserOperand);
      return true;
    }
    case kCodeHostField: {
      const auto table = static_cast<int16_t>(ReadWord());
      const auto field = static_cast<int16_t>(ReadWord());
      VUniStr255 name;
      VHostBridge::GetFieldDisplayName(name, table, field, false);
      PushOperand(Units(name), kParserOperand);
      return true;
    }
    case kCodeLookup:
      LookupFunction();
      return true;
    case kCodeReference: {
      std::u16string text;
      // True marks a reference outside a range, whose absolute values are raised by 1.
      AppendReference(text, ReadReference(), true);
      PushOperand(text, kParserOperand);
      return true;
    }
    case kCodeDate:
    case kCodeTime: {
      const uint32_t low = ReadLong();
      const uint32_t high = ReadLong();
      // The low half comes first in the record. The cast makes the 64 bits signed, so two halves
      // of 0xFFFFFFFF are -1, one second before the base.
      const auto seconds = static_cast<int64_t>((uint64_t{high} << kHalfBits) | low);
      VUniStr63 text;
      if (code == kCodeDate) {
        VDate date;
        date.SetFromSecondsSince(seconds, kLegacyBaseYear);
        VDateRecord record;
        date.GetDate(record);
        text.AppendUniChar(kDateQuote);
        text.AppendDateText(record, kDateLiteralFormat);
        text.AppendUniChar(kDateQuote);
      } else {
        // The remainder of a negative number is negative in C++, so a day is added and the
        // remainder taken again: -1 becomes 86399, the last second of a day, and 86401 becomes 1.
        const int64_t time = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
        text.AppendUniChar(kTimeQuote);
        text.AppendTimeText(static_cast<int32_t>(time), kTimeLiteralFormat);
        text.AppendUniChar(kTimeQuote);
      }
      PushOperand(Units(text), kParserOperand);
      return true;
    }
    case kCodeNumber: {
      if (end_ - position_ < kExtendedBytes) Refuse();
      double value = 0;
      RealFromExtended80(bytes_ + position_, &value);
      position_ += kExtendedBytes;
      // A negative number is read by the parser as a leading minus.
      PushOperand(NumberText(value), std::signbit(value) ? kParserAdditive : kParserOperand);
      return true;
    }
    case kCodeHostMethod:
      HostMethodCall();
      return true;
    case kCodeNot:
      LogicalNot();
      return true;
    case kCodeNegation:
      Negation();
      return true;
    default:
      return false;
  }
}

// The start is noted before the text is appended, so the operands lie in text_ in the order
// pushed, without gaps. Each one begins as plain; callers that need another legacy rank set it on
// operands_.back() afterwards.
void LegacyFormulaConverter::PushOperand(const std::u16string& text, int32_t parserRank) {
  if (operands_.size() >= kMaxOperands) Refuse();
  operands_.push_back({text_.size(), kLegacyPlain, parserRank});
  text_ += text;
}

// Returns the top count operands, the earliest pushed first, which is the order in which arguments
// are written. The texts are copied out before text_ is cut back.
std::vector<LegacyFormulaConverter::Popped> LegacyFormulaConverter::PopOperands(size_t count) {
  if (operands_.size() < count) Refuse();
  std::vector<Popped> popped;
  const size_t first = operands_.size() - count;
  for (size_t i = first; i < operands_.size(); ++i) {
    const size_t start = operands_[i].start;
    // An operand ends where the next one starts, and the topmost at the end of text_.
    const size_t stop = i + 1 < operands_.size() ? operands_[i + 1].start : text_.size();
    popped.push_back({text_.substr(start, stop - start), operands_[i].legacyRank,
                      operands_[i].parserRank});
  }
  // With a count of 0, first is one past the last operand and has no start to read.
  if (count > 0) text_.resize(operands_[first].start);
  operands_.resize(first);
  return popped;
}

namespace {

// The older format's own rule: a lower rank, or an equal one among the
// three highest, is parenthesised.
bool LegacyRuleWraps(int32_t operatorRank, int32_t operandRank) {
  // "+" has rank 5 and "*" rank 3, so a sum under a product is wrapped: (2+3)*4. Equal ranks wrap
  // only for "^" and "/", ranks 1 and 2, which gives (8/4)/2.
  if (operatorRank < operandRank) return true;
  return operatorRank == operandRank && operandRank >= kLegacyFirstOperatorRank &&
         operatorRank < kLegacyEqualRankLimit;
}

}  // namespace

// Every parenthesis of the older format's rule stays; the parser's ranks
// add the rest. The parser reads equal ranks from the left, so a right
// operand of the same rank needs them.
void LegacyFormulaConverter::BinaryOperator(uint8_t code) {
  const LegacyOperator& op = *FindBinaryOperator(code);
  const std::vector<Popped> both = PopOperands(kBinaryOperands);
  const Popped& left = both[0];
  const Popped& right = both[1];
  // For 2*(3^2) the older rule adds nothing, since 3 is not below 1. The parser ranks are both 5,
  // so the right side is wrapped; otherwise 2*3^2 would be read as (2*3)^2, 36 instead of 18. In
  // 10-(4-3) the equal additive ranks do the same.
  const bool wrapLeft =
      LegacyRuleWraps(op.legacyRank, left.legacyRank) || left.parserRank < op.parserRank;
  const bool wrapRight =
      LegacyRuleWraps(op.legacyRank, right.legacyRank) || right.parserRank <= op.parserRank;
  std::u16string text = wrapLeft ? Parenthesised(left.text) : left.text;
  text.push_back(Mapped(op.sign));
  text += wrapRight ? Parenthesised(right.text) : right.text;
  PushOperand(text, op.parserRank);
  // PushOperand has just set the plain rank, so this must come after it; the next operator
  // compares against it.
  operands_.back().legacyRank = op.legacyRank;
}

std::u16string LegacyFormulaConverter::FunctionName(int16_t id) const {
  VUniStr255 name;
  // A number the list does not name cannot be written as text that compiles, so the whole formula
  // is refused.
  if (!list_.GetName(id, name)) Refuse();
  return Units(name);
}

// The item's "(" and ";" count its arguments.
void LegacyFormulaConverter::BuiltInFunction(int16_t id) {
  VUniStr255 item;
  if (!list_.GetItem(id, item)) Refuse();
  size_t count = 0;
  // An item of the form F(a;b) has one "(" and one ";", so two operands are popped. One without
  // either is written as the bare name and pops nothing.
  for (const char16_t c : Units(item)) {
    if (c == u'(' || c == u';') ++count;
  }
  const std::u16string name = FunctionName(id);
  if (count == 0) {
    PushOperand(name, kParserOperand);
    return;
  }
  const std::vector<Popped> arguments = PopOperands(count);
  std::u16string text = name;
  text.push_back(Mapped(u'('));
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text.push_back(Mapped(u';'));
    text += arguments[i].text;
  }
  text.push_back(Mapped(u')'));
  PushOperand(text, kParserOperand);
}

// Absolute values count from 0; only a reference standing alone is moved to
// the sheet's numbering, as the older format stored them.
void LegacyFormulaConverter::AppendReference(std::u16string& out, const LegacyReference& reference,
                                             bool standalone) const {
  // Words 4 for the row and 2 for the column, both absolute, give row 5 and column 3 when standing
  // alone, $C$5, but $B$4 inside a range. Relative offsets are never shifted.
  const int32_t absoluteBase = standalone ? 1 : 0;
  FormulaRef ref;
  ref.rowKind = reference.rowRelative ? kRowRelative : kRowAbsolute;
  ref.row = reference.rowValue + (reference.rowRelative ? 0 : absoluteBase);
  ref.columnKind = reference.columnRelative ? kColumnRelative : kColumnAbsolute;
  ref.column = reference.columnValue + (reference.columnRelative ? 0 : absoluteBase);
  VUniStr63 text;
  // A1 syntax; the older format has no table-link rows.
  WriteFormulaReference(text, ref, column_, row_, kNoTableRow, kNoTableRow, false);
  out += Units(text);
}

void LegacyFormulaConverter::AppendRange(std::u16string& out, const LegacyReference& first,
                                         const LegacyReference& second) const {
  AppendReference(out, first, false);
  // A range whose ends are identical is written as a single reference. The relative flags count
  // too, because an offset of 2 and an absolute 2 can name different cells.
  const bool same = first.rowValue == second.rowValue &&
                    first.columnValue == second.columnValue &&
                    first.rowRelative == second.rowRelative &&
                    first.columnRelative == second.columnRelative;
  if (same) return;
  out.push_back(Mapped(u':'));
  AppendReference(out, second, false);
}

// Reads count ranges, two references each, and appends them as arguments;
// afterArgument when an argument stands before them.
void LegacyFormulaConverter::AppendRangeArguments(std::u16string& text, int32_t count,
                                                  bool afterArgument) {
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0 || afterArgument) text.push_back(Mapped(u';'));
    // Both ends are read in statements of their own, which keeps them in the order of the record.
    const LegacyReference first = ReadReference();
    const LegacyReference second = ReadReference();
    AppendRange(text, first, second);
  }
}

void LegacyFormulaConverter::RangeFunction(int16_t id, int32_t rangeCount) {
  // The operand stack is not touched before the push: the arguments come straight from the record.
  std::u16string text = FunctionName(id);
  text.push_back(Mapped(u'('));
  AppendRangeArguments(text, rangeCount, false);
  text.push_back(Mapped(u')'));
  PushOperand(text, kParserOperand);
}

void LegacyFormulaConverter::LookupFunction() {
  std::u16string text = FunctionName(kLookupFunction);
  text.push_back(Mapped(u'('));
  // The key is read as one reference but, like the ranges after it, without the shift for
  // references standing alone. In all, five references of four bytes each follow the code.
  AppendReference(text, ReadReference(), false);
  AppendRangeArguments(text, kLookupRanges, true);
  text.push_back(Mapped(u')'));
  PushOperand(text, kParserOperand);
}

void LegacyFormulaConverter::HostMethodCall() {
  std::u16string text;
  // In a Talo area a method call carries this mark in the text; elsewhere the name stands alone.
  if (taloArea_) text.push_back(kHostCallMark);
  text += ReadPascalText();
  const uint8_t count = ReadByte();
  // The count follows the name, and the arguments were pushed before the call's code. Without
  // arguments the name gets no parentheses.
  if (count == 0) {
    PushOperand(text, kParserOperand);
    return;
  }
  const std::vector<Popped> arguments = PopOperands(count);
  text.push_back(Mapped(u'('));
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text.push_back(Mapped(u';'));
    text += arguments[i].text;
  }
  text.push_back(Mapped(u')'));
  PushOperand(text, kParserOperand);
}

void LegacyFormulaConverter::LogicalNot() {
  const Popped operand = PopOperands(1)[0];
  std::u16string text = FunctionName(kNotFunction);
  // A space goes before the parenthesis when the operand's legacy rank is below 4: after a product
  // (3) or a plain value (0), but not after a difference (4) or a comparison (6).
  if (operand.legacyRank < kLegacyNotBlankRank) text.push_back(u' ');
  text += Parenthesised(operand.text);
  PushOperand(text, kParserOperand);
}

// The parser binds a leading minus looser than "^": "-2^2" is -(2^2). So
// the negation of anything but a plain operand is parenthesised, and the
// result counts as an additive operator's.
void LegacyFormulaConverter::Negation() {
  const Popped operand = PopOperands(1)[0];
  // A sum gives -(a+b), and a negative number, being additive to the parser, gives -(-3). The
  // additive rank of the result then makes a power of it (-2)^2 rather than -2^2.
  const bool wrap = operand.legacyRank >= kLegacyFirstOperatorRank || operand.parserRank < kParserOperand;
  std::u16string text;
  text.push_back(Mapped(u'-'));
  text += wrap ? Parenthesised(operand.text) : operand.text;
  PushOperand(text, kParserAdditive);
  // The operand's legacy rank passes through the sign: -(a+b) keeps 5, so subtracting c from it
  // writes (-(a+b))-c.
  operands_.back().legacyRank = operand.legacyRank;
}

void LegacyFormulaConverter::Percent() {
  const Popped operand = PopOperands(1)[0];
  // Anything the parser could split is wrapped, as in (a+b)% or (-5)%; otherwise the sign would
  // apply only to the last part. The result is then whole to the parser.
  const bool wrap = operand.parserRank < kParserOperand;
  std::u16string text = wrap ? Parenthesised(operand.text) : operand.text;
  text.push_back(Mapped(u'%'));
  PushOperand(text, kParserOperand);
  operands_.back().legacyRank = operand.legacyRank;
}

// --- The formula cell ---------------------------------------------------------

bool FormulaContent::SetFromLegacyFormula(CellArea& area, const uint8_t* formula, size_t size,
                                          bool swaps, int32_t column, int32_t row) {
  // A refusal thrown by Convert is not caught here, so it reaches the caller before anything is
  // compiled.
  LegacyFormulaConverter converter(FunctionListFor(area), area.IsTaloArea(), swaps, column, row);
  VUniHandleString text;
  converter.Convert(formula, size, text);
  // The cell must be the one given to the converter: the A1 names were worked out from it, and the
  // compiler needs the same cell to get the same offsets back.
  return CompileText(area, text, column, row);
}
