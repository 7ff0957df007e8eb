/*
 * Plays the host's expression language for tests. Answer routes a selector to a handler, which
 * takes its operands from the parameter block and writes a result or an error back into the same
 * block. Text becomes tokens, a handle with an eight-byte header before the text; evaluating them
 * checks that header, takes the text out again and passes it to Evaluate. That looks through the
 * test's own definitions, the literals and then the host's fields and variables, and the value
 * goes into a record lent by token.
 */
#include "testing/host/LanguageModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/TokenRegistry.h"
#include "platform/tbport/Memory.h"
#include "testing/host/StandInHost.h"

namespace standin {

namespace {

// Fields of the block the language selectors use.
constexpr int32_t kHandleOffset = 266;
constexpr int32_t kNumberOffset = 308;

// -31 is given a record of this kind, which it must fill.
constexpr uint8_t kUnfilledKind = 255;

// Names go out at 10 and 310 with at most 80 characters.
constexpr int32_t kNameMax = 80;

// The header of the tokens: the tag, then the text's length.
constexpr int32_t kTagAt = 0;
constexpr int32_t kLengthAt = 4;

constexpr char kQuote = '"';
constexpr char kWildcard = '@';
constexpr const char* kInterprocessPrefix = "<>";

// A -248 that finds the text good says so with this at 272.
constexpr int32_t kAccepted = 1;

// -60's answers besides 0 (equal).
constexpr int32_t kAfter = 1;
constexpr int32_t kBefore = -1;

// Its own inverse: reversing a word twice gives the first bytes back.
void ReverseWord(uint8_t* at) { std::reverse(at, at + 4); }

// Strips spaces only, not tabs or line ends; a text of nothing but spaces comes back empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// An empty text is not a number, which is what rejects "-", "5." and ".5" in NumberLiteral. The
// unsigned parameter matters because isdigit is undefined for negative values, which Mac
// characters above 127 could be.
bool IsDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
}

// Without a point the value is a Long, with one a Real: "-12" gives -12 and "3.5" gives 3.5. Only
// one leading minus is taken off for the digit checks; the conversions read the whole text, sign
// included.
std::optional<HostValue> NumberLiteral(const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  const size_t point = digits.find('.');
  if (point == std::string::npos) {
    // Nine digits reach 999999999 at most, which fits 32 bits; a longer number is no literal and
    // goes on to the later lookups in Evaluate.
    if (!IsDigits(digits) || digits.size() > 9) return std::nullopt;
    return HostValue::Long(static_cast<int32_t>(std::stol(text)));
  }
  // Digits are needed on both sides of the first point, so "1.2.3" fails on its second part,
  // "2.3".
  if (!IsDigits(digits.substr(0, point)) || !IsDigits(digits.substr(point + 1)))
    return std::nullopt;
  return HostValue::Real(std::stod(text));
}

// The cast keeps characters above 127 from reaching tolower as negative numbers, for which it is
// undefined.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// True when the text matches the pattern, "@" standing for any run.
bool Matches(const std::string& text, const std::string& pattern) {
  // matched[j]: the text so far matches the pattern's first j characters.
  std::vector<bool> matched(pattern.size() + 1, false);
  // Before any character is read, only the empty pattern matches.
  matched[0] = true;
  // Leading wildcards may stand for nothing, so "@" matches an empty text; the loop stops at the
  // first other character.
  for (size_t j = 1; j <= pattern.size() && pattern[j - 1] == kWildcard; ++j) matched[j] = true;
  for (char c : text) {
    std::vector<bool> next(pattern.size() + 1, false);
    for (size_t j = 1; j <= pattern.size(); ++j) {
      // The wildcard either takes nothing (next[j - 1]) or extends its run by this character
      // (matched[j]). With "a@" and "abc", the "a" sets entries 1 and 2, then "b" and "c" keep
      // entry 2 alive, so the text matches. Since next[j - 1] is read here, j must go upwards.
      if (pattern[j - 1] == kWildcard)
        next[j] = next[j - 1] || matched[j];
      else
        next[j] = matched[j - 1] && Folded(pattern[j - 1]) == Folded(c);
    }
    matched = std::move(next);
  }
  return matched[pattern.size()];
}

}  // namespace

// An empty function removes the definition, and a second one under the same name replaces the
// first. The name must have no outer spaces, because Evaluate looks it up by the trimmed text.
void LanguageModel::Define(const std::string& name, Expression expression) {
  if (expression)
    expressions_[name] = std::move(expression);
  else
    expressions_.erase(name);
}

void LanguageModel::AddName(NameList list, int16_t number, const std::string& name) {
  names_[list][number] = name;
}

// Lays out the tag, the length and the text: "abc" takes 11 bytes with 3 as its length. Swapping
// reverses the two header words only; the text is single bytes and has no byte order.
std::vector<uint8_t> LanguageModel::TokensOf(const std::string& text, bool swapped) {
  std::vector<uint8_t> bytes(kTokensHeaderSize + text.size());
  WriteWord(bytes.data() + kTagAt, kTokensTag);
  WriteWord(bytes.data() + kLengthAt, static_cast<uint32_t>(text.size()));
  std::copy(text.begin(), text.end(), bytes.begin() + kTokensHeaderSize);
  if (swapped) {
    ReverseWord(bytes.data() + kTagAt);
    ReverseWord(bytes.data() + kLengthAt);
  }
  return bytes;
}

uint32_t LanguageModel::NewTokens(const std::string& text, bool swapped) {
  const std::vector<uint8_t> bytes = TokensOf(text, swapped);
  return NewHandleWith(bytes.data(), bytes.size());
}

// The first rule that fits wins. Test definitions come first and so can replace a literal, a field
// or a variable; the process variable is the last resort, with the whole trimmed text as its name.
std::optional<HostValue> LanguageModel::Evaluate(const std::string& raw) const {
  const std::string text = Trimmed(raw);
  if (auto defined = expressions_.find(text); defined != expressions_.end())
    return defined->second();
  if (text == "True") return HostValue::Boolean(true);
  if (text == "False") return HostValue::Boolean(false);
  // The size check keeps a lone quote from counting as both the opening and the closing one; two
  // quotes alone give an empty text.
  if (text.size() >= 2 && text.front() == kQuote && text.back() == kQuote)
    return HostValue::Text(text.substr(1, text.size() - 2));
  if (auto number = NumberLiteral(text)) return number;
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return std::nullopt;
    const std::string tableText = text.substr(1, close - 1);
    const std::string fieldText = text.substr(close + 1);
    int16_t table = 0;
    int16_t field = 0;
    // By number ("[3]7") or by the names the tables hold ("[Customers]Name").
    if (IsDigits(tableText) && IsDigits(fieldText) && tableText.size() <= 4 &&
        fieldText.size() <= 4) {
      // At most four digits each, so 9999 still fits 16 bits. Anything else in this form is looked
      // up by name.
      table = static_cast<int16_t>(std::stoi(tableText));
      field = static_cast<int16_t>(std::stoi(fieldText));
    } else if (!host_.Tables().FindReference(text, &table, &field)) {
      return std::nullopt;
    }
    HostValue value = host_.Tables().Field(table, field);
    // An undefined field is reported as an error, not passed on as a value.
    if (value.kind == HostKind::kUndefined) return std::nullopt;
    return value;
  }
  if (text.rfind(kInterprocessPrefix, 0) == 0) {
    const std::string name = text.substr(std::strlen(kInterprocessPrefix));
    // Asked before Get so that a name the host does not have becomes an error.
    if (!host_.Variables().Has(VariableModel::Scope::kInterprocess, name)) return std::nullopt;
    return host_.Variables().Get(VariableModel::Scope::kInterprocess, name);
  }
  if (!host_.Variables().Has(VariableModel::Scope::kProcess, text)) return std::nullopt;
  return host_.Variables().Get(VariableModel::Scope::kProcess, text);
}

// True means only that the selector belongs here; a call that failed also returns true, with its
// error in the block.
bool LanguageModel::Answer(int32_t selector, BlockView block) {
  switch (selector) {
    case kCheck: CheckText(block); return true;
    case kTokenize: Tokenize(block); return true;
    case kReleaseTokens: tbport::DisposeHandle(block.U32(kHandleOffset)); return true;
    case kEvaluate: EvaluateTokens(selector, block); return true;
    case kReleaseRecord:
      if (uint8_t* record = LentRecord(selector, block)) ReleaseRecord(record);
      return true;
    case kSwapTokens: SwapTokens(block); return true;
    case kTokensToText: TokensToText(block); return true;
    case kEvaluateText: EvaluateText(selector, block); return true;
    case kCommandNumber: NumberFromName(block, NameList::kCommands); return true;
    case kCommandName: NameFromNumber(block, NameList::kCommands); return true;
    case kMethodNumber: NumberFromName(block, NameList::kMethods); return true;
    case kMethodName: NameFromNumber(block, NameList::kMethods); return true;
    case kCompare: Compare(selector, block); return true;
    default: return false;
  }
}

// Copies the text out and leaves the handle alone. The size must be tested first: a shorter handle
// has no complete header to read, and the subtraction would wrap around. An 11-byte handle must
// state a length of 3. Reversed header words fail at the tag.
std::optional<std::string> LanguageModel::TokensText(BlockView block, int32_t offset) const {
  const std::vector<uint8_t> bytes = HandleBytes(block.U32(offset));
  if (bytes.size() < static_cast<size_t>(kTokensHeaderSize) ||
      ReadWord(bytes.data() + kTagAt) != kTokensTag ||
      ReadWord(bytes.data() + kLengthAt) != bytes.size() - kTokensHeaderSize) {
    block.SetI16(kErrorOffset, kHostFailed);
    return std::nullopt;
  }
  return std::string(bytes.begin() + kTokensHeaderSize, bytes.end());
}

// On null both the test failure and the block's error are already set, so callers just return.
uint8_t* LanguageModel::LentRecord(int32_t selector, BlockView block) {
  auto* record = static_cast<uint8_t*>(
      Tokens().Resolve(block.U32(kFirstLongOffset), TokenKind::kHostValueRecord));
  if (!record) {
    ADD_FAILURE() << "the word at 272 is not a live value record token\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
  }
  return record;
}

// The check works on a copy, and the handle is rewritten only when the text is accepted. A refusal
// is an answer, 0 at 272, and not an error.
void LanguageModel::CheckText(BlockView block) {
  const uint32_t handle = block.U32(kHandleOffset);
  std::string text = HandleText(handle);
  const bool accepted = !check_ || check_(text);
  if (accepted) FillHandle(handle, text);
  block.SetI32(kFirstLongOffset, accepted ? kAccepted : 0);
}

// The text handle is only read; the tokens are a second handle, which the plug-in frees with -83.
void LanguageModel::Tokenize(BlockView block) {
  const uint32_t tokens = NewTokens(HandleText(block.U32(kHandleOffset)));
  if (!tokens) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetU32(kFirstLongOffset, tokens);
}

void LanguageModel::EvaluateTokens(int32_t selector, BlockView block) {
  uint8_t* record = LentRecord(selector, block);
  if (!record) return;
  const std::optional<std::string> text = TokensText(block, kHandleOffset);
  if (!text) return;
  // Noted before evaluating, so an expression that then fails is listed too, while refused tokens
  // are not. On failure the record keeps its old content.
  evaluated_.push_back(*text);
  const std::optional<HostValue> value = Evaluate(*text);
  if (!value) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  EncodeRecord(*value, record);
}

// Works in both directions, so the tag is not tested; only the room for both header words is.
void LanguageModel::SwapTokens(BlockView block) {
  const uint32_t handle = block.U32(kHandleOffset);
  if (tbport::GetHandleSize(handle) < kTokensHeaderSize) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  auto* bytes = static_cast<uint8_t*>(tbport::HLock(handle));
  ReverseWord(bytes + kTagAt);
  ReverseWord(bytes + kLengthAt);
  tbport::HUnlock(handle);
}

// The offsets are the other way round from Tokenize: tokens come in at 272 and text goes out at
// 266. The tokens stay alive.
void LanguageModel::TokensToText(BlockView block) {
  const std::optional<std::string> text = TokensText(block, kFirstLongOffset);
  if (!text) return;
  const uint32_t handle = NewHandleWith(text->data(), text->size());
  if (!handle) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetU32(kHandleOffset, handle);
}

void LanguageModel::EvaluateText(int32_t selector, BlockView block) {
  uint8_t* record = LentRecord(selector, block);
  if (!record) return;
  // A wrong kind fails the test but not the call; the evaluation goes on and fills the record.
  if (record[kRecordKind] != kUnfilledKind) {
    ADD_FAILURE() << "the record of -31 arrived with kind " << int{record[kRecordKind]}
                  << ", not 255";
  }
  evaluated_.push_back(HandleText(block.U32(kHandleOffset)));
  const std::optional<HostValue> value = Evaluate(evaluated_.back());
  if (!value) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  EncodeRecord(*value, record);
}

// The names are keyed by number, so this scans them all. It compares exactly, case included, and
// does not stop at a hit: if 3 and 7 share a name, the answer is 7. An unknown name leaves 0 and
// sets no error.
void LanguageModel::NumberFromName(BlockView block, NameList list) {
  const std::string name = block.Text(kTextOffset);
  int16_t number = 0;
  for (const auto& [at, known] : names_[list])
    if (known == name) number = at;
  block.SetI16(kFirstLongOffset, number);
}

void LanguageModel::NameFromNumber(BlockView block, NameList list) {
  const auto& names = names_[list];
  auto name = names.find(block.I16(kNumberOffset));
  // Number 0 gets no special treatment: without a name it fails like any other.
  if (name == names.end()) {
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  block.SetText(kSecondTextOffset, name->second, kNameMax);
}

void LanguageModel::Compare(int32_t selector, BlockView block) {
  const auto* first = static_cast<const char*>(
      Tokens().Resolve(block.U32(kFirstLongOffset), TokenKind::kHostText));
  const auto* second = static_cast<const char*>(
      Tokens().Resolve(block.U32(kSecondLongOffset), TokenKind::kHostText));
  const int32_t firstLength = block.I32(kThirdLongOffset);
  const int32_t secondLength = block.I32(kFourthLongOffset);
  // A dead token is accepted only for an empty text. Negative lengths must be refused here, since
  // the casts below would turn them into huge sizes.
  if ((!first && firstLength > 0) || (!second && secondLength > 0) || firstLength < 0 ||
      secondLength < 0) {
    ADD_FAILURE() << "-60 names no live texts at 272 and 276\n"
                  << DumpBlock(selector, block.Bytes());
    block.SetI16(kErrorOffset, kHostFailed);
    return;
  }
  const std::string text(first ? first : "", static_cast<size_t>(firstLength));
  const std::string pattern(second ? second : "", static_cast<size_t>(secondLength));
  int32_t answer = 0;
  // Only the second text's "@" is a wildcard: "Sales" against "s@" gives 0, the reverse does not.
  if (!Matches(text, pattern)) {
    std::string foldedText = text;
    std::string foldedPattern = pattern;
    std::transform(foldedText.begin(), foldedText.end(), foldedText.begin(), Folded);
    std::transform(foldedPattern.begin(), foldedPattern.end(), foldedPattern.begin(), Folded);
    // Folding comes first, so "B" sorts after "a" although its code is lower. The folded texts
    // cannot be equal here, because equal ones would have matched above.
    answer = foldedText > foldedPattern ? kAfter : kBefore;
  }
  block.SetI32(kFirstLongOffset, answer);
}

}  // namespace standin
