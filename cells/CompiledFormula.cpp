#include "cells/CompiledFormula.h"

#include <bit>
#include <utility>

#include "foundation/streams/ByteOrder.h"

namespace {

constexpr int kBitsPerWord = 16;
constexpr uint16_t kWordMask = 0xFFFF;
constexpr size_t kWordBytes = 2;
constexpr size_t kKindsOffset = 8;  // of the two kind bytes in a FormulaRef
constexpr int32_t kEightByteWords = 4;
constexpr int32_t kTimeWords = 2;
constexpr int32_t kFieldWords = 2;

void AppendWords(std::vector<uint16_t>& words, uint64_t bits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    words.push_back(static_cast<uint16_t>(bits & kWordMask));
    bits >>= kBitsPerWord;
  }
}

// The operands of a token, as a walk meets them.
enum class Operand { kString, kEightBytes, kFourBytes, kTwoWords, kRef };

// The operand layout of a code; false for a code no table knows. At most
// three operands (1035).
bool OperandsOf(uint16_t code, Operand* operands, int32_t* count) {
  *count = 0;
  auto add = [&](Operand operand) { operands[(*count)++] = operand; };
  if (code >= kTokenSeparator && code <= kTokenCloseParenthesis) return true;
  if (code >= kTokenEqual && code <= kTokenUnaryMinus) return true;
  if (code >= kTokenTrue && code <= kTokenPi) return true;
  if (code >= kTokenFirstFunction && code <= kTokenLastFunction) return true;
  if (code >= kTokenFirstHostCommand && code <= kTokenLastHostCommand) return true;
  switch (code) {
    case kTokenText:
    case kTokenUnresolvedName:
    case kTokenHostMethod:
    case kTokenInterprocessVariable:
    case kTokenProcessVariable:
    case kTokenHostMethodByName:
    case kTokenNamedCell:
    case kTokenUnderscoreName:
      add(Operand::kString);
      return true;
    case kTokenNumber:
    case kTokenDate:
      add(Operand::kEightBytes);
      return true;
    case kTokenTime:
      add(Operand::kFourBytes);
      return true;
    case kTokenHostField:
      add(Operand::kTwoWords);
      return true;
    case kTokenCellReference:
      add(Operand::kRef);
      return true;
    case kTokenRangeReference:
      add(Operand::kRef);
      add(Operand::kRef);
      return true;
    case kTokenAreaNamedCell:
      add(Operand::kString);
      add(Operand::kString);
      return true;
    case kTokenAreaCellReference:
      add(Operand::kString);
      add(Operand::kRef);
      return true;
    case kTokenAreaRangeReference:
      add(Operand::kString);
      add(Operand::kRef);
      add(Operand::kRef);
      return true;
    default:
      return false;
  }
}

// Reads and, when asked, reverses the fields of a token list. Words are
// read in the list's current order (big-endian when it is byte-reversed)
// and before they are reversed, so one walk serves both directions.
class TokenListWalk {
 public:
  // A walk that only reads.
  TokenListWalk(const uint8_t* list, int32_t wordCount, bool reversed)
      : list_(list), wordCount_(wordCount), reversed_(reversed) {}
  // A walk that reverses every token it passes.
  TokenListWalk(uint8_t* list, int32_t wordCount, bool reversed)
      : list_(list), swapped_(list), wordCount_(wordCount), reversed_(reversed) {}

  uint16_t Word(int32_t position) const {
    const size_t offset = static_cast<size_t>(position) * kWordBytes;
    if (!reversed_) return ReadLE16(list_, offset);
    return static_cast<uint16_t>((list_[offset] << 8) | list_[offset + 1]);
  }

  // The words of the token at position, code included; 0 when the code is
  // unknown or the token runs past the list. Reverses it when swapping.
  int32_t Token(int32_t position) {
    if (position < 0 || position >= wordCount_) return 0;
    Operand operands[3];
    int32_t count = 0;
    const uint16_t code = Word(position);
    if (!OperandsOf(code, operands, &count)) return 0;
    int32_t at = position + 1;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t words = OperandWords(operands[i], at);
      if (words == 0) return 0;
      at += words;
    }
    // Only a token that lies whole inside the list is touched.
    if (swapped_ != nullptr) {
      Reverse(position, kWordBytes);
      at = position + 1;
      for (int32_t i = 0; i < count; ++i) at += SwapOperand(operands[i], at);
    }
    return at - position;
  }

 private:
  int32_t OperandWords(Operand operand, int32_t at) const {
    int32_t words = 0;
    switch (operand) {
      case Operand::kString:
        if (at >= wordCount_) return 0;
        words = 1 + Word(at);
        break;
      case Operand::kEightBytes:
        words = kEightByteWords;
        break;
      case Operand::kFourBytes:
        words = kTimeWords;
        break;
      case Operand::kTwoWords:
        words = kFieldWords;
        break;
      case Operand::kRef:
        words = FormulaRef::kWords;
        break;
    }
    return at + words <= wordCount_ ? words : 0;
  }

  int32_t SwapOperand(Operand operand, int32_t at) {
    const int32_t words = OperandWords(operand, at);
    switch (operand) {
      case Operand::kString:
        for (int32_t i = 0; i < words; ++i) Reverse(at + i, kWordBytes);
        break;
      case Operand::kEightBytes:
        Reverse(at, 8);
        break;
      case Operand::kFourBytes:
        Reverse(at, 4);
        break;
      case Operand::kTwoWords:
        Reverse(at, kWordBytes);
        Reverse(at + 1, kWordBytes);
        break;
      case Operand::kRef:
        // Column and row reverse as 32-bit numbers; the kind bytes stay.
        Reverse(at, 4);
        Reverse(at + 2, 4);
        break;
    }
    return words;
  }

  void Reverse(int32_t position, size_t width) {
    uint8_t* at = swapped_ + static_cast<size_t>(position) * kWordBytes;
    for (size_t i = 0; i < width / 2; ++i) std::swap(at[i], at[width - 1 - i]);
  }

  const uint8_t* list_;
  uint8_t* swapped_ = nullptr;
  int32_t wordCount_;
  bool reversed_;
};

// Walks the whole token list from word 1 to the 0 word, which must be its
// last word; false when any token cannot be walked.
bool WalkTokenList(TokenListWalk& walk, int32_t wordCount) {
  int32_t position = 1;
  while (position < wordCount) {
    if (walk.Word(position) == kTokenEnd) return position == wordCount - 1;
    const int32_t words = walk.Token(position);
    if (words == 0) return false;
    position += words;
  }
  return false;
}

}  // namespace

// --- FormulaRef -------------------------------------------------------------

FormulaRef FormulaRef::Read(const uint8_t* data, size_t offset) {
  FormulaRef ref;
  ref.column = static_cast<int32_t>(ReadLE32(data, offset));
  ref.row = static_cast<int32_t>(ReadLE32(data, offset + 4));
  ref.columnKind = data[offset + kKindsOffset];
  ref.rowKind = data[offset + kKindsOffset + 1];
  return ref;
}

void FormulaRef::Write(uint8_t* data, size_t offset) const {
  WriteLE32(data, offset, static_cast<uint32_t>(column));
  WriteLE32(data, offset + 4, static_cast<uint32_t>(row));
  data[offset + kKindsOffset] = columnKind;
  data[offset + kKindsOffset + 1] = rowKind;
}

bool FormulaRef::IsDeleted() const {
  const bool columnLive = columnKind >= kColumnAbsolute && columnKind <= kColumnBracket;
  const bool rowLive = rowKind >= kRowAbsolute && rowKind <= kRowIndex;
  return !columnLive || !rowLive;
}

// --- Building a token list ---------------------------------------------------

void AppendCountedString(std::vector<uint16_t>& words, const char16_t* units, int32_t count) {
  words.push_back(static_cast<uint16_t>(count));
  for (int32_t i = 0; i < count; ++i) words.push_back(static_cast<uint16_t>(units[i]));
}

void AppendNumber(std::vector<uint16_t>& words, double value) {
  AppendWords(words, std::bit_cast<uint64_t>(value), kEightByteWords);
}

void AppendDate(std::vector<uint16_t>& words, int64_t seconds) {
  AppendWords(words, static_cast<uint64_t>(seconds), kEightByteWords);
}

void AppendTime(std::vector<uint16_t>& words, int32_t time) {
  AppendWords(words, static_cast<uint32_t>(time), kTimeWords);
}

void AppendFormulaRef(std::vector<uint16_t>& words, const FormulaRef& ref) {
  AppendWords(words, static_cast<uint32_t>(ref.column), 2);
  AppendWords(words, static_cast<uint32_t>(ref.row), 2);
  words.push_back(static_cast<uint16_t>(ref.columnKind | (ref.rowKind << 8)));
}

// --- CompiledFormula ----------------------------------------------------------

CompiledFormula::CompiledFormula(std::span<const uint16_t> tokens,
                                 std::span<const int16_t> program) {
  // Longer arrays would not fit the header's counts: no image rather than
  // one whose counts lie.
  if (tokens.size() > kMaxTokenWords || program.size() > kMaxProgramWords) return;
  image_.resize(kHeaderBytes + kWordBytes * (tokens.size() + program.size()));
  // Every word is written in sequence into room sized for them all, so
  // each goes in without a check of its own.
  uint8_t* out = image_.data();
  const auto put = [&out](uint16_t word) {
    out[0] = static_cast<uint8_t>(word & 0xFF);
    out[1] = static_cast<uint8_t>(word >> 8);
    out += kWordBytes;
  };
  put(static_cast<uint16_t>(tokens.size()));
  put(static_cast<uint16_t>(program.size()));
  for (uint16_t word : tokens) put(word);
  for (int16_t word : program) put(static_cast<uint16_t>(word));
}

CompiledFormula::CompiledFormula(std::vector<uint8_t> image) : image_(std::move(image)) {}

int32_t CompiledFormula::StringLength(int32_t position) const {
  // A length that runs past the list is cut to the words there are.
  const int32_t room = TokenWordCount() - position - 1;
  if (room < 0) return 0;
  const int32_t length = TokenWord(position);
  return length < room ? length : room;
}

std::u16string CompiledFormula::String(int32_t position) const {
  const int32_t length = StringLength(position);
  std::u16string text;
  text.reserve(static_cast<size_t>(length));
  for (int32_t i = 1; i <= length; ++i) text.push_back(static_cast<char16_t>(TokenWord(position + i)));
  return text;
}

double CompiledFormula::Number(int32_t position) const {
  return std::bit_cast<double>(static_cast<uint64_t>(Date(position)));
}

int64_t CompiledFormula::Date(int32_t position) const {
  if (position < 0 || position + kEightByteWords > TokenWordCount()) return 0;
  return static_cast<int64_t>(ReadLE64(image_.data(), TokenOffset(position)));
}

int32_t CompiledFormula::Time(int32_t position) const {
  if (position < 0 || position + kTimeWords > TokenWordCount()) return 0;
  return static_cast<int32_t>(ReadLE32(image_.data(), TokenOffset(position)));
}

FormulaRef CompiledFormula::Ref(int32_t position) const {
  if (position < 0 || position + FormulaRef::kWords > TokenWordCount()) return FormulaRef();
  return FormulaRef::Read(image_.data(), TokenOffset(position));
}

void CompiledFormula::SetRef(int32_t position, const FormulaRef& ref) {
  if (position < 0 || position + FormulaRef::kWords > TokenWordCount()) return;
  ref.Write(image_.data(), TokenOffset(position));
}

int32_t CompiledFormula::TokenWords(int32_t position) const {
  if (!IsValid()) return 0;
  TokenListWalk walk(image_.data() + kHeaderBytes, TokenWordCount(), false);
  return walk.Token(position);
}

bool CompiledFormula::NextFormulaReference(int32_t& cursor, uint16_t& code, int32_t& first,
                                           int32_t& second) const {
  while (cursor >= 1 && cursor < TokenWordCount()) {
    const uint16_t word = TokenWord(cursor);
    if (word == kTokenEnd) return false;
    const int32_t words = TokenWords(cursor);
    if (words == 0) return false;
    int32_t records = cursor + 1;
    if (word == kTokenAreaCellReference || word == kTokenAreaRangeReference) {
      records += 1 + TokenWord(records);  // behind the area name
    }
    cursor += words;
    switch (word) {
      case kTokenCellReference:
      case kTokenAreaCellReference:
        code = word;
        first = records;
        second = 0;
        return true;
      case kTokenRangeReference:
      case kTokenAreaRangeReference:
        code = word;
        first = records;
        second = records + FormulaRef::kWords;
        return true;
      default:
        break;
    }
  }
  return false;
}

// --- Swapping -------------------------------------------------------------------

bool SwapFormulaImage(uint8_t* data, size_t size, FormulaImageOrder order) {
  if (data == nullptr || size < CompiledFormula::kHeaderBytes) return false;
  const bool reversed = order == FormulaImageOrder::kFromForeign;
  auto headerWord = [&](size_t offset) -> uint16_t {
    if (!reversed) return ReadLE16(data, offset);
    return static_cast<uint16_t>((data[offset] << 8) | data[offset + 1]);
  };
  const size_t tokenWords = headerWord(0);
  const size_t programWords = headerWord(kWordBytes);
  if (size != CompiledFormula::kHeaderBytes + kWordBytes * (tokenWords + programWords)) {
    return false;
  }
  if (tokenWords == 0) return false;
  uint8_t* list = data + CompiledFormula::kHeaderBytes;
  const auto wordCount = static_cast<int32_t>(tokenWords);
  // Checked whole before a byte moves, so a refused block stays as it was.
  TokenListWalk check(static_cast<const uint8_t*>(list), wordCount, reversed);
  if (!WalkTokenList(check, wordCount)) return false;
  TokenListWalk swap(list, wordCount, reversed);
  WalkTokenList(swap, wordCount);
  SwapBytes16Array(data, 2);
  SwapBytes16(list);  // the formula kind
  SwapBytes16(list + kWordBytes * (tokenWords - 1));  // the 0 word
  SwapBytes16Array(list + kWordBytes * tokenWords, static_cast<int32_t>(programWords));
  return true;
}
